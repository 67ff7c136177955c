#pragma once

// The built-in tooltip class ("tooltips_class32"): a small top-level popup
// that shows a tool's text once the mouse has rested in the tool (a
// rectangle of an owner window). The owner relays its mouse messages with
// TTM_RELAYEVENT; the tip appears after the initial delay and goes after the
// auto-pop delay, when the mouse leaves the tool or a button is pressed, or
// when the tool is removed. The control draws the tip itself.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class WindowSystem;
struct Message;

// Styles of the class.
enum TooltipStyle : std::uint32_t {
    // Tips also while the owner is not the active window.
    TTS_ALWAYSTIP = 0x01,
    // '&' is shown as it stands (the control never reads it as a mnemonic).
    TTS_NOPREFIX = 0x02,
};

// Messages of the class.
enum TooltipMessage : std::uint32_t {
    // wParam: on; off takes the tip down and shows none until on again.
    TTM_ACTIVATE = WM_USER + 1,
    // lParam: const ToolInfo*; a tool of the same owner and id is replaced.
    TTM_ADDTOOL = WM_USER + 4,
    // lParam: const ToolInfo* naming owner and id.
    TTM_DELTOOL = WM_USER + 5,
    // lParam: const Message* of the owner or one of its children.
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    // wParam: colour 0x00BBGGRR.
    TTM_SETTIPBKCOLOR = WM_USER + 19,
    TTM_SETTIPTEXTCOLOR = WM_USER + 20,
    // Takes the tip down now.
    TTM_POP = WM_USER + 28,
};

// One tool: owner and id name it.
struct ToolInfo {
    std::uint32_t flags { 0 };
    WindowHandle owner;
    std::uintptr_t id { 0 };
    // In the owner's client coordinates.
    Rect rect;
    const char* text { nullptr };
};

class TooltipControl {
public:
    // Space between the tip's border and its text, and from the mouse
    // position down to the tip's top.
    static constexpr int textMargin { 3 };
    static constexpr int belowCursor { 20 };
    // The auto-pop delay is this many initial delays.
    static constexpr int autoPopFactor { 10 };

    static bool registerClass(WindowSystem& system);
    static LResult procedure(WindowHandle control, std::uint32_t message, WParam wParam, LParam lParam);

private:
    static void relay(WindowHandle control, const Message& relayed);
    static void restingIn(WindowHandle control, int index);
    static void show(WindowHandle control);
    static void pop(WindowHandle control);
    static void paint(WindowHandle control);
};

}  // namespace win
