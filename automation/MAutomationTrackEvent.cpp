#include "automation/MAutomationTrackEvent.h"

#include "automation/MAutoListNode.h"
#include "automation/MAutoParamEditHandler.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationTrack.h"
#include "automation/MParamEvent.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PController.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "gui/application/UController.h"

#include <vector>

TARVEX_DEFINE_CLASS(MAutomationTrackEvent, MTrackEvent, 0)

namespace {

UTranslationRecord unboundName { "Automation" };

}  // namespace

MAutomationTrackEvent::MAutomationTrackEvent() {
    markAsAutomation();
}

MAutomationTrackEvent::MAutomationTrackEvent(MRoot* root, const PDeviceLink& link)
    : MAutomationTrackEvent(FSharedHolder<MAutomationTrack>(new MAutomationTrack(root, link)).get()) {
}

MAutomationTrackEvent::MAutomationTrackEvent(MAutomationTrack* track)
    : MTrackEvent(FSharedHolder<MAutoListNode>(new MAutoListNode).get(), track) {
    markAsAutomation();
}

MAutomationTrackEvent::MAutomationTrackEvent(const MAutomationTrackEvent& other) : MTrackEvent(other) {
}

void MAutomationTrackEvent::markAsAutomation() {
    setTrackFlags(getTrackFlags() | automationTrackFlags);
    setFlag(notCopyableFlag, true);
}

MAutomationTrack* MAutomationTrackEvent::getAutomationTrack() const {
    MTrack* track = getTrack();
    return track && track->isKindOf("MAutomationTrack") ? static_cast<MAutomationTrack*>(track) : nullptr;
}

MAutoListNode* MAutomationTrackEvent::getPointList() const {
    MDataNode* node = getNode();
    return node && node->isKindOf("MAutoListNode") ? static_cast<MAutoListNode*>(node) : nullptr;
}

MEvent* MAutomationTrackEvent::duplicate(int mode) const {
    if (mode == noCopyKind) return nullptr;
    if (mode != emptyTrackKind) return MTrackEvent::duplicate(mode);
    MTrack* track = getTrack();
    if (!track) return new MAutomationTrackEvent(nullptr, PDeviceLink());
    return new MAutomationTrackEvent(track->getRoot(), track->getLink());
}

const CmText* MAutomationTrackEvent::getName() const {
    MAutomationTrack* track = getAutomationTrack();
    PController* controller = track ? track->getController() : nullptr;
    name = controller ? controller->getNameText() : CmText(getTranslatedString(&unboundName));
    return &name;
}

bool MAutomationTrackEvent::setNode(MDataNode* newNode) {
    if (!newNode || newNode->isKindOf("MAutoListNode")) return MTrackEvent::setNode(newNode);
    if (!newNode->isKindOf("MListNode")) return false;
    return adoptPlainList(static_cast<MListNode*>(newNode));
}

// The plain list is emptied into this track's own list and not installed.
bool MAutomationTrackEvent::adoptPlainList(MListNode* plain) {
    MAutoListNode* own = getPointList();
    if (!own) {
        FSharedHolder<MAutoListNode> made(new MAutoListNode);
        MTrackEvent::setNode(made.get());
        own = made.get();
    }
    std::vector<MEvent*> moved;
    for (MEvent* event = plain->getEvents().firstEvent(); event; event = MEventList::following(event))
        moved.push_back(event);
    for (MEvent* event : moved)
        if (plain->removeEvent(event)) own->insertEvent(event);
    return true;
}

MEventEditHandler* MAutomationTrackEvent::getEditHandler() const {
    // Kept until exit, as the default handler is.
    static MAutoParamEditHandler* const handler = new MAutoParamEditHandler(MAutoParamEditHandler::anyTag);
    return handler;
}

bool MAutomationTrackEvent::createCopy(MEvent*& first, MEvent*& second) const {
    first = second = nullptr;
    return false;
}

void MAutomationTrackEvent::syncParameters() {
    MAutomationTrack* track = getAutomationTrack();
    MAutoListNode* list = getPointList();
    if (!track || !list) return;
    for (const MEvent* event = list->getEvents().firstEvent(); event; event = MEventList::following(event))
        if (event->isKindOf("MParamEvent")) {
            const auto* point = static_cast<const MParamEvent*>(event);
            track->addParameter(point->getTag(), point->getValue());
        }
}

bool MAutomationTrackEvent::reduce(std::int32_t tag, MMacroCommand* macro) {
    MAutomationTrack* track = getAutomationTrack();
    MAutoListNode* list = getPointList();
    if (track == nullptr || list == nullptr) return false;
    if (tag == -1) syncParameters();
    UController* controller = UController::get();
    const bool busy = controller != nullptr && list->getEventCount() > busyCursorPoints;
    if (busy) controller->showBusyCursor(true);
    FSharedHolder<MMacroCommand> own(macro == nullptr ? new MMacroCommand : nullptr);
    MMacroCommand& target = macro != nullptr ? *macro : *own;
    for (int i = 0; i < track->getParameterCount(); ++i) {
        std::int32_t entryTag = 0;
        if (!track->getParameterTag(i, entryTag) || (tag != -1 && entryTag != tag)) continue;
        MAutoReduction::reduceTag(*list, entryTag, track->getReductionMode(entryTag), target);
    }
    if (busy) controller->showBusyCursor(false);
    if (own) own->performIfNotEmpty(reduceTitle, getRoot() != nullptr ? getRoot() : track->getRoot());
    return !target.isEmpty();
}
