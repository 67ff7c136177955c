#include "ds2416/strips/DS2416StereoFaderChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416StereoFaderChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416StereoFaderTag {
    static constexpr int volume { 0 };
    static constexpr int meter { 2 };
    static constexpr int meterHold { 3 };
    static constexpr int rightMeter { 5 };
    static constexpr int rightMeterHold { 6 };
    static constexpr int mute { 7 };
    static constexpr int pan { 9 };
};

constexpr int ds2416StereoFaderReset { 103 };

}  // namespace

DS2416StereoFaderChannelStrip::DS2416StereoFaderChannelStrip(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::stereoFaderStrip), B::get(B::stereoFaderStrip)), channel(channel) {
    using T = DS2416StereoFaderTag;
    strip::addSlider(this, URect(30, 5, 69, 14), strip::parameter(channel, T::pan), strip::horizontalSlider,
                     B::panHandle, B::panTrack, -1);
    strip::addValueBox(this, URect(15, 183, 84, 192), strip::parameter(channel, T::pan));
    strip::addSlider(this, URect(40, 40, 57, 176), strip::parameter(channel, T::volume), strip::verticalSlider,
                     B::redCap, B::faderTrack, ds2416StereoFaderReset);
    strip::addValueBox(this, URect(15, 183, 84, 192), strip::parameter(channel, T::volume));
    strip::addMeter(this, URect(23, 40, 36, 176), strip::parameter(channel, T::meter), B::meterLit, B::meterUnlit,
                    true);
    strip::addTextDisplay(this, URect(23, 22, 41, 30), strip::parameter(channel, T::meterHold));
    strip::addMeter(this, URect(63, 40, 76, 176), strip::parameter(channel, T::rightMeter), B::meterLit, B::meterUnlit,
                    true);
    strip::addTextDisplay(this, URect(58, 22, 76, 30), strip::parameter(channel, T::rightMeterHold));
    strip::addSwitch(this, URect(39, 200, 57, 217), strip::parameter(channel, T::mute), B::muteButton);
}
