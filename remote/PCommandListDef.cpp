#include "remote/PCommandListDef.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/grid/UMatrixView.h"
#include "remote/PCommandDesc.h"
#include "remote/PRemote.h"
#include "remote/PRemoteCellPopup.h"
#include "remote/PRemoteCommandButton.h"

TARVEX_DEFINE_CLASS(PCommandListDef, UMatrixDef, 0)

UTranslationRecord PCommandListDef::notAssignedText { "Not Assigned" };

namespace {

const GCommandCategory* categoryNamed(const CmText& name) {
    const GCommandManager* table = GCommandManager::getGlobal();
    return table && !name.isEmpty() ? table->findCategory(name.getChars()) : nullptr;
}

}  // namespace

int PCommandListDef::getRowCount() const {
    return remote ? remote->getCommandButtonCount() : 0;
}

PCommandDesc* PCommandListDef::storedAt(int row) const {
    const PRemoteCommandButton* button = remote ? remote->getCommandButton(row) : nullptr;
    PStudio* studio = PStudio::get();
    if (!button || !studio) return nullptr;
    CmObject* stored = studio->readObjectSetting(remote->getNameText().getChars(), button->getName().getChars());
    return stored && stored->isKindOf("PCommandDesc") ? static_cast<PCommandDesc*>(stored) : nullptr;
}

CmText PCommandListDef::cellText(int columnId, int row) const {
    const PRemoteCommandButton* button = remote ? remote->getCommandButton(row) : nullptr;
    if (!button) return CmText();
    if (columnId == buttonColumn) return button->getName();
    const PCommandDesc* stored = storedAt(row);
    if (!stored) return CmText();
    if (columnId == categoryColumn) {
        if (stored->getCategory().isEmpty()) return CmText(getTranslatedString(&notAssignedText));
        return stored->getCategory();
    }
    const GCommandManager* table = GCommandManager::getGlobal();
    const GCommand* command =
        table ? table->findCommand(stored->getCategory().getChars(), stored->getCommand().getChars()) : nullptr;
    return command ? command->getTitle() : CmText();
}

bool PCommandListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (row >= getRowCount()) return false;
    port->drawTextInRect(cellText(columnId, row).getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    return true;
}

const char* PCommandListDef::getRowText(int row) {
    rowText = cellText(buttonColumn, row);
    return rowText.getChars();
}

std::vector<std::string> PCommandListDef::categoryChoices() const {
    std::vector<std::string> list { getTranslatedString(&notAssignedText) };
    const GCommandManager* table = GCommandManager::getGlobal();
    for (int i = 0; table && i < table->getCategoryCount(); ++i)
        list.emplace_back(table->getCategoryAt(i)->getName().getChars());
    return list;
}

std::vector<std::string> PCommandListDef::commandChoices(int row) const {
    std::vector<std::string> list;
    const PCommandDesc* stored = storedAt(row);
    const GCommandCategory* category = stored ? categoryNamed(stored->getCategory()) : nullptr;
    for (int i = 0; category && i < category->getCommandCount(); ++i)
        list.emplace_back(category->getCommandAt(i)->getTitle().getChars());
    return list;
}

bool PCommandListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    if (row >= getRowCount() || columnId == buttonColumn) return false;
    const PCommandDesc* stored = storedAt(row);
    const bool category = columnId == categoryColumn;
    const std::vector<std::string> texts = category ? categoryChoices() : commandChoices(row);
    if (texts.empty()) return false;
    std::vector<PRemoteCellPopup::Item> items;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        bool checked = false;
        if (stored && category)
            checked = i == 0 ? stored->getCategory().isEmpty() : stored->getCategory() == texts[i].c_str();
        if (stored && !category) {
            const GCommand* each = categoryNamed(stored->getCategory())->getCommandAt(static_cast<int>(i));
            checked = each->getName() == stored->getCommand();
        }
        items.push_back({ texts[i], checked, true });
    }
    const int chosen = PRemoteCellPopup::show(getView(), cell, items);
    return category ? chooseCategory(row, chosen) : chooseCommand(row, chosen);
}

bool PCommandListDef::chooseCategory(int row, int index) {
    const std::vector<std::string> texts = categoryChoices();
    const PRemoteCommandButton* button = remote ? remote->getCommandButton(row) : nullptr;
    if (!button || index < 0 || index >= static_cast<int>(texts.size())) return false;
    const char* category = index == 0 ? "" : texts[index].c_str();
    if (PCommandDesc* stored = storedAt(row)) {
        stored->setCategory(category);
        stored->setCommand("");
    } else if (index > 0) {
        auto* made = new PCommandDesc(category, "");
        if (!PStudio::get()->writeObjectSetting(remote->getNameText().getChars(), button->getName().getChars(), made))
            made->release();
    }
    changedRow(row);
    return true;
}

bool PCommandListDef::chooseCommand(int row, int index) {
    PCommandDesc* stored = storedAt(row);
    const GCommandCategory* category = stored ? categoryNamed(stored->getCategory()) : nullptr;
    if (!category || index < 0 || index >= category->getCommandCount()) return false;
    stored->setCommand(category->getCommandAt(index)->getName().getChars());
    changedRow(row);
    return true;
}

void PCommandListDef::changedRow(int row) {
    UMatrixView* view = getView();
    if (!view) return;
    view->redrawRow(row);
    // The panel that holds the table tells the Device Setup dialog.
    if (UView* panel = view->getSuperview()) panel->changed(1);
}
