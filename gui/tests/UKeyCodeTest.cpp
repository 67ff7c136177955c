#include "gui/application/UKeyCode.h"
#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"
#include "storage/UTranslator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string textOf(const UKeyCode& key, bool translated = false) {
    CmText text;
    key.toText(text, translated);
    return text.getChars();
}

UKeyCode parsed(const char* text, bool translated = false) {
    UKeyCode key;
    key.fromText(text, translated);
    return key;
}

constexpr std::intptr_t extendedKey = 1 << 24;

}  // namespace

TEST(UKeyCode, EveryKeyNameReadsBackAsItsCodeWithAnyModifiers) {
    UKeyCode::buildTranslatedNames();
    const std::uint8_t modifierSets[] { 0, 1, 4, 4 | 1, 4 | 8 | 2 | 1 };
    for (int code = 1; code < UKeyCode::codeCount; ++code) {
        for (std::uint8_t modifiers : modifierSets) {
            for (bool translated : { false, true }) {
                const UKeyCode key(0, static_cast<std::uint8_t>(code), modifiers);
                const std::string text = textOf(key, translated);
                const UKeyCode back = parsed(text.c_str(), translated);
                EXPECT_EQ(back.getCode(), code) << text;
                EXPECT_EQ(back.getModifiers(), modifiers) << text;
                EXPECT_EQ(back.getCharacter(), 0) << text;
            }
        }
        EXPECT_STREQ(textOf(UKeyCode(0, static_cast<std::uint8_t>(code), 0)).c_str(), UKeyCode::getKeyName(code));
    }
    EXPECT_STREQ(UKeyCode::getKeyName(0), "");
    EXPECT_STREQ(UKeyCode::getKeyName(40), "F1");
    EXPECT_STREQ(UKeyCode::getKeyName(57), "Equals");
    EXPECT_STREQ(UKeyCode::getTranslatedKeyName(44), "F5");
}

namespace {

const char* toGerman(const char* key) {
    static const std::pair<const char*, const char*> words[] {
        { "Ctrl+", "Strg+" },
        { "Shift+", "Umschalt+" },
        { "Del", "Entf" },
        { "F5", "Funktion 5" },
    };
    for (const auto& [english, german] : words) {
        if (std::string(key) == english) return german;
    }
    return key;
}

}  // namespace

TEST(UKeyCode, TranslatedNamesAndPrefixesExceptFunctionKeys) {
    const UTranslateFunction previous = setTranslateFunction(&toGerman);
    UKeyCode::buildTranslatedNames();
    EXPECT_EQ(textOf(UKeyCode(0, UKeyCode::codeDelete, 4 | 1), true), "Strg+Umschalt+Entf");
    EXPECT_EQ(textOf(UKeyCode(0, UKeyCode::codeDelete, 4 | 1)), "Ctrl+Shift+Del");
    EXPECT_EQ(textOf(UKeyCode(0, 44, 2), true), "Alt+F5");
    const UKeyCode back = parsed("Strg+Umschalt+Entf", true);
    EXPECT_EQ(back.getCode(), UKeyCode::codeDelete);
    EXPECT_EQ(back.getModifiers(), 4 | 1);
    setTranslateFunction(previous);
    UKeyCode::buildTranslatedNames();
    EXPECT_EQ(textOf(UKeyCode(0, UKeyCode::codeDelete, 4), true), "Ctrl+Del");
}

TEST(UKeyCode, EveryLanguageOfTheBuiltInTableReadsBack) {
    static UTranslator* language = nullptr;
    const UTranslateFunction previous = setTranslateFunction([](const char* key) { return language->translate(key); });
    for (const char* code : { "de", "fr", "es" }) {
        UTranslator translator;
        translator.setLanguageCode(code);
        ASSERT_TRUE(translator.loadResource(UTranslator::builtInTableId));
        language = &translator;
        UKeyCode::buildTranslatedNames();
        for (int keyCode = 1; keyCode < UKeyCode::codeCount; ++keyCode) {
            const UKeyCode key(0, static_cast<std::uint8_t>(keyCode), 4 | 8 | 2 | 1);
            const std::string text = textOf(key, true);
            const UKeyCode back = parsed(text.c_str(), true);
            EXPECT_EQ(back.getCode(), keyCode) << code << ": " << text;
            EXPECT_EQ(back.getModifiers(), 4 | 8 | 2 | 1) << code << ": " << text;
        }
    }
    EXPECT_EQ(textOf(UKeyCode(0, UKeyCode::codeDelete, 4 | 1), true), "Ctrl+May\xC3\xBAs+Supr");
    setTranslateFunction(previous);
    UKeyCode::buildTranslatedNames();
}

TEST(UKeyCode, TextFormsOfShortcuts) {
    struct Case {
        UKeyCode key;
        const char* text;
    };
    const Case cases[] {
        { UKeyCode('n', 0, 4), "Ctrl+N" },
        { UKeyCode(9, UKeyCode::codeTab, 1), "Shift+Tab" },
        { UKeyCode(0, UKeyCode::codeDelete, 4 | 2), "Ctrl+Alt+Del" },
        { UKeyCode('s', 0, 1 | 2 | 4 | 8), "Ctrl+Meta+Alt+Shift+S" },
        { UKeyCode(0, 0, 4), "" },
        { UKeyCode(0, UKeyCode::codeF1 + 4, 0), "F5" },
        { UKeyCode('+', 0, 4), "Ctrl++" },
    };
    for (const Case& c : cases) EXPECT_EQ(textOf(c.key), c.text);

    const UKeyCode plusKey = parsed("Ctrl++");
    EXPECT_EQ(plusKey.getModifiers(), 4);
    EXPECT_EQ(plusKey.getCharacter(), '+');
    EXPECT_EQ(plusKey.getCode(), 0);
    const UKeyCode letter = parsed("Ctrl+Shift+S");
    EXPECT_EQ(letter.getCharacter(), 's') << "letters are read in lower case";
    EXPECT_EQ(letter.getModifiers(), 5);
    // Words of other systems name the same modifiers; "Control" is Meta.
    EXPECT_EQ(UKeyCode::parseModifierWords("Option+Command+X"), 2 | 4);
    EXPECT_EQ(UKeyCode::parseModifierWords("Control+X"), 8);
    EXPECT_EQ(parsed("Ctrl").getModifiers(), 0) << "without a plus the whole text is the key";
    EXPECT_EQ(parsed("Pad +").getCode(), 35);
    EXPECT_EQ(parsed("Ctrl+Pad +").getCode(), 35);
    EXPECT_EQ(parsed("").getCharacter(), 0);
    EXPECT_STREQ(UKeyCode::getModifierName(3), "???");
}

TEST(UKeyCode, SameKeysAndPackedValues) {
    EXPECT_FALSE(UKeyCode('a', 0, 4).isSameKey(UKeyCode('b', 0, 4)));
    EXPECT_TRUE(UKeyCode('a', 0, 4).isSameKey(parsed("Ctrl+A")));
    EXPECT_TRUE(UKeyCode('a', 0, 4).isSameKey(UKeyCode('A', 0, 4)));
    EXPECT_FALSE(UKeyCode('a', 0, 4).isSameKey(UKeyCode('a', 0, 5)));
    // Return and the number pad's Enter both carry character 13.
    EXPECT_TRUE(UKeyCode(13, UKeyCode::codeReturn, 0).isSameKey(UKeyCode(13, UKeyCode::codeEnter, 0)));
    // Keys without a character differ by their codes alone.
    EXPECT_FALSE(UKeyCode(0, UKeyCode::codeF1, 0).isSameKey(UKeyCode(0, UKeyCode::codeF1 + 1, 0)));
    EXPECT_FALSE(UKeyCode(0, UKeyCode::codeLeft, 0).isSameKey(UKeyCode(0, UKeyCode::codeRight, 0)));
    EXPECT_EQ(UKeyCode(0, 22, 4 | 2).getPackedValue(), ((6 * 256) + 22) << 16);
    EXPECT_EQ(UKeyCode('n', 0, 4).getPackedValue(), (4 << 24) + 'n');
}

class UKeyCodeTranslation : public testing::Test {
protected:
    void SetUp() override { system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>()); }

    struct Translated {
        bool found { false };
        char character { 0 };
        std::uint8_t code { 0 };
    };
    static Translated translate(int virtualKey, std::intptr_t lParam = 0) {
        Translated out;
        out.found = UKeyCode::translateKey(lParam, virtualKey, out.character, out.code);
        return out;
    }

    std::unique_ptr<win::WindowSystem> system;
};

TEST_F(UKeyCodeTranslation, VirtualKeysBecomeCodesAndCharacters) {
    struct Case {
        int virtualKey;
        std::intptr_t lParam;
        char character;
        std::uint8_t code;
    };
    const Case cases[] {
        { 'N', 0, 'n', 0 },
        { '5', 0, '5', 0 },
        { win::VK_NUMPAD0 + 5, 0, 0, 29 },  // number pad 5 with Num Lock on
        { win::VK_CLEAR, 0, 0, 29 },  // and with Num Lock off
        { win::VK_DECIMAL, 0, 0, 38 },
        { win::VK_MULTIPLY, 0, '*', 34 },
        { win::VK_RETURN, 0, '\r', UKeyCode::codeReturn },
        { win::VK_RETURN, extendedKey, '\r', UKeyCode::codeEnter },
        { win::VK_DELETE, extendedKey, 0, UKeyCode::codeDelete },
        { win::VK_DELETE, 0, 0, 38 },
        { win::VK_LEFT, extendedKey, 0, UKeyCode::codeLeft },
        { win::VK_PRIOR, extendedKey, 0, UKeyCode::codePageUp },
        { win::VK_TAB, 0, '\t', UKeyCode::codeTab },
        { win::VK_F1 + 4, 0, 0, 44 },
        { win::VK_LSHIFT, 0, 0, UKeyCode::codeShift },
        { win::VK_CONTROL, extendedKey, 0, UKeyCode::codeControl },
        { win::VK_DIVIDE, extendedKey, '/', 39 },
    };
    for (const Case& c : cases) {
        const Translated out = translate(c.virtualKey, c.lParam);
        EXPECT_TRUE(out.found) << c.virtualKey;
        EXPECT_EQ(out.character, c.character) << c.virtualKey;
        EXPECT_EQ(out.code, c.code) << c.virtualKey;
    }
    EXPECT_FALSE(translate(win::VK_CAPITAL).found);
    EXPECT_FALSE(translate(win::VK_LWIN).found);
}
