#pragma once
// The columns of a time view's seconds as one repaint places them. The scale's zoom and range
// start stay put while a view paints, so on a scale that counts seconds the mapping is worked
// out once and each column is then a subtraction, a division and a rounding, the very column
// the view answers; any other scale is asked through the view for each time.
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include <cstdint>

class PColumnMapping {
public:
    // The view (null: every column 0) must outlive the mapping, and its scale keep its zoom and
    // start meanwhile.
    explicit PColumnMapping(const PTimeView* view)
        : view(view), linear(view && view->isLinearInSeconds(start, secondsPerColumn)) { }

    std::int32_t columnOfSeconds(double seconds) const {
        if (linear) return PTimeScale::roundedColumn((seconds - start) / secondsPerColumn);
        return view ? view->columnOfSeconds(seconds) : 0;
    }
    // The seconds at the column's left edge, with the scale's own product and sum.
    double secondsAtColumn(std::int32_t column) const {
        if (linear) return column * secondsPerColumn + start;
        return view ? view->secondsAtColumn(column) : 0.0;
    }

private:
    const PTimeView* view;
    double start { 0.0 };
    double secondsPerColumn { 1.0 };
    bool linear { false };
};
