// The ruler's bars-and-beats labels.
#include "gui/drawing/UDrawPort.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::int32_t barTicksOf(TSignatureTrack& signatures, std::int32_t bar) {
    TBarPosition position;
    position.bar = bar;
    return signatures.barBeatToTicks(position);
}

int minimumKindOf(std::int32_t width, int numerator, int denominator) {
    if (numerator > 0 && denominator > 0 && width / (numerator * denominator) >= 7) return 1;
    if (numerator > 0 && width / numerator >= 10) return 2;
    return 3;
}

}  // namespace

void PTimeScaleView::drawMusicalLabels(UDrawPort& port, const URect& rect) {
    PTimeScale* scale = getTimeScale();
    TSignatureTrack* signatures = scale->getDisplayDomain().getSignatureTrack();
    const double step = scale->getGridStep();
    if (!signatures || !std::isfinite(step) || step <= 0.0) return;
    const TTimeDomain& domain = scale->getDisplayDomain();
    const std::int32_t spacing = std::max<std::int32_t>(1, scale->getLabelSpacing());
    TBarPosition origin;
    signatures->ticksToBarBeat(0, origin);
    TTime leftTime;
    scale->pixelToTime(rect.left, leftTime);
    const double leftTicks = leftTime.getValueIn(domain);
    TBarPosition atLeft;
    if (std::isfinite(leftTicks) && leftTicks > 0.0)
        signatures->ticksToBarBeat(static_cast<std::int32_t>(std::min(leftTicks, 2.0e9)), atLeft);
    std::int32_t bar = origin.bar + std::max(0, (atLeft.bar - origin.bar) / spacing - 1) * spacing;
    for (int bars = 0; bars < PTimeScale::maxGridLines; ++bars, bar += spacing) {
        const std::int32_t ticks = barTicksOf(*signatures, bar);
        const std::int32_t nextTicks = barTicksOf(*signatures, bar + spacing);
        std::int32_t column = 0;
        std::int32_t nextColumn = 0;
        scale->timeToPixel(TTime(domain, ticks), column);
        scale->timeToPixel(TTime(domain, nextTicks), nextColumn);
        if (column >= rect.right) break;
        if (nextColumn < rect.left) continue;
        if (spacing > 1) {
            drawTick(port, column, PTimeScale::maxGridKind);
            drawBarNumber(port, column, bar);
            continue;
        }
        drawBar(port, ticks, nextTicks);
    }
}

// The ticks of the bar's grid lines, then the labels chosen level by level.
void PTimeScaleView::drawBar(UDrawPort& port, std::int32_t barTicks, std::int32_t nextTicks) {
    PTimeScale* scale = getTimeScale();
    const TTimeDomain& domain = scale->getDisplayDomain();
    std::int32_t barColumn = 0;
    std::int32_t nextColumn = 0;
    scale->timeToPixel(TTime(domain, barTicks), barColumn);
    scale->timeToPixel(TTime(domain, nextTicks), nextColumn);
    std::int16_t numerator = 4;
    std::int16_t denominator = 4;
    domain.getSignatureTrack()->getSignatureAt(barTicks, numerator, denominator);
    const int minimumKind = minimumKindOf(nextColumn - barColumn, numerator, denominator);
    std::int64_t first = 0;
    std::int64_t last = 0;
    scale->getGridIndex(TTime(domain, barTicks), first);
    scale->getGridIndex(TTime(domain, nextTicks), last);
    std::vector<BarLine> lines;
    for (std::int64_t index = first; index < last && index - first < PTimeScale::maxGridLines; ++index) {
        const int kind = index == first ? PTimeScale::maxGridKind : scale->getGridKind(index);
        if (kind < minimumKind) continue;
        BarLine line { index, kind, 0, index == first };
        scale->getGridLine(index, line.column, line.kind);
        if (index == first) line.kind = PTimeScale::maxGridKind;
        drawTick(port, line.column, line.kind);
        lines.push_back(line);
    }
    lines.push_back(BarLine { last, PTimeScale::maxGridKind, nextColumn, true });
    for (int kind = 2; kind >= 1; --kind)
        if (!labelLevel(lines, kind)) break;
    TBarPosition position;
    domain.getSignatureTrack()->ticksToBarBeat(barTicks, position);
    drawBarNumber(port, barColumn, position.bar);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i].labelled) drawBeatLabel(port, lines[i]);
}

// Labels the lines of one kind that keep their distance from the labelled
// neighbours on both sides; false when none was added.
bool PTimeScaleView::labelLevel(std::vector<BarLine>& lines, int kind) {
    bool added = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != kind || lines[i].labelled) continue;
        std::int32_t leftGap = minLabelGap + 1;
        std::int32_t rightGap = minLabelGap + 1;
        for (std::size_t j = i; j-- > 0;)
            if (lines[j].labelled) {
                leftGap = lines[i].column - lines[j].column;
                break;
            }
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            if (lines[j].labelled) {
                rightGap = lines[j].column - lines[i].column;
                break;
            }
        if (leftGap > minLabelGap && rightGap > minLabelGap) {
            lines[i].labelled = true;
            added = true;
        }
    }
    return added;
}

void PTimeScaleView::drawBarNumber(UDrawPort& port, std::int32_t column, std::int32_t bar) {
    char text[16] {};
    std::snprintf(text, sizeof text, "%d", bar + 1);
    useTextFont(port);
    port.drawText(text, UPoint(column + labelIndent, getHeight()));
}

void PTimeScaleView::drawBeatLabel(UDrawPort& port, const BarLine& line) {
    PTimeScale* scale = getTimeScale();
    TTime time;
    scale->getGridTime(line.index, time);
    TBarPosition position;
    const double ticks = time.getValueIn(scale->getDisplayDomain());
    scale->getDisplayDomain().getSignatureTrack()->ticksToBarBeat(
        static_cast<std::int32_t>(std::clamp(ticks, 0.0, 2.0e9)), position);
    char text[32] {};
    if (position.tick == 0) {
        std::snprintf(text, sizeof text, "%d", position.beat + 1);
    } else {
        std::snprintf(text, sizeof text, "%d.%d", position.beat + 1, position.tick / ticksPerSixteenth + 1);
    }
    useSubdivisionFont(port);
    port.drawText(text, UPoint(line.column + labelIndent, getHeight()));
}
