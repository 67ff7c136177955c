#pragma once

// A box that edits a fraction: a text edit of the rational value between a
// stepper for the numerator at its left and one for the denominator at its right.

#include "gui/controls/UTextDisplay.h"

class UIntValue;
class URationalValue;
class UTextEdit;
class UUpDownBox;

class URationalValueBox : public UTextDisplay {
    TARVEX_CLASS(URationalValueBox)

    static constexpr std::int32_t numeratorTag { 6 };
    static constexpr std::int32_t denominatorTag { 7 };
    static constexpr int maximumTerm { 10000 };
    static constexpr int stepperWidth { 10 };
    static constexpr int editFontIndex { 4 };

    URationalValueBox() = default;
    // Without a value, 1/1 of its own.
    URationalValueBox(const URect& frame, std::uint16_t displayFlags, const char* title, URationalValue* value);
    ~URationalValueBox() override;

    // The steppers follow the fraction; their changes change it as the user's.
    void update(CmObject* sender, FChangeMessage message) override;
    // The subviews draw.
    bool redrawRect(const URect&) override { return true; }
    bool drawSubviews(const URect& updateRect) override { return UView::drawSubviews(updateRect); }
    void setFont(const UFont& font) override;
    void setDisplayOption(std::uint8_t alignment) override;
    void setBackground(const UBrush& brush) override;
    void setDisplayFlags(std::uint16_t flags) override;

    UValue* getNumeratorValue() const;
    UValue* getDenominatorValue() const;
    // The stepper takes the value (retained by the stepper).
    void setNumeratorValueObject(UValue* value);
    void setDenominatorValueObject(UValue* value);
    UUpDownBox* getNumeratorStepper() const { return numeratorStepper; }
    UUpDownBox* getDenominatorStepper() const { return denominatorStepper; }

private:
    URationalValue* rational() const;
    void showFraction();

    UTextEdit* edit { nullptr };
    UUpDownBox* numeratorStepper { nullptr };
    UUpDownBox* denominatorStepper { nullptr };
};
