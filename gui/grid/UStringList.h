#pragma once

// The program's plain list box: a one-column list of texts with a single
// selection published as an integer value (-1 for none), which any client
// follows as it follows any control's value.

#include "collect/FSharedHolder.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UIntValue.h"

#include <string>
#include <vector>

class CmContainer;

class UStringList : public UMatrixView {
    TARVEX_CLASS(UStringList)

    // Style bits a string list never takes, and the one it always has: a
    // click or an arrow key selects a row, whatever style the caller gave.
    static constexpr std::uint32_t refusedStyle { 0x1000 | 0x8000 };
    static constexpr std::uint32_t alwaysStyle { UMatrixView::rowListMode };
    static constexpr int titledColumnWidth { 100 };
    static constexpr int widthMargin { 6 };
    static constexpr int rowHeightMetric { 7 };
    static constexpr int measureFontIndex { 9 };
    static constexpr int noSelection { -1 };

    UStringList() = default;
    // A title gives a column header with the title; the frame is shortened
    // to whole rows.
    UStringList(const URect& frame, std::uint32_t style, const char* title);
    ~UStringList() override;

    int getCount() const { return static_cast<int>(strings.size()); }
    // Null for a missing row; valid until the row changes.
    const char* getString(int index) const;
    void addString(const char* text);
    void insertString(int index, const char* text);
    void addStringSorted(const char* text);
    // Replaces an existing row's text and redraws the row.
    void setString(int index, const char* text);
    // Every CmString of the container, in its order.
    void setStrings(const CmContainer* list);
    bool removeAt(int index);
    bool removeAll();

    // The selection value's client and tag.
    void setClient(CmObject* client, std::int32_t tag) { selection->setClient(client, tag); }
    int getSelection() const { return selection->getValue(); }
    // As the user would: the client is told. Selects no row by itself.
    void setSelection(int index) { selection->userSetValue(index); }
    UIntValue* getSelectionValue() const { return selection.get(); }

    // The grid's selection reaches the value.
    void selectRow(int row) override;
    void deselectRow(int row) override;
    void deselectAll() override;

private:
    // The rows and the selection's range follow the strings.
    void rowsChanged();
    void widenFor(const char* text);
    void deselected();

    std::vector<std::string> strings;
    FSharedHolder<UIntValue> selection { new UIntValue(0, 1) };
    bool titled { false };
    // While set, the grid's deselections do not reach the value.
    bool selecting { false };
};
