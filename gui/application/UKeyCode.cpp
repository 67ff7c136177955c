#include "gui/application/UKeyCode.h"

#include "collect/CmText.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

// The English key names, by framework key code.
constexpr std::array<const char*, UKeyCode::codeCount> keyNames {
    "",          "Back",    "Tab",        "Clear",    "Return",      "Pause",      "Esc",  "Space",   "Next",
    "End",       "Home",    "Left Arrow", "Up Arrow", "Right Arrow", "Down Arrow", "PgUp", "PgDown",  "Select",
    "Print",     "Enter",   "Snapshot",   "Insert",   "Del",         "Help",       "Pad0", "Pad1",    "Pad2",
    "Pad3",      "Pad4",    "Pad5",       "Pad6",     "Pad7",        "Pad8",       "Pad9", "Pad *",   "Pad +",
    "Separator", "Pad -",   "Pad .",      "Pad /",    "F1",          "F2",         "F3",   "F4",      "F5",
    "F6",        "F7",      "F8",         "F9",       "F10",         "F11",        "F12",  "NumLock", "Scroll",
    "Shift",     "Control", "Alt",        "Equals",
};

constexpr const char* shiftPrefix { "Shift+" };
constexpr const char* altPrefix { "Alt+" };
constexpr const char* controlPrefix { "Ctrl+" };
constexpr const char* metaPrefix { "Meta+" };
constexpr const char* unknownPrefix { "???" };

// The order modifiers are written and read in.
constexpr int modifierOrder[] { UKeyCode::controlModifier, UKeyCode::metaModifier, UKeyCode::altModifier,
                                UKeyCode::shiftModifier };

struct KeyPair {
    std::uint8_t code;
    int virtualKey;
};

// Keys without the extended-key flag; the first match wins.
constexpr KeyPair normalKeys[] {
    { UKeyCode::codeShift, win::VK_SHIFT },
    { UKeyCode::codeShift, win::VK_LSHIFT },
    { UKeyCode::codeShift, win::VK_RSHIFT },
    { UKeyCode::codeControl, win::VK_CONTROL },
    { UKeyCode::codeControl, win::VK_LCONTROL },
    { UKeyCode::codeControl, win::VK_RCONTROL },
    { UKeyCode::codeAlt, win::VK_MENU },
    { UKeyCode::codeAlt, win::VK_LMENU },
    { UKeyCode::codeAlt, win::VK_RMENU },
    { 1, win::VK_BACK },
    { 2, win::VK_TAB },
    { 4, win::VK_RETURN },
    { 5, win::VK_PAUSE },
    { 6, win::VK_ESCAPE },
    { 7, win::VK_SPACE },
    { 23, win::VK_HELP },
    // The number pad with Num Lock off.
    { 24, win::VK_INSERT },
    { 25, win::VK_END },
    { 26, win::VK_DOWN },
    { 27, win::VK_NEXT },
    { 28, win::VK_LEFT },
    { 29, win::VK_CLEAR },
    { 30, win::VK_RIGHT },
    { 31, win::VK_HOME },
    { 32, win::VK_UP },
    { 33, win::VK_PRIOR },
    { 38, win::VK_DELETE },
    { 24, win::VK_NUMPAD0 },
    { 25, win::VK_NUMPAD0 + 1 },
    { 26, win::VK_NUMPAD0 + 2 },
    { 27, win::VK_NUMPAD0 + 3 },
    { 28, win::VK_NUMPAD0 + 4 },
    { 29, win::VK_NUMPAD0 + 5 },
    { 30, win::VK_NUMPAD0 + 6 },
    { 31, win::VK_NUMPAD0 + 7 },
    { 32, win::VK_NUMPAD0 + 8 },
    { 33, win::VK_NUMPAD9 },
    { 34, win::VK_MULTIPLY },
    { 35, win::VK_ADD },
    { 37, win::VK_SUBTRACT },
    { 38, win::VK_DECIMAL },
    { 40, win::VK_F1 },
    { 41, win::VK_F1 + 1 },
    { 42, win::VK_F1 + 2 },
    { 43, win::VK_F1 + 3 },
    { 44, win::VK_F1 + 4 },
    { 45, win::VK_F1 + 5 },
    { 46, win::VK_F1 + 6 },
    { 47, win::VK_F1 + 7 },
    { 48, win::VK_F1 + 8 },
    { 49, win::VK_F1 + 9 },
    { 50, win::VK_F1 + 10 },
    { 51, win::VK_F12 },
    { 52, win::VK_NUMLOCK },
    { 53, win::VK_SCROLL },
};

// Keys with the extended-key flag.
constexpr KeyPair extendedKeys[] {
    { UKeyCode::codeEnter, win::VK_RETURN },  { 39, win::VK_DIVIDE },
    { UKeyCode::codeInsert, win::VK_INSERT }, { UKeyCode::codeEnd, win::VK_END },
    { UKeyCode::codeHome, win::VK_HOME },     { UKeyCode::codeDelete, win::VK_DELETE },
    { UKeyCode::codeLeft, win::VK_LEFT },     { UKeyCode::codeUp, win::VK_UP },
    { UKeyCode::codeRight, win::VK_RIGHT },   { UKeyCode::codeDown, win::VK_DOWN },
    { UKeyCode::codePageUp, win::VK_PRIOR },  { UKeyCode::codePageDown, win::VK_NEXT },
    { UKeyCode::codeShift, win::VK_SHIFT },   { UKeyCode::codeControl, win::VK_CONTROL },
    { UKeyCode::codeAlt, win::VK_MENU },
};

constexpr std::intptr_t extendedKeyFlag { 1 << 24 };

// Keys that type nothing, whatever the layout.
bool isModifierKey(int virtualKey) {
    switch (virtualKey) {
    case win::VK_SHIFT:
    case win::VK_CONTROL:
    case win::VK_MENU:
    case win::VK_LWIN:
    case win::VK_RWIN:
    case win::VK_APPS:
    case win::VK_NUMLOCK:
    case win::VK_SCROLL: return true;
    default: return virtualKey >= win::VK_LSHIFT && virtualKey <= win::VK_RMENU;
    }
}

// The translated tables, filled once by the start-up hook, which runs after
// the translation table is read; until then the English texts stand in.
std::array<CmText, UKeyCode::codeCount> translatedNames;
std::array<CmText, std::size(modifierOrder)> translatedPrefixes;
bool translatedBuilt { false };

const char* translatedPrefix(int bit) {
    if (!translatedBuilt) return UKeyCode::getModifierName(bit);
    for (std::size_t i = 0; i < std::size(modifierOrder); ++i) {
        if (modifierOrder[i] == bit) return translatedPrefixes[i].getChars();
    }
    return UKeyCode::getModifierName(bit);
}

// The text's translation; the key is known only at run time.
void assignTranslated(CmText& text, const char* english) {
    UTranslationRecord record { english };
    text.assignTranslation(&record);
}

const FInitializer keyNamesHook(&UKeyCode::buildTranslatedNames, "UKeyCode");

}  // namespace

bool UKeyCode::buildTranslatedNames() {
    for (int i = 0; i < codeCount; ++i) {
        // The function keys are named alike in every language.
        if (i == 0 || (i >= codeF1 && i <= codeF12)) {
            translatedNames[i].assign(keyNames[i]);
        } else {
            assignTranslated(translatedNames[i], keyNames[i]);
        }
    }
    for (std::size_t i = 0; i < std::size(modifierOrder); ++i) {
        assignTranslated(translatedPrefixes[i], getModifierName(modifierOrder[i]));
    }
    translatedBuilt = true;
    return true;
}

const char* UKeyCode::getKeyName(int keyCode) {
    return keyCode >= 0 && keyCode < codeCount ? keyNames[keyCode] : "";
}

const char* UKeyCode::getTranslatedKeyName(int keyCode) {
    if (keyCode < 0 || keyCode >= codeCount) return "";
    return translatedBuilt ? translatedNames[keyCode].getChars() : keyNames[keyCode];
}

const char* UKeyCode::getModifierName(int bit) {
    switch (bit) {
    case shiftModifier: return shiftPrefix;
    case altModifier: return altPrefix;
    case controlModifier: return controlPrefix;
    case metaModifier: return metaPrefix;
    default: return unknownPrefix;
    }
}

// Two keys without a character are told apart by their codes: an empty
// character matching an empty one would make F1 the same key as F2.
bool UKeyCode::isSameKey(const UKeyCode& other) const {
    if (modifiers != other.modifiers) return false;
    if (code != 0 && code == other.code) return true;
    if (character == 0 || other.character == 0) return false;
    return std::tolower(static_cast<unsigned char>(character)) ==
           std::tolower(static_cast<unsigned char>(other.character));
}

std::int32_t UKeyCode::getPackedValue() const {
    if (code != 0) return static_cast<std::int32_t>((static_cast<std::uint32_t>(modifiers) * 256 + code) << 16);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(modifiers) << 24) +
                                     static_cast<std::int32_t>(character));
}

void UKeyCode::toText(CmText& text, bool translated) const {
    text.assign("");
    for (int bit : modifierOrder) {
        if (modifiers & bit) text.append(translated ? translatedPrefix(bit) : getModifierName(bit));
    }
    if (code != 0) {
        text.append(translated ? getTranslatedKeyName(code) : getKeyName(code));
    } else if (character > 0) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        text.append(&upper, 1);
    } else {
        text.assign("");
    }
}

int UKeyCode::parseModifierWords(const char* text) {
    if (!text) return 0;
    int bits = 0;
    if (std::strstr(text, "Shift")) bits |= shiftModifier;
    if (std::strstr(text, "Alt") || std::strstr(text, "Option")) bits |= altModifier;
    if (std::strstr(text, "Ctrl") || std::strstr(text, "Command")) bits |= controlModifier;
    if (std::strstr(text, "Meta") || std::strstr(text, "Control")) bits |= metaModifier;
    return bits;
}

void UKeyCode::fromText(const char* text, bool translated) {
    character = 0;
    code = 0;
    modifiers = 0;
    if (!text) return;
    const int length = static_cast<int>(std::strlen(text));
    int keyStart = 0;
    if (translated) {
        for (int bit : modifierOrder) {
            const char* prefix = translatedPrefix(bit);
            if (std::strstr(text, prefix)) {
                modifiers |= bit;
                keyStart += static_cast<int>(std::strlen(prefix));
            }
        }
    } else {
        // Modifier words count only before the key part: "Ctrl+Shift" is
        // Control with the Shift key, not Control and Shift.
        const char* lastPlus = std::strrchr(text, '+');
        int plus = lastPlus ? static_cast<int>(lastPlus - text) : -1;
        if (plus == length - 1) {
            // Ctrl++ names the key "+".
            int before = plus - 1;
            while (before >= 0 && text[before] != '+') --before;
            if (before >= 0) plus = before;
        }
        if (plus > 0) {
            const CmText prefix(text, plus);
            modifiers = static_cast<std::uint8_t>(parseModifierWords(prefix.getChars()));
            if (modifiers != 0) keyStart = plus + 1;
        }
    }
    if (keyStart > length) keyStart = length;
    const CmText keyPart(text + keyStart);
    for (int i = 1; i < codeCount; ++i) {
        if (keyPart == (translated ? getTranslatedKeyName(i) : getKeyName(i))) {
            code = static_cast<std::uint8_t>(i);
            return;
        }
    }
    if (!keyPart.isEmpty())
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(keyPart.getChars()[0])));
}

bool UKeyCode::translateKey(std::intptr_t lParam, int virtualKey, char& outCharacter, std::uint8_t& outCode) {
    outCharacter = 0;
    outCode = 0;
    if (virtualKey == win::VK_CAPITAL) return false;
    if (lParam & extendedKeyFlag) {
        for (const KeyPair& pair : extendedKeys) {
            if (pair.virtualKey == virtualKey) {
                outCode = pair.code;
                break;
            }
        }
    } else {
        for (const KeyPair& pair : normalKeys) {
            if (pair.virtualKey == virtualKey) {
                outCode = pair.code;
                break;
            }
        }
    }
    if (!isModifierKey(virtualKey)) {
        if (win::WindowSystem* system = win::WindowSystem::get()) {
            const int typed = system->toAscii(virtualKey, static_cast<int>((lParam >> 16) & 0xFF));
            if (typed != 0) outCharacter = static_cast<char>(typed);
        }
    }
    if ((outCode >= codePad0 && outCode <= codePad9) || outCode == codePadDecimal) outCharacter = 0;
    return outCharacter != 0 || outCode != 0;
}
