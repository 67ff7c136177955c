#pragma once

// Keeps the windows' update regions and runs their paint passes: invalidation
// and validation (children follow unless their parent clips them), repainting
// what a change on a surface uncovered, WM_PAINT with WM_NCPAINT and
// WM_ERASEBKGND before it, the targets windows draw into, and showing what
// was drawn. Rectangles and regions are in client coordinates unless a name
// says otherwise.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/SurfaceBuffer.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

class WindowSystem;
struct DrawTarget;
struct Message;
struct PaintStruct;

class WindowPainter {
public:
    explicit WindowPainter(WindowSystem& system) : system(system) { }

    bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
    bool invalidateRgn(WindowHandle window, const Region& region, bool erase);
    bool validateRect(WindowHandle window, const Rect* rect);
    bool getUpdateRect(WindowHandle window, Rect* out) const;
    bool getUpdateRgn(WindowHandle window, Region& out) const;
    bool updateWindow(WindowHandle window);
    // Sends a WM_PAINT the queue gave out, with the frame's WM_NCPAINT first.
    LResult dispatchPaint(const Message& message);
    bool beginPaint(WindowHandle window, PaintStruct& out);
    void endPaint(WindowHandle window, const PaintStruct& paint);

    // Every window of root's tree repaints its visible part of the area
    // (surface coordinates), except the windows in skip.
    void exposeSurfaceArea(WindowHandle root, const Region& surfaceArea, const std::vector<WindowHandle>& skip = {});
    // The windows above a window: its later siblings, its ancestors' later
    // siblings, and everything inside them.
    std::vector<WindowHandle> windowsAbove(WindowHandle window) const;

    bool getDrawTarget(WindowHandle window, DrawTarget& out) const;
    bool getWindowDrawTarget(WindowHandle window, DrawTarget& out) const;
    SurfaceBuffer getSurfaceBuffer(WindowHandle window) const;
    void present(WindowHandle window, const Rect& clientRect);
    bool writeWindowPng(WindowHandle window, const std::string& path);

    // The frame: painted again with the next paint, shown (window coordinates),
    // and the caption button held down with the mouse.
    void redrawFrame(WindowHandle window);
    void presentFrame(WindowHandle window, const Region& windowArea);
    void setPressedFrameButton(WindowHandle window, int button);
    // How many times drawn pixels went to the screen: a still screen leaves it as it is.
    std::uint64_t getPresentedCount() const { return presentedCount; }
    int getPressedFrameButton(WindowHandle window) const {
        return window == pressedFrameWindow ? pressedFrameButton : 0;
    }

    // A window that goes shows no pressed button any more.
    void forgetWindow(WindowHandle window);

private:
    void addToUpdate(WindowHandle window, Region area, bool erase);
    void changeUpdate(WindowHandle window, Region area, bool erase, bool validate);
    void presentSurfaceArea(WindowHandle window, const Region& clientArea);

    WindowSystem& system;
    // Counts beginPaint and validations, so dispatchPaint sees whether a WM_PAINT was answered.
    std::uint64_t paintCount { 0 };
    std::uint64_t presentedCount { 0 };
    WindowHandle pressedFrameWindow;
    int pressedFrameButton { 0 };
};

}  // namespace win
