#include "timeedit/PTimeScaleView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTimeScaleView, PTimeView, 0)

namespace {

// The ruler's colours are fixed named colours, not the scheme's entries: the
// scheme's greys would put light labels on a light ground.
UColor namedColour(int index) {
    return UColor(index);
}

void useSchemeFont(UDrawPort& port, int index, const UColor& colour) {
    UFont font;
    if (UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(index);
    font.setColor(colour);
    port.setFont(font);
}

// Restores the program-wide subframe switch when the drawing ends.
class SubframeSwitch {
public:
    SubframeSwitch() : saved(TTimeValue::getOptions()) { TTimeValue::setOptions(saved | TTimeText::subframesOption); }
    ~SubframeSwitch() { TTimeValue::setOptions(saved); }
    bool wasOn() const { return saved & TTimeText::subframesOption; }

private:
    std::uint32_t saved { 0 };
};

bool isTimecodeKind(int kind) {
    return kind >= TTimeDomain::frames24 && kind <= TTimeDomain::dropFrames30;
}

bool endsWith(const std::string& text, const char* tail) {
    const std::string suffix(tail);
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

PTimeScaleView::PTimeScaleView() = default;

PTimeScaleView::PTimeScaleView(const URect& frame, std::uint32_t initialMode, TTempoTrack* tempo,
                               TSignatureTrack* signatures)
    : PTimeView(frame, nullptr), tempoTrack(tempo), signatureTrack(signatures) {
    if (tempoTrack) tempoTrack->retain();
    if (signatureTrack) signatureTrack->retain();
    setMode(initialMode);
}

PTimeScaleView::~PTimeScaleView() {
    setMode(0);
    if (tempoTrack) tempoTrack->release();
    if (signatureTrack) signatureTrack->release();
}

// ---- Mode and locators ---------------------------------------------------------------------

void PTimeScaleView::setMode(std::uint32_t newMode) {
    if (newMode & locatorsMode) {
        joinLocators();
    } else {
        leaveLocators();
    }
    mode = newMode;
}

void PTimeScaleView::joinLocators() {
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    if (!leftLocator) {
        leftLocator = device->getParameter(TransportDevice::tagLeftLocator);
        if (leftLocator) leftLocator->addDependent(this);
    }
    if (!rightLocator) {
        rightLocator = device->getParameter(TransportDevice::tagRightLocator);
        if (rightLocator) rightLocator->addDependent(this);
    }
}

void PTimeScaleView::leaveLocators() {
    if (leftLocator) leftLocator->removeDependent(this);
    if (rightLocator) rightLocator->removeDependent(this);
    leftLocator = nullptr;
    rightLocator = nullptr;
}

// ---- Time view ---------------------------------------------------------------------------

bool PTimeScaleView::getStartTime(TTime& out) {
    if (!getTimeScale()) return false;
    out.assign(getTimeScale()->getRangeStart());
    return true;
}

bool PTimeScaleView::getEndTime(TTime& out) {
    if (!getTimeScale()) return false;
    out.assign(getTimeScale()->getRangeEnd());
    return true;
}

bool PTimeScaleView::setTimeScale(PTimeScale* scale) {
    const bool answer = PTimeView::setTimeScale(scale);
    if (scale) update(scale, 1);
    return answer;
}

bool PTimeScaleView::fitWidthToTimeRange() {
    if (PTimeScale* scale = getTimeScale()) {
        URect visible;
        const int width = getVisibleClientRect(visible) ? visible.getWidth() : 0;
        const double length = scale->scaleValueOf(scale->getRangeEnd()) - scale->scaleValueOf(scale->getRangeStart());
        if (width > 0 && length > 0.0) scale->setMaxZoom(length / width);
    }
    return PTimeView::fitWidthToTimeRange();
}

void PTimeScaleView::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == leftLocator || sender == rightLocator || sender == getVerticalScale())) {
        if (message == UValue::valueDestroyed) {
            if (sender == leftLocator) leftLocator = nullptr;
            if (sender == rightLocator) rightLocator = nullptr;
            return;
        }
        invalidate();
        return;
    }
    PTimeView::update(sender, message);
}

int PTimeScaleView::handleMessage(FMessage* message) {
    if (message->isId(GAction::canPerformMessage) || message->isId(GAction::submitMessage)) return 0;
    if (message->isId(PTimeEditor::contextMenuMessage)) return -1;
    return PTimeView::handleMessage(message);
}

// ---- Drawing -----------------------------------------------------------------------------

bool PTimeScaleView::drawGrid(UDrawPort& port, const URect& rect) {
    PTimeScale* scale = getTimeScale();
    if (!scale) return false;
    if (mode & secondColoursMode) {
        port.setBrush(UBrush(namedColour(0)));
    } else {
        port.setBrush(getViewBackground());
    }
    port.fillRect(rect);
    useTextFont(port);
    drawBand(port, rect);
    if (scale->getDisplayDomain().isMusical()) {
        drawMusicalLabels(port, rect);
    } else {
        drawLinearLabels(port, rect);
    }
    return true;
}

void PTimeScaleView::useTextFont(UDrawPort& port) const {
    useSchemeFont(port, textFont, namedColour((mode & secondColoursMode) ? 1 : 0));
}

void PTimeScaleView::useSubdivisionFont(UDrawPort& port) const {
    useSchemeFont(port, subdivisionFont, namedColour(colourOf(2)));
}

int PTimeScaleView::colourOf(int kind) const {
    static constexpr int plain[] { 6, 8, 10, 0 };
    static constexpr int second[] { 9, 7, 4, 1 };
    const int k = std::clamp(kind, 0, PTimeScale::maxGridKind);
    return (mode & secondColoursMode) ? second[k] : plain[k];
}

void PTimeScaleView::drawBand(UDrawPort& port, const URect& rect) {
    TransportDevice* device = TransportDevice::get();
    if (!(mode & locatorsMode) || !device) return;
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(device->getLeftLocator(), left);
    timeToPixel(device->getRightLocator(), right);
    if (draggedLocator >= 0) (draggingLeft ? left : right) = draggedLocator;
    int colour = bandColour;
    if (left > right) {
        std::swap(left, right);
        colour = reversedBandColour;
    }
    URect band(left, bandTop, right, bandBottom);
    if (!band.intersect(rect) || band.isEmpty()) return;
    port.setBrush(UBrush(namedColour(colour)));
    port.fillRect(band);
}

void PTimeScaleView::drawTick(UDrawPort& port, std::int32_t column, int kind) {
    port.setPen(UPen(namedColour(colourOf(kind))));
    port.moveTo(UPoint(column, 0));
    port.lineTo(UPoint(column, tickHeight(getHeight(), kind)));
}

std::string PTimeScaleView::shortenLabel(const std::string& text, int displayKind, bool subframesShown) {
    if (displayKind == TTimeDomain::seconds && endsWith(text, "000")) return text.substr(0, text.size() - 4);
    if (isTimecodeKind(displayKind) && !subframesShown && endsWith(text, "00")) return text.substr(0, text.size() - 3);
    return text;
}

std::string PTimeScaleView::labelOf(std::int64_t index, bool subframesShown) const {
    PTimeScale* scale = getTimeScale();
    TTime time;
    scale->getGridTime(index, time);
    TTimeValue value(scale->getDisplayDomain(), true);
    value.setTime(time);
    return shortenLabel(value.getText(), scale->getDisplayDomain().getKind(), subframesShown);
}

// The index of the nearest line of the largest kind left of the column, or 0.
std::int64_t PTimeScaleView::firstLabelIndex(std::int32_t column) const {
    PTimeScale* scale = getTimeScale();
    TTime time;
    scale->pixelToTime(column, time);
    std::int64_t index = 0;
    scale->getGridIndex(time, index);
    for (int steps = 0; steps < PTimeScale::maxGridLines && index > 0; ++steps) {
        if (scale->getGridKind(index) == PTimeScale::maxGridKind) break;
        --index;
    }
    return index;
}

void PTimeScaleView::drawLinearLabels(UDrawPort& port, const URect& rect) {
    PTimeScale* scale = getTimeScale();
    const double step = scale->getGridStep();
    if (!std::isfinite(step) || step <= 0.0) return;
    const TTime savedStart(scale->getRangeStart());
    if (!scale->isOwnTime()) {
        TTime shifted(savedStart);
        shifted.setValue(savedStart.getValue() +
                         TTime(TTimeDomain(), scale->getDisplayOffsetSeconds()).getValueIn(savedStart.getDomain()));
        scale->setRangeStart(shifted);
    }
    const SubframeSwitch subframes;
    const std::int32_t spacing = std::max<std::int32_t>(1, scale->getLabelSpacing());
    std::int64_t index = firstLabelIndex(rect.left);
    bool first = true;
    std::int32_t last = 0;
    for (int lines = 0; lines < PTimeScale::maxGridLines; ++lines, ++index) {
        std::int32_t column = 0;
        int kind = 0;
        scale->getGridLine(index, column, kind);
        if (column >= rect.right) break;
        if (first || column > last + minTickGap) {
            drawTick(port, column, kind);
            last = column;
            first = false;
        }
        if (spacing == 1 || index % spacing == 0)
            port.drawText(labelOf(index, subframes.wasOn()).c_str(), UPoint(column + labelIndent, getHeight()));
    }
    scale->setRangeStart(savedStart);
}

// ---- Preferences -------------------------------------------------------------------------

void PTimeScaleView::loadPreferences() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    std::int32_t value = zoomWhileLocating ? 1 : 0;
    if (defaults->readInt(preferenceSection, zoomWhileLocatingKey, value)) zoomWhileLocating = value != 0;
}

void PTimeScaleView::savePreferences() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(preferenceSection, zoomWhileLocatingKey, zoomWhileLocating ? 1 : 0);
}
