#pragma once

// A picture of one 4/4 bar with the lines of the current quantize, its
// magnetic ranges and the "Non Quantize" zones around the lines.

#include "gui/views/UView.h"

#include <vector>

class PQuantizeDisplay : public UView {
    TARVEX_CLASS(PQuantizeDisplay)

    static constexpr double barTicks { 1920.0 };
    static constexpr int sixteenthsPerBar { 16 };
    // Colours and the scheme's brush and font.
    static constexpr int backgroundBrush { 17 };
    static constexpr int edgeColor { 0 };
    static constexpr int sixteenthColor { 6 };
    static constexpr int beatTickColor { 0 };
    static constexpr int otherTickColor { 9 };
    static constexpr int magneticColor { 19 };
    static constexpr int gridLineColor { 18 };
    static constexpr int beatFont { 2 };
    static constexpr unsigned nonQuantizeRgb { 0xC61C68 };

    // A span of pixels across the bar.
    struct Span {
        double left { 0.0 };
        double right { 0.0 };
    };

    PQuantizeDisplay() = default;
    PQuantizeDisplay(const URect& frame, const char* title) : UView(frame, title) { }

    CmObject* clone() const override { return nullptr; }
    bool drawContent(const URect& updateRect) override;

    // The grid lines (ticks from the bar start, up to and including the bar
    // end) of the current quantize; none without one.
    static std::vector<double> gridLines();
    // Around each line: the magnetic range, and the non-quantize zone, in
    // pixels of a bar that is width wide.
    static std::vector<Span> magneticSpans(int width);
    static std::vector<Span> nonQuantizeSpans(int width);

private:
    void drawBar(class UDrawPort& port, const URect& inner) const;
};
