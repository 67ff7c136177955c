#pragma once

// A window that runs in a nested loop of the controller, in the modal plane:
// Return presses its default button and Escape closes it; it lays out the
// standard OK and Cancel buttons from the dialog scheme's metrics and can
// remember its size and location.

#include "gui/windows/UWindow.h"

#include <cstdint>

class UControl;

class UModalDialog : public UWindow {
    TARVEX_CLASS(UModalDialog)

    // Style bits every dialog gets; the style value captionOnly leaves only a caption.
    static constexpr std::uint32_t addedStyle { 0xF2 };
    static constexpr std::int32_t captionOnly { -2 };
    // addOkCancelButtons without a Cancel button.
    static constexpr std::int32_t noCancelButton { -2 };
    // The dialog scheme's metrics the buttons are laid out with, and its background brush.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int sizeGripMetric { 6 };
    static constexpr int backgroundBrush { 13 };
    // Control kinds of the scheme's factory.
    static constexpr int pushButtonKind { 0 };
    static constexpr int helpButtonKind { 1 };

    UModalDialog() = default;
    // frame: the client area on the screen; the dialog is centred.
    UModalDialog(const URect& frame, std::int32_t style, const char* title);
    ~UModalDialog() override;

    UScheme* getScheme() const override;
    bool keyDown(const UKeyCode& key) override;
    bool canClose() override { return true; }
    // Stores the remembered geometry and ends the modal loop; the caller of run releases the dialog.
    void destroy() override;

    // Returns when the dialog ends its loop.
    void run();
    // Retained; the old button loses its mark.
    void setDefaultButton(UControl* button);
    UControl* getDefaultButton() const { return defaultButton; }
    // OK at the bottom right (a size grip's width further left with the grip
    // style), Cancel to its left unless cancelTag is noCancelButton; OK is
    // the default button. topLeft receives OK's top-left corner.
    void addOkCancelButtons(std::int32_t okTag, std::int32_t cancelTag, UPoint* topLeft);
    // A Help button for the topic at the bottom left; null when the program has no online help.
    UControl* addHelpButton(const char* helpTopic);

    static win::LResult modalWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                        win::LParam lParam);
    // The native style a dialog or panel style gives.
    static std::uint32_t nativeStyleOf(std::uint32_t style);

private:
    UControl* defaultButton { nullptr };
};
