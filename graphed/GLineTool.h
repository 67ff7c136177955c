#pragma once

// Line drawing: a press hands the gesture to a line manipulator.

#include "graphed/GTool.h"

class GLineTool : public GTool {
    TARVEX_CLASS(GLineTool)

    static constexpr int cursorId { 1 };

    GLineTool() = default;
    explicit GLineTool(GViewer* view) : GTool(view) { }
    GLineTool(const GLineTool& other) = default;

    CmObject* clone() const override { return new GLineTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint&) override { return cursorFor(cursorId); }
    UBitmap* getIcon() const override { return getStandardIcon(Icon::line); }
    const char* getName() const override;
};
