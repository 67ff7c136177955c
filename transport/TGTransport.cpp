#include "transport/TGTransport.h"

#include "collect/FClass.h"
#include "transport/TGTransportClock.h"
#include "transport/TPeriodicCallback.h"
#include "transport/TRecordListener.h"
#include "transport/TRefClock.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimedCallback.h"
#include "transport/TTimer.h"
#include "transport/TTransportDisplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

TARVEX_DEFINE_CLASS_NO_FACTORY(TGTransport, TTransport, 0)

namespace {

struct FrameKind {
    std::int32_t kind;
    float rate;
};

constexpr FrameKind frameKinds[] = {
    { 2, 24.0f }, { 3, 25.0f }, { 4, 29.97f }, { 5, 30.0f }, { 6, 29.97f }, { 7, 30.0f },
};
constexpr std::int32_t fallbackTimecodeKind { 5 };

}  // namespace

TGTransport::TGTransport() : refClock(new TRefClock), tempoTrack(new TTempoTrack), signatureTrack(new TSignatureTrack) {
    current = this;
    tempoTrack->addDependent(this);
    rebuildDomains();
    musicalPosition = TTime(musicalDomain, 0.0);
}

TGTransport::~TGTransport() {
    changed(2);
    closeClock();
    tempoTrack->removeDependent(this);
    tempoTrack->release();
    signatureTrack->release();
    if (current == this) current = nullptr;
}

void TGTransport::queueCommand(std::int32_t code, double time) {
    {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ code, time });
    }
    wakeClock();
}

void TGTransport::wakeClock() {
    TTimer::wakeUp();
}

double TGTransport::gatherStartDelay() {
    return std::max(minimumStartDelay, TTransport::getStartDelay() + startDelayMargin);
}

bool TGTransport::start() {
    startDelay = gatherStartDelay();
    {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ TTransportCommand::start, 0.0 });
        requestedState = running;
    }
    if (isOffline()) processCommands();
    wakeClock();
    return true;
}

bool TGTransport::stop() {
    startDelay = gatherStartDelay();
    {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ TTransportCommand::stop, 0.0 });
        requestedState = stopped;
    }
    if (isOffline()) processCommands();
    wakeClock();
    return true;
}

bool TGTransport::locate(const TTime& target) {
    const double seconds = target.getValueIn(TTimeDomain::secondsDomain);
    {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ TTransportCommand::stop, 0.0 });
        commands.push_back({ TTransportCommand::locate, seconds });
        locateTarget = TTime(TTimeDomain::secondsDomain, seconds);
        requestedState = located;
    }
    if (isOffline()) processCommands();
    wakeClock();
    return true;
}

void TGTransport::startAt(double referenceSeconds, const TTime& songTime) {
    if (isOffline()) return;
    double song = songTime.getValueIn(TTimeDomain::secondsDomain);
    if (song < 0.0) {
        referenceSeconds -= song;
        song = 0.0;
    }
    refClock->setReferenceStart(referenceSeconds);
    refClock->setSongStart(song);
    {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ TTransportCommand::stop, 0.0 });
        commands.push_back({ TTransportCommand::locate, refClock->getSongStart() });
        commands.push_back({ TTransportCommand::synchronisedStart, 0.0 });
        locateTarget = TTime(TTimeDomain::secondsDomain, refClock->getSongStart());
        requestedState = running;
    }
    wakeClock();
}

void TGTransport::forceLocate(const TTime& target) {
    if (runState == located) {
        runState = stopped;
        requestedState = stopped;
    }
    locate(target);
}

void TGTransport::relocate() {
    const bool wasPlayRequested = requestedState == running;
    if (runState == running)
        locate(displayMusical ? musicalPosition : position);
    else
        locate(transportDisplay ? transportDisplay->getDisplayTime() : position);
    if (wasPlayRequested) start();
}

void TGTransport::setAutoStop(double seconds, bool locateBack) {
    autoStopTime = seconds;
    locateBackAfterStop = locateBack;
    // A stopped transport's tick drops an automatic stop that locates back.
    wakeClock();
}

bool TGTransport::hasPendingCommands() const {
    std::lock_guard<std::mutex> holder(commandLock);
    return !commands.empty() || commandsInHand > 0;
}

void TGTransport::waitForCommands() {
    // Only the clock's tick carries the queue out; without one the wait could only time out.
    if (!clock) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs);
    while (hasPendingCommands() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitPollMs));
}

bool TGTransport::setPlayMode(std::int32_t mode) {
    TTransport::setPlayMode(mode);
    {
        std::lock_guard<std::recursive_mutex> holder(mainLock);
        realign(realTimeClients, mode == offlinePlayMode ? clockPosition.getValue() : clockNow.getValue());
    }
    wakeClock();
    return true;
}

double TGTransport::getClockNow() const {
    if (isOffline()) return clockPosition.getValue();
    if (rested.load(std::memory_order_acquire) && clock && clock->getTimer()) return clock->getTimer()->getGridTime();
    return clockNow.getValue();
}

TTime TGTransport::getDisplayOrigin() const {
    TTime origin(startTime);
    origin.subtract(displayOffset);
    return origin;
}

double TGTransport::toReferenceTime(double songSeconds) const {
    return isOffline() ? songSeconds : refClock->songToReference(songSeconds);
}

double TGTransport::toReferenceTime(const TTime& time) const {
    return toReferenceTime(time.getValueIn(TTimeDomain::secondsDomain));
}

double TGTransport::unfoldedToReferenceTime(double songSeconds) const {
    return toReferenceTime(songSeconds + cycleCount * cycleLength);
}

double TGTransport::toTransportTime(double referenceSeconds) const {
    return isOffline() ? referenceSeconds : refClock->referenceToSong(referenceSeconds);
}

double TGTransport::referenceToCycleTime(double referenceSeconds) const {
    return foldIntoCycle(toTransportTime(referenceSeconds));
}

double TGTransport::foldIntoCycle(double songSeconds) const {
    const double left = leftLocator.getValue();
    const double right = rightLocator.getValue();
    if (!cycleActive || songSeconds <= right || cycleLength <= 0.0) return songSeconds;
    const double laps = std::trunc((songSeconds - left) / cycleLength);
    return songSeconds - laps * cycleLength;
}

void TGTransport::setLocators(const TTime& left, const TTime& right) {
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    leftLocator = TTime(TTimeDomain::secondsDomain, left);
    rightLocator = TTime(TTimeDomain::secondsDomain, right);
    const double gap = rightLocator.getValue() - leftLocator.getValue();
    if (gap > 0.0 && gap < minimumLocatorGap) leftLocator.setValue(rightLocator.getValue() - minimumLocatorGap);
    if (leftLocator.isGreater(rightLocator) && cycleActive) stopAfterSettingLocators();
    musicalLeftLocator.assign(leftLocator);
    musicalRightLocator.assign(rightLocator);
    relocate();
}

void TGTransport::stopAfterSettingLocators() {
    cycleActive = false;
    setCycle(false);
    TTransport::stop();
    dropOneShotCallbacks();
    runState = stopped;
    requestedState = stopped;
    deferChanged(1);
}

void TGTransport::setCycle(bool on) {
    if (recording || on == cycleOn) return;
    if (on && leftLocator.isGreater(rightLocator)) return;
    cycleOn = on;
    if (on) {
        const double length = rightLocator.getValue() - leftLocator.getValue();
        if (length >= 0.0 && length < minimumCycleLength)
            rightLocator.setValue(leftLocator.getValue() + minimumCycleLength);
        deferChanged(1);
    }
    if (!(cycleOn && position.isGreaterOrEqual(rightLocator))) relocate();
}

void TGTransport::setPunchInTime(const TTime& time) {
    punchInTime.assign(time);
    armPunch(punchInId, punchInCallback, punchInTime, punchInOn);
}

void TGTransport::setPunchOutTime(const TTime& time) {
    punchOutTime.assign(time);
    armPunch(punchOutId, punchOutCallback, punchOutTime, punchOutOn);
}

void TGTransport::setPunchIn(bool on) {
    punchInOn = on;
    armPunch(punchInId, punchInCallback, punchInTime, on);
}

void TGTransport::setPunchOut(bool on) {
    punchOutOn = on;
    armPunch(punchOutId, punchOutCallback, punchOutTime, on);
}

void TGTransport::armPunch(std::int32_t id, TTimedCallback*& armed, const TTime& time, bool on) {
    if (armed) removeTimedCallback(armed);
    armed = nullptr;
    if (on) armed = addTimedCallback(&punchTarget, id, time.getValueIn(TTimeDomain::secondsDomain), false);
}

void TGTransport::punchInAt(double time) {
    if (!punchInCallback) addTimedCallback(&punchTarget, punchInId, time, true);
}

void TGTransport::punchIn(double time) {
    {
        std::lock_guard<std::mutex> holder(recordLock);
        recording = true;
        for (TRecordListener* listener : recordListeners) listener->punchIn(time);
    }
    deferChanged(1);
}

void TGTransport::punchOut(double time) {
    recording = false;
    {
        std::lock_guard<std::mutex> holder(recordLock);
        for (TRecordListener* listener : recordListeners) listener->punchOut(time);
    }
    deferChanged(1);
}

void TGTransport::PunchTarget::onTransportTime(std::int32_t id, double time) {
    if (id == punchInId) owner->punchIn(time);
    if (id == punchOutId) owner->punchOut(time);
}

void TGTransport::setDisplayFormat(std::int32_t kind) {
    if (kind == TTimeDomain::musical) {
        displayDomain.setMusical(tempoTrack, signatureTrack);
        displayMusical = true;
    } else {
        displayDomain.setKind(kind, kind == TTimeDomain::samples ? sampleRate : 1.0);
        displayMusical = false;
    }
    changed(1);
}

void TGTransport::setSampleRate(float rate) {
    sampleRate = rate;
    if (displayDomain.getKind() != TTimeDomain::samples) return;
    displayDomain.setKind(TTimeDomain::samples, rate);
    changed(displayTimeMessage);
    changed(1);
}

void TGTransport::setFrameRate(float rate) {
    frameRate = rate;
    for (const FrameKind& entry : { frameKinds[0], frameKinds[1] })
        if (rate == entry.rate) timecodeKind = entry.kind;
}

void TGTransport::setTimecodeKind(std::int32_t kind) {
    const auto* found = std::find_if(std::begin(frameKinds), std::end(frameKinds),
                                     [kind](const FrameKind& entry) { return entry.kind == kind; });
    if (found == std::end(frameKinds))
        found = std::find_if(std::begin(frameKinds), std::end(frameKinds),
                             [](const FrameKind& entry) { return entry.kind == fallbackTimecodeKind; });
    timecodeKind = found->kind;
    frameRate = found->rate;
}

void TGTransport::setStartTime(const TTime& time) {
    if (startTime.isEqual(time) && !startTime.getDomain().differs(time.getDomain())) return;
    changed(displayTimeMessage);
    startTime = time;
}

void TGTransport::setDisplayOffset(const TTime& time) {
    if (displayOffset.isEqual(time) && !displayOffset.getDomain().differs(time.getDomain())) return;
    changed(displayTimeMessage);
    displayOffset = time;
}

void TGTransport::rebuildDomains() {
    musicalDomain.setMusical(tempoTrack, signatureTrack);
    if (displayMusical) displayDomain.setMusical(tempoTrack, signatureTrack);
    musicalLeftLocator.setDomain(musicalDomain);
    musicalRightLocator.setDomain(musicalDomain);
    musicalPosition.setDomain(musicalDomain);
}

void TGTransport::setTempoTrack(TTempoTrack* track) {
    // The timer thread reckons musical times through the track: it must not find
    // one half replaced or already gone.
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    // The musical times leave the old track before it goes.
    musicalLeftLocator.setDomain(TTimeDomain::secondsDomain);
    musicalRightLocator.setDomain(TTimeDomain::secondsDomain);
    musicalPosition.setDomain(TTimeDomain::secondsDomain);
    tempoTrack->removeDependent(this);
    if (track)
        track->retain();
    else
        track = new TTempoTrack;
    TTempoTrack* old = tempoTrack;
    tempoTrack = track;
    tempoTrack->addDependent(this);
    rebuildDomains();
    old->release();
    changed(1);
}

void TGTransport::setSignatureTrack(TSignatureTrack* track) {
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    musicalLeftLocator.setDomain(TTimeDomain::secondsDomain);
    musicalRightLocator.setDomain(TTimeDomain::secondsDomain);
    musicalPosition.setDomain(TTimeDomain::secondsDomain);
    if (track)
        track->retain();
    else
        track = new TSignatureTrack;
    TSignatureTrack* old = signatureTrack;
    signatureTrack = track;
    rebuildDomains();
    old->release();
    changed(1);
}

void TGTransport::update(CmObject* sender, FChangeMessage) {
    if (sender != tempoTrack || !displayMusical) return;
    const TTime left(musicalLeftLocator);
    const TTime right(musicalRightLocator);
    setLocators(left, right);
    setPunchInTime(left);
    setPunchOutTime(right);
    changed(1);
}

double TGTransport::getTempoAt(double ticks) const {
    return tempoTrack->getTempoAt(ticks);
}

double TGTransport::getTempoAtTime(const TTime& time) const {
    return tempoTrack->getTempoAtTime(time);
}

double TGTransport::secondsToTicks(double seconds) const {
    return tempoTrack->secondsToTicks(seconds);
}

double TGTransport::ticksToSeconds(double ticks) const {
    return tempoTrack->ticksToSeconds(ticks);
}

std::int32_t TGTransport::setSignature(std::int32_t bar, int numerator, int denominator) {
    return signatureTrack->setSignature(bar, numerator, denominator);
}

void TGTransport::addRecordListener(TRecordListener* listener) {
    std::lock_guard<std::mutex> holder(recordLock);
    recordListeners.push_back(listener);
}

void TGTransport::removeRecordListener(TRecordListener* listener) {
    std::lock_guard<std::mutex> holder(recordLock);
    auto found = std::find(recordListeners.begin(), recordListeners.end(), listener);
    if (found != recordListeners.end()) recordListeners.erase(found);
}

bool TGTransport::openClock() {
    clock = std::make_unique<TGTransportClock>(this, clockPeriod);
    if (!clock->start()) {
        clock.reset();
        return false;
    }
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    clockNow = TTime(TTimeDomain::secondsDomain, clock->getTimerTime());
    realign(realTimeClients, clockNow.getValue());
    return true;
}

void TGTransport::closeClock() {
    clock.reset();
}
