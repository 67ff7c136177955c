#include "audioprocess/processes/PStripAudioClipViewer.h"

#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PDbValue.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// The look-and-feel scheme's pen and brush of that index, else the named colour.
void stripSchemePen(UDrawPort& port, const UScheme* scheme, int index) {
    if (scheme)
        port.setPen(scheme->getPen(index));
    else
        port.setPenColorIndex(index);
}

void stripSchemeBrush(UDrawPort& port, const UScheme* scheme, int index) {
    if (scheme)
        port.setBrush(scheme->getBrush(index));
    else
        port.setBrushColorIndex(index);
}

}  // namespace

TARVEX_DEFINE_CLASS(PStripAudioClipViewer, PAudioClipViewer, 0)

PStripAudioClipViewer::PStripAudioClipViewer() {
    regions.setOwnership(CmContainer::Ownership::shares);
}

PStripAudioClipViewer::PStripAudioClipViewer(const URect& frame, PAudioClip* clip, PDbValue* open, PDbValue* close)
    : PAudioClipViewer(frame, clip) {
    regions.setOwnership(CmContainer::Ownership::shares);
    for (PDbValue* value : { open, close })
        if (value) {
            value->retain();
            value->addDependent(this);
        }
    openValue.reset(open);
    closeValue.reset(close);
}

PStripAudioClipViewer::~PStripAudioClipViewer() {
    for (PDbValue* value : { openValue.get(), closeValue.get() })
        if (value) value->removeDependent(this);
}

void PStripAudioClipViewer::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && (sender == openValue.get() || sender == closeValue.get())) {
        redraw();
        return;
    }
    PAudioClipViewer::update(sender, message);
}

void PStripAudioClipViewer::addRegion(MRegionMarker* region) {
    if (region == nullptr) {
        clearRegions();
        return;
    }
    regions.add(region);
    redraw();
}

void PStripAudioClipViewer::clearRegions() {
    regions.removeAll();
    redraw();
}

int PStripAudioClipViewer::laneCount() const {
    const PAudioClip* clip = getClip();
    return clip ? std::max(clip->getChannelCount(), 1) : 1;
}

int PStripAudioClipViewer::thresholdLine(const PDbValue* value) const {
    if (value == nullptr) return 0;
    return static_cast<int>((1.0 - value->getGain()) * getHeight() / (2.0 * laneCount()));
}

URect PStripAudioClipViewer::openHandle() const {
    if (!openValue) return URect();
    const int y = thresholdLine(openValue.get());
    return URect(0, y - handleSize / 2, handleSize, y + handleSize / 2);
}

URect PStripAudioClipViewer::closeHandle() const {
    if (!closeValue) return URect();
    const int y = thresholdLine(closeValue.get());
    const int w = getWidth();
    return URect(w - handleSize, y - handleSize / 2, w, y + handleSize / 2);
}

void PStripAudioClipViewer::drawRegions(UDrawPort& port, bool outline) const {
    const std::int64_t shown = getLength();
    if (shown <= 0) return;
    const double scale = static_cast<double>(getWidth()) / static_cast<double>(shown);
    const int h = getHeight();
    for (auto walk = regions.createIterator(); !walk->isDone();) {
        const auto* region = static_cast<const MRegionMarker*>(walk->next());
        const double from = region->getStart() * scale;
        const double to = (region->getStart() + region->getLength()) * scale;
        if (outline)
            port.frameRect(URect(static_cast<int>(from), 0, static_cast<int>(to), h));
        else
            port.fillRect(URect(static_cast<int>(std::lround(from)), 0, static_cast<int>(std::lround(to)), h));
    }
}

void PStripAudioClipViewer::drawThreshold(UDrawPort& port, const PDbValue* value, int colour) const {
    stripSchemePen(port, getScheme(), colour);
    const int lanes = laneCount();
    const int h = getHeight();
    const int w = getWidth();
    const int offset = thresholdLine(value);
    for (int i = 0; i < lanes; ++i) {
        for (const int y : { i * h / lanes + offset, (i + 1) * h / lanes - offset }) {
            port.moveTo(UPoint(0, y));
            port.lineTo(UPoint(w, y));
        }
    }
}

bool PStripAudioClipViewer::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    // The content paints every pixel of the rectangle: nothing to erase first.
    drawContent(rect);
    return true;
}

bool PStripAudioClipViewer::drawContent(const URect& updateRect) {
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    stripSchemeBrush(port, scheme, backgroundColour);
    port.fillRect(updateRect);
    stripSchemeBrush(port, scheme, regionColour);
    drawRegions(port, false);
    drawWaveform(&port, updateRect, 0);
    if (openValue) drawThreshold(port, openValue.get(), openColour);
    if (closeValue) drawThreshold(port, closeValue.get(), closeColour);
    stripSchemePen(port, scheme, regionFrameColour);
    drawRegions(port, true);
    if (openValue && closeValue) {
        for (const auto& [handle, colour] :
             { std::pair { openHandle(), openColour }, { closeHandle(), closeColour } }) {
            stripSchemeBrush(port, scheme, colour);
            port.fillRect(handle);
            if (scheme) scheme->drawRaisedBevel(&port, handle);
        }
    }
    return true;
}

bool PStripAudioClipViewer::mouseDown(const UPoint& point) {
    if (openValue && openHandle().contains(point)) {
        dragThreshold(openValue.get());
        return true;
    }
    if (closeValue && closeHandle().contains(point)) {
        dragThreshold(closeValue.get());
        return true;
    }
    return false;
}

void PStripAudioClipViewer::dragThreshold(PDbValue* value) {
    UController* controller = UController::get();
    const double lane = static_cast<double>(getHeight()) / (2.0 * laneCount());
    float asked = value->getGain();
    while (controller && getMouseButtons() != 0) {
        controller->flushPaint();
        if (win::WindowSystem* system = win::WindowSystem::get()) system->waitForInput(UController::tickPeriod);
        UPoint at;
        getMousePosition(at);
        const auto gain = static_cast<float>(1.0 - at.y / lane);
        // A gain the box limits is asked for once, not at every tick.
        if (gain != asked && gain != value->getGain()) {
            asked = gain;
            value->userSetGain(gain);
        }
    }
}
