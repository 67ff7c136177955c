#pragma once

// The "Envelope" page of the pitch shift: the pitch curve over the waveform of
// the work range, the transposition at the selected point in semitones and
// cents, the curve's range and kind, and the mode settings the process shares
// with the transpose page.

#include "audioprocess/processes/PSkelvorithModeValues.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <memory>

class MInterpolator;
class PPresetPointer;
class PSkelvorithPitchProcess;
class SkCurveEditor;
class UBitmap;
class UIntValue;
class URadioGroup;
class UStringListValue;
class UValue;

class PSkelvorithPitchView2 : public UView {
    TARVEX_CLASS(PSkelvorithPitchView2)

    static constexpr int width { 509 };
    static constexpr int linearKind { 1 };
    static constexpr int splineKind { 0 };
    // The curve kind buttons' icons, loaded by the start-up hook of the page's name.
    static constexpr int linearIconId { 19450 };
    static constexpr int splineIconId { 19451 };
    static constexpr const char* hookName { "PSkelvorithPitchView2" };
    enum Tag : std::int32_t {
        transposeTag = 0,
        rangeTag,
        centsTag,
        centsSliderTag,
        qualityTag,
        timeCorrectionTag,
        formantTag,
        accuracyTag,
        accuracySliderTag,
        resetTag,
        kindTag,
    };

    PSkelvorithPitchView2();
    // The process is not owned and must outlive the page.
    PSkelvorithPitchView2(PSkelvorithPitchProcess* process, MInterpolator* curve);
    ~PSkelvorithPitchView2() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // Writes the transposition shown into the selected point.
    void applyPointTranspose();
    // Shows the selected point's transposition.
    void readSelectedPoint();
    // 1 linear, 0 spline; the curve is replaced for every holder.
    void setCurveKind(int kind);

    // The start-up hook: true also when an icon is missing (its button shows none).
    static bool loadIcons();
    static bool releaseIcons();
    // The icon of a curve kind; null before loading.
    static UBitmap* kindIcon(int kind);

    SkCurveEditor* getEditor() const { return editor; }
    MInterpolator* getCurve() const;
    UIntValue* getTransposeValue() const { return transpose.get(); }
    UIntValue* getRangeValue() const { return range.get(); }
    UIntValue* getCentsValue() const { return cents.get(); }
    UIntValue* getAccuracyValue() const { return mode->accuracy.get(); }
    UStringListValue* getQualityValue() const { return mode->quality.get(); }
    UValue* getResetButton() const { return reset.get(); }
    UIntValue* getKindValue() const { return kind.get(); }
    // The spline button first, then the linear one.
    URadioGroup* getKindSwitch() const { return kindSwitch; }

private:
    void react(std::int32_t tag);
    void restart() const;
    bool timed() const;
    void takeRange();
    void takeQuality();
    void takeTimeCorrection();
    void addKindSwitch(MInterpolator* curve);

    PSkelvorithPitchProcess* process { nullptr };
    std::unique_ptr<PPresetPointer> curveHolder;
    SkCurveEditor* editor { nullptr };
    URadioGroup* kindSwitch { nullptr };
    FSharedHolder<UIntValue> transpose;
    FSharedHolder<UIntValue> range;
    FSharedHolder<UIntValue> cents;
    FSharedHolder<UIntValue> centsSlider;
    FSharedHolder<UValue> reset;
    std::unique_ptr<PSkelvorithModeValues> mode;
    FSharedHolder<UIntValue> kind;
};
