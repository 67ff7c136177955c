#pragma once

// A floating tool window beside the frame: a top-level window of its own in
// the desktop's panel plane, owned by the frame, always drawn with an active
// caption and hidden while the application is inactive.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UWindow.h"

class UPanel : public UWindow {
    TARVEX_CLASS(UPanel)

    static UTranslationRecord defaultTitle;
    // The dialog scheme's background brush of panels.
    static constexpr int backgroundBrush { 14 };

    UPanel() = default;
    // frame: the client area on the screen.
    UPanel(const URect& frame, std::uint32_t style, const char* title);
    ~UPanel() override;

    UScheme* getScheme() const override;
    // Brings the panel to the front of its plane and gives it the keyboard.
    void activate() override;
    void deactivate() override { }
    // The window's top-left corner on the screen.
    void getLocation(UPoint& out) const override;
    // The client area becomes that size; the window keeps its place.
    bool setSize(const UPoint& size) override;

    static win::LResult panelWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                        win::LParam lParam);
};
