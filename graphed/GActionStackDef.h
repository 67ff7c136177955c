#pragma once

// The data source of the edit history grid: one row per action of a
// processor, the undone ones (redo stack, bottom first) above the done ones
// (undo stack, top first), with a marker line between them. Moving the
// marker undoes or redoes actions until the stacks match its place. The
// stacks are read in place on every question, never copied: an action keeps
// its row while it moves between them, only the marker moves.

#include "gui/grid/UMatrixDef.h"

#include <cstdint>

class GAction;
class GActionProcessor;

class GActionStackDef : public UMatrixDef {
    TARVEX_CLASS(GActionStackDef)

    static constexpr int titleColumn { 0 };
    static constexpr int descriptionColumn { 1 };
    // Named colours: done and undone rows, the marker line. The rows stand on the list's white
    // ground, where the lighter greys (20 and 50) read at 1.3:1 and 2.5:1: done rows take
    // Gray 90 (7.6:1) and undone rows Gray 80 (5.3:1), still apart and both readable.
    static constexpr int doneColor { 11 };
    static constexpr int undoneColor { 10 };
    static constexpr int markerColor { 18 };
    static constexpr int markerWidth { 2 };
    static constexpr int pageRows { 10 };
    static constexpr int textInset { 2 };

    GActionStackDef() = default;
    // The processor must outlive the source; the marker starts below the undone rows.
    explicit GActionStackDef(GActionProcessor* processor);

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    // A press on a row follows the mouse until the button is released.
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    bool keyDown(const UKeyCode& key) override;
    const char* getRowText(int row) override;

    // The last row above the marker line, -1 to the row count less one.
    int getMarker() const { return marker; }
    int getRowCount() const;
    // The action a row shows; null outside the rows.
    GAction* getActionAt(int row) const;
    // Clamped to the rows; undoes once per row the marker goes down, redoes
    // once per row it goes up.
    void moveTo(int row);
    // Moves the marker to the row edge nearest the mouse while its button is held.
    void track();
    // The marker position a point of the cell area stands for: the nearer
    // edge of the row under it.
    int markerAt(int y) const;

private:
    void redrawRows(int from, int to);

    GActionProcessor* processor { nullptr };
    int marker { -1 };
};
