#pragma once

// One key stroke as the framework sees it: a character, a framework key code
// (1-57, 0 for a plain character key) and the modifiers. Shortcuts store it
// and show or parse it as text such as Ctrl+Shift+S.

#include <cstdint>

class CmText;

class UKeyCode {
public:
    // Modifier bits.
    static constexpr std::uint8_t shiftModifier { 1 };
    static constexpr std::uint8_t altModifier { 2 };
    static constexpr std::uint8_t controlModifier { 4 };
    static constexpr std::uint8_t metaModifier { 8 };

    // Framework key codes the framework itself asks for.
    enum Code : std::uint8_t {
        codeBack = 1,
        codeTab = 2,
        codeReturn = 4,
        codeEscape = 6,
        codeSpace = 7,
        codeEnd = 9,
        codeHome = 10,
        codeLeft = 11,
        codeUp = 12,
        codeRight = 13,
        codeDown = 14,
        codePageUp = 15,
        codePageDown = 16,
        codeEnter = 19,
        codeInsert = 21,
        codeDelete = 22,
        codeHelp = 23,
        codePad0 = 24,
        codePad9 = 33,
        codePadDecimal = 38,
        codeF1 = 40,
        codeF12 = 51,
        codeShift = 54,
        codeControl = 55,
        codeAlt = 56,
        codeEquals = 57
    };
    static constexpr int codeCount { 58 };

    UKeyCode() = default;
    UKeyCode(char character, std::uint8_t code, std::uint8_t modifiers)
        : character(character), code(code), modifiers(modifiers) { }

    char getCharacter() const { return character; }
    std::uint8_t getCode() const { return code; }
    std::uint8_t getModifiers() const { return modifiers; }
    bool hasModifier(std::uint8_t bit) const { return modifiers & bit; }

    // Same modifiers, and the same non-zero code or the same character but for case.
    bool isSameKey(const UKeyCode& other) const;
    // With a code (modifiers * 256 + code) << 16, else (modifiers << 24) + character.
    std::int32_t getPackedValue() const;
    // Modifier prefixes (Control, Meta, Alt, Shift), then the key's name or
    // its character in upper case; empty for modifiers alone.
    void toText(CmText& text, bool translated) const;
    // Sets all three fields from a text form.
    void fromText(const char* text, bool translated);

    // The modifier bits an English text names.
    static int parseModifierWords(const char* text);
    // The prefix of one modifier bit ("Shift+"...), "???" for anything else.
    static const char* getModifierName(int bit);
    // The English key-name table; index 0 is the empty text.
    static const char* getKeyName(int code);
    // The translated key-name table, built by the "UKeyCode" start-up hook.
    static const char* getTranslatedKeyName(int code);
    // A keyboard message's virtual key and lParam as character and code;
    // false when neither comes out.
    static bool translateKey(std::intptr_t lParam, int virtualKey, char& character, std::uint8_t& code);
    // Fills the translated tables; the start-up hook calls it.
    static bool buildTranslatedNames();

private:
    char character { 0 };
    std::uint8_t code { 0 };
    std::uint8_t modifiers { 0 };
};
