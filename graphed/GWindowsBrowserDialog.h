#pragma once

// The windows browser as a modal dialog (MDI mode): OK brings the first
// selected window to the front once the dialog has closed.

#include "gui/windows/UModalDialog.h"

class GWindowsBrowserView;

class GWindowsBrowserDialog : public UModalDialog {
    TARVEX_CLASS(GWindowsBrowserDialog)

    static constexpr int dialogWidth { 450 };
    static constexpr int dialogHeight { 350 };
    static constexpr std::int32_t dialogStyle { 8192 };

    GWindowsBrowserDialog() = default;
    explicit GWindowsBrowserDialog(const char* title);

    void update(CmObject* sender, FChangeMessage message) override;

    GWindowsBrowserView* getBrowserView() const { return view; }

    // The browser the program's mode asks for: the window in top-level
    // window mode, this dialog run modally in MDI mode.
    static void openBrowser();

private:
    GWindowsBrowserView* view { nullptr };
};
