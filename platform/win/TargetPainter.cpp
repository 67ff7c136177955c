#include "platform/win/TargetPainter.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawLogFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"

#include <string>

namespace win {

std::string TargetPainter::shownText(const std::string& text, int& underlined) {
    std::string shown;
    underlined = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underlined < 0) underlined = static_cast<int>(shown.size());
        }
        shown.push_back(text[i]);
    }
    return shown;
}

DrawFont* TargetPainter::boldSystemFont() {
    static DrawFont* font = [] {
        DrawLogFont description = DrawFont::systemFont()->getDescription();
        description.weight = DrawLogFont::weightBold;
        return new DrawFont(description);
    }();
    return font;
}

int TargetPainter::textWidth(const std::string& text) {
    int underlined = -1;
    const std::string shown = shownText(text, underlined);
    return DrawFont::systemFont()->getTextWidth(shown.c_str(), static_cast<int>(shown.size()));
}

TargetPainter::TargetPainter(const DrawTarget& target) {
    const SurfaceBuffer& buffer = target.surface;
    if (buffer.pixels == nullptr) return;
    surface = DrawSurface::wrap(buffer.pixels, buffer.width, buffer.height, buffer.stride);
    if (!surface) return;
    context = std::make_unique<DrawContext>(surface.get());
    context->setOrigin(target.origin.x, target.origin.y);
    Region visible = target.clip;
    visible.translate(target.origin.x, target.origin.y);
    context->setSystemClip(&visible);
    context->setBkMode(DrawBkMode::transparent);
    context->setTextAlign(DrawTextAlign::top);
    context->selectFont(DrawFont::systemFont());
}

DrawColor TargetPainter::systemColor(int index) {
    const std::uint32_t colorRef = SystemMetrics::getColor(index);
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

void TargetPainter::fill(const Rect& rect, int colorIndex) {
    DrawBrush brush(systemColor(colorIndex));
    context->fillRect(rect, &brush);
}

void TargetPainter::line(int x0, int y0, int x1, int y1, int colorIndex) {
    DrawPen pen(DrawPenStyle::solid, 1, systemColor(colorIndex));
    DrawPen* previous = context->selectPen(&pen);
    context->moveTo(x0, y0);
    context->lineTo(x1, y1);
    context->selectPen(previous);
}

void TargetPainter::edge(const Rect& r, bool raised) {
    const int outerLight = raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW;
    const int outerDark = raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    const int innerLight = raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
    const int innerDark = raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT;
    const int x0 = r.left;
    const int y0 = r.top;
    const int x1 = r.right - 1;
    const int y1 = r.bottom - 1;
    // Lines leave out their last pixel, so each ends one beyond the corner.
    line(x0, y1, x0, y0, outerLight);
    line(x0, y0, x1 + 1, y0, outerLight);
    line(x0, y1, x1 + 1, y1, outerDark);
    line(x1, y1, x1, y0, outerDark);
    line(x0 + 1, y1 - 1, x0 + 1, y0 + 1, innerLight);
    line(x0 + 1, y0 + 1, x1, y0 + 1, innerLight);
    line(x0 + 1, y1 - 1, x1, y1 - 1, innerDark);
    line(x1 - 1, y1 - 1, x1 - 1, y0, innerDark);
}

void TargetPainter::frame(const Rect& r, int colorIndex) {
    fill(Rect { r.left, r.top, r.right, r.top + 1 }, colorIndex);
    fill(Rect { r.left, r.bottom - 1, r.right, r.bottom }, colorIndex);
    fill(Rect { r.left, r.top, r.left + 1, r.bottom }, colorIndex);
    fill(Rect { r.right - 1, r.top, r.right, r.bottom }, colorIndex);
}

void TargetPainter::mnemonicText(int x, int y, const std::string& text, int colorIndex) {
    int underlined = -1;
    const std::string shown = shownText(text, underlined);
    context->setTextColor(systemColor(colorIndex));
    context->textOut(x, y, shown.c_str(), static_cast<int>(shown.size()));
    if (underlined < 0) return;
    const int start = x + context->getTextWidth(shown.c_str(), underlined);
    // The letter's bytes: one, or a UTF-8 sequence.
    int length = 1;
    while (underlined + length < static_cast<int>(shown.size()) &&
           (static_cast<unsigned char>(shown[static_cast<std::size_t>(underlined + length)]) & 0xC0) == 0x80) {
        ++length;
    }
    const int width = context->getTextWidth(shown.c_str() + underlined, length);
    const int baseline = y + context->getTextMetrics().ascent + 1;
    fill(Rect { start, baseline, start + width, baseline + 1 }, colorIndex);
}

}  // namespace win
