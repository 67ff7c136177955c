#pragma once

// Cuts events at the clicked x through the view's "Split" edit: the clicked
// event, and with it every other selected event spanning that x when the
// clicked one is selected. While hovering, a one-pixel line marks the snapped
// cut on the event under the mouse.

#include "graphed/GTool.h"
#include "gui/geometry/URect.h"

class PTimeView;
class UDrawPort;

class PSplitTool : public GTool {
    TARVEX_CLASS(PSplitTool)

    static constexpr int iconResource { 19709 };
    static constexpr int cursorResource { 1013 };
    static constexpr const char* startUpHookName { "PSplitTool" };
    static constexpr const char* splitAction { "Split" };
    static constexpr int timeBoxFont { 5 };
    static constexpr int timeBoxMargin { 5 };
    static constexpr int timeBoxDistance { 15 };

    PSplitTool() = default;
    explicit PSplitTool(GViewer* view) : GTool(view) { }
    PSplitTool(const PSplitTool& other) = default;

    CmObject* clone() const override { return new PSplitTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    void hover(const UPoint& point, bool inside) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 1; }

    // The feedback column last marked; empty when none is.
    const URect& getLineRect() const { return lineRect; }
    // The time box last drawn beside the pointer; empty when none is.
    const URect& getBoxRect() const { return boxRect; }

    static bool startUp();
    static bool shutDown();

private:
    void drawTimeBox(PTimeView* timeView, UDrawPort& port, const UPoint& point);

    URect lineRect;
    URect boxRect;
};
