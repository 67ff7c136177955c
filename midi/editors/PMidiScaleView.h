#pragma once

// The keyboard column left of the note display: a piano keyboard scrolled and
// zoomed with the note rows, marking the key under the mouse in the display,
// playing clicked keys and selecting a pitch's notes on Control-click.

#include "gui/views/UScrollView.h"

class PKeyboardView;
class PMidiKeyTarget;
class UValue;

class PMidiScaleView : public UScrollView {
    TARVEX_CLASS(PMidiScaleView)

    static constexpr std::uint16_t keyboardStyle { 10 };
    static constexpr int whiteKeyColor { 4 };
    static constexpr int heldKeyColor { 9 };
    // Content height and key height at zoom 1.
    static constexpr int rowsHeight { 750 };
    static constexpr double keyHeight { 10.0 };
    static constexpr int keyVelocity { 127 };
    static constexpr int noKey { -1 };

    // For the class factory: no keyboard.
    PMidiScaleView() = default;
    PMidiScaleView(const URect& frame, double zoom, PMidiKeyTarget* noteDisplay);
    ~PMidiScaleView() override;

    // A key of the keyboard changed, or the hover note value did.
    void update(CmObject* sender, FChangeMessage message) override;
    // Through an off-screen buffer, so the column does not flicker.
    bool redrawRect(const URect& rect) override;

    // The column follows the note display's hover pitch.
    void setHoverNoteValue(UValue* value);
    // The lane selector's poly pressure key, which a clicked key chooses too.
    void setKeyValue(UValue* value) { keyValue = value; }
    // The keyboard takes the note rows' height and key height at that zoom.
    void setZoom(double zoom);

    PKeyboardView* getKeyboard() const { return keyboard; }
    UValue* getHoverNoteValue() const { return hoverNoteValue; }
    int getCurrentKey() const { return currentKey; }

private:
    void keyPressed();
    void hoverChanged();
    bool paintOffscreen(const URect& rect);

    PMidiKeyTarget* noteDisplay { nullptr };
    PKeyboardView* keyboard { nullptr };
    UValue* hoverNoteValue { nullptr };
    UValue* keyValue { nullptr };
    int currentKey { noKey };
    // The last pitch shown as played, which the note-off ends.
    int playedKey { noKey };
    // Set while the column marks a key itself, so that the keyboard's report is ignored.
    bool marking { false };
};
