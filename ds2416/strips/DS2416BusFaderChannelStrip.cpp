#include "ds2416/strips/DS2416BusFaderChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416BusAssignView.h"
#include "ds2416/strips/DS2416FaderView.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416BusFaderChannelStrip, UImage, 0)

namespace strip = ds2416strip;

DS2416BusFaderChannelStrip::DS2416BusFaderChannelStrip(DS2416BaseChannel* channel, bool withSolo)
    : UImage(DS2416StripBitmaps::frameOf(DS2416StripBitmaps::wideStrip),
             DS2416StripBitmaps::get(DS2416StripBitmaps::wideStrip)),
      channel(channel) {
    strip::addAt(this, new DS2416FaderView(channel, withSolo, true, true), 5, 2);
    strip::addAt(this, new DS2416BusAssignView(channel), 51, 2);
    const int w = getWidth();
    const int h = getHeight();
    // At the strip's foot under the fader and bus sections, dark on the strip's grey.
    strip::addNameEdit(this, channel, URect(4, h - 12, w - 4, h), strip::black);
}
