#include "project/browser/PArrBrowserIcons.h"

#include "gui/resources/UBitmapSet.h"

#include <array>

namespace {

constexpr std::array ids { PArrBrowserIcons::midiNote,        PArrBrowserIcons::folderTrackClosed,
                           PArrBrowserIcons::folderTrackOpen, PArrBrowserIcons::audioEvent,
                           PArrBrowserIcons::audioPart,       PArrBrowserIcons::midiPart,
                           PArrBrowserIcons::expandAll,       PArrBrowserIcons::collapseAll,
                           PArrBrowserIcons::videoEvent };

UBitmapSet<ids.size()>& icons() {
    static UBitmapSet<ids.size()> held(ids);
    return held;
}

}  // namespace

bool PArrBrowserIcons::load() {
    // A program without the pictures still starts: the views show no icons.
    icons().load();
    return true;
}

bool PArrBrowserIcons::release() {
    icons().release();
    return true;
}

UBitmap* PArrBrowserIcons::get(int id) {
    return icons().get(id);
}
