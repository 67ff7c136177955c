#pragma once

// The control every time position, length and locator is shown and entered
// with: the value's text in its display format, edited field by field with
// the keyboard, the wheel and presses in the upper or lower quarter; digits
// shift into the selected field from the right, Pad + and Pad - open a small
// popup whose time is added or subtracted, and formats of one field (samples)
// or compact texts are typed whole into an in-place edit.

#include "collect/CmText.h"
#include "gui/controls/UTextDisplay.h"

#include <cstdint>

class TTime;
class TTimeValue;
class UModalDialog;
class UTextEditCell;

class TTimeControl : public UTextDisplay {
    TARVEX_CLASS(TTimeControl)

    // Keys beside the framework's named codes.
    static constexpr std::uint8_t codePadPlus { 35 };
    static constexpr std::uint8_t codePadMinus { 37 };
    // A left-aligned text starts this far in with display flag 1.
    static constexpr int framedTextInset { 3 };
    // Hovering over the upper and lower quarter shows these cursors.
    static constexpr int stepUpCursor { 1020 };
    static constexpr int stepDownCursor { 1019 };
    // The offset popup's tags: added or subtracted.
    static constexpr std::int32_t addTag { 1 };
    static constexpr std::int32_t subtractTag { 0 };
    static constexpr const char* addTitle { "Add" };
    static constexpr const char* subtractTitle { "Subtract" };
    static constexpr const char* timeClassName { "TTime" };
    // A held press in the upper or lower quarter steps again after these (ms).
    static constexpr std::uint32_t firstRepeatDelay { 300 };
    static constexpr std::uint32_t repeatDelay { 100 };

    TTimeControl() = default;
    TTimeControl(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title = nullptr,
                 int indent = -1);
    ~TTimeControl() override;

    CmObject* clone() const override;
    // The offset popup's committed time is added to or subtracted from the value.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Wheel": steps the field under the mouse.
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    // Entering shows the zone's cursor at once.
    bool mouseEntered(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    void drawFocusMark(bool on) override;
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    bool didDisappear(UView* superview) override;
    void setValueObject(UValue* newValue) override;
    // While editing the edit text; else the value's text, "---" when
    // undefined, nothing when disabled (unless display flag 0x10).
    void getText(CmText& out) const override;
    void setText(const char* text) override;

    void selectField(int index);
    // Steps one field of the edit text by step units of that field; a field
    // leaving its range carries into its neighbours.
    void stepField(int field, int step, bool commit);
    // The field at the point (client coordinates); the last field when none.
    void fieldAtPoint(const UPoint& point, int& index) const;
    // The characters [start, end) of the field in the text; false for no field.
    bool fieldRange(const char* text, int field, int& start, int& end) const;
    void invertField(int field);
    // Types a digit into the selected field, or removes its last with Back.
    void typeDigit(char digit);
    void removeDigit();

    // The number of fields the value's display format shows.
    int getFieldCount() const;
    static int getFieldCount(int kind);
    static int getSelectedField() { return selectedField; }
    bool isEditing() const { return editing; }
    const CmText& getEditText() const { return editText; }
    UTextEditCell* getInlineEdit() const { return inlineEdit; }
    static UModalDialog* getOffsetPopup() { return offsetPopup; }

private:
    TTimeValue* timeValue() const;
    int displayKind() const;
    bool valueEnabled() const;
    // The x the text starts at (client coordinates).
    int textOrigin(int textWidth) const;
    void openInlineEdit();
    void closeInlineEdit();
    void dropEndedInlineEdit();
    void openOffsetPopup(bool add);
    static void closeOffsetPopup();
    void refreshEditText();
    // The edit text, read as the display shows it, bound to the value and
    // taken back to the value's time line.
    void commitEditText();
    void toValueTimeLine(TTime& shown) const;
    void copyToClipboard();
    void pasteFromClipboard();
    void leaveWithoutCommit();
    void repeatStep(int field, int step);

    CmText editText;
    UTextEditCell* inlineEdit { nullptr };
    std::int8_t typedDigits { 0 };
    // The last key filled a field and moved to the next.
    bool fieldFilled { false };
    bool editing { false };

    static inline int selectedField { 0 };
    static inline UModalDialog* offsetPopup { nullptr };
};
