#include "timeedit/PEventDrawing.h"

#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UClipScope.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextContrast.h"
#include "gui/resources/UBitmap.h"

#include <array>
#include <climits>
#include <string>

namespace {

UTranslationRecord sharedText { "shared" };
UTranslationRecord groupedText { "grouped" };

constexpr int frameColorIndex { 12 };
constexpr int selectedFrameColorIndex { 13 };
constexpr int outlineIndex { 0 };
constexpr int selectedOutlineIndex { 7 };
constexpr int selectedFillIndex { 6 };
constexpr int bevelLightIndex { 3 };
constexpr int bevelDarkIndex { 9 };
constexpr int selectedTextIndex { 0 };
constexpr int selectedTextBackgroundIndex { 5 };
constexpr int textIndex { 1 };
constexpr int labelIndent { 2 };
constexpr int marksInset { 2 };

UFont schemeFont(int index) {
    UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getFont(index) : UFont();
}

}  // namespace

const UColor& PEventDrawing::eventFrameColor() {
    static const UColor color(frameColorIndex);
    return color;
}

const UColor& PEventDrawing::selectedEventFrameColor() {
    static const UColor color(selectedFrameColorIndex);
    return color;
}

const UColor& PEventDrawing::rangeSelectionColor() {
    static const UColor color = UColor::fromRgb(rangeSelectionRgb);
    return color;
}

const UColor& PEventDrawing::eventRangeSelectionColor() {
    static const UColor color = UColor::fromRgb(eventRangeSelectionRgb);
    return color;
}

const UColor& PEventDrawing::rangeSelectionDarkColor() {
    static const UColor color = UColor::fromRgb(rangeSelectionDarkRgb);
    return color;
}

// The frame and the bevel go to the port in one call: a lane draws a box for every event.
bool PEventDrawing::drawEventBox(bool filled, bool selected, UDrawPort& port, const URect& rect, const UColor& fill) {
    const UColor frameColor = filled ? (selected ? selectedEventFrameColor() : eventFrameColor())
                                     : UColor(selected ? selectedOutlineIndex : outlineIndex);
    URect box = rect;
    box.inset(1);
    if (box.getWidth() <= 1) {
        port.drawFramedLines(rect, frameColor, nullptr, 0);
        return false;
    }
    const auto bevel = bevelLines(box);
    port.drawFramedLines(rect, frameColor, bevel.data(), bevelLineCount);
    box.inset(1);
    if (box.getWidth() <= 1) return false;
    if (selected)
        port.setBrushColorIndex(selectedFillIndex);
    else
        port.setBrush(UBrush(fill));
    port.fillRect(box);
    return true;
}

// The frame runs round the rectangle and the bevel round the frame's inside, both lines' ends
// drawn, and the fill takes the rest once it is wide enough to be drawn at all.
bool PEventDrawing::coversEventBox(const URect& rect) {
    URect fill = rect;
    fill.inset(2);
    return fill.getWidth() > 1 && !rect.isEmpty();
}

// Light from the bottom-left corner up and across the top; dark along the bottom and up the right.
std::array<UPenLine, PEventDrawing::bevelLineCount> PEventDrawing::bevelLines(const URect& rect) {
    const UColor light(bevelLightIndex);
    const UColor dark(bevelDarkIndex);
    return { { { UPoint(rect.left, rect.bottom - 1), UPoint(rect.left, rect.top), light },
               { UPoint(rect.left, rect.top), UPoint(rect.right - 2, rect.top), light },
               { UPoint(rect.left + 1, rect.bottom - 1), UPoint(rect.right - 1, rect.bottom - 1), dark },
               { UPoint(rect.right - 1, rect.bottom - 1), UPoint(rect.right - 1, rect.top), dark } } };
}

void PEventDrawing::drawEventLabel(const char* text, UDrawPort& port, const URect& rect, bool selected) {
    drawLabelIn(text, port, rect, selected, UColor(textIndex));
}

void PEventDrawing::drawEventLabel(const char* text, UDrawPort& port, const URect& rect, bool selected,
                                   const UColor& ground) {
    drawLabelIn(text, port, rect, selected, UTextContrast::readableOn(ground, UColor(textIndex)));
}

void PEventDrawing::drawLabelIn(const char* text, UDrawPort& port, const URect& rect, bool selected,
                                const UColor& textColour) {
    if (!text) return;
    UFont font = schemeFont(labelFont);
    std::string shown = text;
    int indent = labelIndent;
    if (selected) {
        font.setTextMode(UFont::textModeOpaque);
        font.setColor(UColor(selectedTextIndex));
        port.setBrushColorIndex(selectedTextBackgroundIndex);
        shown = "  " + shown + " ";
        indent = 0;
    } else {
        font.setTextMode(0);
        font.setColor(textColour);
    }
    port.setFont(font);
    URect bounds;
    port.getTextBounds(shown.c_str(), &bounds);
    bounds.offset(rect.left + indent, rect.top);
    URect clip = rect;
    clip.insetXY(1, 0);
    UClipScope scope(port, clip);
    port.drawTextInRect(shown.c_str(), bounds, labelAlignment, 0);
}

void PEventDrawing::drawEventMarks(UDrawPort& port, const MEvent* event, const URect& rect, int textColorIndex) {
    std::string letters;
    const MDataNode* node = event->getNode();
    if (node && node->getReferrerCount() > 1) letters += getTranslatedString(&sharedText)[0];
    if (event->hasFlag(MEvent::inVirtualGroupFlag)) letters += getTranslatedString(&groupedText)[0];
    if (!letters.empty()) {
        UFont font = schemeFont(labelFont);
        font.setTextMode(0);
        font.setColor(UColor(textColorIndex));
        port.setFont(font);
        URect area = rect;
        area.insetXY(marksInset, 0);
        UClipScope scope(port, area);
        port.drawTextInRect(letters.c_str(), area, marksAlignment, 0);
    }
    if (event->isLocked() && lockBitmap) {
        const UPoint size = lockBitmap->getSize();
        port.drawBitmapAt(lockBitmap, UPoint(rect.right - size.x, rect.bottom - size.y), bitmapMode);
    }
}

void PEventDrawing::drawEventEdges(UDrawPort& port, const URect& rect, const UColor& color, int which) {
    port.setBrush(UBrush(color));
    // Coordinates that would overflow draw nothing.
    if ((which & leftEdge) && rect.left <= INT_MAX - handleSize && rect.left + handleSize < rect.right)
        port.fillRect(URect(rect.left, rect.bottom - handleSize, rect.left + handleSize, rect.bottom));
    if ((which & rightEdge) && rect.right >= INT_MIN + handleSize && rect.left < rect.right - handleSize)
        port.fillRect(URect(rect.right - handleSize, rect.bottom - handleSize, rect.right, rect.bottom));
}

bool PEventDrawing::isRectLargeEnough(const URect& rect) {
    return rect.getHeight() > largeEnoughSize || rect.getWidth() > largeEnoughSize;
}
