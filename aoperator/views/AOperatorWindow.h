#pragma once

// "Routing": the operator prototypes in a grid on the left, the graph's canvas in a
// scroll view on the right.

#include "graphed/GEditor.h"

class AOperatorContainer;
class AOperatorContainerView;
class AOperatorListView;
class UMatrixView;

class AOperatorWindow : public GEditor {
    TARVEX_CLASS(AOperatorWindow)

    static constexpr std::uint32_t editorStyle { 511 };
    static constexpr int canvasWidth { 1000 };
    static constexpr int canvasHeight { 800 };
    static constexpr int margin { 5 };
    static constexpr int listRight { 120 };
    static constexpr int canvasLeft { 125 };
    static constexpr const char* titleText { "Routing" };

    AOperatorWindow() = default;
    AOperatorWindow(const URect& frame, AOperatorContainer* container);

    // The window of the container at (40, 40, 560, 400), shown; an open one comes to the front.
    static AOperatorWindow* openOperatorWindow(AOperatorContainer* container);

    AOperatorContainerView* getCanvas() const { return canvas; }
    // The prototypes' grid and its rows.
    UMatrixView* getListGrid() const { return listGrid; }
    AOperatorListView* getListView() const { return listView; }

private:
    AOperatorContainerView* canvas { nullptr };
    UMatrixView* listGrid { nullptr };
    AOperatorListView* listView { nullptr };
};
