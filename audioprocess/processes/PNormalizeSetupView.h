#pragma once

// The "Maximum Level" of a normalize: a slider in hundredths of a decibel,
// a box in decibels and the level as a percentage.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <atomic>
#include <cstdint>

class PDbValue;
class USlider;
class UStringValue;

class PNormalizeSetupView : public UView {
    TARVEX_CLASS(PNormalizeSetupView)

    static constexpr std::int32_t sliderTag { 0 };
    static constexpr std::int32_t boxTag { 1 };

    PNormalizeSetupView();
    // The level is the process's and must outlive the view.
    explicit PNormalizeSetupView(std::atomic<double>* level);
    ~PNormalizeSetupView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    USlider* getSlider() const { return slider; }
    PDbValue* getDbValue() const { return decibels.get(); }
    const char* getPercentText() const;

private:
    void showPercent();

    std::atomic<double>* level { nullptr };
    FSharedHolder<PDbValue> decibels;
    FSharedHolder<UStringValue> percent;
    USlider* slider { nullptr };
};
