#pragma once

// A scroll bar control on the window system's built-in scroll bar: the
// thumb shows an integer value, normally a UScrollValue whose page size is
// the thumb's length and whose steps the arrow and page requests use.

#include "gui/controls/UDialogControl.h"

#include <cstdint>

class UScrollBar : public UDialogControl {
    TARVEX_CLASS(UScrollBar)

    static constexpr std::int16_t horizontal { 0 };
    static constexpr std::int16_t vertical { 1 };
    // What the holding window hears before the value changes.
    static constexpr const char* verticalScrollMessage { "VerticalScroll" };
    static constexpr const char* horizontalScrollMessage { "HorizontalScroll" };
    // Steps and page of a value that is not a UScrollValue.
    static constexpr int plainSmallStep { 1 };
    static constexpr int plainLargeStep { 5 };
    static constexpr int plainPageSize { 1 };
    // The scheme metric that gives a bar's thickness.
    static constexpr int thicknessMetric { 6 };

    UScrollBar() = default;
    // Without a value, a UScrollValue of its own. The thickness comes from
    // the scheme: a vertical bar's width, a horizontal bar's height.
    UScrollBar(const URect& frame, int orientation, UValue* value);

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;
    bool setWindowActive(bool) override { return true; }
    bool mouseDown(const UPoint&) override { return true; }
    // The native bar handles its keys: the current key message goes on to it.
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;

    int getSmallStep() const;
    int getLargeStep() const;
    int getPageSize() const;
    // A request of the native bar (SB_* codes); the position is read from the bar.
    void notifyScroll(int request, int position);
    std::int16_t getOrientation() const { return orientation; }

protected:
    // The native bar shows the value's range, page and position.
    void valueChanged() override;

private:
    std::int16_t orientation { horizontal };
};
