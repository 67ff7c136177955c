#include "mixerwindows/JQEQControlStrip.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UUpDownBox.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQEQControlStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

struct SettingsSwitch {
    URect frame;
    std::int32_t tag;
    int bitmap;
    std::uint16_t style;
    const char* tip;
};

const SettingsSwitch settingsSwitches[] {
    { URect(31, 35, 58, 52), ZSPMixerDevice::writeAllTag, B::writeAll, USwitch::toggle, "Write Automation for All" },
    { URect(3, 35, 30, 52), ZSPMixerDevice::readAllTag, B::readAll, USwitch::toggle, "Read Automation for All" },
    { URect(3, 125, 30, 142), ZSPMixerDevice::copyTag, B::copy, USwitch::momentary, "Copy Channel Settings" },
    { URect(31, 125, 58, 142), ZSPMixerDevice::pasteTag, B::paste, USwitch::toggle, "Paste Channel Settings" },
    { URect(16, 146, 55, 163), ZSPMixerDevice::resetChannelTag, B::reset, USwitch::momentary, "Reset Channel" },
    { URect(3, 246, 30, 263), ZSPMixerDevice::meterFastTag, B::meterFallOff, USwitch::toggle, "Fast Meter Fall-Off" },
    { URect(31, 246, 58, 263), ZSPMixerDevice::meterHoldTag, B::peakHold, USwitch::toggle, "Peak Hold" },
};

}  // namespace

JQEQControlStrip::JQEQControlStrip(ZSPMixerDevice* device)
    : UImage(URect(0, 0, width, height), B::get(B::settingsControlStrip)), mixer(device) {
    for (const SettingsSwitch& place : settingsSwitches) {
        auto* control = new USwitch(place.frame, mixer->getParameter(place.tag), B::get(place.bitmap), place.style);
        control->setTooltip(place.tip);
        addSubview(control);
    }
    UValue* current = mixer->getParameter(ZSPMixerDevice::selectedChannelTag);
    const URect channelMenu(5, 103, 54, 116);
    auto* menu = new ZSPMenuControl(channelMenu, current, B::get(B::settingsControlStrip),
                                    UPoint(channelMenu.left, channelMenu.top), 0);
    menu->setTooltip("Current Channel");
    addSubview(menu);
    addSubview(new UUpDownBox(URect(5, 116, 54, 125), upDownStyle, current));
    addStudioAutomation();
}

void JQEQControlStrip::addStudioAutomation() {
    PStudio* studio = PStudio::get();
    UValue* writing = studio != nullptr ? studio->getWriteActiveValue() : nullptr;
    UValue* reading = studio != nullptr ? studio->getReadActiveValue() : nullptr;
    addSubview(new UBitmapDisplay(URect(2, 177, 34, 190), writing, B::get(B::writeActiveDisplay)));
    addSubview(new USwitch(URect(34, 177, 58, 191), writing, B::get(B::writeActive), USwitch::momentary));
    addSubview(new UBitmapDisplay(URect(2, 195, 34, 208), reading, B::get(B::readActiveDisplay)));
    addSubview(new USwitch(URect(34, 195, 58, 209), reading, B::get(B::writeActive), USwitch::momentary));
}
