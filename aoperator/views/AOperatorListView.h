#pragma once

// The operator prototypes as a list: one row per prototype with its name; a
// press in a row that turns into a drag carries the prototype to the canvas.

#include "gui/grid/UStringList.h"

class AOperatorList;

class AOperatorListView : public UStringList {
    TARVEX_CLASS(AOperatorListView)

    static constexpr const char* columnTitle { "Effect" };

    AOperatorListView() = default;
    AOperatorListView(const URect& frame, AOperatorList* list);

    bool mouseDown(const UPoint& point) override;

    AOperatorList* getOperatorList() const { return list; }

private:
    AOperatorList* list { nullptr };  // not retained: the graph's list lives with the program
};
