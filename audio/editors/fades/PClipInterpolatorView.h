#pragma once

// A clip viewer that draws the waveform weighted by a curve (a fade-in grows
// out of nothing), optionally in front of the unweighted waveform dimmed.

#include "audio/editors/fades/PAudioClipViewer.h"
#include "program/PPresetPointer.h"

class MInterpolator;

class PClipInterpolatorView : public PAudioClipViewer {
    TARVEX_CLASS(PClipInterpolatorView)

    // Named colours of the unweighted ("dry") and the weighted waveform.
    static constexpr int dryColour { 5 };
    static constexpr int weightedColour { 9 };

    PClipInterpolatorView() = default;
    // The curve is shared: replacing it through any of its pointers replaces it here.
    PClipInterpolatorView(const URect& frame, PAudioClip* clip, MInterpolator* curve);
    PClipInterpolatorView(const PClipInterpolatorView& other);

    CmObject* clone() const override { return new PClipInterpolatorView(*this); }
    // The weighted columns of the update rectangle; the dry ones behind them when shown.
    bool drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset) override;

    bool isShowingDry() const { return showDry; }
    void setShowDry(bool on);
    MInterpolator* getCurve() const;
    const std::vector<std::uint8_t>& getWeightedCache() const { return weightedCache; }

private:
    // The cached columns from the first of the rectangle, each byte scaled by the curve at its column.
    void weighCurve(const URect& rect, int columnOffset, int columnSize);

    bool showDry { false };
    PPresetPointer curve;
    std::vector<std::uint8_t> weightedCache;
};
