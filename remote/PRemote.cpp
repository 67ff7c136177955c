#include "remote/PRemote.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "remote/PCommandDesc.h"
#include "remote/PCommandListView.h"
#include "remote/PRemoteCommandButton.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PRemote, PDevice, 0)

bool PRemote::activate() {
    if (active) return true;
    active = true;
    PDevice::activate();
    applyStoredCommands();
    return true;
}

namespace {

// Names the CS-10's wheels were stored with before they met the transport's commands.
struct RenamedCommand {
    const char* category;
    const char* stored;
    const char* meant;
};
constexpr RenamedCommand renamedCommands[] {
    { "Transport", "NudgeDown", "Nudge Down" },
    { "Transport", "NudgeUp", "Nudge Up" },
};

}  // namespace

const char* PRemote::renamedCommand(const char* category, const char* command) {
    for (const RenamedCommand& entry : renamedCommands)
        if (std::strcmp(entry.category, category) == 0 && std::strcmp(entry.stored, command) == 0) return entry.meant;
    return nullptr;
}

// A button without a stored entry stores its default, so that the user's
// later choice is what the next activation finds. An entry an earlier version
// stored under a name no handler knows is read, and stored again, as the
// command it meant.
void PRemote::applyStoredCommands() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    const char* device = getNameText().getChars();
    for (PRemoteCommandButton* button : commandButtons) {
        const char* key = button->getName().getChars();
        CmObject* stored = studio->readObjectSetting(device, key);
        if (stored && stored->isKindOf("PCommandDesc")) {
            const auto* desc = static_cast<const PCommandDesc*>(stored);
            const char* category = desc->getCategory().getChars();
            const char* command = desc->getCommand().getChars();
            if (const char* meant = renamedCommand(category, command)) {
                button->setCommand(category, meant);
                auto* renamed = new PCommandDesc(category, meant);
                if (!studio->writeObjectSetting(device, key, renamed)) renamed->release();
                continue;
            }
            button->setCommand(category, command);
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
