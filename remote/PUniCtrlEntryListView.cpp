#include "remote/PUniCtrlEntryListView.h"

#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "remote/PUniCtrlEntryListDef.h"
#include "remote/PUniRemote.h"
#include "storage/FNPath.h"

#include <filesystem>
#include <string>

TARVEX_DEFINE_CLASS(PUniCtrlEntryListView, UView, 0)

UTranslationRecord PUniCtrlEntryListView::columnTitles[6] {
    { "Control Name" }, { "MIDI Status" }, { "MIDI Channel" }, { "Address" }, { "Max. Value" }, { "Flags" },
};
UTranslationRecord PUniCtrlEntryListView::buttonTitles[5] {
    { "Import" }, { "Export" }, { "Add" }, { "Delete" }, { "Learn" },
};
UTranslationRecord PUniCtrlEntryListView::fileTypeText { "Generic Remote" };
UTranslationRecord PUniCtrlEntryListView::importTitle { "Import Generic Remote" };
UTranslationRecord PUniCtrlEntryListView::exportTitle { "Export Generic Remote" };
UTranslationRecord PUniCtrlEntryListView::notImportedText { "was not imported" };
UTranslationRecord PUniCtrlEntryListView::unchangedText { "The Generic Remote is unchanged." };

namespace {

constexpr int fallbackButtonMargin { 4 };
constexpr int fallbackButtonHeight { 20 };
constexpr int fallbackButtonWidth { 60 };

}  // namespace

PUniCtrlEntryListView::PUniCtrlEntryListView(PUniRemote* remote)
    : UView(URect(0, 0, tableWidth + stripWidth, tableHeight), nullptr), remote(remote) {
    auto* columns = new UColumnList();
    for (UTranslationRecord& title : columnTitles) columns->addColumn(columnWidth, getTranslatedString(&title), -1, 0);
    def = new PUniCtrlEntryListDef(remote);
    grid = new UMatrixView(URect(0, 0, tableWidth, tableHeight), gridStyle, def, columns);
    columns->release();
    grid->setRowCount(def->getRowCount());
    addSubview(grid);
    const UScheme* scheme = getScheme();
    addButtons(tableWidth, scheme ? scheme->getMetric(marginMetric) : fallbackButtonMargin);
    if (remote) remote->addDependent(this);
}

PUniCtrlEntryListView::~PUniCtrlEntryListView() {
    if (remote) remote->removeDependent(this);
}

void PUniCtrlEntryListView::addButtons(int left, int margin) {
    const UScheme* scheme = getScheme();
    const int height = scheme ? scheme->getMetric(buttonHeightMetric) : fallbackButtonHeight;
    const int width = (scheme ? scheme->getMetric(buttonWidthMetric) : fallbackButtonWidth) + buttonExtraWidth;
    int top = margin;
    std::int32_t tag = importCommand;
    for (UTranslationRecord& title : buttonTitles) {
        auto* button = new UTextButton(URect(left + margin, top, left + margin + width, top + height), 0, nullptr,
                                       getTranslatedString(&title));
        button->setClient(this, tag++);
        addSubview(button);
        top += height + margin;
    }
}

int PUniCtrlEntryListView::selectedRow() const {
    for (int row = 0; row < grid->getRowCount(); ++row)
        if (grid->isRowSelected(row)) return row;
    return -1;
}

void PUniCtrlEntryListView::update(CmObject* sender, FChangeMessage message) {
    if (sender == remote) {
        grid->setRowCount(def->getRowCount());
        grid->invalidate();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged || value->getValue() == value->getMin()) return;
    // The buttons are pressed again later: they do not stay down.
    value->setNotifyEnabled(false);
    value->setValue(value->getMin());
    value->setNotifyEnabled(true);
    perform(value->getTag());
}

void PUniCtrlEntryListView::perform(std::int32_t command) {
    switch (command) {
    case importCommand: importOrExport(true); break;
    case exportCommand: importOrExport(false); break;
    case addCommand: def->addEntry(selectedRow()); break;
    case deleteCommand: def->removeEntry(selectedRow()); break;
    case learnCommand: def->learn(selectedRow()); break;
    default: break;
    }
}

void PUniCtrlEntryListView::importOrExport(bool import) {
    if (!remote) return;
    const FFileType type(getTranslatedString(&fileTypeText), fileTypeCode, fileExtension);
    UFileSelector selector(import ? UFileSelectorFilter::openOne : UFileSelectorFilter::save,
                           getTranslatedString(import ? &importTitle : &exportTitle), &type, nullptr);
    if (selector.run() <= 0 || selector.getPathCount() == 0) return;
    CmText path;
    if (!selector.getPath(0)->getFullPath(path)) return;
    if (import) {
        // A refused file changes nothing, which the user could not tell from a file that
        // holds what the remote had: the alert says so and names the entry at fault.
        std::string refusal;
        if (remote->importDescription(path.getChars(), &refusal)) return;
        const std::string name = std::filesystem::path(path.getChars()).filename().string();
        const std::string text = "\"" + name + "\" " + getTranslatedString(&notImportedText) + ": " + refusal + ".\n" +
                                 getTranslatedString(&unchangedText);
        UAlert::show(text.c_str());
    } else {
        remote->exportDescription(path.getChars());
    }
}
