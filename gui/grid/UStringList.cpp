#include "gui/grid/UStringList.h"

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UStringListDef.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UStringList, UMatrixView, 0)

namespace {

std::uint32_t listStyle(std::uint32_t style, const char* title) {
    return (style & ~UStringList::refusedStyle) | UStringList::alwaysStyle | (title ? UScrollView::headerFlag : 0);
}

int rowHeight() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(UStringList::rowHeightMetric) : 0;
}

// Shortened so that the client area holds whole rows.
URect wholeRows(URect frame) {
    const int height = rowHeight();
    if (height > 0) frame.bottom -= frame.getHeight() % height;
    return frame;
}

}  // namespace

UStringList::UStringList(const URect& frame, std::uint32_t style, const char* title)
    : UMatrixView(wholeRows(frame), listStyle(style, title), new UStringListDef(&strings), nullptr),
      titled(title != nullptr) {
    if (titled) {
        auto* columns = new UColumnList;
        columns->addColumn(titledColumnWidth, title, -1, 0);
        setColumnList(columns);
        columns->release();
    }
    if (const int height = rowHeight(); height > 0) {
        setRowHeight(height);
        setScrollUnits(-1, height);
    }
    selection->setMin(noSelection);
    selection->setMax(noSelection);
}

UStringList::~UStringList() {
    selection->setClient(nullptr, 0);
}

const char* UStringList::getString(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return strings[static_cast<std::size_t>(index)].c_str();
}

void UStringList::rowsChanged() {
    setRowCount(getCount());
    selection->setMax(getCount() - 1);
}

void UStringList::widenFor(const char* text) {
    UColumnList* columns = getColumnList();
    const UScheme* scheme = getScheme();
    if (!titled || !columns || !scheme || columns->getColumnCount() == 0) return;
    const int width = measureTextWidth(scheme->getFont(measureFontIndex), text) + widthMargin;
    if (width > columns->getTotalWidth()) columns->setWidth(columns->getColumnAt(0)->getId(), width);
}

void UStringList::addString(const char* text) {
    insertString(getCount(), text);
}

void UStringList::insertString(int index, const char* text) {
    index = std::clamp(index, 0, getCount());
    strings.insert(strings.begin() + index, text ? text : "");
    widenFor(text ? text : "");
    rowsChanged();
}

void UStringList::addStringSorted(const char* text) {
    const std::string added(text ? text : "");
    const auto at = std::upper_bound(strings.begin(), strings.end(), added);
    insertString(static_cast<int>(at - strings.begin()), added.c_str());
}

void UStringList::setString(int index, const char* text) {
    if (index < 0 || index >= getCount()) return;
    strings[static_cast<std::size_t>(index)] = text ? text : "";
    widenFor(text ? text : "");
    redrawRow(index);
}

void UStringList::setStrings(const CmContainer* list) {
    strings.clear();
    if (list) {
        auto iterator = list->createIterator();
        while (!iterator->isDone()) {
            const auto* string = static_cast<const CmString*>(iterator->next());
            strings.emplace_back(string && string->getChars() ? string->getChars() : "");
            widenFor(strings.back().c_str());
        }
    }
    rowsChanged();
}

bool UStringList::removeAt(int index) {
    if (index < 0 || index >= getCount()) return true;
    const bool wasSelected = index == getSelection();
    selecting = true;
    if (isRowSelected(index)) UMatrixView::deselectRow(index);
    selecting = false;
    strings.erase(strings.begin() + index);
    rowsChanged();
    if (wasSelected) selection->userSetValue(noSelection);
    return true;
}

bool UStringList::removeAll() {
    selecting = true;
    UMatrixView::deselectAll();
    selecting = false;
    strings.clear();
    rowsChanged();
    selection->userSetValue(noSelection);
    return true;
}

void UStringList::selectRow(int row) {
    selecting = true;
    UMatrixView::selectRow(row);
    selecting = false;
    if (row >= 0) selection->userSetValue(row);
}

void UStringList::deselected() {
    if (!selecting && selection->getValue() != noSelection) selection->userSetValue(noSelection);
}

void UStringList::deselectRow(int row) {
    UMatrixView::deselectRow(row);
    deselected();
}

void UStringList::deselectAll() {
    UMatrixView::deselectAll();
    deselected();
}
