#include "automation/MAutomationPlayer.h"

#include "automation/MAutomationTrack.h"
#include "automation/MParamEvent.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "devices/PParamEvent.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <utility>

TARVEX_DEFINE_CLASS(MAutomationPlayer, MPlayer, 0)

MAutomationPlayer* MAutomationPlayer::current { nullptr };

namespace {

const FInitializer startUpHook(&MAutomationPlayer::startUp, MAutomationPlayer::hookName);
const FTerminator shutDownHook(&MAutomationPlayer::shutDown, MAutomationPlayer::hookName);

}  // namespace

MAutomationPlayer::MAutomationPlayer() {
    if (current == nullptr) current = this;
}

MAutomationPlayer::~MAutomationPlayer() {
    if (current == this) current = nullptr;
}

bool MAutomationPlayer::startUp() {
    if (current == nullptr) new MAutomationPlayer();
    return true;
}

bool MAutomationPlayer::shutDown() {
    delete current;
    return true;
}

bool MAutomationPlayer::isAutomationTrackEvent(const CmObject* event) {
    return event != nullptr && event->isKindOf("MAutomationTrackEvent");
}

// Folder tracks are searched too, so automation inside them is found.
bool MAutomationPlayer::acceptsTrack(const MEvent* event) const {
    return isAutomationTrackEvent(event) || event->holdsTracks();
}

bool MAutomationPlayer::isTargetTrack(const MEvent* event) const {
    return isAutomationTrackEvent(event);
}

PEvent* MAutomationPlayer::createPlayItem(const MContext* context, MEvent* event) {
    auto* point = dynamic_cast<MParamEvent*>(event);
    if (point == nullptr) return nullptr;
    auto* ramp = new PParamEvent(context->toGlobal(point->getStart()), point->getTag(), point->getValue());
    ramp->setFlag(MParamEvent::touchFlag, point->isTouching());
    double end = holdEnd;
    float endValue = point->getValue();
    if (const MParamEvent* next = point->nextSameTag()) {
        end = context->toGlobal(next->getStart());
        endValue = next->getValue();
    }
    ramp->setEndValue(endValue);
    ramp->setLength(end - ramp->getStart());
    return ramp;
}

void MAutomationPlayer::onCycleJump(MPlayState& state) {
    const TGTransport* transport = TGTransport::get();
    const double left = transport != nullptr ? transport->getLeftLocator().getValue() : 0.0;
    const double time = state.cycleOffset + left;
    forEachSource([time](MTrack* track) {
        if (auto* automation = dynamic_cast<MAutomationTrack*>(track)) automation->sendAllValues(time);
    });
}

bool MAutomationPlayer::prepareLocate(const TTime& position) {
    MPlayer::prepareLocate(position);
    const double at = position.getValueIn(TTimeDomain::secondsDomain);
    forEachSource([at](MTrack* track) {
        if (auto* automation = dynamic_cast<MAutomationTrack*>(track)) automation->chase(at);
    });
    return true;
}

void MAutomationPlayer::locateSource(MAutomationTrack* track, double position) {
    {
        FLockHolder holder(getLock());
        MTrack* const previous = std::exchange(onlyTrack, track);
        catchUpSource(track, position);
        onlyTrack = previous;
    }
    track->chase(position);
}

void MAutomationPlayer::queueItem(MPlayState& state, const MContext* context, PEvent* item) {
    if (onlyTrack != nullptr && context->getTrack() != onlyTrack) return;
    MPlayer::queueItem(state, context, item);
}

bool MAutomationPlayer::stop() {
    forEachSource([](MTrack* track) {
        if (auto* automation = dynamic_cast<MAutomationTrack*>(track))
            automation->stop();
        else
            track->resetQueue();
    });
    return true;
}
