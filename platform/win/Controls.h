#pragma once

// Styles, notifications and states of the built-in control classes.

#include <cstdint>

namespace win {

// The built-in classes.
inline constexpr const char* buttonClassName = "BUTTON";
inline constexpr const char* mdiClientClassName = "MDICLIENT";
inline constexpr const char* menuClassName = "#32768";

// BUTTON styles (the low four bits are the kind).
enum ButtonStyle : std::uint32_t {
    BS_PUSHBUTTON = 0x0000,
    BS_DEFPUSHBUTTON = 0x0001,
    // A box with a cross beside the text; its owner sets the check (BM_SETCHECK).
    BS_CHECKBOX = 0x0002,
    // A round mark beside the text, filled while checked; its owner sets the check as well.
    BS_RADIOBUTTON = 0x0004,
    BS_TYPEMASK = 0x000F,
};

// BUTTON notifications (high word of WM_COMMAND's wParam).
enum ButtonNotification : std::uint32_t {
    BN_CLICKED = 0,
};

// BM_GETSTATE bits; BM_GETCHECK and BM_SETCHECK take BST_UNCHECKED and BST_CHECKED.
enum ButtonState : std::uint32_t {
    BST_UNCHECKED = 0x0000,
    BST_CHECKED = 0x0001,
    BST_PUSHED = 0x0004,
    BST_FOCUS = 0x0008,
};

}  // namespace win
