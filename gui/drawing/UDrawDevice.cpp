#include "gui/drawing/UDrawDevice.h"

#include "collect/FClass.h"
#include "gui/drawing/UPen.h"

#include <array>

TARVEX_DEFINE_CLASS_NO_FACTORY(UDrawDevice, FShared, 0)

void UDrawDevice::drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy) {
    if (tops == nullptr || bottoms == nullptr) return;
    std::array<std::int32_t, 1024> values;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (bottoms[i] < tops[i]) continue;
        for (const int value : { left + i, tops[i] + dy, left + i, bottoms[i] + dy })
            values[static_cast<std::size_t>(used++)] = value;
        if (used == static_cast<int>(values.size())) {
            drawSegments(values.data(), used);
            used = 0;
        }
    }
    if (used > 0) drawSegments(values.data(), used);
}

void UDrawDevice::fillRects(const URect* rects, int count) {
    for (int i = 0; i < count; ++i) fillRect(rects[i]);
}

void UDrawDevice::drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines, int count) {
    setPen(UPen(frameColor));
    frameRect(frame);
    if (!lines) return;
    for (int i = 0; i < count; ++i) {
        setPen(UPen(lines[i].color));
        moveTo(lines[i].from);
        lineTo(lines[i].to);
    }
}
