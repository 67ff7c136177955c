// Drawing of PAudioImage: channel lanes, guide lines, peak columns in three
// looks, samples below one frame per column, and the placeholder texts.

#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioStream.h"
#include "collect/UTranslationRecord.h"
#include "engine/MInterpolator.h"
#include "gui/drawing/UClipScope.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USegmentBatch.h"
#include "gui/geometry/URect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

UTranslationRecord underConstruction { PAudioImage::underConstructionText };
UTranslationRecord constructionError { PAudioImage::constructionErrorText };

// A byte of 255 reaches half the lane: the scale is height / (2 x 255).
constexpr float fullPairSpan = 510.0f;
// The framed look's ticks run this far from the outline towards the centre.
constexpr int frameTick = 3;

// The column buffer of the drawing entry points, shared on the GUI thread.
std::vector<std::uint8_t>& columnBuffer(std::size_t bytes) {
    static std::vector<std::uint8_t> buffer;
    if (buffer.size() < bytes) buffer.resize(bytes);
    return buffer;
}

// The spans of one channel's plain columns, shared on the GUI thread.
struct ColumnSpans {
    std::vector<int> tops;
    std::vector<int> bottoms;
};

ColumnSpans& columnSpans(std::size_t columns) {
    static ColumnSpans spans;
    if (spans.tops.size() < columns) {
        spans.tops.resize(columns);
        spans.bottoms.resize(columns);
    }
    return spans;
}

std::vector<float>& floatBuffer(std::size_t values) {
    static std::vector<float> buffer;
    if (buffer.size() < values) buffer.resize(values);
    return buffer;
}

void horizontalLine(UDrawPort* port, int left, int right, int y) {
    port->moveTo(UPoint(right + 1, y));
    port->lineTo(UPoint(left, y));
}

// The style's fade gain at column x, 1 without a fade.
double gainAt(const PWaveDrawStyle& style, int x) {
    if (!style.amplitude) return 1.0;
    return std::clamp(style.amplitude->getValue(static_cast<double>(x)), 0.0, 1.0);
}

bool strictlyInside(int y, int laneTop, int laneHeight) {
    return y > laneTop && y < laneTop + laneHeight;
}

URect laneRect(const URect& rect, const PAudioImage::Lanes& lanes, int channel) {
    const int top = lanes.tops[static_cast<std::size_t>(channel)];
    return URect(rect.left, top, rect.right + 1, top + lanes.height);
}

}  // namespace

PAudioImage::Lanes PAudioImage::layoutChannels(const URect& rect, const PWaveDrawStyle& style) const {
    Lanes lanes;
    layoutChannels(rect, style, lanes);
    return lanes;
}

void PAudioImage::layoutChannels(const URect& rect, const PWaveDrawStyle& style, Lanes& lanes) const {
    layoutChannels(rect, style, getChannelCount(), lanes);
}

void PAudioImage::layoutChannels(const URect& rect, const PWaveDrawStyle& style, int channelCount, Lanes& lanes) const {
    const int channels = std::max(1, channelCount);
    lanes.tops.clear();
    lanes.centres.clear();
    lanes.tops.reserve(static_cast<std::size_t>(channels));
    lanes.centres.reserve(static_cast<std::size_t>(channels));
    lanes.height = (rect.bottom - rect.top) / channels;
    lanes.half = lanes.height / 2;
    for (int i = 0; i < channels; ++i) {
        lanes.tops.push_back(rect.top + i * lanes.height);
        lanes.centres.push_back(rect.top + i * lanes.height + lanes.half + style.verticalOffset);
    }
}

void PAudioImage::drawGuides(UDrawPort* port, const URect& rect, const PWaveDrawStyle& style) {
    drawGuides(port, rect, style, layoutChannels(rect, style));
}

void PAudioImage::drawGuides(UDrawPort* port, const URect& rect, const PWaveDrawStyle& style, const Lanes& lanes) {
    const int channels = static_cast<int>(lanes.tops.size());
    if (style.has(PWaveDrawStyle::kZeroLine)) {
        port->setPen(UPen(style.zeroLineColor));
        for (int i = 0; i < channels; ++i)
            if (strictlyInside(lanes.centres[i], lanes.tops[i], lanes.height))
                horizontalLine(port, rect.left, rect.right, lanes.centres[i]);
    }
    if (style.has(PWaveDrawStyle::kChannelSeparators)) {
        port->setPenColorIndex(style.separatorColorIndex);
        for (int i = 1; i < channels; ++i) horizontalLine(port, rect.left, rect.right, lanes.tops[i]);
    }
    if (style.has(PWaveDrawStyle::kLevelLines)) {
        port->setPenColorIndex(style.levelLineColorIndex);
        const double zoom = style.verticalZoom > 0.0 ? style.verticalZoom : 1.0;
        for (int i = 0; i < channels; ++i) {
            const double reach = lanes.half * 0.5 * zoom;
            for (const int y : { static_cast<int>(std::ceil(lanes.centres[i] - reach)),
                                 static_cast<int>(std::ceil(reach + lanes.centres[i])) })
                if (strictlyInside(y, lanes.tops[i], lanes.height)) horizontalLine(port, rect.left, rect.right, y);
        }
    }
}

bool PAudioImage::drawPeakColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                                  const PWaveDrawStyle& style) {
    return drawPeakColumns(port, rect, columns, leftIndex, style, getChannelCount());
}

bool PAudioImage::drawPeakColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                                  const PWaveDrawStyle& style, int channelCount) {
    // Each event's waveform lays out its lanes: into storage kept for the next, not two new vectors each.
    thread_local Lanes kept;
    layoutChannels(rect, style, channelCount, kept);
    const Lanes& lanes = kept;
    drawGuides(port, rect, style, lanes);
    if (columns == nullptr || style.verticalZoom <= 0.0) return columns != nullptr;
    float scale = static_cast<float>(lanes.height) / fullPairSpan;
    if (style.verticalZoom != 1.0) scale = static_cast<float>(scale * style.verticalZoom);
    const int channels = static_cast<int>(lanes.tops.size());
    for (int channel = 0; channel < channels; ++channel) {
        const UClipScope lane(*port, laneRect(rect, lanes, channel));
        drawChannelColumns(port, rect, columns, leftIndex, style, lanes, channel, scale);
    }
    return true;
}

void PAudioImage::drawChannelColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                                     const PWaveDrawStyle& style, const Lanes& lanes, int channel, double scale) {
    const int channels = static_cast<int>(lanes.tops.size());
    const int centre = lanes.centres[static_cast<std::size_t>(channel)];
    // The pair drawn at x; x may be left - 1 (with leftIndex 1) or right + 1.
    auto pairAt = [&](int x) { return columns + ((x - rect.left + leftIndex) * channels + channel) * 2; };
    auto topOf = [&](int x) { return static_cast<int>(centre - pairAt(x)[0] * scale * gainAt(style, x)); };
    auto bottomOf = [&](int x) { return static_cast<int>(centre + pairAt(x)[1] * scale * gainAt(style, x)); };
    auto isEmpty = [&](int x) { return pairAt(x)[0] == 0 && pairAt(x)[1] == 0; };

    UPen pen(style);
    if (style.isSolidFramed() && style.getColor().getRgb() == 0) pen.setColor(UColor(UColor::Named::white));
    if (!style.isFramed() && rect.right >= rect.left) {
        // One span per column, handed to the device whole; an empty pair's column is left out.
        const int count = rect.right - rect.left + 1;
        ColumnSpans& spans = columnSpans(static_cast<std::size_t>(count));
        bool drawn = false;
        // The pairs are read in one stride. Without a fade every gain is 1, by which a
        // product stays what it is: that loop leaves the gain out and is the same to the bit.
        const std::uint8_t* pair = pairAt(rect.left);
        const int stride = channels * 2;
        int* tops = spans.tops.data();
        int* bottoms = spans.bottoms.data();
        if (!style.amplitude) {
            // The centre as a double is exact; any pair's bits make the whole drawn.
            const double middle = centre;
            int seen = 0;
            int i = 0;
#if defined(__SSE2__)
            // Two columns at a time, each lane with the same product and sum as the loop below.
            const __m128d scales = _mm_set1_pd(scale);
            const __m128d middles = _mm_set1_pd(middle);
            for (; i + 2 <= count; i += 2, pair += 2 * stride) {
                const int up0 = pair[0];
                const int down0 = pair[1];
                const int up1 = pair[stride];
                const int down1 = pair[stride + 1];
                const __m128d ups = _mm_cvtepi32_pd(_mm_setr_epi32(up0, up1, 0, 0));
                const __m128d downs = _mm_cvtepi32_pd(_mm_setr_epi32(down0, down1, 0, 0));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(tops + i),
                                 _mm_cvttpd_epi32(_mm_sub_pd(middles, _mm_mul_pd(ups, scales))));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(bottoms + i),
                                 _mm_cvttpd_epi32(_mm_add_pd(middles, _mm_mul_pd(downs, scales))));
                seen |= up0 | down0 | up1 | down1;
                if ((up0 | down0) == 0) {
                    tops[i] = 1;
                    bottoms[i] = 0;
                }
                if ((up1 | down1) == 0) {
                    tops[i + 1] = 1;
                    bottoms[i + 1] = 0;
                }
            }
#endif
            for (; i < count; ++i, pair += stride) {
                const int up = pair[0];
                const int down = pair[1];
                seen |= up | down;
                if ((up | down) == 0) {
                    tops[i] = 1;
                    bottoms[i] = 0;
                    continue;
                }
                tops[i] = static_cast<int>(middle - up * scale);
                bottoms[i] = static_cast<int>(middle + down * scale);
            }
            drawn = seen != 0;
        } else {
            for (int i = 0; i < count; ++i, pair += stride) {
                const bool empty = pair[0] == 0 && pair[1] == 0;
                const double gain = empty ? 1.0 : gainAt(style, rect.left + i);
                tops[i] = empty ? 1 : static_cast<int>(centre - pair[0] * scale * gain);
                bottoms[i] = empty ? 0 : static_cast<int>(centre + pair[1] * scale * gain);
                drawn = drawn || !empty;
            }
        }
        if (drawn) {
            port->setPen(pen);
            port->drawColumnSpans(rect.left, spans.tops.data(), spans.bottoms.data(), count, 0);
        }
    }
    USegmentBatch batch(port, pen);
    if (style.isFramed()) {
        std::optional<int> prevTop;
        std::optional<int> prevBottom;
        if (leftIndex == 1) {
            prevTop = topOf(rect.left - 1);
            prevBottom = bottomOf(rect.left - 1);
        }
        for (int x = rect.left; x <= rect.right; ++x) {
            const int top = topOf(x);
            if (prevTop) batch.addSegment(x - 1, *prevTop, x, top);
            prevTop = top;
            if (isEmpty(x)) {
                prevBottom = top;
                continue;
            }
            batch.addSegment(x, top, x, std::min(top + frameTick, centre));
            const int bottom = bottomOf(x);
            if (prevBottom) batch.addSegment(x - 1, *prevBottom, x, bottom);
            prevBottom = bottom;
            batch.addSegment(x, bottom, x, std::max(bottom - frameTick, centre));
        }
        const int end = rect.right + 1;
        if (prevTop) batch.addSegment(rect.right, *prevTop, end, topOf(end));
        if (prevBottom) batch.addSegment(rect.right, *prevBottom, end, bottomOf(end));
    }
    batch.flush();
    if (!style.isSolidFramed()) return;
    port->setPenColorIndex(UColor::Named::black);
    for (const bool upper : { true, false }) {
        auto edge = [&](int x) { return upper ? topOf(x) : bottomOf(x); };
        const int start = leftIndex == 1 ? rect.left - 1 : rect.left;
        port->moveTo(UPoint(start, edge(start)));
        for (int x = rect.left; x <= rect.right + 1; ++x) port->lineTo(UPoint(x, edge(x)));
    }
}

bool PAudioImage::drawDetailed(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                               const PWaveDrawStyle& style) {
    return drawColumns(port, rect, startColumn, framesPerColumn, style, false);
}

bool PAudioImage::draw(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                       const PWaveDrawStyle& style) {
    return drawColumns(port, rect, startColumn, framesPerColumn, style, true);
}

bool PAudioImage::drawColumns(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                              const PWaveDrawStyle& style, bool pick) {
    if (framesPerColumn <= 0.0 || !peakData) return false;
    auto notReady = [&] { return hasState(busy) || peakData->hasFlag(AudioImage::building); };
    if (notReady()) {
        drawPlaceholder(port, rect, startColumn, placeholderBuilding);
        return true;
    }
    if (peakData->hasFlag(AudioImage::buildFailed)) {
        drawPlaceholder(port, rect, startColumn, placeholderFailed);
        return true;
    }
    if (framesPerColumn < 1.0 && !hasState(recording))
        return drawSamples(port, rect, startColumn, framesPerColumn, style);
    int count = rect.right - rect.left + 1;
    int leftIndex = 0;
    std::int64_t first = startColumn;
    if (!pick && style.has(PWaveDrawStyle::kFramed)) {
        // The outline always reaches x = right + 1, and continues from left - 1 where there is such a column.
        if (startColumn > 0) {
            first = startColumn - 1;
            leftIndex = 1;
            count += 2;
        } else {
            count += 1;
        }
    }
    if (count <= 0) return false;
    // The count holds while the columns are made and drawn: a stream reads its format once.
    const int channels = getChannelCount();
    std::vector<std::uint8_t>& buffer = columnBuffer(static_cast<std::size_t>(std::int64_t { count } * 2 * channels));
    if (peakColumns(buffer.data(), first, count, framesPerColumn, pick, style.columnCache, channels))
        return drawPeakColumns(port, rect, buffer.data(), leftIndex, style, channels);
    if (!notReady()) return false;
    drawPlaceholder(port, rect, startColumn, placeholderBuilding);
    return true;
}

bool PAudioImage::drawCrossfade(UDrawPort* port, const URect& rect, PAudioImage& inImage, std::int64_t outColumn,
                                std::int64_t inColumn, double framesPerColumn, MInterpolator* outCurve,
                                MInterpolator* inCurve, double inZoom, const PWaveDrawStyle& style) {
    const int count = rect.right - rect.left + 1;
    if (count <= 0 || framesPerColumn <= 0.0 || getChannelCount() != inImage.getChannelCount()) return false;
    if (!peakData || !inImage.peakData) return false;
    const std::size_t bytes = static_cast<std::size_t>(getBufferSize(count));
    std::vector<std::uint8_t> out(bytes);
    std::vector<std::uint8_t> in(bytes);
    if (!getPeakColumns(out.data(), std::max<std::int64_t>(0, outColumn), count, framesPerColumn)) return false;
    if (!inImage.getPeakColumns(in.data(), std::max<std::int64_t>(0, inColumn), count, framesPerColumn)) return false;
    const int size = getColumnSize();
    auto curveAt = [](MInterpolator* curve, int x) {
        return curve ? std::clamp(curve->getValue(static_cast<double>(x)), 0.0, 1.0) : 1.0;
    };
    // The sum of both envelopes, each at its own gain, in the out image's column buffer.
    for (int i = 0; i < count; ++i) {
        const double outGain = curveAt(outCurve, rect.left + i) * style.verticalZoom;
        const double inGain = curveAt(inCurve, rect.left + i) * inZoom;
        for (int k = 0; k < size; ++k) {
            const std::size_t at = static_cast<std::size_t>(i * size + k);
            const double sum = out[at] * outGain + in[at] * inGain;
            out[at] = static_cast<std::uint8_t>(std::clamp(sum, 0.0, 255.0));
        }
    }
    PWaveDrawStyle summed(style);
    summed.verticalZoom = 1.0;
    summed.amplitude = nullptr;
    return drawPeakColumns(port, rect, out.data(), 0, summed);
}

bool PAudioImage::drawWithStyle(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                                double verticalZoom, int flags) {
    PWaveDrawStyle style(verticalZoom, flags);
    static_cast<UPen&>(style) = port->getPen();
    return drawDetailed(port, rect, startColumn, framesPerColumn, style);
}

bool PAudioImage::drawPeakData(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                               double verticalZoom, int flags) {
    PWaveDrawStyle style(verticalZoom, flags);
    static_cast<UPen&>(style) = port->getPen();
    return drawPeakColumns(port, rect, columns, leftIndex, style);
}

bool PAudioImage::drawSamples(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                              const PWaveDrawStyle& style) {
    const Lanes lanes = layoutChannels(rect, style);
    drawGuides(port, rect, style, lanes);
    if (style.verticalZoom <= 0.0) return true;
    AudioAccessor accessor(peakData->getStream(), 0, false);
    if (!accessor.isValid()) return false;
    accessor.setSampleType(AudioStream::floatSamples);
    accessor.setBitsPerSample(32);
    accessor.setChannelLayout(AudioStream::interleaved);
    const int channels = accessor.getChannelCount();
    const double w = 1.0 / framesPerColumn;
    // Two frames of margin on each side; at the start of the stream there is nothing left of frame 0.
    const std::int64_t first =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(static_cast<double>(startColumn) * framesPerColumn) - 2);
    const std::int64_t count = static_cast<std::int64_t>(framesPerColumn * (rect.right - rect.left)) + 4;
    accessor.setPosition(first);
    if (accessor.getPosition() != first) return false;
    std::vector<float>& samples = floatBuffer(static_cast<std::size_t>(count * channels));
    const std::int64_t frames = accessor.readFrames(count, samples.data());
    if (frames <= 0) return false;
    const double xOffset = static_cast<double>(rect.left - startColumn);
    const bool markers = style.has(PWaveDrawStyle::kSampleMarkers) && w > PWaveDrawStyle::markerMinPixels;
    port->setPen(style);
    port->setBrushColorIndex(style.markerColorIndex);
    for (int channel = 0; channel < channels && channel < static_cast<int>(lanes.tops.size()); ++channel) {
        const UClipScope lane(*port, laneRect(rect, lanes, channel));
        const int centre = lanes.centres[static_cast<std::size_t>(channel)];
        int x1 = 0;
        for (std::int64_t i = 0; i < frames; ++i) {
            const float s = samples[static_cast<std::size_t>(i * channels + channel)];
            const int x0 = i == 0 ? static_cast<int>(static_cast<double>(first) * w + xOffset) : x1;
            const int y = static_cast<int>(centre - lanes.half * s * style.verticalZoom * gainAt(style, x0));
            if (i == 0)
                port->moveTo(UPoint(x0, y));
            else
                port->lineTo(UPoint(x0, y));
            x1 = static_cast<int>(static_cast<double>(first + i + 1) * w + xOffset);
            port->lineTo(UPoint(x1, y));
            const int markerX = static_cast<int>(x0 + w / 2);
            if (markers && markerX >= rect.left - 2 && markerX <= rect.right + 2)
                port->fillOval(URect(markerX - 2, y - 2, markerX + 2, y + 2));
        }
    }
    return true;
}

void PAudioImage::drawPlaceholder(UDrawPort* port, const URect& rect, std::int64_t startColumn, int error) {
    const char* text = getTranslatedString(error == placeholderBuilding ? &underConstruction : &constructionError);
    UScheme* scheme = UScheme::getCurrent();
    UFont font = scheme != nullptr ? scheme->getFont(placeholderFontIndex) : UFont();
    font.setColor(UColor(UColor::Named::black));
    port->setFont(font);
    const int step = port->getTextWidth(text) + placeholderGap;
    // Anchored to image column 0; copies wholly left of the rectangle are skipped, not drawn.
    const std::int64_t anchor = rect.left - startColumn;
    std::int64_t copies = std::max<std::int64_t>(0, (rect.left - anchor) / step - 1);
    for (std::int64_t shift = copies * step; anchor + shift < rect.right; shift += step) {
        const URect copy(static_cast<int>(anchor + shift), rect.top, static_cast<int>(rect.right + shift), rect.bottom);
        port->drawTextInRect(text, copy, placeholderAlignment, placeholderMargin);
    }
}
