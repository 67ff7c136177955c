#pragma once

// Deletes the pressed event and whatever the mouse then sweeps over.

#include "graphed/GTool.h"

class PEraseTool : public GTool {
    TARVEX_CLASS(PEraseTool)

    static constexpr int iconResource { 19702 };
    static constexpr int cursorResource { 1012 };
    static constexpr const char* startUpHookName { "PEraseTool" };

    PEraseTool() = default;
    explicit PEraseTool(GViewer* view) : GTool(view) { }
    PEraseTool(const PEraseTool& other) = default;

    CmObject* clone() const override { return new PEraseTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 0; }

    static bool startUp();
    static bool shutDown();
};
