#pragma once

// What the SDL backend needs of an SDL window on X11 that SDL does not offer:
// raising it without asking the window manager to activate it, a shape made
// of rectangles, whether a window manager runs on its screen, whether the
// keyboard's right Alt key is AltGr, the X connection to wait on, and X
// errors that do not end the program.

#include "platform/win/Geometry.h"

#include <vector>

struct SDL_Window;

namespace win {

class SdlX11Window {
public:
    static void raise(SDL_Window* window);
    // Window coordinates; null makes the window rectangular again.
    static void setShape(SDL_Window* window, const std::vector<Rect>* rects);
    static bool hasWindowManager(SDL_Window* window);
    // The descriptor of the X connection the window's events come on; -1 for none.
    static int connectionOf(SDL_Window* window);
    // The current layout makes the right Alt key choose the keys' third
    // characters (ISO_Level3_Shift) rather than be a second Alt key.
    static bool isRightAltAltGr(SDL_Window* window);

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
