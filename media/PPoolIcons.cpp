#include "media/PPoolIcons.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/resources/UBitmapSet.h"

#include <array>

namespace {

constexpr std::array ids { PPoolIcons::recorded,           PPoolIcons::outsideProject,   PPoolIcons::editHistory,
                           PPoolIcons::expandAll,          PPoolIcons::collapseAll,      PPoolIcons::trashFolder,
                           PPoolIcons::recordFolderClosed, PPoolIcons::recordFolderOpen, PPoolIcons::folderOpen,
                           PPoolIcons::folderClosed,       PPoolIcons::importSwitch,     PPoolIcons::region };

UBitmapSet<ids.size()>& icons() {
    static UBitmapSet<ids.size()> held(ids);
    return held;
}

const FInitializer iconsStart(&PPoolIcons::load, PPoolIcons::hookName);
const FTerminator iconsEnd(&PPoolIcons::release, PPoolIcons::hookName);

}  // namespace

bool PPoolIcons::load() {
    // A program without the pictures still starts: the views show no icons.
    icons().load();
    return true;
}

bool PPoolIcons::release() {
    icons().release();
    return true;
}

UBitmap* PPoolIcons::get(int id) {
    return icons().get(id);
}
