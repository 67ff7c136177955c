#pragma once

// The interactive view of an editor: it carries a copy of the editor's
// tool and a selection, turns a press into a manipulation whose result is
// one undoable action, follows hover and modifier keys for the tool's
// cursor, and moves or duplicates its selection by drag and drop. The
// editors' views fill in the hooks (hit test, rectangles, snapping, drops).

#include "collect/FSharedHolder.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "graphed/GView.h"

#include <cstdint>

class CmContainer;
class CmText;
class GEditor;
class GManipulator;

class GViewer : public GView {
    TARVEX_CLASS(GViewer)

    // Flag bits.
    static constexpr std::uint16_t followsTool { 0x01 };
    static constexpr std::uint16_t verticalGrabOffset { 0x02 };
    // Answers of drop.
    static constexpr int dropRefused { 0 };
    static constexpr int dropMoved { 1 };
    static constexpr int dropDuplicated { 2 };

    GViewer();
    GViewer(const URect& frame, CmObject* model);
    ~GViewer() override;

    // Whether a manipulation runs anywhere in the program.
    static bool isManipulationRunning();

    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint&) override { return false; }
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    bool dragLeave(const UPoint& point, UDragPack* pack) override;
    bool dragOver(const UPoint& point, UDragPack* pack) override { return findDropTarget(point, pack); }
    int drop(const UPoint& point, UDragPack* pack) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;

    virtual GEditor* getEditor() const { return editor; }
    virtual GTool* getTool() const { return tool.get(); }
    // Tells the old tool the mouse left and lets it go; retains the new one.
    virtual void setTool(GTool* newTool);
    virtual GManipulator* createManipulatorFor(GTool*, const UPoint&) { return nullptr; }
    virtual bool finishManipulation(GManipulator*) { return false; }
    virtual bool manipulationPhase(GManipulator*, const UPoint&) { return false; }
    virtual bool trackObject(GManipulator*, const UPoint&) { return false; }
    // Made by createSelection on the first call.
    virtual GSelection* getSelection();
    virtual GSelection* createSelection();
    virtual bool selectionWillChange(GSelection*) { return false; }
    virtual bool selectionChanged(GSelection*) { return false; }
    virtual bool getSelectionRect(GSelection*, URect& out);
    virtual CmObject* selectionAsObject(GSelection*) { return nullptr; }
    virtual CmObject* findObjectAt(const UPoint&) { return nullptr; }
    virtual bool collectObjectsInRect(const URect&, CmContainer&) { return false; }
    virtual bool getObjectRect(CmObject*, URect&) { return false; }
    // The snapping hook; the context is the manipulator or the drag pack.
    virtual bool constrainPoint(UPoint&, CmObject*) { return true; }
    virtual bool getGrabOffset(const UPoint&, UDragPack*, UPoint& out);
    virtual bool findDropTarget(const UPoint& point, UDragPack* pack);
    virtual bool acceptsObject(const UPoint&, CmObject*) { return false; }
    // The pack's object at the index; a file another program dropped comes as what the
    // converter makes of its path (a clip, say), null when nothing can.
    static CmObject* droppedObjectAt(UDragPack* pack, int index);
    // A pack that carries another view's selection then holds what that view makes of it
    // (selectionAsObject), else the objects inside its range, else the selected objects;
    // false when the pack carries no selection or an empty one.
    bool convertDraggedSelection(UDragPack* pack);
    virtual bool getDragLabel(const UPoint&, UDragPack*, CmText&) { return false; }
    virtual void setEditor(GEditor* newEditor) { editor = newEditor; }

    std::uint16_t getViewerFlags() const { return viewerFlags; }
    void setViewerFlags(std::uint16_t bits) { viewerFlags = bits; }

protected:
    // Lets the selection go; the next getSelection makes a new one.
    void dropSelection() { selection.reset(); }

private:
    int answerEditQuery(FMessage* message);
    bool runManipulation(GManipulator* manipulator);
    void hoverAtMouse();
    bool acceptsAnyOf(const UPoint& point, UDragPack* pack);
    bool acceptsSelection(const UPoint& point, UDragPack* pack, GSelection* selection);

    GEditor* editor { nullptr };
    FSharedHolder<GSelection> selection;
    FSharedHolder<GTool> tool;
    std::uint16_t viewerFlags { 0 };
};
