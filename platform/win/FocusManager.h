#pragma once

// Keeps the keyboard focus, the active top-level window, whether the
// application is the one the user works with, and the mouse capture. Changing
// them sends the messages that tell the windows, in the order windows expect.

#include "platform/win/Handle.h"

namespace win {

class WindowSystem;

class FocusManager {
public:
    explicit FocusManager(WindowSystem& system) : system(system) { }

    WindowHandle getFocus() const { return focusWindow; }
    WindowHandle getActive() const { return activeWindow; }
    // The active window while the application is active, else null.
    WindowHandle getForeground() const { return applicationActive ? activeWindow : WindowHandle {}; }
    bool isApplicationActive() const { return applicationActive; }
    WindowHandle getCapture() const { return captureWindow; }

    // Activates the window's top-level window first; answers the old focus,
    // null when the window cannot take the focus.
    WindowHandle setFocus(WindowHandle window);
    // Moves the focus without activating anything.
    void setFocusWindow(WindowHandle window);
    WindowHandle setActiveWindow(WindowHandle window);
    bool setForegroundWindow(WindowHandle window);
    // Null deactivates; foreground changes the application's activation as
    // well; changeFocus moves the focus into the new active window.
    bool changeActivation(WindowHandle window, bool byMouse, bool foreground, bool changeFocus);
    // The window loses the activation: its owner or the next window down takes it.
    void activateOtherWindow(WindowHandle window);
    bool canActivate(WindowHandle window) const;
    // A click or a show that activates an MDI child tells it.
    void activateMdiChildOf(WindowHandle window);

    WindowHandle setCapture(WindowHandle window);
    bool releaseCapture();

    // A window that goes holds nothing any more, without messages.
    void forgetWindow(WindowHandle window);

private:
    void broadcastActivateApp(bool active);

    WindowSystem& system;
    WindowHandle activeWindow;
    WindowHandle focusWindow;
    WindowHandle captureWindow;
    bool applicationActive { false };
};

}  // namespace win
