#include "audio/PRegionClip.h"

#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "transport/TTimeDomain.h"

TARVEX_DEFINE_CLASS(PRegionClip, FShared, 0)

PRegionClip::PRegionClip(PAudioClip* clip, MRegionMarker* region, std::int32_t start, std::int32_t length)
    : clip(clip), region(region), start(start), length(length) {
    if (clip) clip->retain();
}

PRegionClip::PRegionClip(const PRegionClip& other)
    : FShared(other), clip(other.clip), region(other.region), start(other.start), length(other.length) {
    if (clip) clip->retain();
}

PRegionClip::~PRegionClip() {
    if (clip) clip->release();
}

bool PRegionClip::isEqual(const CmObject* other) const {
    const auto* piece = dynamic_cast<const PRegionClip*>(other);
    if (piece == nullptr || piece->clip != clip) return false;
    if (region && piece->region) return region == piece->region;
    return getLength() == piece->getLength() && getStart() == piece->getStart();
}

std::int32_t PRegionClip::getStart() const {
    return region ? static_cast<std::int32_t>(region->getStart()) : start;
}

std::int32_t PRegionClip::getLength() const {
    return region ? static_cast<std::int32_t>(region->getLength()) : length;
}

double PRegionClip::getOriginTime() const {
    if (clip == nullptr) return 0.0;
    if (region == nullptr) return clip->getOriginTime();
    if (region->hasOriginTime()) return region->getOriginTime();
    return clip->getOriginTime() + clip->getTimeDomain().convertTo(TTimeDomain::secondsDomain, region->getStart());
}
