#pragma once

// A length in ticks shown as a share of a bar range: a bar in sixteenths,
// filled from the left up to the value, and optionally a menu at its right
// that chooses the range (a quarter bar to four bars of 4/4). The value's
// maximum follows the chosen range.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;
class UOptionMenu;

class PBarRange : public UControl {
    TARVEX_CLASS(PBarRange)

    static constexpr std::uint32_t framedFlag { 0x1 };
    static constexpr std::uint32_t rangeMenuFlag { 0x8 };
    static constexpr std::int32_t rangeMenuTag { 100 };
    static constexpr int rangeCount { 4 };
    static constexpr int divisions { 16 };
    static constexpr int border { 2 };
    // Reserved for the menu until it is built.
    static constexpr int initialMenuWidth { 40 };
    static constexpr int menuTextPadding { 6 };
    static constexpr int menuFontIndex { 2 };
    static constexpr int filledColorIndex { 4 };
    static constexpr int emptyColorIndex { 18 };
    static constexpr int disabledColorIndex { 7 };
    static constexpr int beatLineColorIndex { 0 };
    static constexpr int lineColorIndex { 9 };

    PBarRange();
    // Retains the value; its minimum becomes 0 and its maximum the range's ticks.
    PBarRange(const URect& frame, std::uint32_t flags, UValue* value, int rangeIndex);
    ~PBarRange() override;

    CmObject* clone() const override;

    // Ticks of a range index: 480, 1920, 3840, 7680; 0 for any other index.
    static int ticksOfRange(int index);

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    void updateClientRect() override;
    bool didAppear(UView* superview) override;

    void setRange(int index);
    int getRange() const { return rangeIndex; }
    std::uint32_t getBarFlags() const { return flags; }
    int getMenuWidth() const { return menuWidth; }
    // The width of the bar: the client less the menu when there is one.
    int getBarWidth() const;
    UOptionMenu* getRangeMenu() const { return rangeMenu; }

private:
    PBarRange(const PBarRange& other);
    void initialise();
    void applyRange();
    void buildRangeMenu();
    void setFromPoint(int x);

    std::uint32_t flags { 0 };
    int rangeIndex { 1 };
    int menuWidth { initialMenuWidth };
    UOptionMenu* rangeMenu { nullptr };
};
