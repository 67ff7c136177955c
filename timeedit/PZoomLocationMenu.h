#pragma once

// The zoom memory's menu: its text is the selected stored range's name and
// can be typed over to rename it; its arrow opens the list of stored ranges.

#include "gui/controls/UOptionMenu.h"

#include <cstdint>

class PZoomLocationValue;
class PZoomMemory;
class UTextEdit;

class PZoomLocationMenu : public UOptionMenu {
    TARVEX_CLASS(PZoomLocationMenu)

    static constexpr std::uint16_t textEditStyle { 258 };

    PZoomLocationMenu() = default;
    // The value is retained; the text edit over the client area edits its text.
    PZoomLocationMenu(const URect& frame, PZoomLocationValue* value, PZoomMemory* owner);

    // A press in the text goes to the text edit; the arrow opens the list.
    bool mouseDown(const UPoint& point) override;
    void updateClientRect() override;

    PZoomMemory* getOwner() const { return owner; }
    UTextEdit* getTextEdit() const { return textEdit; }

private:
    PZoomMemory* owner { nullptr };  // the superview
    UTextEdit* textEdit { nullptr };  // a subview
};
