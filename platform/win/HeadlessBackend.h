#pragma once

// A backend without a display: surfaces are buffers in memory, input comes
// from a script, and the clock is virtual. Tests script events, run the
// window system and look at the surfaces, so every run gives the same result.
//
// Scripted events are due at the virtual time they were scripted for. The
// clock moves only when a test advances it, when the window system sleeps,
// or when it waits: a wait jumps to the next scripted event or to its
// deadline, whichever comes first.

#include "platform/win/Backend.h"
#include "platform/win/BackendEvent.h"
#include "platform/win/BackingStore.h"
#include "platform/win/CursorShape.h"
#include "platform/win/Geometry.h"
#include "platform/win/Monitor.h"
#include "platform/win/SurfaceParams.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace win {

class VirtualJoystick;

class HeadlessBackend : public Backend {
public:
    // What the backend keeps of one surface.
    struct Surface {
        SurfaceParams params;
        Rect rect;
        bool visible { false };
        SurfaceState state { SurfaceState::normal };
        std::string title;
        std::optional<Region> shape;
        BackingStore pixels;
        int presentCount { 0 };
        // Presented since the last showPresented; what that showed, and how often it showed any.
        Region presented;
        Region lastShown;
        int showCount { 0 };
    };

    // The first virtual time: a clock that starts above zero keeps tick counts honest.
    static constexpr std::int64_t startTime = 1'000'000'000;
    static constexpr std::int64_t millisecond = 1'000'000;

    HeadlessBackend();

    // Scripting. Each event is due `delay` nanoseconds from now; events due
    // at the same time come in the order they were scripted.
    void schedule(BackendEvent event, std::int64_t delay = 0);
    void moveMouse(Point screenPoint, std::int64_t delay = 0);
    void pressButton(MouseButton button, std::int64_t delay = 0);
    void releaseButton(MouseButton button, std::int64_t delay = 0);
    // Moves to the point, then presses and releases the button there.
    void click(Point screenPoint, MouseButton button = MouseButton::left, std::int64_t delay = 0);
    void turnWheel(int delta, std::int64_t delay = 0);
    void pressKey(int virtualKey, char32_t character = 0, bool extended = false, std::int64_t delay = 0);
    void releaseKey(int virtualKey, bool extended = false, std::int64_t delay = 0);
    void hostFocus(int surface, std::int64_t delay = 0);
    void hostUnfocus(int surface, std::int64_t delay = 0);
    void requestClose(int surface, std::int64_t delay = 0);
    void hostResize(int surface, int width, int height, std::int64_t delay = 0);
    void hostMove(int surface, Point topLeft, std::int64_t delay = 0);
    // Another program drops files and texts on surface, the mouse at screenPoint.
    void drop(int surface, Point screenPoint, const std::vector<std::string>& files,
              const std::vector<std::string>& texts, std::int64_t delay = 0);
    // Replaces the displays and tells the window system.
    void changeMonitors(std::vector<Monitor> newMonitors, std::int64_t delay = 0);
    // Moves the virtual clock forward.
    void advance(std::int64_t nanoseconds);
    // A scripted stick (two axes, one button) that getJoysticks() lists while it lives.
    std::unique_ptr<VirtualJoystick> attachJoystick(const std::string& name);

    // Inspection.
    const Surface* findSurface(int surface) const;
    int getSurfaceCount() const { return static_cast<int>(surfaces.size()); }
    // Surfaces from the bottom to the top.
    const std::vector<int>& getStackingOrder() const { return stacking; }
    int getFocusedSurface() const { return focusedSurface; }
    const CursorShape* getCursor() const { return cursorShown ? &cursor : nullptr; }
    bool isMouseCaptured() const { return mouseCaptured; }
    Point getMousePosition() const { return mousePosition; }
    int getPendingEventCount() const;
    std::string getClipboard() const { return clipboard; }
    // The depth the display reports, so that palette screens can be tested.
    void setBitsPerPixel(int bits) { bitsPerPixel = bits; }

    // Backend.
    std::vector<Monitor> getMonitors() override { return monitors; }
    bool decoratesWindows() const override { return true; }
    int getBitsPerPixel() override { return bitsPerPixel; }
    int createSurface(const SurfaceParams& params) override;
    void destroySurface(int surface) override;
    void setSurfaceRect(int surface, const Rect& rect) override;
    void setSurfaceVisible(int surface, bool visible) override;
    void setSurfaceState(int surface, SurfaceState state) override;
    void raiseSurface(int surface) override;
    void focusSurface(int surface) override;
    void setSurfaceTitle(int surface, const std::string& title) override;
    void setSurfaceShape(int surface, const Region* shape) override;
    SurfaceBuffer getSurfaceBuffer(int surface) override;
    void presentSurface(int surface, const Region& area) override;
    void showPresented() override;
    bool pollEvent(BackendEvent& event) override;
    void waitEvents(std::int64_t deadline) override;
    void wake() override;
    void setMouseCapture(bool captured) override { mouseCaptured = captured; }
    void setCursor(const CursorShape* shape) override;
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string getClipboardText() override { return clipboard; }
    std::int64_t now() override { return clock.load(); }
    void sleep(std::int64_t nanoseconds) override { advance(nanoseconds); }

private:
    struct Scripted {
        std::int64_t due { 0 };
        std::uint64_t sequence { 0 };
        BackendEvent event;
    };

    Surface* surfaceFor(int surface);
    BackendEvent mouseEvent(BackendEvent::Kind kind) const;
    static BackendEvent surfaceEvent(BackendEvent::Kind kind, int surface, Point point);

    std::vector<Monitor> monitors;
    int bitsPerPixel { 32 };
    std::map<int, Surface> surfaces;
    std::vector<int> stacking;
    int nextSurface { 1 };
    int focusedSurface { 0 };
    CursorShape cursor;
    bool cursorShown { true };
    bool mouseCaptured { false };
    Point mousePosition;
    std::string clipboard;
    std::atomic<std::int64_t> clock { startTime };

    mutable std::mutex scriptLock;
    std::condition_variable woken;
    std::deque<Scripted> script;
    std::uint64_t nextSequence { 0 };
    bool wakeRequested { false };
};

}  // namespace win
