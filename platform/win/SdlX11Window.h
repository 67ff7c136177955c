#pragma once

// What the SDL backend needs of an SDL window on X11 that SDL does not offer:
// raising it without asking the window manager to activate it, a shape made
// of rectangles, whether a window manager runs on its screen, and whether the
// keyboard's right Alt key is AltGr, and an X error handler that lets a
// wake-up reach a window that is already gone.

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
    // The current layout makes the right Alt key choose the keys' third
    // characters (ISO_Level3_Shift) rather than be a second Alt key.
    static bool isRightAltAltGr(SDL_Window* window);
    // SDL wakes a waiting GUI thread from other threads with a message sent,
    // on a connection of its own, to one of its windows; when the GUI thread
    // destroys that window before the server delivers the message, the
    // server answers BadWindow, and Xlib's default handler ends the program.
    // From now on that error is ignored; every other one goes to the handler
    // that was installed before. Called before SDL starts its video, which
    // keeps the handler it finds and puts it back when it ends.
    static void tolerateVanishedWakeUpTargets();
};

}  // namespace win
