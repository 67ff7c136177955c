#pragma once

// A thin bar between two groups of views, side by side or stacked, that the
// user drags to share the room between them: the first group gives or takes
// room at its far edge, the second at its near edge, further views ride
// along. A grey bar follows the pointer within limits; the views move on
// release. The window hears "Begin Manipulation" and "End Manipulation".

#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class USeparatorView : public UView {
    TARVEX_CLASS(USeparatorView)

    // Flags.
    static constexpr std::uint32_t stacked { 0x1 };
    static constexpr std::uint32_t boundFirst { 0x2 };
    static constexpr std::uint32_t boundSecond { 0x4 };
    static constexpr std::uint32_t dragging { 0x100 };
    static constexpr int defaultLimit { 35 };
    // Views closer than this are pulled apart to make room for the bar.
    static constexpr int minimumGap { 4 };
    static constexpr int barHalfWidth { 2 };
    static constexpr int sideBySideCursor { 8 };
    static constexpr int stackedCursor { 9 };
    static constexpr int spriteColor { 9 };
    static constexpr const char* beginMessage { "Begin Manipulation" };
    static constexpr const char* endMessage { "End Manipulation" };

    USeparatorView() = default;
    // Places itself between the two views (not added to any superview).
    USeparatorView(UView* first, UView* second, std::uint32_t flags);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseEntered(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;

    void addFirstView(UView* view) { firstViews.push_back(view); }
    void addSecondView(UView* view) { secondViews.push_back(view); }
    void addMovingView(UView* view) { movingViews.push_back(view); }
    UView* getFirstView(int index) const { return at(firstViews, index); }
    UView* getSecondView(int index) const { return at(secondViews, index); }
    // Ignored with boundSecond.
    void setFirstMinimum(int pixels);
    // Ignored with boundFirst.
    void setSecondMinimum(int pixels);
    int getFirstLimit() const { return firstLimit; }
    int getSecondLimit() const { return secondLimit; }
    std::uint32_t getSeparatorFlags() const { return separatorFlags; }
    // Moves the separator and its groups along the drag axis.
    void moveSeparator(int delta, bool redraw);
    // Where the separator's origin may go, in window coordinates along the axis.
    void getDragRange(int& low, int& high) const;

private:
    static UView* at(const std::vector<UView*>& views, int index);
    bool isStacked() const { return separatorFlags & stacked; }
    void place(UView* first, UView* second);
    static void applyFrame(UView* view, const URect& frame, bool redraw);
    void drag(UWindow* window, const UPoint& point);

    std::vector<UView*> firstViews;
    std::vector<UView*> secondViews;
    std::vector<UView*> movingViews;
    std::uint32_t separatorFlags { 0 };
    int firstLimit { defaultLimit };
    int secondLimit { defaultLimit };
};
