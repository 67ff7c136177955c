#include "remote/joystick/PSdlJoystick.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "platform/win/Backend.h"
#include "platform/win/WindowSystem.h"
#include "transport/TGTransport.h"

TARVEX_DEFINE_CLASS(PSdlJoystick, PJoystickDevice, 0)

namespace {

const FInitializer sdlJoystickStartUp(&PSdlJoystick::startUp, PSdlJoystick::startUpHookName);

constexpr std::int32_t sdlJoystickPollId { 0 };
constexpr std::int32_t sdlJoystickLinearTime { 1 };
constexpr int sdlJoystickAxisLow { -32768 };
constexpr int sdlJoystickAxisSpan { 65535 };

}  // namespace

// Without a window system or a joystick subsystem there are no sticks; a stick that
// cannot be opened is left out.
bool PSdlJoystick::startUp() {
    win::WindowSystem* system = win::WindowSystem::get();
    PStudio* studio = PStudio::get();
    win::Joysticks* sticks = system ? system->getBackend().getJoysticks() : nullptr;
    if (!sticks || !studio) return true;
    const int count = sticks->getCount();
    for (int index = 0; index < count; ++index) {
        std::unique_ptr<win::Joystick> stick = sticks->open(index);
        if (!stick) continue;
        auto* device = new PSdlJoystick(std::move(stick));
        studio->addDevice(device, 0);
        device->release();
    }
    return true;
}

int PSdlJoystick::rawAxis(std::int16_t axis) {
    return rawLow + (int(axis) - sdlJoystickAxisLow) * rawSpan / sdlJoystickAxisSpan;
}

PSdlJoystick::PSdlJoystick(std::unique_ptr<win::Joystick> opened) : stick(std::move(opened)) {
    if (stick) setName(stick->getName().c_str());
}

PSdlJoystick::~PSdlJoystick() {
    deactivate();
}

// A stick has no command buttons: the remote's own activation has nothing to do.
bool PSdlJoystick::activate() {
    if (active) return true;
    active = true;
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    if (TGTransport* transport = TGTransport::get())
        pollCallback =
            transport->addScheduledCallback(&pollTarget, sdlJoystickPollId, pollPeriod, sdlJoystickLinearTime, true);
    return true;
}

bool PSdlJoystick::deactivate() {
    if (!active) return true;
    active = false;
    if (pollCallback)
        if (TGTransport* transport = TGTransport::get()) transport->removeScheduledCallback(pollCallback);
    pollCallback = nullptr;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    return true;
}

int PSdlJoystick::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return PJoystickDevice::handleMessage(message);
    applyPolled();
    return 1;
}

void PSdlJoystick::poll() {
    if (!stick) return;
    win::JoystickState state;
    if (!stick->read(state)) return;
    std::lock_guard<std::mutex> holder(pendingLock);
    if (state == lastRead) return;
    lastRead = state;
    if (pending.size() < pendingLimit) pending.push_back(state);
}

void PSdlJoystick::applyPolled() {
    std::vector<win::JoystickState> taken;
    {
        std::lock_guard<std::mutex> holder(pendingLock);
        taken.swap(pending);
    }
    for (const win::JoystickState& state : taken) apply(state);
}

// The first button gates the axes: up and still up, the state is only remembered.
void PSdlJoystick::apply(const win::JoystickState& state) {
    if (state == lastState) return;
    const bool wasDown = lastState.button;
    lastState = state;
    if (!wasDown && !state.button) return;
    if (!wasDown) setAxesTouched(true);
    if (state.button) {
        const int x = rawAxis(state.x);
        const int y = rawAxis(state.y);
        if (x != getXPosition()) setXPosition(x);
        if (y != getYPosition()) setYPosition(y);
        return;
    }
    setAxesTouched(false);
}
