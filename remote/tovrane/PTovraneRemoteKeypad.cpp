// The Tovrane's keypad: numbers of one or two digits, the commands each
// keypad mode gives them, the history that "ZAP" swaps, the command buttons
// of the Function mode, and cursor keys for the program's focused window.

#include "graphed/GCommand.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"
#include "remote/tovrane/PTovraneRemote.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

namespace {

constexpr int tovraneTensKey { 10 };

bool tovraneSameCommand(const GCommand* one, const GCommand* other) {
    return one && other && one->getCategory() == other->getCategory().getChars() &&
           one->getName() == other->getName().getChars();
}

}  // namespace

void PTovraneRemote::keypadDigit(int digit) {
    if (digit == tovraneTensKey) {
        keypadTens = 0;
        keypadTensPending = 1;
        return;
    }
    if (keypadTensPending == 1) {
        keypadTens = digit * 10;
        keypadTensPending = 0;
        return;
    }
    PTovraneRemoteBank* bank = getTovraneBank();
    std::unique_ptr<GCommand> command(bank ? bank->keypadCommand(keypadMode, keypadTens + digit) : nullptr);
    keypadTens = 0;
    keypadTensPending = 0;
    if (!command) return;
    command->execute();
    RecentCommands& recent = recentCommands[keypadMode];
    if (tovraneSameCommand(recent.last.get(), command.get())) return;
    recent.previous = std::move(recent.last);
    recent.last = std::move(command);
}

void PTovraneRemote::keypadEnter() {
    keypadTens = 0;
    keypadTensPending = 0;
    PTovraneRemoteBank* bank = getTovraneBank();
    std::unique_ptr<GCommand> command(bank ? bank->keypadCommand(keypadMode, -1) : nullptr);
    if (command) command->execute();
}

void PTovraneRemote::zap() {
    RecentCommands& recent = recentCommands[keypadMode];
    if (!recent.previous) return;
    recent.previous->execute();
    std::swap(recent.previous, recent.last);
}

void PTovraneRemote::cursorKey(const CmText& name) {
    struct Key {
        const char* name;
        int code;
    };
    static constexpr Key keys[] { { "Up", 12 },   { "Down", 14 }, { "Left", 11 }, { "Right", 13 },
                                  { "Enter", 4 }, { "Alt", 56 },  { "Space", 7 }, { "Tab", 2 } };
    for (const Key& key : keys)
        if (name == key.name) simulateKey(0, key.code);
}

bool PTovraneRemote::getCommandButtonCommand(int number, CmText& outCategory, CmText& outCommand) const {
    if (number < 0 || number >= commandButtonCount) return false;
    outCategory = commandButtons[number].getCategory();
    outCommand = commandButtons[number].getCommand();
    return true;
}

int PTovraneRemote::toVirtualKey(int character, int keyCode) {
    if (keyCode <= 0) return (character >= '0' && character <= '9') || character > 0x40 ? character : 0;
    switch (keyCode) {
    case 2: return win::VK_TAB;
    case 4: return win::VK_RETURN;
    case 7: return win::VK_SPACE;
    case 11: return win::VK_LEFT;
    case 12: return win::VK_UP;
    case 13: return win::VK_RIGHT;
    case 14: return win::VK_DOWN;
    case 56: return win::VK_MENU;
    default: return 0;
    }
}

// The press and release go to the program's own focused window, never to the system's other windows.
void PTovraneRemote::simulateKey(int character, int keyCode) {
    const int key = toVirtualKey(character, keyCode);
    win::WindowSystem* windows = win::WindowSystem::get();
    if (key == 0 || !windows) return;
    const win::WindowHandle focus = windows->getFocus();
    if (!focus) return;
    constexpr std::uint32_t scanCode { 0x45 };
    constexpr std::uint32_t extended { 1u << 24 };
    constexpr std::uint32_t releaseBits { (1u << 30) | (1u << 31) };
    const std::uint32_t down = 1u | (scanCode << 16) | extended;
    windows->postMessage(focus, win::WM_KEYDOWN, static_cast<win::WParam>(key), static_cast<win::LParam>(down));
    windows->postMessage(focus, win::WM_KEYUP, static_cast<win::WParam>(key),
                         static_cast<win::LParam>(down | releaseBits));
}
