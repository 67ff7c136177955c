#pragma once

// The base of value boxes drawn in segments: it keeps the value's text and
// fills its background; subclasses draw and edit the segments.

#include "collect/CmText.h"
#include "gui/controls/UTextDisplay.h"

class USegmentedValueBox : public UTextDisplay {
    TARVEX_CLASS(USegmentedValueBox)

    static constexpr int backgroundBrush { 8 };
    static constexpr int titledIndent { 100 };

    USegmentedValueBox() = default;
    USegmentedValueBox(const URect& frame, std::uint16_t displayFlags, const char* title, UValue* value);

    // The value's text is kept before the control's handling.
    void update(CmObject* sender, FChangeMessage message) override;
    // Only the background: the segments are the subclasses'.
    bool drawSubviews(const URect& updateRect) override;
    void drawText(UDrawDevice&, const URect&) override { }
    bool keyDown(const UKeyCode&) override { return true; }
    void focusGained() override { }
    void focusLost() override { invalidate(); }

    const CmText& getValueText() const { return valueText; }

protected:
    CmText valueText;
    CmText otherText;
    std::int16_t segmentField { 0 };
};
