#pragma once

// A check box on a switch value: the window system's built-in check box
// shows the value, and a click turns the value over as a user change, which
// tells the value's client.

#include "gui/controls/UDialogControl.h"

#include <memory>

class DrawFont;

class UCheckBox : public UDialogControl {
    TARVEX_CLASS(UCheckBox)

    // The dialog scheme's font of the title.
    static constexpr int titleFontIndex { 1 };
    // Room for the box beside the title.
    static constexpr int boxRoom { 20 };

    UCheckBox();
    // Without a value, an unchecked switch of its own.
    UCheckBox(const URect& frame, UValue* value, const char* title);
    ~UCheckBox() override;

    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    // A click on the box (the native box reports it here).
    bool mouseDown(const UPoint& point) override;
    // Space toggles.
    bool keyDown(const UKeyCode& key) override;
    // As wide as the title and the box; the left edge stays.
    void sizeToFitSubviews(int extraRight, int extraBottom) override;

    bool isChecked() const;
    // The user's click: the value goes to the other end of its range.
    void toggle();

protected:
    // The native box shows the value.
    void valueChanged() override;

private:
    void destroyNative();

    std::unique_ptr<DrawFont> font;
};
