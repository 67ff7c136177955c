#include "midi/MMidiTrackKind.h"

#include "collect/FInitializer.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackKindRegistry.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "program/PComponentRegistry.h"
#include "transport/TTimeDomain.h"

#include <limits>

namespace {

constexpr const char* trackTypeName { "MIDI" };

bool registerKind() {
    MTrackKindRegistry::registerFactory(&MMidiTrackKind::get());
    if (PComponentRegistry* registry = PComponentRegistry::get()) MMidiTrackKind::registerTrackType(registry);
    return true;
}

const FInitializer midiTrackKindHook(&registerKind, "MMidiTrackKind");

}  // namespace

MMidiTrackKind& MMidiTrackKind::get() {
    static MMidiTrackKind kind;
    return kind;
}

bool MMidiTrackKind::accepts(CmObject* templateObject, MRoot*) {
    if (!templateObject || !templateObject->isKindOf("MMidiPartEvent")) return false;
    return static_cast<MMidiPartEvent*>(templateObject)->getTimeDomain().getKind() == secondsKind;
}

MEvent* MMidiTrackKind::create(CmObject* templateObject, MRoot* root) {
    if (!accepts(templateObject, root)) return nullptr;
    auto* track = new MMidiTrack(root, MMidiTrack::defaultOutputLink());
    auto* event = new MMidiTrackEvent(MMidiTrackEvent::defaultName, track);
    event->getNode()->setTimeDomain(TTimeDomain::secondsDomain);
    return event;
}

CmObject* MMidiTrackKind::createTrackType(CmObject* argument) {
    auto* root = dynamic_cast<MRoot*>(argument);
    auto* track = new MMidiTrack(root, MMidiTrack::defaultOutputLink());
    auto* event = new MMidiTrackEvent(MMidiTrackEvent::defaultName, track);
    if (root && root->getTempoTrack() && root->getSignatureTrack())
        event->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
    return event;
}

bool MMidiTrackKind::registerTrackType(PComponentRegistry* registry) {
    return registry->registerComponent(PComponentRegistry::trackTypes, trackTypeName,
                                       std::numeric_limits<std::int32_t>::max(), &createTrackType);
}
