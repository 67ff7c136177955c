#pragma once

// A strip that draws one frame range of an audio clip's waveform, stretched
// or squeezed to its width. It keeps the peak columns it last read, so that
// repaints draw from memory; a change of the range, the width or the clip's
// samples under the range makes it read them again.

#include "graphed/GView.h"

#include <cstdint>
#include <functional>
#include <vector>

class PAudioClip;
class PAudioImage;
class UDrawPort;

class PAudioClipViewer : public GView {
    TARVEX_CLASS(PAudioClipViewer)

    // Named colour of the waveform.
    static constexpr int waveformColour { 9 };

    // An empty viewer, for the class factory.
    PAudioClipViewer() = default;
    // Shows the whole clip (nothing without one).
    PAudioClipViewer(const URect& frame, PAudioClip* clip);
    // The range and the cached columns, not the superview or subviews.
    PAudioClipViewer(const PAudioClipViewer& other);

    CmObject* clone() const override { return new PAudioClipViewer(*this); }
    // A sample change of the clip that touches the shown range reads the peaks again.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    // The width may have changed: the columns are read again.
    bool layoutSubviews(const URect& oldClientRect) override;

    // False without a clip or without its waveform image; true otherwise, also
    // when the range gives fewer frames than columns and nothing is drawn.
    virtual bool drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset);

    PAudioClip* getClip() const;
    // Keeps the range: a caller showing another clip sets start and length itself.
    void setClip(PAudioClip* clip);
    std::int64_t getStart() const { return start; }
    std::int64_t getLength() const { return length; }
    void setStart(std::int64_t frame);
    void setLength(std::int64_t frames);

    // The cached columns: empty until read, and after a range that could not be read.
    const std::vector<std::uint8_t>& getPeakCache() const { return peakCache; }
    void emptyPeakCache() { peakCache.clear(); }

    // A weighted magnitude as a column byte: a spline overshooting its frame
    // (or a gain that is no number) must not wrap around.
    static std::uint8_t limitedByte(double magnitude) {
        if (!(magnitude > 0.0)) return 0;
        return magnitude >= 255.0 ? 255 : static_cast<std::uint8_t>(magnitude);
    }

protected:
    // The clip's waveform image if it has one now; never makes one.
    PAudioImage* currentImage() const;
    // Reads the columns of the range at the view's width when the cache is empty;
    // false when it stays empty.
    bool fillPeakCache(PAudioImage* image);
    // The waveform drawer draws every column from left to right inclusive: the
    // rectangle is narrowed to the columns the buffer holds (column x of the
    // view is entry x - columnOffset). False when none is left.
    static bool clipToColumns(URect& rect, const PAudioImage* image, const std::vector<std::uint8_t>& columns,
                              int columnOffset);
    // The gain of a cached column (its index in the peak cache).
    using ColumnGain = std::function<double(int column)>;
    // The cached columns of a rectangle narrowed by clipToColumns, each byte
    // scaled by its column's gain and kept within the byte, into out.
    void weighColumns(const URect& rect, int columnOffset, int columnSize, const ColumnGain& gain,
                      std::vector<std::uint8_t>& out) const;

private:
    std::vector<std::uint8_t> peakCache;
    // 64-bit: a clip longer than 2^31 frames (about 12 h at 48 kHz) is shown whole.
    std::int64_t start { 0 };
    std::int64_t length { 0 };
};
