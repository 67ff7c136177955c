// The lane's gestures: moving the live value while Read is off, moving and
// drawing points, and the line tool. A drag collects its commands in one
// macro that becomes one undo step at the release.

#include "automation/MAutoListNode.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/MParamValueCommand.h"
#include "automation/lanes/PAutoLaneDrag.h"
#include "automation/lanes/PAutoTrackView.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "devices/PController.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MSimpleMoveCommand.h"
#include "graphed/GDrawTool.h"
#include "graphed/GLineManipulator.h"
#include "graphed/GLineTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "timeedit/PSnapper.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

struct PAutoTrackView::Drag {
    enum class Kind { live, draw, move };
    Kind kind { Kind::move };
    // A press on the curve between points makes a point there first.
    bool createsPoint { false };
    FSharedHolder<MMacroCommand> macro;
    // Drawing: the point reached last; moving: the pressed point.
    MParamEvent* current { nullptr };
    std::vector<MParamEvent*> moving;
    std::vector<double> startTimes;
    std::vector<float> startValues;
    // Drawing: the points whose value changed already have their command.
    std::vector<MParamEvent*> changed;
    UPoint last;
    int pressX { 0 };
    bool movedSideways { false };
    // A point made on the curve with Control held follows the line it was made on.
    bool followsLine { false };
    double lineFromTime { 0.0 };
    float lineFromValue { 0.0f };
    double lineToTime { 0.0 };
    float lineToValue { 0.0f };
    // Moving: the earliest time (global seconds) of the moved points, once they moved.
    bool moved { false };
    double earliest { 0.0 };
};

namespace {

bool lineHeld(int modifiers) {
    return modifiers & UController::controlBit;
}

int autoLaneModifiers() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}

// A drag of points shows where the held point is and what it is worth next to the mouse.
PAutoLaneDrag* withLaneFeedback(PAutoLaneDrag* manipulator) {
    manipulator->addHook(new GStringFeedbackManipHook([](UView* view, const UPoint&, CmText& text) {
        auto* lane = dynamic_cast<PAutoTrackView*>(view);
        return lane && lane->dragFeedbackText(text);
    }));
    return manipulator;
}

}  // namespace

void PAutoTrackView::dropDrag() {
    delete drag;
    drag = nullptr;
}

// ---- Manipulators ---------------------------------------------------------------------------

GManipulator* PAutoTrackView::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (!tool || tag < 0 || !isEditable()) return new GNullManipulator(true);
    const int modifiers = autoLaneModifiers();
    if (tool->isKindOf("GSelectTool")) {
        if (isLocked()) return nullptr;
        if (!isReadOn() && liveValue) {
            const int liveY = valueToY(liveValue->getNormalized(), getFrame().getHeight(), getReductionMode());
            if (modifiers == 0 && std::abs(point.y - liveY) > hitDistance) return new GNullManipulator(true);
            delete drag;
            drag = new Drag;
            drag->kind = Drag::Kind::live;
            return new PAutoLaneDrag(this, point, nullptr);
        }
        if (modifiers & UController::shiftBit) return nullptr;
        if (MParamEvent* hit = pointNear(point)) {
            delete drag;
            drag = new Drag;
            drag->current = hit;
            return withLaneFeedback(new PAutoLaneDrag(this, point, hit));
        }
        const float onCurve = curveValueAt(secondsAt(point.x));
        if (std::abs(valueToY(onCurve, getFrame().getHeight(), getReductionMode()) - point.y) > hitDistance)
            return nullptr;
        delete drag;
        drag = new Drag;
        drag->createsPoint = true;
        return withLaneFeedback(new PAutoLaneDrag(this, point, nullptr));
    }
    if (tool->isKindOf("GLineTool")) {
        if (getReductionMode() == MAutomationTrack::reduceSteps || isLocked()) return new GNullManipulator(true);
        return new GLineManipulator(this, point);
    }
    if (tool->isKindOf("GDrawTool")) {
        if (isLocked()) return new GNullManipulator(true);
        if (!isReadOn()) {
            if (UValue* read = getAutomationTrack()->getAutomation().getReadValue()) read->userSetValue(1);
        }
        delete drag;
        drag = new Drag;
        drag->kind = Drag::Kind::draw;
        return withLaneFeedback(new PAutoLaneDrag(this, point, nullptr));
    }
    return PTrackView::createManipulatorFor(tool, point);
}

bool PAutoTrackView::trackObject(GManipulator* manipulator, const UPoint& point) {
    if (!drag || !manipulator || !isEditable()) return true;
    const int modifiers = autoLaneModifiers();
    if (drag->kind == Drag::Kind::live) {
        if (!liveValue) return true;
        const float v = yToValue(point.y, getFrame().getHeight(), getReductionMode());
        const int min = liveValue->getMin();
        liveValue->userSetValue(min + static_cast<int>(v * static_cast<float>(liveValue->getMax() - min)));
        if (manipulator->getPhase() == GManipulator::phaseEnd) {
            delete drag;
            drag = nullptr;
        }
        return true;
    }
    if (isLocked()) return true;
    switch (manipulator->getPhase()) {
    case GManipulator::phaseBegin: beginDrag(point, modifiers); break;
    case GManipulator::phaseMove:
        if (drag->kind == Drag::Kind::draw)
            drawStroke(point);
        else
            movePoints(point, modifiers);
        break;
    case GManipulator::phaseEnd:
        if (!point.equals(drag->last)) {
            if (drag->kind == Drag::Kind::draw)
                drawStroke(point);
            else
                movePoints(point, modifiers);
        }
        endDrag(modifiers);
        break;
    default: break;
    }
    return true;
}

bool PAutoTrackView::finishManipulation(GManipulator* manipulator) {
    auto* line = dynamic_cast<GLineManipulator*>(manipulator);
    if (line) {
        replaceByLine(line->getLeftPoint(), line->getRightPoint());
        return true;
    }
    if (dynamic_cast<PAutoLaneDrag*>(manipulator)) return true;
    return PTrackView::finishManipulation(manipulator);
}

// ---- Commands -------------------------------------------------------------------------------

MMacroCommand& PAutoTrackView::dragMacro() {
    if (!drag->macro) {
        drag->macro.reset(new MMacroCommand);
        drag->macro->setState(MCommand::doneState);
    }
    return *drag->macro;
}

MParamEvent* PAutoTrackView::insertPoint(double globalSeconds, float value) {
    MEditContext* context = getContext();
    const double local = std::max(0.0, context ? context->toLocal(globalSeconds) : globalSeconds);
    auto* point = new MParamEvent(local, tag, value, false);
    dragMacro().doAndAppend(new MInsertCommand(point, getPointList()));
    return point;
}

void PAutoTrackView::setPointValue(MParamEvent* point, float value) {
    if (point->getValue() == value) return;
    point->retain();
    dragMacro().doAndAppend(new MParamValueCommand(point, getPointList(), value));
    point->release();
}

void PAutoTrackView::setPointTime(MParamEvent* point, double globalSeconds) {
    MEditContext* context = getContext();
    const double local = context ? context->toLocal(globalSeconds) : globalSeconds;
    if (point->getStart() == local) return;
    dragMacro().doAndAppend(new MSimpleMoveCommand(point, getPointList(), local));
}

// ---- Drags ----------------------------------------------------------------------------------

void PAutoTrackView::beginDrag(const UPoint& point, int modifiers) {
    const int height = getFrame().getHeight();
    const int mode = getReductionMode();
    const double t = secondsAt(point.x);
    drag->last = point;
    drag->pressX = point.x;
    if (drag->kind == Drag::Kind::draw) {
        MParamEvent* before = lastPointBefore(t + neighbourGap);
        if (before && pointX(before) == point.x)
            drag->current = before;
        else
            drag->current = insertPoint(t, yToValue(point.y, height, mode));
        return;
    }
    GSelection* selection = getSelection();
    if (drag->createsPoint) {
        MParamEvent* before = lastPointBefore(t);
        MParamEvent* after = before ? before->nextSameTag() : firstPointFrom(t);
        const float onCurve = curveValueAt(t);
        if (lineHeld(modifiers) && after) {
            drag->followsLine = true;
            MAutomationTrack* automation = getAutomationTrack();
            drag->lineFromTime = before ? eventStart(before) : 0.0;
            drag->lineFromValue = before ? before->getValue() : automation->getParameterValue(tag);
            drag->lineToTime = eventStart(after);
            drag->lineToValue = after->getValue();
        }
        drag->current = insertPoint(t, drag->followsLine ? onCurve : yToValue(point.y, height, mode));
    }
    MParamEvent* pressed = drag->current;
    if (!pressed) return;
    if (selection && !selection->includes(pressed)) {
        deselectOwnPoints();
        selection->add(pressed);
        selection->changeDone();
    }
    for (MParamEvent* each : tagPoints())
        if (each == pressed || (selection && selection->includes(each))) {
            drag->moving.push_back(each);
            drag->startTimes.push_back(eventStart(each));
            drag->startValues.push_back(each->getValue());
        }
    refreshListSelection();
    redraw();
}

void PAutoTrackView::drawStroke(const UPoint& point) {
    const int height = getFrame().getHeight();
    const int mode = getReductionMode();
    const double t = secondsAt(point.x);
    const float mouseValue = yToValue(point.y, height, mode);
    const bool sideways = std::abs(point.x - drag->last.x) >= strokeStep;
    const double fromX = drag->last.x;
    const float fromValue = yToValue(drag->last.y, height, mode);
    auto valueAt = [&](int x) {
        if (!sideways) return mouseValue;
        const double share = (x - fromX) / (point.x - fromX);
        const float v = static_cast<float>(fromValue + (mouseValue - fromValue) * std::clamp(share, 0.0, 1.0));
        return mode == MAutomationTrack::reduceSteps ? (v > 0.5f ? 1.0f : 0.0f) : v;
    };
    MParamEvent* current = drag->current;
    const bool right = t >= eventStart(current);
    for (;;) {
        if (pointX(current) == point.x || (right && eventStart(current) > t) || (!right && eventStart(current) < t))
            break;
        MParamEvent* next = right ? current->nextSameTag() : current->previousSameTag();
        if (!next || (right ? eventStart(next) > t : eventStart(next) < t)) break;
        current = next;
        setPointValue(current, valueAt(pointX(current)));
    }
    if (pointX(current) != point.x)
        current = insertPoint(t, mouseValue);
    else
        setPointValue(current, mouseValue);
    drag->current = current;
    drag->last = point;
}

void PAutoTrackView::movePoints(const UPoint& point, int modifiers) {
    if (drag->moving.empty() || !drag->current) return;
    const int height = getFrame().getHeight();
    const int mode = getReductionMode();
    const auto pressedAt = std::find(drag->moving.begin(), drag->moving.end(), drag->current) - drag->moving.begin();
    const double pressedTime = drag->startTimes[static_cast<std::size_t>(pressedAt)];
    const float pressedValue = drag->startValues[static_cast<std::size_t>(pressedAt)];
    // Time: snapped, never below 0, never onto or past a neighbour that stays.
    double change = 0.0;
    if (point.x != drag->pressX) drag->movedSideways = true;
    if (drag->movedSideways) {
        TTime time(TTimeDomain(), secondsAt(point.x));
        if (!(modifiers & UController::altBit))
            if (PSnapper* snap = getSnapper()) snap->snap(time, nullptr);
        change = time.getValue() - pressedTime;
        for (std::size_t i = 0; i < drag->moving.size(); ++i) {
            MParamEvent* each = drag->moving[i];
            change = std::max(change, -drag->startTimes[i]);
            MParamEvent* before = each->previousSameTag();
            while (before && std::find(drag->moving.begin(), drag->moving.end(), before) != drag->moving.end())
                before = before->previousSameTag();
            MParamEvent* after = each->nextSameTag();
            while (after && std::find(drag->moving.begin(), drag->moving.end(), after) != drag->moving.end())
                after = after->nextSameTag();
            if (before) change = std::max(change, eventStart(before) + neighbourGap - drag->startTimes[i]);
            if (after) change = std::min(change, eventStart(after) - neighbourGap - drag->startTimes[i]);
        }
    }
    // Value: no point leaves 0..1.
    float valueChange = yToValue(point.y, height, mode) - pressedValue;
    const auto [lowest, highest] = std::minmax_element(drag->startValues.begin(), drag->startValues.end());
    valueChange = std::clamp(valueChange, -*lowest, 1.0f - *highest);
    for (std::size_t i = 0; i < drag->moving.size(); ++i) {
        MParamEvent* each = drag->moving[i];
        const double newTime = drag->startTimes[i] + change;
        float newValue = drag->startValues[i] + valueChange;
        if (drag->followsLine && each == drag->current && drag->lineToTime > drag->lineFromTime) {
            const double share = (newTime - drag->lineFromTime) / (drag->lineToTime - drag->lineFromTime);
            newValue = static_cast<float>(drag->lineFromValue + (drag->lineToValue - drag->lineFromValue) * share);
        }
        setPointValue(each, std::clamp(newValue, 0.0f, 1.0f));
        setPointTime(each, newTime);
    }
    drag->last = point;
    drag->moved = true;
    drag->earliest = *std::min_element(drag->startTimes.begin(), drag->startTimes.end()) + change;
    if (followsSongPosition()) TransportDevice::get()->showPosition(TTime(TTimeDomain(), drag->earliest));
}

bool PAutoTrackView::followsSongPosition() {
    TransportDevice* device = TransportDevice::get();
    return device && device->isEditMode() && device->isStopped();
}

void PAutoTrackView::feedbackText(double globalSeconds, float value, CmText& out) const {
    FSharedHolder<TTimeValue> time(new TTimeValue(TTime(TTimeDomain(), globalSeconds), true));
    time->toString(out);
    MAutomationTrack* automation = getAutomationTrack();
    PController* controller = automation ? automation->getController() : nullptr;
    const UValue* live = liveValue ? liveValue : controller && tag >= 0 ? controller->getParameter(tag) : nullptr;
    if (!live) return;
    // A copy takes the value: the parameter itself and whoever follows it hear nothing.
    FSharedHolder<UValue> shown(static_cast<UValue*>(live->clone()));
    if (!shown) return;
    shown->setNotifyEnabled(false);
    shown->setNormalized(value);
    CmText valueText;
    shown->toString(valueText);
    out.append(feedbackSeparator);
    out.append(valueText.getChars());
}

bool PAutoTrackView::dragFeedbackText(CmText& out) const {
    if (!drag || drag->kind == Drag::Kind::live || !drag->current) return false;
    feedbackText(eventStart(drag->current), drag->current->getValue(), out);
    return true;
}

void PAutoTrackView::endDrag(int modifiers) {
    FSharedHolder<MMacroCommand> macro(std::move(drag->macro));
    const bool reduces = drag->kind == Drag::Kind::draw || (modifiers & UController::altBit);
    const bool locates = drag->moved && followsSongPosition();
    const double earliest = drag->earliest;
    delete drag;
    drag = nullptr;
    if (locates) TransportDevice::get()->setPosition(TTime(TTimeDomain(), earliest));
    MAutomationTrackEvent* track = getAutoTrack();
    if (!macro || macro->isEmpty() || !track) return;
    MRoot* root = track->getRoot();
    macro->performDone(editTitle, root, true);
    if (reduces) {
        auto* reduction = new MMacroCommand;
        if (track->reduce(tag, reduction)) {
            reduction->execute();
            macro->append(reduction);
            macro->cancelInsertRemovePairs();
        } else {
            reduction->release();
        }
    }
    redraw();
}

void PAutoTrackView::replaceByLine(const UPoint& from, const UPoint& to) {
    MAutoListNode* list = getPointList();
    MAutomationTrackEvent* track = getAutoTrack();
    if (from.x == to.x || !list || !track || tag < 0 || isLocked()) return;
    const int height = getFrame().getHeight();
    const int mode = getReductionMode();
    const double fromTime = secondsAt(from.x);
    const double toTime = secondsAt(to.x);
    MEditContext* context = getContext();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MParamEvent* point = firstPointFrom(fromTime); point && eventStart(point) <= toTime;
         point = point->nextSameTag())
        macro->append(new MRemoveCommand(point, list));
    for (const auto& [time, y] : { std::pair<double, int>(fromTime, from.y), std::pair<double, int>(toTime, to.y) }) {
        const double local = std::max(0.0, context ? context->toLocal(time) : time);
        macro->append(new MInsertCommand(new MParamEvent(local, tag, yToValue(y, height, mode), false), list));
    }
    macro->perform(editTitle, track->getRoot());
    redraw();
}
