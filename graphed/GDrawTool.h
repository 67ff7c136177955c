#pragma once

// Drawing by dragging: a press hands the gesture to a direct manipulator, and
// the view draws in trackObject.

#include "graphed/GTool.h"

class GDrawTool : public GTool {
    TARVEX_CLASS(GDrawTool)

    static constexpr int cursorId { 11 };

    GDrawTool() = default;
    explicit GDrawTool(GViewer* view) : GTool(view) { }
    GDrawTool(const GDrawTool& other) = default;

    CmObject* clone() const override { return new GDrawTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint&) override { return cursorFor(cursorId); }
    UBitmap* getIcon() const override { return getStandardIcon(Icon::draw); }
    const char* getName() const override;
};
