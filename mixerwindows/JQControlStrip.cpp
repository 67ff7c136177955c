#include "mixerwindows/JQControlStrip.h"

#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(JQControlStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

struct Place {
    URect frame;
    std::int32_t tag;
    int bitmap;
    std::uint16_t style;
    const char* tip;
};

constexpr std::uint16_t push { 0 };
const URect mixerSetMenu(5, 83, 54, 96);
constexpr std::uint16_t toggle { 1 };

const Place places[] {
    { URect(31, 35, 58, 49), ZSPMixerDevice::writeAllTag, B::writeAll, toggle, "Write Automation for All" },
    { URect(3, 35, 30, 49), ZSPMixerDevice::readAllTag, B::readAll, toggle, "Read Automation for All" },
    { URect(3, 125, 30, 139), ZSPMixerDevice::copyTag, B::copy, push, "Copy Channel Settings" },
    { URect(31, 125, 58, 139), ZSPMixerDevice::pasteTag, B::paste, toggle, "Paste Channel Settings" },
    { URect(16, 146, 55, 160), ZSPMixerDevice::resetChannelTag, B::reset, push, "Reset Channel" },
    { URect(3, 246, 30, 263), ZSPMixerDevice::meterFastTag, B::meterFallOff, toggle, "Fast Meter Fall-Off" },
    { URect(31, 246, 58, 263), ZSPMixerDevice::meterHoldTag, B::peakHold, toggle, "Peak Hold" },
};

}  // namespace

JQControlStrip::JQControlStrip(int height, ZSPMixerDevice* mixer, UValue* showMaster, UValue* mixerSet)
    : UImage(URect(0, 0, width, height), B::get(B::controlStripBackground)) {
    for (const Place& place : places) {
        auto* control = new USwitch(place.frame, mixer->getParameter(place.tag), B::get(place.bitmap), place.style);
        control->setTooltip(place.tip);
        addSubview(control);
    }
    const URect channelMenu(5, 103, 54, 116);
    auto* current = new ZSPMenuControl(channelMenu, mixer->getParameter(ZSPMixerDevice::selectedChannelTag),
                                       B::get(B::controlStripBackground), UPoint(channelMenu.left, channelMenu.top), 0);
    current->setTooltip("Current Channel");
    addSubview(current);
    if (mixerSet != nullptr) {
        auto* sets = new ZSPMenuControl(mixerSetMenu, mixerSet, B::get(B::controlStripBackground),
                                        UPoint(mixerSetMenu.left, mixerSetMenu.top), 0);
        sets->setTooltip("Mixer Set");
        addSubview(sets);
    }
    if (showMaster == nullptr) return;
    auto* master = new USwitch(URect(13, 303, 49, 320), showMaster, B::get(B::showMaster), toggle);
    master->setTooltip("Show Master");
    addSubview(master);
}
