#pragma once

// A tool button that holds several tools: pressed while on, it offers them
// in a popup, and the chosen one becomes the tool it carries and hands to
// the editor.

#include "collect/FSharedHolder.h"
#include "graphed/GToolButton.h"

#include <vector>

class GMultiToolButton : public GToolButton {
    TARVEX_CLASS(GMultiToolButton)

    GMultiToolButton() = default;
    // The tool is the first entry and the carried one.
    GMultiToolButton(int index, GTool* tool);

    bool mouseDown(const UPoint& point) override;

    // The button owns the tool.
    void addTool(GTool* tool);
    int getToolCount() const { return static_cast<int>(tools.size()); }
    GTool* getToolAt(int index) const;

private:
    std::vector<FSharedHolder<GTool>> tools;
};
