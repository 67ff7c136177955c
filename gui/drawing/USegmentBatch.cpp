#include "gui/drawing/USegmentBatch.h"

#include "gui/drawing/UDrawDevice.h"

#include <algorithm>
#include <utility>

USegmentBatch::USegmentBatch(UDrawDevice* device) : device(device) {
    if (device) pen = device->getPen();
}

USegmentBatch::USegmentBatch(UDrawDevice* device, const UPen& pen) : device(device), pen(pen) {
}

USegmentBatch::~USegmentBatch() {
    flush();
}

// Only along the line of the previous segment, and only when an end lies
// within its extent (ends included): then its extent widens to cover both.
bool USegmentBatch::mergesIntoPrevious(int x1, int y1, int x2, int y2) {
    if (count < 4) return false;
    std::int32_t* last = &values[static_cast<std::size_t>(count - 4)];
    if (x1 == x2 && last[0] == last[2] && x1 == last[0]) {
        if ((y1 < last[1] || y1 > last[3]) && (y2 < last[1] || y2 > last[3])) return false;
        last[1] = std::min(last[1], y1);
        last[3] = std::max(last[3], y2);
        return true;
    }
    if (y1 == y2 && last[1] == last[3] && y1 == last[1]) {
        if ((x1 < last[0] || x1 > last[2]) && (x2 < last[0] || x2 > last[2])) return false;
        last[0] = std::min(last[0], x1);
        last[2] = std::max(last[2], x2);
        return true;
    }
    return false;
}

void USegmentBatch::addSegment(int x1, int y1, int x2, int y2) {
    // The ends swap as points: ordering x and y apart would mirror a slanted segment.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (mergesIntoPrevious(x1, y1, x2, y2)) return;
    for (const int value : { x1, y1, x2, y2 }) values[static_cast<std::size_t>(count++)] = value;
    if (count >= capacity) flush();
}

void USegmentBatch::flush() {
    if (count == 0) return;
    if (device) {
        device->setPen(pen);
        device->drawSegments(values.data(), count);
    }
    count = 0;
}
