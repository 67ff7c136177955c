#include "ds2416/strips/DS2416ChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"

TARVEX_DEFINE_CLASS(DS2416ChannelStrip, UImage, 0)

namespace {

using B = DS2416StripBitmaps;

// The blank panel is taller than the upper row: it shows in a frame as wide as a narrow
// strip and as high as the upper sections.
URect ds2416BlankStripFrame() {
    return URect(B::frameOf(B::narrowStrip).getWidth(), B::frameOf(B::eqStrip).getHeight());
}

}  // namespace

DS2416ChannelStrip::DS2416ChannelStrip(DS2416BaseChannel* channel)
    : UImage(ds2416BlankStripFrame(), B::get(B::blankStrip)), channel(channel) {
}
