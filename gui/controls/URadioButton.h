#pragma once

// A radio button on a switch value: the window system's built-in radio
// button shows the value; a click turns an off button on as a user change,
// and Space tells the client again even when the button already is on. A
// radio group keeps its buttons mutually exclusive.

#include "gui/controls/UDialogControl.h"

#include <memory>

class DrawFont;

class URadioButton : public UDialogControl {
    TARVEX_CLASS(URadioButton)

    static constexpr int titleFontIndex { 1 };
    // Room for the round mark beside the title.
    static constexpr int markRoom { 20 };

    URadioButton();
    // Without a value, a switch of its own that is off.
    URadioButton(const URect& frame, UValue* value, const char* title);
    ~URadioButton() override;

    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;

    bool isOn() const;

protected:
    void valueChanged() override;

private:
    void destroyNative();

    std::unique_ptr<DrawFont> font;
};
