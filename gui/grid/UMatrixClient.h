#pragma once

// The cell area of a grid view, inside its clip view: draws rows and cells
// through the data source, turns presses, drags and keys into selection,
// cell navigation and cell activation, holds one in-place edit control at a
// time, offers rows as drop targets and feeds type-ahead. It keeps the
// current cell and the anchor of range selection.

#include "gui/views/UKeySelectorSource.h"
#include "gui/views/UView.h"

#include <vector>

class UColumn;
class UDrawPort;
class UKeySelector;
class UMatrixView;

class UMatrixClient : public UView, public UKeySelectorSource {
    TARVEX_CLASS(UMatrixClient)

    // Scheme resources.
    static constexpr int cellFontIndex { 9 };
    static constexpr int textColorIndex { 24 };
    static constexpr int selectionColorIndex { 25 };
    static constexpr int selectedTextColorIndex { 26 };
    static constexpr int focusColorIndex { 19 };
    static constexpr int backgroundBrushIndex { 23 };
    // Named colours: grid lines, the focus frame when the scheme's equals the
    // selection, and the pen left behind.
    static constexpr int gridColorIndex { 9 };
    static constexpr int fallbackFocusColorIndex { 12 };
    static constexpr int restingPenColorIndex { 0 };
    // A drag that scrolls waits this long between scrolls.
    static constexpr std::uint32_t dragScrollPauseMs { 100 };
    static constexpr const char* resetEditMessage { "ResetEditControl" };
    // Tags of the plain value that confirms or cancels a dialog.
    static constexpr std::int32_t confirmTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };

    UMatrixClient() = default;
    UMatrixClient(const URect& frame, UMatrixView* owner, bool typeAhead);
    UMatrixClient(const UMatrixClient&) = delete;
    UMatrixClient& operator=(const UMatrixClient&) = delete;
    ~UMatrixClient() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    void drawFocusMark(bool on) override;
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    bool dragLeave(const UPoint& point, UDragPack* pack) override;
    bool dragOver(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    void frameMoved() override;
    bool didAppear(UView* superview) override;

    // The cell under a point; false beside all rows and cells.
    virtual bool hitTest(const UPoint& point, int& columnId, int& row, URect& cell) const;
    // Draws one row at once, or invalidates it while drawing is deferred.
    virtual bool redrawRow(int row);

    // The cell at a visible column position (past the end: the last); false when it has no width.
    bool getCellRect(int columnPosition, int row, URect& out) const;
    // Column by its position in the list.
    void scrollCellIntoView(int columnPosition, int row);
    // Closes an open control first; a new one becomes a subview with the focus.
    void setEditControl(UView* control);
    UView* getEditControl() const { return editControl; }

    int getCurrentRow() const { return currentRow; }
    void setCurrentRow(int row) { currentRow = row; }
    int getCurrentColumn() const { return currentColumn; }
    void setCurrentColumn(int id) { currentColumn = id; }
    int getAnchorRow() const { return anchorRow; }
    void setAnchorRow(int row) { anchorRow = row; }
    UMatrixView* getOwner() const { return owner; }

    // Type-ahead: the first selected row, selecting a row, a row's text.
    int getCurrentIndex() override;
    void selectIndex(int index) override;
    const char* getItemText(int index) override;

private:
    // A visible column as the walks see it.
    struct VisibleColumn {
        const UColumn* column { nullptr };
        int id { 0 };
        int width { 0 };
        // The list's last column reaches the client width.
        bool lastInList { false };
    };

    std::vector<VisibleColumn> visibleColumns() const;
    int rowTop(int row) const;
    int rowAt(int y) const;
    void drawRowCells(UDrawPort& port, int row, int top, int bottom, int rightLimit, int lineBottom, bool focusFrame);
    void closeEditControl(bool paintNow);
    void clickRowList(const UPoint& point, int row, bool keep, int modifiers);
    void dragSelect(int row, bool keep, int modifiers);
    void selectRange(int from, int to, std::vector<int>* alreadySelected);
    bool activateCell(int columnId, int row, const URect& cell, bool byKeyboard);
    void confirmDialog(std::int32_t tag);
    bool moveBetweenEditedCells(int code, bool shift);
    bool navigateRowList(int code, bool shift);
    bool navigateCells(int code);
    int pageUpRow(int row) const;
    int pageDownRow(int row) const;
    int rowsPerPage() const;
    int topVisibleRow() const;
    int lastRow() const;

    UMatrixView* owner { nullptr };
    UView* editControl { nullptr };
    UKeySelector* keySelector { nullptr };
    bool dropAnswer { false };
    int currentColumn { 0 };
    int currentRow { -1 };
    int anchorRow { -1 };
    // While a row is redrawn for the focus mark, the open edit control is disregarded.
    bool ignoreEditControl { false };
};
