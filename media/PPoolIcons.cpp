#include "media/PPoolIcons.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/resources/UBitmapResource.h"

#include <array>

namespace {

constexpr std::array ids { PPoolIcons::recorded,           PPoolIcons::outsideProject,   PPoolIcons::editHistory,
                           PPoolIcons::expandAll,          PPoolIcons::collapseAll,      PPoolIcons::trashFolder,
                           PPoolIcons::recordFolderClosed, PPoolIcons::recordFolderOpen, PPoolIcons::folderOpen,
                           PPoolIcons::folderClosed,       PPoolIcons::importSwitch,     PPoolIcons::region };

// Released at exit at the latest: a process that runs several programs (tests do) runs the
// shut-down hooks only once.
struct Slots {
    ~Slots() { PPoolIcons::release(); }
    std::array<UBitmap*, ids.size()> bitmaps {};
};

Slots& slots() {
    static Slots held;
    return held;
}

const FInitializer iconsStart(&PPoolIcons::load, PPoolIcons::hookName);
const FTerminator iconsEnd(&PPoolIcons::release, PPoolIcons::hookName);

}  // namespace

bool PPoolIcons::load() {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        UBitmap*& slot = slots().bitmaps[i];
        if (slot) continue;
        auto* bitmap = new UBitmapResource(ids[i], nullptr);
        if (bitmap->getHandle() != nullptr)
            slot = bitmap;
        else
            bitmap->release();
    }
    // A program without the pictures still starts: the pool shows no icons.
    return true;
}

bool PPoolIcons::release() {
    for (UBitmap*& slot : slots().bitmaps) {
        if (slot) slot->release();
        slot = nullptr;
    }
    return true;
}

UBitmap* PPoolIcons::get(int id) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return slots().bitmaps[i];
    return nullptr;
}
