#include "gui/layouts/UWindowManagerPanel.h"

#include "collect/FClass.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/layouts/UWindowLayoutListDef.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/WindowManagerAccess.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UWindowManagerPanel, UPanel, 0)

UTranslationRecord UWindowManagerPanel::titleText { "Organize Layouts" };
UTranslationRecord UWindowManagerPanel::nameTitle { "Layout Name" };
UTranslationRecord UWindowManagerPanel::lockedTitle { "Locked" };
UTranslationRecord UWindowManagerPanel::keepOpenText { "Keep window open" };
UTranslationRecord UWindowManagerPanel::okText { "OK" };
UTranslationRecord UWindowManagerPanel::removeText { "Remove" };
UTranslationRecord UWindowManagerPanel::activateText { "Activate" };
UTranslationRecord UWindowManagerPanel::newText { "New" };

UWindowManagerPanel::UWindowManagerPanel()
    : UPanel(URect(frameLeft, frameTop, frameRight, frameBottom), panelStyle, getTranslatedString(&titleText)),
      keepOpen(new UValue) {
    std::int32_t stored = 0;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && defaults->readInt(defaultsSection, keepOpenKey, stored)) keepOpen->setValue(stored != 0);
    build();
    // Until the user placed it, the panel opens where the naming dialog does.
    if (!defaults || !defaults->getObject(getClassName(), locationKey, "UPoint")) center();
    manager()->addDependent(this);
}

UWindowManagerPanel::~UWindowManagerPanel() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(defaultsSection, keepOpenKey, keepOpen->getValue());
    if (UWindowManager* layouts = UWindowManager::peekInstance()) layouts->removeDependent(this);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    keepOpen->release();
}

UColumnList* UWindowManagerPanel::makeColumns(const UScheme* scheme) {
    const UFont& titleFont = scheme->getFont(titleFontIndex);
    const auto titledWidth = [&titleFont](const char* title) {
        return measureTextWidth(titleFont, title) + titlePadding;
    };
    auto* columns = new UColumnList(columnFlags);
    columns->addColumn(numberWidth, numberTitle, columnMinimum, 0);
    columns->addColumn(nameWidth, getTranslatedString(&nameTitle), nameMinimum, 0);
    const char* locked = getTranslatedString(&lockedTitle);
    columns->addColumn(titledWidth(locked), locked, columnMinimum, 0);
    const UWindowManager* layouts = manager();
    for (int i = 0; i < layouts->getOptionCount(); ++i) {
        columns->addColumn(titledWidth(layouts->getOptionName(i)), layouts->getOptionName(i), columnMinimum, 0);
    }
    return columns;
}

// The grid over the check box over the buttons; the client is as wide as the columns.
void UWindowManagerPanel::build() {
    const UScheme* scheme = getScheme();
    if (!scheme) return;
    const int m = scheme->getMetric(marginMetric);
    const int buttonWidth = scheme->getMetric(buttonWidthMetric);
    const int buttonHeight = scheme->getMetric(buttonHeightMetric);
    const int boxHeight = scheme->getMetric(checkBoxHeightMetric);
    const int bar = scheme->getMetric(scrollBarMetric);
    UColumnList* columns = makeColumns(scheme);
    setSize(UPoint(2 * m + bar + columns->getTotalWidth() + gridPadding, getHeight()));
    const int minWidth = m + buttonCount * (buttonWidth + m) + ((getStyle() & WindowSizeGrip) ? bar : 0);
    setSizeLimits(URect(minWidth, buttonCount * buttonHeight, maxSize, maxSize));
    const int width = getWidth();
    const int height = getHeight();

    const int boxTop = height - m - buttonHeight - m - boxHeight;
    grid = new UMatrixView(URect(m, m, width - m, boxTop - m), gridStyle, new UWindowLayoutListDef(keepOpen), columns);
    columns->release();
    grid->setAutosizeFlags(AutosizeMask);
    grid->setRowCount(manager()->getLayoutCount());
    if (manager()->getCurrentIndex() >= 0) grid->selectRow(manager()->getCurrentIndex());
    addSubview(grid);

    auto* box =
        new UCheckBox(URect(m, boxTop, width - m, boxTop + boxHeight), keepOpen, getTranslatedString(&keepOpenText));
    box->setAutosizeFlags(AutosizeFollowBottom);
    addSubview(box);
    addButtons(width, height);
}

// From the right edge leftwards: New, Activate, Remove, OK.
void UWindowManagerPanel::addButtons(int width, int height) {
    const UScheme* scheme = getScheme();
    const int m = scheme->getMetric(marginMetric);
    const int w = scheme->getMetric(buttonWidthMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    struct Button {
        UTranslationRecord* title;
        std::int32_t tag;
    };
    const Button buttons[buttonCount] {
        { &okText, okTag }, { &removeText, removeTag }, { &activateText, activateTag }, { &newText, newTag }
    };
    int left = width - buttonCount * (w + m);
    for (const Button& button : buttons) {
        auto* made = new UTextButton(URect(left, height - m - h, left + w, height - m), 0, nullptr,
                                     getTranslatedString(button.title));
        made->setClient(this, button.tag);
        made->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
        addSubview(made);
        left += w + m;
    }
}

UWindowLayoutListDef* UWindowManagerPanel::getListDef() const {
    return grid ? static_cast<UWindowLayoutListDef*>(grid->getDef()) : nullptr;
}

void UWindowManagerPanel::update(CmObject* sender, FChangeMessage message) {
    if (!grid) return;
    if (sender == manager()) {
        followManager();
        return;
    }
    if (!sender || !sender->isKindOf("UValue")) {
        UPanel::update(sender, message);
        return;
    }
    switch (static_cast<const UValue*>(sender)->getTag()) {
    case okTag:
        manager()->rebuildMenus();
        close();
        break;
    case removeTag:
        removeSelected();
        focusGrid();
        break;
    case activateTag:
        activateSelected();
        focusGrid();
        break;
    case newTag: addLayout(); break;
    default: break;
    }
}

// A pressed button took the keyboard from the grid, whose keys the panel
// answers (Return, Escape): the grid gets it back.
void UWindowManagerPanel::focusGrid() {
    UController* controller = UController::get();
    if (controller && grid && grid->getCellArea()) controller->focusView(grid->getCellArea());
}

void UWindowManagerPanel::followManager() {
    const int count = manager()->getLayoutCount();
    if (count == grid->getRowCount()) {
        grid->invalidate();
    } else {
        grid->setRowCount(count);
        grid->deselectAll();
    }
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && getHandle()) system->updateWindow(getHandle());
}

// From the last row up, so that the rows still to come keep their indexes;
// the current layout is refused by the manager and stays.
void UWindowManagerPanel::removeSelected() {
    for (int row = grid->getRowCount() - 1; row >= 0; --row) {
        if (grid->isRowSelected(row)) manager()->removeLayout(row);
    }
    grid->setRowCount(manager()->getLayoutCount());
    grid->deselectAll();
    manager()->rebuildMenus();
}

void UWindowManagerPanel::activateSelected() {
    UWindowLayoutListDef* def = getListDef();
    const int row = def->firstSelectedRow();
    if (row >= 0) def->activateRow(row);
}

void UWindowManagerPanel::addLayout() {
    const int row = manager()->newLayout(false);
    if (row < 0) return;
    grid->setRowCount(manager()->getLayoutCount());
    grid->scrollCellIntoView(UWindowLayoutListDef::nameColumn, row);
    grid->deselectAll();
    grid->selectRow(row);
    int left = 0;
    int right = 0;
    if (!grid->getColumnList()->getColumnRange(UWindowLayoutListDef::nameColumn, left, right)) return;
    const int rowHeight = grid->getRowHeight();
    getListDef()->openNameEditor(row, URect(left, row * rowHeight, right, (row + 1) * rowHeight));
}
