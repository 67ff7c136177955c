#include "project/browser/PArrBrowseLink.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS(PArrBrowseLink, FShared, 0)

namespace {

constexpr std::uint8_t noteStatus { 0x90 };
constexpr std::uint8_t controllerStatus { 0xB0 };
constexpr std::uint8_t polyPressureStatus { 0xA0 };

}  // namespace

PArrBrowseLink::PArrBrowseLink(CmObject* object) : object(object) {
    if (object && object->isClass("TTimeSignature")) kind = signatureKind;
}

PArrBrowseLink::PArrBrowseLink(PArrBrowseLink* parent, MEvent* event) {
    if (!event) return;
    event->retain();
    object = event;
    classify(parent, event);
}

PArrBrowseLink::PArrBrowseLink(const PArrBrowseLink& other) : FShared(other), object(other.object), kind(other.kind) {
    if (isEventLink() && object) object->retain();
    if (MEditContext* shared = other.context.get()) {
        shared->retain();
        context.reset(shared);
    }
}

PArrBrowseLink::~PArrBrowseLink() {
    context.reset();
    if (isEventLink() && object) object->release();
}

MEvent* PArrBrowseLink::getEvent() const {
    return isEventLink() ? static_cast<MEvent*>(object) : nullptr;
}

bool PArrBrowseLink::isEqual(const CmObject* other) const {
    if (!other || !object) return false;
    if (other == object) return true;
    if (MEvent* event = getEvent(); event && event->getNode() && other == event->getNode()) return true;
    const auto* link = dynamic_cast<const PArrBrowseLink*>(other);
    return link && link->object == object;
}

MEvent* PArrBrowseLink::getOwningTrack() const {
    if (context && context->getEvent()) return context->getEvent();
    MEvent* event = getEvent();
    while (event && !event->isTrack()) {
        MListNode* holder = event->getParent();
        event = holder ? holder->getFirstReferrer() : nullptr;
    }
    return event;
}

// MIDI events inside a part are many and need no context: their times are
// shown through the part's.
void PArrBrowseLink::classify(PArrBrowseLink* parent, MEvent* event) {
    kind = eventKind;
    if (parent && parent->hasKind(midiPartKind)) {
        kind |= midiEventKind;
        if (const auto* midi = dynamic_cast<const MMidiEvent*>(event)) {
            const std::uint8_t status = midi->getStatus() & 0xF0;
            if (status == noteStatus)
                kind |= noteKind;
            else if (status == controllerStatus)
                kind |= controllerKind;
            else if (status == polyPressureStatus)
                kind |= polyPressureKind;
        }
        return;
    }
    makeContext(parent, event);
    kind |= kindOfEvent(event);
}

void PArrBrowseLink::makeContext(PArrBrowseLink* parent, MEvent* event) {
    if (!parent) {
        if (event->isKindOf("MRoot")) context.reset(new MEditContext(static_cast<MRoot*>(event)));
        return;
    }
    MEditContext* parentContext = parent->getContext();
    if (event->isKindOf("MAudioEvent")) {
        // Regions, markers and hitpoints of a clip are shown in the clip's own time.
        MRoot* root = parentContext ? parentContext->getRoot() : event->getRoot();
        if (event->getNode()) context.reset(new MEditContext(root, event->getNode()));
        return;
    }
    if (parentContext && event->getNode()) context.reset(new MEditContext(parentContext, event));
}

std::uint32_t PArrBrowseLink::kindOfEvent(const MEvent* event) {
    if (event->isTrack()) return trackKind | trackKindOf(event);
    if (event->isPart()) {
        if (event->isClass("MMidiPartEvent")) return partKind | midiPartKind;
        if (event->isClass("MAudioPartEvent")) return partKind | audioPartKind;
        return partKind;
    }
    if (event->isKindOf("MMarkerEvent")) return markerKind;
    if (event->isKindOf("MAudioEvent")) return audioEventKind;
    if (event->isKindOf("MParamEvent")) return parameterKind;
    if (event->isKindOf("MMidiEvent")) return midiEventKind | midiKindOf(event);
    if (event->isClass("MTempoEvent")) return tempoEventKind;
    if (event->isClass("MVideoEvent")) return videoEventKind;
    if (event->isClass("MHitPointEvent")) return hitPointKind;
    if (event->isClass("MRegionMarker")) return regionKind;
    return 0;
}

std::uint32_t PArrBrowseLink::trackKindOf(const MEvent* event) {
    if (event->isClass("MAudioTrackEvent")) return audioTrackKind;
    if (event->isKindOf("MAudioTrackFolder")) return folderTrackKind;
    if (event->isClass("MMidiTrackEvent")) return midiTrackKind;
    if (event->isClass("MVideoTrackEvent")) return videoTrackKind;
    if (event->isClass("MMarkerTrackEvent")) return markerTrackKind;
    if (event->isKindOf("MAutomationTrackEvent")) return automationTrackKind;
    return 0;
}

std::uint32_t PArrBrowseLink::midiKindOf(const MEvent* event) {
    if (event->isClass("MMidiNote")) return noteKind;
    if (event->isClass("MMidiController")) return controllerKind;
    if (event->isClass("MMidiPolyPressure")) return polyPressureKind;
    return 0;
}
