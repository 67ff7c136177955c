#include "midi/editors/tests/NoteDisplayFixture.h"

#include "collect/FDependencies.h"
#include "engine/MListNode.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "gui/values/UValue.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/EditorTestValues.h"

void NoteDisplayTest::SetUp() {
    WindowTest::SetUp();
    PMidiSetup::startUp();
    transport = std::make_unique<TGTransport>();
    device = new TransportDevice;
    device->setTarget(nullptr);
    root.reset(new MRoot("Song"));
    root->setLength(100.0);
    trackEvent = new MMidiTrackEvent("Keys", new MMidiTrack());
    trackEvent->setLength(100.0);
    static_cast<MListNode*>(root->getNode())->insertEvent(trackEvent);
    part = new MMidiPartEvent("Part", TTimeDomain());
    part->setLength(100.0);
    static_cast<MListNode*>(trackEvent->getNode())->insertEvent(part);
    rootContext.reset(new MEditContext(root.get()));
    trackContext.reset(new MEditContext(rootContext.get(), trackEvent));
    partContext.reset(new MEditContext(trackContext.get(), part));
    editor = new PTimeEditor(URect(10, 10, 1110, 610), 0);
    editor->setSize(UPoint(1100, 600));
    editor->createTimeScale(URect(0, 40, 1004, 560));
    viewer = new PMidiViewer(URect(0, 0, 1004, PMidiViewer::rowsHeight), partContext.get());
    editor->installTimeView(viewer, URect(0, 0, 1004, PMidiViewer::rowsHeight),
                            PTimeEditor::horizontalBarInstall | PTimeEditor::verticalBarInstall);
    editor->attachTimeContext();
    editor->show();
    editor->setVisibleRange(editortest::at(0.0), editortest::at(100.0), true);
    viewer->fitWidthToTimeRange();
    lengthSnap.reset(new PMidiLengthSnap(editortest::quarterSnap));
    viewer->setLengthSnap(lengthSnap.get());
    auto* tool = new GDrawTool;
    viewer->setTool(tool);
    tool->release();
    settle();
}

void NoteDisplayTest::TearDown() {
    WindowTest::TearDown();
    partContext.reset();
    trackContext.reset();
    rootContext.reset();
    root.reset();
    device->release();
    transport.reset();
    PMidiSetup::shutDown();
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void NoteDisplayTest::settle() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
}

MMidiNote* NoteDisplayTest::addNote(double start, double length, int pitch, int velocity) {
    auto* note = new MMidiNote();
    note->setStart(start);
    note->setLength(length);
    note->setData1(static_cast<std::uint8_t>(pitch));
    note->setData2(static_cast<std::uint8_t>(velocity));
    static_cast<MListNode*>(part->getNode())->insertEvent(note);
    viewer->markSelectionStale();
    return note;
}

UPoint NoteDisplayTest::pointAt(double seconds, int pitch) const {
    std::int32_t x = 0;
    viewer->timeToPixel(editortest::at(seconds), x);
    return UPoint(x, viewer->pitchToY(pitch));
}

double NoteDisplayTest::secondsAt(int x) const {
    TTime time;
    viewer->pixelToTime(x, time);
    return time.getValueIn(TTimeDomain());
}

int NoteDisplayTest::columnAtOrAfter(double seconds) const {
    std::int32_t x = 0;
    viewer->timeToPixel(editortest::at(seconds), x);
    while (secondsAt(x) < seconds) ++x;
    return x;
}

UPoint NoteDisplayTest::onScreen(const UPoint& point) const {
    UPoint screen = point;
    viewer->localToScreen(screen);
    return screen;
}

void NoteDisplayTest::gesture(const std::vector<UPoint>& points) {
    const UPoint first = onScreen(points[0]);
    backend->moveMouse({ first.x, first.y });
    backend->pressButton(win::MouseButton::left, ms);
    std::int64_t when = ms;
    for (std::size_t i = 1; i < points.size(); ++i) {
        when += 20 * ms;
        const UPoint next = onScreen(points[i]);
        backend->moveMouse({ next.x, next.y }, when);
    }
    backend->releaseButton(win::MouseButton::left, when + 20 * ms);
    runFor(when + 400 * ms);
    settle();
}

void NoteDisplayTest::setSnap(bool on) {
    editor->getSnapValue()->setValue(on ? 1 : 0);
}

int NoteDisplayTest::undoCount() const {
    return root->getHistory()->getUndoCount();
}

std::string NoteDisplayTest::undoTitle() const {
    GAction* top = root->getHistory()->peekUndo();
    return top ? top->getTitle().getChars() : "";
}

std::vector<MMidiNote*> NoteDisplayTest::notes() const {
    std::vector<MMidiNote*> all;
    const MDataNode* node = part->getNode();
    for (int index = 0; index < node->getEventCount(); ++index)
        if (auto* note = dynamic_cast<MMidiNote*>(node->getEventAt(index))) all.push_back(note);
    return all;
}
