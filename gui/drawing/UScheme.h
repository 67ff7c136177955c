#pragma once

// The look of the user interface in one object: pens, brushes and fonts by
// index, size metrics shared by every scheme, the key colour of transparent
// bitmaps, and the drawing of the standard elements (fields, boxes, frames,
// tabs, separators, bevels, level bars).

#include "collect/FShared.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class UControl;
class UDrawDevice;
class UValue;
class UWindow;

class UScheme : public FShared {
    TARVEX_CLASS(UScheme)

    static constexpr int penCount { 30 };
    static constexpr int brushCount { 30 };
    static constexpr int fontCount { 13 };
    static constexpr int metricCount { 16 };
    static constexpr int initialTransparentColor { UColor::Named::white };

    // drawElement kinds.
    enum Element : int {
        elementField,
        elementGroupFrame,
        elementEtchedFrame,
        elementRaisedBox,
        elementSunkenBox,
        elementWhiteField,
        elementFaceField,
        elementPressedBox,
        elementFlatBox,
        elementUntitledGroupFrame,
        elementTopTabSelected,
        elementTopTab,
        elementBottomTabSelected,
        elementBottomTab
    };

    // Default pens, brushes and fonts until loadSystemColors and loadSystemMetrics.
    UScheme() = default;
    UScheme(const UScheme& other);
    UScheme& operator=(const UScheme&) = delete;

    CmObject* clone() const override { return new UScheme(*this); }

    // The scheme views use when they have none of their own; not retained.
    static UScheme* getCurrent();
    static void setCurrent(UScheme* scheme);

    // Kinds of createControl.
    enum ControlKind : int {
        controlPushButton,
        controlHelpButton,
        controlCheckBox,
        controlRadioButton,
        controlScrollBar
    };

    // Indices are not checked: pens and brushes 0-29, fonts 0-12, metrics 0-15.
    virtual UColor getColor(int index) const { return brushes[index].getColor(); }
    virtual const UBrush& getBrush(int index) const { return brushes[index]; }
    virtual const UPen& getPen(int index) const { return pens[index]; }
    virtual const UFont& getFont(int index) const { return fonts[index]; }
    // Any other kind draws nothing; always true.
    virtual bool drawElement(UDrawDevice* device, const URect& rect, int kind, const char* argument);
    // A new native control on the value: a push button (number: its options)
    // titled text, a check box or radio button titled text, or a scroll bar (number: its
    // orientation). Help buttons need online help, which the program has not:
    // null for those and any other kind.
    virtual UControl* createControl(int kind, const URect& rect, int number, UValue* value, const char* text) const;
    virtual std::int32_t getMetric(int index) const;
    virtual void setMetric(int index, std::int32_t value);
    virtual void drawField(UDrawDevice* device, const URect& rect, bool notch);
    virtual void drawGroupFrame(UDrawDevice* device, const URect& rect, const char* title);
    virtual void drawEtchedFrame(UDrawDevice* device, const URect& rect, const char* title);
    virtual void drawRaisedBox(UDrawDevice* device, const URect& rect);
    virtual void drawSunkenBox(UDrawDevice* device, const URect& rect);
    virtual void drawWhiteField(UDrawDevice* device, const URect& rect);
    virtual void drawFaceField(UDrawDevice* device, const URect& rect);
    virtual void drawPressedBox(UDrawDevice* device, const URect& rect);
    virtual void drawFlatBox(UDrawDevice* device, const URect& rect);
    virtual void drawUntitledGroupFrame(UDrawDevice* device, const URect& rect);
    virtual void drawTopTab(UDrawDevice* device, const URect& rect, bool selected);
    virtual void drawBottomTab(UDrawDevice* device, const URect& rect, bool selected);
    virtual void drawSeparator(UDrawDevice* device, const URect& rect);
    virtual void drawOpenFrame(UDrawDevice* device, const URect& rect, bool flag);
    virtual void drawLevelBar(UDrawDevice* device, const URect& rect, float fraction, const char* text);
    virtual void drawLevelBarWith(UDrawDevice* device, const URect& rect, float fraction, const char* text,
                                  const UBrush& brush, const UFont& font);
    virtual void drawRaisedBevel(UDrawDevice* device, const URect& rect) { drawBevel(device, rect, true); }
    virtual void loadSystemColors();
    virtual void loadSystemMetrics();

    const UColor& getTransparentColor() const { return transparentColor; }
    void setTransparentColor(const UColor& color) { transparentColor = color; }
    void drawBevel(UDrawDevice* device, const URect& rect, bool raised);
    // The window's background brush becomes this scheme's brush of that index.
    void setWindowBackground(UWindow* window, int brushIndex) const;

protected:
    // Pen i and brush i take the colour.
    void setColor(int index, const UColor& color);
    void setFontColor(int index, const UColor& color) { fonts[index].setColor(color); }

private:
    void drawTitledFrame(UDrawDevice* device, const URect& rect, const char* title, bool group);

    UPen pens[penCount];
    UBrush brushes[brushCount];
    UFont fonts[fontCount];
    UColor transparentColor { initialTransparentColor };
};
