#pragma once

// A label that can blink: while blinking it is one of the controller's idle
// tasks and shows itself for the second half of every period. It answers to
// the label's class.

#include "gui/views/ULabel.h"

#include <cstdint>

class UBlinkingLabel : public ULabel {
public:
    static constexpr std::uint32_t defaultPeriod { 500 };

    UBlinkingLabel(const URect& frame, const char* text, std::uint32_t alignment, std::uint32_t options)
        : ULabel(frame, text, alignment, options) { }
    ~UBlinkingLabel() override;

    // The idle tick shows or hides the label.
    int handleMessage(FMessage* message) override;

    void setBlinking(bool on);
    bool isBlinking() const { return blinking; }
    void setPeriod(std::uint32_t milliseconds) { period = milliseconds; }
    std::uint32_t getPeriod() const { return period; }

private:
    bool blinking { false };
    std::uint32_t period { defaultPeriod };
};
