#include "platform/registry/RegistryStore.h"

#include "platform/registry/RegistryBackend.h"
#include "platform/registry/RegistryFileBackend.h"
#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace {

std::mutex globalLock;
std::unique_ptr<RegistryStore> globalStore;

// The key holding the last part of a path; null when a key on the way is missing.
RegistryKey* parentOf(RegistryKey& tree, const std::vector<std::string_view>& parts) {
    RegistryKey* parent = &tree;
    for (std::size_t i = 0; i + 1 < parts.size() && parent != nullptr; ++i) parent = parent->findSubKey(parts[i]);
    return parent;
}

}  // namespace

RegistryStore::RegistryStore(std::unique_ptr<RegistryBackend> backend) : backend(std::move(backend)) {
    for (int root = 0; root < rootCount; ++root) roots.push_back(std::make_unique<RegistryKey>());
}

RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::global() {
    std::lock_guard<std::mutex> guard(globalLock);
    if (!globalStore) {
        globalStore = std::make_unique<RegistryStore>(
            std::make_unique<RegistryFileBackend>(RegistryFileBackend::defaultFolder()));
    }
    return *globalStore;
}

std::unique_ptr<RegistryStore> RegistryStore::install(std::unique_ptr<RegistryStore> store) {
    std::lock_guard<std::mutex> guard(globalLock);
    std::swap(store, globalStore);
    return store;
}

RegistryKey& RegistryStore::prepareRead(int root) {
    RegistryKey& tree = *roots[root];
    // Within a batch that holds the root the tree is current already.
    if (batches[root].depth == 0 || !batches[root].began) backend->refresh(root, tree);
    return tree;
}

template <class Change>
bool RegistryStore::change(int root, Change&& apply) {
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    RegistryKey& tree = *roots[root];
    Batch& batch = batches[root];
    if (batch.depth > 0 && batch.began) {
        const Outcome outcome = apply(tree);
        if (outcome == Outcome::changed) batch.changed = true;
        return outcome != Outcome::refused;
    }
    if (!backend->beginChange(root, tree)) return false;
    const Outcome outcome = apply(tree);
    const bool stored = backend->endChange(root, tree, outcome == Outcome::changed);
    return outcome != Outcome::refused && stored;
}

bool RegistryStore::getValue(int root, std::string_view keyPath, std::string_view valueName, RegistryValue& value) {
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const RegistryKey* key = prepareRead(root).findPath(keyPath);
    const RegistryValue* found = key != nullptr ? key->findValue(valueName) : nullptr;
    if (found == nullptr) return false;
    value = *found;
    return true;
}

bool RegistryStore::setValue(int root, std::string_view keyPath, std::string_view valueName, int type, const void* data,
                             std::size_t size) {
    if (size > maxValueSize || !RegistryKey::isValidValueName(valueName) || (data == nullptr && size > 0)) {
        return false;
    }
    return change(root, [&](RegistryKey& tree) {
        RegistryKey* key = tree.createPath(keyPath);
        if (key == nullptr) return Outcome::refused;
        const RegistryValue* old = key->findValue(valueName);
        if (old != nullptr && old->type == type && old->data.size() == size &&
            (size == 0 || std::memcmp(old->data.data(), data, size) == 0)) {
            return Outcome::unchanged;
        }
        key->setValue(valueName, type, data, size);
        return Outcome::changed;
    });
}

bool RegistryStore::deleteValue(int root, std::string_view keyPath, std::string_view valueName) {
    return change(root, [&](RegistryKey& tree) {
        RegistryKey* key = tree.findPath(keyPath);
        return key != nullptr && key->removeValue(valueName) ? Outcome::changed : Outcome::refused;
    });
}

bool RegistryStore::deleteKey(int root, std::string_view keyPath) {
    return change(root, [&](RegistryKey& tree) {
        std::vector<std::string_view> parts;
        if (!RegistryKey::splitPath(keyPath, parts)) return Outcome::refused;
        RegistryKey* parent = parentOf(tree, parts);
        const RegistryKey* key = parent != nullptr ? parent->findSubKey(parts.back()) : nullptr;
        if (key == nullptr || !key->getSubKeys().empty()) return Outcome::refused;
        parent->removeSubKey(parts.back());
        return Outcome::changed;
    });
}

bool RegistryStore::moveKey(int root, std::string_view keyPath, std::string_view newPath) {
    return change(root, [&](RegistryKey& tree) {
        std::vector<std::string_view> from;
        std::vector<std::string_view> to;
        if (!RegistryKey::splitPath(keyPath, from) || !RegistryKey::splitPath(newPath, to)) return Outcome::refused;
        const bool inside =
            to.size() >= from.size() && std::equal(from.begin(), from.end(), to.begin(), RegistryKey::namesEqual);
        RegistryKey* parent = parentOf(tree, from);
        const RegistryKey* key = parent != nullptr ? parent->findSubKey(from.back()) : nullptr;
        // A key moved deeper must keep everything below it within the depth a file may hold.
        if (inside || key == nullptr || to.size() + key->getHeight() > RegistryKey::maxDepth) return Outcome::refused;
        std::unique_ptr<RegistryKey> moved = parent->takeSubKey(from.back());
        RegistryKey* newParent = &tree;
        for (std::size_t i = 0; i + 1 < to.size(); ++i) newParent = newParent->addSubKey(to[i]);
        newParent->putSubKey(std::move(moved), to.back());
        return Outcome::changed;
    });
}

bool RegistryStore::getValues(int root, std::string_view keyPath, std::vector<RegistryValue>& values) {
    values.clear();
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const RegistryKey* key = prepareRead(root).findPath(keyPath);
    if (key == nullptr) return false;
    values = key->getValues();
    return true;
}

bool RegistryStore::getKeyInfo(int root, std::string_view keyPath, KeyInfo& info) {
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const RegistryKey* key = prepareRead(root).findPath(keyPath);
    if (key == nullptr) return false;
    info.subKeyCount = static_cast<int>(key->getSubKeys().size());
    info.valueCount = static_cast<int>(key->getValues().size());
    info.largestValueSize = key->getLargestValueSize();
    return true;
}

bool RegistryStore::getSubKeyNames(int root, std::string_view keyPath, std::vector<std::string>& names) {
    names.clear();
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const RegistryKey* key = prepareRead(root).findPath(keyPath);
    if (key == nullptr) return false;
    for (const auto& [name, subKey] : key->getSubKeys()) names.push_back(name);
    return true;
}

bool RegistryStore::beginBatch(int root) {
    if (!isValidRoot(root)) return false;
    lock.lock();
    Batch& batch = batches[root];
    if (batch.depth++ == 0) {
        batch.changed = false;
        batch.began = backend->beginChange(root, *roots[root]);
    }
    return batch.began;
}

bool RegistryStore::endBatch(int root) {
    if (!isValidRoot(root)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    Batch& batch = batches[root];
    if (batch.depth == 0) return false;
    bool stored = batch.began;
    if (--batch.depth == 0 && batch.began) {
        stored = backend->endChange(root, *roots[root], batch.changed);
        batch.began = false;
        batch.changed = false;
    }
    lock.unlock();  // the lock beginBatch took
    return stored;
}
