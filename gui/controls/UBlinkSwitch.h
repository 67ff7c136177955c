#pragma once

// A toggle switch that blinks while it is on and a second value, the blink
// value, is still at its minimum: as one of the controller's idle tasks it
// is highlighted in the second half of every period.

#include "gui/controls/USwitch.h"

class UBlinkSwitch : public USwitch {
    TARVEX_CLASS(UBlinkSwitch)

    // Toggle, acting at once.
    static constexpr std::uint16_t blinkStyle { 0x201 };
    static constexpr std::uint32_t blinkingFlag { 0x10000 };
    static constexpr std::uint32_t period { 500 };

    UBlinkSwitch() = default;
    // Follows the blink value (not retained).
    UBlinkSwitch(const URect& frame, UBitmap* bitmap, UValue* value, UValue* blinkValue);
    ~UBlinkSwitch() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // The idle tick sets and clears the highlight.
    int handleMessage(FMessage* message) override;

    bool isBlinking() const { return getFlags() & blinkingFlag; }
    UValue* getBlinkValue() const { return blinkValue; }

private:
    void followBlinkValue();
    void setBlinking(bool on);

    UValue* blinkValue { nullptr };
};
