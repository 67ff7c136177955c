// The timer thread's side of the global transport: the tick, the command
// queue carried out, the 0.01 s steps, and the callbacks fired.

#include "transport/TGTransport.h"
#include "transport/TGTransportClock.h"
#include "transport/TPeriodicCallback.h"
#include "transport/TRefClock.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimedCallback.h"
#include "transport/TTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TGTransport::tick() {
    if (isOffline()) return;
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    if (rested.load(std::memory_order_acquire) && clock) {
        // A start reckons from the clock's time of the tick before, as though the timer had not rested.
        constexpr double tickSeconds = static_cast<double>(TTimer::tickNanoseconds) * 1e-9;
        clockNow = TTime(TTimeDomain::secondsDomain, clock->getTimerTime() - tickSeconds);
    }
    rested.store(false, std::memory_order_release);
    if (hasPendingCommands()) processCommands();
    if (runState == stopped && locateBackAfterStop) autoStopTime = -1.0;
    clockNow = TTime(TTimeDomain::secondsDomain, clock ? clock->getTimerTime() : clockNow.getValue());
    if (runState == starting && refClock->getReferenceStart() < clockNow.getValue()) {
        runState = running;
        deferChanged(1);
    }
    if (runState == running) {
        const double songNow = refClock->referenceToSong(clockNow.getValue());
        while (clockPosition.getValue() <= songNow)
            if (!stepOnce()) return;
        fireTimedCallbacks();
    }
    fire(realTimeClients, clockNow.getValue());
}

std::int64_t TGTransport::quietUntil() const {
    if (isOffline()) return TTimer::untilWoken;
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    if (runState == starting || runState == running || hasPendingCommands()) return 0;
    double due = std::numeric_limits<double>::infinity();
    for (const auto& client : realTimeClients)
        if (!client->restsWhileStopped) due = std::min(due, client->nextDue);
    if (due == std::numeric_limits<double>::infinity()) return TTimer::untilWoken;
    // A microsecond early: a tick that finds it not quite due only comes one period sooner.
    constexpr double nanosecondsPerSecond = 1e9;
    constexpr std::int64_t margin = 1000;
    const double nanoseconds = due * nanosecondsPerSecond;
    if (!(nanoseconds > 0.0)) return 0;
    if (nanoseconds >= static_cast<double>(TTimer::untilWoken / 2)) return TTimer::untilWoken;
    return std::max<std::int64_t>(static_cast<std::int64_t>(nanoseconds) - margin, 0);
}

bool TGTransport::mayRest() const {
    return quietUntil() == TTimer::untilWoken;
}

std::int64_t TGTransport::restTimer() {
    const std::int64_t quiet = quietUntil();
    rested.store(quiet != 0, std::memory_order_release);
    return quiet;
}

bool TGTransport::stepOnce() {
    position.addValue(stepSeconds);
    clockPosition.addValue(stepSeconds);
    if (autoStopPassed()) return false;
    foldCycle(true);
    refreshMusicalPosition();
    fire(linearClients, clockPosition.getValue());
    fire(musicalClients, musicalPosition.getValue());
    return true;
}

bool TGTransport::autoStopPassed() {
    if (autoStopTime <= 0.0 || clockPosition.getValue() <= autoStopTime) return false;
    if (recording)
        punchOut(punchOutOn ? punchOutTime.getValueIn(TTimeDomain::secondsDomain) : clockPosition.getValue());
    TTransport::stop();
    dropOneShotCallbacks();
    runState = stopped;
    requestedState = stopped;
    if (locateBackAfterStop) {
        autoStopTime = -1.0;
        queueCommand(TTransportCommand::locate, position.getValue());
        requestedState = located;
    }
    deferChanged(1);
    return true;
}

void TGTransport::foldCycle(bool broadcastJumps) {
    if (!cycleActive) return;
    cycleLength = rightLocator.getValue() - leftLocator.getValue();
    if (cycleLength <= 0.0) return;
    while (position.isGreaterOrEqual(rightLocator)) {
        ++cycleCount;
        position.addValue(-cycleLength);
        if (!broadcastJumps) continue;
        refreshMusicalPosition();
        realign(musicalClients, musicalPosition.getValue());
        TTransport::cycleJump();
    }
}

void TGTransport::refreshMusicalPosition() {
    musicalPosition = TTime(musicalDomain, tempoTrack->secondsToTicks(position.getValue()));
}

void TGTransport::fire(CallbackList& clients, double time) {
    for (auto& client : clients) {
        while (time >= client->nextDue) {
            client->nextDue = time + client->period;
            client->target->onTransportTime(client->id, time);
        }
    }
}

void TGTransport::realign(CallbackList& clients, double time) {
    for (auto& client : clients) client->nextDue = time - std::fmod(time, client->period);
}

bool TGTransport::takeHead(TTransportCommand& command) {
    std::lock_guard<std::mutex> holder(commandLock);
    if (commands.empty()) return false;
    command = commands.front();
    commands.pop_front();
    ++commandsInHand;
    return true;
}

void TGTransport::processCommands() {
    // Callers other than the tick hold no lock: the commands read the tracks the
    // GUI thread may be replacing.
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    TTransportCommand command;
    while (takeHead(command)) {
        carryOut(command);
        std::lock_guard<std::mutex> holder(commandLock);
        --commandsInHand;
    }
}

void TGTransport::carryOut(const TTransportCommand& command) {
    switch (command.code) {
    case TTransportCommand::stop: return carryOutStop();
    case TTransportCommand::start: return carryOutStart();
    case TTransportCommand::synchronisedStart: return carryOutSynchronisedStart();
    case TTransportCommand::locate: return carryOutLocate(command.time);
    case TTransportCommand::punchIn: return punchIn(clockPosition.getValue());
    case TTransportCommand::punchOut: return punchOut(clockPosition.getValue());
    default: return;
    }
}

void TGTransport::carryOutStop() {
    if (runState == stopped) return;
    if (recording) punchOut(clockPosition.getValue());
    TTransport::stop();
    dropOneShotCallbacks();
    runState = stopped;
    deferChanged(1);
}

void TGTransport::carryOutStart() {
    if (runState != located) {
        std::lock_guard<std::mutex> holder(commandLock);
        commands.push_back({ TTransportCommand::stop, 0.0 });
        commands.push_back({ TTransportCommand::locate, position.getValue() });
        commands.push_back({ TTransportCommand::start, 0.0 });
        requestedState = running;
        return;
    }
    refClock->setSongStart(position.getValue());
    refClock->setReferenceStart(getClockNow() + startDelay);
    TTransport::start();
    runState = starting;
}

void TGTransport::carryOutSynchronisedStart() {
    if (runState != located) return;
    TTransport::start();
    runState = starting;
}

void TGTransport::carryOutLocate(double time) {
    double target = time;
    {
        // A burst of locates collapses into the last; requests between them are dropped.
        std::lock_guard<std::mutex> holder(commandLock);
        for (auto last = commands.rbegin(); last != commands.rend(); ++last) {
            if (last->code != TTransportCommand::locate) continue;
            target = last->time;
            commands.erase(commands.begin(), last.base());
            break;
        }
    }
    if (runState == starting || runState == running) return;
    if (runState == located && position.getValue() == target) return;
    if (recording) punchOut(clockPosition.getValue());
    position = TTime(TTimeDomain::secondsDomain, target);
    clockPosition = position;
    refreshMusicalPosition();
    cycleActive = cycleOn && position.isLess(rightLocator);
    cycleLength = rightLocator.getValue() - leftLocator.getValue();
    cycleCount = 0;
    {
        std::lock_guard<std::recursive_mutex> holder(mainLock);
        realign(linearClients, position.getValue());
        realign(musicalClients, musicalPosition.getValue());
        if (isOffline()) realign(realTimeClients, position.getValue());
    }
    const TTime located(position);
    TTransport::prepareLocate(located);
    TTransport::locate(located);
    TTransport::locateDone();
    resetTimedCursor();
    runState = TGTransport::located;
    deferChanged(1);
}

void TGTransport::advanceTo(const TTime& time) {
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    const double target = time.getValueIn(TTimeDomain::secondsDomain);
    while (target > clockPosition.getValue()) {
        position.addValue(stepSeconds);
        clockPosition.addValue(stepSeconds);
        foldCycle(false);
        refreshMusicalPosition();
        fire(linearClients, clockPosition.getValue());
        fire(musicalClients, musicalPosition.getValue());
        fireTimedCallbacks();
    }
    fire(realTimeClients, clockPosition.getValue());
}

void TGTransport::fireTimedCallbacks() {
    std::lock_guard<std::recursive_mutex> holder(callbackLock);
    while (timedCursor != timedCallbacks.end() && clockPosition.getValue() > (*timedCursor)->time) {
        TTimedCallback* callback = timedCursor->get();
        auto firing = timedCursor++;
        callback->target->onTransportTime(callback->id, callback->time);
        if (callback->oneShot) timedCallbacks.erase(firing);
    }
}

void TGTransport::resetTimedCursor() {
    std::lock_guard<std::recursive_mutex> holder(callbackLock);
    timedCursor = timedCallbacks.begin();
    while (timedCursor != timedCallbacks.end() && (*timedCursor)->time < position.getValue()) ++timedCursor;
}

void TGTransport::dropOneShotCallbacks() {
    std::lock_guard<std::recursive_mutex> holder(callbackLock);
    for (auto entry = timedCallbacks.begin(); entry != timedCallbacks.end();) {
        if (!(*entry)->oneShot) {
            ++entry;
            continue;
        }
        if (entry == timedCursor) ++timedCursor;
        entry = timedCallbacks.erase(entry);
    }
}

TPeriodicCallback* TGTransport::addScheduledCallback(TTransportCallback* target, std::int32_t id, double period,
                                                     std::int32_t linear, bool realTime, bool restsWhileStopped) {
    // A period of 0 or less would fire without end in one tick.
    if (!(period > 0.0)) return nullptr;
    // A real-time client is served from the next tick on, rested or not.
    if (realTime && linear && !restsWhileStopped) wakeClock();
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    auto callback = std::make_unique<TPeriodicCallback>();
    *callback = { target, id, linear, 0.0, period, realTime, restsWhileStopped };
    TPeriodicCallback* made = callback.get();
    if (realTime && linear) {
        made->nextDue = clockNow.getValue();
        realTimeClients.push_back(std::move(callback));
    } else if (realTime) {
        // Real-time in musical time joins no list: it never fires.
        orphanedClients.push_back(std::move(callback));
    } else if (linear) {
        made->nextDue = position.getValue();
        linearClients.push_back(std::move(callback));
    } else {
        made->nextDue = musicalPosition.getValue();
        musicalClients.push_back(std::move(callback));
    }
    return made;
}

void TGTransport::removeScheduledCallback(TPeriodicCallback* callback) {
    std::lock_guard<std::recursive_mutex> holder(mainLock);
    for (CallbackList* list : { &musicalClients, &linearClients, &realTimeClients, &orphanedClients })
        list->remove_if(
            [callback](const std::unique_ptr<TPeriodicCallback>& entry) { return entry.get() == callback; });
}

TTimedCallback* TGTransport::addTimedCallback(TTransportCallback* target, std::int32_t id, double time, bool oneShot) {
    std::lock_guard<std::recursive_mutex> holder(callbackLock);
    auto callback = std::make_unique<TTimedCallback>();
    *callback = { target, id, time, oneShot };
    TTimedCallback* made = callback.get();
    auto later = timedCallbacks.begin();
    while (later != timedCallbacks.end() && (*later)->time <= time) ++later;
    timedCallbacks.insert(later, std::move(callback));
    resetTimedCursor();
    return made;
}

void TGTransport::removeTimedCallback(TTimedCallback* callback) {
    std::lock_guard<std::recursive_mutex> holder(callbackLock);
    for (auto entry = timedCallbacks.begin(); entry != timedCallbacks.end(); ++entry) {
        if (entry->get() != callback) continue;
        if (entry == timedCursor) ++timedCursor;
        timedCallbacks.erase(entry);
        return;
    }
}
