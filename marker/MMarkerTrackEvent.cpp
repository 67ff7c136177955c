#include "marker/MMarkerTrackEvent.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MEventDomainCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MNodeDomainCommand.h"
#include "engine/MRoot.h"
#include "engine/MSizeCommand.h"
#include "engine/MTrack.h"
#include "marker/MCycleEvent.h"
#include "marker/MMarkerEditHandler.h"
#include "program/PComponentRegistry.h"

#include <vector>

TARVEX_DEFINE_CLASS(MMarkerTrackEvent, MTrackEvent, 0)

namespace {

UTranslationRecord markerName { MMarkerTrackEvent::trackKindName };
const FInitializer trackKindHook(&MMarkerTrackEvent::registerTrackKind, "MMarkerTrackEvent");

}  // namespace

bool MMarkerTrackEvent::registerTrackKind() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::trackTypes, trackKindName, unlimitedInstances, &createForRoot);
    return true;
}

CmObject* MMarkerTrackEvent::createForRoot(CmObject* argument) {
    if (!argument || !argument->isKindOf("MRoot")) return nullptr;
    return new MMarkerTrackEvent(static_cast<MRoot*>(argument), getTranslatedString(&markerName), nullptr);
}

MMarkerTrackEvent::MMarkerTrackEvent() {
    setTrackFlags(getTrackFlags() | pointEventsFlag);
    setFlag(notCopyableFlag, true);
}

MMarkerTrackEvent::MMarkerTrackEvent(MRoot* root, const char* name, PMarkerDevice* device) : device(device) {
    FSharedHolder<MTrack> track(new MTrack(root, PDeviceLink {}));
    FSharedHolder<MListNode> node(new MListNode(name));
    node->setRoot(root);
    track->retain();
    setTrack(track.get());
    setNode(node.get());
    setTrackFlags(getTrackFlags() | pointEventsFlag);
    setFlag(notCopyableFlag, true);
    if (device) insertLocatorEvents();
}

void MMarkerTrackEvent::insertLocatorEvents() {
    MDataNode* node = getNode();
    node->insertEvent(new MCycleEvent(MCycleEvent::leftLocatorId));
    node->insertEvent(new MCycleEvent(MCycleEvent::rightLocatorId));
}

bool MMarkerTrackEvent::readFrom(FArchive* archive) {
    if (!MTrackEvent::readFrom(archive)) return false;
    MDataNode* node = getNode();
    if (!node) return true;
    for (int i = 0; i < node->getEventCount(); ++i) {
        MEvent* event = node->getEventAt(i);
        if (event->isKindOf("MCycleEvent")) event->setTimeDomain(node->getTimeDomain());
    }
    return true;
}

bool MMarkerTrackEvent::activate() {
    MEvent::addUse(nullptr);
    return true;
}

bool MMarkerTrackEvent::deactivate() {
    MEvent::removeUse(nullptr);
    return true;
}

void MMarkerTrackEvent::addUse(MDataNode* from) {
    MDataNode* node = getNode();
    if (node && node->getEventCount() == 0) insertLocatorEvents();
    MEvent::addUse(from);
}

MEventEditHandler* MMarkerTrackEvent::getEditHandler() const {
    return MMarkerEditHandler::get();
}

void MMarkerTrackEvent::convertTimeDomain(MContext* context, MMacroCommand* macro, const TTimeDomain& domain) {
    MDataNode* node = getNode();
    if (!node || MContext::sameDomain(node->getTimeDomain(), domain)) return;
    FSharedHolder<MContext> trackContext(new MContext(context, this));
    FSharedHolder<MContext> converted(new MContext(*trackContext));
    converted->setTimeDomain(domain);
    for (int i = 0; i < node->getEventCount(); ++i) {
        MEvent* event = node->getEventAt(i);
        if (event->isKindOf("MCycleEvent")) macro->append(new MEventDomainCommand(event, domain));
        const double start = converted->toLocal(trackContext->getStart(event));
        auto* command = new MSizeCommand(event, node, start, event->getLength(), event->getOffset());
        command->setFlag(MSizeCommand::lengthApplies | MSizeCommand::offsetApplies, false);
        macro->append(command);
    }
    macro->append(new MNodeDomainCommand(node, domain));
}
