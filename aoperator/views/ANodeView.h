#pragma once

// One node of an operator's box: a small square on the box's left edge for
// an input, on its right edge for an output; the views of one box are chained.

#include "gui/views/UView.h"

class ANode;

class ANodeView : public UView {
    TARVEX_CLASS(ANodeView)

    static constexpr int size { 8 };
    static constexpr int inputColorIndex { 12 };
    static constexpr int outputColorIndex { 16 };
    static constexpr int frameColorIndex { 21 };

    ANodeView() = default;
    ANodeView(const URect& frame, ANode* node);

    bool drawSubviews(const URect& updateRect) override;

    ANode* getNode() const { return node; }
    ANodeView* getNext() const { return next; }
    void setNext(ANodeView* view) { next = view; }
    // The centre, in the coordinates of the box's superview.
    UPoint centreInContainer() const;

private:
    ANode* node { nullptr };  // not retained: the operator holds its nodes
    ANodeView* next { nullptr };  // not retained: a sibling subview
};
