#include "ds2416/strips/DS2416BusAuxChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416FaderView.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416BusAuxChannelStrip, UImage, 0)

namespace strip = ds2416strip;

DS2416BusAuxChannelStrip::DS2416BusAuxChannelStrip(DS2416BaseChannel* channel)
    : UImage(DS2416StripBitmaps::frameOf(DS2416StripBitmaps::narrowStrip),
             DS2416StripBitmaps::get(DS2416StripBitmaps::narrowStrip)),
      channel(channel) {
    strip::addAt(this, new DS2416FaderView(channel, false, false, false), 3, 2);
    const int w = getWidth();
    const int h = getHeight();
    // Below the fader section, not over its foot.
    strip::addNameEdit(this, channel, URect(0, h - 12, w, h), strip::black);
}
