#pragma once

// One painting pass of a built-in control window: begins the paint, gives a
// drawing context on the window's client area clipped to what needs
// painting, and ends the paint when it goes. Also the colours and edges the
// built-in classes share.

#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/PaintStruct.h"

#include <cstdint>
#include <memory>

namespace win {

class WindowSystem;

class ControlPaint {
public:
    ControlPaint(WindowSystem& system, WindowHandle window);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    // Null when there is nothing to paint on.
    DrawContext* getContext() const { return context.get(); }
    const Rect& getClient() const { return client; }

private:
    WindowSystem& system;
    WindowHandle window;
    PaintStruct paint;
    bool painting { false };
    Rect client;
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context;
};

// A system colour (COLOR_*) as the drawing layer takes it.
DrawColor systemDrawColor(int colorIndex);
// A COLORREF (0x00BBGGRR) as the drawing layer takes it.
DrawColor drawColorOfRef(std::uint32_t colorRef);
void fillWithSystemColor(DrawContext& context, const Rect& rect, int colorIndex);
// The classic two-pixel edges of a raised button face and of a pressed one.
void drawRaisedEdge(DrawContext& context, const Rect& rect);
void drawPressedEdge(DrawContext& context, const Rect& rect);

}  // namespace win
