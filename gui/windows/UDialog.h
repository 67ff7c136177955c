#pragma once

// A non-modal dialog window: it lives in the document plane beside the
// document windows (an MDI child in MDI mode, a top-level window without),
// and passes the messages it does not handle to its owner window.

#include "gui/windows/UWindow.h"

#include <cstdint>

class UDialog : public UWindow {
    TARVEX_CLASS(UDialog)

    static constexpr int backgroundBrushIndex { 13 };

    UDialog() = default;
    // frame: the client area; style: the window style bits.
    UDialog(const URect& frame, std::uint32_t style, const char* title);
    ~UDialog() override;

    // Then the owner's answer, unless the owner is the desktop.
    int handleMessage(FMessage* message) override;
    UScheme* getScheme() const override;
    // Brought to the front of the document plane and made the active window.
    void activate() override;
    void deactivate() override { }

private:
    bool createNativeWindow();
};
