#include "mixerwindows/JQMixerBitmaps.h"

#include "collect/FSharedHolder.h"
#include "gui/resources/UBitmapResource.h"

#include <map>

namespace {

std::map<int, FSharedHolder<UBitmap>>& slots() {
    static std::map<int, FSharedHolder<UBitmap>> loaded;
    return loaded;
}

}  // namespace

UBitmap* JQMixerBitmaps::get(int id) {
    FSharedHolder<UBitmap>& slot = slots()[id];
    if (!slot) slot.reset(new UBitmapResource(id, nullptr));
    return slot.get();
}

void JQMixerBitmaps::releaseAll() {
    slots().clear();
}
