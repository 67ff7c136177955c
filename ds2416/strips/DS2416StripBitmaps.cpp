#include "ds2416/strips/DS2416StripBitmaps.h"

#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "gui/resources/UBitmapResource.h"

#include <map>

namespace {

std::map<int, FSharedHolder<UBitmap>>& ds2416StripBitmapSlots() {
    static std::map<int, FSharedHolder<UBitmap>> loaded;
    return loaded;
}

// The strips load their bitmaps on first use, once the program's resources are there; the
// shut-down hook lets them go.
bool ds2416StripBitmapsRelease() {
    DS2416StripBitmaps::releaseAll();
    return true;
}

const FTerminator ds2416StripBitmapsShutDown(&ds2416StripBitmapsRelease, "DS2416ChannelStrip");

}  // namespace

UBitmap* DS2416StripBitmaps::get(int id) {
    FSharedHolder<UBitmap>& slot = ds2416StripBitmapSlots()[id];
    if (!slot) slot.reset(new UBitmapResource(id, nullptr));
    return slot.get();
}

URect DS2416StripBitmaps::frameOf(int id) {
    UBitmap* bitmap = get(id);
    return URect(bitmap->getWidth(), bitmap->getHeight());
}

void DS2416StripBitmaps::releaseAll() {
    ds2416StripBitmapSlots().clear();
}
