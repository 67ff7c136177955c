#include "platform/draw/DrawContext.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawPixelKernels.h"
#include "platform/draw/DrawSurface.h"
#include "platform/draw/DrawTextCache.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Coverage of at least half a pixel counts as covered.
constexpr unsigned char maskCovered { 0x80 };
// Coordinates are held within this far from the origin once they are moved
// onto the surface, so that no sum or width overflows; nothing that far away
// is ever on a surface.
constexpr std::int64_t coordinateLimit { std::int64_t { 1 } << 28 };

bool holds(const DrawRect& outer, const DrawRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int shifted(std::int64_t value, std::int64_t by) {
    return static_cast<int>(std::clamp(value + by, -coordinateLimit, coordinateLimit));
}

DrawRect boundsOf(const DrawPoint* points, int count, int margin, DrawPoint origin) {
    DrawRect bounds { points[0].x, points[0].y, points[0].x, points[0].y };
    for (int i = 1; i < count; ++i) {
        bounds.left = std::min(bounds.left, points[i].x);
        bounds.top = std::min(bounds.top, points[i].y);
        bounds.right = std::max(bounds.right, points[i].x);
        bounds.bottom = std::max(bounds.bottom, points[i].y);
    }
    return { shifted(bounds.left, std::int64_t { origin.x } - margin),
             shifted(bounds.top, std::int64_t { origin.y } - margin),
             shifted(bounds.right, std::int64_t { origin.x } + margin + 1),
             shifted(bounds.bottom, std::int64_t { origin.y } + margin + 1) };
}

// The source coordinate whose pixel centre lies nearest to the destination's.
int nearestSource(std::int64_t offset, std::int64_t sourceStart, std::int64_t sourceLength,
                  std::int64_t destinationLength) {
    return static_cast<int>(sourceStart + (2 * offset + 1) * sourceLength / (2 * destinationLength));
}

std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t alpha = source >> 24;
    if (alpha == 0xFF) return source;
    if (alpha == 0) return destination;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t d = (destination >> shift) & 0xFF;
        result |= std::min<std::uint32_t>(0xFF, s + (d * (0xFF - alpha) + 127) / 0xFF) << shift;
    }
    return result;
}

}  // namespace

DrawContext::DrawContext(DrawSurface* target)
    : target(target),
      bounds(target->getBounds()),
      cairo(cairo_create(target->getCairoSurface())),
      pen(DrawPen::blackPen()),
      brush(DrawBrush::whiteBrush()),
      font(DrawFont::systemFont()) {
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    updateClip();
}

DrawContext::DrawContext(const DrawRect& bounds)
    : bounds(bounds), pen(DrawPen::blackPen()), brush(DrawBrush::whiteBrush()), font(DrawFont::systemFont()) {
    updateClip();
}

DrawContext::~DrawContext() {
    if (cairo) cairo_destroy(cairo);
    if (target) target->beginDirectAccess();
}

int DrawContext::shiftedBy(std::int64_t value, std::int64_t by) {
    return shifted(value, by);
}

DrawRect DrawContext::toSurface(const DrawRect& rect) const {
    return { shifted(rect.left, origin.x), shifted(rect.top, origin.y), shifted(rect.right, origin.x),
             shifted(rect.bottom, origin.y) };
}

void DrawContext::setOrigin(int x, int y) {
    origin = { x, y };
    updateClip();
}

void DrawContext::setSystemClip(const DrawRegion* region) {
    hasSystemClip = region != nullptr;
    if (region) {
        systemClip = *region;
        systemRects = region->getRects();
    }
    updateClip();
}

void DrawContext::selectClipRegion(const DrawRegion* region) {
    hasSelectedClip = region != nullptr;
    if (region) {
        const int count = region->getRectCount();
        selectedIsRect = count <= 1;
        if (selectedIsRect) {
            selectedRect = count == 1 ? region->getRect(0) : DrawRect {};
        } else {
            selectedClip = *region;
        }
    }
    updateClip();
}

// Views clip to one rectangle after another while a window paints: no region is made for them.
void DrawContext::selectClipRect(const DrawRect& rect) {
    // As a region holds it: within the coordinate limit, and nothing when empty.
    const DrawRect held = rect.isEmpty() ? DrawRect {}
                                         : DrawRect { shifted(rect.left, 0), shifted(rect.top, 0),
                                                      shifted(rect.right, 0), shifted(rect.bottom, 0) };
    // The clip follows the selection whenever any part of it changes, so the same rectangle again changes nothing.
    if (hasSelectedClip && selectedIsRect && held == selectedRect) return;
    hasSelectedClip = true;
    selectedIsRect = true;
    selectedRect = held;
    updateClip();
}

DrawRegion DrawContext::getClipRegion() const {
    DrawRegion result = clipRegion();
    result.translate(-origin.x, -origin.y);
    return result;
}

const DrawRegion& DrawContext::clipRegion() const {
    if (clipRegionStale) {
        clip = clipRects.empty() ? DrawRegion() : DrawRegion(clipRects.front());
        for (std::size_t i = 1; i < clipRects.size(); ++i) clip.unionRect(clipRects[i]);
        clipRegionStale = false;
    }
    return clip;
}

void DrawContext::updateClip() {
    cairoClipStale = true;
    if (!hasSelectedClip || selectedIsRect) {
        // Each rectangle of the system clip cut by the selected one: the same pixels as the regions' intersection.
        DrawRect area = bounds;
        if (hasSelectedClip)
            area = area.intersected(selectedRect.isEmpty()
                                        ? DrawRect {}
                                        : DrawRect { selectedRect.left + origin.x, selectedRect.top + origin.y,
                                                     selectedRect.right + origin.x, selectedRect.bottom + origin.y });
        // The system clip's rectangles are apart from each other: the one that holds the area
        // leaves nothing of it to the others. Views clip one after another inside the same
        // rectangle of a window's update region, so the clip is most often that one rectangle,
        // its own bounds, written over the one it replaces.
        if (!area.isEmpty() && (!hasSystemClip || (holdingSystemRect < systemRects.size() &&
                                                   holds(systemRects[holdingSystemRect], area)))) {
            if (clipRects.size() == 1) {
                clipRects.front() = area;
            } else {
                clipRects.assign(1, area);
            }
            clipBounds = area;
            clipRegionStale = true;
            return;
        }
        clipRects.clear();
        clipBounds = {};
        if (hasSystemClip) {
            for (std::size_t i = 0; i < systemRects.size(); ++i) {
                const DrawRect part = systemRects[i].intersected(area);
                if (part.isEmpty()) continue;
                clipRects.push_back(part);
                if (part == area) holdingSystemRect = i;
            }
        }
        for (const DrawRect& r : clipRects)
            clipBounds = clipBounds.isEmpty()
                             ? r
                             : DrawRect { std::min(clipBounds.left, r.left), std::min(clipBounds.top, r.top),
                                          std::max(clipBounds.right, r.right), std::max(clipBounds.bottom, r.bottom) };
        clipRegionStale = true;
        return;
    }
    clip = hasSystemClip ? systemClip : DrawRegion(bounds);
    clip.intersectRect(bounds);
    if (hasSelectedClip) {
        DrawRegion selected = selectedClip;
        selected.translate(origin.x, origin.y);
        clip.intersectRegion(selected);
    }
    clipRects.clear();
    for (int i = 0; i < clip.getRectCount(); ++i) clipRects.push_back(clip.getRect(i));
    clipBounds = clip.getBounds();
    clipRegionStale = false;
}

bool DrawContext::inClip(int x, int y) const {
    if (!clipBounds.contains(x, y)) return false;
    if (clipRects.size() == 1) return true;
    return std::any_of(clipRects.begin(), clipRects.end(), [x, y](const DrawRect& r) { return r.contains(x, y); });
}

DrawPen* DrawContext::selectPen(DrawPen* newPen) {
    DrawPen* old = pen;
    pen = newPen ? newPen : DrawPen::blackPen();
    return old;
}

DrawBrush* DrawContext::selectBrush(DrawBrush* newBrush) {
    DrawBrush* old = brush;
    brush = newBrush ? newBrush : DrawBrush::whiteBrush();
    return old;
}

DrawFont* DrawContext::selectFont(DrawFont* newFont) {
    DrawFont* old = font;
    font = newFont ? newFont : DrawFont::systemFont();
    return old;
}

std::uint32_t DrawContext::combine(std::uint32_t destination, std::uint32_t color) const {
    switch (rop2) {
    case DrawRop2::mergePen: return 0xFF000000u | ((destination | color) & 0xFFFFFFu);
    // The alpha stays, so drawing twice gives back the very same word.
    case DrawRop2::notXorPen: return (destination & 0xFF000000u) | (~(destination ^ color) & 0xFFFFFFu);
    case DrawRop2::copyPen: break;
    }
    return drawOpaque(color);
}

void DrawContext::plot(int x, int y, std::uint32_t color) {
    if (!inClip(x, y)) return;
    std::uint32_t& pixel = target->getRow(y)[x];
    pixel = combine(pixel, color);
}

void DrawContext::lineTo(int x, int y) {
    const DrawPoint to { x, y };
    if (pen->getStyle() != DrawPenStyle::null) {
        if (pen->isThin()) {
            thinLine(position, to, pen->getStyle() == DrawPenStyle::dot);
        } else {
            wideLine(position, to);
        }
    }
    position = to;
}

// Pixel i of a line lies at i steps along the major axis and at the nearest
// pixel across it; i runs from the start up to, not including, the end. Only
// the steps that reach the clip bounds are visited. Lines along an axis (a
// waveform's columns, a grid's rules) are spans: they are written clip
// rectangle by clip rectangle without testing each pixel, as are slanted
// lines that lie wholly inside one clip rectangle.
void DrawContext::thinLine(DrawPoint from, DrawPoint to, bool dotted) {
    target->beginDirectAccess();
    target->endDirectAccess(thinLinePixels(from, to, dotted));
}

DrawRect DrawContext::thinLinePixels(DrawPoint from, DrawPoint to, bool dotted) {
    const std::int64_t x0 = std::int64_t { from.x } + origin.x;
    const std::int64_t y0 = std::int64_t { from.y } + origin.y;
    const std::int64_t dx = std::int64_t { to.x } - from.x;
    const std::int64_t dy = std::int64_t { to.y } - from.y;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const std::int64_t steps = xMajor ? adx : ady;
    if (steps == 0 || clipRects.empty()) return {};
    const std::int64_t major0 = xMajor ? x0 : y0;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minorDelta = xMajor ? ady : adx;
    const std::int64_t low = xMajor ? clipBounds.left : clipBounds.top;
    const std::int64_t high = (xMajor ? clipBounds.right : clipBounds.bottom) - 1;
    std::int64_t first = majorSign > 0 ? low - major0 : major0 - high;
    std::int64_t last = majorSign > 0 ? high - major0 : major0 - low;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, steps - 1);
    if (first > last) return {};
    // Lines along an axis (frames, bevels, rules) need no division to stay on their row or column.
    auto minorAt = [&](std::int64_t i) {
        if (minorDelta == 0) return xMajor ? y0 : x0;
        return (xMajor ? y0 : x0) + minorSign * ((2 * i * minorDelta + steps) / (2 * steps));
    };
    // The pixels from step first to step last lie in this box (major ends within the clip bounds).
    const std::int64_t majorLow = std::min(major0 + majorSign * first, major0 + majorSign * last);
    const std::int64_t majorHigh = std::max(major0 + majorSign * first, major0 + majorSign * last);
    const std::int64_t minorLow = std::min(minorAt(first), minorAt(last));
    const std::int64_t minorHigh = std::max(minorAt(first), minorAt(last));
    if (minorHigh < (xMajor ? clipBounds.top : clipBounds.left)) return {};
    if (minorLow >= (xMajor ? clipBounds.bottom : clipBounds.right)) return {};
    const auto clampToInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -coordinateLimit, coordinateLimit));
    };
    const DrawRect box = xMajor ? DrawRect { clampToInt(majorLow), clampToInt(minorLow), clampToInt(majorHigh + 1),
                                             clampToInt(minorHigh + 1) }
                                : DrawRect { clampToInt(minorLow), clampToInt(majorLow), clampToInt(minorHigh + 1),
                                             clampToInt(majorHigh + 1) };
    const std::uint32_t color = pen->getColor();
    if (minorDelta == 0 && !dotted) {
        for (const DrawRect& r : clipRects) fillSpan(box.intersected(r), color);
    } else {
        const bool inside = std::any_of(clipRects.begin(), clipRects.end(),
                                        [&box](const DrawRect& r) { return box.intersected(r) == box; });
        for (std::int64_t i = first; i <= last; ++i) {
            if (dotted && (i & 1)) continue;
            const std::int64_t major = major0 + majorSign * i;
            const std::int64_t minor = minorAt(i);
            if (minor < INT32_MIN || minor > INT32_MAX) continue;
            const int px = static_cast<int>(xMajor ? major : minor);
            const int py = static_cast<int>(xMajor ? minor : major);
            if (inside) {
                std::uint32_t& pixel = target->getRow(py)[px];
                pixel = combine(pixel, color);
            } else {
                plot(px, py, color);
            }
        }
    }
    return box.intersected(clipBounds);
}

// Pen pixels over a rectangle already inside the clip (surface coordinates).
void DrawContext::fillSpan(const DrawRect& area, std::uint32_t color) {
    if (area.isEmpty()) return;
    if (rop2 == DrawRop2::copyPen) {
        DrawPixelKernels::fillBox(target->getRow(area.top) + area.left, target->getStride(), area.width(),
                                  area.height(), drawOpaque(color));
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = target->getRow(y);
        for (int x = area.left; x < area.right; ++x) row[x] = combine(row[x], color);
    }
}

void DrawContext::wideLine(DrawPoint from, DrawPoint to) {
    const int width = pen->getWidth();
    const DrawPoint a { shifted(from.x, origin.x), shifted(from.y, origin.y) };
    const DrawPoint b { shifted(to.x, origin.x), shifted(to.y, origin.y) };
    if (pen->hasFlatEnds() && (a.x == b.x || a.y == b.y)) {
        // Straight wide lines with flat ends cover exactly the pixels between the two ends.
        const int half = width / 2;
        DrawRect band;
        if (a.y == b.y) {
            band = { std::min(a.x, b.x), a.y - half, std::max(a.x, b.x), a.y - half + width };
        } else {
            band = { a.x - half, std::min(a.y, b.y), a.x - half + width, std::max(a.y, b.y) };
        }
        target->beginDirectAccess();
        for (const DrawRect& r : clipRects) {
            const DrawRect area = band.intersected(r);
            for (int y = area.top; y < area.bottom; ++y) {
                std::uint32_t* row = target->getRow(y);
                for (int x = area.left; x < area.right; ++x) row[x] = combine(row[x], pen->getColor());
            }
        }
        target->endDirectAccess(band);
        return;
    }
    const DrawPoint ends[2] { a, b };
    rasterize(
        boundsOf(ends, 2, width, {}),
        [a, b](cairo_t* c) {
            cairo_move_to(c, a.x + 0.5, a.y + 0.5);
            cairo_line_to(c, b.x + 0.5, b.y + 0.5);
        },
        true, width, pen->hasFlatEnds(), pen->getColor());
}

void DrawContext::outline(const DrawPoint* points, int count, bool closed) {
    if (count < 2 || pen->getStyle() == DrawPenStyle::null) return;
    if (pen->isThin()) {
        target->beginDirectAccess();
        DrawRect written;
        thinPolyline(points, count, closed, written);
        target->endDirectAccess(written);
        return;
    }
    const DrawPoint shift = origin;
    rasterize(
        boundsOf(points, count, pen->getWidth(), origin),
        [points, count, closed, shift](cairo_t* c) {
            cairo_move_to(c, shifted(points[0].x, shift.x) + 0.5, shifted(points[0].y, shift.y) + 0.5);
            for (int i = 1; i < count; ++i)
                cairo_line_to(c, shifted(points[i].x, shift.x) + 0.5, shifted(points[i].y, shift.y) + 0.5);
            if (closed) cairo_close_path(c);
        },
        true, pen->getWidth(), pen->hasFlatEnds(), pen->getColor());
}

void DrawContext::thinPolyline(const DrawPoint* points, int count, bool closed, DrawRect& written) {
    const bool dotted = pen->getStyle() == DrawPenStyle::dot;
    auto add = [&written](const DrawRect& box) {
        if (box.isEmpty()) return;
        written = written.isEmpty()
                      ? box
                      : DrawRect { std::min(written.left, box.left), std::min(written.top, box.top),
                                   std::max(written.right, box.right), std::max(written.bottom, box.bottom) };
    };
    for (int i = 0; i + 1 < count; ++i) add(thinLinePixels(points[i], points[i + 1], dotted));
    if (closed && count >= 2) add(thinLinePixels(points[count - 1], points[0], dotted));
}

void DrawContext::rasterize(const DrawRect& bounds, const PathBuilder& path, bool stroke, double lineWidth,
                            bool flatEnds, std::uint32_t color) {
    const DrawRect area = bounds.intersected(clipBounds);
    if (area.isEmpty()) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.width(), area.height());
    cairo_t* c = cairo_create(mask);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    cairo_translate(c, -area.left, -area.top);
    path(c);
    if (stroke) {
        cairo_set_line_width(c, lineWidth);
        cairo_set_line_cap(c, flatEnds ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(c);
    } else {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(c);
    }
    cairo_destroy(c);
    cairo_surface_flush(mask);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    target->beginDirectAccess();
    for (int y = area.top; y < area.bottom; ++y) {
        const unsigned char* row = coverage + static_cast<std::ptrdiff_t>(y - area.top) * maskStride;
        for (int x = area.left; x < area.right; ++x) {
            if (row[x - area.left] >= maskCovered) plot(x, y, color);
        }
    }
    target->endDirectAccess(area);
    cairo_surface_destroy(mask);
}

void DrawContext::polyline(const DrawPoint* points, int count) {
    if (points) outline(points, count, false);
}

void DrawContext::polyPolyline(const DrawPoint* points, const int* counts, int polylines) {
    if (!points || !counts) return;
    if (pen->isThin() && pen->getStyle() != DrawPenStyle::null) {
        // One direct access for them all: a waveform hands thousands of segments at once.
        const bool solid = pen->getStyle() == DrawPenStyle::solid;
        target->beginDirectAccess();
        DrawRect written;
        runTops.clear();
        runBottoms.clear();
        for (int i = 0; i < polylines; ++i) {
            const DrawPoint* line = points;
            points += counts[i];
            if (solid && counts[i] == 2 && line[0].x == line[1].x && line[0].y != line[1].y) {
                addToColumnRun(line[0], line[1], written);
                continue;
            }
            drawColumnRun(written);
            thinPolyline(line, counts[i], false, written);
        }
        drawColumnRun(written);
        target->endDirectAccess(written);
        return;
    }
    for (int i = 0; i < polylines; ++i) {
        outline(points, counts[i], false);
        points += counts[i];
    }
}

void DrawContext::columnSpans(int left, const int* tops, const int* bottoms, int count, int dy) {
    if (!tops || !bottoms || count <= 0 || pen->getStyle() == DrawPenStyle::null) return;
    if (!target || !pen->isThin() || pen->getStyle() != DrawPenStyle::solid) {
        std::vector<DrawPoint> points;
        for (int i = 0; i < count; ++i) {
            if (bottoms[i] < tops[i]) continue;
            points.push_back({ left + i, tops[i] + dy });
            points.push_back({ left + i, bottoms[i] + dy });
        }
        const std::vector<int> counts(points.size() / 2, 2);
        if (!counts.empty()) polyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
        return;
    }
    target->beginDirectAccess();
    DrawRect written;
    runLeft = shifted(left, origin.x);
    // Written in place: the run's vectors keep their room from one waveform to the next.
    runTops.resize(static_cast<std::size_t>(count));
    runBottoms.resize(static_cast<std::size_t>(count));
    // A column left out lights no row and leaves the run's box alone.
    DrawPixelKernels::moveColumnSpans(tops, bottoms, count, std::int64_t { origin.y } + dy,
                                      static_cast<int>(coordinateLimit), runTops.data(), runBottoms.data());
    drawColumnRun(written);
    target->endDirectAccess(written);
}

void DrawContext::axisSpans(const DrawRect* spans, const DrawColor* colors, int count) {
    if (!spans || !colors || count <= 0 || !target || clipRects.empty()) return;
    target->beginDirectAccess();
    DrawRect written;
    for (int i = 0; i < count; ++i) {
        const DrawRect area = toSurface(spans[i]);
        for (const DrawRect& r : clipRects) fillSpan(area.intersected(r), colors[i]);
        const DrawRect drawn = area.intersected(clipBounds);
        if (drawn.isEmpty()) continue;
        written = written.isEmpty()
                      ? drawn
                      : DrawRect { std::min(written.left, drawn.left), std::min(written.top, drawn.top),
                                   std::max(written.right, drawn.right), std::max(written.bottom, drawn.bottom) };
    }
    target->endDirectAccess(written);
}

// A vertical line lights the rows from its start up to, not including, its
// end; held in surface coordinates until the run of columns ends.
void DrawContext::addToColumnRun(DrawPoint from, DrawPoint to, DrawRect& written) {
    const int x = shifted(from.x, origin.x);
    if (!runTops.empty() && x != runLeft + static_cast<int>(runTops.size())) drawColumnRun(written);
    if (runTops.empty()) runLeft = x;
    const bool down = to.y > from.y;
    runTops.push_back(shifted(down ? from.y : std::int64_t { to.y } + 1, origin.y));
    runBottoms.push_back(shifted(down ? to.y : std::int64_t { from.y } + 1, origin.y));
}

// The run row by row, so that neighbouring columns share the memory they
// write; within each clip rectangle a pixel is lit when its row lies in its
// column's span.
void DrawContext::drawColumnRun(DrawRect& written) {
    if (runTops.empty()) return;
    const int columns = static_cast<int>(runTops.size());
    const DrawPixelKernels::RowRange rows = DrawPixelKernels::columnRunRows(runTops.data(), runBottoms.data(), columns);
    const DrawRect box { runLeft, rows.top, shifted(runLeft, columns), rows.bottom };
    const std::uint32_t color = pen->getColor();
    const bool copy = rop2 == DrawRop2::copyPen;
    for (const DrawRect& r : clipRects) {
        const DrawRect part = box.intersected(r);
        if (part.isEmpty()) continue;
        const int* tops = runTops.data() + (part.left - runLeft);
        const int* bottoms = runBottoms.data() + (part.left - runLeft);
        const int width = part.width();
        if (copy) {
            DrawPixelKernels::lightColumnRun(target->getRow(part.top) + part.left, target->getStride(), tops, bottoms,
                                             width, part.top, part.bottom, drawOpaque(color));
        } else {
            for (int y = part.top; y < part.bottom; ++y) {
                std::uint32_t* row = target->getRow(y) + part.left;
                for (int i = 0; i < width; ++i)
                    if (y >= tops[i] && y < bottoms[i]) row[i] = combine(row[i], color);
            }
        }
        written = written.isEmpty()
                      ? part
                      : DrawRect { std::min(written.left, part.left), std::min(written.top, part.top),
                                   std::max(written.right, part.right), std::max(written.bottom, part.bottom) };
    }
    runTops.clear();
    runBottoms.clear();
}

void DrawContext::polygon(const DrawPoint* points, int count) {
    if (!points || count < 2) return;
    if (!brush->isNull() && count >= 3) {
        const DrawPoint shift = origin;
        rasterize(
            boundsOf(points, count, 0, origin),
            [points, count, shift](cairo_t* c) {
                cairo_move_to(c, shifted(points[0].x, shift.x), shifted(points[0].y, shift.y));
                for (int i = 1; i < count; ++i)
                    cairo_line_to(c, shifted(points[i].x, shift.x), shifted(points[i].y, shift.y));
                cairo_close_path(c);
            },
            false, 0, false, brush->getColor());
    }
    outline(points, count, true);
}

void DrawContext::ellipse(const DrawRect& rect) {
    if (rect.isEmpty()) return;
    if (!brush->isNull()) {
        const DrawRect area = toSurface(rect);
        rasterize(
            area,
            [area](cairo_t* c) {
                cairo_save(c);
                cairo_translate(c, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
                cairo_scale(c, area.width() / 2.0, area.height() / 2.0);
                cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(c);
            },
            false, 0, false, brush->getColor());
    }
    arc(rect);
}

void DrawContext::arc(const DrawRect& rect) {
    if (rect.isEmpty() || pen->getStyle() == DrawPenStyle::null) return;
    const DrawRect area = toSurface(rect);
    const int width = pen->isThin() ? 1 : pen->getWidth();
    // The outline runs through the centres of the rectangle's outermost pixels.
    const double radiusX = std::max(0.5, (area.width() - 1) / 2.0);
    const double radiusY = std::max(0.5, (area.height() - 1) / 2.0);
    rasterize(
        { area.left - width, area.top - width, area.right + width, area.bottom + width },
        [area, radiusX, radiusY](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
            cairo_scale(c, radiusX, radiusY);
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
        },
        true, width, false, pen->getColor());
}

void DrawContext::fillRect(const DrawRect& rect, const DrawBrush* fillBrush) {
    if (!fillBrush || fillBrush->isNull()) return;
    fillArea(rect, fillBrush->getColor());
}

void DrawContext::fillArea(const DrawRect& rect, DrawColor color) {
    if (rect.isEmpty()) return;
    const DrawRect area = toSurface(rect);
    const std::uint32_t word = drawOpaque(color);
    target->beginDirectAccess();
    for (const DrawRect& r : clipRects) {
        const DrawRect part = area.intersected(r);
        if (part.isEmpty()) continue;
        DrawPixelKernels::fillBox(target->getRow(part.top) + part.left, target->getStride(), part.width(),
                                  part.height(), word);
    }
    target->endDirectAccess(area);
}

void DrawContext::invertRect(const DrawRect& rect) {
    if (rect.isEmpty()) return;
    const DrawRect area = toSurface(rect);
    target->beginDirectAccess();
    for (const DrawRect& r : clipRects) {
        const DrawRect part = area.intersected(r);
        for (int y = part.top; y < part.bottom; ++y) {
            std::uint32_t* row = target->getRow(y);
            for (int x = part.left; x < part.right; ++x) row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0xFFFFFFu);
        }
    }
    target->endDirectAccess(area);
}

void DrawContext::setPixel(int x, int y, DrawColor color) {
    const int px = shifted(x, origin.x);
    const int py = shifted(y, origin.y);
    if (!inClip(px, py)) return;
    target->beginDirectAccess();
    target->setPixel(px, py, drawOpaque(color));
    target->endDirectAccess({ px, py, px + 1, py + 1 });
}

std::uint32_t DrawContext::getPixel(int x, int y) const {
    const int px = shifted(x, origin.x);
    const int py = shifted(y, origin.y);
    if (!inClip(px, py)) return invalidColor;
    return target->getColor(px, py);
}

void DrawContext::prepareCairo() {
    if (!cairoClipStale) return;
    cairo_reset_clip(cairo);
    for (const DrawRect& r : clipRects) cairo_rectangle(cairo, r.left, r.top, r.width(), r.height());
    cairo_clip(cairo);
    cairoClipStale = false;
}

void DrawContext::textOut(int x, int y, const char* text, int length) {
    if (text == nullptr || clipRects.empty()) return;
    const DrawTextMetrics& metrics = font->getMetrics();
    x = shifted(x, 0);
    int baseline = shifted(y, 0);
    if (textAlign == DrawTextAlign::top) baseline += metrics.ascent;
    if (textAlign == DrawTextAlign::bottom) baseline -= metrics.descent;
    if (bkMode == DrawBkMode::opaque) {
        fillArea(
            { x, baseline - metrics.ascent, shifted(x, font->getTextWidth(text, length)), baseline + metrics.descent },
            bkColor);
    }
    const int left = shifted(x, origin.x);
    const int top = shifted(baseline, origin.y);
    target->beginDirectAccess();
    DrawTextCache::Line& line = font->lineFor(text, length);
    if (!font->maskLine(line)) {
        prepareCairo();
        target->getCairoSurface();  // cairo then knows what was written directly before it draws
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cairo, ((textColor >> 16) & 0xFF) / 255.0, ((textColor >> 8) & 0xFF) / 255.0,
                             (textColor & 0xFF) / 255.0);
        font->show(cairo, left, top, text, length);
        cairo_surface_flush(target->getCairoSurface());
        return;
    }
    // The kept coverage of the line, composited clip rectangle by clip rectangle.
    const std::int64_t maskX = std::int64_t { left } + line.maskLeft;
    const std::int64_t maskY = std::int64_t { top } - line.baseline + line.maskTop;
    if (line.maskWidth == 0 || maskX > INT_MAX - line.maskWidth || maskX < INT_MIN ||
        maskY > INT_MAX - line.maskHeight || maskY < INT_MIN)
        return;
    const DrawRect box { static_cast<int>(maskX), static_cast<int>(maskY), static_cast<int>(maskX) + line.maskWidth,
                         static_cast<int>(maskY) + line.maskHeight };
    const std::uint32_t source = drawOpaque(textColor);
    DrawRect written { box.right, box.bottom, box.left, box.top };
    for (const DrawRect& r : clipRects) {
        const DrawRect part = box.intersected(r);
        if (part.isEmpty()) continue;
        const std::uint8_t* coverage =
            line.mask.data() + static_cast<std::size_t>(part.top - box.top) * line.maskWidth + (part.left - box.left);
        DrawPixelKernels::coverText(target->getRow(part.top) + part.left, target->getStride(), coverage, line.maskWidth,
                                    part.width(), part.height(), source);
        written = { std::min(written.left, part.left), std::min(written.top, part.top),
                    std::max(written.right, part.right), std::max(written.bottom, part.bottom) };
    }
    target->endDirectAccess(written);
}

int DrawContext::getTextWidth(const char* text, int length) const {
    return font->getTextWidth(text, length);
}

const DrawTextMetrics& DrawContext::getTextMetrics() const {
    return font->getMetrics();
}

void DrawContext::bitBlt(int x, int y, int width, int height, const DrawSurface* source, int sourceX, int sourceY) {
    blit({ x, y, x + width, y + height }, source, { sourceX, sourceY, sourceX + width, sourceY + height },
         BlitMode::copy, 0);
}

void DrawContext::stretchBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect) {
    blit(destination, source, sourceRect, BlitMode::copy, 0);
}

void DrawContext::transparentBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect,
                                 DrawColor key) {
    blit(destination, source, sourceRect, BlitMode::key, key);
}

void DrawContext::alphaBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect) {
    blit(destination, source, sourceRect, BlitMode::alpha, 0);
}

void DrawContext::blit(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect,
                       BlitMode mode, DrawColor key) {
    if (!source || destination.isEmpty() || sourceRect.isEmpty()) return;
    const DrawRect area = toSurface(destination);
    const DrawRect sourceBounds = source->getBounds();
    // A copy within one surface reads the pixels as they were before it.
    std::unique_ptr<DrawSurface> snapshot;
    if (source == target) {
        target->beginDirectAccess();
        snapshot = target->copy();
        if (!snapshot) return;
        source = snapshot.get();
    }
    const_cast<DrawSurface*>(source)->beginDirectAccess();
    target->beginDirectAccess();
    const std::uint32_t keyWord = drawOpaque(key);
    // Unstretched (a control's bitmap, a tile): each row is a run of source pixels one for one.
    const bool unstretched =
        std::int64_t { area.right } - area.left == std::int64_t { sourceRect.right } - sourceRect.left &&
        std::int64_t { area.bottom } - area.top == std::int64_t { sourceRect.bottom } - sourceRect.top;
    for (const DrawRect& r : clipRects) {
        const DrawRect part = area.intersected(r);
        if (unstretched) {
            // Source x = destination x + shift, kept within the source's bounds.
            const std::int64_t shift = std::int64_t { sourceRect.left } - area.left;
            const int left = static_cast<int>(std::max<std::int64_t>(part.left, sourceBounds.left - shift));
            const int right = static_cast<int>(std::min<std::int64_t>(part.right, sourceBounds.right - shift));
            for (int y = part.top; y < part.bottom && left < right; ++y) {
                const std::int64_t sy = std::int64_t { sourceRect.top } + (y - area.top);
                if (sy < sourceBounds.top || sy >= sourceBounds.bottom) continue;
                const std::uint32_t* from = source->getRow(static_cast<int>(sy)) + (left + shift);
                std::uint32_t* to = target->getRow(y) + left;
                const int count = right - left;
                if (mode == BlitMode::copy) {
                    std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
                } else if (mode == BlitMode::key) {
                    for (int i = 0; i < count; ++i)
                        if (from[i] != keyWord) to[i] = from[i];
                } else {
                    for (int i = 0; i < count; ++i) to[i] = over(from[i], to[i]);
                }
            }
            continue;
        }
        for (int y = part.top; y < part.bottom; ++y) {
            const int sy = nearestSource(y - area.top, sourceRect.top,
                                         std::int64_t { sourceRect.bottom } - sourceRect.top, area.height());
            if (sy < sourceBounds.top || sy >= sourceBounds.bottom) continue;
            const std::uint32_t* from = source->getRow(sy);
            std::uint32_t* to = target->getRow(y);
            for (int x = part.left; x < part.right; ++x) {
                const int sx = nearestSource(x - area.left, sourceRect.left,
                                             std::int64_t { sourceRect.right } - sourceRect.left, area.width());
                if (sx < sourceBounds.left || sx >= sourceBounds.right) continue;
                const std::uint32_t pixel = from[sx];
                if (mode == BlitMode::key && pixel == keyWord) continue;
                to[x] = mode == BlitMode::alpha ? over(pixel, to[x]) : pixel;
            }
        }
    }
    target->endDirectAccess(area);
}

void DrawContext::scroll(const DrawRect& rect, int dx, int dy, DrawRegion* uncovered) {
    const DrawRect area = toSurface(rect);
    DrawRegion visible(area);
    visible.intersectRegion(clipRegion());
    DrawRegion moved = visible;
    moved.translate(dx, dy);
    moved.intersectRegion(visible);
    if (!moved.isEmpty()) {
        // Rows and spans go in the direction of the move, so that every pixel
        // is read before anything is written over it.
        std::vector<DrawRect> spans;
        for (int i = 0; i < moved.getRectCount(); ++i) spans.push_back(moved.getRect(i));
        std::sort(spans.begin(), spans.end(),
                  [dx](const DrawRect& a, const DrawRect& b) { return dx > 0 ? a.left > b.left : a.left < b.left; });
        const DrawRect bounds = moved.getBounds();
        target->beginDirectAccess();
        for (int step = 0; step < bounds.height(); ++step) {
            const int y = dy > 0 ? bounds.bottom - 1 - step : bounds.top + step;
            for (const DrawRect& span : spans) {
                if (y < span.top || y >= span.bottom) continue;
                std::memmove(target->getRow(y) + span.left, target->getRow(y - dy) + span.left - dx,
                             static_cast<std::size_t>(span.width()) * sizeof(std::uint32_t));
            }
        }
        target->endDirectAccess(bounds);
    }
    if (uncovered) {
        *uncovered = visible;
        uncovered->subtractRegion(moved);
        uncovered->translate(-origin.x, -origin.y);
    }
}
