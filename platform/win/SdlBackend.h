#pragma once

// The backend on a real display: top-level surfaces are SDL windows on X11
// (the X11 video driver is forced, XWayland on Wayland desktops, as placing
// windows and reading the mouse anywhere need it), drawn from backing stores
// the X server reads itself (X11SharedStore) or, where it cannot, copied from
// stores of our own, with SDL's keyboard, mouse, text, window, display, drop and
// clipboard events turned into backend events. An X error does not end the
// program (SdlX11Window::reportErrorsInsteadOfExiting).
//
// One SDL backend exists at a time; it owns SDL's video subsystem.

#include "platform/win/Backend.h"
#include "platform/win/BackendEvent.h"
#include "platform/win/BackingStore.h"
#include "platform/win/SdlX11Window.h"
#include "platform/win/ServerClock.h"
#include "platform/win/SurfaceParams.h"
#include "platform/win/X11SharedStore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Cursor;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;
struct _XDisplay;

namespace win {

struct IconImage;

class SdlBackend : public Backend {
public:
    // How windows' pixels reach the server: from memory it shares with the
    // process where it can, else copied through SDL. Copied is chosen by
    // itself for a server that shares nothing; asking for it serves tests.
    enum class Stores { shared, copied };

    // The backend, or null with a one-line message for the user in error
    // (no display: it says so and that xvfb-run can provide one).
    static std::unique_ptr<SdlBackend> create(std::string& error, Stores stores = Stores::shared);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // SDL's id of the window showing a surface, 0 for none: the host's events name it.
    std::uint32_t getWindowId(int surface) const;

    // Backend.
    std::vector<Monitor> getMonitors() override;
    bool decoratesWindows() const override { return true; }
    int getBitsPerPixel() override;
    int createSurface(const SurfaceParams& params) override;
    void destroySurface(int surface) override;
    void setSurfaceRect(int surface, const Rect& rect) override;
    void setSurfaceVisible(int surface, bool visible) override;
    void setSurfaceState(int surface, SurfaceState state) override;
    void raiseSurface(int surface) override;
    void focusSurface(int surface) override;
    void setSurfaceTitle(int surface, const std::string& title) override;
    void setSurfaceShape(int surface, const Region* shape) override;
    std::uint32_t createChildWindow(int surface, const Rect& rect, const char* className) override;
    void setChildWindowRect(std::uint32_t child, const Rect& rect) override;
    void destroyChildWindow(std::uint32_t child) override;
    bool childHoldsFocus(std::uint32_t child) override;
    bool sendKeyToChild(std::uint32_t child, bool down, int scanCode, bool extended, unsigned modifiers) override;
    SurfaceBuffer getSurfaceBuffer(int surface) override;
    void presentSurface(int surface, const Region& area) override;
    void showPresented() override;
    void finishShowing() override;
    bool pollEvent(BackendEvent& event) override;
    void waitEvents(std::int64_t deadline) override;
    void wake() override;
    void setMouseCapture(bool captured) override;
    char layoutCharacter(int virtualKey, int scanCode) const override;
    void setCursor(const CursorShape* shape) override;
    void setClipboardText(const std::string& text) override;
    std::string getClipboardText() override;
    std::int64_t now() override;
    void sleep(std::int64_t nanoseconds) override;

private:
    struct Surface {
        SDL_Window* window { nullptr };
        // Its number on the X server.
        std::uint32_t x11Window { 0 };
        // Another client destroyed it: SDL must not map or unmap it again, as
        // it would wait for the server's answer about it for ever.
        bool gone { false };
        SurfaceKind kind { SurfaceKind::normal };
        Rect rect;
        bool visible { false };
        SurfaceState state { SurfaceState::normal };
        // The backing store the server reads itself; where it cannot, one of
        // our own and an SDL surface on it for copying to the window.
        std::unique_ptr<X11SharedStore> shared;
        BackingStore pixels;
        SDL_Surface* source { nullptr };
        // Drawn since the last showPresented, surface coordinates.
        Region presented;
    };

    SdlBackend() = default;
    bool start(std::string& error);
    // Waits for the X connection or the wake pipe until the deadline; true when the pipe
    // has something to read.
    bool waitForInput(std::int64_t deadline);
    void takeWakeUps();
    bool nextSdlEvent(SDL_Event& event);
    static int noteQueued(void* backend, SDL_Event* event);
    // The next event of SDL's queue, when something entered it since a look found it empty.
    bool takeQueued(SDL_Event& event);
    // Moves what the X connection brought into SDL's queue.
    void pumpDisplay();

    static void setIcon(SDL_Window* window, const IconImage& icon);
    Surface* surfaceFor(int surface);
    int surfaceOfWindow(std::uint32_t windowId) const;
    void resizeBuffer(Surface& surface, int width, int height);
    // Moves the picture into a backing store of our own, for a shared one that cannot grow.
    void leaveSharedStore(Surface& surface);
    static Point storeSize(const Surface& surface);
    bool isMapped(const Surface& surface) const;
    void updateMapping(int surface);
    void applyHostState(Surface& surface);
    void restack(int surface);
    // Answers whether the server was asked to copy from a shared store, which
    // must then be waited for (X11SharedStore::sync) before anything draws again.
    bool presentRects(Surface& surface, const std::vector<Rect>& rects);
    void presentWhole(Surface& surface);

    void translate(const SDL_Event& event);
    void translateWindowEvent(const SDL_Event& event);
    void translateKey(const SDL_Event& event);
    char32_t typedCharacter(const SDL_Event& keyEvent, int virtualKey);
    void translateText(const SDL_Event& event);
    void translateDrop(const SDL_Event& event);
    // A window another client destroyed (xkill, a tool's "close") is closed
    // as by its close button, so that the program ends or goes on as the user
    // expects; X errors about it are harmless (SdlX11Window).
    void translateSystemEvent(const SDL_Event& event);
    // A child another client resized; false when the event is of another kind.
    bool translateChildResize(const SDL_Event& event);
    // An event at the time of SDL's stamp, or, made of an X event of the kind given, at the
    // server's time of that event (noteServerTime).
    BackendEvent makeEvent(BackendEvent::Kind kind, int surface, std::uint32_t timestamp,
                           SdlX11Window::TimedEvent madeOf = SdlX11Window::TimedEvent::none);
    std::int64_t timeOfStamp(std::uint32_t timestamp);
    // SDL hands an X event to the program just before the events it makes of it.
    void noteServerTime(const SDL_Event& event);
    Point screenPoint(int surface, int x, int y);
    bool acceptsHostFocus(int surface);
    // A click on the surface's own part takes the keyboard back from a child's drawer.
    void reclaimFocusFromChildren(int surface);
    void applyCapture();

    SDL_Cursor* cursorFor(const CursorShape& shape);

    bool started { false };
    Stores stores { Stores::shared };
    std::map<int, Surface> surfaces;
    // Some surface's presented region may hold something.
    bool anyPresented { false };
    std::map<std::uint32_t, int> surfaceByWindow;
    // The native child windows, by number, with their surfaces.
    std::map<std::uint32_t, int> childWindows;
    // The size each child was given last: the server's echo of it is no news.
    std::map<std::uint32_t, Point> childSizes;
    // Surfaces from the bottom to the top, as the window system stacks them.
    std::vector<int> stacking;
    int nextSurface { 1 };
    // The surface the window system last gave the keyboard.
    int focusTarget { 0 };
    // A window manager runs: it maps, iconifies, maximises and focuses windows.
    bool windowManager { false };
    bool captureWanted { false };
    bool captureHeld { false };
    // A Control key made up for an AltGr key that is down.
    bool altGrControlDown { false };

    // Events translated from SDL's and not yet taken.
    std::deque<BackendEvent> ready;
    // Other threads wake the GUI thread through this pipe, never through SDL:
    // SDL 2's own wake-up sends a request about one of its windows from a
    // second connection, which the server may meet after the window is gone.
    int wakePipe[2] { -1, -1 };
    std::atomic<bool> wakePending { false };
    // Something may be in SDL's queue: set by an event watch, on any thread.
    std::atomic<bool> sdlQueued { true };
    _XDisplay* display { nullptr };
    // When the X connection was last read dry, its next request then, and whether a wait
    // found it readable since.
    std::int64_t pumpedAt { 0 };
    unsigned long drainedRequest { 0 };
    bool displayReadable { true };
    // The X connection the windows' events arrive on; -1 before the first window.
    int displayConnection { -1 };

    // The server's time of the last X event SDL handed over, on the process's clock, until an
    // event made of it takes it.
    ServerClock serverClock;
    SdlX11Window::TimedEvent timedKind { SdlX11Window::TimedEvent::none };
    std::int64_t timedAt { 0 };

    // SDL cursors by the window system's cursor number.
    std::map<std::uint32_t, SDL_Cursor*> cursors;
    std::uint32_t currentCursor { 0 };
};

}  // namespace win
