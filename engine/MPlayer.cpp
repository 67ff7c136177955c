#include "engine/MPlayer.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "devices/PEvent.h"
#include "engine/MAccessor.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"
#include "engine/MListNode.h"
#include "engine/MPlayContext.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS_NO_FACTORY(MPlayer, GModel, 0)

namespace {

// Track flag: the track's events are not cut at the borders of their part.
constexpr std::uint32_t uncutEventsFlag { 0x8 };

class PlayableFilter : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return event->isPlayable(); }
};

bool near(double a, double b) {
    return std::fabs(a - b) < MPlayer::epsilon;
}

// How far before a window a walk that skips ahead begins: well over the
// tolerance of near and any rounding of a conversion to a node's units, so
// that the events it passes over are only ones the walk would pass by anyway.
constexpr double skipMargin { 0.01 };

double inSeconds(const TTime& time) {
    return time.getValueIn(TTimeDomain::secondsDomain);
}

}  // namespace

MPlayer::~MPlayer() {
    leaveTransport();
}

// Sources -----------------------------------------------------------------------

void MPlayer::addSource(MTrack* track) {
    bool first = false;
    {
        FLockHolder holder(lock);
        first = sources.empty() && !listening;
        if (std::find(sources.begin(), sources.end(), track) == sources.end()) sources.push_back(track);
        listening = listening || first;
    }
    // Registered outside the player's lock: the timer thread calls in holding the transport's.
    TGTransport* transport = TGTransport::get();
    if (!first || !transport) return;
    transport->addListener(this);
    if (getInterval() > 0.0) callback = transport->addScheduledCallback(this, callbackId, getInterval(), 1, false);
}

void MPlayer::removeSource(MTrack* track) {
    bool empty = false;
    {
        FLockHolder holder(lock);
        std::erase(sources, track);
        empty = sources.empty();
    }
    if (empty) leaveTransport();
}

void MPlayer::leaveTransport() {
    {
        FLockHolder holder(lock);
        if (!listening) return;
        listening = false;
    }
    TGTransport* transport = TGTransport::get();
    if (!transport) return;
    if (callback) transport->removeScheduledCallback(callback);
    callback = nullptr;
    transport->removeListener(this);
}

int MPlayer::getSourceCount() const {
    FLockHolder holder(lock);
    return static_cast<int>(sources.size());
}

void MPlayer::rescheduleSources() {
    FLockHolder holder(lock);
    for (MTrack* track : sources) track->reschedule();
}

// Being active and following the transport ------------------------------------

bool MPlayer::isActive() const {
    const MProject* project = MProject::get();
    MContext* context = nullptr;
    MEvent* event = nullptr;
    if (!project || !project->getPlayFocusTarget(context, event)) return false;
    MRoot* root = context->getRoot();
    if (event == root) return true;
    for (const MEvent* level = event; level;) {
        if (level->isTrack()) return acceptsTrack(level);
        const MListNode* parent = level->getParent();
        level = parent ? parent->getFirstReferrer() : nullptr;
        if (level == root) return false;
    }
    return false;
}

void MPlayer::onTransportTime(std::int32_t, double) {
    TGTransport* transport = TGTransport::get();
    if (!transport || !isActive()) return;
    FLockHolder holder(lock);
    const double target = transport->getClockPositionSeconds() + getLookAhead();
    const double position = playState.position;
    if (target > position + getInterval()) advance(position, target, playState, windowMode);
}

void MPlayer::advanceTo(double time) {
    FLockHolder holder(lock);
    const double position = playState.position;
    if (time >= position) advance(position, std::max(time, position + getInterval()), playState, windowMode);
}

bool MPlayer::stop() {
    FLockHolder holder(lock);
    for (MTrack* track : sources) track->resetQueue();
    return true;
}

bool MPlayer::prepareLocate(const TTime& position) {
    if (!isActive()) return true;
    const double at = inSeconds(position);
    FLockHolder holder(lock);
    for (MTrack* track : sources) track->clearQueue();
    initPlayState(at, playState);
    playState.startPosition = at;
    advance(0.0, at, playState, collectMode);
    dropPassed(at);
    advance(at, at + getLookAhead(), playState, windowMode);
    return true;
}

void MPlayer::dropPassed(double position) {
    FSharedHolder<PEvent> at(new PEvent);
    at->setStart(position);
    for (MTrack* track : sources) track->flushPending(at.get());
}

void MPlayer::catchUpSource(MTrack* track, double position) {
    FLockHolder holder(lock);
    MPlayState copy = playState;
    if (copy.cycleActive && copy.cycleLength > 0.0) {
        copy.cycleCount =
            std::max(0, static_cast<std::int32_t>(std::trunc((position - copy.cycleStart) / copy.cycleLength)));
        copy.cycleOffset = copy.cycleCount * copy.cycleLength;
    }
    advance(0.0, position, copy, collectMode);
    FSharedHolder<PEvent> at(new PEvent);
    at->setStart(position);
    track->flushPending(at.get());
    advance(position, playState.position, copy, windowMode);
}

bool MPlayer::initPlayState(double position, MPlayState& state) {
    state.cycleCount = 0;
    state.cycleOffset = 0.0;
    const TGTransport* transport = TGTransport::get();
    state.cycleActive = false;
    if (!transport) return false;
    state.cycleStart = inSeconds(transport->getLeftLocator());
    state.cycleEnd = inSeconds(transport->getRightLocator());
    state.cycleLength = state.cycleEnd - state.cycleStart;
    if (state.cycleLength <= 0.0 || !transport->isCycleOn()) return false;
    state.cycleActive = position < state.cycleEnd;
    return state.cycleActive;
}

// Advancing ----------------------------------------------------------------------

void MPlayer::advance(double from, double to, MPlayState& state, std::int32_t mode) {
    if (!isActive()) return;
    if (state.cycleActive) {
        state.cycleLength = state.cycleEnd - state.cycleStart;
        if (state.cycleLength < 0.0) state.cycleActive = false;
    }
    if (state.cycleActive)
        playFolded(from, to, state, mode);
    else
        playPiece(from, to, state, mode);
    state.position = to;
}

void MPlayer::playPiece(double from, double to, MPlayState& state, std::int32_t mode) {
    MContext* context = nullptr;
    MEvent* event = nullptr;
    if (MProject::get()->getPlayFocusTarget(context, event)) playRange(event, context, from, to, state, mode);
    state.jumped = false;
}

void MPlayer::playFolded(double from, double to, MPlayState& state, std::int32_t mode) {
    const double folded = from - state.cycleOffset;
    const double foldedEnd = to - state.cycleOffset;
    if (foldedEnd < state.cycleEnd && !near(foldedEnd, state.cycleEnd)) {
        playPiece(folded, foldedEnd, state, mode);
        return;
    }
    MContext* context = nullptr;
    MEvent* event = nullptr;
    MProject::get()->getPlayFocusTarget(context, event);
    playRange(event, context, folded, state.cycleEnd, state, mode);
    double remaining = foldedEnd - state.cycleEnd;
    while (remaining > epsilon) {
        ++state.cycleCount;
        state.jumped = true;
        state.cycleOffset += state.cycleLength;
        onCycleJump(state);
        const bool whole = remaining > state.cycleLength && !near(remaining, state.cycleLength);
        const double piece = whole ? state.cycleLength : remaining;
        playRange(event, context, state.cycleStart, state.cycleStart + piece, state, mode);
        remaining -= piece;
    }
    state.jumped = false;
}

// The walk -----------------------------------------------------------------------

void MPlayer::playRange(MEvent* holder, const MContext* context, double from, double to, MPlayState& state,
                        std::int32_t mode) {
    const MPlayContext child(context, holder);
    PlayableFilter playable;
    FSharedHolder<MAccessor> accessor(holder->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    accessor->setFilter(&playable);
    // A running window passes by every plain event that started before it,
    // so a list of plain events only is entered where the window begins: the
    // walk costs what it plays, wherever the song stands.
    if (mode == windowMode && !(state.cycleActive && state.jumped) && !accessor->mayHoldTracksOrParts())
        accessor->seekFirstStartingFrom(child.toLocal(from - skipMargin));
    else
        accessor->first();
    while (!accessor->isDone()) {
        MEvent* event = accessor->next();
        const double start = child.getStart(event);
        const double end = child.getEnd(event);
        if (start > to || near(start, to)) break;
        const bool restricted = state.sourceRestriction && state.sourceRestriction != holder;
        if (event->isTrack()) {
            if (!acceptsTrack(event)) continue;
            if (start > from || near(start, from)) onTrackStart(event, state, &child, mode);
            if (event->getNode()) playRange(event, &child, from, to, state, mode);
        } else if (event->isPart()) {
            if (!(end > from && start < to && event->getNode())) continue;
            if (event->holdsTracks())
                playRange(event, &child, from, to, state, mode);
            else if (!restricted)
                playEvent(event, &child, from, to, state, mode);
        } else {
            if (end < from || near(end, from)) continue;
            const bool startedBefore = start < from && !near(start, from);
            if (mode == windowMode && startedBefore && !(state.cycleActive && state.jumped)) continue;
            if (!restricted) scheduleEvent(event, accessor->current(), &child, from, to, state, mode);
        }
    }
}

bool MPlayer::scheduleEvent(MEvent* event, MEvent* following, const MContext* context, double, double,
                            MPlayState& state, std::int32_t mode) {
    PEvent* item = createPlayItem(context, event);
    if (!item) return false;
    item->setFlag(followedFlag, following != nullptr);
    if (state.cycleActive) {
        if (state.cycleCount > 0 && item->getStart() < state.cycleStart && item->getEnd() > state.cycleStart)
            item->moveStartKeepEnd(state.cycleStart - item->getStart());
        if (item->getEnd() > state.cycleEnd) item->setEnd(state.cycleEnd);
        item->setStart(item->getStart() + state.cycleOffset);
    }
    handOut(item, context->getEvent(), context, state, mode);
    return true;
}

void MPlayer::handOut(PEvent* item, MEvent* source, const MContext* context, MPlayState& state, std::int32_t mode) {
    item->setTarget(source);
    item->setWord1(mode);
    queueItem(state, context, item);
    item->release();
}

void MPlayer::queueItem(MPlayState&, const MContext* context, PEvent* item) {
    if (MTrack* track = context->getTrack()) track->queueEvent(item);
}

bool MPlayer::playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                        std::int32_t mode) {
    const double partStart = context->getStart(part);
    const double partEnd = context->getEnd(part);
    const bool keepWhole = context->getTrackFlags() & uncutEventsFlag;
    const MPlayContext inner(context, part);
    PlayableFilter playable;
    FSharedHolder<MAccessor> accessor(part->createAccessor(MAccessor::readMode));
    if (!accessor) return false;
    accessor->setFilter(&playable);
    // Children that start before the window (and after the part's start,
    // which would pull them up to it) are passed by unless a cycle jumped.
    if (!(state.jumped && state.cycleActive) && partStart < from - skipMargin)
        accessor->seekFirstStartingFrom(inner.toLocal(from - skipMargin));
    else
        accessor->first();
    bool running = false;
    while (!accessor->isDone()) {
        MEvent* child = accessor->next();
        double start = inner.getStart(child);
        if (start < partStart && !near(start, partStart)) {
            if (keepWhole) continue;
            start = partStart;
        }
        if (!running && !(start >= from || near(start, from))) {
            if (state.jumped && state.cycleActive) emitAfterJump(child, part, inner, partStart, partEnd, state, mode);
            continue;
        }
        running = true;
        if (start >= to || near(start, to) || start >= partEnd || near(start, partEnd)) break;
        emitChild(child, accessor->current(), part, inner, partStart, partEnd, keepWhole, state, mode);
    }
    return true;
}

bool MPlayer::emitChild(MEvent* child, MEvent* following, MEvent* part, const MContext& childContext, double partStart,
                        double partEnd, bool keepWhole, MPlayState& state, std::int32_t mode) {
    const bool before = keepWhole ? childContext.getStart(child) < partStart : childContext.getEnd(child) < partStart;
    if (before) return false;
    PEvent* item = createPlayItem(&childContext, child);
    if (!item) return false;
    item->setFlag(followedFlag, following != nullptr);
    if (!keepWhole && item->getEnd() > partEnd) item->setEnd(partEnd);
    if (item->getStart() < partStart) item->moveStartKeepEnd(partStart - item->getStart());
    if (item->getLength() < 0.0) {
        item->release();
        return false;
    }
    if (state.cycleActive) {
        if (item->getEnd() > state.cycleEnd) item->setEnd(state.cycleEnd);
        item->setStart(item->getStart() + state.cycleOffset);
    }
    handOut(item, part, &childContext, state, mode);
    return true;
}

void MPlayer::emitAfterJump(MEvent* child, MEvent* part, const MContext& childContext, double partStart, double partEnd,
                            MPlayState& state, std::int32_t mode) {
    const double start = childContext.getStart(child);
    const double end = childContext.getEnd(child);
    if (!(state.cycleStart > start && state.cycleStart <= end && !near(state.cycleStart, end))) return;
    PEvent* item = createPlayItem(&childContext, child);
    if (!item) return;
    item->moveStartKeepEnd(state.cycleStart - item->getStart());
    if (item->getEnd() > partEnd) item->setEnd(partEnd);
    if (item->getStart() < partStart) item->moveStartKeepEnd(partStart - item->getStart());
    if (item->getEnd() > state.cycleEnd) item->setEnd(state.cycleEnd);
    item->setStart(item->getStart() + state.cycleOffset);
    handOut(item, part, &childContext, state, mode);
}

// Finding a track's context ----------------------------------------------------

MContext* MPlayer::createPlayContext(MTrack* source) {
    MContext* focusContext = nullptr;
    MEvent* focusEvent = nullptr;
    if (!isActive() || !MProject::get()->getPlayFocusTarget(focusContext, focusEvent)) return nullptr;
    MRoot* root = focusContext->getRoot();
    if (!root) return nullptr;
    const MPlayContext rootContext(root);
    return findTrackContext(&rootContext, root, source);
}

MContext* MPlayer::findTrackContext(const MContext* context, MEvent* holder, MTrack* source) {
    const MPlayContext level(context, holder);
    FSharedHolder<MAccessor> accessor(holder->createAccessor(MAccessor::readMode));
    if (!accessor) return nullptr;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (event->isTrack() && isTargetTrack(event) && event->getTrack() == source)
            return new MPlayContext(&level, event);
        const bool searched =
            (event->isTrack() && acceptsTrack(event) && event->getNode() && event->getNode()->getEventCount() > 0) ||
            (event->isPart() && event->holdsTracks());
        if (!searched) continue;
        if (MContext* found = findTrackContext(&level, event, source)) return found;
    }
    return nullptr;
}
