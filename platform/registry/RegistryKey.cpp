#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char foldCase(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

bool isSeparator(char character) {
    return character == '\\' || character == '/';
}

}  // namespace

RegistryKey::~RegistryKey() {
    freeFlat(subKeys);
}

// Every key below goes to a flat list before any is freed, so that freeing one
// never frees a chain of keys below it by recursion.
void RegistryKey::freeFlat(SubKeys& keys) {
    std::vector<std::unique_ptr<RegistryKey>> pending;
    auto takeAll = [&pending](SubKeys& from) {
        for (auto& [keyName, key] : from) pending.push_back(std::move(key));
        from.clear();
    };
    takeAll(keys);
    while (!pending.empty()) {
        std::unique_ptr<RegistryKey> key = std::move(pending.back());
        pending.pop_back();
        takeAll(key->subKeys);
    }
}

bool RegistryKey::NameLess::operator()(std::string_view left, std::string_view right) const {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) { return foldCase(a) < foldCase(b); });
}

bool RegistryKey::namesEqual(std::string_view left, std::string_view right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [](char a, char b) { return foldCase(a) == foldCase(b); });
}

bool RegistryKey::isValidKeyName(std::string_view keyName) {
    if (keyName.empty() || keyName.size() > maxKeyNameLength) return false;
    return std::none_of(keyName.begin(), keyName.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return isSeparator(character) || byte < 0x20 || byte == 0x7f;
    });
}

bool RegistryKey::splitPath(std::string_view path, std::vector<std::string_view>& parts) {
    parts.clear();
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        const std::string_view part = path.substr(start, end - start);
        if (!isValidKeyName(part) || parts.size() == maxDepth) return false;
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}

std::size_t RegistryKey::depthOf(std::string_view path) {
    return 1 + static_cast<std::size_t>(std::count_if(path.begin(), path.end(), isSeparator));
}

std::size_t RegistryKey::getHeight() const {
    std::size_t height = 0;
    std::vector<std::pair<const RegistryKey*, std::size_t>> pending { { this, 0 } };
    while (!pending.empty()) {
        const auto [key, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const auto& [keyName, subKey] : key->subKeys) pending.emplace_back(subKey.get(), level + 1);
    }
    return height;
}

RegistryKey* RegistryKey::findSubKey(std::string_view subKeyName) const {
    const auto found = subKeys.find(subKeyName);
    return found == subKeys.end() ? nullptr : found->second.get();
}

RegistryKey* RegistryKey::findPath(std::string_view path) const {
    std::vector<std::string_view> parts;
    if (!splitPath(path, parts)) return nullptr;
    const RegistryKey* key = this;
    for (const std::string_view part : parts) {
        key = key->findSubKey(part);
        if (key == nullptr) return nullptr;
    }
    return const_cast<RegistryKey*>(key);
}

RegistryKey* RegistryKey::createPath(std::string_view path) {
    std::vector<std::string_view> parts;
    if (!splitPath(path, parts)) return nullptr;
    RegistryKey* key = this;
    for (const std::string_view part : parts) key = key->addSubKey(part);
    return key;
}

RegistryKey* RegistryKey::addSubKey(std::string_view subKeyName) {
    if (RegistryKey* existing = findSubKey(subKeyName)) return existing;
    auto created = std::make_unique<RegistryKey>(std::string(subKeyName));
    RegistryKey* key = created.get();
    subKeys.emplace(key->getName(), std::move(created));
    return key;
}

bool RegistryKey::removeSubKey(std::string_view subKeyName) {
    const auto found = subKeys.find(subKeyName);
    if (found == subKeys.end()) return false;
    subKeys.erase(found);
    return true;
}

std::unique_ptr<RegistryKey> RegistryKey::takeSubKey(std::string_view subKeyName) {
    const auto found = subKeys.find(subKeyName);
    if (found == subKeys.end()) return nullptr;
    std::unique_ptr<RegistryKey> key = std::move(found->second);
    subKeys.erase(found);
    return key;
}

void RegistryKey::putSubKey(std::unique_ptr<RegistryKey> key, std::string_view newName) {
    removeSubKey(newName);
    key->name = newName;
    RegistryKey* placed = key.get();
    subKeys.emplace(placed->name, std::move(key));
}

const RegistryValue* RegistryKey::findValue(std::string_view valueName) const {
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const RegistryValue& value) { return namesEqual(value.name, valueName); });
    return found == values.end() ? nullptr : &*found;
}

void RegistryKey::setValue(std::string_view valueName, int type, const void* data, std::size_t size) {
    auto* value = const_cast<RegistryValue*>(findValue(valueName));
    if (value == nullptr) {
        value = &values.emplace_back();
        value->name = valueName;
    }
    value->type = type;
    const auto* bytes = static_cast<const unsigned char*>(data);
    value->data.assign(bytes, bytes + size);
}

bool RegistryKey::removeValue(std::string_view valueName) {
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const RegistryValue& value) { return namesEqual(value.name, valueName); });
    if (found == values.end()) return false;
    values.erase(found);
    return true;
}

std::size_t RegistryKey::getLargestValueSize() const {
    std::size_t largest = 0;
    for (const RegistryValue& value : values) largest = std::max(largest, value.data.size());
    return largest;
}

void RegistryKey::clear() {
    values.clear();
    freeFlat(subKeys);
}

void RegistryKey::swapContents(RegistryKey& other) {
    values.swap(other.values);
    subKeys.swap(other.subKeys);
}
