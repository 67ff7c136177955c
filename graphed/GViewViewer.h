#pragma once

// A viewer whose editable objects are its own direct subviews, as in a
// layout editor: they are hit, selected (highlighted) and moved as one
// undoable action.

#include "graphed/GViewer.h"

class GAction;

class GViewViewer : public GViewer {
    TARVEX_CLASS(GViewViewer)

    static constexpr const char* moveActionName { "Move" };
    static constexpr const char* viewsAttribute { "Views" };
    static constexpr const char* offsetAttribute { "Offset" };
    // Where the union of the selected frames starts.
    static constexpr int unionStart { 100000 };

    GViewViewer() = default;
    GViewViewer(const URect& frame, CmObject* model) : GViewer(frame, model) { }
    // Drops every recorded action that refers to this viewer.
    ~GViewViewer() override;

    int handleMessage(FMessage* message) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    bool selectionWillChange(GSelection* selection) override;
    bool selectionChanged(GSelection* selection) override;

private:
    int submitMove(GAction* action);
    int applyMove(GAction* action, bool undo);
    void hiliteSelection(GSelection* selection, bool on);
};
