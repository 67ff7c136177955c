#include "midi/soundfont/PSoundFontPanel.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "midi/soundfont/PSoundFontDevice.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

TARVEX_DEFINE_CLASS(PSoundFontPanel, GEditor, 0)

namespace {

constexpr int margin { 8 };
constexpr int listWidth { 180 };
constexpr int buttonHeight { 22 };
constexpr int gap { 6 };
constexpr std::uint32_t panelStyle { 0x0F };

struct Button {
    const char* title;
    std::int32_t tag;
    bool gapBefore;
};

constexpr Button buttons[] {
    { "Load Bank", PSoundFontPanel::loadBankTag, false },    { "Clear Bank", PSoundFontPanel::clearBankTag, false },
    { "Edit Bank", PSoundFontPanel::editBankTag, false },    { "Reload Bank", PSoundFontPanel::reloadBankTag, false },
    { "Clear Patch", PSoundFontPanel::clearPatchTag, true }, { "Save Set", PSoundFontPanel::saveSetTag, false },
    { "Load Set", PSoundFontPanel::loadSetTag, false },
};

// The dropped item's path when it is a SoundFont file; owned by the pack.
FNPath* soundFontPath(UDragPack* pack, int index) {
    CmObject* item = pack->getObjectAs(index, "FNPath");
    if (!item || !item->isKindOf("FNPath")) return nullptr;
    auto* path = static_cast<FNPath*>(item);
    CmText extension;
    return path->getExtension(extension) && strcasecmp(extension.getChars(), "sf2") == 0 ? path : nullptr;
}

}  // namespace

PSoundFontPanel::PSoundFontPanel(PSoundFontDevice* device)
    : GEditor(URect(100, 100, 600, 395), panelStyle), device(device) {
    setTitle(device->getNameText().getChars());
    const int top = margin;
    const int listBottom = 395 - 100 - margin;
    bankList = new UStringList(URect(margin, top, margin + listWidth, listBottom), 0, "Banks");
    bankList->setClient(this, bankListTag);
    addSubview(bankList);
    const int patchLeft = margin + listWidth + gap;
    patchList = new UStringList(URect(patchLeft, top, patchLeft + listWidth, listBottom), 0, "Patches");
    patchList->setClient(this, patchListTag);
    addSubview(patchList);

    // The column is as wide as its widest title.
    int width = 0;
    for (const Button& button : buttons) width = std::max(width, static_cast<int>(std::strlen(button.title)) * 8 + 16);
    width = std::max(width, static_cast<int>(std::strlen("Store in Project")) * 8 + 24);
    const int left = patchLeft + listWidth + gap;
    int y = top;
    for (const Button& button : buttons) {
        if (button.gapBefore) y += 2 * gap;
        auto* control = new UTextButton(URect(left, y, left + width, y + buttonHeight), 0, nullptr, button.title);
        control->setClient(this, button.tag);
        addSubview(control);
        y += buttonHeight + gap;
    }
    auto* store = new UIntValue(0, 1);
    store->setValue(device->isStoredInProject() ? 1 : 0);
    store->setClient(this, storeInProjectTag);
    storeBox = new UCheckBox(URect(left, y, left + width, y + buttonHeight), store, "Store in Project");
    store->release();
    addSubview(storeBox);
    setSize(UPoint(left + width + margin, std::max(listBottom, y + buttonHeight) + margin));
    refill();
}

PSoundFontPanel::~PSoundFontPanel() {
    changed(closingMessage);
}

void PSoundFontPanel::update(CmObject* sender, FChangeMessage message) {
    const UValue* value = sender && sender->isKindOf("UValue") ? static_cast<const UValue*>(sender) : nullptr;
    if (!value || filling) {
        GEditor::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case bankListTag:
        chooseBank(value->getValue() >= 0 && value->getValue() < static_cast<int>(bankRows.size())
                       ? bankRows[static_cast<std::size_t>(value->getValue())]
                       : -1);
        return;
    case patchListTag: choosePatch(value->getValue()); return;
    case storeInProjectTag: device->setStoredInProject(value->getValue() != 0); return;
    default:
        if (value->getTag() >= loadBankTag && value->getTag() <= loadSetTag && value->getValue() != 0) {
            press(value->getTag());
            return;
        }
        GEditor::update(sender, message);
    }
}

bool PSoundFontPanel::press(std::int32_t tag) {
    bool done = false;
    switch (tag) {
    case loadBankTag: done = device->loadBank(nullptr, -1); break;
    case clearBankTag: done = device->clearBank(selectedBank); break;
    case editBankTag: done = device->editBank(selectedBank); break;
    case reloadBankTag: done = device->reloadBank(selectedBank); break;
    case clearPatchTag: done = device->clearPreset(selectedBank, selectedPatch); break;
    case saveSetTag: done = device->saveSet(nullptr); break;
    case loadSetTag: done = device->loadSet(nullptr); break;
    default: return false;
    }
    if (done) {
        // The project keeps the set it stores.
        if (device->isStoredInProject()) device->setModified();
        refill();
    }
    return done;
}

void PSoundFontPanel::chooseBank(int index) {
    selectedBank = index;
    selectedPatch = -1;
    fillPatches();
}

void PSoundFontPanel::choosePatch(int index) {
    selectedPatch = index;
}

void PSoundFontPanel::refill() {
    filling = true;
    bankList->removeAll();
    bankRows.clear();
    device->buildBankList();
    char line[128];
    CmText name;
    for (int index = 0; index < PSoundFontDevice::listCapacity; ++index) {
        if (!device->getBankName(0, index, name)) continue;
        std::snprintf(line, sizeof line, "%03d %s", index + 1, name.getChars());
        bankList->addString(line);
        bankRows.push_back(index);
    }
    if (std::find(bankRows.begin(), bankRows.end(), selectedBank) == bankRows.end()) selectedBank = -1;
    filling = false;
    fillPatches();
}

void PSoundFontPanel::fillPatches() {
    filling = true;
    patchList->removeAll();
    char line[128];
    CmText name;
    for (int program = 0; selectedBank >= 0 && program < PSoundFontDevice::programCount; ++program) {
        if (!device->getProgramName(0, selectedBank, program, name)) break;
        std::snprintf(line, sizeof line, "%03d %s", program + 1, name.getChars());
        patchList->addString(line);
    }
    filling = false;
}

bool PSoundFontPanel::dragEnter(const UPoint&, UDragPack* pack) {
    for (int index = 0; pack && index < pack->getCount(); ++index)
        if (soundFontPath(pack, index)) return true;
    return false;
}

int PSoundFontPanel::drop(const UPoint&, UDragPack* pack) {
    if (!pack) return 0;
    if (pack->getCount() > manyDroppedFiles &&
        UAlert::show("Are you sure, you want to load so many banks?", "Load", "No") != 1)
        return 0;
    int loaded = 0;
    for (int index = 0; index < pack->getCount(); ++index) {
        FNPath* path = soundFontPath(pack, index);
        if (!path) continue;
        CmText full;
        if (!path->getFullPath(full) || !device->loadBank(full.getChars(), -1)) break;
        ++loaded;
    }
    if (loaded > 0) refill();
    return loaded > 0 ? 1 : 0;
}
