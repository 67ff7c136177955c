#pragma once

// A layout cursor over a target view: dialogs put their controls in lines,
// left- or right-aligned, centred or evenly distributed, with the spacing
// and line heights of the target's scheme.

#include "collect/CmObject.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <vector>

class CmIterator;
class UFrame;
class ULabel;
class USeparator;
class UStringList;
class UTextButton;
class UTextEdit;
class UView;

class UFormLayouter : public CmObject {
    TARVEX_CLASS(UFormLayouter)

    enum Alignment : std::int16_t { centred = 0, left = 1, right = 2, distributed = 3 };
    // Scheme metrics, with the defaults used without a scheme.
    static constexpr int spacingMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int lineHeightMetric { 3 };
    static constexpr int defaultSpacing { 8 };
    static constexpr int defaultButtonHeight { 22 };
    static constexpr int defaultButtonWidth { 80 };
    static constexpr int defaultLineHeight { 20 };
    static constexpr int editStyle { 1 };
    static constexpr int labelFontIndex { 1 };
    static constexpr std::uint32_t stringListStyle { 0x210 };

    UFormLayouter() = default;
    // The area is the target's bounds.
    explicit UFormLayouter(UView* target);

    void reset();
    void setAlignment(int alignment);
    void newLine() { moveDown(spacing + lineHeight); }
    void newHalfLine() { moveDown((spacing + lineHeight) / 2); }
    void moveDown(int distance);
    void lineUp() { moveUp(spacing + lineHeight); }
    void halfLineUp() { moveUp((spacing + lineHeight) / 2); }
    void moveUp(int distance) { moveDown(-distance); }
    // -1 takes the line height.
    void placeAtBottom(int height);
    void restoreTop();

    void nextRect(int width, URect& out);
    void fillRestOfLine(URect& out);
    // Gives every rectangle the width, side by side on the current line.
    void placeRow(int width, std::vector<URect>& rects);
    void reserveRect(int height, URect& out);
    void getRemainingRect(URect& out) const;

    // Controls made on the current line and added to the target.
    // The label is as wide as its text in the scheme's label font.
    ULabel* addLabel(const char* text, std::uint32_t autosizeFlags);
    UTextButton* addButton(const char* text, std::uint32_t autosizeFlags, std::uint32_t command);
    UTextEdit* addTextEdit(std::uint16_t editFlags, const char* name, const char* initialText,
                           std::uint32_t autosizeFlags);
    // Full-width views below the current line.
    USeparator* addSeparator();
    UFrame* addFrame(int height, std::int32_t style, const char* name);
    UStringList* addStringList(int height);

    int getX() const { return x; }
    int getY() const { return y; }
    int getSpacing() const { return spacing; }
    int getLineHeight() const { return lineHeight; }
    void setLineHeight(int height) { lineHeight = height; }

private:
    int metric(int index, int fallback) const;
    int lineStart() const;
    URect fullWidthRect(int height) const;
    void place(UView* view, std::uint32_t autosizeFlags);

    URect area;
    int x { 0 };
    int y { 0 };
    int lineHeight { defaultLineHeight };
    int spacing { defaultSpacing };
    int savedY { -1 };
    std::int16_t alignment { left };
    std::int16_t atTop { 1 };
    UView* target { nullptr };
};

// Gives the views the width of the widest (at least the minimum), keeping
// their left edges; adds them to the container when one is given. Answers
// the largest right edge. The iterator is destroyed.
int equalizeWidths(CmIterator* views, UView* container, int minimumWidth);
