#pragma once

// A drawing context on a DrawSurface: the selected pen, brush and font, text
// and background colours, the raster mode, the clip and the current position,
// and the drawing calls that use them. Pixel rules: one-pixel lines without
// smoothing that leave out their last pixel, rectangles that exclude their
// right and bottom edges, and raster modes that combine pens with the pixels
// already there (not-xor drawn twice restores them). Kinds without pixels
// (a printer's page) draw the same calls as shapes of their own.

#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class DrawBrush;
class DrawFont;
class DrawPen;
class DrawSurface;
struct DrawTextMetrics;
struct _cairo;

class DrawContext {
public:
    // The colour getPixel answers outside the surface or the clip.
    static constexpr std::uint32_t invalidColor { 0xFFFFFFFFu };

    // Draws into target, which must outlive the context.
    explicit DrawContext(DrawSurface* target);
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;
    virtual ~DrawContext();

    // Null for a context without pixels.
    DrawSurface* getTarget() const { return target; }
    // What the context may draw on at all: the surface, or the page.
    const DrawRect& getBounds() const { return bounds; }

    // Where the context's (0, 0) lies on the surface: a child window drawn
    // into its parent's backing store.
    void setOrigin(int x, int y);
    DrawPoint getOrigin() const { return origin; }
    // The part of the surface the context may touch at all, in surface
    // coordinates (a window's update region while it paints); null: all of it.
    void setSystemClip(const DrawRegion* region);
    // The program's clip region in context coordinates; null removes it.
    void selectClipRegion(const DrawRegion* region);
    void selectClipRect(const DrawRect& rect);
    // What drawing may touch now, in context coordinates.
    DrawRegion getClipRegion() const;

    // Selecting answers what was selected before; the context never deletes
    // what it selects, and starts with the stock black pen, white brush and
    // the system font.
    DrawPen* selectPen(DrawPen* pen);
    DrawBrush* selectBrush(DrawBrush* brush);
    DrawFont* selectFont(DrawFont* font);
    DrawPen* getPen() const { return pen; }
    DrawBrush* getBrush() const { return brush; }
    DrawFont* getFont() const { return font; }

    void setTextColor(DrawColor color) { textColor = color & 0xFFFFFFu; }
    DrawColor getTextColor() const { return textColor; }
    void setBkColor(DrawColor color) { bkColor = color & 0xFFFFFFu; }
    DrawColor getBkColor() const { return bkColor; }
    void setBkMode(DrawBkMode mode) { bkMode = mode; }
    DrawBkMode getBkMode() const { return bkMode; }
    void setRop2(DrawRop2 mode) { rop2 = mode; }
    DrawRop2 getRop2() const { return rop2; }
    void setTextAlign(DrawTextAlign align) { textAlign = align; }
    DrawTextAlign getTextAlign() const { return textAlign; }

    void moveTo(int x, int y) { position = { x, y }; }
    DrawPoint getPosition() const { return position; }
    // From the current position to (x, y), which is left out and becomes the position.
    virtual void lineTo(int x, int y);
    virtual void polyline(const DrawPoint* points, int count);
    // Separate polylines, counts[i] points each, one after the other in points.
    virtual void polyPolyline(const DrawPoint* points, const int* counts, int polylines);
    // Vertical spans in neighbouring columns (a waveform's peaks): column left + i lights the rows
    // from tops[i] + dy down to, not including, bottoms[i] + dy; a column whose bottom lies above
    // its top is left out. The pixels of the lines (x, top) to (x, bottom), written row by row.
    virtual void columnSpans(int left, const int* tops, const int* bottoms, int count, int dy);
    // Lines along an axis, each given as the rectangle of its pixels (one column or one row wide)
    // and its own colour: the pixels lineTo draws with a thin solid pen of that colour under the
    // raster mode, for all the lines in one access to the pixels. The position is left alone.
    virtual void axisSpans(const DrawRect* spans, const DrawColor* colors, int count);
    // Interior with the brush (alternate filling), then the closed outline with the pen.
    virtual void polygon(const DrawPoint* points, int count);
    // The ellipse inscribed in the rectangle: interior with the brush, outline with the pen.
    virtual void ellipse(const DrawRect& rect);
    // Only the closed outline of the inscribed ellipse.
    virtual void arc(const DrawRect& rect);

    // Fills with a brush, whatever the raster mode.
    virtual void fillRect(const DrawRect& rect, const DrawBrush* fillBrush);
    // Inverts the colour of every pixel.
    virtual void invertRect(const DrawRect& rect);
    virtual void setPixel(int x, int y, DrawColor color);
    // The colour of a pixel, or invalidColor outside the surface or the clip.
    virtual std::uint32_t getPixel(int x, int y) const;

    // One line of UTF-8 text in the selected font and text colour, on a box
    // of the background colour when the background mode is opaque; the
    // point's vertical meaning follows the text alignment.
    virtual void textOut(int x, int y, const char* text, int length = -1);
    int getTextWidth(const char* text, int length = -1) const;
    const DrawTextMetrics& getTextMetrics() const;

    // Copies source pixels as they are (alpha included), stretching with the
    // nearest pixel when the rectangles differ in size.
    void stretchBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect);
    void bitBlt(int x, int y, int width, int height, const DrawSurface* source, int sourceX, int sourceY);
    // As stretchBlt, leaving out source pixels of the key colour.
    void transparentBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect,
                        DrawColor key);
    // As stretchBlt, laying source pixels over the destination by their alpha.
    void alphaBlt(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect);

    // Moves the pixels of rect by (dx, dy), kept inside rect and the clip; the
    // part of rect (inside the clip) that received no pixels goes to uncovered.
    virtual void scroll(const DrawRect& rect, int dx, int dy, DrawRegion* uncovered);

protected:
    enum class BlitMode { copy, key, alpha };

    // A context without pixels over bounds (a printer's page, in its dots).
    explicit DrawContext(const DrawRect& bounds);

    // Every blit comes here; key is used in key mode only.
    virtual void blit(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect, BlitMode mode,
                      DrawColor key);
    // The clip in surface coordinates, as rectangles.
    const std::vector<DrawRect>& getClipRects() const { return clipRects; }
    const DrawRect& getClipBounds() const { return clipBounds; }
    // In surface coordinates, kept within the range every sum stays inside.
    DrawRect toSurface(const DrawRect& rect) const;
    static int shiftedBy(std::int64_t value, std::int64_t by);

private:
    using PathBuilder = std::function<void(_cairo*)>;

    void updateClip();
    // The effective clip as a region, made from the rectangles when asked for.
    const DrawRegion& clipRegion() const;
    bool inClip(int x, int y) const;
    void plot(int x, int y, std::uint32_t color);
    void fillSpan(const DrawRect& area, std::uint32_t color);
    void fillArea(const DrawRect& rect, DrawColor color);
    std::uint32_t combine(std::uint32_t destination, std::uint32_t color) const;

    void thinLine(DrawPoint from, DrawPoint to, bool dotted);
    // Sets a thin line's pixels inside a direct access the caller holds; answers the box written.
    DrawRect thinLinePixels(DrawPoint from, DrawPoint to, bool dotted);
    // Every segment of a thin polyline; widens written by the boxes they wrote.
    void thinPolyline(const DrawPoint* points, int count, bool closed, DrawRect& written);
    // Vertical solid lines in adjacent columns (a waveform's peaks) are gathered into a run and written row by row.
    void addToColumnRun(DrawPoint from, DrawPoint to, DrawRect& written);
    void drawColumnRun(DrawRect& written);
    void wideLine(DrawPoint from, DrawPoint to);
    void outline(const DrawPoint* points, int count, bool closed);
    // Renders a path without smoothing into a coverage mask over bounds
    // (surface coordinates) and sets every covered pixel inside the clip.
    void rasterize(const DrawRect& bounds, const PathBuilder& path, bool stroke, double lineWidth, bool flatEnds,
                   std::uint32_t color);
    void prepareCairo();

    DrawSurface* target { nullptr };
    DrawRect bounds;
    _cairo* cairo { nullptr };
    DrawPoint origin;
    DrawPoint position;
    bool hasSystemClip { false };
    DrawRegion systemClip;
    // The system clip's rectangles.
    std::vector<DrawRect> systemRects;
    // The system rectangle that held the whole of the last clip: checked before it is trusted.
    std::size_t holdingSystemRect { 0 };
    bool hasSelectedClip { false };
    DrawRegion selectedClip;
    // A selected clip of at most one rectangle is kept as that rectangle only.
    bool selectedIsRect { false };
    DrawRect selectedRect;
    // The effective clip in surface coordinates, as rectangles for pixel tests
    // and as a region made from them when one is needed.
    mutable DrawRegion clip;
    mutable bool clipRegionStale { false };
    std::vector<DrawRect> clipRects;
    DrawRect clipBounds;
    bool cairoClipStale { true };

    DrawPen* pen { nullptr };
    DrawBrush* brush { nullptr };
    DrawFont* font { nullptr };
    DrawColor textColor { 0 };
    DrawColor bkColor { 0xFFFFFF };
    DrawBkMode bkMode { DrawBkMode::opaque };
    DrawRop2 rop2 { DrawRop2::copyPen };
    DrawTextAlign textAlign { DrawTextAlign::top };

    // The column run being gathered: its first column and each column's rows [top, bottom), surface coordinates.
    int runLeft { 0 };
    std::vector<int> runTops;
    std::vector<int> runBottoms;
};
