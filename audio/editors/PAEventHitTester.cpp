// The hit tests of the audio event handles and the manipulator a press on one starts.

#include "audio/editors/PAEventHitTester.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/editors/GCFMoveManipulator.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAFadeFeedback.h"
#include "audio/editors/PAVolumeFeedback.h"
#include "audio/editors/PVolumeManipulator.h"
#include "collect/FSharedHolder.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MTimeViewFinder.h"
#include "tools/PCurveManipulator.h"
#include "tools/PSizeEventManipulator.h"
#include "transport/TTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool isLockedForOthers(const MEvent* event) {
    return event->hasFlag(MEvent::lockedForOthersFlag);
}

bool isSelectedIn(MTimeView* view, MEvent* event) {
    GSelection* selection = view->getSelection();
    return selection ? selection->includes(event) : event->isSelected();
}

// The other selected audio events when the selection holds two or more objects.
std::vector<MAudioEvent*> otherSelected(MTimeView* view, MAudioEvent* pressed) {
    std::vector<MAudioEvent*> others;
    GSelection* selection = view->getSelection();
    if (!selection || selection->getCount() < 2) return others;
    for (int index = 0; index < selection->getCount(); ++index)
        if (auto* event = dynamic_cast<MAudioEvent*>(selection->at(index)); event && event != pressed)
            others.push_back(event);
    return others;
}

MTimeView* viewOf(MTimeViewFinder* finder, MTimeView* view, MEvent* event) {
    return finder ? finder->findView(event) : view;
}

MInterpolator* fadeCurveOf(MAudioEvent* event, bool fadeIn) {
    if (MInterpolator* own = fadeIn ? event->getFadeInCurve() : event->getFadeOutCurve()) return own;
    if (fadeIn && event->getFadeIn()) return event->getFadeIn()->getCurve();
    if (!fadeIn && event->getFadeOut()) return event->getFadeOut()->getCurve();
    MAutoFadeSetting* settings = MAutoFadeSetting::getDefaultSetting(false);
    if (!settings) return nullptr;
    return fadeIn ? settings->getFadeInCurve() : settings->getFadeOutCurve();
}

// The zone's edges take its outer pixels once it is wide enough; the rest is body.
int zoneKind(const URect& zone, int x) {
    if (zone.getWidth() >= PAEventHitTester::edgeZoneMinimum) {
        if (x >= zone.right - PAEventHitTester::edgeZoneWidth) return PAEventHitTester::crossfadeRightEdge;
        if (x < zone.left + PAEventHitTester::edgeZoneWidth) return PAEventHitTester::crossfadeLeftEdge;
    }
    return PAEventHitTester::crossfadeBody;
}

}  // namespace

int PAEventHitTester::columnIn(MTimeView* view, double globalSeconds) {
    std::int32_t column = 0;
    view->PTimeView::timeToPixel(TTime(TTimeDomain(), globalSeconds), column);
    return column;
}

double PAEventHitTester::timeAt(MTimeView* view, int column) {
    TTime time;
    view->PTimeView::pixelToTime(column, time);
    return time.getValue();
}

MEditContext* PAEventHitTester::contextFor(MTimeViewFinder* finder, MTimeView* view, MEvent* event) {
    MEditContext* found = finder ? finder->getContextFor(event) : nullptr;
    return found ? found : view->getContext();
}

void PAEventHitTester::clear() {
    hitEvent = nullptr;
    hitKind = 0;
}

int PAEventHitTester::volumeLineY(const URect& rect, float volume) {
    const double v = std::clamp(static_cast<double>(volume), 0.0, 1.0);
    return rect.top + static_cast<int>((rect.bottom - rect.top) * (1.0 - v));
}

bool PAEventHitTester::insetRect(MTimeView* view, MAudioEvent* event, URect& out, int top) {
    if (!view || !view->getObjectRect(event, out)) return false;
    out.top = top == INT_MIN ? out.top + rectInset : top;
    out.bottom -= rectInset;
    return true;
}

bool PAEventHitTester::isEditableSize(const URect& rect) {
    return rect.getHeight() >= editableSize || rect.getWidth() >= editableSize;
}

// A small event takes part when it is selected or nothing is.
bool PAEventHitTester::takesPart(MTimeView* view, MAudioEvent* event, const URect& rect) {
    if (isEditableSize(rect)) return true;
    GSelection* selection = view->getSelection();
    return !selection || selection->getCount() == 0 || isSelectedIn(view, event);
}

// As the drawer has it, without an event rectangle and without covered partners.
PAEventHitTester::Geometry PAEventHitTester::geometryOf(MTimeView* view, MAudioEvent* event, MEditContext* context) {
    Geometry geometry;
    if (!context) context = view->getContext();
    PAEventDrawer drawer(nullptr, view, event, false, URect(), context);
    drawer.computeFadeGeometry(nullptr, false);
    geometry.fadeInEnd = drawer.getFadeInEnd();
    geometry.fadeOutStart = drawer.getFadeOutStart();
    if (context) {
        geometry.start = columnIn(view, context->getStart(event));
        geometry.end = columnIn(view, context->getEnd(event));
    }
    return geometry;
}

// ---- Hit tests ---------------------------------------------------------------------------

bool PAEventHitTester::hitFadeHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int volumeY,
                                     int* grabOffset) {
    if (!view || !event || point.y < volumeY || point.y > volumeY + handleSize || isLockedForOthers(event))
        return false;
    const Geometry g = geometryOf(view, event, nullptr);
    const int x = point.x;
    int kind = fadeInHandle;
    if (g.fadeInEnd <= x && x <= g.fadeInEnd + handleSize) {
        if (event->getLeftEvent()) return false;
        if (g.fadeOutStart - g.start < handleSize && x < g.start + handleSize) kind = fadeOutHandle;
    } else if (g.fadeOutStart - handleSize <= x && x <= g.fadeOutStart) {
        if (event->getCrossFadePartner()) return false;
        kind = fadeOutHandle;
        if (g.end - g.fadeInEnd < handleSize && x > g.end - handleSize) kind = fadeInHandle;
    } else {
        return false;
    }
    hitEvent = event;
    hitKind = kind;
    if (grabOffset) *grabOffset = (kind == fadeInHandle ? g.fadeInEnd : g.fadeOutStart) - x;
    return true;
}

bool PAEventHitTester::hitCrossfade(MTimeView* view, MAudioEvent* event, const UPoint& point, URect* zone) {
    if (!view || !event || isLockedForOthers(event)) return false;
    MEditContext* context = view->getContext();
    if (!context) return false;
    const int height = view->getFrame().getHeight();
    MAudioEvent* first = nullptr;
    URect found;
    if (MAudioEvent* partner = event->getCrossFadePartner()) {
        const URect end(columnIn(view, context->getStart(partner)), 0, columnIn(view, context->getEnd(event)), height);
        if (end.contains(point)) {
            first = event;
            found = end;
        }
    }
    if (MAudioEvent* left = event->getLeftEvent(); !first && left) {
        if (isLockedForOthers(left)) return false;
        const URect start(columnIn(view, context->getStart(event)), 0, columnIn(view, context->getEnd(left)), height);
        if (start.contains(point)) {
            first = left;
            found = start;
        }
    }
    if (!first) return false;
    hitEvent = first;
    hitKind = zoneKind(found, point.x);
    if (zone) *zone = found;
    return true;
}

bool PAEventHitTester::hitEditHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int top) {
    URect rect;
    if (!view || !event || !view->getObjectRect(event, rect) || !takesPart(view, event, rect)) return false;
    URect inset;
    insetRect(view, event, inset, top);
    MAudioEvent* keptEvent = hitEvent;
    const int keptKind = hitKind;
    bool hit = hitFadeHandle(view, event, point, volumeLineY(inset, event->getVolume()), nullptr);
    if (!hit) hit = hitCrossfade(view, event, point, nullptr) && hitKind != crossfadeBody;
    hitEvent = keptEvent;
    hitKind = keptKind;
    return hit;
}

bool PAEventHitTester::hitVolumeHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int top) {
    URect inset;
    if (!view || !event || !insetRect(view, event, inset, top)) return false;
    const int y = volumeLineY(inset, event->getVolume());
    const Geometry g = geometryOf(view, event, nullptr);
    if (g.fadeOutStart - g.fadeInEnd < volumeHandleRoom) return false;
    const int middle = (g.fadeInEnd + g.fadeOutStart) / 2;
    const URect box(middle - volumeHandleHalfWidth, y, middle + volumeHandleHalfWidth, y + volumeHandleHeight);
    return box.contains(point);
}

// ---- The manipulator for a press ---------------------------------------------------------

GManipulator* PAEventHitTester::createManipulator(MTimeView* view, MAudioEvent* event, const UPoint& point,
                                                  const URect& area, MTimeViewFinder* finder) {
    URect rect;
    if (!view || !event || !view->getObjectRect(event, rect) || !takesPart(view, event, rect)) return nullptr;
    URect inset(rect.left, rect.top + rectInset, rect.right, rect.bottom - rectInset);
    const int volumeY = volumeLineY(inset, std::min(event->getVolume(), 1.0f));
    int grab = 0;
    if (hitFadeHandle(view, event, point, volumeY, &grab))
        return fadeManipulator(view, event, rect, volumeY, grab, finder);
    if (hitVolumeHandle(view, event, point, area.top)) return volumeManipulator(view, event, point);
    URect zone;
    if (hitCrossfade(view, event, point, &zone)) return crossfadeManipulator(view, point, zone, area, finder);
    return nullptr;
}

GManipulator* PAEventHitTester::fadeManipulator(MTimeView* view, MAudioEvent* event, const URect& rect, int volumeY,
                                                int grab, MTimeViewFinder* finder) {
    const bool fadeIn = hitKind == fadeInHandle;
    if (!isSelectedIn(view, event))
        if (GSelection* selection = view->getSelection()) {
            selection->setNotify(false);
            view->hideSelection(selection);
            selection->removeAll();
            selection->add(event);
            selection->setNotify(true);
            view->showSelection(selection);
        }
    MEditContext* context = view->getContext();
    const int bottom = rect.bottom - rectInset;
    const UPoint anchor(fadeIn ? rect.left : rect.right, bottom);
    URect limit(rect.left, volumeY, rect.right, volumeY + 1);
    if (!fadeIn)
        if (MAudioEvent* left = event->getLeftEvent()) limit.left = columnIn(view, context->getEnd(left));
    if (fadeIn)
        if (MAudioEvent* partner = event->getCrossFadePartner())
            limit.right = columnIn(view, context->getStart(partner));
    auto* manipulator = new PCurveManipulator(view, anchor, fadeCurveOf(event, fadeIn));
    auto feedback = std::make_shared<PAFadeFeedback>(event, fadeIn);
    manipulator->addHook(new GStringFeedbackManipHook(
        [feedback](UView* target, const UPoint& at, CmText& text) { return feedback->describe(target, at, text); }));
    addFadeEvents(manipulator, view, event, rect, volumeY, limit, finder);
    manipulator->setLimit(limit);
    manipulator->setOffset(UPoint(grab, 0));
    return manipulator;
}

// Every other selected event's fade moves by the pressed one's change, so each narrows
// the range the pressed handle may go.
void PAEventHitTester::addFadeEvents(PCurveManipulator* manipulator, MTimeView* view, MAudioEvent* event,
                                     const URect& rect, int volumeY, URect& limit, MTimeViewFinder* finder) {
    const bool fadeIn = hitKind == fadeInHandle;
    const Geometry pressed = geometryOf(view, event, nullptr);
    const int pressedWidth = fadeIn ? pressed.fadeInEnd - rect.left : rect.right - pressed.fadeOutStart;
    for (MAudioEvent* other : otherSelected(view, event)) {
        if (fadeIn ? other->getLeftEvent() != nullptr : other->getCrossFadePartner() != nullptr) continue;
        MTimeView* otherView = viewOf(finder, view, other);
        URect otherRect;
        if (!otherView || !otherView->getObjectRect(other, otherRect)) continue;
        MEditContext* otherContext = contextFor(finder, view, other);
        const Geometry g = geometryOf(otherView, other, otherContext);
        const URect otherInset(otherRect.left, otherRect.top + rectInset, otherRect.right,
                               otherRect.bottom - rectInset);
        const int otherY = volumeLineY(otherInset, std::min(other->getVolume(), 1.0f));
        const int width = fadeIn ? g.fadeInEnd - otherRect.left : otherRect.right - g.fadeOutStart;
        const UPoint anchor(fadeIn ? otherRect.left : otherRect.right, otherInset.bottom);
        // Its curve ends where its own fade end moves to: the pressed end's move from its own end.
        const int endOffset = fadeIn ? width - pressedWidth : pressedWidth - width;
        manipulator->addCurve(otherView, anchor, UPoint(endOffset, otherY - volumeY), fadeCurveOf(other, fadeIn));
        // The other rectangle shifted so that its fade end lies on the pressed one's.
        if (fadeIn) {
            const int d = width - pressedWidth;
            if (d < 0) limit.left = std::max(limit.left, rect.left - d);
            const int shift = pressed.fadeInEnd - g.fadeInEnd;
            limit.right = std::min(limit.right, otherRect.right + shift);
            if (MAudioEvent* partner = other->getCrossFadePartner())
                limit.right = std::min(limit.right, columnIn(otherView, otherContext->getStart(partner)) + shift);
        } else {
            const int d = pressedWidth - width;
            if (d >= 1) limit.right = std::min(limit.right, rect.right - d);
            const int shift = pressed.fadeOutStart - g.fadeOutStart;
            limit.left = std::max(limit.left, otherRect.left + shift);
            if (MAudioEvent* left = other->getLeftEvent())
                limit.left = std::max(limit.left, columnIn(otherView, otherContext->getEnd(left)) + shift);
        }
    }
}

GManipulator* PAEventHitTester::volumeManipulator(MTimeView* view, MAudioEvent* event, const UPoint& point) {
    auto* manipulator = new PVolumeManipulator(view, point);
    auto feedback = std::make_shared<PAVolumeFeedback>(event);
    manipulator->addHook(new GStringFeedbackManipHook(
        [feedback](UView* target, const UPoint& at, CmText& text) { return feedback->describe(target, at, text); }));
    manipulator->addEvent(event);
    for (MAudioEvent* other : otherSelected(view, event)) manipulator->addEvent(other);
    return manipulator;
}

GManipulator* PAEventHitTester::crossfadeManipulator(MTimeView* view, const UPoint& point, URect zone,
                                                     const URect& area, MTimeViewFinder* finder) {
    zone.top = area.top;
    zone.bottom = area.bottom;
    const URect limit(0, area.top, INT_MAX, area.bottom);
    if (hitKind == crossfadeBody) return bodyManipulator(view, point, zone, area, finder);
    return edgeManipulator(view, point, zone, limit, finder);
}

GManipulator* PAEventHitTester::edgeManipulator(MTimeView* view, const UPoint& point, const URect& zone, URect limit,
                                                MTimeViewFinder* finder) {
    MAudioEvent* first = hitEvent;
    MAudioEvent* second = first->getCrossFadePartner();
    MEditContext* context = view->getContext();
    if (!second || !context) return nullptr;
    const bool rightEdge = hitKind == crossfadeRightEdge;
    MAudioEvent* sized = rightEdge ? first : second;
    double minimumStart = 0.0;
    double maximumStart = 0.0;
    double minimumEnd = 0.0;
    double maximumEnd = 0.0;
    if (context->getSizeLimits(sized, 1, minimumStart, maximumStart, minimumEnd, maximumEnd)) {
        if (rightEdge) {
            limit.left = columnIn(view, minimumEnd);
            limit.right = columnIn(view, std::min(maximumEnd, context->getEnd(second)));
        } else {
            limit.left = columnIn(view, std::max(minimumStart, context->getStart(first)));
            limit.right = columnIn(view, maximumStart);
        }
    }
    auto* manipulator = new PSizeEventManipulator(view, point, rightEdge ? rightEdgeMode : leftEdgeMode, zone, limit,
                                                  sized, false, finder);
    manipulator->setOffset(UPoint((rightEdge ? zone.right : zone.left) - point.x, 0));
    manipulator->setOptions(edgeOptions);
    return manipulator;
}

GManipulator* PAEventHitTester::bodyManipulator(MTimeView* view, const UPoint& point, const URect& zone,
                                                const URect& area, MTimeViewFinder* finder) {
    MAudioEvent* first = hitEvent;
    MAudioEvent* second = first->getCrossFadePartner();
    MEditContext* context = view->getContext();
    if (!second || !context) return nullptr;
    URect range(INT_MIN / 2, zone.top, INT_MAX / 2, zone.bottom);
    double minimumStart = 0.0;
    double maximumStart = 0.0;
    double minimumEnd = 0.0;
    double maximumEnd = 0.0;
    if (context->getSizeLimits(second, 1, minimumStart, maximumStart, minimumEnd, maximumEnd))
        range.left = columnIn(view, minimumStart);
    if (context->getSizeLimits(first, 1, minimumStart, maximumStart, minimumEnd, maximumEnd))
        range.right = columnIn(view, maximumEnd);
    const URect drop(columnIn(view, context->getStart(first)), area.top, columnIn(view, context->getEnd(second)),
                     area.bottom);
    auto* manipulator = new GCFMoveManipulator(view, point, first->getCrossFade(), zone, range, drop);
    if (first->hasFlag(MEvent::inVirtualGroupFlag)) addGroupCrossfades(manipulator, view, first, zone, finder);
    return manipulator;
}

// Members of the first event's virtual group whose crossfades lie where this one lies move along.
void PAEventHitTester::addGroupCrossfades(GCFMoveManipulator* manipulator, MTimeView* view, MAudioEvent* first,
                                          const URect& zone, MTimeViewFinder* finder) {
    MEditContext* context = view->getContext();
    MRoot* root = context->getRoot();
    MEvent* group = root ? root->findVirtualGroupOf(first) : nullptr;
    MDataNode* members = group ? group->getNode() : nullptr;
    if (!members) return;
    const double start = context->getStart(first->getCrossFadePartner());
    const double end = context->getEnd(first);
    for (int index = 0; index < members->getEventCount(); ++index) {
        auto* member = dynamic_cast<MAudioEvent*>(members->getEventAt(index));
        MAudioEvent* partner = member ? member->getCrossFadePartner() : nullptr;
        if (!partner || member == first) continue;
        MTimeView* memberView = viewOf(finder, view, member);
        MEditContext* memberContext = contextFor(finder, view, member);
        if (!memberView || !memberContext) continue;
        const double memberStart = memberContext->getStart(partner);
        const double memberEnd = memberContext->getEnd(member);
        if (std::abs(memberStart - start) > groupTolerance || std::abs(memberEnd - end) > groupTolerance) continue;
        URect memberRect;
        if (!memberView->getObjectRect(member, memberRect)) continue;
        const URect memberZone(columnIn(memberView, memberStart), zone.top, columnIn(memberView, memberEnd),
                               zone.bottom);
        manipulator->addEvent(member, memberView, memberZone);
    }
}
