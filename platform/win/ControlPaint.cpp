#include "platform/win/ControlPaint.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawRegion.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowSystem.h"

namespace win {

ControlPaint::ControlPaint(WindowSystem& system, WindowHandle window) : system(system), window(window) {
    painting = system.beginPaint(window, paint);
    if (!painting) return;
    system.getClientRect(window, client);
    const SurfaceBuffer& buffer = paint.target.surface;
    surface = DrawSurface::wrap(buffer.pixels, buffer.width, buffer.height, buffer.stride);
    if (!surface) return;
    context = std::make_unique<DrawContext>(surface.get());
    context->setOrigin(paint.target.origin.x, paint.target.origin.y);
    Region visible = paint.target.clip;
    visible.translate(paint.target.origin.x, paint.target.origin.y);
    context->setSystemClip(&visible);
}

ControlPaint::~ControlPaint() {
    context.reset();
    surface.reset();
    if (painting) system.endPaint(window, paint);
}

DrawColor drawColorOfRef(std::uint32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

DrawColor systemDrawColor(int colorIndex) {
    return drawColorOfRef(SystemMetrics::getColor(colorIndex));
}

void fillWithSystemColor(DrawContext& context, const Rect& rect, int colorIndex) {
    DrawBrush brush(systemDrawColor(colorIndex));
    context.fillRect(rect, &brush);
}

namespace {

// Top-left in one colour, bottom-right in another, both edges one pixel wide.
void drawEdge(DrawContext& context, const Rect& rect, int topLeftColor, int bottomRightColor) {
    if (rect.isEmpty()) return;
    DrawPen light(DrawPenStyle::solid, 1, systemDrawColor(topLeftColor));
    DrawPen dark(DrawPenStyle::solid, 1, systemDrawColor(bottomRightColor));
    DrawPen* previous = context.selectPen(&light);
    context.moveTo(rect.left, rect.bottom - 1);
    context.lineTo(rect.left, rect.top);
    context.lineTo(rect.right, rect.top);
    context.selectPen(&dark);
    context.moveTo(rect.left, rect.bottom - 1);
    context.lineTo(rect.right - 1, rect.bottom - 1);
    context.lineTo(rect.right - 1, rect.top - 1);
    context.selectPen(previous);
}

}  // namespace

void drawRaisedEdge(DrawContext& context, const Rect& rect) {
    fillWithSystemColor(context, rect, COLOR_BTNFACE);
    drawEdge(context, rect, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    drawEdge(context, Rect { rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1 }, COLOR_BTNHIGHLIGHT,
             COLOR_BTNSHADOW);
}

void drawPressedEdge(DrawContext& context, const Rect& rect) {
    fillWithSystemColor(context, rect, COLOR_BTNFACE);
    drawEdge(context, rect, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
}

}  // namespace win
