#pragma once

// What the listener hears across a crossfade: both clips' columns weighted by
// their curves and added, the two curves, and a sum line that is straight at
// half height while the pair keeps a constant level (the average of equal
// gain curves, the power sum of equal power curves).

#include "gui/views/UView.h"
#include "program/PPresetPointer.h"

#include <cstdint>
#include <vector>

class PAudioClipViewer;
class PCurveLink;
class UDrawPort;

class PFadeMixView : public UView {
    TARVEX_CLASS(PFadeMixView)

    // Sum line modes.
    static constexpr std::int32_t averageLine { 0 };
    static constexpr std::int32_t powerLine { 1 };
    // Named colours.
    static constexpr int waveformColour { 4 };
    static constexpr int backgroundColour { 7 };
    static constexpr int curveColour { 1 };
    static constexpr int averageColour { 18 };
    static constexpr int powerColour { 12 };

    PFadeMixView() = default;
    // The viewers are the curve editors' (not owned): their columns are the mix's source.
    PFadeMixView(const URect& frame, PCurveLink* link, PAudioClipViewer* leftViewer, PAudioClipViewer* rightViewer);
    PFadeMixView(const PFadeMixView&) = delete;
    PFadeMixView& operator=(const PFadeMixView&) = delete;
    ~PFadeMixView() override;

    CmObject* clone() const override { return nullptr; }
    // A change of the curves draws the view at once, so that it follows a drag.
    void update(CmObject* sender, FChangeMessage message) override;
    // The frame line, in the margin around the client area.
    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    void updateClientRect() override;

    void paint(UDrawPort& port);
    std::int32_t getSumLineMode() const { return sumLineMode; }
    void setSumLineMode(std::int32_t mode) { sumLineMode = mode; }
    PCurveLink* getLink() const;
    const std::vector<std::uint8_t>& getMixCache() const { return mixCache; }
    // Both viewers' columns weighted by the curves at x and added, limited to 255;
    // empty when the clips' channel counts differ or a viewer's columns are not read.
    void mixColumns();

private:
    void drawCurvesAndSum(UDrawPort& port);
    void redrawNow();

    PPresetPointer link;
    PAudioClipViewer* leftViewer { nullptr };
    PAudioClipViewer* rightViewer { nullptr };
    std::int32_t sumLineMode { averageLine };
    std::vector<std::uint8_t> mixCache;
};
