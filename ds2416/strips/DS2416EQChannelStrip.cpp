#include "ds2416/strips/DS2416EQChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416EQChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416EqBand {
    int x, y;
    int bypass, q, frequency, gain;
};

// Low, low-mid, hi-mid, high.
constexpr DS2416EqBand ds2416EqBands[] {
    { 1, 209, 24, 22, 20, 21 }, { 45, 209, 29, 27, 25, 26 }, { 1, 0, 34, 32, 30, 31 }, { 45, 0, 39, 37, 35, 36 }
};

URect ds2416EqAt(const DS2416EqBand& band, int left, int top, int right, int bottom) {
    return URect(band.x + left, band.y + top, band.x + right, band.y + bottom);
}

}  // namespace

// The EQ types have no control on the strip.
DS2416EQChannelStrip::DS2416EQChannelStrip(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::eqStrip), B::get(B::eqStrip)), channel(channel) {
    for (const DS2416EqBand& band : ds2416EqBands) {
        strip::addSwitch(this, ds2416EqAt(band, 14, 16, 38, 34), strip::parameter(channel, band.bypass), B::wideButton);
        strip::addKnob(this, ds2416EqAt(band, 13, 50, 40, 80), strip::parameter(channel, band.q), B::greyKnob);
        strip::addValueBox(this, ds2416EqAt(band, 7, 81, 45, 91), strip::parameter(channel, band.q));
        strip::addKnob(this, ds2416EqAt(band, 13, 106, 40, 136), strip::parameter(channel, band.frequency),
                       B::greenKnob);
        strip::addValueBox(this, ds2416EqAt(band, 7, 137, 45, 147), strip::parameter(channel, band.frequency));
        strip::addKnob(this, ds2416EqAt(band, 13, 160, 40, 190), strip::parameter(channel, band.gain), B::greyKnob);
        strip::addValueBox(this, ds2416EqAt(band, 7, 191, 45, 201), strip::parameter(channel, band.gain));
    }
}
