#include "zspmixer/SpeakerArrangementView.h"

#include "collect/FClass.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

TARVEX_DEFINE_CLASS(SpeakerArrangementView, UView, 0)

namespace {

constexpr std::uint32_t backgroundColor { 0xFFFFFF };
constexpr std::uint32_t axisColor { 0xA0A0A0 };
constexpr std::uint32_t circleColor { 0x000000 };
constexpr std::uint32_t speakerColor { 0x0000FF };
constexpr std::uint32_t labelColor { 0x000000 };
constexpr double degreesPerRadian { 180.0 / std::numbers::pi };
// The label stands off the square's corner.
constexpr int labelOffset { 6 };

}  // namespace

SpeakerArrangementView::SpeakerArrangementView(const URect& frame, ZSPSpeakerArrangement* arrangement)
    : UView(frame, nullptr), arrangement(arrangement, nullptr) {
}

SpeakerArrangementView::~SpeakerArrangementView() = default;

ZSPSpeakerArrangement* SpeakerArrangementView::getArrangement() const {
    return static_cast<ZSPSpeakerArrangement*>(arrangement.getPreset());
}

UPoint SpeakerArrangementView::getCentre() const {
    return UPoint(getWidth() / 2, getHeight() / 2);
}

double SpeakerArrangementView::getPlotRadius() const {
    return plotShare * (getWidth() / 2.0);
}

bool SpeakerArrangementView::getSpeakerPoint(const ZSPSpeakerProperties& speaker, UPoint& out) const {
    if (speaker.getAzimuth(false) >= unplacedAzimuth) return false;
    const double angle = speaker.getAzimuth(true);
    const double distance = speaker.getRadius() * getPlotRadius();
    const UPoint centre = getCentre();
    out = UPoint(centre.x + static_cast<int>(std::lround(std::cos(angle) * distance)),
                 centre.y - static_cast<int>(std::lround(std::sin(angle) * distance)));
    return true;
}

int SpeakerArrangementView::speakerAt(const UPoint& point) const {
    if (!getArrangement()) return -1;
    for (int i = 0; i < getArrangement()->getSpeakerCount(); ++i) {
        UPoint place;
        if (!getSpeakerPoint(*getArrangement()->getSpeaker(i), place)) continue;
        if (std::abs(place.x - point.x) <= pickDistance && std::abs(place.y - point.y) <= pickDistance) return i;
    }
    return -1;
}

bool SpeakerArrangementView::drawContent(const URect&) {
    UDrawPort port(this);
    const URect whole(getWidth(), getHeight());
    port.setBrush(UBrush(UColor::fromRgb(backgroundColor)));
    port.fillRect(whole);
    const UPoint centre = getCentre();
    port.setPen(UPen(UColor::fromRgb(axisColor)));
    port.moveTo(UPoint(0, centre.y));
    port.lineTo(UPoint(getWidth(), centre.y));
    port.moveTo(UPoint(centre.x, 0));
    port.lineTo(UPoint(centre.x, getHeight()));
    const int radius = static_cast<int>(std::lround(getPlotRadius()));
    port.setPen(UPen(UColor::fromRgb(circleColor)));
    port.frameOval(URect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius));
    if (getArrangement())
        for (int i = 0; i < getArrangement()->getSpeakerCount(); ++i)
            drawSpeaker(port, *getArrangement()->getSpeaker(i));
    return true;
}

void SpeakerArrangementView::drawSpeaker(UDrawPort& port, const ZSPSpeakerProperties& speaker) const {
    UPoint place;
    if (!getSpeakerPoint(speaker, place)) return;
    port.setPen(UPen(UColor::fromRgb(speakerColor)));
    port.moveTo(getCentre());
    port.lineTo(place);
    const int half = speakerSize / 2;
    port.setBrush(UBrush(UColor::fromRgb(speakerColor)));
    port.fillRect(URect(place.x - half, place.y - half, place.x + half, place.y + half));
    port.setPen(UPen(UColor::fromRgb(labelColor)));
    port.drawText(speaker.getShortName().getChars(), UPoint(place.x + labelOffset, place.y - labelOffset));
}

bool SpeakerArrangementView::mouseDown(const UPoint& point) {
    const int index = speakerAt(point);
    if (index < 0) return true;
    UPressTracker tracker(this);
    UPoint last = point;
    while (tracker.waitAndPaint()) {
        const UPoint pointer = tracker.getMouse();
        if (pointer.x == last.x && pointer.y == last.y) continue;
        last = pointer;
        dragSpeaker(index, pointer, tracker.getModifiers());
    }
    return true;
}

void SpeakerArrangementView::dragSpeaker(int index, const UPoint& point, int modifiers) {
    ZSPSpeakerProperties* speaker = getArrangement() ? getArrangement()->getSpeaker(index) : nullptr;
    if (!speaker) return;
    const UPoint centre = getCentre();
    const double dx = point.x - centre.x;
    const double dy = centre.y - point.y;
    if (modifiers & radiusModifier) {
        const double plot = getPlotRadius();
        if (plot <= 0) return;
        speaker->setRadius(static_cast<float>(std::min(std::hypot(dx, dy) / plot, static_cast<double>(maxRadius))));
    } else {
        if (dx == 0 && dy == 0) return;
        speaker->setAzimuth(static_cast<float>(std::atan2(dy, dx) * degreesPerRadian), false);
    }
    getArrangement()->changed(1);
    invalidate();
}
