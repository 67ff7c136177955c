#pragma once

// A decor view that draws a border, group box or plain fill around other
// views: a negative style fills with the frame's brush, any other style is
// the number of the scheme element drawn, titled with the view's title.
// The frame's brush is the background of the views inside it.

#include "gui/drawing/UBrush.h"
#include "gui/views/UDecor.h"

#include <cstdint>

class UFrame : public UDecor {
    TARVEX_CLASS(UFrame)

    static constexpr std::int32_t plainStyle { -1 };
    static constexpr std::int32_t groupStyle { 1 };
    static constexpr std::int32_t etchedStyle { 2 };
    static constexpr int brushIndex { 12 };
    static constexpr int titleFontIndex { 1 };
    static constexpr int inset { 2 };
    // Below a title the client area starts this much under the title's height.
    static constexpr int titleGap { 4 };

    UFrame() : UFrame(URect(0, 0, 0, 0), plainStyle, nullptr) { }
    UFrame(const URect& frame, std::int32_t style, const char* title);

    bool drawContent(const URect& updateRect) override;
    const UBrush& getBackgroundBrush() const override { return brush; }
    bool setTitle(const char* text) override;
    void updateClientRect() override;

    void setBrush(const UBrush& newBrush) { brush = newBrush; }
    // Resizes the frame so its client area gets the rectangle's width and height.
    void setClientSize(const URect& rect, bool invalidate);
    std::int32_t getStyle() const { return style; }

private:
    std::int32_t style { plainStyle };
    UBrush brush;
};
