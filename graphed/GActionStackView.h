#pragma once

// The edit history's list inside its dialog: the action titles and their
// descriptions in a grid over the processor's stacks.

#include "gui/views/UView.h"

class GActionProcessor;
class GActionStackDef;
class UStackView;

class GActionStackView : public UView {
    TARVEX_CLASS(GActionStackView)

    static constexpr int viewWidth { 350 };
    static constexpr int viewHeight { 320 };
    static constexpr int minimumColumnWidth { 10 };

    GActionStackView() = default;
    // At the top-left point given; the processor must outlive the view.
    GActionStackView(const UPoint& topLeft, GActionProcessor* processor);

    UStackView* getGrid() const { return grid; }
    GActionStackDef* getDef() const { return def; }

private:
    UStackView* grid { nullptr };
    GActionStackDef* def { nullptr };
};
