// The track view list's "Size" and "Insert" commands and the paste of a
// transfer matrix that inserting, duplicating, repeating and pasting share.

#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MTrackKindRegistry.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "engine/MVGroupCreateCommand.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackColors.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackListSelection.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

UTranslationRecord sizeEventsName { "Size Events" };
UTranslationRecord insertName { "Insert" };
// A pasted copy that ends past the matrix by less than this (rounding of its frames or
// ticks into seconds) keeps its length.
constexpr double pasteCutToleranceSeconds { 1e-9 };

// A copy from a lane that counts another kind of time keeps its seconds from the matrix
// start: its start relative to the paste in the target's units and, when it has no data
// whose own units count its length, its length and offset too.
void convertCopy(MEvent* copy, const TTimeDomain& from, const MEditContext* target, double matrixStart, double time) {
    const TTimeDomain& seconds = TTimeDomain::secondsDomain;
    const double origin = seconds.convertTo(from, matrixStart);
    const auto secondsAt = [&](double units) { return from.convertTo(seconds, origin + units); };
    const double relative = copy->getStart();
    const double startSeconds = secondsAt(relative);
    const double placed = time + (startSeconds - matrixStart);
    const double localPlaced = target->toLocal(placed);
    copy->setStart(localPlaced - target->toLocal(time));
    if (copy->getNode()) return;
    const double lengthSeconds = secondsAt(relative + copy->getLength()) - startSeconds;
    copy->setLength(target->toLocal(placed + lengthSeconds) - localPlaced);
    if (copy->getOffset() <= 0.0) return;
    const double offsetSeconds = startSeconds - secondsAt(relative - copy->getOffset());
    copy->setOffset(localPlaced - target->toLocal(placed - offsetSeconds));
}

}  // namespace

// Copies of events that were grouped when taken join the project's group of the same
// name; for a name the project lacks (and for unnamed groups, which have nothing in
// common) one new group per source group gathers them, made after its members' inserts.
struct PTrackViewList::PastedGroups {
    MRoot* root { nullptr };
    std::map<const MVirtualGroupEvent*, FSharedHolder<MVGroupCreateCommand>> made;

    void join(MCommandBatch& batch, MEvent* copy, const MVirtualGroupEvent* source) {
        const char* name = source->getGroup() ? source->getGroup()->getNameText().getChars() : "";
        if (MEvent* existing = root->findVirtualGroupNamed(name)) {
            batch.addInsert(copy, existing->getNode());
            return;
        }
        FSharedHolder<MVGroupCreateCommand>& group = made[source];
        if (!group) group.reset(new MVGroupCreateCommand(root, name));
        group->addEvent(copy);
    }
    void finish(MCommandBatch& batch) {
        for (auto& [source, group] : made) batch.addCommand(group.take());
        made.clear();
    }
};

// ---- Size --------------------------------------------------------------------------------

int PTrackViewList::sizeEvents(GAction* action, bool query) {
    if (query || lanes.empty()) return -1;
    const bool resizing = (sizeMode == 0) != (action->getIntAttribute("Alternative") > 0);
    const std::uint16_t blockingLock = resizing ? MEvent::sizeLockedFlag : MEvent::positionLockedFlag;
    auto* newSize = dynamic_cast<URect*>(action->getObjectAttribute("NewSize"));
    auto* oldSize = dynamic_cast<URect*>(action->getObjectAttribute("OldSize"));
    auto* dragged = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"));
    PTrackView* lane = dragged ? findTrackViewOfEvent(dragged) : nullptr;
    if (!newSize || !oldSize || !lane || !lane->getContext() || !lane->getTrack() || lane->getTrack()->isLocked() ||
        (!resizing && lane->getTrack()->hasFlag(MEvent::positionLockedFlag)))
        return -1;
    std::vector<MEvent*> sized { dragged };
    if (action->getIntAttribute("SizeSelection"))
        for (MEvent* event : selectedEvents())
            if (event != dragged) sized.push_back(event);
    if (auto* more = dynamic_cast<CmContainer*>(action->getObjectAttribute("Additional Objects"))) {
        auto walk = more->createIterator();
        while (!walk->isDone())
            if (auto* event = dynamic_cast<MEvent*>(walk->next()))
                if (std::find(sized.begin(), sized.end(), event) == sized.end()) sized.push_back(event);
    }
    double startDelta = 0.0;
    double endDelta = 0.0;
    if (newSize->left != oldSize->left) sizeDelta(action, dragged, lane, true, sized, resizing, startDelta);
    if (newSize->right != oldSize->right) sizeDelta(action, dragged, lane, false, sized, resizing, endDelta);
    MEditContext* context = getContext();
    MCommandBatch batch(context ? context->getRoot() : nullptr, nullptr, snapper && snapper->isShuffle());
    const bool clearOverlaps = PEventEdit::isDeleteOverlapsOn() && !isShiftHeld();
    for (PTrackView* each : lanes) {
        MTrackEvent* track = each->getTrack();
        MEditContext* laneContext = each->getContext();
        if (!track || !laneContext || track->hasFlag(blockingLock) ||
            (track->getTrackFlags() & MTrackEvent::pointEventsFlag))
            continue;
        std::vector<MEvent*> changed;
        for (MEvent* event : each->laneEvents()) {
            if (std::find(sized.begin(), sized.end(), event) == sized.end() || event->hasFlag(blockingLock)) continue;
            changed.push_back(event);
            if (startDelta != 0.0) {
                const double local = laneContext->toLocal(each->eventStart(event) + startDelta);
                if (local != event->getStart())
                    resizing ? batch.sizeStart(event, laneContext, local) : batch.moveStart(event, laneContext, local);
            }
            if (endDelta != 0.0) {
                const double local = laneContext->toLocal(each->eventEnd(event) + endDelta);
                if (local != laneContext->getLocalEnd(event))
                    resizing ? batch.sizeEnd(event, laneContext, local, nullptr)
                             : batch.moveEnd(event, laneContext, local);
            }
        }
        if (clearOverlaps) addOverlapRemoval(batch, laneContext, changed);
    }
    for (const char* attribute : { "Object", "DeltaStart", "DeltaEnd", "NewSize", "OldSize" })
        action->removeAttribute(attribute);
    batch.performWithAction(action, getTranslatedString(&sizeEventsName));
    return 1;
}

// The dragged edge's move in time, snapped unless told not to, then held
// within every sized event's edit limits.
bool PTrackViewList::sizeDelta(GAction* action, MEvent* dragged, PTrackView* lane, bool start,
                               const std::vector<MEvent*>& sized, bool resizing, double& delta) {
    auto* newSize = static_cast<URect*>(action->getObjectAttribute("NewSize"));
    auto* oldSize = static_cast<URect*>(action->getObjectAttribute("OldSize"));
    const double edge = start ? lane->eventStart(dragged) : lane->eventEnd(dragged);
    const int moved = start ? newSize->left - oldSize->left : newSize->right - oldSize->right;
    TTime time(TTimeDomain(), lane->secondsAt(lane->columnOf(edge) + moved));
    if (!action->getIntAttribute("No Snapping")) snapTime(time, -1, nullptr);
    delta = time.getValue() - edge;
    for (PTrackView* each : lanes) {
        MTrackEvent* track = each->getTrack();
        MEditContext* context = each->getContext();
        if (!track || !context || track->isLocked() || (resizing && track->hasFlag(MEvent::sizeLockedFlag)) ||
            (track->getTrackFlags() & MTrackEvent::pointEventsFlag))
            continue;
        for (MEvent* event : each->laneEvents()) {
            if (std::find(sized.begin(), sized.end(), event) == sized.end()) continue;
            double minStart = 0.0, maxStart = 0.0, minEnd = 0.0, maxEnd = 0.0;
            if (!context->getSizeLimits(event, 0, minStart, maxStart, minEnd, maxEnd)) continue;
            const double own = start ? each->eventStart(event) : each->eventEnd(event);
            const double low = start ? minStart : minEnd;
            const double high = start ? maxStart : maxEnd;
            delta = std::clamp(own + delta, low, std::max(low, high)) - own;
        }
    }
    return true;
}

// ---- Insert ------------------------------------------------------------------------------

int PTrackViewList::insertTransfer(GAction* action, bool query) {
    if (query) return 1;
    auto* matrix = dynamic_cast<MTransferMatrix*>(action->getObjectAttribute("Transfer"));
    if (!matrix) return 0;
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    int destination = static_cast<int>(action->getIntAttribute("DestTrack"));
    if (action->getIntAttribute("SelectedTrack")) {
        destination = 0;
        if (range && !range->isEmpty()) {
            destination = range->getFirstRow() - matrix->getFirstTrackIndex();
        } else {
            destination = selectedDestination(*matrix);
        }
        destination += static_cast<int>(action->getIntAttribute("TrackOffset"));
    } else if (action->getIntAttribute("NewTracks")) {
        destination = countLanes();
    }
    int flags = 0;
    double time = 0.0;
    if (action->getObjectAttribute("Time")) {
        time = static_cast<TTime*>(action->getObjectAttribute("Time"))->getValue();
    } else {
        flags |= pasteAlignSnapPoint;
        TransportDevice* device = TransportDevice::get();
        time = range ? range->getStart().getValue() : (device ? device->getPosition().getValue() : 0.0);
    }
    if (action->getIntAttribute("OneTrack")) flags |= pasteOneLane;
    if (GSelection* selection = eventSelection(); selection && selection->getCount() > 0) {
        hideSelection(selection);
        selection->removeAll();
    }
    MEditContext* context = getContext();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    double pasted = time;
    if (!context || !pasteTransfer(matrix, time, macro.get(), destination, flags, pasted)) return 0;
    MCommandBatch batch(context->getRoot(), macro.get(), snapper && snapper->isShuffle());
    batch.perform(getTranslatedString(&insertName));
    return 1;
}

// The first selected lane that takes what the transfer brings first (a loose object, or a row's
// kind of track); without one the first selected lane, so that a selected MIDI track before a
// selected audio track does not turn away an imported audio file.
int PTrackViewList::selectedDestination(const MTransferMatrix& matrix) {
    const auto takesFirst = [&matrix](PTrackView* lane) {
        if (!matrix.getEntries().empty()) return laneTakes(lane, matrix.getEntries().front().object);
        return matrix.getTrackCount() == 0 || matrix.getTrackAt(0)->getTrackClass() == lane->getTrack()->getClassName();
    };
    int firstSelected = -1;
    for (int index = 0; index < countLanes(); ++index) {
        PTrackView* lane = laneAt(index);
        if (!lane->getTrack() || !lane->getTrack()->isSelected()) continue;
        if (takesFirst(lane)) return index;
        if (firstSelected < 0) firstSelected = index;
    }
    return std::max(firstSelected, 0);
}

// The loose objects of the matrix, then its rows, go to the lanes from the destination on,
// each event at the paste time plus its place in the matrix.
bool PTrackViewList::pasteTransfer(MTransferMatrix* matrix, double time, MMacroCommand* macro, int destination,
                                   int flags, double& pastedTime) {
    pastedTime = time;
    MEditContext* context = getContext();
    if (!context || !matrix) return false;
    MCommandBatch batch(context->getRoot(), macro, snapper && snapper->isShuffle());
    std::vector<FSharedHolder<MEditContext>> objectTracks;
    if (!pasteObjects(batch, *matrix, time, destination, flags, objectTracks, pastedTime)) return false;
    // Rows without a lane of their kind go to new tracks at the end, one per missing lane.
    std::map<int, FSharedHolder<MEditContext>> newTracks;
    int madeTracks = static_cast<int>(objectTracks.size());
    PastedGroups groups { context->getRoot(), {} };
    for (int row = 0; row < matrix->getTrackCount(); ++row) {
        MTransferTrack* source = matrix->getTrackAt(row);
        const int target = (flags & pasteOneLane) ? destination : destination + source->getIndex();
        PTrackView* lane = laneAt(target);
        const bool fits = lane && lane->getTrack() && source->getTrackClass() == lane->getTrack()->getClassName();
        if (fits) {
            if (!isEditableLane(lane) ||
                !pasteRow(batch, *matrix, *source, lane->getContext(), time, flags, true, groups, pastedTime))
                return false;
            continue;
        }
        if (lane && lane->getTrack() && lane->getTrack()->isLocked()) return false;
        FSharedHolder<MEditContext>& made = newTracks[target];
        if (!made && !source->getEvents().empty()) {
            made.reset(newTrackFor(batch, source->getEvents().front(), madeTracks));
            if (made) ++madeTracks;
        }
        if (!made || !pasteRow(batch, *matrix, *source, made.get(), time, flags, false, groups, pastedTime))
            return false;
    }
    groups.finish(batch);
    if (auto* selection = dynamic_cast<PTrackListSelection*>(eventSelection())) selection->markStale();
    return true;
}

// The matrix's loose objects (pool clips, files), entry i to lane destination + i: the lane
// that takes the object makes its event; a lane that does not take it gets a new track of
// a kind that does, else the first lane that takes it is used.
bool PTrackViewList::pasteObjects(MCommandBatch& batch, MTransferMatrix& matrix, double time, int& destination,
                                  int flags, std::vector<FSharedHolder<MEditContext>>& madeTracks, double& pastedTime) {
    const std::vector<MTransferMatrix::Entry>& entries = matrix.getEntries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        CmObject* object = entries[index].object;
        PTrackView* lane = laneAt((flags & pasteOneLane) ? destination : destination + static_cast<int>(index));
        if (lane && lane->getTrack() && lane->getTrack()->isLocked()) return false;
        MEditContext* target = lane && laneTakes(lane, object) ? lane->getContext() : nullptr;
        bool existingLane = target != nullptr;
        if (!target) {
            FSharedHolder<MEditContext> made(newTrackFor(batch, object, static_cast<int>(madeTracks.size())));
            if (made) {
                target = made.get();
                madeTracks.push_back(std::move(made));
                if (destination == 0) destination = countLanes();
            } else {
                const auto taker = std::find_if(lanes.begin(), lanes.end(), [object](PTrackView* each) {
                    return laneTakes(each, object) && !each->getTrack()->isLocked();
                });
                if (taker == lanes.end()) return false;
                target = (*taker)->getContext();
                destination = indexOfLane(*taker);
                existingLane = true;
            }
        }
        if (!pasteObject(batch, matrix, object, target, time + entries[index].position, flags, existingLane,
                         pastedTime))
            return false;
    }
    return true;
}

bool PTrackViewList::laneTakes(PTrackView* lane, CmObject* object) {
    MEditContext* context = lane->getContext();
    return lane->getTrack() && context && context->canAccept(context->getEvent(), object);
}

// The event the target makes of the object at the global time (its snap point there with
// the alignment flag, never before 0), inserted by the batch.
bool PTrackViewList::pasteObject(MCommandBatch& batch, MTransferMatrix& matrix, CmObject* object, MEditContext* target,
                                 double time, int flags, bool existingLane, double& pastedTime) {
    MEvent* event = target->placeEvent(object, time);
    if (!event) return false;
    double start = time;
    target->setStart(event, start);
    const double snap = event->getSecondaryOffset();
    if ((flags & pasteAlignSnapPoint) && snap > 0.0 && snap < event->getLength()) {
        start = std::max(0.0, time - (target->eventToGlobal(event, snap) - start));
        target->setStart(event, start);
    }
    pastedTime = start;
    matrix.setLength(std::max(matrix.getLength(), target->getLength(event)));
    if (flags & pasteInsertTime) batch.insertTime(target, time, matrix.getLength(), false, nullptr);
    if (eventSelection()) event->setSelected(true);
    batch.insertEvent(event, target, !(flags & pasteKeepPriority));
    if (existingLane && PEventEdit::isDeleteOverlapsOn() && !(target->getTrackFlags() & MTrackEvent::pointEventsFlag))
        addOverlapRemoval(batch, target, { event });
    return true;
}

// A track for events like the model, inserted after the last track when the batch is
// performed; its level for the paste, or null when no kind takes the row. It takes the
// colour of its place behind the tracks there and those the batch made before it.
MEditContext* PTrackViewList::newTrackFor(MCommandBatch& batch, CmObject* model, int madeBefore) {
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!root || !model) return nullptr;
    MEvent* track = MTrackKindRegistry::createTrackFor(model, root);
    if (!track) return nullptr;
    PTrackColors::colourNewTrack(track, root->getNode()->getEventCount() + madeBefore);
    auto* level = new MEditContext(context, track);
    batch.addInsertTrack(track, root->getNode()->getEventCount(), true);
    if (level->canAccept(track, model) || !track->getNode()) return level;
    // A folder track (an audio track's) takes its material on a track inside it.
    MDataNode* inside = track->getNode();
    for (int i = 0; i < inside->getEventCount(); ++i) {
        MEvent* inner = inside->getEventAt(i);
        if (!inner || !inner->isKindOf("MTrackEvent")) continue;
        auto* innerLevel = new MEditContext(level, inner);
        if (innerLevel->canAccept(inner, model)) {
            level->release();
            return innerLevel;
        }
        innerLevel->release();
    }
    return level;
}

bool PTrackViewList::pasteRow(MCommandBatch& batch, const MTransferMatrix& matrix, const MTransferTrack& source,
                              MEditContext* target, double time, int flags, bool existingLane, PastedGroups& groups,
                              double& pastedTime) {
    const std::uint32_t trackFlags = target->getTrackFlags();
    const bool points = trackFlags & MTrackEvent::pointEventsFlag;
    const bool clearOverlaps = existingLane && PEventEdit::isDeleteOverlapsOn() && !points;
    double pasteStart = target->toLocal(time);
    const double matrixEnd = time + matrix.getLength();
    const double pasteEnd = target->toLocal(matrixEnd);
    // A single row lands with its first event's snap point on the paste time, as a loose object does.
    if ((flags & pasteAlignSnapPoint) && matrix.getTrackCount() == 1 && !source.getEvents().empty()) {
        const double snap = source.getEvents().front()->getSecondaryOffset();
        if (snap > 0.0) {
            pasteStart = std::max(0.0, pasteStart - snap);
            pastedTime = target->toGlobal(pasteStart);
        }
    }
    const bool converting = source.getTimeDomain().getKind() != target->getTimeDomain().getKind();
    if (flags & pasteInsertTime) batch.insertTime(target, time, matrix.getLength(), false, nullptr);
    std::vector<MEvent*> accepted;
    for (MEvent* event : source.getEvents())
        if (target->canAccept(target->getEvent(), event)) accepted.push_back(event);
    MEventList copies;
    copies.setOwnership(CmContainer::Ownership::none);
    const bool copied =
        target->duplicateAll(accepted, copies, (flags & pasteShared) ? MEvent::sharedDataCopy : MEvent::deepCopy);
    if (copied && (trackFlags & overwriteTrackFlag)) batch.eraseRange(target, time, matrix.getLength(), false, nullptr);
    const bool select = eventSelection() != nullptr;
    std::vector<MEvent*> inserted;
    for (std::size_t position = 0; MEvent* copy = copies.firstEvent(); ++position) {
        copies.remove(copy);
        if (converting) convertCopy(copy, source.getTimeDomain(), target, matrix.getStart(), time);
        copy->setStart(copy->getStart() + pasteStart);
        const bool past = points ? copy->getStart() > pasteEnd : copy->getStart() >= pasteEnd;
        if (!copied || past) {
            copy->release();
            continue;
        }
        // The copy's length counts in its own domain (frames of an audio event, ticks of a
        // musical part), so the cut to the matrix's end goes through global time.
        if (!points && target->getEnd(copy) > matrixEnd + pasteCutToleranceSeconds) target->setEnd(copy, matrixEnd);
        if (select) copy->setSelected(true);
        // The copy leaves the matrix's group behind; the project's group takes it below.
        copy->setFlag(MEvent::inVirtualGroupFlag, false);
        batch.insertEvent(copy, target, !(flags & pasteKeepPriority));
        inserted.push_back(copy);
        const MEvent* original = accepted[std::min(position, accepted.size() - 1)];
        if (const MVirtualGroupEvent* group = groups.root ? matrix.findVirtualGroupOf(original) : nullptr)
            groups.join(batch, copy, group);
    }
    if (clearOverlaps) addOverlapRemoval(batch, target, inserted);
    return copied;
}

// One post command per lane clears what the placed events now cover.
void PTrackViewList::addOverlapRemoval(MCommandBatch& batch, MEditContext* context,
                                       const std::vector<MEvent*>& placed) {
    if (placed.empty() || !context) return;
    auto* removal = new MRemoveOverlapsPostCommand(context, placed.front());
    for (std::size_t index = 1; index < placed.size(); ++index) removal->addEvent(placed[index]);
    batch.addPostCommand(removal);
}

bool PTrackViewList::isShiftHeld() {
    UController* controller = UController::get();
    return controller && (controller->pollModifiers() & UController::shiftBit);
}
