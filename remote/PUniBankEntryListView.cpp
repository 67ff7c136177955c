#include "remote/PUniBankEntryListView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "remote/PUniBankEntryListDef.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"

TARVEX_DEFINE_CLASS(PUniBankEntryListView, UView, 0)

UTranslationRecord PUniBankEntryListView::columnTitles[5] {
    { "Control Name" }, { "Device" }, { "Channel/Category" }, { "Value/Action" }, { "Flags" },
};
UTranslationRecord PUniBankEntryListView::renameText { "Rename" };
UTranslationRecord PUniBankEntryListView::addText { "Add" };
UTranslationRecord PUniBankEntryListView::deleteText { "Delete" };

namespace {

constexpr int fallbackMargin { 4 };
constexpr int fallbackHeight { 20 };
constexpr int fallbackWidth { 60 };

}  // namespace

PUniBankEntryListView::PUniBankEntryListView(PUniRemote* remote)
    : UView(URect(0, 0, tableWidth + stripWidth, tableHeight), nullptr), remote(remote) {
    auto* columns = new UColumnList();
    for (int i = 0; i < 5; ++i) columns->addColumn(columnWidths[i], getTranslatedString(&columnTitles[i]), -1, 0);
    def = new PUniBankEntryListDef(remote);
    grid = new UMatrixView(URect(0, 0, tableWidth, tableHeight), gridStyle, def, columns);
    columns->release();
    addSubview(grid);
    addStrip(tableWidth);
    if (!remote) return;
    remote->addDependent(this);
    remote->getBankValue()->addDependent(this);
    showBank();
}

PUniBankEntryListView::~PUniBankEntryListView() {
    if (shownBank) shownBank->removeDependent(this);
    if (!remote) return;
    remote->getBankValue()->removeDependent(this);
    remote->removeDependent(this);
}

void PUniBankEntryListView::addStrip(int left) {
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
    const int height = scheme ? scheme->getMetric(buttonHeightMetric) : fallbackHeight;
    const int width = (scheme ? scheme->getMetric(buttonWidthMetric) : fallbackWidth) + buttonExtraWidth;
    int top = margin;
    if (remote) {
        bankMenu = new UOptionMenu(URect(left + margin, top, left + margin + menuWidth, top + height), 0,
                                   remote->getBankValue(), nullptr, 0);
        addSubview(bankMenu);
    }
    top += height + margin;
    struct Button {
        UTranslationRecord* title;
        std::int32_t tag;
    };
    for (const Button button : { Button { &renameText, renameCommand }, Button { &addText, addCommand },
                                 Button { &deleteText, deleteCommand } }) {
        auto* made = new UTextButton(URect(left + margin, top, left + margin + width, top + height), 0, nullptr,
                                     getTranslatedString(button.title));
        made->setClient(this, button.tag);
        addSubview(made);
        top += height + margin;
    }
}

void PUniBankEntryListView::showBank() {
    PUniRemoteBank* bank = def->getBank();
    if (bank != shownBank) {
        if (shownBank) shownBank->removeDependent(this);
        shownBank = bank;
        if (shownBank) shownBank->addDependent(this);
    }
    grid->setRowCount(def->getRowCount());
    grid->invalidate();
    if (bankMenu) bankMenu->invalidate();
}

void PUniBankEntryListView::update(CmObject* sender, FChangeMessage message) {
    if (sender == shownBank && message == 2) {
        shownBank->removeDependent(this);
        shownBank = nullptr;
        return;
    }
    if (sender == remote || sender == shownBank || (remote && sender == remote->getBankValue())) {
        showBank();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return;
    if (value->getTag() == nameEditTag) {
        if (value->isKindOf("UStringValue")) renameBank(static_cast<UStringValue*>(value)->getText().getChars());
        return;
    }
    if (value->getValue() == value->getMin()) return;
    // The buttons are pressed again later: they do not stay down.
    value->setNotifyEnabled(false);
    value->setValue(value->getMin());
    value->setNotifyEnabled(true);
    perform(value->getTag());
}

void PUniBankEntryListView::perform(std::int32_t command) {
    if (!remote) return;
    switch (command) {
    case addCommand:
        remote->addBank(nullptr);
        remote->getBankValue()->userSetValue(remote->getBankCount() - 1);
        break;
    case deleteCommand: remote->removeBank(remote->getBankValue()->getValue()); break;
    case renameCommand: {
        PUniRemoteBank* bank = remote->getCurrentBank();
        if (!bank || !bankMenu) break;
        nameEditor = new UTextEdit(bankMenu->getFrame(), 0, bank->getName().getChars(), nullptr);
        nameEditor->setClient(this, nameEditTag);
        addSubview(nameEditor);
        break;
    }
    default: break;
    }
    showBank();
}

void PUniBankEntryListView::renameBank(const char* name) {
    if (PUniRemoteBank* bank = remote ? remote->getCurrentBank() : nullptr) bank->setName(name);
    // The field may be telling its value right now: it is hidden, not destroyed.
    if (nameEditor) nameEditor->hide();
    showBank();
}
