#include "gui/resources/UCursorCache.h"

#include "collect/FTerminator.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UResLoader.h"
#include "platform/win/WindowSystem.h"

#include <new>

namespace {

// The window system the cached cursors were made for.
std::uint64_t cachedSerial { 0 };

const FTerminator cursorsEnd(&UCursorCache::releaseAll, UCursorCache::terminatorName);

// Cursors of an earlier window system have handles that mean nothing now.
void dropStaleCursors() {
    const win::WindowSystem* system = win::WindowSystem::get();
    const std::uint64_t serial = system ? system->getSerial() : 0;
    if (serial != cachedSerial) {
        UCursorCache::releaseAll();
        cachedSerial = serial;
    }
}

}  // namespace

// Never destroyed: cursors still cached at exit stay reachable, and code
// running at exit still finds the cache.
std::vector<UCursorCache::Entry>& UCursorCache::entries() {
    static auto* cached = new std::vector<Entry>;
    return *cached;
}

UCursor* UCursorCache::find(std::intptr_t key, std::intptr_t secondKey, bool byResource) {
    dropStaleCursors();
    for (const Entry& entry : entries()) {
        if (entry.key == key && entry.secondKey == secondKey && entry.byResource == byResource) {
            entry.cursor->retain();
            return entry.cursor;
        }
    }
    return nullptr;
}

// The cache keeps the new cursor's second reference; a cursor that cannot be
// kept gives it back and is only the caller's.
void UCursorCache::add(const Entry& entry) {
    std::vector<Entry>& cached = entries();
    entry.cursor->retain();
    try {
        if (cached.size() == cached.capacity()) cached.reserve(cached.capacity() + growBy);
        cached.push_back(entry);
    } catch (const std::bad_alloc&) {
        entry.cursor->release();
    }
}

UCursor* UCursorCache::getCursorForId(int id) {
    if (UCursor* found = find(id, 0, false)) return found;
    auto* cursor = new UCursor(id);
    add(Entry { id, 0, false, cursor });
    return cursor;
}

UCursor* UCursorCache::getCursorForResource(UResLoader* module, int id) {
    UResLoader* loader = module ? module : UResLoader::getDefault();
    const auto key = reinterpret_cast<std::intptr_t>(loader);
    if (UCursor* found = find(key, id, true)) return found;
    auto* cursor = new UCursor(loader, id);
    add(Entry { key, id, true, cursor });
    return cursor;
}

bool UCursorCache::releaseAll() {
    std::vector<Entry> going;
    going.swap(entries());
    for (const Entry& entry : going) entry.cursor->release();
    return true;
}

int UCursorCache::getCount() {
    return static_cast<int>(entries().size());
}
