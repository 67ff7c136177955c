#pragma once

// Mutes and unmutes events: a press on an event mutes or unmutes it and
// whatever the mouse sweeps over; a rubber band (off any event, or with Shift
// or Ctrl) mutes with Shift, unmutes with Ctrl, and otherwise toggles each
// event it touches.

#include "graphed/GTool.h"

class CmContainer;

class PMuteTool : public GTool {
    TARVEX_CLASS(PMuteTool)

    static constexpr int iconResource { 19727 };
    static constexpr int cursorResource { 1017 };
    static constexpr const char* startUpHookName { "PMuteTool" };

    PMuteTool() = default;
    explicit PMuteTool(GViewer* view) : GTool(view) { }
    PMuteTool(const PMuteTool& other) = default;

    CmObject* clone() const override { return new PMuteTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    bool finishManipulation(GManipulator* manipulator) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;

    static bool startUp();
    static bool shutDown();

private:
    // Takes over the caller's reference to the list.
    static void send(GViewer* viewer, const char* name, CmContainer* objects);
};
