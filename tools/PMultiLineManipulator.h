#pragma once

// A rubber line from the press to the mouse in its view, with further rubber
// lines in other views, each from its own start, all following the same
// movement; it ends with the line action of its base.

#include "graphed/GLineManipulator.h"

#include <vector>

class PMultiLineManipulator : public GLineManipulator {
    TARVEX_CLASS(PMultiLineManipulator)

    PMultiLineManipulator() = default;
    PMultiLineManipulator(GViewer* view, const UPoint& start);

    // A further line in the view (not owned) from its start point.
    void addLine(GViewer* lineView, const UPoint& lineStart);
    bool track() override;

    int getLineCount() const { return static_cast<int>(lines.size()); }

private:
    struct Line {
        GViewer* view { nullptr };
        UPoint start;
    };

    std::vector<Line> lines;
};
