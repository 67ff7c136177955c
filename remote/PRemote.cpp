#include "remote/PRemote.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "remote/PCommandDesc.h"
#include "remote/PCommandListView.h"
#include "remote/PRemoteCommandButton.h"

TARVEX_DEFINE_CLASS(PRemote, PDevice, 0)

bool PRemote::activate() {
    if (active) return true;
    active = true;
    PDevice::activate();
    applyStoredCommands();
    return true;
}

// A button without a stored entry stores its default, so that the user's
// later choice is what the next activation finds.
void PRemote::applyStoredCommands() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    const char* device = getNameText().getChars();
    for (PRemoteCommandButton* button : commandButtons) {
        const char* key = button->getName().getChars();
        CmObject* stored = studio->readObjectSetting(device, key);
        if (stored && stored->isKindOf("PCommandDesc")) {
            const auto* desc = static_cast<const PCommandDesc*>(stored);
            button->setCommand(desc->getCategory().getChars(), desc->getCommand().getChars());
            continue;
        }
        auto* desc = new PCommandDesc(button->getCategory().getChars(), button->getCommand().getChars());
        if (!studio->writeObjectSetting(device, key, desc)) desc->release();
    }
}

bool PRemote::deactivate() {
    if (!active) return true;
    active = false;
    PDevice::deactivate();
    return true;
}

bool PRemote::suspend(bool applicationSwitch) {
    if (applicationSwitch) return true;
    wasActive = active;
    if (active) deactivate();
    return true;
}

bool PRemote::resume(bool applicationSwitch) {
    if (!applicationSwitch && wasActive) activate();
    return true;
}

void PRemote::addCommandButton(PRemoteCommandButton* button) {
    commandButtons.push_back(button);
}

void PRemote::addCommandButtons(PRemoteCommandButton* buttons, const ButtonDefault* table, int count) {
    for (int i = 0; i < count; ++i) {
        buttons[i].setName(table[i].name);
        buttons[i].setCommand(table[i].category, table[i].command);
        addCommandButton(&buttons[i]);
    }
}

PRemoteCommandButton* PRemote::getCommandButton(int index) const {
    return index >= 0 && index < getCommandButtonCount() ? commandButtons[index] : nullptr;
}

CmObject* PRemote::openWindow(int kind) {
    if (kind != setupPanelKind || commandButtons.empty()) return nullptr;
    return new PCommandListView(this);
}
