#pragma once

// What a drag needs of the auto-scrolling of scroll views: while the mouse
// rests near the edge of the scroll view around the drop target, it scrolls
// that view step by step. The scroll views supply the scroller through the
// factory; without one a drag does not scroll.

#include <memory>

class UView;

class UDragScroller {
public:
    // The distance from the edges, in pixels, at which scrolling starts.
    static constexpr int defaultMargin { 20 };

    using Factory = std::unique_ptr<UDragScroller> (*)(int margin);

    UDragScroller() = default;
    UDragScroller(const UDragScroller&) = delete;
    UDragScroller& operator=(const UDragScroller&) = delete;
    virtual ~UDragScroller() = default;

    // Forgets the scroll view and the pending steps.
    virtual void reset() = 0;
    // True when the scroll view around the view is to scroll now; the steps are kept.
    virtual bool computeAutoScroll(UView* view) = 0;
    // Scrolls one step and lets the view follow at once.
    virtual void applyAutoScroll() = 0;
    // A drag left its target without a drop.
    virtual void dragEnded() = 0;

    static void setFactory(Factory newFactory) { factory = newFactory; }
    // A new scroller from the factory; null without one.
    static std::unique_ptr<UDragScroller> create(int margin) { return factory ? factory(margin) : nullptr; }

private:
    static inline Factory factory { nullptr };
};
