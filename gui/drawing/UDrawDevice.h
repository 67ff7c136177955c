#pragma once

// The interface every view draws through: lines, shapes, text and bitmaps
// with a current pen, brush and font, and a clip rectangle. Rectangles
// exclude their right and bottom edges; named colours index the colour table.

#include "collect/FShared.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class UBitmap;
class UBrush;
class UFont;
class UPen;
class UPolygon;
struct UFontMetrics;

// A line drawn with a pen of its own colour, solid, one pixel wide, in copy mode.
struct UPenLine {
    UPoint from;
    UPoint to;
    UColor color;
};

class UDrawDevice : public FShared {
    TARVEX_CLASS(UDrawDevice)

    // drawBitmapInRect and drawBitmapAt: draw with the key colour left out.
    static constexpr int transparentMode { 3 };

    UDrawDevice() = default;
    UDrawDevice(const UDrawDevice&) = delete;
    UDrawDevice& operator=(const UDrawDevice&) = delete;

    // Devices are not copied.
    CmObject* clone() const override { return nullptr; }

    // To the point with the current pen; the point becomes the current position.
    virtual void lineTo(const UPoint& point) = 0;
    virtual void moveTo(const UPoint& point) = 0;
    virtual void moveBy(const UPoint& delta) = 0;
    // Separate segments x1, y1, x2, y2 (four values each), not joined.
    virtual void drawSegments(std::int32_t* values, int count) = 0;
    // Vertical spans in neighbouring columns with the current pen (a waveform's peaks): column
    // left + i lights the rows from tops[i] + dy down to, not including, bottoms[i] + dy; a
    // column whose bottom lies above its top is left out. The pixels of the segments (x, top) to
    // (x, bottom), which is what this draws; devices that can hand the spans on whole do so, and
    // the move down by dy with them, so that nobody copies the run to move it.
    virtual void drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy);
    virtual void eraseRect(const URect& rect) = 0;
    // Outline with the current pen, inside the rectangle.
    virtual void frameRect(const URect& rect) = 0;
    // frameRect with a pen of frameColor, then each line from its start to its end with a pen
    // of its own colour (a box's frame and its bevel); the pen is left as the last one drawn
    // with, the position at the last line's end. Devices that can draw them at once do so.
    virtual void drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines, int count);
    virtual void fillRect(const URect& rect) = 0;
    // fillRect of each rectangle; devices that can fill them all with one look at their brush
    // and clip do so (a ground around a thousand boxes).
    virtual void fillRects(const URect* rects, int count);
    virtual void invertRect(const URect& rect) = 0;
    virtual void frameOval(const URect& rect) = 0;
    virtual void fillOval(const URect& rect) = 0;
    virtual void framePolygon(const UPolygon& polygon) = 0;
    virtual void fillPolygon(const UPolygon& polygon) = 0;
    virtual void drawPolygonLines(const UPolygon& polygon) = 0;
    // A solid pen of width 1 in copy mode.
    virtual void setPenColorIndex(int namedIndex) = 0;
    virtual void setPen(const UPen& pen) = 0;
    virtual const UPen& getPen() const = 0;
    // A plain brush without pattern.
    virtual void setBrushColorIndex(int namedIndex) = 0;
    virtual void setBrush(const UBrush& brush) = 0;
    virtual const UBrush& getBrush() const = 0;
    virtual void setFont(const UFont& font) = 0;
    virtual const UFont& getFont() const = 0;
    // With its baseline starting at the point.
    virtual void drawText(const char* text, const UPoint& point) = 0;
    // One line aligned in the rectangle by the flags (low 4 bits across,
    // low byte down) and a margin.
    virtual void drawTextInRect(const char* text, const URect& rect, int flags, int margin) = 0;
    virtual void drawChar(char character, const UPoint& point) = 0;
    virtual int getTextWidth(const char* text) = 0;
    // (0, 0, width, font height).
    virtual void getTextBounds(const char* text, URect* bounds) = 0;
    virtual void getFontMetrics(UFontMetrics* metrics) = 0;
    // Part of a bitmap (source in bitmap pixels), stretched when the sizes differ.
    virtual void drawBitmapInRect(UBitmap* bitmap, const URect& source, const URect& destination, int mode) = 0;
    virtual void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) = 0;
    // Moves the pixels by the delta; the uncovered part gets repainted.
    virtual void scrollRect(const URect& rect, const UPoint& delta) = 0;
    virtual void setClipRect(const URect& rect) = 0;
    virtual void getClipRect(URect* clip) = 0;
};
