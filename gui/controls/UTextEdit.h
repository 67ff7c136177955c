#pragma once

// A text display the user types into: while it has the keyboard focus the
// window system's built-in edit field lies over its text, and when the focus
// leaves, the typed text goes into the value through the value's fromString,
// so one edit serves text and number values alike. Its dependents hear
// (changed 1) each time an edit ends.

#include "gui/controls/UTextDisplay.h"
#include "platform/win/Handle.h"

class DrawFont;

class UTextEdit : public UTextDisplay {
    TARVEX_CLASS(UTextEdit)

    // The longest text taken back from the field.
    static constexpr int maxTextLength { 254 };
    // The field is as high as this sample in the edit's font.
    static constexpr const char* sampleText { "MgMgMg" };

    UTextEdit() = default;
    // On a new text value holding the text.
    UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title);
    // The title shown as a label of that width beside the text (see setLabelWidth).
    UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title, int labelWidth);
    UTextEdit(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title);
    ~UTextEdit() override;

    bool drawSubviews(const URect& updateRect) override;
    // While editing, the field shows the value's text again.
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode&) override { return true; }
    void focusGained() override;
    void focusLost() override;
    void frameMoved() override;
    bool didDisappear(UView* superview) override;

    // Lays the field over the text and gives it the keyboard focus.
    void beginEdit();
    // Takes the typed text into the value and removes the field.
    void endEdit();
    bool isEditing() const { return static_cast<bool>(field); }
    win::WindowHandle getField() const { return field; }

private:
    // After Return or Escape: the focus goes to the nearest enclosing view that takes it.
    void leave();
    void cancel();
    bool passKeyToField();

    win::WindowHandle field;
    DrawFont* fieldFont { nullptr };
    bool ending { false };
};
