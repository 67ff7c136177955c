// The track's side of recording: arming, a take's event while it is written, and what a
// finished take becomes on the track.

#include "audio/MAudioEditMethods.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MRecordSettings.h"
#include "audio/MTakeLayout.h"
#include "audio/MTakePeaks.h"
#include "audio/PAudioClip.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MRoot.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "timeedit/PEventEdit.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <vector>

namespace {

double clockNow() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockPositionSeconds() : 0.0;
}

double songStartOffset() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getStartTime().getValueIn(TTimeDomain::secondsDomain) : 0.0;
}

MListNode* nodeOf(const MContext* context) {
    return dynamic_cast<MListNode*>(context->getNode());
}

// The record macro's insert of the event, or null.
MInsertCommand* insertOf(MMacroCommand* macro, const MEvent* event) {
    for (int index = 0; macro && index < macro->getCount(); ++index)
        if (auto* insert = dynamic_cast<MInsertCommand*>(macro->getChild(index));
            insert && insert->getObject() == event)
            return insert;
    return nullptr;
}

}  // namespace

bool MAudioTrack::setRecordArmed(bool on) {
    const std::lock_guard<std::recursive_mutex> hold(recordLock);
    if (on) {
        if (!recordContext)
            if (MAudioPlayer* player = MAudioPlayer::get()) recordContext.reset(player->createPlayContext(this));
        return true;
    }
    if (recording.load()) stopTake(nullptr);
    recordContext.reset();
    return true;
}

bool MAudioTrack::isRecordArmed() const {
    const std::lock_guard<std::recursive_mutex> hold(recordLock);
    return static_cast<bool>(recordContext);
}

bool MAudioTrack::isRecordingTake() const {
    return static_cast<bool>(recording.load());
}

MAudioEvent* MAudioTrack::copyRecordEvent() const {
    const std::shared_ptr<const RecordTarget> target = recording.load();
    if (!target) return nullptr;
    target->event->retain();
    return target->event.get();
}

bool MAudioTrack::startTake(PAudioSegment* take) {
    if (!take) return false;
    {
        const std::lock_guard<std::recursive_mutex> hold(recordLock);
        if (recording.load() || currentTake) return false;
        take->retain();
        currentTake.reset(take);
        if (!recordContext || !openTakeEvent(take)) return true;
    }
    joinIdleTasks(true);
    return true;
}

// Under recordLock: a clip over the take's file in the pool, and a disabled event for it
// at the take's start, inserted as the record macro's first step.
bool MAudioTrack::openTakeEvent(PAudioSegment* take) {
    const auto* file = dynamic_cast<const FFileStream*>(take->getTarget());
    MContext* context = recordContext.get();
    MListNode* node = nodeOf(context);
    MRoot* root = context->getRoot();
    if (!file || !file->getPath() || !node || !root) return false;
    FSharedHolder<PAudioClip> clip(new PAudioClip(file->getPath()));
    clip->startRecording();
    MAudioEditMethods::importClip(root, clip.get());

    const MTakeLayout::Cycle cycle = MTakeLayout::currentCycle();
    double start = take->getStart();
    lap = cycle.lapsOf(start);
    start = cycle.reduce(start);
    auto* event = new MAudioEvent(clip.get());
    context->setStart(event, start);
    event->setDisabled(true);
    event->setNumber(node->nextPriority());
    event->retain();
    recordBatch = root->beginRecordMacro();
    auto* insert = new MInsertCommand(event, node);
    insert->execute();
    recordBatch->append(insert);

    writtenMin.store(noneWritten);
    writtenMax.store(0);
    auto target = std::make_shared<RecordTarget>();
    target->event.reset(event);
    target->peaks = std::make_shared<MTakePeaks>(clip.get());
    target->clip = std::move(clip);
    context->retain();
    target->context.reset(context);
    recording.store(std::move(target));
    return true;
}

// The blocks grow the take's waveform and mark how far the file has grown, for the idle
// tick to announce.
bool MAudioTrack::onRecordedBlock(const float* samples, int frames, FStream* /*file*/) {
    const std::shared_ptr<const RecordTarget> target = recording.load();
    if (!target || frames <= 0) return false;
    target->peaks->feed(samples, frames);
    const std::int64_t written = writtenMax.fetch_add(frames);
    std::int64_t low = writtenMin.load();
    while (written < low && !writtenMin.compare_exchange_weak(low, written)) { }
    return true;
}

bool MAudioTrack::setRecordTrigger(double seconds) {
    const std::shared_ptr<const RecordTarget> target = recording.load();
    if (!target || !target->context) return false;
    const double x = MTakeLayout::currentCycle().reduce(seconds);
    MContext* context = target->context.get();
    context->setOffset(target->event.get(), context->getStart(target->event.get()) - x);
    return true;
}

int MAudioTrack::handleMessage(FMessage* message) {
    if (!message) return 0;
    if (message->isId(idleMessage)) {
        idleTick();
        return 1;
    }
    if (!message->isNamed(domainChangedMessage)) return MTrack::handleMessage(message);
    const std::lock_guard<std::recursive_mutex> hold(recordLock);
    if (!recordContext) return 1;
    const TGTransport* transport = TGTransport::get();
    if (transport && transport->isRecording()) {
        setRecordArmed(false);
        setRecordArmed(true);
    } else if (MAudioPlayer* player = MAudioPlayer::get()) {
        recordContext.reset(player->createPlayContext(this));
    }
    return 1;
}

void MAudioTrack::idleTick() {
    const std::lock_guard<std::recursive_mutex> hold(recordLock);
    const std::shared_ptr<const RecordTarget> target = recording.load();
    if (!target) return;
    if (writtenMin.exchange(noneWritten) < writtenMax.load()) {
        target->clip->setChangeFlag(PAudioClip::fileChanged, true);
        target->clip->deferChanged(1);
    }
    // Pairs may arrive after the event stopped growing (the engine's latency): the event is
    // drawn again whenever its waveform gained some.
    if (target->peaks->tick()) {
        if (MListNode* node = nodeOf(target->context.get())) {
            node->extendRangeByEvent(target->event.get(), true);
            node->deferChanged(1);
        }
    }
    growRecordEvent(*target, clockNow());
}

// The event follows the clock: across a lap it is named after the lap and covers the
// cycle, and its end follows the time reduced into the cycle.
void MAudioTrack::growRecordEvent(const RecordTarget& target, double now) {
    MContext* context = target.context.get();
    MAudioEvent* event = target.event.get();
    const MTakeLayout::Cycle cycle = MTakeLayout::currentCycle();
    if (cycle.active) {
        const int v = cycle.lapsOf(now);
        if (v > lap && currentTake) {
            lap = v;
            const double start = currentTake->getStart();
            const int k = cycle.lapsOf(start);
            const double a = cycle.reduce(start);
            event->setDescription(MTakeLayout::takeName(v - k + (a <= cycle.left ? 1 : 0)).c_str());
            const double eventStart = context->getStart(event);
            if (eventStart > cycle.left) {
                const double moved = eventStart - cycle.left;
                const double offset = context->getOffset(event);
                context->setStart(event, cycle.left);
                context->setOffset(event, offset + moved);
            }
            if (context->getEnd(event) < cycle.right) context->setEnd(event, cycle.right);
        }
        if (v > 0) now -= v * cycle.length;
    }
    if (now <= context->getEnd(event)) return;
    context->setEnd(event, now);
    target.clip->setRecordedLength(static_cast<std::int64_t>(event->getOffset() + event->getLength()));
    if (MListNode* node = nodeOf(context)) {
        node->extendRangeByEvent(event, true);
        node->deferChanged(1);
    }
}

bool MAudioTrack::stopTake(PAudioSegment* take) {
    joinIdleTasks(false);
    const std::lock_guard<std::recursive_mutex> hold(recordLock);
    const bool dropped = take == nullptr;
    FSharedHolder<PAudioSegment> ended;
    if (dropped) {
        if (!currentTake) return false;
        currentTake->setEnd(clockNow());
        ended = std::move(currentTake);
    } else {
        take->retain();
        ended.reset(take);
        currentTake.reset();
    }
    finishTake(ended.get(), dropped);
    return true;
}

void MAudioTrack::finishTake(PAudioSegment* take, bool dropped) {
    const MTakeLayout::Cycle cycle = MTakeLayout::currentCycle();
    // Both ends move back by the laps before the take's start, so the take keeps its length.
    const double shift = cycle.lapsOf(take->getStart()) * cycle.length;
    double b = take->getStart() - shift;
    double c = take->getEnd() - shift;
    const double fileStart = b - take->getOffset();
    b = std::max(b, fileStart);
    MAudioEvent* last = nullptr;
    if (const std::shared_ptr<const RecordTarget> target = recording.exchange(nullptr)) {
        last = placeTake(*target, b, c, fileStart, dropped);
        if (last) last->retain();
        // The file is closed and its length known: the image recorded so far is completed.
        if (!dropped) target->peaks->finish();
    }
    if (last && PEventEdit::isDeleteOverlapsOn()) removeOverlapsUnder(last);
    if (recordBatch)
        if (MRoot* root = recordContext ? recordContext->getRoot() : nullptr) root->endRecordMacro(recordBatch);
    recordBatch = nullptr;
    lap = 0;
    if (last) {
        sendRecordSnap(last);
        last->release();
    }
}

// The finished take on the track; the last event placed, or null when the take left none.
MAudioEvent* MAudioTrack::placeTake(const RecordTarget& target, double b, double c, double fileStart, bool dropped) {
    MContext* context = target.context.get();
    MAudioEvent* event = target.event.get();
    MListNode* node = nodeOf(context);
    event->setDisabled(false);
    event->setSelected(true);
    node->extendRange(b, c, true);
    target.clip->finishRecording();
    target.clip->setOriginTime(fileStart + songStartOffset());
    const double rate = target.clip->getSampleRate();
    if (rate > 0.0) c = std::min(c, fileStart + static_cast<double>(target.clip->getFrameCount()) / rate);
    // A take's end never lies before its start: an empty take ends where it started.
    if (dropped || c <= b) {
        if (MInsertCommand* insert = insertOf(recordBatch, event)) {
            insert->retain();
            insert->undoIfDone();
            recordBatch->removeCommand(insert);
            insert->release();
        }
        node->extendRange(0.0, MTakeLayout::wholeRange, true);
        node->deferChanged(1);
        return nullptr;
    }
    MTakeLayout layout(context, node, target.clip.get(), recordBatch, fileStart, songStartOffset());
    MAudioEvent* last = layout.place(event, b, c, MTakeLayout::currentCycle(), MRecordSettings::getCycleRecordMode());
    node->deferChanged(1);
    return last;
}

void MAudioTrack::removeOverlapsUnder(MAudioEvent* last) {
    if (!recordContext || !recordBatch) return;
    auto* command = new MRemoveOverlapsPostCommand(recordContext.get(), last);
    command->execute();
    if (command->isEmpty())
        command->release();
    else
        recordBatch->append(command);
}

// The application may snap the take: the answered time becomes the event's snap point and
// the clip's sync point.
void MAudioTrack::sendRecordSnap(MAudioEvent* last) {
    UApplication* application = UApplication::get();
    MRoot* root = getRoot();
    if (!application || !root || !recordContext) return;
    MContext* context = recordContext.get();
    const double start = context->getStart(last);
    // The project window snaps the time in place: global time is in seconds.
    FSharedHolder<TTime> time(new TTime(TTimeDomain(), start));
    FSharedHolder<FMessage> message(new FMessage(recordSnapMessage));
    message->addIntAttribute(snapModeAttribute, 0);
    message->addObjectAttribute(snapRootAttribute, root, false);
    message->addObjectAttribute(snapTimeAttribute, time.get(), false);
    if (application->handleMessage(message.get()) != 1) return;
    double answered = time->getValue();
    if (answered < start) {
        time->setValue(start);
        message->removeAttribute(snapModeAttribute);
        message->addIntAttribute(snapModeAttribute, 2);
        if (application->handleMessage(message.get()) != 1) return;
        answered = time->getValue();
    }
    const double d = context->toEventLength(last, answered - start);
    if (d <= 0.0 || d >= last->getLength()) return;
    last->setSnapOffset(d);
    if (PAudioClip* clip = last->getClip()) clip->setMarkerPosition(PAudioClip::syncPoint, last->getOffset() + d);
}

void MAudioTrack::joinIdleTasks(bool on) {
    if (on == idleJoined) return;
    UController* controller = UController::get();
    if (!controller) return;
    if (on)
        controller->addIdleTask(this);
    else
        controller->removeIdleTask(this);
    idleJoined = on;
}
