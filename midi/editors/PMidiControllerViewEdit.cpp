// The controller lane's editing: values drawn with the draw tool (Alt inserts
// new events along the way), velocities drawn column by column, and values
// set along the line tool's line; each gesture is one "Edit Controller" step.

#include "midi/editors/PMidiControllerView.h"

#include "collect/FMessage.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "graphed/GAction.h"
#include "graphed/GDrawTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "midi/MMidiCVerticalCommand.h"
#include "midi/MMidiNote.h"
#include "midi/PMidiEvent.h"
#include "midi/editors/PMidiKeySender.h"
#include "midi/editors/PMidiViewer.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cmath>

namespace {

// The y of the line through two points at x.
double lineY(const UPoint& from, const UPoint& to, int x) {
    if (to.x == from.x) return to.y;
    return from.y + static_cast<double>(to.y - from.y) * (x - from.x) / (to.x - from.x);
}

int modifiersNow() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}

constexpr std::uint8_t statusOfKind[] { 0x90, 0xE0, 0xD0, 0xC0, 0xA0, 0xB0 };

}  // namespace

double PMidiControllerView::localTimeAt(int x) const {
    TTime time;
    pixelToTime(x, time);
    return getContext()->toLocal(time.getValueIn(TTimeDomain()));
}

MMidiEvent* PMidiControllerView::laneEventAt(double localTime) {
    for (MMidiEvent* event : laneEvents())
        if (event->getStart() == localTime) return event;
    return nullptr;
}

std::vector<MMidiEvent*> PMidiControllerView::laneEvents() {
    std::vector<MMidiEvent*> events;
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::unlockedMode));
    if (!accessor) return events;
    for (accessor->first(); !accessor->isDone();)
        if (auto* midi = dynamic_cast<MMidiEvent*>(accessor->next())) events.push_back(midi);
    return events;
}

void PMidiControllerView::changeValue(Drag& drag, MMidiEvent* event, int value) {
    if (event->getValue() == value) return;
    if (std::find(drag.changed.begin(), drag.changed.end(), event) == drag.changed.end()) {
        drag.changed.push_back(event);
        drag.macro->append(new MMidiCVerticalCommand(event, getContext()->getNode(), event->getValue()));
    }
    event->setValue(value);
}

void PMidiControllerView::sendValue(int value) {
    MMidiTrack* track = noteDisplay ? noteDisplay->getPartTrack() : nullptr;
    if (!track || kind == velocityKind) return;
    const std::uint8_t type = statusOfKind[kind];
    if (kind == pitchBendKind)
        PMidiKeySender::send(track, type, value & 0x7F, value >> 7);
    else if (kind == polyPressureKind || kind == controllerKind)
        PMidiKeySender::send(track, type, number, value);
    else
        PMidiKeySender::send(track, type, value, 0);
}

// ---- the draw tool ----------------------------------------------------------------------------

GManipulator* PMidiControllerView::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (!dynamic_cast<GDrawTool*>(tool) || !getContext()) return MEventViewer::createManipulatorFor(tool, point);
    trackDraw(point);
    return new GNullManipulator(true);
}

void PMidiControllerView::trackDraw(const UPoint& point) {
    Drag drag;
    drag.previous = point;
    drag.macro.reset(new MMacroCommand);
    if (kind != velocityKind) {
        GSelection* selection = getSelection();
        if (selection && !selection->isEmpty()) {
            hideSelection(selection);
            selection->removeAll();
        }
    }
    bool first = true;
    UPoint mouse = point;
    UPressTracker tracker(this);
    do {
        if (kind == velocityKind)
            drawVelocities(drag, mouse);
        else
            drawValues(drag, mouse, first, tracker.getModifiers());
        first = false;
        if (!tracker.waitAndPaint()) break;
        mouse = tracker.getMouse();
    } while (true);
    finishDrag(drag);
}

void PMidiControllerView::drawValues(Drag& drag, const UPoint& mouse, bool, int modifiers) {
    const int left = std::min(drag.previous.x, mouse.x);
    const int right = std::max(drag.previous.x, mouse.x);
    const bool line = right - left > shortValueDrag;
    const bool alt = modifiers & UController::altBit;
    const std::size_t changedBefore = drag.changed.size();
    if (alt) insertAlong(drag, left, right, drag.previous, mouse, line);
    const double t0 = localTimeAt(left);
    const double t1 = localTimeAt(right);
    const double atMouse = localTimeAt(mouse.x);
    const double atPrevious = localTimeAt(drag.previous.x);
    const std::vector<MMidiEvent*> events = laneEvents();
    for (std::size_t index = 0; index < events.size(); ++index) {
        MMidiEvent* event = events[index];
        const double start = event->getStart();
        const double end = index + 1 < events.size() ? events[index + 1]->getStart() : 1e300;
        const bool inEffectAtT0 = start <= t0 && end > t0;
        if (!inEffectAtT0 && !(start > t0 && start <= t1)) continue;
        int value = yToValue(mouse.y);
        if (line) {
            const bool holdsMouse = start <= atMouse && end > atMouse;
            const bool holdsPrevious = start <= atPrevious && end > atPrevious;
            if (holdsMouse && holdsPrevious)
                value = yToValue(alt ? drag.previous.y : mouse.y);
            else if (holdsPrevious)
                value = yToValue(drag.previous.y);
            else if (!holdsMouse)
                value = yToValue(static_cast<int>(lineY(drag.previous, mouse, columnOfLocal(start))));
        }
        changeValue(drag, event, value);
    }
    if (drag.changed.size() != changedBefore || !drag.macro->isEmpty()) {
        sendValue(yToValue(mouse.y));
        invalidate();
    }
    drag.previous = mouse;
}

// One event per grid position at most, and only where the value changes.
void PMidiControllerView::insertAlong(Drag& drag, int left, int right, const UPoint& from, const UPoint& to,
                                      bool line) {
    MEditContext* context = getContext();
    double lastTime = -1e300;
    int remembered = -1;
    for (int x = left; x <= right; ++x) {
        TTime time;
        pixelToTime(x, time);
        const double global = time.getValueIn(TTimeDomain());
        const double t = noteDisplay ? noteDisplay->snapLocalTime(global, false) : context->toLocal(global);
        if (t == lastTime) continue;
        lastTime = t;
        const int value = yToValue(line ? static_cast<int>(lineY(from, to, x)) : to.y);
        if (MMidiEvent* existing = laneEventAt(t)) {
            remembered = existing->getValue();
            continue;
        }
        if (value == remembered) continue;
        remembered = value;
        MMidiEvent* made = makeEvent(t, value);
        if (!made) return;
        drag.changed.push_back(made);
        // The command takes over the creation reference and inserts at once.
        auto* insert = new MInsertCommand(made, context->getNode());
        insert->execute();
        drag.macro->append(insert);
    }
}

void PMidiControllerView::drawVelocities(Drag& drag, const UPoint& mouse) {
    const std::vector<MMidiEvent*> notes = laneEvents();
    GSelection* selection = getSelection();
    const auto columnGroup = [&](int column) {
        std::vector<MMidiEvent*> group;
        bool anySelected = false;
        for (MMidiEvent* note : notes)
            if (columnOfLocal(note->getStart()) == column) {
                group.push_back(note);
                anySelected = anySelected || (selection && selection->includes(note));
            }
        if (group.size() > 1 && anySelected)
            std::erase_if(group, [&](MMidiEvent* note) { return !selection->includes(note); });
        return group;
    };
    const auto groupAt = [&](int x) {
        int column = notes.empty() ? x : columnOfLocal(notes.front()->getStart());
        for (MMidiEvent* note : notes)
            if (columnOfLocal(note->getStart()) <= x) column = columnOfLocal(note->getStart());
        return columnGroup(column);
    };
    const int dx = mouse.x - drag.previous.x;
    if (std::abs(dx) <= shortVelocityDrag) {
        for (MMidiEvent* note : groupAt(mouse.x)) changeValue(drag, note, yToValue(mouse.y));
    } else {
        const int step = dx > 0 ? 1 : -1;
        for (int x = drag.previous.x + step; x != mouse.x + step; x += step)
            for (MMidiEvent* note : columnGroup(x))
                changeValue(drag, note, yToValue(static_cast<int>(lineY(drag.previous, mouse, x))));
    }
    if (!drag.changed.empty()) {
        if (noteDisplay && noteDisplay->getColorMode() == PMidiViewer::velocityMode) noteDisplay->invalidate();
        invalidate();
    }
    drag.previous = mouse;
}

void PMidiControllerView::finishDrag(Drag& drag) {
    if (drag.macro->isEmpty()) return;
    MEditContext* context = getContext();
    context->getNode()->changed(1);
    drag.macro->performDone(editTitle, context->getRoot(), true);
}

// ---- the line tool ----------------------------------------------------------------------------

int PMidiControllerView::lineManipulation(const UPoint& startPoint, const UPoint& endPoint, bool modified) {
    MEditContext* context = getContext();
    if (!context) return 0;
    const UPoint& from = startPoint.x <= endPoint.x ? startPoint : endPoint;
    const UPoint& to = startPoint.x <= endPoint.x ? endPoint : startPoint;
    const double t0 = localTimeAt(from.x);
    const double t1 = localTimeAt(to.x);
    const auto lineValue = [&](int x) { return yToValue(static_cast<int>(std::lround(lineY(from, to, x)))); };
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    const std::vector<MMidiEvent*> events = laneEvents();
    std::vector<MMidiEvent*> touched;
    for (std::size_t index = 0; index < events.size(); ++index) {
        MMidiEvent* event = events[index];
        const double start = event->getStart();
        const double end = index + 1 < events.size() ? events[index + 1]->getStart() : 1e300;
        const bool inEffect = kind != velocityKind && start <= t0 && end > t0;
        if (!inEffect && !(start >= t0 && start <= t1)) continue;
        touched.push_back(event);
        const int value = lineValue(std::max(columnOfLocal(start), from.x));
        if (value != event->getValue()) macro->append(new MMidiCVerticalCommand(event, context->getNode(), value));
    }
    if (!modified && kind != velocityKind) {
        double lastTime = -1e300;
        int previous = -1;
        const double partStart = 0.0;
        for (int x = from.x; x <= to.x; ++x) {
            TTime time;
            pixelToTime(x, time);
            const double global = time.getValueIn(TTimeDomain());
            double t = context->toLocal(global);
            if (isSnapOn() && noteDisplay) t = noteDisplay->snapLocalTime(global, true);
            if (t < partStart || t == lastTime) continue;
            if (t > t1) break;
            lastTime = t;
            const int value = lineValue(x);
            if (MMidiEvent* existing = laneEventAt(t)) {
                if (value == previous) {
                    existing->retain();
                    macro->append(new MRemoveCommand(existing, context->getNode()));
                }
            } else if (value != previous) {
                if (MMidiEvent* made = makeEvent(t, value)) macro->append(new MInsertCommand(made, context->getNode()));
            }
            previous = value;
        }
    }
    macro->performIfNotEmpty(editTitle, context->getRoot());
    return 1;
}

int PMidiControllerView::handleMessage(FMessage* message) {
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getName() == lineActionName) {
            auto* start = dynamic_cast<UPoint*>(action->getObjectAttribute("Start"));
            auto* end = dynamic_cast<UPoint*>(action->getObjectAttribute("End"));
            if (!start || !end) return 0;
            if (message->isId(GAction::canPerformMessage)) return 1;
            return lineManipulation(*start, *end, modifiersNow() != 0);
        }
        if (action && action->getName() == "Select All" && kind == velocityKind && noteDisplay)
            return noteDisplay->handleMessage(message);
    }
    return MEventViewer::handleMessage(message);
}
