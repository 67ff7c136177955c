#pragma once

// What the SDL backend needs of an SDL window on X11 that SDL does not offer:
// raising it without asking the window manager to activate it, a shape made
// of rectangles, whether a window manager runs on its screen, whether the
// keyboard's right Alt key is AltGr, the X connection to wait on, windows
// that another client destroyed, the server's times of input events, and X
// errors that do not end the program.

#include "platform/win/Geometry.h"

#include <cstdint>
#include <vector>

struct SDL_SysWMmsg;
struct SDL_Window;
struct _XDisplay;

namespace win {

class SdlX11Window {
public:
    // The X events whose server time the backend gives the SDL events made of them; other:
    // none is, but its time tells of the server's clock. Mouse moves come through the X
    // input extension, whose events SDL hands over after what it made of them, and whose
    // data it frees before the program reads them: moves keep SDL's stamp.
    enum class TimedEvent { none, buttonPress, buttonRelease, keyPress, keyRelease, other };

    static void raise(SDL_Window* window);
    // A child window of the window at rect (window coordinates) with that WM_CLASS, for
    // code that draws in it itself; its number on the X server, 0 when none was made.
    static std::uint32_t createChild(SDL_Window* window, const Rect& rect, const char* className);
    // The child's size changes reach the program as the server's configure events.
    static void moveChild(SDL_Window* window, std::uint32_t child, const Rect& rect);
    static void destroyChild(SDL_Window* window, std::uint32_t child);
    // Whether the keyboard focus is on the child or a window inside it.
    static bool focusIsInside(SDL_Window* window, std::uint32_t child);
    // Sends a key press or release to the window inside the child that holds the keyboard
    // focus, else to the child; scanCode and extended as the key messages carry them,
    // modifiers of Backend::KeyModifier. False when the key has no number on the server.
    static bool sendKey(SDL_Window* window, std::uint32_t child, bool down, int scanCode, bool extended,
                        unsigned modifiers);
    // Window coordinates; null makes the window rectangular again.
    static void setShape(SDL_Window* window, const std::vector<Rect>* rects);
    static bool hasWindowManager(SDL_Window* window);
    // The descriptor of the X connection the window's events come on; -1 for none.
    static int connectionOf(SDL_Window* window);
    static _XDisplay* displayOf(SDL_Window* window);
    // The number the connection gives its next request: it moves whenever the program asks
    // the server anything, the only time Xlib reads the connection unasked.
    static unsigned long nextRequest(_XDisplay* display);
    // The current layout makes the right Alt key choose the keys' third
    // characters (ISO_Level3_Shift) rather than be a second Alt key.
    static bool isRightAltAltGr(SDL_Window* window);
    // The window's number on the X server; 0 for none.
    static std::uint32_t idOf(SDL_Window* window);
    // The number of the window the message says was destroyed; 0 when it says
    // something else.
    static std::uint32_t destroyedWindowOf(const SDL_SysWMmsg* message);
    // The number and new size of the window the message says was configured; false when it
    // says something else.
    static bool configuredWindowOf(const SDL_SysWMmsg* message, std::uint32_t& window, Point& size);
    // The kind of the message's X event and the server's time of it; none for another kind.
    static TimedEvent timedEventOf(const SDL_SysWMmsg* message, std::uint32_t& serverMilliseconds);
    // Before SDL destroys a window another client destroyed: SDL unmaps a
    // window it destroys and waits for the server to say so, which the server
    // never does for a window that is gone; the answer is queued here instead.
    static void queueUnmappedReport(SDL_Window* window);

    // From now on an X error is reported on stderr and the program goes on,
    // where Xlib would end it: a request about a window the server already
    // destroyed (another client closed it, or it went while the request was
    // on its way) is harmless. Before SDL opens the display, so that SDL
    // passes errors on to it and puts it back when it closes the display.
    static void reportErrorsInsteadOfExiting();
    // The X errors met since the program started.
    static int getErrorCount();
};

}  // namespace win
