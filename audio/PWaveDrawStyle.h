#pragma once

// How a waveform image is drawn: the waveform's pen, the colours of the guide
// lines and sample markers, the vertical scale and offset, and which guides
// and which look (plain, framed, solid and framed) to draw.

#include "gui/drawing/UColor.h"
#include "gui/drawing/UPen.h"

class MInterpolator;
class PPeakColumnCache;

class PWaveDrawStyle : public UPen {
public:
    // Flags.
    static constexpr int kZeroLine = 0x01;
    static constexpr int kLevelLines = 0x02;  // half level above and below the zero line
    static constexpr int kChannelSeparators = 0x04;
    static constexpr int kSampleMarkers = 0x08;  // a dot per sample wider than markerMinPixels
    static constexpr int kFramed = 0x10;  // outline look
    static constexpr int kSolid = 0x20;  // filled outline look, only together with kFramed

    // Sample markers appear when one frame is wider than this many pixels.
    static constexpr double markerMinPixels = 6.0;

    PWaveDrawStyle(double verticalZoom, int flags)
        : UPen(UColor::Named::black), verticalZoom(verticalZoom), flags(flags) { }

    bool has(int flag) const { return (flags & flag) != 0; }
    bool isFramed() const { return has(kFramed) && !has(kSolid); }
    bool isSolidFramed() const { return has(kFramed) && has(kSolid); }

    UColor zeroLineColor { UColor::Named::black };
    int levelLineColorIndex { UColor::Named::gray50 };
    int separatorColorIndex { UColor::Named::black };
    int markerColorIndex { UColor::Named::blue };
    double verticalZoom { 1.0 };
    int verticalOffset { 0 };
    int flags { 0 };
    // Gain 0..1 by pixel column (x of the drawn rectangle), a fade's shape; null: none. Not owned.
    MInterpolator* amplitude { nullptr };
    // Where peak columns drawn in this style are kept between repaints; null: made anew each time. Not owned.
    PPeakColumnCache* columnCache { nullptr };
};
