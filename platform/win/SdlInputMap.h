#pragma once

// How SDL's keyboard, mouse-wheel and text input read in the window system's
// terms: virtual keys, scan codes and the extended-key flag of a key, the
// character a key types when the host gives no text for it, wheel deltas
// and UTF-8 text as characters. Pure functions, so they are tested without
// a display.

#include <cstdint>
#include <string>

namespace win {

class SdlInputMap {
public:
    struct Key {
        // VK_*; side-specific for the modifier keys (VK_LSHIFT...). 0: a key
        // the window system has no virtual key for.
        int virtualKey { 0 };
        // The key's scan code as a PC keyboard sends it (bits 16-23 of a key
        // message's lParam).
        int scanCode { 0 };
        // The key is one of the keys a PC keyboard marks as extended: the
        // right-hand Control and Alt, the keys between the main block and the
        // number pad, the pad's Enter and divide key.
        bool extended { false };
    };

    // scancode, keycode and modifiers as SDL reports them (SDL_Scancode,
    // SDL_Keycode, SDL_Keymod). Letters, digits and punctuation take their
    // virtual key from the character the layout gives the key, the number
    // pad from Num Lock, every other key from what it is.
    static Key translateKey(int scancode, std::int32_t keycode, unsigned modifiers);

    // The control character a key types where SDL gives no text: Return,
    // Backspace, Tab, Escape and the Control combinations (Ctrl+A is 1);
    // 0 for none.
    static char32_t controlCharacter(int virtualKey, unsigned modifiers);

    // The unshifted character the keycode of the current layout stands for;
    // 0 when it is no printable ASCII character.
    static char layoutCharacter(std::int32_t keycode);
    // The SDL scancode of a non-extended key's scan code; 0 for none.
    static int scancodeOf(int scanCode);

    // WM_MOUSEWHEEL's delta: 120 per notch away from the user. precise is
    // SDL's fractional amount (0 when the host has none), whole its integer one.
    static int wheelDelta(float precise, int whole, bool flipped);

    // The characters of UTF-8 text; malformed bytes are skipped.
    static std::u32string decodeUtf8(const std::string& text);
};

}  // namespace win
