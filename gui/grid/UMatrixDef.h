#pragma once

// The data source of a grid view: what a cell shows, what a click or a key
// does, which rows are selected when the source keeps the selection, what
// may be dropped, and the text of a row for type-ahead. The base answers
// as a grid without data would.

#include "collect/CmObject.h"

class UDragPack;
class UDrawPort;
class UKeyCode;
class UMatrixView;
class URect;

class UMatrixDef : public CmObject {
    TARVEX_CLASS(UMatrixDef)

    UMatrixDef() = default;

    // Draws a visible cell; the port is clipped to it and carries the row's
    // font and text colour. The answer is not used.
    virtual bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row);
    // A click on a cell, or Return on the current cell and moving between
    // edited cells (by keyboard); true when handled (by keyboard: editing began).
    virtual bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard);
    virtual bool rowSelected(int) { return true; }
    virtual bool rowDeselected(int) { return true; }
    // Asked only when the source keeps the selection.
    virtual bool isRowSelected(int) { return true; }
    // Asked when a drag enters the cell area (-1, -1 beside all cells); kept for the drag.
    virtual bool canDrop(UDragPack*, int, int) { return false; }
    virtual bool drop(UDragPack*, int, int) { return false; }
    // Every key the cell area gets comes here first; true consumes it.
    virtual bool keyDown(const UKeyCode&) { return false; }
    // The row's text for type-ahead; null for none.
    virtual const char* getRowText(int) { return nullptr; }
    // A full redraw walks the rows: beginDraw, nextRow once per row drawn
    // or passed above the update area, endDraw.
    virtual void beginDraw() { }
    virtual void nextRow() { }
    virtual void endDraw() { }
    // The rows above the update area, passed at once: nextRow that many
    // times. A source that can jump overrides it, so that drawing costs what
    // is visible however many rows there are.
    virtual void skipRows(int count);

    UMatrixView* getView() const { return view; }
    void setView(UMatrixView* owner) { view = owner; }

private:
    UMatrixView* view { nullptr };
};
