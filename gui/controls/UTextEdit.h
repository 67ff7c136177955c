#pragma once

// A text display the user types into: while it has the keyboard focus its
// edit cell lies over the text field, and when the focus leaves, the typed
// text goes into the value through the value's fromString, so one edit serves
// text and number values alike. Its dependents hear (changed 1) each time an
// edit ends.

#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEditCell.h"
#include "platform/win/Handle.h"

class UTextEdit : public UTextDisplay {
    TARVEX_CLASS(UTextEdit)

    UTextEdit();
    // On a new text value holding the text.
    UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title, int indent = -1);
    UTextEdit(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent = -1);
    ~UTextEdit() override;

    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    // While editing, the field shows the value's text again.
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode&) override { return true; }
    bool tick() override { return true; }
    void focusGained() override;
    void focusLost() override;
    void frameMoved() override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    void setValueObject(UValue* newValue) override;
    // While editing, the typed text; otherwise the text last taken or put.
    void getText(CmText& out) const override;
    void setText(const char* text) override;

    void beginEdit();
    void endEdit() { cell->endEdit(); }
    bool isEditing() const { return cell->isEditing(); }
    win::WindowHandle getField() const { return cell->getField(); }
    UTextEditCell& getCell() const { return *cell; }

private:
    void attachCell();

    FSharedHolder<UTextEditCell> cell { new UTextEditCell };
};
