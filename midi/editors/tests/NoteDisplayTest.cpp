// The note display on the headless window system: the pitch rows, inserting
// and sizing notes with the draw tool, snapping, colours, the zoom that
// fills the window and the scroll to the part's notes.

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "graphed/GSizeManipulator.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UScrollView.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiQuantize.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiNoteValue.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PKeyboardView.h"
#include "midi/editors/PMidiScaleView.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/NoteDisplayFixture.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "platform/win/Keys.h"
#include "timeedit/MEventDragFeedback.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const char* const colourModes[] { "White", "Blue", "Velocity", nullptr };

}  // namespace

TEST_F(NoteDisplayTest, PitchesMapToRowsLikeAKeyboard) {
    ASSERT_EQ(viewer->getHeight(), 750);
    EXPECT_EQ(viewer->pitchToY(0), 745);
    EXPECT_EQ(viewer->pitchToY(60), 395);
    EXPECT_EQ(viewer->pitchToY(127), 5);
    for (int pitch = 0; pitch < 128; ++pitch) EXPECT_EQ(viewer->yToPitch(viewer->pitchToY(pitch)), pitch) << pitch;
    // E and F, B and C are a whole key apart; the other neighbours half a key.
    EXPECT_EQ(viewer->pitchToY(64) - viewer->pitchToY(65), 10);
    EXPECT_EQ(viewer->pitchToY(60) - viewer->pitchToY(61), 5);
    EXPECT_EQ(viewer->yToPitch(1), 128) << "the strip above the highest row";
    MMidiNote* note = addNote(10.0, 2.0, 60);
    URect box;
    ASSERT_TRUE(viewer->getEventRect(note, box));
    EXPECT_EQ(box.top, 392) << "half a key high around the row's centre line";
    EXPECT_EQ(box.bottom, 397);
    EXPECT_EQ(box.left, pointAt(10.0, 60).x);
    EXPECT_EQ(box.right, pointAt(12.0, 60).x);
}

TEST_F(NoteDisplayTest, ADrawClickInsertsASnappedNoteUnlessItHitsOne) {
    addNote(10.0, 4.0, 64);
    setSnap(true);
    const int steps = undoCount();
    gesture({ pointAt(12.7, 60) });
    ASSERT_EQ(notes().size(), 2u) << "inside another pitch's span a click inserts";
    MMidiNote* inserted = notes()[1];
    EXPECT_EQ(inserted->getData1(), 60);
    EXPECT_EQ(inserted->getData2(), 127);
    EXPECT_DOUBLE_EQ(inserted->getStart(), 12.625)
        << "the quantize line (1/16 at 120 beats a minute) before the click, not the nearer one";
    EXPECT_DOUBLE_EQ(inserted->getLength(), 0.5) << "the length snap's quarter note for a length of 0";
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Insert Note");
    EXPECT_TRUE(viewer->getSelection()->includes(inserted));

    setSnap(false);
    gesture({ UPoint(columnAtOrAfter(14.0), viewer->pitchToY(64)) });
    ASSERT_EQ(notes().size(), 3u) << "a click at a note's end inserts";
    const UPoint click = pointAt(37.3, 50);
    gesture({ click });
    ASSERT_EQ(notes().size(), 4u);
    EXPECT_DOUBLE_EQ(notes()[3]->getStart(), secondsAt(click.x)) << "without snapping the note starts at the click";
    EXPECT_DOUBLE_EQ(notes()[3]->getLength(), 0.5) << "and a length of 0 is still snapped";

    const int before = undoCount();
    gesture({ pointAt(11.0, 64) });
    EXPECT_EQ(notes().size(), 4u) << "a click on a note inserts nothing";
    EXPECT_EQ(undoCount(), before);
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(notes().size(), 3u);
}

// With "1/16 Note" shown, drawn and moved notes land on sixteenths of the tempo map (at 100 beats
// a minute 0.15 s apart), on a time axis in seconds as on a musical one.
TEST_F(NoteDisplayTest, NotesSnapToTheQuantizeInBeatsWhateverTheAxisShows) {
    root->getTempoTrack()->setTempoAt(0.0, 100.0f);
    ASSERT_NEAR(partContext->ticksToSeconds(480.0), 0.6, 1e-6);
    const MMidiQuantize* quantize = PMidiSetup::getSetup()->getQuantize();
    CmText shown;
    quantize->getDescription(shown);
    ASSERT_STREQ(shown.getChars(), "1/16 Note");
    TTimeDomain musical;
    musical.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    const struct {
        const char* axis;
        TTimeDomain domain;
    } axes[] { { "seconds", TTimeDomain() }, { "bars and beats", musical } };
    setSnap(true);
    for (const auto& axis : axes) {
        SCOPED_TRACE(axis.axis);
        editor->getTimeScale()->setDisplayDomain(axis.domain);
        settle();
        gesture({ pointAt(12.7, 60) });
        const std::vector<MMidiNote*> all = notes();
        const auto drawn = std::find_if(all.begin(), all.end(), [](MMidiNote* note) { return note->getData1() == 60; });
        ASSERT_NE(drawn, all.end());
        EXPECT_NEAR((*drawn)->getStart(), 12.6, 1e-5) << "the sixteenth at or before 12.7 s";
        MMidiNote* moved = addNote(50.0, 1.0, 72);
        viewer->getSelection()->removeAll();
        viewer->getSelection()->add(moved);
        FSharedHolder<GAction> move(new GAction("Edit", "Move"));
        move->addObjectAttribute(MEventViewer::originAttribute, new UPoint(pointAt(50.0, 72)), true);
        move->addObjectAttribute(MEventViewer::destinationAttribute, new UPoint(pointAt(53.0, 72)), true);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, move.get(), false);
        EXPECT_GT(viewer->handleMessage(&message), 0);
        settle();
        EXPECT_NEAR(moved->getStart(), 52.95, 1e-5) << "the sixteenth nearest to 53 s";
        root->getHistory()->undo();
        root->getHistory()->undo();
        settle();
    }
}

// The sizing itself is the event viewer's "Size" action; the display hands out the manipulator.
TEST_F(NoteDisplayTest, ADrawPressOnANoteSizesTheEndsOrWithControlTheStartsOfTheSelection) {
    MMidiNote* first = addNote(10.0, 4.0, 60);
    MMidiNote* second = addNote(10.0, 4.0, 67);
    MMidiNote* other = addNote(30.0, 4.0, 67);
    GSelection* selection = viewer->getSelection();
    selection->add(first);
    selection->add(second);
    struct Case {
        MMidiNote* pressed;
        bool control;
        std::uint32_t edge;
        int selectedAfter;
    };
    const Case cases[] {
        { first, false, GSizeManipulator::rightEdge, 2 },
        { second, true, GSizeManipulator::leftEdge, 2 },
        { other, false, GSizeManipulator::rightEdge, 1 },  // an unselected note becomes the only one
    };
    for (const Case& c : cases) {
        if (c.control) backend->pressKey(win::VK_CONTROL);
        pump();
        const UPoint press = pointAt(c.pressed->getStart() + 1.0, c.pressed->getData1());
        FSharedHolder<GManipulator> made(viewer->createManipulatorFor(viewer->getTool(), press));
        if (c.control) backend->releaseKey(win::VK_CONTROL);
        pump();
        auto* sizing = dynamic_cast<GSizeManipulator*>(made.get());
        ASSERT_NE(sizing, nullptr) << "a press on a note sizes it";
        EXPECT_EQ(sizing->getMode(), c.edge | GSizeManipulator::sizeSelection);
        EXPECT_EQ(selection->getCount(), c.selectedAfter);
        EXPECT_TRUE(selection->includes(c.pressed));
    }
    EXPECT_EQ(notes().size(), 3u) << "nothing was inserted";
}

TEST_F(NoteDisplayTest, ADrawnNoteTakesTheDraggedLength) {
    const UPoint press = pointAt(20.0, 60);
    gesture({ press, pointAt(21.0, 60), pointAt(22.0, 60), pointAt(22.4, 60) });
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_DOUBLE_EQ(notes()[0]->getStart(), secondsAt(press.x));
    EXPECT_DOUBLE_EQ(notes()[0]->getLength(), secondsAt(pointAt(22.4, 60).x) - secondsAt(press.x))
        << "with snapping off a dragged length is kept";
    const int steps = undoCount();
    root->getHistory()->undo();
    settle();
    EXPECT_TRUE(notes().empty()) << "undoing the insertion removes the note at any length";
    EXPECT_EQ(undoCount(), steps - 1);
}

TEST_F(NoteDisplayTest, ADrawnNoteShowsAtItsDraggedLengthAndTheNoteSelectedBeforeLosesItsRed) {
    FSharedHolder<UStringListValue> modes(new UStringListValue(colourModes));
    viewer->setNoteColorsValue(modes.get());
    modes->setValue(PMidiViewer::velocityMode);
    MMidiNote* before = addNote(10.0, 2.0, 60, 127);
    viewer->getSelection()->add(before);
    viewer->redraw();
    settle();
    const auto pixelAt = [&](UPoint point) {
        viewer->localToWindow(point);
        return clientPixelAt(editor, point.x, point.y) & 0xFFFFFF;
    };
    URect box;
    ASSERT_TRUE(viewer->getEventRect(before, box));
    const UPoint frame((box.left + box.right) / 2, box.top);
    ASSERT_EQ(pixelAt(frame), UColor(UColor::Named::red).getRgb()) << "selected: red";
    const UPoint ground = pointAt(25.0, 50);
    const std::uint32_t empty = pixelAt(ground);

    // No redraw of the whole display after the gesture: what it shows is what the gesture drew.
    gesture({ pointAt(20.0, 50), pointAt(21.0, 50), pointAt(22.0, 50), pointAt(23.0, 50), pointAt(24.4, 50) });
    ASSERT_EQ(notes().size(), 2u);
    ASSERT_GT(notes()[1]->getLength(), 4.0);
    EXPECT_NE(pixelAt(pointAt(24.0, 50)), empty) << "the note's end is drawn";
    EXPECT_EQ(pixelAt(ground), empty) << "nothing past the end";
    EXPECT_NE(pixelAt(frame), UColor(UColor::Named::red).getRgb()) << "the note selected before is not red";

    // The drawn note is the selected one now; a click of the pencil and one of the arrow select
    // another note each time, and the one selected before goes back to its colour.
    const auto frameOf = [&](MMidiNote* note) {
        URect at;
        viewer->getEventRect(note, at);
        return pixelAt(UPoint((at.left + at.right) / 2, at.top));
    };
    MMidiNote* drawn = notes()[1];
    ASSERT_EQ(frameOf(drawn), UColor(UColor::Named::red).getRgb()) << "the drawn note is selected";
    gesture({ pointAt(40.0, 55) });
    ASSERT_EQ(notes().size(), 3u);
    EXPECT_NE(frameOf(drawn), UColor(UColor::Named::red).getRgb()) << "after a pencil click elsewhere";
    MMidiNote* clicked = notes()[2];
    FSharedHolder<GSelectTool> arrow(new GSelectTool);
    viewer->setTool(arrow.get());
    gesture({ pointAt(11.0, 60) });
    EXPECT_TRUE(viewer->getSelection()->includes(before));
    EXPECT_EQ(frameOf(before), UColor(UColor::Named::red).getRgb()) << "the arrow selects the first note";
    EXPECT_NE(frameOf(clicked), UColor(UColor::Named::red).getRgb()) << "after an arrow click on another note";
}

TEST_F(NoteDisplayTest, NoteColours) {
    FSharedHolder<UStringListValue> modes(new UStringListValue(colourModes));
    viewer->setNoteColorsValue(modes.get());
    MMidiNote* loud = addNote(10.0, 2.0, 60, 127);
    MMidiNote* soft = addNote(20.0, 2.0, 60, 1);
    MMidiNote* middle = addNote(30.0, 2.0, 60, 64);
    MMidiNote* muted = addNote(40.0, 2.0, 60, 127);
    muted->setMuted(true);
    struct Case {
        int mode;
        MMidiNote* note;
        int colour;
    };
    const Case cases[] {
        { PMidiViewer::velocityMode, loud, 10 },  { PMidiViewer::velocityMode, soft, 1 },
        { PMidiViewer::velocityMode, middle, 5 }, { PMidiViewer::velocityMode, muted, 1 },
        { PMidiViewer::blueMode, muted, 19 },     { PMidiViewer::blueMode, loud, 18 },
        { PMidiViewer::whiteMode, loud, 1 },
    };
    for (const Case& c : cases) {
        modes->setValue(c.mode);
        EXPECT_EQ(viewer->noteColorIndex(c.note, 127), c.colour)
            << "mode " << c.mode << " velocity " << int(c.note->getData2());
    }
    modes->setValue(PMidiViewer::velocityMode);
    viewer->redraw();
    settle();
    UPoint inside = pointAt(11.0, 60);
    viewer->localToWindow(inside);
    EXPECT_EQ(clientPixelAt(editor, inside.x, inside.y) & 0xFFFFFF, UColor(UColor::Named::gray80).getRgb())
        << "velocity 127 fills Gray 80";
}

TEST_F(NoteDisplayTest, ASelectedNoteDrawnAsDragFeedbackHasTheUnselectedFrame) {
    FSharedHolder<UStringListValue> modes(new UStringListValue(colourModes));
    viewer->setNoteColorsValue(modes.get());
    modes->setValue(PMidiViewer::velocityMode);
    MMidiNote* note = addNote(10.0, 2.0, 60, 127);
    viewer->getSelection()->add(note);
    URect box;
    ASSERT_TRUE(viewer->getEventRect(note, box));
    UPoint edge((box.left + box.right) / 2, box.top);
    viewer->localToWindow(edge);
    const auto frameAfterDrawing = [&](bool asFeedback) {
        const std::uint16_t flags = viewer->getViewerFlags();
        viewer->setViewerFlags(asFeedback ? flags | MEventDragFeedback::drawingFeedbackBit
                                          : flags & ~MEventDragFeedback::drawingFeedbackBit);
        viewer->redraw();
        settle();
        viewer->setViewerFlags(flags & ~MEventDragFeedback::drawingFeedbackBit);
        return clientPixelAt(editor, edge.x, edge.y) & 0xFFFFFF;
    };
    EXPECT_EQ(frameAfterDrawing(false), UColor(UColor::Named::red).getRgb()) << "selected by velocity: red";
    EXPECT_EQ(frameAfterDrawing(true), UColor(UColor::Named::black).getRgb()) << "as feedback: black";
}

TEST_F(NoteDisplayTest, ATallWindowRaisesTheZoomAndAnEmptyPartCentresPitch63) {
    auto* scroller = static_cast<UScrollView*>(viewer->findAncestorOfKind("UScrollView"));
    ASSERT_NE(scroller, nullptr);
    URect viewport;
    scroller->getViewportRect(viewport);
    ASSERT_LT(viewport.getHeight(), 750);
    viewer->scrollToNotes();
    const int centre = viewer->pitchToY(63) - viewport.getHeight() / 2;
    EXPECT_EQ(scroller->getVerticalPosition(), centre) << "an empty part centres pitch 63";
    viewer->getVerticalScale()->setFactor(0.5);
    EXPECT_EQ(viewer->getZoom(), 0.8) << "never below 0.8";

    editor->setSize(UPoint(1100, 1300));
    settle();
    scroller->getViewportRect(viewport);
    ASSERT_GT(viewport.getHeight(), 750 * 0.8);
    EXPECT_GE(viewer->getZoom() * 750, viewport.getHeight()) << "the rows fill the taller window";
    EXPECT_EQ(viewer->getHeight(), static_cast<int>(viewer->getZoom() * 750));
}

TEST_F(NoteDisplayTest, ControlClickingKey60SelectsTheNotesAt60) {
    MMidiNote* a = addNote(10.0, 2.0, 60);
    addNote(12.0, 2.0, 61);
    MMidiNote* b = addNote(30.0, 2.0, 60);
    addNote(31.0, 2.0, 72);
    viewer->getSelection()->add(notes()[1]);
    auto* column = new PMidiScaleView(URect(0, 0, 60, 400), 1.0, viewer);
    editor->addSubview(column);
    FSharedHolder<PMidiNoteValue> hover(new PMidiNoteValue(0));
    column->setHoverNoteValue(hover.get());
    viewer->setNoteValue(hover.get());
    settle();
    PKeyboardView* keys = column->getKeyboard();
    keys->scrollRectIntoView(keys->getKeyRect(60));
    settle();
    const URect key = keys->getKeyRect(60);
    UPoint press(key.left + 10, key.top + 2);
    keys->localToScreen(press);
    backend->pressKey(win::VK_CONTROL);
    pump();
    backend->click({ press.x, press.y });
    pump();
    backend->releaseKey(win::VK_CONTROL);
    settle();
    GSelection* selection = viewer->getSelection();
    EXPECT_EQ(selection->getCount(), 2);
    EXPECT_TRUE(selection->includes(a));
    EXPECT_TRUE(selection->includes(b));
    column->setHoverNoteValue(nullptr);
}

// The loopback interface stands in for a MIDI device on the track's output.
TEST_F(NoteDisplayTest, ADrawnNoteIsPlayedOnTheTracksOutputThroughTheLoopback) {
    PStudio studio;
    auto* loopback = new PLoopbackMidiInterface(1, 1);
    studio.addDevice(loopback, 0);
    loopback->release();
    PMidiDriverOutSocket* socket = loopback->getOutSocket(0);
    MMidiTrack* track = trackEvent->getMidiTrack();
    track->getOutputPort()->connect(socket);
    socket->activate();
    track->setMidiChannel(2);
    gesture({ pointAt(30.0, 64) });
    socket->processDue(1e9);
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& message : loopback->getLoopbackOutput(0)->takeSent()) sent.push_back(message.bytes);
    const std::vector<std::vector<std::uint8_t>> expected { { 0x92, 64, 127 }, { 0x82, 64, 127 } };
    EXPECT_EQ(sent, expected) << "note-on while the mouse is held, note-off on release, on the track's channel";
    track->getOutputPort()->disconnectAll();
    loopback->deactivate();
}

TEST_F(NoteDisplayTest, AMusicalAxisWithSnappingDrawsBarAndQuantizeLines) {
    TTimeDomain musical;
    musical.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    editor->getTimeScale()->setDisplayDomain(musical);
    setSnap(true);
    editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 10.0), true);
    viewer->fitWidthToTimeRange();
    viewer->redraw();
    settle();
    const MMidiQuantize* quantize = PMidiSetup::getSetup()->getQuantize();
    ASSERT_NE(quantize, nullptr);
    const double barStart = partContext->ticksToSeconds(1920.0);
    const double firstLine = partContext->ticksToSeconds(1920.0 + quantize->getLinePosition(1));
    const auto pixel = [&](double seconds) {
        std::int32_t x = 0;
        viewer->timeToPixel(TTime(TTimeDomain(), seconds), x);
        UPoint point(x, 15);
        viewer->localToWindow(point);
        return clientPixelAt(editor, point.x, point.y) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(barStart), UColor(UColor::Named::gray60).getRgb()) << "the second bar's line";
    EXPECT_EQ(pixel(firstLine), UColor(UColor::Named::gray30).getRgb()) << "the quantize's first line in it";
    EXPECT_NE(pixel((barStart + firstLine) / 2), UColor(UColor::Named::gray30).getRgb()) << "nothing between";
}
