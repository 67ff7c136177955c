#include "audio/PAudioClipRegions.h"

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PRegionClip.h"
#include "collect/FSharedHolder.h"

namespace {

PAudioClipRegions regions;
const bool regionsInstalled = (PPoolRegions::install(&regions), true);

PRegionClip* regionClipOf(CmObject* object) {
    return dynamic_cast<PRegionClip*>(object);
}

}  // namespace

bool PAudioClipRegions::holdsRegions(PMediaDescriptor* medium) {
    return dynamic_cast<PAudioClip*>(medium) != nullptr;
}

bool PAudioClipRegions::listRegions(PMediaDescriptor* medium, std::vector<MEvent*>& found) {
    auto* clip = dynamic_cast<PAudioClip*>(medium);
    if (!clip) return false;
    const FSharedHolder<MAccessor> accessor(clip->createAccessor(MAccessor::readMode));
    if (!accessor) return false;
    const std::size_t before = found.size();
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (dynamic_cast<MRegionMarker*>(event)) found.push_back(event);
    }
    return found.size() > before;
}

CmObject* PAudioClipRegions::makeRegion(PMediaDescriptor* medium, MEvent* region) {
    auto* clip = dynamic_cast<PAudioClip*>(medium);
    auto* marker = dynamic_cast<MRegionMarker*>(region);
    return clip && marker ? new PRegionClip(clip, marker, 0, 0) : nullptr;
}

PMediaDescriptor* PAudioClipRegions::getClipOf(CmObject* object) {
    PRegionClip* region = regionClipOf(object);
    return region ? region->getClip() : nullptr;
}

MEvent* PAudioClipRegions::getRegionOf(CmObject* object) {
    PRegionClip* region = regionClipOf(object);
    return region ? region->getRegion() : nullptr;
}

bool PAudioClipRegions::getRange(CmObject* object, std::int64_t& start, std::int64_t& length) {
    PRegionClip* region = regionClipOf(object);
    if (!region) return false;
    start = region->getStart();
    length = region->getLength();
    return true;
}

double PAudioClipRegions::getOriginTime(CmObject* object) {
    PRegionClip* region = regionClipOf(object);
    return region ? region->getOriginTime() : -1.0;
}
