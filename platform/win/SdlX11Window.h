#pragma once

// What the SDL backend needs of an SDL window on X11 that SDL does not offer:
// raising it without asking the window manager to activate it, a shape made
// of rectangles, and whether a window manager runs on its screen.

#include "platform/win/Rect.h"

#include <vector>

struct SDL_Window;

namespace win {

class SdlX11Window {
public:
    static void raise(SDL_Window* window);
    // Window coordinates; null makes the window rectangular again.
    static void setShape(SDL_Window* window, const std::vector<Rect>* rects);
    static bool hasWindowManager(SDL_Window* window);
};

}  // namespace win
