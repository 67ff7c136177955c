#include "audio/editors/fades/PAudioClipViewer.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PAudioClipViewer, GView, 0)

PAudioClipViewer::PAudioClipViewer(const URect& frame, PAudioClip* clip)
    : GView(frame, clip), length(clip ? clip->getFrameCount() : 0) {
}

PAudioClipViewer::PAudioClipViewer(const PAudioClipViewer& other)
    : GView(other.getFrame(), other.getModel()), peakCache(other.peakCache), start(other.start), length(other.length) {
}

PAudioClip* PAudioClipViewer::getClip() const {
    return dynamic_cast<PAudioClip*>(getModel());
}

void PAudioClipViewer::setClip(PAudioClip* clip) {
    peakCache.clear();
    setModel(clip);
}

void PAudioClipViewer::setStart(std::int64_t frame) {
    if (frame == start) return;
    peakCache.clear();
    start = frame;
    invalidate();
}

void PAudioClipViewer::setLength(std::int64_t frames) {
    if (frames == length) return;
    peakCache.clear();
    length = frames;
    invalidate();
}

void PAudioClipViewer::update(CmObject* sender, FChangeMessage message) {
    PAudioClip* clip = getClip();
    if (!clip || sender != clip) {
        GView::update(sender, message);
        return;
    }
    double from = 0.0;
    double to = 0.0;
    if (!(clip->getChangeFlags() & MDataNode::rangeChanged) || !clip->getRange(from, to)) return;
    if (std::trunc(to) >= static_cast<double>(start) && std::trunc(from) <= static_cast<double>(start + length)) {
        peakCache.clear();
        invalidate();
    }
}

bool PAudioClipViewer::drawContent(const URect& updateRect) {
    UDrawPort port(this);
    drawWaveform(&port, updateRect, 0);
    return true;
}

bool PAudioClipViewer::layoutSubviews(const URect& oldClientRect) {
    const bool done = GView::layoutSubviews(oldClientRect);
    peakCache.clear();
    return done;
}

PAudioImage* PAudioClipViewer::currentImage() const {
    PAudioClip* clip = getClip();
    return clip ? clip->getAudioImage(false) : nullptr;
}

bool PAudioClipViewer::fillPeakCache(PAudioImage* image) {
    if (!peakCache.empty()) return true;
    const int width = getFrame().getWidth();
    if (width <= 0) return false;
    peakCache.resize(static_cast<std::size_t>(image->getBufferSize(width)));
    if (!image->getPeakColumnsForRange(peakCache.data(), start, length, width)) peakCache.clear();
    return !peakCache.empty();
}

bool PAudioClipViewer::drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset) {
    PAudioImage* image = currentImage();
    if (!image) return false;
    port->setPenColorIndex(waveformColour);
    if (!fillPeakCache(image)) return true;
    URect rect(updateRect.left, 0, updateRect.right + 1, getHeight());
    if (clipToColumns(rect, image, peakCache, columnOffset))
        image->drawPeakData(port, rect, peakCache.data(), rect.left - columnOffset, 1.0, PWaveDrawStyle::kZeroLine);
    return true;
}

bool PAudioClipViewer::clipToColumns(URect& rect, const PAudioImage* image, const std::vector<std::uint8_t>& columns,
                                     int columnOffset) {
    const int size = image->getColumnSize();
    if (size <= 0) return false;
    const int count = static_cast<int>(columns.size() / static_cast<std::size_t>(size));
    rect.left = std::max(rect.left, columnOffset);
    rect.right = std::min(rect.right, columnOffset + count - 1);
    return rect.left <= rect.right;
}

void PAudioClipViewer::weighColumns(const URect& rect, int columnOffset, int columnSize, const ColumnGain& gain,
                                    std::vector<std::uint8_t>& out) const {
    out.clear();
    const auto size = static_cast<std::size_t>(columnSize);
    for (int x = rect.left - columnOffset; x <= rect.right - columnOffset; ++x) {
        const double g = gain(x);
        const std::uint8_t* column = peakCache.data() + static_cast<std::size_t>(x) * size;
        for (std::size_t byte = 0; byte < size; ++byte) out.push_back(limitedByte(column[byte] * g));
    }
}
