#pragma once

// A borderless window whose whole area the program draws: panels built from
// descriptions are shown in it, under a caption bar of their own. A double
// click on such a panel switches it to its next layout.

#include "gui/windows/UWindow.h"

class UCustomWindow : public UWindow {
    TARVEX_CLASS(UCustomWindow)

    // Custom style bits: an application window (a task-bar entry) instead of
    // a tool window; a system menu.
    static constexpr std::int32_t applicationWindow = 1;
    static constexpr std::int32_t systemMenu = 2;

    // Without a native window.
    UCustomWindow() = default;
    UCustomWindow(const URect& frame, std::int32_t customStyle, const char* title);
    UCustomWindow(const UCustomWindow&) = delete;
    UCustomWindow& operator=(const UCustomWindow&) = delete;
    ~UCustomWindow() override;

    CmObject* clone() const override { return nullptr; }

    // Switches the panel under the point (client coordinates) to its next layout.
    virtual void doubleClick(const UPoint& point);
    virtual void createNativeWindow();

    std::int32_t getCustomStyle() const { return customStyle; }

    static win::LResult customWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                         win::LParam lParam);

private:
    std::int32_t customStyle { 0 };
};
