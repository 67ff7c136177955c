#pragma once

// A view that lines its subviews up in a row (left to right) or a column
// (top to bottom) with margins and spacing, and sizes itself to fit them.
// Every change of its subviews or spacing lays it out again.

#include "gui/views/UView.h"

#include <cstdint>

class URowColumn : public UView {
    TARVEX_CLASS(URowColumn)

    // Layout flags.
    static constexpr std::int32_t layoutRow { 0x01 };
    static constexpr std::int32_t layoutDrawBackground { 0x04 };
    // The scheme element drawn as the background.
    static constexpr int backgroundElement { 2 };

    URowColumn() = default;
    URowColumn(const URect& frame, const char* title, std::int32_t layoutFlags)
        : UView(frame, title), layoutFlags(layoutFlags) { }
    URowColumn(const URowColumn& other) = default;

    CmObject* clone() const override { return new URowColumn(*this); }

    bool drawContent(const URect& updateRect) override;
    bool addSubview(UView* view) override;
    bool removeSubview(UView* view) override;

    // Added, then placed before other (when given).
    bool insertViewBefore(UView* view, UView* other);
    // Added, then moved to the index when that is before the end.
    bool insertViewAt(UView* view, int index);
    // Margins and spacing alike: h across, v down.
    void setSpacing(int h, int v);
    void setMarginsAndSpacing(int newMarginX, int newMarginY, int newSpacingX, int newSpacingY);
    void setLayoutFlags(std::int32_t flags) { layoutFlags = flags; }
    std::int32_t getLayoutFlags() const { return layoutFlags; }
    bool isRow() const { return layoutFlags & layoutRow; }
    // Nothing is laid out while suspended, so that many changes cost one layout; resuming
    // does not lay out by itself.
    void setLayoutSuspended(bool on) { layoutSuspended = on; }
    bool isLayoutSuspended() const { return layoutSuspended; }
    void layout();

private:
    bool moveSubviewTo(UView* view, int index);

    std::int32_t marginX { 0 };
    std::int32_t marginY { 0 };
    std::int32_t spacingX { 0 };
    std::int32_t spacingY { 0 };
    std::int32_t layoutFlags { 0 };
    bool layoutSuspended { false };
};
