#include "program/project/browser/PArrBrowserIcons.h"

#include "gui/resources/UBitmapResource.h"

#include <array>

namespace {

constexpr std::array ids { PArrBrowserIcons::midiNote,        PArrBrowserIcons::folderTrackClosed,
                           PArrBrowserIcons::folderTrackOpen, PArrBrowserIcons::audioEvent,
                           PArrBrowserIcons::audioPart,       PArrBrowserIcons::midiPart,
                           PArrBrowserIcons::expandAll,       PArrBrowserIcons::collapseAll,
                           PArrBrowserIcons::videoEvent };

// Released at exit at the latest: a process that runs several programs (tests do) runs the
// shut-down hooks only once.
struct Slots {
    ~Slots() { PArrBrowserIcons::release(); }
    std::array<UBitmap*, ids.size()> bitmaps {};
};

Slots& slots() {
    static Slots held;
    return held;
}

}  // namespace

bool PArrBrowserIcons::load() {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        UBitmap*& slot = slots().bitmaps[i];
        if (slot) continue;
        auto* bitmap = new UBitmapResource(ids[i], nullptr);
        if (bitmap->getHandle() != nullptr)
            slot = bitmap;
        else
            bitmap->release();
    }
    return true;
}

bool PArrBrowserIcons::release() {
    for (UBitmap*& slot : slots().bitmaps) {
        if (slot) slot->release();
        slot = nullptr;
    }
    return true;
}

UBitmap* PArrBrowserIcons::get(int id) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return slots().bitmaps[i];
    return nullptr;
}
