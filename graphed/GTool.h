#pragma once

// The editing mode of an editor view: what a press means there (a
// manipulator, or an act at once), the cursor it shows, and the icon and
// name of its tool button. Each viewer holds its own clone.

#include "collect/FShared.h"

class GManipulator;
class GViewer;
class UBitmap;
class UCursor;
class UPoint;

class GTool : public FShared {
    TARVEX_CLASS(GTool)

    // The arrow.
    static constexpr int defaultCursorId { 0 };

    // The pictures the program hands over at start, one per framework tool.
    enum class Icon { select, size, draw, line, count };
    // Retained; null takes the picture away.
    static void setIcon(Icon which, UBitmap* bitmap);
    static UBitmap* getStandardIcon(Icon which);

    GTool() = default;
    explicit GTool(GViewer* view) : view(view) { }
    GTool(const GTool& other) : FShared(other), view(other.view) { }
    GTool& operator=(const GTool&) = delete;

    CmObject* clone() const override { return new GTool(*this); }

    virtual GManipulator* createManipulator(GViewer* viewer, const UPoint& point);
    // Asks the manipulator to build and send its action.
    virtual bool finishManipulation(GManipulator* manipulator);
    virtual void setView(GViewer* newView) { view = newView; }
    virtual GViewer* getView() const { return view; }
    // Mouse moves (inside), leaving (outside), modifier keys (inside).
    virtual void hover(const UPoint&, bool) { }
    // With one reference for the caller.
    virtual UCursor* getCursor(const UPoint& point);
    // Not retained for the caller.
    virtual UBitmap* getIcon() const { return nullptr; }
    // The translated title; null without one.
    virtual const char* getName() const { return nullptr; }
    // Selection kinds the tool works on as a bit mask; 0 is the plain list.
    virtual int getSelectionKinds() const { return 0; }

protected:
    static UCursor* cursorFor(int id);

    GViewer* view { nullptr };
};
