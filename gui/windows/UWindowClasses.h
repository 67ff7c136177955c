#pragma once

// The seven native window classes the framework's windows are made of:
// registered in this order when the window system starts, unregistered
// when it ends; and the procedures of the classes that have no window class
// of their own here (full-screen, popup and custom windows).

#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <memory>

namespace win {
struct IconImage;
}

class UWindowClasses {
public:
    static constexpr const char* docWindowClass { "VelmorantDocWindowClass" };
    static constexpr const char* fullScreenWindowClass { "VelmorantFullScreenWindowClass" };
    static constexpr const char* panelWindowClass { "VelmorantPanelWindowClass" };
    static constexpr const char* popupWindowClass { "VelmorantPopupWindowClass" };
    static constexpr const char* modalWindowClass { "VelmorantModalWindowClass" };
    static constexpr const char* customWindowClass { "VelmorantCustomWindowClass" };
    // The program's icon resource: the classes marked with it show it.
    static constexpr int programIcon { 1 };

    UWindowClasses() = delete;

    // The frame class first; false at the first class that cannot be registered.
    static bool registerAll(const char* frameClassName, win::WindowProc frameProcedure);
    static void unregisterAll(const char* frameClassName);
    // The icon resource of the default loader as the window system takes it;
    // null when the program has none or it does not decode.
    static std::shared_ptr<const win::IconImage> loadIcon(int id);

    // Full-screen windows may be as large as the screen with a dialog frame and caption.
    static win::LResult fullScreenWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                             win::LParam lParam);
};
