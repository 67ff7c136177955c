#pragma once

// A joystick attached to the computer, read through the window system's
// joystick list. While active, the transport's timer calls it every 5 ms: the
// timer thread only reads the stick and queues each new state; the GUI
// thread's idle tick applies the queued states in order, as the stick moved.
// The first button gates the axes: pressing it touches both bound values,
// moving the stick with it held moves them, releasing it ends the touch.
// A stick unplugged later fails its reads, which changes nothing.

#include "platform/win/Joysticks.h"
#include "remote/joystick/PJoystickDevice.h"
#include "transport/TTransportCallback.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TPeriodicCallback;

class PSdlJoystick : public PJoystickDevice {
    TARVEX_CLASS(PSdlJoystick)

    static constexpr const char* startUpHookName { "PSdlJoystick" };
    static constexpr double pollPeriod { 0.005 };
    // A stick's -32768..32767 spread over -50..1050; positions clamp that to 0..1000.
    static constexpr int rawLow { -50 };
    static constexpr int rawSpan { 1100 };
    // States queued between two idle ticks beyond this are dropped: the GUI is not turning.
    static constexpr std::size_t pendingLimit { 4096 };

    PSdlJoystick() : PSdlJoystick(nullptr) { }
    // Named after the stick.
    explicit PSdlJoystick(std::unique_ptr<win::Joystick> stick);
    ~PSdlJoystick() override;

    // One device per stick attached at start, added to the studio.
    static bool startUp();
    static int rawAxis(std::int16_t axis);

    // Registers the 5 ms poll with the transport and the idle task.
    bool activate() override;
    bool deactivate() override;
    // The idle tick applies what the polls read.
    int handleMessage(FMessage* message) override;

    // The timer thread: one read; a state unlike the last one read is queued.
    void poll();
    // The GUI thread: the queued states, oldest first.
    void applyPolled();
    bool isPolling() const { return pollCallback != nullptr; }

private:
    class PollTarget : public TTransportCallback {
    public:
        explicit PollTarget(PSdlJoystick* owner) : owner(owner) { }
        void onTransportTime(std::int32_t, double) override { owner->poll(); }

    private:
        PSdlJoystick* owner;
    };

    void apply(const win::JoystickState& state);

    PollTarget pollTarget { this };
    std::unique_ptr<win::Joystick> stick;
    TPeriodicCallback* pollCallback { nullptr };
    bool active { false };
    // What the idle tick applied last.
    win::JoystickState lastState;
    // The timer thread's side: the last state read and the states not yet applied.
    std::mutex pendingLock;
    win::JoystickState lastRead;
    std::vector<win::JoystickState> pending;
};
