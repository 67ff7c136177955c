#pragma once

// Object selection: a click selects, Shift toggles, a press on empty space
// starts a rubber band, a double click opens, a press and move drags the
// selection.

#include "graphed/GTool.h"

#include <cstdint>

class GSelection;

class GSelectTool : public GTool {
    TARVEX_CLASS(GSelectTool)

    static constexpr const char* openActionName { "Open" };
    // Drag pack options: with Ctrl the drag also keeps to one axis.
    static constexpr int dragOptions { 3 };
    static constexpr int axisDragOptions { 7 };
    static constexpr int grabCursorId { 6 };
    static constexpr int edgeCursorId { 7 };

    GSelectTool() = default;
    explicit GSelectTool(GViewer* view) : GTool(view) { }
    GSelectTool(const GSelectTool& other) : GTool(other), cursorState(other.cursorState) { }

    CmObject* clone() const override { return new GSelectTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override { return getStandardIcon(Icon::select); }
    const char* getName() const override;
    int getSelectionKinds() const override { return 1; }

    // Whether the state changed; 1 and 2 name grabbable parts of an object.
    bool setCursorState(std::int32_t state);
    std::int32_t getCursorState() const { return cursorState; }
    // Makes the object selected; exclusive leaves it the only one.
    void select(CmObject* object, bool exclusive);

private:
    GManipulator* pressOnObject(GViewer* viewer, CmObject* object, int modifiers);
    // Whether the viewer took the "Edit"/"Open" of the object.
    bool sendOpen(GViewer* viewer, CmObject* object);
    void dragSelection(GViewer* viewer, GSelection* selection, int modifiers);
    void toggle(GViewer* viewer, GSelection* selection, CmObject* object);

    std::int32_t cursorState { 0 };
};
