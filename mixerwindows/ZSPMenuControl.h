#pragma once

// A strip text that shows its value over the strip's bitmap and pops up every value of its
// range to choose from.

#include "gui/controls/UControl.h"
#include "gui/drawing/UFont.h"
#include "gui/geometry/UPoint.h"

#include <cstdint>

class UBitmap;
class UMenu;
struct UTranslationRecord;

class ZSPMenuControl : public UControl {
    TARVEX_CLASS(ZSPMenuControl)

    static constexpr const char* doubleClickName { "DoubleClick" };
    static constexpr const char* menuTitle { "No Title" };

    // The factory's: an empty frame on a value of its own.
    ZSPMenuControl();
    // The background is not owned; offset is the control's place within it.
    ZSPMenuControl(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset,
                   std::uint32_t alignment);

    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    // Inside a switch the switch takes the click (it may ask for the menu).
    bool mouseDown(const UPoint& point) override;
    // Pops up the values and sets the chosen one as the user's change.
    void popUpValues();
    void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    // When set, a double click goes to the superview as a "DoubleClick" message.
    void setDoubleClickMessage(bool on) { doubleClickMessage = on; }

    // Every value of the range as an item, the current one checked; the value itself is
    // left as it was and nobody hears of the walk. The caller releases the menu.
    UMenu* buildValueMenu();

protected:
    // The title of every menu the mixer's menu controls pop up.
    static UTranslationRecord noTitleText;

    // The popup at the control's top-left corner: the chosen position (its tag in tag), -1 when dismissed.
    int popUp(UMenu* menu, std::int32_t* tag);
    // True when the click was a double click the superview was told of.
    bool passDoubleClick();

private:
    void drawBackground();

    UBitmap* background { nullptr };
    UFont font;
    UPoint offset;
    std::uint32_t alignment { 0 };
    bool doubleClickMessage { false };
};
