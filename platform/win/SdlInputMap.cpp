#include "platform/win/SdlInputMap.h"

#include "platform/win/Keys.h"

#include <SDL_keyboard.h>

#include <cmath>

namespace win {

namespace {

// One physical key: its PC scan code, whether the PC keyboard marks it as
// extended, and its virtual key where the layout does not decide it.
struct PhysicalKey {
    SDL_Scancode scancode;
    int scanCode;
    bool extended;
    int virtualKey;
};

constexpr int functionKeysAfterF12 = 12;

constexpr PhysicalKey physicalKeys[] = {
    { SDL_SCANCODE_A, 0x1E, false, 'A' },
    { SDL_SCANCODE_B, 0x30, false, 'B' },
    { SDL_SCANCODE_C, 0x2E, false, 'C' },
    { SDL_SCANCODE_D, 0x20, false, 'D' },
    { SDL_SCANCODE_E, 0x12, false, 'E' },
    { SDL_SCANCODE_F, 0x21, false, 'F' },
    { SDL_SCANCODE_G, 0x22, false, 'G' },
    { SDL_SCANCODE_H, 0x23, false, 'H' },
    { SDL_SCANCODE_I, 0x17, false, 'I' },
    { SDL_SCANCODE_J, 0x24, false, 'J' },
    { SDL_SCANCODE_K, 0x25, false, 'K' },
    { SDL_SCANCODE_L, 0x26, false, 'L' },
    { SDL_SCANCODE_M, 0x32, false, 'M' },
    { SDL_SCANCODE_N, 0x31, false, 'N' },
    { SDL_SCANCODE_O, 0x18, false, 'O' },
    { SDL_SCANCODE_P, 0x19, false, 'P' },
    { SDL_SCANCODE_Q, 0x10, false, 'Q' },
    { SDL_SCANCODE_R, 0x13, false, 'R' },
    { SDL_SCANCODE_S, 0x1F, false, 'S' },
    { SDL_SCANCODE_T, 0x14, false, 'T' },
    { SDL_SCANCODE_U, 0x16, false, 'U' },
    { SDL_SCANCODE_V, 0x2F, false, 'V' },
    { SDL_SCANCODE_W, 0x11, false, 'W' },
    { SDL_SCANCODE_X, 0x2D, false, 'X' },
    { SDL_SCANCODE_Y, 0x15, false, 'Y' },
    { SDL_SCANCODE_Z, 0x2C, false, 'Z' },
    { SDL_SCANCODE_1, 0x02, false, '1' },
    { SDL_SCANCODE_2, 0x03, false, '2' },
    { SDL_SCANCODE_3, 0x04, false, '3' },
    { SDL_SCANCODE_4, 0x05, false, '4' },
    { SDL_SCANCODE_5, 0x06, false, '5' },
    { SDL_SCANCODE_6, 0x07, false, '6' },
    { SDL_SCANCODE_7, 0x08, false, '7' },
    { SDL_SCANCODE_8, 0x09, false, '8' },
    { SDL_SCANCODE_9, 0x0A, false, '9' },
    { SDL_SCANCODE_0, 0x0B, false, '0' },
    { SDL_SCANCODE_RETURN, 0x1C, false, VK_RETURN },
    { SDL_SCANCODE_ESCAPE, 0x01, false, VK_ESCAPE },
    { SDL_SCANCODE_BACKSPACE, 0x0E, false, VK_BACK },
    { SDL_SCANCODE_TAB, 0x0F, false, VK_TAB },
    { SDL_SCANCODE_SPACE, 0x39, false, VK_SPACE },
    { SDL_SCANCODE_MINUS, 0x0C, false, VK_OEM_MINUS },
    { SDL_SCANCODE_EQUALS, 0x0D, false, VK_OEM_PLUS },
    { SDL_SCANCODE_LEFTBRACKET, 0x1A, false, VK_OEM_4 },
    { SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, VK_OEM_6 },
    { SDL_SCANCODE_BACKSLASH, 0x2B, false, VK_OEM_5 },
    { SDL_SCANCODE_NONUSHASH, 0x2B, false, VK_OEM_5 },
    { SDL_SCANCODE_SEMICOLON, 0x27, false, VK_OEM_1 },
    { SDL_SCANCODE_APOSTROPHE, 0x28, false, VK_OEM_7 },
    { SDL_SCANCODE_GRAVE, 0x29, false, VK_OEM_3 },
    { SDL_SCANCODE_COMMA, 0x33, false, VK_OEM_COMMA },
    { SDL_SCANCODE_PERIOD, 0x34, false, VK_OEM_PERIOD },
    { SDL_SCANCODE_SLASH, 0x35, false, VK_OEM_2 },
    { SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, VK_OEM_102 },
    { SDL_SCANCODE_CAPSLOCK, 0x3A, false, VK_CAPITAL },
    { SDL_SCANCODE_F1, 0x3B, false, VK_F1 },
    { SDL_SCANCODE_F2, 0x3C, false, VK_F1 + 1 },
    { SDL_SCANCODE_F3, 0x3D, false, VK_F1 + 2 },
    { SDL_SCANCODE_F4, 0x3E, false, VK_F1 + 3 },
    { SDL_SCANCODE_F5, 0x3F, false, VK_F1 + 4 },
    { SDL_SCANCODE_F6, 0x40, false, VK_F1 + 5 },
    { SDL_SCANCODE_F7, 0x41, false, VK_F1 + 6 },
    { SDL_SCANCODE_F8, 0x42, false, VK_F1 + 7 },
    { SDL_SCANCODE_F9, 0x43, false, VK_F1 + 8 },
    { SDL_SCANCODE_F10, 0x44, false, VK_F1 + 9 },
    { SDL_SCANCODE_F11, 0x57, false, VK_F1 + 10 },
    { SDL_SCANCODE_F12, 0x58, false, VK_F1 + 11 },
    { SDL_SCANCODE_F13, 0x64, false, VK_F1 + functionKeysAfterF12 },
    { SDL_SCANCODE_F14, 0x65, false, VK_F1 + functionKeysAfterF12 + 1 },
    { SDL_SCANCODE_F15, 0x66, false, VK_F1 + functionKeysAfterF12 + 2 },
    { SDL_SCANCODE_F16, 0x67, false, VK_F1 + functionKeysAfterF12 + 3 },
    { SDL_SCANCODE_F17, 0x68, false, VK_F1 + functionKeysAfterF12 + 4 },
    { SDL_SCANCODE_F18, 0x69, false, VK_F1 + functionKeysAfterF12 + 5 },
    { SDL_SCANCODE_F19, 0x6A, false, VK_F1 + functionKeysAfterF12 + 6 },
    { SDL_SCANCODE_F20, 0x6B, false, VK_F1 + functionKeysAfterF12 + 7 },
    { SDL_SCANCODE_F21, 0x6C, false, VK_F1 + functionKeysAfterF12 + 8 },
    { SDL_SCANCODE_F22, 0x6D, false, VK_F1 + functionKeysAfterF12 + 9 },
    { SDL_SCANCODE_F23, 0x6E, false, VK_F1 + functionKeysAfterF12 + 10 },
    { SDL_SCANCODE_F24, 0x76, false, VK_F1 + functionKeysAfterF12 + 11 },
    { SDL_SCANCODE_PRINTSCREEN, 0x37, true, VK_SNAPSHOT },
    { SDL_SCANCODE_SCROLLLOCK, 0x46, false, VK_SCROLL },
    { SDL_SCANCODE_PAUSE, 0x45, false, VK_PAUSE },
    { SDL_SCANCODE_INSERT, 0x52, true, VK_INSERT },
    { SDL_SCANCODE_DELETE, 0x53, true, VK_DELETE },
    { SDL_SCANCODE_HOME, 0x47, true, VK_HOME },
    { SDL_SCANCODE_END, 0x4F, true, VK_END },
    { SDL_SCANCODE_PAGEUP, 0x49, true, VK_PRIOR },
    { SDL_SCANCODE_PAGEDOWN, 0x51, true, VK_NEXT },
    { SDL_SCANCODE_LEFT, 0x4B, true, VK_LEFT },
    { SDL_SCANCODE_RIGHT, 0x4D, true, VK_RIGHT },
    { SDL_SCANCODE_UP, 0x48, true, VK_UP },
    { SDL_SCANCODE_DOWN, 0x50, true, VK_DOWN },
    { SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true, VK_NUMLOCK },
    { SDL_SCANCODE_KP_DIVIDE, 0x35, true, VK_DIVIDE },
    { SDL_SCANCODE_KP_MULTIPLY, 0x37, false, VK_MULTIPLY },
    { SDL_SCANCODE_KP_MINUS, 0x4A, false, VK_SUBTRACT },
    { SDL_SCANCODE_KP_PLUS, 0x4E, false, VK_ADD },
    { SDL_SCANCODE_KP_ENTER, 0x1C, true, VK_RETURN },
    { SDL_SCANCODE_KP_COMMA, 0x7E, false, VK_SEPARATOR },
    // The number pad's digit keys and its decimal point: with Num Lock off
    // they are the cursor keys they are labelled with.
    { SDL_SCANCODE_KP_7, 0x47, false, VK_HOME },
    { SDL_SCANCODE_KP_8, 0x48, false, VK_UP },
    { SDL_SCANCODE_KP_9, 0x49, false, VK_PRIOR },
    { SDL_SCANCODE_KP_4, 0x4B, false, VK_LEFT },
    { SDL_SCANCODE_KP_5, 0x4C, false, VK_CLEAR },
    { SDL_SCANCODE_KP_6, 0x4D, false, VK_RIGHT },
    { SDL_SCANCODE_KP_1, 0x4F, false, VK_END },
    { SDL_SCANCODE_KP_2, 0x50, false, VK_DOWN },
    { SDL_SCANCODE_KP_3, 0x51, false, VK_NEXT },
    { SDL_SCANCODE_KP_0, 0x52, false, VK_INSERT },
    { SDL_SCANCODE_KP_PERIOD, 0x53, false, VK_DELETE },
    { SDL_SCANCODE_LCTRL, 0x1D, false, VK_LCONTROL },
    { SDL_SCANCODE_RCTRL, 0x1D, true, VK_RCONTROL },
    { SDL_SCANCODE_LSHIFT, 0x2A, false, VK_LSHIFT },
    { SDL_SCANCODE_RSHIFT, 0x36, false, VK_RSHIFT },
    { SDL_SCANCODE_LALT, 0x38, false, VK_LMENU },
    { SDL_SCANCODE_RALT, 0x38, true, VK_RMENU },
    { SDL_SCANCODE_LGUI, 0x5B, true, VK_LWIN },
    { SDL_SCANCODE_RGUI, 0x5C, true, VK_RWIN },
    { SDL_SCANCODE_APPLICATION, 0x5D, true, VK_APPS },
};

// The punctuation of the US layout and the virtual keys of its keys.
struct PunctuationKey {
    char32_t character;
    int virtualKey;
};

constexpr PunctuationKey punctuationKeys[] = {
    { ' ', VK_SPACE },     { ';', VK_OEM_1 },      { '=', VK_OEM_PLUS }, { ',', VK_OEM_COMMA },
    { '-', VK_OEM_MINUS }, { '.', VK_OEM_PERIOD }, { '/', VK_OEM_2 },    { '`', VK_OEM_3 },
    { '[', VK_OEM_4 },     { '\\', VK_OEM_5 },     { ']', VK_OEM_6 },    { '\'', VK_OEM_7 },
};

const PhysicalKey* findPhysical(int scancode) {
    for (const PhysicalKey& key : physicalKeys) {
        if (key.scancode == scancode) {
            return &key;
        }
    }
    return nullptr;
}

bool isNumberPadDigit(int scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) || scancode == SDL_SCANCODE_KP_PERIOD;
}

bool isNumberPad(int scancode) {
    return (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) ||
           scancode == SDL_SCANCODE_KP_COMMA;
}

// Num Lock on: the digit keys of the pad type digits and the decimal point.
int numberPadDigitKey(int scancode) {
    if (scancode == SDL_SCANCODE_KP_PERIOD) {
        return VK_DECIMAL;
    }
    if (scancode == SDL_SCANCODE_KP_0) {
        return VK_NUMPAD0;
    }
    return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
}

bool isPrintable(std::int32_t keycode) {
    return keycode >= ' ' && keycode != SDLK_DELETE && (keycode & SDLK_SCANCODE_MASK) == 0;
}

int characterKey(std::int32_t keycode) {
    if (keycode >= 'a' && keycode <= 'z') {
        return static_cast<int>(keycode - 'a' + 'A');
    }
    if (keycode >= '0' && keycode <= '9') {
        return static_cast<int>(keycode);
    }
    for (const PunctuationKey& key : punctuationKeys) {
        if (key.character == static_cast<char32_t>(keycode)) {
            return key.virtualKey;
        }
    }
    return 0;
}

// The key a non-printable keycode names, which a layout may have put on
// another physical key (Caps Lock made Escape).
int namedKeyScancode(std::int32_t keycode) {
    switch (keycode) {
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_TAB: return SDL_SCANCODE_TAB;
    case SDLK_DELETE: return SDL_SCANCODE_DELETE;
    default:
        return (keycode & SDLK_SCANCODE_MASK) != 0 ? static_cast<int>(keycode & ~SDLK_SCANCODE_MASK)
                                                   : SDL_SCANCODE_UNKNOWN;
    }
}

constexpr int controlLetterBase = 'A' - 1;
constexpr char32_t escapeCharacter = 0x1B;
constexpr char32_t deleteCharacter = 0x7F;
constexpr int wheelNotch = 120;

}  // namespace

SdlInputMap::Key SdlInputMap::translateKey(int scancode, std::int32_t keycode, unsigned modifiers) {
    Key key;
    const PhysicalKey* physical = findPhysical(scancode);
    if (physical != nullptr) {
        key.scanCode = physical->scanCode;
        key.extended = physical->extended;
    }
    if (isNumberPad(scancode)) {
        if (isNumberPadDigit(scancode) && (modifiers & KMOD_NUM)) {
            key.virtualKey = numberPadDigitKey(scancode);
        } else if (physical != nullptr) {
            key.virtualKey = physical->virtualKey;
        }
        return key;
    }
    if (isPrintable(keycode)) {
        key.virtualKey = characterKey(keycode);
    } else if (const PhysicalKey* named = findPhysical(namedKeyScancode(keycode));
               named != nullptr && !isNumberPad(named->scancode)) {
        key.virtualKey = named->virtualKey;
    }
    if (key.virtualKey == 0 && physical != nullptr) {
        key.virtualKey = physical->virtualKey;
    }
    return key;
}

char32_t SdlInputMap::controlCharacter(int virtualKey, unsigned modifiers) {
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (virtualKey) {
    case VK_RETURN: return control ? U'\n' : U'\r';
    case VK_BACK: return control ? deleteCharacter : U'\b';
    case VK_TAB: return control ? 0 : U'\t';
    case VK_ESCAPE: return escapeCharacter;
    default: break;
    }
    if (!control || alt) {
        return 0;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<char32_t>(virtualKey - controlLetterBase);
    }
    switch (virtualKey) {
    case VK_OEM_4: return escapeCharacter;
    case VK_OEM_5: return escapeCharacter + 1;
    case VK_OEM_6: return escapeCharacter + 2;
    default: return 0;
    }
}

char SdlInputMap::layoutCharacter(std::int32_t keycode) {
    return keycode >= ' ' && keycode < static_cast<std::int32_t>(deleteCharacter) ? static_cast<char>(keycode) : 0;
}

int SdlInputMap::scancodeOf(int scanCode) {
    for (const PhysicalKey& key : physicalKeys) {
        if (key.scanCode == scanCode && !key.extended && !isNumberPad(key.scancode)) {
            return key.scancode;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

int SdlInputMap::wheelDelta(float precise, int whole, bool flipped) {
    const float notches = precise != 0.0f ? precise : static_cast<float>(whole);
    const int delta = static_cast<int>(std::lround(notches * wheelNotch));
    return flipped ? -delta : delta;
}

std::u32string SdlInputMap::decodeUtf8(const std::string& text) {
    std::u32string characters;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        characters.push_back(value);
        i += length;
    }
    return characters;
}

}  // namespace win
