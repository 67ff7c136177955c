#include "platform/win/Backend.h"

#include "platform/win/Keys.h"
#include "platform/win/SdlJoysticks.h"

namespace win {

namespace {

struct KeyCharacter {
    int virtualKey;
    char character;
};

// Keys whose character is the same on every layout, then the US punctuation.
constexpr KeyCharacter usCharacters[] = {
    { VK_BACK, '\b' },    { VK_TAB, '\t' },     { VK_RETURN, '\r' },   { VK_ESCAPE, 27 },     { VK_SPACE, ' ' },
    { VK_MULTIPLY, '*' }, { VK_ADD, '+' },      { VK_SUBTRACT, '-' },  { VK_DECIMAL, '.' },   { VK_DIVIDE, '/' },
    { VK_OEM_1, ';' },    { VK_OEM_PLUS, '=' }, { VK_OEM_COMMA, ',' }, { VK_OEM_MINUS, '-' }, { VK_OEM_PERIOD, '.' },
    { VK_OEM_2, '/' },    { VK_OEM_3, '`' },    { VK_OEM_4, '[' },     { VK_OEM_5, '\\' },    { VK_OEM_6, ']' },
    { VK_OEM_7, '\'' },   { VK_OEM_102, '\\' },
};

}  // namespace

Backend::Backend() = default;

Backend::~Backend() = default;

// Both backends read the sticks through SDL: the headless one sees the virtual
// sticks a test attaches, so that polling runs the same code everywhere.
Joysticks* Backend::getJoysticks() {
    if (!joysticksTried) {
        joysticksTried = true;
        joysticks = SdlJoysticks::create();
    }
    return joysticks.get();
}

char Backend::layoutCharacter(int virtualKey, int /*scanCode*/) const {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<char>(virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return static_cast<char>(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
        return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    }
    for (const KeyCharacter& entry : usCharacters) {
        if (entry.virtualKey == virtualKey) {
            return entry.character;
        }
    }
    return 0;
}

}  // namespace win
