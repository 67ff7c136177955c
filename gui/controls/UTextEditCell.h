#pragma once

// The in-place edit over a view: while editing, the window system's built-in
// single-line edit field lies over the owner's client area, takes the keys
// and, when editing ends, its text goes into the value through fromString.
// Text edits hold one; grid views use one for editing cells.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <memory>

class DrawBrush;
class DrawFont;
class UDrawDevice;
class UFont;
class UKeyCode;
class URect;
class UValue;
class UView;

class UTextEditCell : public FShared {
    TARVEX_CLASS(UTextEditCell)

    // State bits.
    static constexpr std::uint32_t focusToEnclosingView { 1 };
    static constexpr std::uint32_t passwordEntry { 2 };
    static constexpr std::uint32_t endingEdit { 4 };
    // The field is as high as this sample in the edit's font.
    static constexpr const char* sampleText { "MgMgMg" };
    static constexpr int noMaximum { -1 };

    UTextEditCell();
    UTextEditCell(const UTextEditCell&) = delete;
    UTextEditCell& operator=(const UTextEditCell&) = delete;
    ~UTextEditCell() override;

    CmObject* clone() const override { return nullptr; }

    // Neither is retained; the cell takes the value's text.
    void attach(UView* owner, UValue* value);
    // Edits a new text value of the cell's own holding the text.
    void attachText(UView* owner, const char* text);
    void setValue(UValue* value);

    // Lays the field over the owner's client area and gives it the keyboard
    // focus; nothing without an enabled value, in no window, or while ending.
    void beginEdit(const UFont& font, const UBrush& background, std::uint8_t alignment);
    // Takes the typed text into the value and removes the field.
    void endEdit();
    bool keyDown(const UKeyCode& key);
    // After Return or Escape: the focus goes on (see the state bit).
    void leave();

    // While editing, the field's text; otherwise the text last taken or put.
    void getText(CmText& out) const;
    void setText(const char* text);
    // Puts the value's text into the field while editing.
    void refresh();
    void select(int start, int end);
    void fillBackground(UDrawDevice& port, const URect& rect) const;
    bool isFull() const;
    // Cuts a text longer than the maximum to it.
    void clampToMaximum();
    // The holding window's answer to the field's colour request (WM_CTLCOLOREDIT):
    // the display's text colour and background into the drawing context, and
    // the brush to fill the field with; null for a field that is no cell's.
    static win::LResult answerColorRequest(win::WParam context, win::LParam field);

    bool isEditing() const { return static_cast<bool>(field); }
    win::WindowHandle getField() const { return field; }
    UValue* getValue() const { return value; }
    UView* getOwner() const { return owner; }
    std::uint32_t getState() const { return state; }
    void setStateBit(std::uint32_t bit, bool on) { state = on ? (state | bit) : (state & ~bit); }
    int getMaximumLength() const { return maximumLength; }
    void setMaximumLength(int characters) { maximumLength = characters; }

private:
    void cancel();
    bool passKeyToField();
    std::string fieldText() const;
    void destroyField();

    UView* owner { nullptr };
    UValue* value { nullptr };
    FSharedHolder<UValue> ownText;
    UBrush background;
    win::WindowHandle field;
    std::unique_ptr<DrawFont> fieldFont;
    std::unique_ptr<DrawBrush> fieldBrush;
    UColor textColor;
    std::uint32_t state { 0 };
    CmText text;
    int maximumLength { noMaximum };
};
