#pragma once

// The data source of the organiser's grid of window layouts: a row per
// layout of the window manager (the document's first, then the global ones)
// with its number, name, lock and the layout options it includes. Clicks
// lock, include options, activate and rename; Return activates.

#include "gui/grid/UMatrixDef.h"

#include <cstdint>

class UPen;
class UValue;
struct UTranslationRecord;

class UWindowLayoutListDef : public UMatrixDef {
public:
    // Column ids: the options follow the lock column.
    static constexpr int numberColumn { 0 };
    static constexpr int nameColumn { 1 };
    static constexpr int lockColumn { 2 };
    static constexpr int firstOptionColumn { 3 };
    // The name editor's value tag is the row plus this.
    static constexpr std::int32_t renameTagBase { 1000 };
    // Named colours.
    static constexpr int globalRowColor { 6 };
    static constexpr int separatorColor { 18 };
    static constexpr int currentNumberColor { 19 };
    static constexpr int boxFillColor { 1 };
    static constexpr int boxFrameColor { 0 };
    static constexpr int crossColor { 18 };
    static constexpr int lineWidth { 2 };
    // Scheme resources: the current layout's number, the name editor's font and background.
    static constexpr int currentNumberSchemeColor { 24 };
    static constexpr int editorFontIndex { 9 };
    static constexpr int editorBackgroundIndex { 23 };
    // Room between a text and its cell's edge, and around a drawn box.
    static constexpr int textInset { 3 };
    static constexpr int boxInset { 2 };
    static constexpr const char* numberFormat { "%d" };
    static UTranslationRecord globalText;

    // keepOpen: the panel's "Keep window open" value; not retained.
    explicit UWindowLayoutListDef(UValue* keepOpen) : keepOpen(keepOpen) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    bool keyDown(const UKeyCode& key) override;
    const char* getRowText(int row) override;
    // The name editor's value renames its layout.
    void update(CmObject* sender, FChangeMessage message) override;

    // Activates the layout; the panel closes unless it is kept open.
    void activateRow(int row);
    // An edit field over the cell with the layout's name; committing it renames the layout.
    void openNameEditor(int row, const URect& cell);
    // The first selected row of the grid, -1 for none.
    int firstSelectedRow() const;
    bool isKeptOpen() const;

private:
    void drawNumber(UDrawPort* port, const URect& cell, int row);
    void drawName(UDrawPort* port, const URect& cell, int row);
    static void drawBox(UDrawPort* port, const URect& cell, bool on);
    static UPen widePen(int namedColor);
    void closePanel();

    UValue* keepOpen { nullptr };
};
