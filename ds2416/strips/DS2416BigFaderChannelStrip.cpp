#include "ds2416/strips/DS2416BigFaderChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416BusFaderChannelStrip.h"
#include "ds2416/strips/DS2416StereoFaderChannelStrip.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416BigFaderChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416BigFaderTag {
    static constexpr int attenuator { 12 };
    static constexpr int phase { 13 };
    static constexpr int delayTime { 14 };
    static constexpr int delayEnable { 15 };
};

// The lower strip ends at the big fader strip's foot.
constexpr int ds2416BigFaderLowerTop { 203 };

bool ds2416IsStereoChannel(const DS2416BaseChannel* channel) {
    return channel && (channel->getChannelId() == 48 || channel->getChannelId() == 49);
}

}  // namespace

DS2416BigFaderChannelStrip::DS2416BigFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo)
    : UImage(B::frameOf(B::bigFaderStrip), B::get(B::bigFaderStrip)), channel(channel) {
    using T = DS2416BigFaderTag;
    UView* lower = ds2416IsStereoChannel(channel) ? static_cast<UView*>(new DS2416StereoFaderChannelStrip(channel))
                                                  : new DS2416BusFaderChannelStrip(channel, withSolo);
    strip::addAt(this, lower, 0, ds2416BigFaderLowerTop);
    strip::addKnob(this, URect(11, 67, 38, 97), strip::parameter(channel, T::attenuator), B::greyKnob);
    strip::addValueBox(this, URect(47, 81, 85, 91), strip::parameter(channel, T::attenuator));
    strip::addKnob(this, URect(11, 108, 38, 138), strip::parameter(channel, T::delayTime), B::greyKnob);
    strip::addValueBox(this, URect(47, 122, 85, 132), strip::parameter(channel, T::delayTime));
    strip::addSwitch(this, URect(31, 141, 55, 159), strip::parameter(channel, T::delayEnable), B::wideButton);
    strip::addSwitch(this, URect(31, 182, 55, 200), strip::parameter(channel, T::phase), B::wideButton);
}
