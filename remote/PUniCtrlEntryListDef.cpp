#include "remote/PUniCtrlEntryListDef.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "remote/PRemoteCellPopup.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PUniCtrlEntryListDef, UMatrixDef, 0)

UTranslationRecord PUniCtrlEntryListDef::untitledText { "Untitled" };

namespace {

using Entry = PUniRemoteControlEntry;

constexpr std::uint32_t flagChoices[] { Entry::receiveFlag, Entry::transmitFlag, Entry::relativeFlag };
constexpr UTranslationRecord* flagTexts[] { &Entry::receiveText, &Entry::transmitText, &Entry::relativeText };

}  // namespace

PUniRemoteControlMap* PUniCtrlEntryListDef::map() const {
    return remote ? remote->getControlMap() : nullptr;
}

int PUniCtrlEntryListDef::getRowCount() const {
    return map() ? map()->entryCount() : 0;
}

PUniRemoteControlEntry* PUniCtrlEntryListDef::entryAt(int row) const {
    return map() ? map()->entryAt(row) : nullptr;
}

CmText PUniCtrlEntryListDef::cellText(int columnId, int row) const {
    const Entry* entry = entryAt(row);
    CmText text;
    if (!entry) return text;
    switch (columnId) {
    case nameColumn: text = entry->getName(); break;
    case statusColumn: entry->getKindText(text); break;
    case channelColumn: entry->getChannelText(text); break;
    case addressColumn: entry->getAddressText(text); break;
    case maxColumn: entry->getMaxText(text); break;
    case flagsColumn: entry->getFlagsText(text); break;
    default: break;
    }
    return text;
}

bool PUniCtrlEntryListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (!entryAt(row)) return false;
    port->drawTextInRect(cellText(columnId, row).getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    return true;
}

bool PUniCtrlEntryListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    Entry* entry = entryAt(row);
    if (!entry) return false;
    std::vector<PRemoteCellPopup::Item> items;
    switch (columnId) {
    case nameColumn: {
        UController* controller = UController::get();
        if (controller && controller->isDoubleClick()) openEditor(cell, row, nameEditTag, entry->getName().getChars());
        return true;
    }
    case statusColumn:
        for (const StatusChoice& choice : statusChoices)
            items.push_back({ choice.text, choice.stat == entry->getStat(), true });
        return chooseStatus(row, PRemoteCellPopup::show(getView(), cell, items)) || true;
    case channelColumn:
        for (int channel = 0; channel < channelCount; ++channel)
            items.push_back({ std::to_string(channel + 1), channel == entry->getChan(), true });
        return chooseChannel(row, PRemoteCellPopup::show(getView(), cell, items)) || true;
    case addressColumn: openEditor(cell, row, addressEditTag, cellText(addressColumn, row).getChars()); return true;
    case maxColumn: openEditor(cell, row, maxEditTag, cellText(maxColumn, row).getChars()); return true;
    case flagsColumn:
        for (int i = 0; i < 3; ++i)
            items.push_back({ getTranslatedString(flagTexts[i]), entry->hasFlag(flagChoices[i]), true });
        return toggleFlag(row, PRemoteCellPopup::show(getView(), cell, items)) || true;
    default: return false;
    }
}

void PUniCtrlEntryListDef::openEditor(const URect& cell, int row, std::int32_t tag, const char* text) {
    UMatrixView* view = getView();
    if (!view) return;
    editedRow = row;
    editedTag = tag;
    auto* editor = new UTextEdit(URect(cell.left, cell.top, cell.right - 1, cell.bottom - 1), 0, text, nullptr);
    editor->setClient(this, tag);
    view->setEditControl(editor);
}

void PUniCtrlEntryListDef::update(CmObject* sender, FChangeMessage) {
    if (editedRow < 0 || !sender || !sender->isKindOf("UStringValue")) return;
    const auto* value = static_cast<const UStringValue*>(sender);
    const int row = std::exchange(editedRow, -1);
    const char* text = value->getText().getChars();
    switch (value->getTag()) {
    case nameEditTag: rename(row, text); break;
    case addressEditTag: setAddress(row, PUniDescriptionScanner::readNumber(text)); break;
    case maxEditTag: setMaximum(row, PUniDescriptionScanner::readNumber(text)); break;
    default: break;
    }
}

void PUniCtrlEntryListDef::changedRow(int row) {
    if (Entry* entry = entryAt(row)) entry->changed(1);
    if (UMatrixView* view = getView()) view->redrawRow(row);
}

bool PUniCtrlEntryListDef::chooseStatus(int row, int choice) {
    Entry* entry = entryAt(row);
    if (!entry || choice < 0 || choice >= static_cast<int>(std::size(statusChoices))) return false;
    entry->setStat(statusChoices[choice].stat);
    changedRow(row);
    return true;
}

bool PUniCtrlEntryListDef::chooseChannel(int row, int channel) {
    Entry* entry = entryAt(row);
    if (!entry || channel < 0 || channel >= channelCount) return false;
    entry->setChan(static_cast<std::uint8_t>(channel));
    changedRow(row);
    return true;
}

bool PUniCtrlEntryListDef::toggleFlag(int row, int choice) {
    Entry* entry = entryAt(row);
    if (!entry || choice < 0 || choice >= static_cast<int>(std::size(flagChoices))) return false;
    entry->setFlags(entry->getFlags() ^ flagChoices[choice]);
    changedRow(row);
    return true;
}

int PUniCtrlEntryListDef::numberLimit(int row) const {
    const Entry* entry = entryAt(row);
    const bool parameter = entry && (entry->getStat() == Entry::kindRpn || entry->getStat() == Entry::kindNrpn);
    return parameter ? parameterAddressLimit : plainAddressLimit;
}

bool PUniCtrlEntryListDef::setAddress(int row, std::int64_t address) {
    Entry* entry = entryAt(row);
    if (!entry) return false;
    entry->setAddr(static_cast<std::uint16_t>(std::clamp<std::int64_t>(address, 0, numberLimit(row))));
    changedRow(row);
    return true;
}

bool PUniCtrlEntryListDef::setMaximum(int row, std::int64_t maximum) {
    Entry* entry = entryAt(row);
    if (!entry) return false;
    entry->setMax(static_cast<std::int32_t>(std::clamp<std::int64_t>(maximum, 0, numberLimit(row))));
    changedRow(row);
    return true;
}

bool PUniCtrlEntryListDef::rename(int row, const char* name) {
    Entry* entry = entryAt(row);
    if (!entry || !name) return false;
    entry->setName(name);
    changedRow(row);
    return true;
}

int PUniCtrlEntryListDef::addEntry(int selectedRow) {
    PUniRemoteControlMap* controls = map();
    if (!controls) return -1;
    const Entry* selected = entryAt(selectedRow);
    controls->addEntry(
        selected ? new Entry(*selected)
                 : new Entry(getTranslatedString(&untitledText), Entry::kindController, 0, 0, Entry::sevenBitMax, 0));
    controls->changed(1);
    if (UMatrixView* view = getView()) view->setRowCount(getRowCount());
    return getRowCount() - 1;
}

bool PUniCtrlEntryListDef::removeEntry(int row) {
    PUniRemoteControlMap* controls = map();
    if (!controls || !entryAt(row)) return false;
    controls->removeEntryAt(row);
    if (UMatrixView* view = getView()) view->setRowCount(getRowCount());
    return true;
}

bool PUniCtrlEntryListDef::learn(int row) {
    Entry* entry = entryAt(row);
    const auto last = remote ? remote->getLastInput() : std::nullopt;
    if (!entry || !last) return false;
    entry->setStat(last->status);
    entry->setChan(last->channel);
    entry->setAddr(last->address);
    changedRow(row);
    return true;
}
