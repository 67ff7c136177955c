#include "audioprocess/analysis/PClipInterpView.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "audioprocess/analysis/PConvolutionSettings.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/geometry/UPolygon.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PClipInterpView, PAudioClipViewer, 0)

namespace {

UTranslationRecord interpNoImpulse { PClipInterpView::noImpulseText };
constexpr int interpCentredText { 0 };
constexpr double interpPercent { 0.01 };

}  // namespace

PClipInterpView::PClipInterpView(const URect& frame, PAudioClip* clip, UIntValue* zoomValue,
                                 UFloatValue* firstReflectionsValue, UFloatValue* afterHallValue,
                                 UFloatValue* firstReflectionLengthValue, UFloatValue* reverbLengthValue,
                                 std::int32_t mode)
    : PAudioClipViewer(frame, clip), channelMode(mode) {
    const auto hold = [this](auto& holder, auto* value) {
        if (!value) return;
        value->retain();
        holder.reset(value);
        value->addDependent(this);
    };
    hold(zoom, zoomValue);
    hold(firstReflections, firstReflectionsValue);
    hold(afterHall, afterHallValue);
    hold(firstReflectionLength, firstReflectionLengthValue);
    hold(reverbLength, reverbLengthValue);
}

PClipInterpView::~PClipInterpView() {
    for (UValue* value : { static_cast<UValue*>(zoom.get()), static_cast<UValue*>(firstReflections.get()),
                           static_cast<UValue*>(afterHall.get()), static_cast<UValue*>(firstReflectionLength.get()),
                           static_cast<UValue*>(reverbLength.get()) })
        if (value) value->removeDependent(this);
}

void PClipInterpView::update(CmObject* sender, FChangeMessage message) {
    for (UValue* value : { static_cast<UValue*>(zoom.get()), static_cast<UValue*>(firstReflections.get()),
                           static_cast<UValue*>(afterHall.get()), static_cast<UValue*>(firstReflectionLength.get()),
                           static_cast<UValue*>(reverbLength.get()) })
        if (value && sender == value) {
            if (message == UValue::valueChanged) redraw();
            return;
        }
    PAudioClipViewer::update(sender, message);
}

void PClipInterpView::setChannelMode(std::int32_t mode) {
    channelMode = mode;
    redraw();
}

void PClipInterpView::redraw() {
    if (!isVisible()) return;
    redrawRect(URect(getWidth(), getHeight()));
}

double PClipInterpView::fraction(const FSharedHolder<UFloatValue>& value, double missing) const {
    return value ? value->getFloat() * interpPercent : missing;
}

double PClipInterpView::zoomFactor() const {
    return zoom ? zoom->getValue() * interpPercent : 1.0;
}

double PClipInterpView::riseEnd() const {
    return std::max(1.0, fraction(firstReflectionLength, 0.05) * getWidth());
}

double PClipInterpView::keptEnd() const {
    return fraction(reverbLength, 1.0) * getWidth();
}

double PClipInterpView::envelopeAt(int column) const {
    const double rise = riseEnd();
    const double kept = keptEnd();
    if (column > kept) return 0.0;
    const double start = fraction(firstReflections, 1.0);
    if (column <= rise) return start + (1.0 - start) * column / rise;
    const double after = fraction(afterHall, 1.0);
    return 1.0 + (after - 1.0) * (column - rise) / (kept - rise);
}

int PClipInterpView::channelCount() const {
    PAudioClip* clip = getClip();
    return clip ? std::max(1, clip->getChannelCount()) : 1;
}

std::vector<URect> PClipInterpView::envelopeLanes() const {
    const int width = getWidth();
    const int height = getHeight();
    const int middle = height / 2;
    if (channelCount() != 2) return { URect(0, 0, width, height) };
    switch (channelMode) {
    case PConvolutionSettings::leftImpulse: return { URect(0, middle, width, height) };
    case PConvolutionSettings::rightImpulse: return { URect(0, 0, width, middle) };
    default: return { URect(0, 0, width, middle), URect(0, middle, width, height) };
    }
}

UPolygon PClipInterpView::envelopeOutline(const URect& lane) const {
    const double half = lane.getHeight() / 2.0;
    const int centre = lane.top + static_cast<int>(half);
    const auto levelY = [&](double level) { return lane.top + static_cast<int>(std::lround((1.0 - level) * half)); };
    const double rise = riseEnd();
    const double kept = keptEnd();
    const int keptX = static_cast<int>(std::lround(kept));
    UPolygon outline;
    outline.moveTo(UPoint(0, centre));
    outline.addPoint(UPoint(0, levelY(fraction(firstReflections, 1.0))));
    if (kept >= rise) {
        outline.addPoint(UPoint(static_cast<int>(std::lround(rise)), lane.top));
        outline.addPoint(UPoint(keptX, levelY(fraction(afterHall, 1.0))));
    } else {
        // The kept length ends while the level still rises.
        const double start = fraction(firstReflections, 1.0);
        outline.addPoint(UPoint(keptX, levelY(start + (1.0 - start) * kept / rise)));
    }
    outline.addPoint(UPoint(keptX, centre));
    return outline;
}

bool PClipInterpView::drawContent(const URect& updateRect) {
    UDrawPort port(this);
    port.setBrushColorIndex(backgroundColour);
    port.fillRect(updateRect);
    const URect all(getWidth(), getHeight());
    if (!getClip()) {
        // The port's text colour is the ground's (black): it would hide the text.
        UFont font = port.getFont();
        font.setColor(UColor(UColor::Named::white));
        port.setFont(font);
        port.drawTextInRect(getTranslatedString(&interpNoImpulse), all, interpCentredText, 0);
        return true;
    }
    port.setPenColorIndex(envelopePen);
    port.setBrushColorIndex(envelopeColour);
    for (const URect& lane : envelopeLanes()) port.fillPolygon(envelopeOutline(lane));
    port.setPenColorIndex(centreLineColour);
    const int channels = channelCount();
    for (int channel = 0; channel < channels; ++channel) {
        const int y = (2 * channel + 1) * getHeight() / (2 * channels);
        port.moveTo(UPoint(0, y));
        port.lineTo(UPoint(getWidth(), y));
    }
    drawWaveform(&port, updateRect, 0);
    return true;
}

bool PClipInterpView::drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset) {
    PAudioImage* image = currentImage();
    if (!image) return false;
    if (!fillPeakCache(image)) return true;
    URect rect(updateRect.left, 0, updateRect.right + 1, getHeight());
    if (!clipToColumns(rect, image, getPeakCache(), columnOffset)) return true;
    const double scale = zoomFactor();
    weighColumns(
        rect, columnOffset, image->getColumnSize(), [&](int x) { return envelopeAt(x) * scale; }, weightedCache);
    port->setPenColorIndex(waveformColour);
    image->drawPeakData(port, rect, weightedCache.data(), 0, 1.0, PWaveDrawStyle::kZeroLine);
    return true;
}
