#pragma once

// The scrolling container: a view that shows part of a larger content view
// through a clip view, with optional scroll bars and an optional header
// strip above the visible area. The two scroll positions live in two scroll
// values the view follows; bars, the page keys, the wheel, middle-button
// dragging and auto-scrolling change them, and the view moves the content.

#include "gui/drawing/UBrush.h"
#include "gui/views/UView.h"

#include <cstdint>

class UControl;
class UScrollClient;
class UValue;

class UScrollView : public UView {
    TARVEX_CLASS(UScrollView)

    // Style flags; bits from 0x80 up belong to subclasses.
    static constexpr std::uint32_t horizontalBarFlag { 0x01 };
    static constexpr std::uint32_t verticalBarFlag { 0x02 };
    static constexpr std::uint32_t headerFlag { 0x08 };
    static constexpr std::uint32_t borderFlag { 0x10 };
    static constexpr std::uint32_t headerFollowsFlag { 0x20 };
    static constexpr std::uint32_t ownBackgroundFlag { 0x40 };
    // Pixels: the header strip's height and the border.
    static constexpr int headerHeight { 16 };
    static constexpr int borderWidth { 2 };
    // Scheme resources: the bar thickness metric, the background brush.
    static constexpr int barThicknessMetric { 6 };
    static constexpr int backgroundBrushIndex { 17 };
    static constexpr int scrollBarControlKind { 4 };
    // A wheel notch moves a fifth of the visible extent.
    static constexpr int wheelDivisor { 5 };
    // A page keeps a tenth of the visible extent.
    static constexpr int pageOverlapDivisor { 10 };
    // Steps of pixel scrolling: a fifth of the visible extent.
    static constexpr int lineDivisor { 5 };
    static constexpr int initialBarMaximum { 10 };
    // Directions of scrollByPage and scrollByLine.
    static constexpr int horizontalForward { 1 };
    static constexpr int verticalForward { 2 };
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr const char* willScrollMessage { "WillScroll" };
    static constexpr const char* baseViewAttribute { "BaseView" };
    // Autosize flags of the clip view and the bars.
    static constexpr std::uint32_t clipAutosize { 0xF00 };
    static constexpr std::uint32_t horizontalBarAutosize { 0xD00 };
    static constexpr std::uint32_t verticalBarAutosize { 0xE00 };

    // For subclasses and the class factory: no bars, no values, no clip view.
    UScrollView();
    UScrollView(const URect& frame, std::uint32_t style, UView* contentView);
    UScrollView(const UScrollView&) = delete;
    UScrollView& operator=(const UScrollView&) = delete;
    ~UScrollView() override;

    CmObject* clone() const override { return nullptr; }
    // A scroll value changed: the content follows.
    void update(CmObject* sender, FChangeMessage message) override;
    // The wheel scrolls; other messages go to the content view.
    int handleMessage(FMessage* message) override;
    bool drawContent(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    const UBrush& getBackgroundBrush() const override { return background; }
    // The middle button drags the content.
    bool mouseDown(const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    void updateClientRect() override;

    UView* getContentView() const { return contentView; }
    bool setContentView(UView* view);
    UView* getHeaderView() const { return headerView; }
    // Only with the header flag; the caller sets the header's frame.
    bool setHeaderView(UView* view);
    // Pixels per value step; -1 scrolls by pixels.
    bool setScrollUnits(int horizontal, int vertical);
    UValue* getHorizontalScrollValue() const { return horizontalValue; }
    UValue* getVerticalScrollValue() const { return verticalValue; }
    void setHorizontalScrollValue(UValue* value);
    void setVerticalScrollValue(UValue* value);
    int getHorizontalPosition() const;
    int getVerticalPosition() const;
    void setHorizontalPosition(int position);
    void setVerticalPosition(int position);
    // Direction 1 or -1 moves horizontally, 2 or -2 vertically.
    bool scrollByPage(int direction);
    bool scrollByLine(int direction);
    // An inset argument that leaves the inset as it is.
    static constexpr int keepInset { -2 };
    // An inset below -1 keeps the inset there is; only insets above 0 count.
    void setHorizontalBarInsets(int left, int right);
    void setVerticalBarInsets(int top, int bottom);
    void setBackgroundBrush(const UBrush& brush) { background = brush; }
    // In the scroll view's client coordinates.
    void getViewportRect(URect& out) const;
    void getHorizontalBarFrame(URect& out);
    void getVerticalBarFrame(URect& out);
    // Ranges, steps and pages of the values from the visible area and the content.
    void updateScrollRanges();

    std::uint32_t getStyle() const { return style; }
    int getHorizontalUnit() const { return horizontalUnit; }
    int getVerticalUnit() const { return verticalUnit; }
    UScrollClient* getClipView() const { return clipView; }
    UControl* getHorizontalBar() const { return horizontalBar; }
    UControl* getVerticalBar() const { return verticalBar; }
    bool isCornerReserved() const { return cornerReserved; }

protected:
    void setStyleBits(std::uint32_t bits) { style |= bits; }
    // The scroll bar thickness of the scheme.
    int getBarThickness() const;

private:
    UControl* makeBar(const URect& frame, int orientation, UValue* value, std::uint32_t autosize);
    void setAxisValue(UValue*& field, UControl* bar, UValue* value);
    void updateAxisRange(UValue* value, int visible, int extent, int unit);
    // The window's size grip covers this view's bottom-right corner.
    void testCorner();
    // Each bar gets its frame again.
    void placeBars();
    bool scrollBy(int direction, bool page);
    void applyScroll();
    void moveHeader(int dx);
    void dragWithMiddleButton();

    std::uint32_t style { 0 };
    bool cornerReserved { false };
    UView* contentView { nullptr };
    UScrollClient* clipView { nullptr };
    UView* headerView { nullptr };
    URect barInsets { -1, -1, -1, -1 };
    UControl* horizontalBar { nullptr };
    UControl* verticalBar { nullptr };
    UValue* horizontalValue { nullptr };
    UValue* verticalValue { nullptr };
    int lastHorizontalPosition { 0 };
    int lastVerticalPosition { 0 };
    int horizontalUnit { -1 };
    int verticalUnit { -1 };
    UBrush background;
};
