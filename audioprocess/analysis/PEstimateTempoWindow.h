#pragma once

// The small "Tempo Estimation" window: one line with the estimated tempo (or
// two estimates) and a Close button.

#include "gui/windows/UDocWindow.h"

#include <string>

class ULabel;

class PEstimateTempoWindow : public UDocWindow {
    TARVEX_CLASS(PEstimateTempoWindow)

    static constexpr const char* title { "Tempo Estimation" };
    static constexpr std::int32_t closeTag { 1 };

    PEstimateTempoWindow();

    // The last open window titled "Tempo Estimation" brought to the front, else a new one.
    static PEstimateTempoWindow* showWindow();
    // One figure when the estimates are within 0.1 bpm, else both.
    static std::string tempoText(float close, float strong);
    void setTempo(float close, float strong);
    std::string getText() const;

    void update(CmObject* sender, FChangeMessage message) override;

private:
    ULabel* text { nullptr };
};
