// The drawer's marks over the waveform: sync point, fade and crossfade
// curves, volume line and handles; the wave style and its preferences.

#include "audio/editors/PAEventDrawer.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/PWaveDrawStyle.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"
#include "storage/FDefaultPool.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PTrackListSelection.h"

#include <algorithm>

namespace {

UTranslationRecord syncPoint { PAEventDrawer::syncPointText };

// Centred across and down.
constexpr int centredText { 0 };

const FInitializer drawerHook(&PAEventDrawer::startUp, PAEventDrawer::startUpHookName);

void verticalLine(UDrawPort* port, int x, int top, int bottom) {
    port->moveTo(UPoint(x, top));
    port->lineTo(UPoint(x, bottom));
}

void fillTriangle(UDrawPort* port, const UPoint& a, const UPoint& b, const UPoint& c) {
    UPolygon triangle;
    triangle.moveTo(a);
    triangle.addPoint(b);
    triangle.addPoint(c);
    triangle.addPoint(a);
    port->fillPolygon(triangle);
}

}  // namespace

// ---- Sync point ---------------------------------------------------------------------------

void PAEventDrawer::drawSyncPoint(const URect& eventRect, bool label) {
    if (!event || !context) return;
    const double snap = event->getSnapPoint();
    if (snap == event->getOffset() && !label) return;
    const int x = pixelOf(context->contentToGlobal(event, snap));
    const bool meets = x + syncLabelWidth >= clipRect.left && x < clipRect.right &&
                       x + syncLabelWidth >= eventRect.left && x < eventRect.right;
    if (label && eventRect.getHeight() > syncLabelMinHeight && meets) {
        URect saved;
        port->getClipRect(&saved);
        URect inside = eventRect;
        inside.intersect(saved);
        port->setClipRect(inside);
        port->setPenColorIndex(UColor::Named::black);
        verticalLine(port, x, eventRect.top, eventRect.bottom);
        port->setPenColorIndex(UColor::Named::blue);
        verticalLine(port, x + 1, eventRect.top, eventRect.bottom);
        const int top = eventRect.top + eventRect.getHeight() / 2 - syncLabelWidth / 2;
        const URect box(x + 1, top, x + 1 + syncLabelWidth, top + syncLabelWidth);
        port->setPenColorIndex(UColor::Named::black);
        port->frameRect(box);
        URect fill = box;
        fill.inset(1);
        port->setBrushColorIndex(UColor::Named::gray20);
        port->fillRect(fill);
        UScheme* scheme = UScheme::getCurrent();
        UFont font = scheme ? scheme->getFont(errorTextFont) : UFont();
        font.setColor(UColor(UColor::Named::black));
        port->setFont(font);
        const char letter[2] = { getTranslatedString(&syncPoint)[0], '\0' };
        port->drawTextInRect(letter, box, centredText, 0);
        port->setClipRect(saved);
        return;
    }
    if (x >= clipRect.left && x < clipRect.right && x >= eventRect.left && x < eventRect.right) {
        port->setPenColorIndex(UColor::Named::blue);
        verticalLine(port, x, eventRect.top + 2, eventRect.bottom - 2);
    }
}

// ---- Fades and volume ---------------------------------------------------------------------

bool PAEventDrawer::hasRangeSelection() const {
    GSelection* selection = view ? view->getSelection() : nullptr;
    return selection && selection->getKind() == GSelection::rangeKind;
}

bool PAEventDrawer::isSelected() const {
    if (!highlightSelection || !view) return false;
    GSelection* selection = view->getSelection();
    return selection && selection->getKind() != GSelection::rangeKind &&
           PTrackListSelection::includesEvent(*selection, event);
}

bool PAEventDrawer::isLockedForEdits() const {
    return event->hasFlag(MEvent::lockedForOthersFlag);
}

void PAEventDrawer::drawFadesAndVolume(const URect& body, const URect& eventRect) {
    if (!event || event->isMuted() || !hasState(geometryValid)) return;
    const bool selected = isSelected();
    const double volume = std::clamp(static_cast<double>(event->getVolume()), 0.0, 1.0);
    const int height = body.getHeight();
    const int y = body.top + static_cast<int>(height * (1.0 - volume));
    const int level = static_cast<int>(height * volume);
    if (y > body.top && (showVolumeCurvesAlways || selected || hasRangeSelection())) drawVolumeLine(y);
    if (selected && !isLockedForEdits() && fadeOutStart - fadeInEnd > volumeHandleRoom) drawVolumeHandle(y);
    drawStartFade(body, eventRect, y, level, selected);
    drawEndFade(body, eventRect, y, level, selected);
}

void PAEventDrawer::drawVolumeLine(int y) {
    port->setPenColorIndex(UColor::Named::lightBlue);
    port->moveTo(UPoint(fadeInEnd, y));
    port->lineTo(UPoint(fadeOutStart - 1, y));
}

void PAEventDrawer::drawVolumeHandle(int y) {
    const int middle = (fadeInEnd + fadeOutStart) / 2;
    port->setBrushColorIndex(UColor::Named::blue);
    port->fillRect(URect(middle - 3, y, middle + 4, y + handleSize));
}

void PAEventDrawer::drawCurve(MInterpolator* curve, int from, int to, int level, int y) {
    if (!curve) return;
    from = std::max(from, clipRect.left);
    to = std::min(to, clipRect.right);
    if (from > to) return;
    port->moveTo(UPoint(from, level - static_cast<int>(curve->getValue(from)) + y));
    for (int x = from; x <= to; ++x) port->lineTo(UPoint(x, level - static_cast<int>(curve->getValue(x)) + y));
}

// The crossfade partner's own fade under the same zone, at the partner's volume.
void PAEventDrawer::drawPartnerShape(MInterpolator* shape, int x0, int x1, int from, int to, const URect& body,
                                     const MAudioEvent* partner) {
    const double volume = std::clamp(static_cast<double>(partner->getVolume()), 0.0, 1.0);
    const int height = body.getHeight();
    const int y = body.top + static_cast<int>(height * (1.0 - volume));
    const int level = static_cast<int>(height * volume);
    FSharedHolder<MInterpolator> curve(makeFadeCurve(x0, x1, level, shape));
    drawCurve(curve.get(), from, to, level, y);
}

void PAEventDrawer::frameZone(const URect& zone) {
    URect meets = zone;
    meets.intersect(clipRect);
    if (meets.isEmpty()) return;
    port->setPenColorIndex(UColor::Named::lightBlue);
    port->frameRect(zone);
}

void PAEventDrawer::drawZoneLine(int x, const URect& body) {
    if (x < clipRect.left || x >= clipRect.right) return;
    port->setPenColorIndex(UColor::Named::black);
    verticalLine(port, x, body.top - 1, body.bottom);
}

void PAEventDrawer::drawStartFade(const URect& body, const URect& eventRect, int y, int level, bool selected) {
    const int f = fadeInEnd;
    const bool pending = hasState(startFadePending);
    if (!startPartner && !isLockedForEdits() && selected && clipRect.right >= f && clipRect.left <= f + handleSize) {
        port->setBrushColorIndex(pending ? UColor::Named::red : UColor::Named::blue);
        fillTriangle(port, UPoint(f, y), UPoint(f + handleSize, y), UPoint(f, y + handleSize));
    }
    MCrossFade* crossFade = startPartner ? startPartner->getCrossFade() : nullptr;
    if (eventRect.left == f || !(crossFade || showVolumeCurvesAlways || selected)) return;
    MInterpolator* shape = crossFade ? crossFade->getRightCurve() : event->getFadeInCurve();
    if (!fadeInCurve) fadeInCurve.reset(makeFadeCurve(eventRect.left, f, level, shape));
    port->setPenColorIndex(pending ? UColor::Named::red : crossFade ? UColor::Named::gray30 : UColor::Named::lightBlue);
    drawCurve(fadeInCurve.get(), eventRect.left + (crossFade ? 1 : 0), f, level, y);
    if (!crossFade) return;
    port->setPenColorIndex(pending ? UColor::Named::red : UColor::Named::gray30);
    drawPartnerShape(crossFade->getLeftCurve(), eventRect.left, f, eventRect.left + 1, f - 1, body, startPartner);
    frameZone(URect(eventRect.left + 1, body.top + 1, f, body.bottom - 1));
    drawZoneLine(f, body);
}

void PAEventDrawer::drawEndFade(const URect& body, const URect& eventRect, int y, int level, bool selected) {
    const int g = fadeOutStart;
    const bool pending = hasState(endFadePending);
    if (!endPartner && !isLockedForEdits() && selected && clipRect.left <= g - handleSize && clipRect.right >= g) {
        port->setBrushColorIndex(pending ? UColor::Named::red : UColor::Named::blue);
        fillTriangle(port, UPoint(g - 1, y), UPoint(g - 1 - handleSize, y), UPoint(g - 1, y + handleSize));
    }
    MCrossFade* crossFade = endPartner ? event->getCrossFade() : nullptr;
    if (eventRect.right == g || !(crossFade || showVolumeCurvesAlways || selected)) return;
    MInterpolator* shape = crossFade ? crossFade->getLeftCurve() : event->getFadeOutCurve();
    if (!fadeOutCurve) fadeOutCurve.reset(makeFadeCurve(g, eventRect.right, level, shape));
    port->setPenColorIndex(pending ? UColor::Named::red : crossFade ? UColor::Named::gray30 : UColor::Named::lightBlue);
    drawCurve(fadeOutCurve.get(), g, eventRect.right - (crossFade ? 1 : 0), level, y);
    if (!crossFade) return;
    port->setPenColorIndex(pending ? UColor::Named::red : UColor::Named::gray30);
    drawPartnerShape(crossFade->getRightCurve(), g, eventRect.right, g + 1, eventRect.right - 1, body, endPartner);
    frameZone(URect(g + 1, body.top + 1, eventRect.right, body.bottom - 1));
    drawZoneLine(g, body);
}

// ---- Wave style, curves and preferences ---------------------------------------------------

void PAEventDrawer::applyWaveStyle(PWaveDrawStyle& style) {
    switch (waveStyle) {
    case solid: style.flags |= PWaveDrawStyle::kSolid; break;
    case framed: style.flags = (style.flags & ~PWaveDrawStyle::kZeroLine) | PWaveDrawStyle::kFramed; break;
    case solidAndFramed: style.flags |= PWaveDrawStyle::kFramed | PWaveDrawStyle::kSolid; break;
    default: break;
    }
}

MInterpolator* PAEventDrawer::makeFadeCurve(int x0, int x1, double height, const MInterpolator* curve) {
    if (!curve) return nullptr;
    auto* copy = static_cast<MInterpolator*>(curve->clone());
    copy->setRanges(x0, x1, 0.0, height);
    copy->update();
    return copy;
}

bool PAEventDrawer::startUp() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return true;
    std::int32_t style = waveStyle;
    std::int32_t curves = showVolumeCurvesAlways ? 1 : 0;
    defaults->readInt(preferenceSection, waveStyleKey, style);
    defaults->readInt(preferenceSection, volumeCurvesKey, curves);
    waveStyle = std::clamp<std::int32_t>(style, solid, solidAndFramed);
    showVolumeCurvesAlways = curves != 0;
    addPreferences(GPreferenceManager::getGlobal());
    return true;
}

void PAEventDrawer::savePreferences() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->setInt(preferenceSection, waveStyleKey, waveStyle);
        defaults->setInt(preferenceSection, volumeCurvesKey, showVolumeCurvesAlways ? 1 : 0);
    }
}
