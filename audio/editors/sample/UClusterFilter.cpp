#include "audio/editors/sample/UClusterFilter.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/dragdrop/UConverter.h"
#include "transport/TTimeDomain.h"

#include <cmath>
#include <cstdint>

TARVEX_DEFINE_CLASS(UClusterFilter, UObjectFilter, 0)

namespace {

const FInitializer clusterFilterHook(&UClusterFilter::startUp, UClusterFilter::startUpHookName);

}  // namespace

bool UClusterFilter::accepts(const CmObject* object) const {
    return object && object->isKindOf(eventClass) && static_cast<const MAudioEvent*>(object)->getNode() != nullptr;
}

CmObject* UClusterFilter::convert(const CmObject* object) {
    if (!object || !object->isKindOf(eventClass)) return nullptr;
    const auto* event = static_cast<const MAudioEvent*>(object);
    PAudioClip* clip = event->getClip();
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    if (!cluster || clip->getSampleRate() <= 0.0) return nullptr;
    const TTimeDomain frames(TTimeDomain::samples, clip->getSampleRate());
    const TTimeDomain& domain = clip->getTimeDomain();
    const auto start = static_cast<std::int64_t>(std::trunc(domain.convertTo(frames, event->getOffset())));
    const auto length = static_cast<std::int64_t>(std::trunc(domain.convertTo(frames, event->getLength())));
    if (start < 0 || length <= 0) return nullptr;
    return cluster->createSubCluster(start, length);
}

bool UClusterFilter::startUp() {
    UConverter* converter = UConverter::getCurrent();
    if (!converter) return true;
    for (auto it = converter->createObjectConverterIterator(); it && !it->isDone(); it->next())
        if (it->current() && it->current()->isKindOf("UClusterFilter")) return true;
    converter->addObjectFilter(new UClusterFilter);
    return true;
}
