#pragma once

// One paint pass over a window, BeginPaint to EndPaint, and the screen device drawing into it.

#include "platform/win/Handle.h"

#include <memory>

class UDrawDevice;
class URect;
class UWindow;

namespace win {
struct PaintStruct;
}

class UPaintPass {
public:
    UPaintPass();
    UPaintPass(const UPaintPass&) = delete;
    UPaintPass& operator=(const UPaintPass&) = delete;
    ~UPaintPass();

    // Begins the pass over the window's native window; out is the paint
    // rectangle, empty when no pass began.
    void begin(UWindow* window, win::WindowHandle handle, URect& out);
    // Releases the device and ends the pass that began, if one did.
    void end(win::WindowHandle handle);
    // The device of the running pass; null outside one.
    UDrawDevice* getDevice() const { return device; }

private:
    std::unique_ptr<win::PaintStruct> pass;
    UDrawDevice* device { nullptr };
};
