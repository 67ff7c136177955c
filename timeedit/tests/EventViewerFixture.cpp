#include "timeedit/tests/EventViewerFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TTime.h"

#include <sstream>

TestEventViewer::TestEventViewer(const URect& frame, MEditContext* context) : MEventViewer(frame, context, context) {
    rows->setDefaultSize(rowHeight);
    rows->setCount(rowCount);
    setVerticalScale(rows.get());
}

int TestEventViewer::screenRow(int value) const {
    return hasViewFlag(reversedRowsFlag) ? value : rowCount - 1 - value;
}

int TestEventViewer::rowTop(int value) {
    return screenRow(value) * rowHeight;
}

bool TestEventViewer::getEventRect(MEvent* event, URect& out) {
    MEditContext* context = getContext();
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(at(context->getStart(event)), left);
    timeToPixel(at(context->getEnd(event)), right);
    const int top = oneBand ? 0 : rowTop(event->getVertical());
    out = URect(left, top, std::max(right, left + 1), top + rowHeight);
    return true;
}

bool TestEventViewer::drawEvent(MEvent*, UDrawPort& port, const URect& eventRect, const URect&) {
    port.setBrush(UBrush(UColor::fromRgb(boxRgb)));
    port.fillRect(eventRect);
    return true;
}

bool TestEventViewer::rowFromPixel(int y, int& row) {
    const int screen = y / rowHeight;
    if (y < 0 || screen >= rowCount) return false;
    row = hasViewFlag(reversedRowsFlag) ? screen : rowCount - 1 - screen;
    return true;
}

bool TestEventViewer::pixelFromRow(int row, int& y) {
    if (row < 0 || row >= rowCount) return false;
    y = rowTop(row);
    return true;
}

GSelection* TestEventViewer::createSelection() {
    if (!ranges) return MEventViewer::createSelection();
    auto* range = new PRangeSelection(this, rows.get());
    range->setCollectObjects(true);
    return range;
}

void EventViewerTest::SetUp() {
    WindowTest::SetUp();
    transport = std::make_unique<TGTransport>();
    device = new TransportDevice;
    device->setTarget(nullptr);
    root.setLength(100.0);
    context.reset(new MEditContext(&root));
    context->setEditHandler(std::make_unique<NoteEditHandler>());
    editor = new PTimeEditor(URect(10, 10, 1110, 610), 0);
    editor->setSize(UPoint(1100, 600));
    editor->createTimeScale(URect(0, 40, 1004, 560));
    viewer = new TestEventViewer(URect(0, 0, 100, 512), context.get());
    editor->installTimeView(viewer, URect(0, 0, 1004, 512), 0);
    editor->attachTimeContext();
    editor->show();
    editor->setVisibleRange(at(0.0), at(100.0), true);
    viewer->fitWidthToTimeRange();
    settle();
}

void EventViewerTest::TearDown() {
    WindowTest::TearDown();
    device->release();
    transport.reset();
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void EventViewerTest::settle() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
}

NoteEvent* EventViewerTest::addNote(double start, double length, int row, int priority) {
    auto* note = new NoteEvent(start, length);
    note->vertical = row;
    note->priority = priority;
    root.listNode()->insertEvent(note);
    viewer->markSelectionStale();
    return note;
}

std::string EventViewerTest::dump() const {
    std::ostringstream out;
    for (MEvent* event = root.listNode()->getEvents().firstEvent(); event; event = MEventList::following(event))
        out << event->getStart() << "+" << event->getLength() << " r" << event->getVertical() << " p"
            << event->getPriority() << " f" << (event->getFlags() & ~MEvent::selectedFlag) << "\n";
    return out.str();
}

GAction* EventViewerTest::newAction(const char* name) {
    return new GAction("Edit", name);
}

int EventViewerTest::act(const char* name, bool query, GAction* given) {
    FSharedHolder<GAction> action(given ? given : newAction(name));
    if (given) given->retain();
    FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    const int answer = viewer->handleMessage(&message);
    settle();
    return answer;
}

std::string EventViewerTest::undoTitle() const {
    GAction* top = root.history()->peekUndo();
    return top ? top->getTitle().getChars() : "";
}

void EventViewerTest::undo() {
    root.history()->undo();
    settle();
}

void EventViewerTest::redo() {
    root.history()->redo();
    settle();
}

PRangeSelection* EventViewerTest::useRange() {
    viewer->ranges = true;
    viewer->getSelection()->removeAll();
    viewer->resetSelection();
    return static_cast<PRangeSelection*>(viewer->getSelection());
}

void EventViewerTest::selectRange(double start, double end, int firstValue, int lastValue) {
    auto* range = static_cast<PRangeSelection*>(viewer->getSelection());
    const int a = viewer->screenRow(firstValue);
    const int b = viewer->screenRow(lastValue);
    range->setRangeAndRows(at(start), at(end), std::min(a, b), std::max(a, b));
}

void EventViewerTest::selectNotes(std::initializer_list<MEvent*> notes) {
    GSelection* selection = viewer->getSelection();
    selection->removeAll();
    for (MEvent* note : notes) selection->add(note);
}

UPoint EventViewerTest::pointAt(double seconds, int value) {
    std::int32_t x = 0;
    viewer->timeToPixel(at(seconds), x);
    return UPoint(x, viewer->rowTop(value) + 1);
}
