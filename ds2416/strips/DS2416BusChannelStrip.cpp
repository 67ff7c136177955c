#include "ds2416/strips/DS2416BusChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416BusChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416BusPair {
    int oddLevel, evenLevel, oddEnable, evenEnable, mode;
};

constexpr DS2416BusPair ds2416BusPairs[] {
    { 60, 63, 62, 65, 61 }, { 66, 69, 68, 71, 64 }, { 72, 75, 74, 77, 67 }, { 78, 81, 80, 83, 70 }
};
constexpr int ds2416BusBlockHeight { 88 };
constexpr int ds2416BusStereoMix { 59 };

}  // namespace

DS2416BusChannelStrip::DS2416BusChannelStrip(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::busStrip), B::get(B::busStrip)), channel(channel) {
    strip::addSwitch(this, URect(39, 393, 63, 411), strip::parameter(channel, ds2416BusStereoMix), B::wideButton);
    int y = 0;
    for (const DS2416BusPair& pair : ds2416BusPairs) {
        strip::addSwitch(this, URect(9, y + 43, 33, y + 61), strip::parameter(channel, pair.oddEnable), B::wideButton);
        strip::addSwitch(this, URect(67, y + 43, 91, y + 61), strip::parameter(channel, pair.evenEnable),
                         B::wideButton);
        strip::addSwitch(this, URect(38, y + 43, 62, y + 61), strip::parameter(channel, pair.mode), B::wideButton);
        strip::addKnob(this, URect(15, y + 65, 42, y + 95), strip::parameter(channel, pair.oddLevel), B::greyKnob);
        strip::addValueBox(this, URect(10, y + 101, 46, y + 111), strip::parameter(channel, pair.oddLevel));
        strip::addKnob(this, URect(59, y + 65, 86, y + 95), strip::parameter(channel, pair.evenLevel), B::greyKnob);
        strip::addValueBox(this, URect(54, y + 101, 90, y + 111), strip::parameter(channel, pair.evenLevel));
        y += ds2416BusBlockHeight;
    }
}
