#include "platform/win/SdlInputMap.h"

#include "platform/win/Keys.h"

#include <SDL_keyboard.h>

#include <gtest/gtest.h>

namespace win {

namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    unsigned modifiers;
    int virtualKey;
    int scanCode;
    bool extended;
};

// Each row: what SDL reports for a key, and the virtual key, PC scan code
// and extended flag the window system expects.
const KeyCase keyCases[] = {
    { "letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 'A', 0x1E, false },
    { "letter with Shift keeps its key", SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT, 'B', 0x30, false },
    { "AZERTY: the layout's letter decides", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 'A', 0x10, false },
    { "AZERTY: a digit key typing punctuation", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, '1', 0x02, false },
    { "US punctuation", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, VK_OEM_1, 0x27, false },
    { "German: minus on the slash key", SDL_SCANCODE_SLASH, SDLK_MINUS, KMOD_NONE, VK_OEM_MINUS, 0x35, false },
    { "German: umlaut takes the key's place", SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE, VK_OEM_1, 0x27, false },
    { "102nd key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, VK_OEM_102, 0x56, false },
    { "space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, VK_SPACE, 0x39, false },
    { "Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, VK_RETURN, 0x1C, false },
    { "pad Enter is extended", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, VK_RETURN, 0x1C, true },
    { "Caps Lock made Escape by the layout", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE, 0x3A, false },
    { "F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, VK_F5, 0x3F, false },
    { "F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, VK_F12, 0x58, false },
    { "End of the middle block", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, VK_END, 0x4F, true },
    { "Right arrow", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, VK_RIGHT, 0x4D, true },
    { "Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, VK_DELETE, 0x53, true },
    { "pad 1 with Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, VK_NUMPAD0 + 1, 0x4F, false },
    { "pad 1 without Num Lock is End", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, VK_END, 0x4F, false },
    { "pad 5 without Num Lock is Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, VK_CLEAR, 0x4C, false },
    { "pad 0 with Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0, 0x52, false },
    { "pad point with Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, VK_DECIMAL, 0x53, false },
    { "pad point without Num Lock is Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, VK_DELETE, 0x53,
      false },
    { "pad divide, though the layout gives '/'", SDL_SCANCODE_KP_DIVIDE, SDLK_SLASH, KMOD_NUM, VK_DIVIDE, 0x35, true },
    { "pad multiply", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, VK_MULTIPLY, 0x37, false },
    { "left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, VK_LSHIFT, 0x2A, false },
    { "right Shift is not extended", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE, VK_RSHIFT, 0x36, false },
    { "left Control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, VK_LCONTROL, 0x1D, false },
    { "right Control is extended", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, VK_RCONTROL, 0x1D, true },
    { "right Alt is extended", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, VK_RMENU, 0x38, true },
    { "Num Lock is extended", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, VK_NUMLOCK, 0x45, true },
    { "Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, VK_PAUSE, 0x45, false },
    { "unknown key", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE, 0, 0, false },
};

TEST(SdlInputMapTest, KeysGetTheVirtualKeyScanCodeAndExtendedFlagOfAPcKeyboard) {
    for (const KeyCase& c : keyCases) {
        const SdlInputMap::Key key = SdlInputMap::translateKey(c.scancode, c.keycode, c.modifiers);
        EXPECT_EQ(key.virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(key.scanCode, c.scanCode) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
}

TEST(SdlInputMapTest, KeysWithoutTextTypeTheirControlCharacter) {
    struct Case {
        int virtualKey;
        unsigned modifiers;
        char32_t character;
    };
    const Case cases[] = {
        { VK_RETURN, KMOD_NONE, U'\r' },
        { VK_RETURN, KMOD_LCTRL, U'\n' },
        { VK_BACK, KMOD_NONE, U'\b' },
        { VK_BACK, KMOD_RCTRL, 0x7F },
        { VK_TAB, KMOD_NONE, U'\t' },
        { VK_TAB, KMOD_LCTRL, 0 },
        { VK_ESCAPE, KMOD_NONE, 0x1B },
        { 'A', KMOD_LCTRL, 0x01 },
        { 'N', KMOD_LCTRL | KMOD_LSHIFT, 0x0E },
        { 'Z', KMOD_RCTRL, 0x1A },
        { VK_OEM_4, KMOD_LCTRL, 0x1B },
        { VK_OEM_6, KMOD_LCTRL, 0x1D },
        // AltGr (Control with Alt) and plain keys type what the host's text says, not a control character.
        { 'A', KMOD_LCTRL | KMOD_RALT, 0 },
        { 'A', KMOD_NONE, 0 },
        { VK_F5, KMOD_LCTRL, 0 },
        { VK_DELETE, KMOD_NONE, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlInputMap::controlCharacter(c.virtualKey, c.modifiers), c.character)
            << "key " << c.virtualKey << " modifiers " << c.modifiers;
    }
}

TEST(SdlInputMapTest, WheelDeltasAre120PerNotchAwayFromTheUser) {
    EXPECT_EQ(SdlInputMap::wheelDelta(1.0f, 1, false), 120);
    EXPECT_EQ(SdlInputMap::wheelDelta(-2.0f, -2, false), -240);
    EXPECT_EQ(SdlInputMap::wheelDelta(1.0f, 1, true), -120) << "a flipped wheel turns the other way";
    EXPECT_EQ(SdlInputMap::wheelDelta(0.25f, 0, false), 30) << "smooth scrolling gives part of a notch";
    EXPECT_EQ(SdlInputMap::wheelDelta(0.0f, -1, false), -120) << "without a fractional amount the whole one counts";
    EXPECT_EQ(SdlInputMap::wheelDelta(0.0f, 0, false), 0);
}

TEST(SdlInputMapTest, LayoutCharactersAndScanCodesGoBackToTheKey) {
    EXPECT_EQ(SdlInputMap::layoutCharacter(SDLK_a), 'a');
    EXPECT_EQ(SdlInputMap::layoutCharacter(SDLK_SEMICOLON), ';');
    EXPECT_EQ(SdlInputMap::layoutCharacter(0xF6), 0) << "not ASCII";
    EXPECT_EQ(SdlInputMap::layoutCharacter(SDLK_RETURN), 0) << "a control character";
    EXPECT_EQ(SdlInputMap::layoutCharacter(SDLK_F1), 0);
    EXPECT_EQ(SdlInputMap::scancodeOf(0x1E), SDL_SCANCODE_A);
    EXPECT_EQ(SdlInputMap::scancodeOf(0x35), SDL_SCANCODE_SLASH) << "not the extended pad divide key";
    EXPECT_EQ(SdlInputMap::scancodeOf(0x4F), SDL_SCANCODE_UNKNOWN) << "only the pad's 1 and End have it";
}

TEST(SdlInputMapTest, Utf8TextBecomesCharactersAndMalformedBytesAreSkipped) {
    EXPECT_EQ(SdlInputMap::decodeUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E"), U"a\u00E4\u20AC\U0001D11E");
    EXPECT_EQ(SdlInputMap::decodeUtf8("x\xFFy\xC3"), U"xy") << "a stray and a cut-off byte";
    EXPECT_EQ(SdlInputMap::decodeUtf8("\xE2\x28\xA1z"), U"(z") << "a lead byte without its continuation";
    EXPECT_TRUE(SdlInputMap::decodeUtf8("").empty());
}

}  // namespace

}  // namespace win
