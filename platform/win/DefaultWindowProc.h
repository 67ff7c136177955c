#pragma once

// What a window procedure's messages come to when it passes them on: closing,
// painting and erasing, the frame's hit test and activation, the caption
// buttons, edges and menu strip under the mouse, system commands, the keys
// that open the menu bar, the cursor over each part, and the window text.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class FrameLayout;
class WindowSystem;
struct NativeWindow;

class DefaultWindowProc {
public:
    explicit DefaultWindowProc(WindowSystem& system) : system(system) { }

    LResult handle(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

    // Alt went down with no other key or button since: its release opens the bar.
    bool isMenuKeyArmed() const { return menuKeyArmed; }
    void setMenuKeyArmed(bool armed) { menuKeyArmed = armed; }

private:
    // Messages.
    LResult close(WindowHandle window);
    LResult paint(WindowHandle window);
    LResult eraseBackground(NativeWindow& window);
    LResult hitTest(const NativeWindow& window, LParam lParam);
    LResult mouseActivate(const NativeWindow& window, WParam wParam, LParam lParam);
    LResult activate(const NativeWindow& window, WParam wParam);
    LResult nonClientActivate(NativeWindow& window, WParam wParam);
    LResult nonClientPaint(WindowHandle window);
    LResult nonClientDoubleClick(const NativeWindow& window, WParam hit, LParam lParam);
    LResult systemKeyDown(WindowHandle window, WParam key);
    LResult systemKeyUp(WindowHandle window, WParam key);
    LResult systemChar(WindowHandle window, WParam character);
    LResult mouseWheel(const NativeWindow& window, WParam wParam, LParam lParam);
    LResult setText(NativeWindow& window, LParam lParam);
    LResult getText(const NativeWindow& window, WParam size, LParam lParam);

    // The frame under the mouse.
    LResult setCursor(WindowHandle window, WParam wParam, LParam lParam);
    LResult nonClientButtonDown(WindowHandle window, WParam hit, LParam lParam);
    LResult menuStripButtonDown(const NativeWindow& window, const FrameLayout& layout, Point inWindow);
    LResult captionButtonDown(const NativeWindow& window, const FrameLayout& layout, int hit, LParam lParam);

    // System commands.
    LResult systemCommand(WindowHandle window, WParam command, LParam lParam);
    LResult trackFrame(WindowHandle window, WParam command, LParam lParam);
    LResult showAs(WindowHandle window, int showCommand);
    LResult askToClose(WindowHandle window);
    LResult openMenuByKey(WindowHandle window, LParam character);

    WindowSystem& system;
    bool menuKeyArmed { false };
};

}  // namespace win
