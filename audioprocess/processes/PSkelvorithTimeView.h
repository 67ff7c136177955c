#pragma once

// The settings of "Time Stretch": the factor in six equal forms (percent, slider,
// output samples, output seconds, range end, target tempo) kept in step, the
// source length in bars at a tempo and signature the user may correct, the
// locators as the output length, and accuracy, quality and the effect switch
// that widens the factor's range.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <memory>

class PSkelvorithTimeProcess;
class TSignatureTrack;
class TSignatureValue;
class TTempoTrack;
class TTimeValue;
class UFloatValue;
class UIntValue;
class UStringListValue;
class UValue;

class PSkelvorithTimeView : public UView {
    TARVEX_CLASS(PSkelvorithTimeView)

    static constexpr int width { 510 };
    static constexpr int height { 218 };
    enum Tag : std::int32_t {
        samplesTag = 0,
        secondsTag,
        inputTempoTag,
        outputTempoTag,
        factorTag,
        factorSliderTag,
        accuracyTag,
        accuracySliderTag,
        qualityTag,
        rangeStartTag,
        rangeEndTag,
        barsTag,
        signatureTag,
        effectTag,
        locatorsTag,
    };
    // Per mille at the ends of the factor's three ranges.
    struct Range {
        int lowest;
        int highest;
    };
    static constexpr Range narrowRange { 750, 1250 };
    static constexpr Range kitRange { 500, 2000 };
    static constexpr Range wideRange { 100, 10000 };

    PSkelvorithTimeView();
    // The process is not owned and must outlive the view.
    explicit PSkelvorithTimeView(PSkelvorithTimeProcess* process);
    ~PSkelvorithTimeView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // Derives every other display from the factor value.
    void refresh();
    // The slider's, the factor's and the output lengths' ranges for the effect switch and quality.
    void updateRanges();
    // "Set to Locators Range".
    void setToLocators();

    UFloatValue* getFactorValue() const { return factor.get(); }
    UFloatValue* getOutputSeconds() const { return outSeconds.get(); }
    UIntValue* getOutputSamples() const { return outSamples.get(); }
    UFloatValue* getInputTempo() const { return inTempo.get(); }
    UFloatValue* getOutputTempo() const { return outTempo.get(); }
    UValue* getEffectValue() const { return effect.get(); }
    UIntValue* getFactorSliderValue() const { return factorSlider.get(); }
    UIntValue* getAccuracyValue() const { return accuracy.get(); }
    UIntValue* getAccuracySliderValue() const { return accuracySlider.get(); }
    UStringListValue* getQualityValue() const { return quality.get(); }
    TTimeValue* getRangeStart() const { return rangeStart.get(); }
    TTimeValue* getRangeEnd() const { return rangeEnd.get(); }
    TTimeValue* getBarsValue() const { return bars.get(); }
    TSignatureValue* getSignatureValue() const { return signature.get(); }
    UValue* getLocatorsButton() const { return locators.get(); }
    double getSourceSeconds() const { return sourceSeconds; }

private:
    void build();
    void buildSettings();
    void buildControls();
    void react(std::int32_t tag);
    void restart() const;
    void takeFactor(double percent);
    void takeQuality();
    void tempoChanged();
    void setBarsFromTempo();
    void barsChanged();
    void signatureChanged();
    void rangeStartChanged();
    void rangeEndChanged();
    Range currentRange() const;

    PSkelvorithTimeProcess* process { nullptr };
    FSharedHolder<UFloatValue> factor;
    FSharedHolder<UFloatValue> outSeconds;
    FSharedHolder<UFloatValue> inTempo;
    FSharedHolder<UFloatValue> outTempo;
    FSharedHolder<UValue> effect;
    FSharedHolder<UIntValue> factorSlider;
    FSharedHolder<UIntValue> accuracySlider;
    FSharedHolder<UIntValue> outSamples;
    FSharedHolder<UIntValue> accuracy;
    FSharedHolder<UStringListValue> quality;
    FSharedHolder<TTimeValue> rangeStart;
    FSharedHolder<TTimeValue> rangeEnd;
    FSharedHolder<TTimeValue> bars;
    FSharedHolder<TSignatureValue> signature;
    FSharedHolder<UValue> locators;
    FSharedHolder<TSignatureTrack> signatureTrack;
    FSharedHolder<TTempoTrack> tempoTrack;
    std::int32_t sourceSamples { 0 };
    double sourceSeconds { 0.0 };
    double tempo { 120.0 };
};
