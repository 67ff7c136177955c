#pragma once

// Turns the host's input into window messages, the way the window system
// routes them: mouse messages to the capture window or the window under the
// mouse (client or non-client messages by its hit test, double clicks for
// classes that ask for them, WM_MOUSEACTIVATE and activation before a press,
// WM_SETCURSOR before each message), the wheel and keys to the focus window,
// the host's window events to the windows they concern, and the items of a
// drop from another program, gathered, to the window system once it is complete.
//
// Events are taken from the backend as soon as the window system looks at
// its queue, which keeps the key and mouse state current; each is turned into
// messages only when the queue needs it, so a message sent while an earlier
// one is handled (a capture set by a press) routes the later ones.

#include "platform/win/BackendEvent.h"
#include "platform/win/DropData.h"
#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"

#include <array>
#include <cstdint>
#include <deque>

namespace win {

class WindowSystem;

class InputRouter {
public:
    explicit InputRouter(WindowSystem& system);

    // Takes every waiting backend event.
    void pump();
    bool hasPending() const { return !events.empty(); }
    // How many events were taken from the backend so far.
    std::uint64_t getTakenCount() const { return taken; }
    // Turns the oldest taken event into messages.
    void translateNext();
    // After the taken events are turned into messages: the host's focus left
    // every window of the application, and none got it back.
    bool takeFocusLoss();

    // Keys as the host has them now. The mouse buttons and position as of the
    // first release not yet turned into messages, when there is one: a press
    // handled late answers as of its own release, not of a later press.
    bool isDown(int virtualKey) const;
    Point getMousePosition() const;
    void forgetWindow(WindowHandle window);

private:
    struct Pending {
        BackendEvent event;
        // MK_* bits after the event.
        std::uint32_t keys { 0 };
        bool altDown { false };
        bool controlDown { false };
    };

    struct Click {
        std::uint32_t message { 0 };
        WindowHandle window;
        std::uint32_t time { 0 };
        Point point;
    };

    void updateState(const BackendEvent& event);
    const Pending* firstPendingRelease() const;
    std::uint32_t mouseKeys() const;
    void translateMouse(const Pending& pending);
    bool activateOnPress(WindowHandle target, int hit, std::uint32_t message);
    std::uint32_t checkDoubleClick(const Pending& pending, WindowHandle target, int hit, std::uint32_t message);
    void translateWheel(const Pending& pending);
    void translateKey(const Pending& pending);
    void translateText(const Pending& pending);

    WindowSystem& system;
    std::deque<Pending> events;
    std::array<bool, 256> keysDown {};
    Point mousePosition;
    Click lastClick;
    bool focusLossPending { false };
    DropData drop;
    std::uint64_t taken { 0 };
};

}  // namespace win
