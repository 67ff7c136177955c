#pragma once

// Collects line segments (waveforms, MIDI tracks) and draws them with one
// call of the device: a segment that continues the previous one on the same
// vertical or horizontal line stretches it instead of adding another.

#include "gui/drawing/UPen.h"

#include <array>
#include <cstdint>

class UDrawDevice;

class USegmentBatch {
public:
    // Four coordinates per segment.
    static constexpr int capacity { 2048 };

    // Takes the device's current pen.
    explicit USegmentBatch(UDrawDevice* device);
    USegmentBatch(UDrawDevice* device, const UPen& pen);
    USegmentBatch(const USegmentBatch&) = delete;
    USegmentBatch& operator=(const USegmentBatch&) = delete;
    // Draws what is left.
    ~USegmentBatch();

    void addSegment(int x1, int y1, int x2, int y2);
    // Draws the stored segments in one call and empties the batch.
    void flush();

    int getCount() const { return count; }
    std::int32_t getValue(int index) const { return values[static_cast<std::size_t>(index)]; }

private:
    bool mergesIntoPrevious(int x1, int y1, int x2, int y2);

    // Only the first count values are ever read: a batch made per waveform lane need not clear them.
    std::array<std::int32_t, capacity> values;
    int count { 0 };
    UDrawDevice* device { nullptr };
    UPen pen;
};
