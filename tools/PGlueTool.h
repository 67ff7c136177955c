#pragma once

// Joins the clicked event to the one after it, through the view's "Glue" edit.

#include "graphed/GTool.h"

class PGlueTool : public GTool {
    TARVEX_CLASS(PGlueTool)

    static constexpr int iconResource { 19703 };
    static constexpr int cursorResource { 1021 };
    static constexpr const char* startUpHookName { "PGlueTool" };
    static constexpr const char* glueAction { "Glue" };

    PGlueTool() = default;
    explicit PGlueTool(GViewer* view) : GTool(view) { }
    PGlueTool(const PGlueTool& other) = default;

    CmObject* clone() const override { return new PGlueTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 0; }

    static bool startUp();
    static bool shutDown();
};
