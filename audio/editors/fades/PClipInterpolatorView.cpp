#include "audio/editors/fades/PClipInterpolatorView.h"

#include "audio/InterpolatorClone.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MInterpolator.h"
#include "gui/drawing/UDrawPort.h"

TARVEX_DEFINE_CLASS(PClipInterpolatorView, PAudioClipViewer, 0)

PClipInterpolatorView::PClipInterpolatorView(const URect& frame, PAudioClip* clip, MInterpolator* shared)
    : PAudioClipViewer(frame, clip), curve(shared, this) {
}

PClipInterpolatorView::PClipInterpolatorView(const PClipInterpolatorView& other)
    : PAudioClipViewer(other),
      showDry(other.showDry),
      curve(other.curve.getPreset(), this),
      weightedCache(other.weightedCache) {
}

MInterpolator* PClipInterpolatorView::getCurve() const {
    return dynamic_cast<MInterpolator*>(curve.getPreset());
}

void PClipInterpolatorView::setShowDry(bool on) {
    if (on == showDry) return;
    showDry = on;
    invalidate();
}

bool PClipInterpolatorView::drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset) {
    PAudioImage* image = currentImage();
    if (!image) return false;
    if (!fillPeakCache(image)) return true;
    URect rect(updateRect.left, 1, updateRect.right + 1, getHeight() - 1);
    if (!clipToColumns(rect, image, getPeakCache(), columnOffset)) return true;
    if (showDry) {
        port->setPenColorIndex(dryColour);
        image->drawPeakData(port, rect, getPeakCache().data(), rect.left - columnOffset, 1.0,
                            PWaveDrawStyle::kZeroLine);
    }
    weighCurve(rect, columnOffset, image->getColumnSize());
    port->setPenColorIndex(weightedColour);
    image->drawPeakData(port, rect, weightedCache.data(), 0, 1.0, PWaveDrawStyle::kZeroLine);
    return true;
}

void PClipInterpolatorView::weighCurve(const URect& rect, int columnOffset, int columnSize) {
    FSharedHolder<MInterpolator> gain(cloneOf(getCurve()));
    if (gain) gain->setRanges(0.0, getWidth(), 0.0, 1.0);
    weighColumns(
        rect, columnOffset, columnSize, [&gain](int x) { return gain ? gain->getValue(x) : 1.0; }, weightedCache);
}
