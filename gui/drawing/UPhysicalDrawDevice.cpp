#include "gui/drawing/UPhysicalDrawDevice.h"

#include "collect/FClass.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/geometry/UPolygon.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UDesktop.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(UPhysicalDrawDevice, UDrawDevice, 0)

namespace {

constexpr std::int16_t styleCodeSolid { 0 };
constexpr std::int16_t styleCodeDotted { 2 };
// Pens at least this wide are drawn as shapes with flat ends.
constexpr int geometricPenWidth { 3 };

enum TextAlignCode : std::int16_t { alignCodeBottom = 1 };

// Device colour values carry red in the low byte; the drawing layer wants 0xRRGGBB.
DrawColor toDrawColor(std::uint32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

DrawRect toDraw(const URect& rect) {
    return rect.toRECT();
}

std::vector<DrawPoint> pointsOf(const UPolygon& polygon) {
    std::vector<DrawPoint> points;
    for (int i = 0; i < polygon.getPointCount(); ++i) points.push_back(polygon.getPoint(i).toPOINT());
    return points;
}

}  // namespace

UPhysicalDrawDevice::UPhysicalDrawDevice() = default;

// The context may outlive the device (one handed in for a paint pass), so it
// never keeps an object this device is about to delete.
UPhysicalDrawDevice::~UPhysicalDrawDevice() {
    restoreObjects();
}

void UPhysicalDrawDevice::restoreObjects() {
    if (hdc) {
        if (previousBrush) hdc->selectBrush(previousBrush);
        if (previousPen) hdc->selectPen(previousPen);
        if (previousFont) hdc->selectFont(previousFont);
    }
    previousBrush = nullptr;
    previousPen = nullptr;
    previousFont = nullptr;
    createdBrush.reset();
    createdPen.reset();
    createdFont.reset();
    resetCache();
}

void UPhysicalDrawDevice::resetCache() {
    cachedBackground = -1;
    cachedBrushColor = -1;
    cachedPenColor = -1;
    cachedPenWidth = -1;
    cachedPenStyle = -1;
    cachedRop = -1;
    cachedBkMode = -1;
    cachedFamilyCharset = -1;
    cachedFace = CmText();
    cachedLogFont = DrawLogFont();
    cachedFontSize = -1;
    cachedFontStyle = -1;
    cachedTextAlign = -1;
    cachedTextColor = -1;
    fontCompared = false;
    cachedPattern = nullptr;
    paletteSelected = false;
    appliedClip = URect(-299999, -299999, 299999, 299999);
}

void UPhysicalDrawDevice::resetAttributes() {
    brush = UBrush(UColor::Named::white);
    brush.setMode(0);
    brush.setStyle(0);
    pen = UPen(UColor::Named::black);
    clip = URect(-clipLimit, -clipLimit, clipLimit, clipLimit);
    font.setFace(0, font.getFace());
    resetCache();
}

// Dots are set one by one, so they stop at the edge of the screen.
int UPhysicalDrawDevice::getDotLimit() const {
    if (const UDesktop* desktop = UDesktop::get()) {
        return std::max(desktop->getFrame().right, desktop->getFrame().bottom);
    }
    if (!hdc) return 0;
    return std::max(hdc->getTarget()->getWidth(), hdc->getTarget()->getHeight());
}

bool UPhysicalDrawDevice::applyClip() {
    if (!hdc) return false;
    if (clip.differs(appliedClip)) {
        hdc->selectClipRect(toDraw(clip));
        appliedClip = clip;
        ++clipSelections;
    }
    return !clip.isEmpty();
}

void UPhysicalDrawDevice::setClipRect(const URect& rect) {
    clip = rect;
    if (clip.right < clip.left) clip.left = clip.right;
    if (clip.bottom < clip.top) clip.top = clip.bottom;
}

// Measuring needs the font alone: colours and the clip wait for the drawing.
bool UPhysicalDrawDevice::prepareFont() {
    if (!hdc) return false;
    selectTextFont();
    return true;
}

void UPhysicalDrawDevice::selectTextFont() {
    if (fontCompared) return;
    fontCompared = true;
    if (font.getFace()) {
        const bool wholeRecord = font.getFamilyCharset() == UFont::familyCharsetLogFont;
        // A record is compared whole: its leading bytes say nothing about the rest.
        const bool faceChanged = wholeRecord ? std::memcmp(font.getFace(), &cachedLogFont, sizeof cachedLogFont) != 0
                                             : cachedFace.compareChars(font.getFace()) != 0;
        if (faceChanged || font.getFamilyCharset() != cachedFamilyCharset || font.getSize() != cachedFontSize ||
            font.getStyle() != cachedFontStyle) {
            std::unique_ptr<DrawFont> made(
                wholeRecord ? new DrawFont(*reinterpret_cast<const DrawLogFont*>(font.getFace())) : font.createFont());
            DrawFont* replaced = hdc->selectFont(made.get());
            if (!createdFont) previousFont = replaced;
            createdFont = std::move(made);
            if (wholeRecord) {
                std::memcpy(&cachedLogFont, font.getFace(), sizeof cachedLogFont);
                cachedFace = CmText();
            } else {
                cachedFace.assign(font.getFace());
                cachedLogFont = DrawLogFont();
            }
            cachedFamilyCharset = font.getFamilyCharset();
            cachedFontSize = font.getSize();
            cachedFontStyle = font.getStyle();
        }
    }
}

bool UPhysicalDrawDevice::prepareText() {
    if (!hdc) return false;
    const auto textColor = static_cast<std::int32_t>(font.getColor().toColorRef());
    if (textColor != cachedTextColor) {
        hdc->setTextColor(toDrawColor(static_cast<std::uint32_t>(textColor)));
        cachedTextColor = textColor;
    }
    const auto background = static_cast<std::int32_t>(brush.getColor().toColorRef());
    if (background != cachedBackground) {
        hdc->setBkColor(toDrawColor(static_cast<std::uint32_t>(background)));
        cachedBackground = background;
    }
    const DrawBkMode bkMode =
        font.getTextMode() == UFont::textModeOpaque ? DrawBkMode::opaque : DrawBkMode::transparent;
    if (static_cast<std::int16_t>(bkMode) != cachedBkMode) {
        hdc->setBkMode(bkMode);
        cachedBkMode = static_cast<std::int16_t>(bkMode);
    }
    selectTextFont();
    if (cachedTextAlign != alignCodeBottom) {
        hdc->setTextAlign(DrawTextAlign::bottom);
        cachedTextAlign = alignCodeBottom;
    }
    return applyClip();
}

void UPhysicalDrawDevice::selectCreatedBrush(std::uint32_t colorRef) {
    auto made = std::make_unique<DrawBrush>(toDrawColor(colorRef));
    DrawBrush* replaced = hdc->selectBrush(made.get());
    if (!createdBrush) previousBrush = replaced;
    createdBrush = std::move(made);
    cachedBrushColor = static_cast<std::int32_t>(colorRef);
}

bool UPhysicalDrawDevice::prepareFill() {
    if (!prepareErase()) return false;
    UBitmap* pattern = brush.getPattern();
    cachedPattern = pattern ? pattern->getHandle() : nullptr;
    return true;
}

bool UPhysicalDrawDevice::prepareErase() {
    if (!hdc) return false;
    const std::uint32_t colorRef = brush.getColor().toColorRef();
    if (static_cast<std::int32_t>(colorRef) != cachedBrushColor || !createdBrush) selectCreatedBrush(colorRef);
    return applyClip();
}

bool UPhysicalDrawDevice::prepareLine() {
    if (!hdc) return false;
    const std::int16_t styleCode = pen.getStyle() != UPen::styleSolid ? styleCodeDotted : styleCodeSolid;
    const auto colorRef = static_cast<std::int32_t>(pen.getColor().toColorRef());
    if (colorRef != cachedPenColor || pen.getWidth() != cachedPenWidth || styleCode != cachedPenStyle) {
        const DrawColor color = toDrawColor(static_cast<std::uint32_t>(colorRef));
        const bool thin = styleCode == styleCodeDotted || pen.getWidth() < geometricPenWidth;
        auto made =
            thin ? std::make_unique<DrawPen>(styleCode == styleCodeDotted ? DrawPenStyle::dot : DrawPenStyle::solid,
                                             pen.getWidth(), color)
                 : std::make_unique<DrawPen>(DrawPenStyle::solid, pen.getWidth(), color, true);
        DrawPen* replaced = hdc->selectPen(made.get());
        if (!createdPen) previousPen = replaced;
        createdPen = std::move(made);
        cachedPenColor = colorRef;
        cachedPenWidth = pen.getWidth();
        cachedPenStyle = styleCode;
    }
    if (cachedBkMode != static_cast<std::int16_t>(DrawBkMode::opaque)) {
        hdc->setBkMode(DrawBkMode::opaque);
        cachedBkMode = static_cast<std::int16_t>(DrawBkMode::opaque);
    }
    DrawRop2 rop = DrawRop2::copyPen;
    if (pen.getMode() == UPen::modeMerge) rop = DrawRop2::mergePen;
    if (pen.getMode() == UPen::modeNotXor) rop = DrawRop2::notXorPen;
    if (static_cast<std::int16_t>(rop) != cachedRop) {
        hdc->setRop2(rop);
        cachedRop = static_cast<std::int16_t>(rop);
    }
    return applyClip();
}

bool UPhysicalDrawDevice::prepareBitmap() {
    return applyClip();
}

void UPhysicalDrawDevice::setPenColorIndex(int namedIndex) {
    pen = UPen(namedIndex);
}

void UPhysicalDrawDevice::setPen(const UPen& newPen) {
    pen.setMode(newPen.getMode());
    pen.setStyle(newPen.getStyle());
    pen.setWidth(newPen.getWidth());
    pen.setColor(newPen.getColor());
}

void UPhysicalDrawDevice::setBrushColorIndex(int namedIndex) {
    brush = UBrush(namedIndex);
}

void UPhysicalDrawDevice::moveBy(const UPoint& delta) {
    penPosition.x += delta.x;
    penPosition.y += delta.y;
}

void UPhysicalDrawDevice::lineTo(const UPoint& point) {
    const UPoint from = penPosition;
    penPosition = point;
    if (!prepareLine()) return;
    if (pen.getStyle() != UPen::styleSolid) {
        dottedLine(from, point);
    } else {
        solidLine(from, point);
    }
}

// Dots every second pixel, set one by one, so that the dots keep their phase
// from a line's start whatever the clip cuts off.
void UPhysicalDrawDevice::dottedLine(UPoint from, UPoint to) {
    const int limit = getDotLimit();
    const DrawColor color = toDrawColor(pen.getColor().toColorRef());
    auto straight = [&](int fixed, int a, int b, bool horizontal) {
        if (fixed < 0 || fixed > limit) return;
        if (a > b) std::swap(a, b);
        if (b < 0 || a > limit) return;
        if (a < 0) a = (a % 2 == 0) ? 0 : -1;
        b = std::min(b, limit);
        for (int i = a; i <= b; i += 2) {
            if (horizontal) {
                hdc->setPixel(i, fixed, color);
            } else {
                hdc->setPixel(fixed, i, color);
            }
        }
    };
    if (from.y == to.y) {
        straight(from.y, from.x, to.x, true);
        return;
    }
    if (from.x == to.x) {
        straight(from.x, from.y, to.y, false);
        return;
    }
    if (!URect(0, 0, limit, limit).clipLine(&from, &to)) return;
    const double slope = static_cast<double>(to.y - from.y) / (to.x - from.x);
    const double intercept = from.y - slope * from.x;
    if (std::fabs(slope) > 1) {
        for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y += 2)
            hdc->setPixel(static_cast<int>((y - intercept) / slope), y, color);
    } else {
        for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x += 2)
            hdc->setPixel(x, static_cast<int>(slope * x + intercept), color);
    }
}

void UPhysicalDrawDevice::solidLine(UPoint from, UPoint to) {
    const bool vertical = from.x == to.x;
    if (vertical || from.y == to.y) {
        // The fixed coordinate, and the two ends along the line.
        const int fixed = vertical ? from.x : from.y;
        int a = vertical ? from.y : from.x;
        int b = vertical ? to.y : to.x;
        if (fixed < -clipLimit || fixed > clipLimit) return;
        if ((a < -clipLimit && b < -clipLimit) || (a > clipLimit && b > clipLimit)) return;
        a = std::clamp(a, -clipLimit, clipLimit);
        b = std::clamp(b, -clipLimit, clipLimit);
        if (a > b) std::swap(a, b);
        // One-pixel pens draw both end pixels.
        if (pen.getWidth() <= 1) ++b;
        if (vertical) {
            hdc->moveTo(fixed, a);
            hdc->lineTo(fixed, b);
        } else {
            hdc->moveTo(a, fixed);
            hdc->lineTo(b, fixed);
        }
        return;
    }
    if (!URect(0, 0, slantedLineLimit, slantedLineLimit).clipLine(&from, &to)) return;
    hdc->moveTo(from.x, from.y);
    hdc->lineTo(to.x, to.y);
}

void UPhysicalDrawDevice::drawSegments(std::int32_t* values, int count) {
    if (!values || count < 4 || !prepareLine()) return;
    const int segments = count / 4;
    if (count / 2 <= maxPolylinePoints) {
        // A waveform hands over a batch per channel of every event: the buffers stay between calls.
        thread_local std::vector<DrawPoint> points;
        thread_local std::vector<int> counts;
        points.clear();
        for (int i = 0; i < segments * 4; i += 2) points.push_back({ values[i], values[i + 1] });
        if (counts.size() < static_cast<std::size_t>(segments)) counts.resize(static_cast<std::size_t>(segments), 2);
        hdc->polyPolyline(points.data(), counts.data(), segments);
        return;
    }
    for (int i = 0; i < segments * 4; i += 4) {
        hdc->moveTo(values[i], values[i + 1]);
        hdc->lineTo(values[i + 2], values[i + 3]);
    }
}

void UPhysicalDrawDevice::drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy) {
    if (!tops || !bottoms || count <= 0 || !prepareLine()) return;
    hdc->columnSpans(left, tops, bottoms, count, dy);
}

void UPhysicalDrawDevice::frameRect(const URect& rect) {
    if (rect.isEmpty() || !prepareLine()) return;
    const int left = std::max(rect.left, -frameLimit);
    const int right = rect.right > frameLimit ? frameLimit : rect.right - 1;
    const int top = rect.top;
    const int bottom = rect.bottom - 1;
    hdc->moveTo(left, top);
    hdc->lineTo(right, top);
    hdc->lineTo(right, bottom);
    hdc->lineTo(left, bottom);
    hdc->lineTo(left, top);
}

namespace {

// The pixels the context lights from one end of a line along an axis up to, not including, the other.
bool exclusiveSpan(UPoint from, UPoint to, DrawRect& span) {
    if (from.x == to.x && from.y == to.y) return false;
    if (from.x == to.x) {
        span = from.y < to.y ? DrawRect { from.x, from.y, from.x + 1, to.y }
                             : DrawRect { from.x, to.y + 1, from.x + 1, from.y + 1 };
    } else {
        span = from.x < to.x ? DrawRect { from.x, from.y, to.x, from.y + 1 }
                             : DrawRect { to.x + 1, from.y, from.x + 1, from.y + 1 };
    }
    return true;
}

}  // namespace

// The spans are those frameRect and lineTo hand the context one line at a time: the frame's
// ends held inside frameLimit and its lines' ends left out, the lines' ends inside clipLimit
// and both of them drawn.
void UPhysicalDrawDevice::drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines,
                                          int count) {
    if (!lines) count = 0;
    const bool slanted = std::any_of(lines, lines + count, [](const UPenLine& line) {
        return line.from.x != line.to.x && line.from.y != line.to.y;
    });
    if (slanted || !hdc) {
        UDrawDevice::drawFramedLines(frame, frameColor, lines, count);
        return;
    }
    setPen(UPen(count > 0 ? lines[count - 1].color : frameColor));
    if (count > 0) penPosition = lines[count - 1].to;
    if ((frame.isEmpty() && count == 0) || !applyClip()) return;
    if (cachedRop != static_cast<std::int16_t>(DrawRop2::copyPen)) {
        hdc->setRop2(DrawRop2::copyPen);
        cachedRop = static_cast<std::int16_t>(DrawRop2::copyPen);
    }
    thread_local std::vector<DrawRect> spans;
    thread_local std::vector<DrawColor> colors;
    spans.clear();
    colors.clear();
    if (!frame.isEmpty()) {
        const int left = std::max(frame.left, -frameLimit);
        const int right = frame.right > frameLimit ? frameLimit : frame.right - 1;
        const int top = frame.top;
        const int bottom = frame.bottom - 1;
        const UPoint corners[] { { left, top }, { right, top }, { right, bottom }, { left, bottom }, { left, top } };
        const DrawColor color = toDrawColor(frameColor.toColorRef());
        DrawRect span;
        for (int i = 0; i < 4; ++i) {
            if (!exclusiveSpan(corners[i], corners[i + 1], span)) continue;
            spans.push_back(span);
            colors.push_back(color);
        }
    }
    for (int i = 0; i < count; ++i) {
        const UPoint from = lines[i].from;
        const UPoint to = lines[i].to;
        const bool vertical = from.x == to.x;
        const int fixed = vertical ? from.x : from.y;
        int a = vertical ? from.y : from.x;
        int b = vertical ? to.y : to.x;
        if (fixed < -clipLimit || fixed > clipLimit) continue;
        if ((a < -clipLimit && b < -clipLimit) || (a > clipLimit && b > clipLimit)) continue;
        a = std::clamp(a, -clipLimit, clipLimit);
        b = std::clamp(b, -clipLimit, clipLimit);
        if (a > b) std::swap(a, b);
        ++b;
        spans.push_back(vertical ? DrawRect { fixed, a, fixed + 1, b } : DrawRect { a, fixed, b, fixed + 1 });
        colors.push_back(toDrawColor(lines[i].color.toColorRef()));
    }
    hdc->axisSpans(spans.data(), colors.data(), static_cast<int>(spans.size()));
}

void UPhysicalDrawDevice::fillRect(const URect& rect) {
    if (rect.isEmpty() || !prepareFill()) return;
    if (!cachedPattern) {
        URect area = rect;
        area.intersect(appliedClip);
        hdc->fillRect(toDraw(area), createdBrush.get());
        return;
    }
    // Tiles from the rectangle's top-left; the rectangle bounds them, so that
    // the last row and column do not spill past its right and bottom.
    const DrawSurface* tile = cachedPattern;
    DrawRegion region({ rect.left, rect.top, rect.right, rect.bottom });
    region.intersectRect(toDraw(appliedClip));
    DrawContext& context = *hdc;
    context.selectClipRegion(&region);
    for (int y = rect.top; y < rect.bottom; y += tile->getHeight()) {
        for (int x = rect.left; x < rect.right; x += tile->getWidth())
            context.bitBlt(x, y, tile->getWidth(), tile->getHeight(), tile, 0, 0);
    }
    const DrawRegion applied(toDraw(appliedClip));
    context.selectClipRegion(&applied);
}

void UPhysicalDrawDevice::eraseRect(const URect& rect) {
    if (!prepareErase()) return;
    hdc->fillRect(toDraw(rect), DrawBrush::whiteBrush());
}

void UPhysicalDrawDevice::fillRects(const URect* rects, int count) {
    if (count <= 0 || !prepareFill()) return;
    if (cachedPattern) {
        for (int i = 0; i < count; ++i) fillRect(rects[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (rects[i].isEmpty()) continue;
        URect area = rects[i];
        area.intersect(appliedClip);
        hdc->fillRect(toDraw(area), createdBrush.get());
    }
}

void UPhysicalDrawDevice::invertRect(const URect& rect) {
    if (rect.isEmpty() || !applyClip()) return;
    hdc->invertRect(toDraw(rect));
}

void UPhysicalDrawDevice::frameOval(const URect& rect) {
    if (!prepareLine()) return;
    hdc->arc(toDraw(rect));
}

void UPhysicalDrawDevice::fillOval(const URect& rect) {
    if (!prepareFill() || !prepareLine()) return;
    hdc->ellipse(toDraw(rect));
}

void UPhysicalDrawDevice::framePolygon(const UPolygon& polygon) {
    if (!prepareLine()) return;
    const std::vector<DrawPoint> points = pointsOf(polygon);
    DrawBrush* previous = hdc->selectBrush(DrawBrush::nullBrush());
    hdc->polygon(points.data(), static_cast<int>(points.size()));
    hdc->selectBrush(previous);
}

void UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon) {
    if (!prepareFill()) return;
    const std::vector<DrawPoint> points = pointsOf(polygon);
    DrawPen* previous = hdc->selectPen(DrawPen::nullPen());
    hdc->polygon(points.data(), static_cast<int>(points.size()));
    hdc->selectPen(previous);
}

void UPhysicalDrawDevice::drawPolygonLines(const UPolygon& polygon) {
    if (!prepareLine()) return;
    const std::vector<DrawPoint> points = pointsOf(polygon);
    hdc->polyline(points.data(), static_cast<int>(points.size()));
}

void UPhysicalDrawDevice::drawText(const char* text, const UPoint& point) {
    if (!text || !prepareText()) return;
    hdc->setTextAlign(DrawTextAlign::baseline);
    if (point.x < -textLimit - 1 || point.x > textLimit) return;
    hdc->textOut(point.x, point.y, text);
}

void UPhysicalDrawDevice::drawChar(char character, const UPoint& point) {
    const char text[2] { character, '\0' };
    drawText(text, point);
}

void UPhysicalDrawDevice::drawTextInRect(const char* text, const URect& rect, int flags, int margin) {
    if (!text) return;
    int width = 0;
    UFontMetrics metrics;
    if (prepareFont()) {
        width = hdc->getTextWidth(text);
        metricsOfSelectedFont(&metrics);
    }
    int x = rect.left + (rect.getWidth() - width) / 2;
    if ((flags & 0x0F) == alignLeft) x = rect.left + margin;
    if ((flags & 0x0F) == alignRight) x = rect.right - width - margin - 1;
    const int down = flags & 0xF0;
    int y = rect.top + (rect.getHeight() - metrics.descent - metrics.ascent) / 2 + metrics.ascent;
    if (down == alignTop) y = rect.top + metrics.ascent - metrics.descent;
    if (down == alignBottom) y = rect.bottom;
    drawText(text, { x, y });
}

int UPhysicalDrawDevice::getTextWidth(const char* text) {
    if (!text || !prepareFont()) return 0;
    return hdc->getTextWidth(text);
}

void UPhysicalDrawDevice::getTextBounds(const char* text, URect* bounds) {
    *bounds = URect();
    if (!prepareFont()) return;
    UFontMetrics metrics;
    metricsOfSelectedFont(&metrics);
    *bounds = URect(0, 0, text ? hdc->getTextWidth(text) : 0, metrics.height);
}

void UPhysicalDrawDevice::getFontMetrics(UFontMetrics* metrics) {
    *metrics = UFontMetrics();
    if (prepareFont()) metricsOfSelectedFont(metrics);
}

void UPhysicalDrawDevice::metricsOfSelectedFont(UFontMetrics* metrics) const {
    const DrawTextMetrics& measured = hdc->getTextMetrics();
    metrics->height = measured.height;
    metrics->ascent = measured.ascent;
    metrics->descent = measured.descent;
    metrics->externalLeading = measured.externalLeading;
}

void UPhysicalDrawDevice::drawBitmapInRect(UBitmap* bitmap, const URect& source, const URect& destination, int mode) {
    if (!bitmap || !prepareBitmap()) return;
    bitmap->drawOn(this, source, destination, mode);
}

void UPhysicalDrawDevice::drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) {
    if (!bitmap) return;
    const URect source(bitmap->getWidth(), bitmap->getHeight());
    URect destination = source;
    destination.offsetByPoint(point);
    drawBitmapInRect(bitmap, source, destination, mode);
}

// A device of its own has no window to repaint what the move uncovers.
void UPhysicalDrawDevice::scrollRect(const URect& rect, const UPoint& delta) {
    DrawRegion uncovered;
    scrollPixels(rect, delta, &uncovered);
}

void UPhysicalDrawDevice::scrollPixels(const URect& rect, const UPoint& delta, DrawRegion* uncovered) {
    if (!applyClip()) return;
    hdc->scroll(toDraw(rect), delta.x, delta.y, uncovered);
}
