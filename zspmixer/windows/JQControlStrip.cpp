#include "zspmixer/windows/JQControlStrip.h"

#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/windows/JQMixerBitmaps.h"
#include "zspmixer/windows/ZSPMenuControl.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(JQControlStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

struct Place {
    URect frame;
    std::int32_t tag;
    int bitmap;
    std::uint16_t style;
};

constexpr std::uint16_t push { 0 };
constexpr std::uint16_t toggle { 1 };

const Place places[] {
    { URect(31, 35, 58, 49), ZSPMixerDevice::writeAllTag, B::writeAll, toggle },
    { URect(3, 35, 30, 49), ZSPMixerDevice::readAllTag, B::readAll, toggle },
    { URect(3, 125, 30, 139), ZSPMixerDevice::copyTag, B::copy, push },
    { URect(31, 125, 58, 139), ZSPMixerDevice::pasteTag, B::paste, toggle },
    { URect(16, 146, 55, 160), ZSPMixerDevice::resetChannelTag, B::reset, push },
    { URect(3, 246, 30, 263), ZSPMixerDevice::meterFastTag, B::meterSwitch, toggle },
    { URect(31, 246, 58, 263), ZSPMixerDevice::meterHoldTag, B::meterSwitch, toggle },
};

}  // namespace

JQControlStrip::JQControlStrip(int height, ZSPMixerDevice* mixer, UValue* showMaster)
    : UImage(URect(0, 0, width, height), B::get(B::controlStripBackground)) {
    for (const Place& place : places)
        addSubview(new USwitch(place.frame, mixer->getParameter(place.tag), B::get(place.bitmap), place.style));
    const URect channelMenu(5, 103, 54, 116);
    addSubview(new ZSPMenuControl(channelMenu, mixer->getParameter(ZSPMixerDevice::selectedChannelTag),
                                  B::get(B::controlStripBackground), UPoint(channelMenu.left, channelMenu.top), 0));
    if (showMaster != nullptr)
        addSubview(new USwitch(URect(13, 303, 49, 320), showMaster, B::get(B::showMaster), toggle));
}
