#pragma once

// The clip view of a scroll view: the visible area, whose only subview is
// the scrolled content.

#include "gui/views/UView.h"

class UScrollView;

class UScrollClient : public UView {
    TARVEX_CLASS(UScrollClient)

    UScrollClient() = default;
    explicit UScrollClient(const URect& frame) : UView(frame, nullptr) { }

    CmObject* clone() const override { return nullptr; }
    // A context menu asked for over the clip view goes to the content.
    int handleMessage(FMessage* message) override;
    // Fills with the scroll view's background first what no view inside paints whole,
    // unless the scroll view leaves its background to the content.
    bool drawSubviews(const URect& updateRect) override;
    // While it fills with the scroll view's background.
    bool paintsWholeClient() const override;
    bool redrawRect(const URect& rect) override;
    // The scroll ranges follow the content's new frame.
    bool setSubviewFrame(UView* subview, const URect& rect, bool invalidate) override;

    UScrollView* getScrollView() const;
};
