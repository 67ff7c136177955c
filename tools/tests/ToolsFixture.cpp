#include "tools/tests/ToolsFixture.h"

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelectionList.h"

bool EventRowView::getStartTime(TTime& out) {
    out.assign(seconds(0.0));
    return true;
}

bool EventRowView::getEndTime(TTime& out) {
    out.assign(seconds(100.0));
    return true;
}

MPartEvent* EventRowView::addEvent(double start, double length) {
    auto* event = new MPartEvent;
    event->setStart(start);
    event->setLength(length);
    events.emplace_back(event);
    return event;
}

int EventRowView::indexOf(const CmObject* object) const {
    for (std::size_t index = 0; index < events.size(); ++index)
        if (events[index].get() == object) return static_cast<int>(index);
    return -1;
}

bool EventRowView::holds(const MEvent* event) const {
    return indexOf(event) >= 0;
}

bool EventRowView::getObjectRect(CmObject* object, URect& out) {
    const int index = indexOf(object);
    if (index < 0) return false;
    const MPartEvent* event = events[static_cast<std::size_t>(index)].get();
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(seconds(event->getStart()), left);
    timeToPixel(seconds(event->getStart() + event->getLength()), right);
    if (rowHeight > 0) {
        const int top = (index % rows) * rowHeight;
        out = URect(left, top + 2, right, top + rowHeight - 2);
    } else {
        out = URect(left, 2, right, getFrame().getHeight() - 2);
    }
    return true;
}

CmObject* EventRowView::findObjectAt(const UPoint& point) {
    for (const auto& event : events) {
        URect rect;
        getObjectRect(event.get(), rect);
        if (point.x >= rect.left && point.x < rect.right &&
            (rowHeight <= 0 || (point.y >= rect.top && point.y < rect.bottom)))
            return event.get();
    }
    return nullptr;
}

bool EventRowView::collectObjectsInRect(const URect& rect, CmContainer& out) {
    bool found = false;
    for (const auto& event : events) {
        URect box;
        getObjectRect(event.get(), box);
        const bool rowMet = rowHeight <= 0 || (box.top <= rect.bottom && rect.top < box.bottom);
        if (box.left < rect.right && rect.left < box.right && rowMet && !event->isDisabled()) {
            out.add(event.get());
            found = true;
        }
    }
    return found;
}

GSelection* EventRowView::createSelection() {
    return new GSelectionList(this);
}

GManipulator* EventRowView::createManipulatorFor(GTool* tool, const UPoint& point) {
    return makeManipulator ? makeManipulator(this, point) : PTimeView::createManipulatorFor(tool, point);
}

// "Delete" removes the event from the row, "Mute Objects" and "Unmute Objects" set its mute flag.
int EventRowView::handleMessage(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return PTimeView::handleMessage(message);
    if (action->getName() == "Delete") return deleteAction(action, message->getId());
    if (message->getId() != GAction::submitMessage) return PTimeView::handleMessage(message);
    if (auto* list = dynamic_cast<CmContainer*>(action->getObjectAttribute("Objects"))) {
        std::vector<int> indices;
        auto walk = list->createIterator();
        while (!walk->isDone()) indices.push_back(indexOf(walk->next()));
        listed.emplace_back(action->getName().getChars(), indices);
        return 1;
    }
    const int index = indexOf(action->getObjectAttribute("Object"));
    submitted.emplace_back(action->getName().getChars(), index);
    if (index >= 0 && action->getName() == "Mute Objects") events[static_cast<std::size_t>(index)]->setMuted(true);
    if (index >= 0 && action->getName() == "Unmute Objects") events[static_cast<std::size_t>(index)]->setMuted(false);
    return 1;
}

// A deleted event stays in the row, disabled, so that undo can bring it back.
int EventRowView::deleteAction(GAction* action, std::int32_t message) {
    auto* event = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"));
    const int index = indexOf(event);
    if (index < 0) return 0;
    switch (message) {
    case GAction::submitMessage:
        submitted.emplace_back("Delete", index);
        if (!event->isDisabled()) action->setTarget(this);
        return 1;
    case GAction::doMessage:
    case GAction::redoMessage:
        event->setDisabled(true);
        action->setReversible(std::find(notUndoable.begin(), notUndoable.end(), event) == notUndoable.end());
        return 1;
    case GAction::undoMessage: event->setDisabled(false); return 1;
    default: return 0;
    }
}

void ToolsTest::SetUp() {
    WindowTest::SetUp();
    processor.reset(new GActionProcessor);
    GActionProcessor::setApplicationProcessor(processor.get());
    transport = std::make_unique<TGTransport>();
    editor = new PTimeEditor(URect(10, 10, 1110, 510), 0);
    editor->setSize(UPoint(1100, 500));
    editor->createTimeScale(URect(0, 40, viewportWidth + 4, 440));
    view = new EventRowView(URect(0, 0, 100, 300));
    editor->installTimeView(view, URect(0, 0, viewportWidth + 4, 300), 0);
    editor->attachTimeContext();
    auto* tool = new GSelectTool;
    view->setTool(tool);
    tool->release();
    editor->show();
    pump();
    editor->setVisibleRange(seconds(0.0), seconds(100.0), true);
    pump();
}

void ToolsTest::TearDown() {
    WindowTest::TearDown();
    transport.reset();
    GActionProcessor::setApplicationProcessor(nullptr);
    processor.reset();
}

UPoint ToolsTest::at(int x, int y) const {
    UPoint point(x, y);
    view->localToScreen(point);
    return point;
}

void ToolsTest::gesture(const std::vector<UPoint>& points) {
    backend->moveMouse({ points[0].x, points[0].y });
    backend->pressButton(win::MouseButton::left, ms);
    std::int64_t when = ms;
    for (std::size_t i = 1; i < points.size(); ++i) {
        when += 20 * ms;
        backend->moveMouse({ points[i].x, points[i].y }, when);
    }
    backend->releaseButton(win::MouseButton::left, when + 20 * ms);
    runFor(when + 800 * ms);
}
