// The browser's edits of the tree itself: adding under the folder shown,
// removing, moving between folders of one kind, inserting objects dropped
// from outside, renaming in place, and the tests the viewers ask before a
// drag, a drop or a rename.

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MEventEditHandler.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRemoveTrackCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MRoot.h"
#include "engine/TSigInsertCommand.h"
#include "engine/TSigRemoveCommand.h"
#include "graphed/GTreeEntry.h"
#include "gui/values/UStringListValue.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiProgramChange.h"
#include "program/PComponentRegistry.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrInformer.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeSignature.h"

#include <cmath>
#include <cstdio>

namespace {

UTranslationRecord renameTitle { "Rename" };
UTranslationRecord addTrackTitle { "Add Track" };
UTranslationRecord insertTempoTitle { "Insert Tempo" };
UTranslationRecord insertSignatureTitle { "Insert Signature" };
UTranslationRecord insertMidiPartTitle { "Insert MIDI Part" };
UTranslationRecord insertAudioPartTitle { "Insert Audio Part" };
UTranslationRecord insertMidiEventTitle { "Insert MIDI Event" };
UTranslationRecord insertRegionTitle { "Insert Region" };
UTranslationRecord regionNameFormat { "Region %ld" };
UTranslationRecord removeTempoTitle { "Remove Tempo" };
UTranslationRecord removeSignatureTitle { "Remove Signature" };
UTranslationRecord removeTrackTitle { "Remove Track" };
UTranslationRecord removeTitle { "Remove" };
UTranslationRecord moveEventsTitle { "Move Events" };
UTranslationRecord insertMarkerTitle { "Insert Marker" };
UTranslationRecord insertTitle { "Insert" };

constexpr float newTempo { 120.0f };
constexpr std::int32_t nearestBar { 0 };
constexpr std::int16_t newNumerator { 4 };
constexpr std::int16_t newDenominator { 4 };
constexpr std::uint8_t newPitch { 60 };
constexpr std::uint8_t newVelocity { 100 };
constexpr double newNoteTicks { 480.0 };
constexpr std::uint8_t newPressure { 63 };
constexpr std::uint8_t newBendHigh { 63 };
constexpr const char* singleTrackTypes[] = { "Marker", "Video" };

bool isRecording() {
    TGTransport* transport = TGTransport::get();
    return transport && transport->isRecording();
}

double songPosition() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getPosition().getValueIn(TTimeDomain::secondsDomain) : 0.0;
}

bool ownerIsLocked(const PArrBrowseLink* link) {
    MEvent* owner = link ? link->getOwningTrack() : nullptr;
    return owner && owner->isLocked();
}

}  // namespace

// ---- Renaming ------------------------------------------------------------------------------

bool PArrInformer::canRename(CmObject* object) {
    using L = PArrBrowseLink;
    auto* link = dynamic_cast<L*>(object);
    MEvent* event = link ? link->getEvent() : nullptr;
    if (isRecording() || !event || event->isDisabled() || event == static_cast<MEvent*>(root.get())) return false;
    constexpr std::uint32_t fixedNames = L::tempoEventKind | L::audioEventKind | L::parameterKind | L::midiEventKind |
                                         L::audioTrackKind | L::videoTrackKind | L::automationTrackKind |
                                         L::markerTrackKind | L::hitPointKind;
    if (link->hasKind(fixedNames)) return false;
    return !ownerIsLocked(link);
}

bool PArrInformer::renameObject(GTreeEntry* entry, const char* text) {
    PArrBrowseLink* link = linkOf(entry);
    MEvent* event = link ? link->getEvent() : nullptr;
    if (!event || !text || !canRename(link)) return false;
    PArrBrowseLink* parent = linkOf(entry->getParent());
    MEvent* holder = parent ? parent->getEvent() : nullptr;
    MDataNode* node = holder ? holder->getNode() : nullptr;
    return perform(new MRenameCommand(event, text, node), getTranslatedString(&renameTitle), true);
}

// ---- Dragging and dropping -----------------------------------------------------------------

bool PArrInformer::canDrag(CmObject* object, bool copy) {
    using L = PArrBrowseLink;
    auto* link = dynamic_cast<L*>(object);
    if (!link) return true;
    MEvent* event = link->getEvent();
    if (isTempoNode(link) || isSignatureTrack(link) || (root && event == static_cast<MEvent*>(root.get())))
        return false;
    if (link->hasKind(L::signatureKind)) return static_cast<const TTimeSignature*>(link->getObject())->position != 0;
    if (!event) return true;
    if (link->hasKind(L::tempoEventKind)) return event->getStart() != 0.0;
    if (link->hasKind(L::trackKind)) {
        if (copy) return true;
        return !event->isLocked() && root && event->getParent() == root->getNode();
    }
    return !ownerIsLocked(link) && !event->hasFlag(MEvent::lockedForOthersFlag);
}

bool PArrInformer::canAccept(CmObject* source, CmObject* target) {
    using L = PArrBrowseLink;
    auto* into = dynamic_cast<L*>(target);
    MEvent* event = into ? into->getEvent() : nullptr;
    if (!event || event->isDisabled() || !into->hasKind(L::trackKind | L::partKind)) return false;
    auto* dragged = dynamic_cast<L*>(source);
    if (source && !dragged) {
        MEventEditHandler* handler = event->getEditHandler();
        return handler && handler->canAccept(into->getContext(), event, source);
    }
    const std::uint32_t kind = dragged ? dragged->getKind() : 0;
    if (into->hasKind(L::audioTrackKind)) return !dragged || (kind & (L::audioPartKind | L::audioEventKind));
    if (into->hasKind(L::midiTrackKind)) return !dragged || (kind & L::midiPartKind);
    if (into->hasKind(L::videoTrackKind)) return !dragged || (kind & L::videoEventKind);
    if (into->hasKind(L::partKind) && !into->hasKind(L::trackKind) && into->hasKind(L::audioPartKind))
        return !dragged || (kind & L::audioEventKind);
    return false;
}

// Moves only between folders of exactly one kind: audio events from one audio
// track to another, never onto a MIDI track.
bool PArrInformer::moveObjects(CmLinkedList& objects, CmObject* oldParent, CmObject* newParent) {
    auto* from = dynamic_cast<PArrBrowseLink*>(oldParent);
    auto* to = dynamic_cast<PArrBrowseLink*>(newParent);
    MEvent* source = from ? from->getEvent() : nullptr;
    MEvent* target = to ? to->getEvent() : nullptr;
    if (!source || !target || from->getKind() != to->getKind() || !target->getNode() || !source->getNode() ||
        target->isDisabled())
        return false;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (auto walk = objects.createIterator(); !walk->isDone(); walk->next()) {
        auto* link = dynamic_cast<PArrBrowseLink*>(walk->current());
        MEvent* event = link ? link->getEvent() : nullptr;
        if (!event) return false;
        macro->append(
            new MMoveCommand(event, source->getNode(), target->getNode(), event->getStart(), event->getPriority()));
    }
    if (macro->isEmpty()) return false;
    ignoreNextRootChange = true;
    macro->performIfNotEmpty(getTranslatedString(&moveEventsTitle), root.get());
    return true;
}

// Objects from outside the browser (a drop from another window) become events of
// the track or part at the song position, as its level's edit context places them,
// in one step; the tree takes them in from the root's news, so the list is emptied.
bool PArrInformer::insertObjects(CmLinkedList& objects, GTreeEntry* entry) {
    using L = PArrBrowseLink;
    L* link = linkOf(entry);
    MEvent* target = link ? link->getEvent() : nullptr;
    MEditContext* context = link ? link->getContext() : nullptr;
    if (!target || target->isDisabled() || !link->hasKind(L::trackKind | L::partKind) || !context) return false;
    const double position = songPosition();
    MDataNode* node = context->getNode();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (auto walk = objects.createIterator(); node && !walk->isDone(); walk->next()) {
        CmObject* object = walk->current();
        if (!object || !context->canAccept(target, object)) continue;
        // Placing sets the start of what it is given, and a handler that takes an event as
        // it is hands that very event back; a dropped event still lies where it came from,
        // so a copy of it is placed.
        const bool isEvent = object->isKindOf("MEvent");
        FSharedHolder<MEvent> copy(isEvent ? static_cast<MEvent*>(object)->duplicate(MEvent::deepCopy) : nullptr);
        if (isEvent && !copy) continue;
        MEvent* placed = context->placeEvent(isEvent ? copy.get() : object, position);
        if (!placed) continue;
        if (placed == copy.get()) copy.take();
        context->setStart(placed, position);
        macro->append(new MInsertCommand(placed, node));
    }
    objects.removeAll();
    macro->performIfNotEmpty(getTranslatedString(&insertTitle), root.get());
    return true;
}

// ---- Removing ------------------------------------------------------------------------------

// Audio and automation tracks stay: their entries are left, the others go.
int PArrInformer::deleteEntries(CmLinkedList& entries) {
    using L = PArrBrowseLink;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    const char* title = nullptr;
    GTreeEntry* folder = nullptr;
    for (auto walk = entries.createIterator(); !walk->isDone(); walk->next()) {
        auto* entry = dynamic_cast<GTreeEntry*>(walk->current());
        L* link = linkOf(entry);
        L* parent = linkOf(entry ? entry->getParent() : nullptr);
        if (!link || !parent) continue;
        folder = entry->getParent();
        if (parent->hasKind(L::trackKind) && ownerIsLocked(parent)) return 2;
        if (link->hasKind(L::audioTrackKind | L::automationTrackKind)) continue;
        MEvent* event = link->getEvent();
        if (isTempoNode(parent) && event && tempoTrackNode) {
            macro->append(new MRemoveCommand(event, tempoTrackNode.get()));
            title = getTranslatedString(&removeTempoTitle);
        } else if (isSignatureTrack(parent) && link->hasKind(L::signatureKind)) {
            const auto* signature = static_cast<const TTimeSignature*>(link->getObject());
            macro->append(new TSigRemoveCommand(root->getSignatureTrack(), signature->position));
            title = getTranslatedString(&removeSignatureTitle);
        } else if (event && parent->getEvent() && parent->getEvent()->getNode() && event->canRemove()) {
            MDataNode* node = parent->getEvent()->getNode();
            if (link->hasKind(L::trackKind)) {
                macro->append(new MRemoveTrackCommand(event, node));
                title = getTranslatedString(&removeTrackTitle);
            } else {
                macro->append(new MRemoveCommand(event, node));
                title = getTranslatedString(&removeTitle);
            }
        }
    }
    if (macro->isEmpty()) return 2;
    ignoreNextRootChange = true;
    macro->performIfNotEmpty(title, root.get());
    if (folder) entryChanged(folder, true, true);
    return 1;
}

// ---- Adding --------------------------------------------------------------------------------

CmObject* PArrInformer::newEntryObject(GTreeEntry* entry) {
    using L = PArrBrowseLink;
    if (isRecording()) return nullptr;
    L* link = linkOf(entry);
    bool added = false;
    if (!link || (root && link->getEvent() == static_cast<MEvent*>(root.get())))
        added = addTrack();
    else if (isTempoNode(link))
        added = addTempo();
    else if (isSignatureTrack(link))
        added = addSignature();
    else if (link->hasKind(L::midiTrackKind | L::audioTrackKind))
        added = addPart(link);
    else if (link->hasKind(L::markerTrackKind))
        added = addMarker(link);
    else if (link->hasKind(L::midiPartKind))
        added = addMidiEvent(entry, link);
    else if (link->hasKind(L::audioEventKind))
        added = addRegion(link);
    if (added) {
        ignoreNextRootChange = true;
        if (entry) entryChanged(entry, true, true);
    }
    return nullptr;
}

bool PArrInformer::addTrack() {
    if (!root || !insertKindValue) return false;
    CmText type;
    insertKindValue->toString(type);
    MEvent* track = nullptr;
    if (type == "Marker") {
        auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
        track = device ? device->getTrack() : nullptr;
        if (track) track->retain();
    } else if (PComponentRegistry* registry = PComponentRegistry::get()) {
        track =
            dynamic_cast<MEvent*>(registry->createByName(root.get(), PComponentRegistry::trackTypes, type.getChars()));
    }
    if (!track) return false;
    FSharedHolder<MEvent> made(track);
    MDataNode* tracks = root->getNode();
    for (const char* single : singleTrackTypes)
        if (type == single)
            for (int index = 0; tracks && index < tracks->getEventCount(); ++index)
                if (tracks->getEventAt(index)->isClass(track->getClassName())) return false;
    if (!tracks) return false;
    track->retain();
    FSharedHolder<MInsertCommand> command(new MInsertCommand(track, tracks));
    command->setFlag(MInsertCommand::uniqueNameFlag, true);
    command->perform(getTranslatedString(&addTrackTitle), root.get());
    return true;
}

bool PArrInformer::addTempo() {
    if (!root || !tempoTrackNode || !root->getTempoTrack() || !root->getSignatureTrack()) return false;
    const double ticks = TTimeDomain::secondsDomain.convertTo(
        TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()), songPosition());
    for (int index = 0; index < tempoTrackNode->getEventCount(); ++index) {
        const double start = tempoTrackNode->getEventAt(index)->getStart();
        if (start == ticks) return false;
        if (start > ticks) break;
    }
    return perform(new MInsertCommand(new MTempoEvent(ticks, newTempo, MTempoEvent::jumpKind), tempoTrackNode.get()),
                   getTranslatedString(&insertTempoTitle), true);
}

// The signature is inserted at once; the step is recorded as done.
bool PArrInformer::addSignature() {
    TSignatureTrack* track = root ? root->getSignatureTrack() : nullptr;
    if (!track || !root->getTempoTrack()) return false;
    const double ticks =
        TTimeDomain::secondsDomain.convertTo(TTimeDomain(root->getTempoTrack(), track), songPosition());
    const std::int32_t bar = track->snapToBar(static_cast<std::int32_t>(std::lround(ticks)), nearestBar, 0);
    {
        FSharedHolder<TSignatureAccessor> writer(new TSignatureAccessor(track, TSignatureAccessor::writeMode));
        if (writer->findAt(bar)) return false;
        writer->insert(bar, newNumerator, newDenominator);
        if (!writer->findAt(bar)) return false;
    }
    FSharedHolder<TSigInsertCommand> command(new TSigInsertCommand(track, bar, newNumerator, newDenominator));
    command->performDone(getTranslatedString(&insertSignatureTitle), root.get(), true);
    return true;
}

// A new part spans the locators, in the track's time.
bool PArrInformer::addPart(PArrBrowseLink* link) {
    MEvent* track = link->getEvent();
    MEditContext* context = link->getContext();
    TGTransport* transport = TGTransport::get();
    if (!track || !context || !transport) return false;
    const bool midi = link->hasKind(PArrBrowseLink::midiTrackKind);
    const CmText* name = track->getName();
    MEvent* part =
        midi ? static_cast<MEvent*>(new MMidiPartEvent(name ? name->getChars() : "", context->getTimeDomain()))
             : static_cast<MEvent*>(new MAudioPartEvent(name ? name->getChars() : "", context->getTimeDomain()));
    FSharedHolder<MEvent> made(part);
    context->setStart(part, transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain));
    context->setEnd(part, transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain));
    MDataNode* node = track->getNode();
    if (!node) return false;
    part->setPriority(node->nextPriority());
    return track->insertIntoNode(made.take(), getTranslatedString(midi ? &insertMidiPartTitle : &insertAudioPartTitle));
}

// A marker at the song position, with the first ID the project's marker device has free.
bool PArrInformer::addMarker(PArrBrowseLink* link) {
    auto* track = dynamic_cast<MMarkerTrackEvent*>(link->getEvent());
    PMarkerDevice* device = track ? track->getMarkerDevice() : nullptr;
    if (!device && root) device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    TGTransport* transport = TGTransport::get();
    if (!track || !device || !transport || !track->getNode()) return false;
    auto* marker = new MMarkerEvent;
    marker->setId(device->getNextFreeId());
    marker->setStart(transport->getPosition().getValueIn(track->getTimeDomain()));
    return track->insertIntoNode(marker, getTranslatedString(&insertMarkerTitle));
}

// The menu's items make a note, a controller, a program change, an aftertouch or a pitch bend.
bool PArrInformer::addMidiEvent(GTreeEntry* entry, PArrBrowseLink* link) {
    MEvent* part = link->getEvent();
    MEditContext* context = link->getContext();
    if (!part || !part->getNode() || !insertKindValue) return false;
    MMidiEvent* event = nullptr;
    switch (insertKindValue->getValue()) {
    case 0: {
        auto* note = new MMidiNote();
        note->setData1(newPitch);
        note->setData2(newVelocity);
        note->setLength(newNoteTicks);
        event = note;
        break;
    }
    case 1: event = new MMidiController(); break;
    case 2: event = new MMidiProgramChange(); break;
    case 3:
        event = new MMidiAfterTouch();
        event->setData1(newPressure);
        break;
    case 4:
        event = new MMidiPitchBend();
        event->setData2(newBendHigh);
        break;
    default: return false;
    }
    MEditContext* outer = getParentContext(entry);
    const double position = songPosition();
    if (context && outer && position >= outer->getStart(part) && position <= outer->getEnd(part))
        context->setStart(event, position);
    return perform(new MInsertCommand(event, part->getNode()), getTranslatedString(&insertMidiEventTitle), true);
}

bool PArrInformer::addRegion(PArrBrowseLink* link) {
    auto* audio = dynamic_cast<MAudioEvent*>(link->getEvent());
    PAudioClip* clip = audio ? audio->getClip() : nullptr;
    if (!clip || !insertKindValue || insertKindValue->getValue() != 0 || !audio->getNode()) return false;
    MDataNode* node = audio->getNode();
    long regions = 0;
    for (int index = 0; index < node->getEventCount(); ++index)
        regions += node->getEventAt(index)->isClass("MRegionMarker") ? 1 : 0;
    char name[64];
    std::snprintf(name, sizeof name, getTranslatedString(&regionNameFormat), regions + 1);
    auto* region = new MRegionMarker();
    // One second of the clip, or the whole clip when it is shorter.
    const double second = clip->getSampleRate();
    const double frames = static_cast<double>(clip->getFrameCount());
    region->setLength(frames > 0.0 && frames < second ? frames : second);
    region->setName(name);
    return perform(new MInsertCommand(region, node), getTranslatedString(&insertRegionTitle), true);
}
