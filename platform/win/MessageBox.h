#pragma once

// The window system's own message box: a small top-level window with the
// text, one line per line of the text, and an OK button, run in a modal loop
// of its own until the user answers with the button, Return, Escape, Space
// or the host's close button. The owner is disabled meanwhile.

#include "platform/win/Handle.h"

#include <cstdint>
#include <string>

namespace win {

class WindowSystem;

enum MessageBoxFlags : std::uint32_t {
    MB_OK = 0x00000000,
    MB_ICONERROR = 0x00000010,
};

enum DialogResult : int {
    IDOK = 1,
};

class MessageBox {
public:
    static constexpr const char* className { "TarvexMessageBox" };
    // Layout in pixels.
    static constexpr int margin { 16 };
    static constexpr int buttonWidth { 80 };
    static constexpr int buttonHeight { 24 };
    static constexpr const char* buttonText { "OK" };

    // Answers IDOK once the user answered; 0 when the box could not be shown.
    static int run(WindowSystem& system, WindowHandle owner, const std::string& text, const std::string& caption,
                   std::uint32_t flags);
};

}  // namespace win
