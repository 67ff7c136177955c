#include "midi/MMidiTrackKind.h"

#include "collect/FInitializer.h"
#include "engine/MDataNode.h"
#include "engine/MTrackKindRegistry.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "transport/TTimeDomain.h"

namespace {

bool registerKind() {
    MTrackKindRegistry::registerFactory(&MMidiTrackKind::get());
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
