#pragma once

// A controller number 0..127 shown and typed by the controller's name
// ("Pan", "Main Volume"); unnamed numbers read "Control n".

#include "gui/values/UValue.h"

class PControllerValue : public UValue {
    TARVEX_CLASS(PControllerValue)

    static constexpr int highestController { 127 };

    PControllerValue() : PControllerValue(0) { }
    explicit PControllerValue(int controller);
    PControllerValue(const PControllerValue& other) = default;

    CmObject* clone() const override { return new PControllerValue(*this); }

    // Constrained to 0..127; notifies when it changed.
    void setValue(int newValue) override;
    int getValue() const override { return controller; }
    int getMin() const override { return 0; }
    // The range is fixed.
    void setMin(int) override { }
    int getMax() const override { return highestController; }
    void setMax(int) override { }
    void toString(CmText& out) const override;
    // A controller name, else the number after the first digit, else 0.
    void fromString(const char* text) override;

    // The translated name of the controller, or "Control n".
    static void nameOf(int controller, CmText& out);
    // The controller a text names or numbers (0 without either).
    static int parse(const char* text);
    // On/off controllers: lanes draw and edit them as 0 or 127.
    static bool isSwitchController(int controller);

private:
    int controller { 0 };
};
