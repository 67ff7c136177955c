#pragma once

// The content of a "Spectrum Analyzer" result window: copies of one or two
// spectra, their curves in the graph, and the controls for level and
// frequency scales, the read-out's unit, the frequency range shown, whether
// the window takes the next analysis, and closing.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <vector>

class MLinearInterpolator;
class PCurveDisplay;
class UIntValue;
class UStringListValue;

class PFftDisplayView : public UView {
    TARVEX_CLASS(PFftDisplayView)

    enum Tag : std::int32_t { decibelsTag, logFrequencyTag, noteModeTag, minimumTag, maximumTag, closeTag };
    static constexpr int minimumSpan { 250 };
    static constexpr int stripHeight { 8 + 2 * 20 + 3 };
    // The strip's controls side by side with the margins, and a graph a user can read above it.
    static constexpr int minimumWidth { 8 + 90 + 115 + 150 + 8 + 80 + 8 };
    static constexpr int minimumHeight { stripHeight + 120 };

    PFftDisplayView();
    PFftDisplayView(const URect& frame, const float* first, const float* second, int count, double binWidth);
    ~PFftDisplayView() override;

    // New spectra of count values, value k at (k + 1) * binWidth Hz; the
    // controls and the shown range are kept (the top lowered to the data's).
    void setData(int count, const float* first, const float* second, double binWidth);
    bool isActive() const;
    void setActive(bool on);

    void update(CmObject* sender, FChangeMessage message) override;

    // What the controls hold, for the window's users and tests.
    void setDecibels(bool on);
    void setLogFrequency(bool on);
    void setNoteMode(int mode);
    void setMinimumFrequency(int hertz);
    void setMaximumFrequency(int hertz);
    int getMinimumFrequency() const { return minFrequency; }
    int getMaximumFrequency() const { return maxFrequency; }
    int getTopFrequency() const { return topFrequency; }
    MLinearInterpolator* getFirstCurve() const { return curve1.get(); }
    MLinearInterpolator* getSecondCurve() const { return curve2.get(); }
    PCurveDisplay* getGraph() const { return graph; }
    std::string getPrecisionText() const;

private:
    void buildStrip();
    void refresh(bool announce);
    void fillCurve(MLinearInterpolator* curve, const std::vector<float>& values, int first, int last) const;
    double level(float value) const;
    void rangeChanged(std::int32_t tag);

    int count { 0 };
    double binWidth { 0.0 };
    std::vector<float> values1;
    std::vector<float> values2;
    FSharedHolder<MLinearInterpolator> curve1;
    FSharedHolder<MLinearInterpolator> curve2;
    PCurveDisplay* graph { nullptr };
    class ULabel* precision { nullptr };
    FSharedHolder<UIntValue> decibelsValue;
    FSharedHolder<UIntValue> logValue;
    FSharedHolder<UStringListValue> noteValue;
    FSharedHolder<UIntValue> minimumValue;
    FSharedHolder<UIntValue> maximumValue;
    FSharedHolder<UIntValue> activeValue;
    bool decibels { false };
    bool logFrequency { false };
    int noteMode { 0 };
    int minFrequency { 0 };
    int maxFrequency { 0 };
    int topFrequency { 0 };
    int previousMinimum { 0 };
    int previousMaximum { 0 };
};
