#pragma once

// The built-in button class ("BUTTON"). A push button is drawn raised,
// sunken while pressed, with a dark outline when it is the default button
// and a dotted mark while it has the focus. A check box (BS_CHECKBOX) is a
// small box, crossed while checked (BM_SETCHECK), with its text beside it;
// a radio button (BS_RADIOBUTTON) the same with a round mark. A click
// (press and release on it, or Space) tells the parent with WM_COMMAND
// (BN_CLICKED, the button as lParam). WM_SETFONT takes a DrawFont* in wParam.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class TargetPainter;

class ButtonControl {
public:
    static LResult procedure(WindowHandle button, std::uint32_t message, WParam wParam, LParam lParam);

private:
    static void paint(WindowHandle button);
    static void paintPushButton(WindowHandle button, TargetPainter& painter, Rect rect);
    static void paintCheckBox(WindowHandle button, TargetPainter& painter, const Rect& rect);
    static void drawFocusMark(TargetPainter& painter, const Rect& mark);
    static void setPushed(WindowHandle button, bool pushed);
    static void click(WindowHandle button);
};

}  // namespace win
