#pragma once

// The native push button as a control: pressing it (a click, Return while it
// has the focus, or Return in its dialog while it is the default button)
// sets its value to the maximum as a user change, which tells the value's client.

#include "gui/controls/UDialogControl.h"

#include <cstdint>
#include <memory>

class DrawFont;

class UTextButton : public UDialogControl {
    TARVEX_CLASS(UTextButton)

    // Options: the button becomes its modal dialog's default button when it gets the focus.
    static constexpr std::uint32_t defaultOnFocus { 2 };
    // The room a title needs beside its text.
    static constexpr int titlePadding { 25 };

    UTextButton();
    UTextButton(const URect& frame, std::uint32_t options, UValue* value, const char* title);
    ~UTextButton() override;

    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override;
    void setDefault(bool on) override;
    bool setEnabled(bool enabled) override;
    int handleMessage(FMessage* message) override;

    bool isDefault() const { return defaultMark; }
    // The user's press: the value goes to its maximum and tells its client.
    void press();

private:
    void destroyNative();

    bool defaultMark { false };
    std::unique_ptr<DrawFont> font;
    std::uint32_t options { 0 };
};
