#pragma once

// What the window system needs of the host: surfaces for top-level windows,
// input events, displays, the clipboard, the cursor, the clock and wake-up.
// The window system does everything else itself, the same on every backend.
// All calls come from the GUI thread except wake() and now().

#include "platform/win/Geometry.h"
#include "platform/win/SurfaceBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win {

class Joysticks;
struct BackendEvent;
struct CursorShape;
struct Monitor;
struct SurfaceParams;

enum class SurfaceState { normal, minimized, maximized };

class Backend {
public:
    // waitEvents without a deadline.
    static constexpr std::int64_t forever = INT64_MAX;

    Backend();
    virtual ~Backend();

    // Displays: at least one, the primary first or flagged.
    virtual std::vector<Monitor> getMonitors() = 0;
    // True when the host draws the caption and frame of top-level windows
    // with a caption or a sizing frame; the window system then leaves them out.
    virtual bool decoratesWindows() const = 0;
    // Bits per pixel of the primary display as stored (a 24-bit X11 visual
    // stores 32); 8 or fewer means a palette screen.
    virtual int getBitsPerPixel() { return 32; }

    // Surfaces; 0 is never a surface.
    virtual int createSurface(const SurfaceParams& params) = 0;
    virtual void destroySurface(int surface) = 0;
    // Screen rectangle of the normal (not minimised) surface; a new size
    // gives a new buffer.
    virtual void setSurfaceRect(int surface, const Rect& rect) = 0;
    virtual void setSurfaceVisible(int surface, bool visible) = 0;
    virtual void setSurfaceState(int surface, SurfaceState state) = 0;
    virtual void raiseSurface(int surface) = 0;
    virtual void focusSurface(int surface) = 0;
    virtual void setSurfaceTitle(int surface, const std::string& title) = 0;
    // Null: rectangular again. The shape is in surface coordinates.
    virtual void setSurfaceShape(int surface, const Region* shape) = 0;
    // A native child window of a top-level surface at rect (surface coordinates), for code
    // that draws in it itself (a plug-in's editor), with that class name: its number on the
    // display server; 0 where there are no such windows (headless).
    virtual std::uint32_t createChildWindow(int, const Rect&, const char*) { return 0; }
    virtual void setChildWindowRect(std::uint32_t, const Rect&) { }
    virtual void destroyChildWindow(std::uint32_t) { }
    // Whether the display server's keyboard focus is on the child or on a window inside it
    // (one its drawer made and gave the keyboard to): keys then go to that window.
    virtual bool childHoldsFocus(std::uint32_t) { return false; }
    // Hands a key to the child's drawer as the display server would: to the window inside the
    // child that holds the keyboard focus, else to the child. scanCode and extended as the
    // key messages carry them, modifiers of KeyModifier; false when nothing was sent.
    enum KeyModifier : unsigned { keyShift = 1, keyControl = 2, keyAlt = 4 };
    virtual bool sendKeyToChild(std::uint32_t, bool /*down*/, int /*scanCode*/, bool /*extended*/,
                                unsigned /*modifiers*/) {
        return false;
    }
    virtual SurfaceBuffer getSurfaceBuffer(int surface) = 0;
    // What was drawn into area (surface coordinates) is to be shown: by the
    // next showPresented at the latest.
    virtual void presentSurface(int surface, const Region& area) = 0;
    // Shows every area presented since the last call, each surface's at
    // once: the window system calls it when it runs out of messages to
    // deliver and before it waits or sleeps. The display server may still be
    // taking the pixels when it returns: getSurfaceBuffer waits for that.
    virtual void showPresented() { }
    // Returns when the display server has on the screen every area shown.
    virtual void finishShowing() { }

    // Input: one event at a time, false when none is waiting.
    virtual bool pollEvent(BackendEvent& event) = 0;
    // Blocks until an event is waiting, wake() was called or the clock
    // reaches deadline (forever: no deadline).
    virtual void waitEvents(std::int64_t deadline) = 0;
    // Ends a waitEvents of the GUI thread; any thread may call it, and a call
    // made before the wait starts still ends it.
    virtual void wake() = 0;
    // Keeps mouse events coming while a button is held outside every surface.
    virtual void setMouseCapture(bool captured) = 0;
    // The character the key types in the current layout without any
    // modifier, 0 for none. The default is the US layout.
    virtual char layoutCharacter(int virtualKey, int scanCode) const;

    // Null hides the cursor.
    virtual void setCursor(const CursorShape* shape) = 0;

    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string getClipboardText() = 0;

    // The one monotonic clock, nanoseconds; any thread may read it.
    virtual std::int64_t now() = 0;
    virtual void sleep(std::int64_t nanoseconds) = 0;

    // The joysticks attached to the computer, made at the first call; null when the
    // host offers none. GUI thread.
    virtual Joysticks* getJoysticks();

private:
    std::unique_ptr<Joysticks> joysticks;
    bool joysticksTried { false };
};

}  // namespace win
