#include "gui/application/UController.h"

#include "collect/FDependencies.h"
#include "collect/FMessenger.h"
#include "gui/views/UView.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

#include <utility>
#include <vector>

namespace {

// The frame tick's list of tick views, kept between ticks (on the GUI thread) so that a tick
// allocates none.
std::vector<UView*> spareTicking;

}  // namespace

// ---- The frame tick --------------------------------------------------------------------

void UController::onIdleTick() {
    if (inFrameTick || idleBusy || !system) return;
    std::uint32_t now = getTickCount();
    if (static_cast<std::int32_t>(nextTickTime - now) > static_cast<std::int32_t>(earlyTickSleep)) {
        system->sleep(earlyTickSleep);
        now += earlyTickSleep;
    }
    nextTickTime = now + tickPeriod;
    if (!mouseTracking && !modalCaptureWindow && !cursors.isBusy()) {
        const UPoint position = getMousePosition();
        if (!position.equals(lastMousePosition)) {
            trackMouseHover(position);
            lastMousePosition = position;
        }
    }
    inFrameTick = true;
    // Taken out while it runs: a tick that lifts the suspension may start a tick of its own.
    std::vector<UView*> ticking = std::move(spareTicking);
    ticking.clear();
    // By index: an iterator would be allocated on every tick. The list holds a few views.
    for (int i = 0, count = tickViews.getCount(); i < count; ++i)
        ticking.push_back(static_cast<UView*>(tickViews.at(i)));
    for (UView* view : ticking) {
        if (tickViews.includes(view)) view->tick();
    }
    spareTicking = std::move(ticking);
    idleTasks.tick(idleTickMessage);
    ProcessLauncher::reapFinished();
    inFrameTick = false;
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
}

// Meters, cursors and animations show something on every tick while they move, and input
// starts what moves; when neither happened for a while the tick has nothing to show at the
// full rate, and the program, standing still, wakes ten times a second instead of a hundred.
void UController::paceFrameTick() {
    if (!system) return;
    const std::uint64_t presented = system->getPresentedCount();
    const bool moved = inputSinceTick || presented != presentedAtTick;
    presentedAtTick = presented;
    inputSinceTick = false;
    quietTicks = moved ? 0 : quietTicks + 1;
    const bool rest = quietTicks >= quietTicksBeforeRest;
    if (rest != frameTickResting) setFrameTickResting(rest);
}

void UController::noteInput(const win::Message& message) {
    const bool input = (message.message >= win::WM_KEYFIRST && message.message <= win::WM_KEYLAST) ||
                       (message.message >= win::WM_MOUSEFIRST && message.message <= win::WM_MOUSELAST);
    if (!input) return;
    noteUserInput(message.time);
    inputSinceTick = true;
    quietTicks = 0;
    if (frameTickResting) setFrameTickResting(false);
}

void UController::setFrameTickResting(bool on) {
    frameTickResting = on;
    if (system && frameWindow) system->setTimer(frameWindow, frameTimerId, on ? restPeriod : tickPeriod);
}

void UController::addIdleTask(CmObject* receiver) {
    idleTasks.add(receiver);
}

void UController::removeIdleTask(CmObject* receiver) {
    idleTasks.remove(receiver);
}

void UController::addTickView(UView* view) {
    if (view && !tickViews.includes(view)) tickViews.append(view);
}

bool UController::setTickSuspended(bool on) {
    const bool old = inFrameTick;
    inFrameTick = on;
    return old;
}

bool UController::setAlertRunning(bool on) {
    const bool old = alertRunning;
    alertRunning = on;
    return old;
}

bool UController::setIdleBusy(bool on) {
    const bool old = idleBusy;
    idleBusy = on;
    return old;
}

std::uint32_t UController::getTickCount() const {
    return system ? system->getTickCount() : 0;
}

std::uint32_t UController::getEventTime() const {
    if (!inMenuLoop) return lastMessageTime;
    auto* self = const_cast<UController*>(this);
    self->lastMessageTime = getTickCount();
    return lastMessageTime;
}
