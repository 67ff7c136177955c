#include "ds2416/strips/DS2416FaderChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416FaderView.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416FaderChannelStrip, UImage, 0)

namespace strip = ds2416strip;

DS2416FaderChannelStrip::DS2416FaderChannelStrip(DS2416BaseChannel* channel, bool withSolo)
    : UImage(DS2416StripBitmaps::frameOf(DS2416StripBitmaps::narrowStrip),
             DS2416StripBitmaps::get(DS2416StripBitmaps::narrowStrip)),
      channel(channel) {
    strip::addAt(this, new DS2416FaderView(channel, withSolo, true, true), 3, 2);
    const int w = getWidth();
    const int h = getHeight();
    // Below the fader section, across the whole strip so that "FX-Ret 1" shows whole, dark on
    // the strip's grey.
    strip::addNameEdit(this, channel, URect(0, h - 12, w, h), strip::black);
}
