#include "mixerwindows/PTrackMixerControlStrip.h"

#include "collect/FClass.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerWindow.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/drawing/UScheme.h"
#include "mixerwindows/JQMixerBitmaps.h"

TARVEX_DEFINE_CLASS(PTrackMixerControlStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

constexpr int scrollBarMetric { 6 };
constexpr std::int32_t currentChannelTag { 4000 };

struct TrackMixerSwitch {
    URect frame;
    std::int32_t tag;
    int bitmap;
    std::uint16_t style;
};

// Bound to device parameters the track mixer does not have.
const TrackMixerSwitch idleSwitches[] {
    { URect(3, 125, 30, 142), 1000, B::copy, USwitch::momentary },
    { URect(31, 125, 58, 142), 1001, B::paste, USwitch::toggle },
    { URect(16, 146, 55, 163), 1002, B::reset, USwitch::momentary },
    { URect(34, 177, 58, 191), 1003, B::writeActive, USwitch::momentary },
    { URect(34, 195, 58, 209), 1004, B::writeActive, USwitch::momentary },
    { URect(3, 246, 30, 263), 1005, B::equaliserOn, USwitch::toggle },
    { URect(31, 246, 58, 263), 1006, B::equaliserOn, USwitch::toggle },
};

int stripHeightWithScrollBar() {
    UScheme* scheme = UScheme::getCurrent();
    return PTrackMixerControlStrip::stripHeight + (scheme != nullptr ? scheme->getMetric(scrollBarMetric) : 0);
}

}  // namespace

PTrackMixerControlStrip::PTrackMixerControlStrip(PMixerWindow* owner, PMixerDevice* mixer)
    : UImage(URect(0, 0, width, stripHeightWithScrollBar()), B::get(B::controlStripBackground)),
      window(owner),
      device(mixer) {
    addSwitch(URect(31, 35, 58, 52), device->getWriteValue(), B::writeAll, USwitch::toggle);
    addSwitch(URect(3, 35, 30, 52), device->getReadValue(), B::readAll, USwitch::toggle);
    addSubview(new UOptionMenu(URect(5, 103, 54, 116), 0, device->getParameter(currentChannelTag), "", 0));
    for (const TrackMixerSwitch& place : idleSwitches)
        addSwitch(place.frame, device->getParameter(place.tag), place.bitmap, place.style);
    addSubview(new UBitmapDisplay(URect(2, 177, 34, 190), device->getParameter(1003), B::get(B::writeActiveDisplay)));
    addSubview(new UBitmapDisplay(URect(2, 195, 34, 208), device->getParameter(1004), B::get(B::readActiveDisplay)));
}

void PTrackMixerControlStrip::addSwitch(const URect& frame, UValue* value, int bitmap, std::uint16_t style) {
    addSubview(new USwitch(frame, value, B::get(bitmap), style));
}
