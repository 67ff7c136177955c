#pragma once

// How the event editors draw an event: its box with frame and bevel, its
// name, its status marks (shared, grouped, locked) and its edge handles, and
// the colours of event and range-selection drawing.

#include "gui/drawing/UDrawDevice.h"

#include <array>
#include <cstdint>

class MEvent;
class UBitmap;
class UColor;
class UDrawPort;
class URect;

class PEventDrawing {
public:
    // Edge handles of drawEventEdges.
    static constexpr int leftEdge { 0x1 };
    static constexpr int rightEdge { 0x2 };
    static constexpr int handleSize { 8 };
    // A rectangle larger than this either way is large enough to grab anywhere.
    static constexpr int largeEnoughSize { 23 };
    static constexpr int labelFont { 2 };
    static constexpr int labelAlignment { 1 };
    static constexpr int marksAlignment { 18 };
    static constexpr int bitmapMode { 4 };
    static constexpr std::uint32_t rangeSelectionRgb { 0x587D90 };
    static constexpr std::uint32_t eventRangeSelectionRgb { 0x9DB8D2 };
    static constexpr std::uint32_t rangeSelectionDarkRgb { 0x466472 };

    // The static colours, made on first use and kept for the program's life.
    static const UColor& eventFrameColor();
    static const UColor& selectedEventFrameColor();
    static const UColor& rangeSelectionColor();
    static const UColor& eventRangeSelectionColor();
    static const UColor& rangeSelectionDarkColor();

    // Frame, bevel and fill; false when the box is too narrow for the fill.
    static bool drawEventBox(bool filled, bool selected, UDrawPort& port, const URect& rect, const UColor& fill);
    // Whether drawEventBox sets every pixel of the rectangle, whatever lay beneath: it does when it
    // fills the box, so that what is painted under an event may leave out the event's box.
    static bool coversEventBox(const URect& rect);
    static void drawEventLabel(const char* text, UDrawPort& port, const URect& rect, bool selected);
    // A label on a box filled with the ground colour (a track's colour the user chose): its
    // text takes the colour that reads there.
    static void drawEventLabel(const char* text, UDrawPort& port, const URect& rect, bool selected,
                               const UColor& ground);
    static void drawEventMarks(UDrawPort& port, const MEvent* event, const URect& rect, int textColorIndex);
    static void drawEventEdges(UDrawPort& port, const URect& rect, const UColor& color, int which);
    static bool isRectLargeEnough(const URect& rect);

    // The lock mark; the event edit module loads it at start-up (not retained, null: none).
    static void setLockBitmap(UBitmap* bitmap) { lockBitmap = bitmap; }
    static UBitmap* getLockBitmap() { return lockBitmap; }

private:
    static constexpr int bevelLineCount { 4 };
    static std::array<UPenLine, bevelLineCount> bevelLines(const URect& rect);

    static void drawLabelIn(const char* text, UDrawPort& port, const URect& rect, bool selected,
                            const UColor& textColour);

    static inline UBitmap* lockBitmap { nullptr };
};
