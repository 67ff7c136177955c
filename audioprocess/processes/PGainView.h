#pragma once

// The settings of a gain: a slider in hundredths of a decibel beside a box in
// decibels, the factor as a percentage below the box and whether the last run
// clipped below the slider.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <atomic>
#include <cstdint>

class PDbValue;
class USlider;
class UStringValue;
class UValue;

class PGainView : public UView {
    TARVEX_CLASS(PGainView)

    static constexpr std::int32_t sliderTag { 0 };
    static constexpr std::int32_t boxTag { 1 };
    static constexpr int sliderMinimum { -5000 };
    static constexpr int sliderMaximum { 2000 };
    static constexpr float boxMinimum { -50.0f };
    static constexpr float boxMaximum { 20.0f };
    static constexpr const char* clipText { "Clip Detected" };
    static constexpr const char* noClipText { "No Clip Detected" };

    PGainView();
    // The factor and the clip flag are the process's and must outlive the view;
    // the clip value is retained.
    PGainView(std::atomic<double>* factor, UValue* clipValue, const std::atomic<bool>* clipFound);
    ~PGainView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // The linear factor of the box's decibels.
    double getFactor() const;
    void showFactor();

    USlider* getSlider() const { return slider; }
    PDbValue* getDbValue() const { return decibels.get(); }
    const char* getPercentText() const;
    const char* getClipText() const;

private:
    void build();
    void showClip();

    std::atomic<double>* factor { nullptr };
    const std::atomic<bool>* clipFound { nullptr };
    FSharedHolder<UValue> clipValue;
    FSharedHolder<PDbValue> decibels;
    FSharedHolder<UStringValue> percent;
    FSharedHolder<UStringValue> clipDisplay;
    USlider* slider { nullptr };
    bool idleRegistered { false };
};
