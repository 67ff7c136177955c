#include "testsupport/timeedit/TimeEditorFixture.h"

#include "collect/CmContainer.h"
#include "collect/FDependencies.h"
#include "graphed/GCommandManager.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"

bool SpanView::getStartTime(TTime& out) {
    out.assign(seconds(0.0));
    return true;
}

bool SpanView::getEndTime(TTime& out) {
    out.assign(seconds(endSeconds));
    return true;
}

bool SpanView::getSnapEvents(std::vector<PSnapEvent>& out) {
    out = events;
    return !events.empty();
}

bool SpanView::collectObjectsInRect(const URect& rect, CmContainer& out) {
    for (const PSnapEvent& event : events) {
        std::int32_t left = 0;
        std::int32_t right = 0;
        timeToPixel(seconds(event.start), left);
        timeToPixel(seconds(event.end), right);
        if (left <= rect.right && right >= rect.left) out.add(event.event);
    }
    return true;
}

bool SpanView::invalidateRect(const URect& rect) {
    ++invalidations;
    return PTimeView::invalidateRect(rect);
}

void TimeEditorTest::SetUp() {
    WindowTest::SetUp();
    transport = std::make_unique<TGTransport>();
    editor = new PTimeEditor(URect(10, 10, 1110, 510), 0);
    editor->setTitle("Time Editor");
    editor->setSize(UPoint(1100, 500));
    // A bordered pane loses two pixels on each side: 1004 columns leave a 1000-pixel viewport.
    editor->createTimeScale(URect(0, 40, viewportWidth + 4, 440));
    view = new SpanView(URect(0, 0, 100, 300), 100.0);
    editor->installTimeView(view, URect(0, 0, viewportWidth + 4, 300), 0);
    editor->attachTimeContext();
    editor->show();
    pump();
}

void TimeEditorTest::TearDown() {
    PTimeEditor::setStationaryCursors(false);
    PTimeView::setCursorWidth(PTimeView::defaultCursorWidth);
    WindowTest::TearDown();
    transport.reset();
}

void TimeEditorTest::settle() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
}

int TimeEditorTest::scrollColumn() const {
    return editor->getHorizontalScrollValue()->getValue();
}

double TimeEditorTest::visibleStart() const {
    TTime start;
    TTime end;
    editor->getVisibleRange(start, end);
    return start.getValue();
}

double TimeEditorTest::visibleEnd() const {
    TTime start;
    TTime end;
    editor->getVisibleRange(start, end);
    return end.getValue();
}

bool KeyedTimeEditor::keyDown(const UKeyCode& key) {
    GCommandManager* table = GCommandManager::getGlobal();
    if (table && table->executeKey(key)) return true;
    return PTimeEditor::keyDown(key);
}
