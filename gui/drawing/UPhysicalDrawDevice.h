#pragma once

// The drawing interface on a drawing-layer context. Pen, brush, font and clip
// are kept as framework values and turned into drawing-layer objects only
// when a call needs them; what is selected is cached so that repeated calls
// neither recreate nor reselect. Coordinates are kept within the range that
// 16-bit device coordinates allow.

#include "collect/CmText.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "platform/draw/DrawLogFont.h"

#include <cstdint>
#include <memory>

class DrawBrush;
class DrawContext;
class DrawFont;
class DrawPen;
class DrawRegion;
class DrawSurface;
struct UFontMetrics;

class UPhysicalDrawDevice : public UDrawDevice {
    TARVEX_CLASS(UPhysicalDrawDevice)

    // Clip of a new device and after resetAttributes.
    static constexpr int clipLimit { 30000 };
    // Left and right edges of frameRect are held inside this.
    static constexpr int frameLimit { 32000 };
    // Slanted solid lines are clipped to (0, 0, slantedLineLimit, slantedLineLimit).
    static constexpr int slantedLineLimit { 10000 };
    // Text starting outside -textLimit - 1 .. textLimit is not drawn.
    static constexpr int textLimit { 32767 };
    // drawSegments hands at most this many points to one polyline call.
    static constexpr int maxPolylinePoints { 1024 };
    // drawTextInRect flags: low 4 bits across, low byte down.
    static constexpr int alignLeft { 0x01 };
    static constexpr int alignRight { 0x02 };
    static constexpr int alignTop { 0x10 };
    static constexpr int alignBottom { 0x20 };

    UPhysicalDrawDevice();
    ~UPhysicalDrawDevice() override;

    void lineTo(const UPoint& point) override;
    void moveTo(const UPoint& point) override { penPosition = point; }
    void moveBy(const UPoint& delta) override;
    void drawSegments(std::int32_t* values, int count) override;
    void drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy) override;
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    // Lines along the axes go to the context as the spans of their pixels, all in one call.
    void drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines, int count) override;
    void fillRect(const URect& rect) override;
    void fillRects(const URect* rects, int count) override;
    void invertRect(const URect& rect) override;
    void frameOval(const URect& rect) override;
    void fillOval(const URect& rect) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolygonLines(const UPolygon& polygon) override;
    void setPenColorIndex(int namedIndex) override;
    void setPen(const UPen& newPen) override;
    const UPen& getPen() const override { return pen; }
    void setBrushColorIndex(int namedIndex) override;
    void setBrush(const UBrush& newBrush) override { brush.assign(newBrush); }
    const UBrush& getBrush() const override { return brush; }
    // The face's characters are read when a text call first follows, not again before the next setFont.
    void setFont(const UFont& newFont) override {
        font = newFont;
        fontCompared = false;
    }
    const UFont& getFont() const override { return font; }
    void drawText(const char* text, const UPoint& point) override;
    void drawTextInRect(const char* text, const URect& rect, int flags, int margin) override;
    void drawChar(char character, const UPoint& point) override;
    int getTextWidth(const char* text) override;
    void getTextBounds(const char* text, URect* bounds) override;
    void getFontMetrics(UFontMetrics* metrics) override;
    void drawBitmapInRect(UBitmap* bitmap, const URect& source, const URect& destination, int mode) override;
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) override;
    void scrollRect(const URect& rect, const UPoint& delta) override;
    // A rectangle turned inside out is stored empty instead.
    void setClipRect(const URect& rect) override;
    void getClipRect(URect* result) override { *result = clip; }

    // Each prepares the context for one kind of drawing and answers whether
    // the clip leaves anything to draw.
    virtual bool prepareText();
    // The font alone, for measuring; false without a context.
    virtual bool prepareFont();
    virtual bool prepareFill();
    virtual bool prepareLine();
    virtual bool prepareErase();
    virtual bool prepareBitmap();
    virtual bool applyClip();
    // Default attributes and an empty selection cache.
    virtual void resetAttributes();
    virtual DrawContext* getHDC() const { return hdc; }
    virtual std::intptr_t passThrough(std::intptr_t value) { return value; }

    const UPoint& getPenPosition() const { return penPosition; }
    // The brush bitmap fillRect tiles, as prepareFill found it.
    DrawSurface* getPatternHandle() const { return cachedPattern; }

protected:
    // Kinds hand over the context they draw into.
    void setHDC(DrawContext* context) { hdc = context; }
    // Reselects what the context held before and deletes what this device made.
    void restoreObjects();
    // Moves the pixels; the part of rect that received none goes to uncovered.
    void scrollPixels(const URect& rect, const UPoint& delta, DrawRegion* uncovered);
    // Dotted lines are set dot by dot up to this coordinate.
    virtual int getDotLimit() const;
    // Counts the clips applyClip has handed to the context: while it stands still, the clip
    // drawing goes through is the one it was at that count.
    std::uint64_t getClipSelections() const { return clipSelections; }

private:
    void resetCache();
    void selectTextFont();
    void metricsOfSelectedFont(UFontMetrics* metrics) const;
    void dottedLine(UPoint from, UPoint to);
    void solidLine(UPoint from, UPoint to);
    void selectCreatedBrush(std::uint32_t colorRef);

    DrawContext* hdc { nullptr };
    UPoint penPosition;
    URect clip { -clipLimit, -clipLimit, clipLimit, clipLimit };
    UBrush brush;
    UPen pen;
    UFont font;

    // The selection cache; -1 marks a value not known yet.
    std::int32_t cachedBackground { -1 };
    std::int32_t cachedBrushColor { -1 };
    std::int32_t cachedPenColor { -1 };
    std::int32_t cachedPenWidth { -1 };
    std::int16_t cachedPenStyle { -1 };
    std::int16_t cachedRop { -1 };
    std::int16_t cachedBkMode { -1 };
    std::int16_t cachedFamilyCharset { -1 };
    CmText cachedFace;
    // The record a font with familyCharset -1 was made from, compared whole.
    DrawLogFont cachedLogFont;
    std::int32_t cachedFontSize { -1 };
    std::int16_t cachedFontStyle { -1 };
    std::int16_t cachedTextAlign { -1 };
    std::int32_t cachedTextColor { -1 };
    // The font set last is the one selected: text calls between two setFonts compare it once.
    bool fontCompared { false };
    DrawSurface* cachedPattern { nullptr };
    bool paletteSelected { false };
    URect appliedClip { -299999, -299999, 299999, 299999 };
    std::uint64_t clipSelections { 0 };

    DrawBrush* previousBrush { nullptr };
    DrawPen* previousPen { nullptr };
    DrawFont* previousFont { nullptr };
    std::unique_ptr<DrawBrush> createdBrush;
    std::unique_ptr<DrawPen> createdPen;
    std::unique_ptr<DrawFont> createdFont;
};
