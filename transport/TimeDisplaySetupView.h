#pragma once

// The setup page of a time display: the colour of the digits, the colour of
// the background and the time format. "Apply" stores them and tells the
// device, whose windows take the new colours.

#include "gui/views/UView.h"

#include <cstdint>

class TimeDisplayDevice;

class TimeDisplaySetupView : public UView {
    TARVEX_CLASS(TimeDisplaySetupView)

    static constexpr std::int32_t textColorTag { 1 };
    static constexpr std::int32_t backColorTag { 2 };
    static constexpr std::int32_t timeFormatTag { 3 };

    TimeDisplaySetupView() = default;
    explicit TimeDisplaySetupView(TimeDisplayDevice* device);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    std::int32_t getPendingTextColor() const { return textColor; }
    std::int32_t getPendingBackColor() const { return backColor; }
    std::int32_t getPendingTimeFormat() const { return timeFormat; }

private:
    TimeDisplayDevice* device { nullptr };
    std::int32_t textColor { 1 };
    std::int32_t backColor { 0 };
    std::int32_t timeFormat { 0 };
};
