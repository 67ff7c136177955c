#pragma once

// A text display with an arrow strip at its right end: a click opens a popup
// of choices at the control and the choice becomes the value. The choices
// come from a menu the control owns (the value is the chosen item's index or
// tag) or from the value itself (every integer of its range is one choice,
// labelled with the value's own text for it).

#include "gui/controls/UTextDisplay.h"

#include <cstdint>

class UMenu;
class UValue;

class UOptionMenu : public UTextDisplay {
    TARVEX_CLASS(UOptionMenu)

    // Display flags of option menus.
    static constexpr std::uint16_t noArrow { 0x200 };
    static constexpr std::uint16_t popupBelow { 0x400 };
    static constexpr std::uint16_t commandStyle { 0x800 };
    static constexpr std::uint16_t noText { 0x1000 };
    static constexpr std::uint16_t reassertOld { 0x2000 };
    static constexpr std::uint16_t refreshItems { 0x4000 };
    static constexpr std::uint16_t columnBreak { 0x8000 };
    static constexpr int stripWidth { 12 };
    static constexpr int flatStripWidth { 6 };
    // Room a choice keeps in the field beside its text.
    static constexpr int choiceRoom { 6 };
    static constexpr int stripElement { 7 };
    static constexpr int pressedStripElement { 8 };
    static constexpr int arrowColor { 0 };
    static constexpr int keypadPlus { 35 };
    static constexpr int keypadMinus { 37 };

    UOptionMenu();
    // Owns the menu; the value counts the menu's items by index or by tag.
    UOptionMenu(const URect& frame, std::uint16_t displayFlags, UMenu* menu, const char* title, int indent, bool byTag);
    // Choices built from the value's range.
    UOptionMenu(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent);
    ~UOptionMenu() override;

    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseDownInBorder(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    int handleMessage(FMessage* message) override;
    void getText(CmText& out) const override;
    void updateClientRect() override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;
    void drawFocusMark(bool on) override;
    // The field as drawn: the client area and the arrow strip, in the sunken frame; the title
    // and its focus mark stand beside it.
    URect getFieldRect() const override;

    virtual UMenu* getMenu() const { return menu; }
    // Takes over the menu, counting by index; the client and tag stay.
    virtual void setMenu(UMenu* newMenu);

    // Opens the popup and takes the choice.
    void popup();
    bool isPressed() const { return pressed; }
    // Where the popup opens (screen).
    UPoint getPopupPoint() const;
    int getStripWidth() const { return isFlat() ? flatStripWidth : stripWidth; }

private:
    // The widest choice's text in the field's font; 0 without choices.
    int widestChoice() const;

    void popupMenu(const UPoint& at);
    void popupValue(const UPoint& at);
    void setPressed(bool on);
    void drawStrip(UDrawDevice& port, const URect& field);
    URect fieldRect() const;

    UMenu* menu { nullptr };
    bool byTag { false };
    bool pressed { false };
};

// The value-built popup as a free function: a choice k sets minimum + k as a
// user change; the chosen index, or -1.
int popupValueMenu(const UPoint& screenPoint, UValue* value, bool columnBreak);
