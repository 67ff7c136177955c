// The feedback an event viewer shows while something is dragged over it:
// which one it chooses, the area it covers at a mouse move, and what it
// draws, on a viewer with rows over a project's notes in a headless time
// editor (10 pixels a second, rows of 4 pixels, the highest value on top).
#include "timeedit/MEventDragFeedback.h"

#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "platform/draw/DrawSurface.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "timeedit/tests/EventViewerFixture.h"

#include <memory>
#include <optional>
#include <string>

namespace {

using Kind = MEventDragFeedback::Kind;

class MEventDragFeedbackTest : public EventViewerTest {
protected:
    void TearDown() override {
        viewer->setSnapper(nullptr);
        editor->getSnapValue()->setValue(0);
        EventViewerTest::TearDown();
    }

    // A drag pressed at the viewer point, from the source view (the viewer when null).
    FSharedHolder<UDragPack> pressAt(const UPoint& local, UView* source = nullptr) {
        UPoint screen(local);
        viewer->localToScreen(screen);
        UController::get()->setLastClickPosition(screen);
        return FSharedHolder<UDragPack>(new UDragPack(nullptr, source ? source : viewer, 0));
    }

    void useShuffle() {
        shuffling.reset(new PSnapper(viewer, false));
        shuffling->setMode(PSnapper::shuffleMode);
        viewer->setSnapper(shuffling.get());
        editor->getSnapValue()->setValue(1);
    }

    // The rectangle of a note at its place in the viewer.
    URect noteRect(double start, double length, int value) {
        const UPoint from = pointAt(start, value);
        const UPoint to = pointAt(start + length, value);
        return URect(from.x, viewer->rowTop(value), to.x, viewer->rowTop(value) + TestEventViewer::rowHeight);
    }

    FSharedHolder<PSnapper> shuffling;
};

URect grown(URect rect) {
    rect.insetXY(-1, -1);
    return rect;
}

// ---- The choice --------------------------------------------------------------------------

TEST_F(MEventDragFeedbackTest, TheViewerChoosesItsFeedbackByTheDragsSourceSelectionAndSnapper) {
    struct Case {
        const char* name;
        bool fromHere;
        bool range;
        int notes;
        bool shuffle;
        bool frameworkFlag;
        std::optional<Kind> chosen;
    };
    const Case cases[] {
        { "own drag of one note", true, false, 1, false, false, Kind::events },
        { "own drag of 20 notes", true, false, 20, false, false, Kind::events },
        { "own drag of 21 notes", true, false, 21, false, false, std::nullopt },
        { "own drag, nothing selected", true, false, 0, true, false, std::nullopt },
        { "flag 0x20000", true, false, 1, false, true, std::nullopt },
        { "shuffle", true, false, 1, true, false, Kind::shuffle },
        { "shuffle of 21 notes", true, false, 21, true, true, Kind::shuffle },
        { "range selection", true, true, 1, false, false, std::nullopt },
        { "range selection shuffling", true, true, 1, true, false, std::nullopt },
        { "from another view", false, false, 1, false, false, Kind::dropBar },
        { "from another view, shuffling, range", false, true, 0, true, true, Kind::dropBar },
    };
    for (const Case& test : cases) {
        viewer->getSelection()->removeAll();
        viewer->ranges = false;
        viewer->resetSelection();
        std::vector<MEvent*> notes;
        for (int i = 0; i < test.notes; ++i) notes.push_back(addNote(1.0 + i, 0.5, 60));
        GSelection* selection = viewer->getSelection();
        for (MEvent* note : notes) selection->add(note);
        if (test.range) {
            useRange();
            selectRange(0.0, 30.0, 60, 60);
        }
        if (test.shuffle)
            useShuffle();
        else
            viewer->setSnapper(nullptr);
        viewer->setViewFlag(MEventViewer::frameworkFeedbackFlag, test.frameworkFlag);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(1.2, 60), test.fromHere ? nullptr : editor);
        Kind kind = Kind::events;
        const bool chosen = MEventDragFeedback::choose(viewer, pack.get(), kind);
        EXPECT_EQ(chosen, test.chosen.has_value()) << test.name;
        if (chosen && test.chosen) {
            EXPECT_EQ(kind, *test.chosen) << test.name;
        }
        EXPECT_EQ(MEventDragFeedback::create(viewer, pack.get()) != nullptr, test.chosen.has_value()) << test.name;
    }
}

TEST_F(MEventDragFeedbackTest, EnteringTheViewInstallsTheFeedbackAndTellsTheEditor) {
    selectNotes({ addNote(1.0, 1.0, 60) });
    for (bool fromHere : { true, false }) {
        editor->setTracking(false);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(1.5, 60), fromHere ? nullptr : editor);
        EXPECT_TRUE(viewer->dragEnter(pointAt(1.5, 60), pack.get())) << fromHere;
        EXPECT_TRUE(editor->getStateFlags() & PTimeEditor::trackingFlag) << fromHere;
    }
}

// ---- Covered areas -----------------------------------------------------------------------

TEST_F(MEventDragFeedbackTest, TheDraggedEventsCoverTheirLandingPlaceAndKeepTheirOwn) {
    NoteEvent* a = addNote(10.0, 5.0, 60);
    NoteEvent* b = addNote(20.0, 2.0, 62);
    selectNotes({ a, b });
    struct Case {
        const char* name;
        double toSeconds;  // where the mouse goes, pressed at 12 s on a
        int toValue;
        bool lockA;
        double aStart;  // where the dragged events would land
        int aValue;
        double bStart;
        int bValue;
    };
    const Case cases[] {
        { "right and up", 22.0, 63, false, 20.0, 63, 30.0, 65 },
        { "left and down", 5.0, 58, false, 3.0, 58, 13.0, 60 },
        { "only rows", 12.0, 70, false, 10.0, 70, 20.0, 72 },
        { "the block stops at the last row", 12.0, 126, false, 10.0, 125, 20.0, 127 },
        { "first event position-locked", 30.0, 61, true, 10.0, 61, 20.0, 63 },
    };
    for (const Case& test : cases) {
        a->setFlag(MEvent::positionLockedFlag, test.lockA);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(12.0, 60));
        auto feedback = MEventDragFeedback::create(viewer, pack.get());
        ASSERT_TRUE(feedback) << test.name;
        feedback->followLocal(pack.get(), pointAt(test.toSeconds, test.toValue));
        URect covered;
        ASSERT_TRUE(feedback->cover(pack.get(), covered, nullptr)) << test.name;
        URect expected = noteRect(test.aStart, 5.0, test.aValue);
        expected.unionWith(noteRect(test.bStart, 2.0, test.bValue));
        EXPECT_EQ(covered, grown(expected)) << test.name;
        EXPECT_DOUBLE_EQ(a->getStart(), 10.0) << test.name;
        EXPECT_DOUBLE_EQ(b->getStart(), 20.0) << test.name;
        EXPECT_EQ(a->getVertical(), 60) << test.name;
        EXPECT_EQ(b->getVertical(), 62) << test.name;
        EXPECT_FALSE(viewer->getViewerFlags() &
                     (MEventDragFeedback::drawingFeedbackBit | MEventDragFeedback::changingRowsBit))
            << test.name;
    }
    a->setFlag(MEvent::positionLockedFlag, false);
}

TEST_F(MEventDragFeedbackTest, TheDragFollowsTheSnappedPoint) {
    NoteEvent* note = addNote(10.0, 5.0, 60);
    selectNotes({ note });
    editor->getTimeScale()->getSnapValue()->setValue(3);
    editor->getSnapValue()->setValue(1);
    ASSERT_DOUBLE_EQ(editor->getTimeScale()->getSnapLength(), 1.0);
    FSharedHolder<UDragPack> pack = pressAt(pointAt(12.0, 60));
    auto feedback = MEventDragFeedback::create(viewer, pack.get());
    ASSERT_TRUE(feedback);
    // The note's start is the hot point: 10 s + 13.7 s lands on 24 s.
    UPoint mouse = pointAt(25.7, 59);
    mouse.y += 2;
    EXPECT_TRUE(feedback->followLocal(pack.get(), mouse));
    EXPECT_EQ(feedback->getCurrentPoint(), UPoint(pointAt(24.0, 59).x, viewer->rowTop(59)));
    URect covered;
    ASSERT_TRUE(feedback->cover(pack.get(), covered, nullptr));
    EXPECT_EQ(covered, grown(noteRect(24.0, 5.0, 59)));
    EXPECT_FALSE(feedback->followLocal(pack.get(), mouse)) << "the same point again is no move";
    editor->getSnapValue()->setValue(0);
}

TEST_F(MEventDragFeedbackTest, TheShuffleBarStandsAtTheCurrentXOnTheRowTheMouseReaches) {
    NoteEvent* note = addNote(10.0, 5.0, 2);
    addNote(30.0, 5.0, 2);
    selectNotes({ note });
    useShuffle();
    struct Case {
        const char* name;
        bool reversed;
        int toValue;
        int barValue;
    };
    const Case cases[] {
        { "same row", false, 2, 2 },           { "three rows up", false, 5, 5 },    { "not below row 0", false, 0, 0 },
        { "reversed rows, down", true, 6, 6 }, { "reversed rows, up", true, 1, 1 },
    };
    for (const Case& test : cases) {
        viewer->setViewFlag(MEventViewer::reversedRowsFlag, test.reversed);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(12.0, 2));
        auto feedback = MEventDragFeedback::create(viewer, pack.get());
        ASSERT_TRUE(feedback) << test.name;
        ASSERT_EQ(feedback->getKind(), Kind::shuffle) << test.name;
        feedback->followLocal(pack.get(), pointAt(60.0, test.toValue));
        const int x = feedback->getCurrentPoint().x;
        URect covered;
        ASSERT_TRUE(feedback->cover(pack.get(), covered, nullptr)) << test.name;
        const int top = viewer->rowTop(test.barValue);
        EXPECT_EQ(covered, URect(x - 1, top, x + 1, top + TestEventViewer::rowHeight)) << test.name;
    }
    viewer->setViewFlag(MEventViewer::reversedRowsFlag, false);
}

TEST_F(MEventDragFeedbackTest, TheDropBarReachesFromTheRowUnderTheMouseToTheNextRowDown) {
    struct Case {
        const char* name;
        bool reversed;
        int value;
    };
    for (const Case& test : { Case { "highest on top", false, 60 }, Case { "reversed rows", true, 60 },
                              Case { "reversed rows, row 0", true, 0 } }) {
        viewer->setViewFlag(MEventViewer::reversedRowsFlag, test.reversed);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(1.0, 1), editor);
        auto feedback = MEventDragFeedback::create(viewer, pack.get());
        ASSERT_TRUE(feedback) << test.name;
        ASSERT_EQ(feedback->getKind(), Kind::dropBar) << test.name;
        feedback->followLocal(pack.get(), pointAt(40.0, test.value));
        URect covered;
        ASSERT_TRUE(feedback->cover(pack.get(), covered, nullptr)) << test.name;
        const int x = pointAt(40.0, test.value).x;
        const int below = test.reversed ? test.value + 1 : test.value - 1;
        EXPECT_EQ(covered, URect(x - 1, viewer->rowTop(test.value), x + 1, viewer->rowTop(below))) << test.name;
    }
    viewer->setViewFlag(MEventViewer::reversedRowsFlag, false);
}

// ---- Drawing -----------------------------------------------------------------------------

// Draws the feedback into a bitmap of the viewer's size; answers the covered area.
URect drawInto(MEventDragFeedback& feedback, UDragPack* pack, UBitmap* bitmap) {
    auto* device = new UBitmapDevice(bitmap);
    URect covered;
    {
        UDrawPort port(device, UPoint(0, 0), bitmap->getBounds());
        EXPECT_TRUE(feedback.cover(pack, covered, &port));
    }
    device->release();
    return covered;
}

std::uint32_t rgbAt(UBitmap* bitmap, int x, int y) {
    return bitmap->getHandle()->getColor(x, y) & 0xFFFFFFu;
}

TEST_F(MEventDragFeedbackTest, TheFeedbacksDrawWhereTheirAreaSays) {
    NoteEvent* note = addNote(10.0, 5.0, 60);
    addNote(50.0, 5.0, 60);
    selectNotes({ note });
    struct Case {
        const char* name;
        bool shuffle;
        bool fromHere;
        std::uint32_t rgb;
    };
    const Case cases[] {
        { "dragged events", false, true, TestEventViewer::boxRgb },
        { "shuffle bar", true, true, UColor(MEventDragFeedback::shuffleBarColorIndex).getRgb() },
        { "drop bar", false, false, UColor(MEventDragFeedback::dropBarColorIndex).getRgb() },
    };
    for (const Case& test : cases) {
        if (test.shuffle)
            useShuffle();
        else
            viewer->setSnapper(nullptr);
        FSharedHolder<UDragPack> pack = pressAt(pointAt(12.0, 60), test.fromHere ? nullptr : editor);
        auto feedback = MEventDragFeedback::create(viewer, pack.get());
        ASSERT_TRUE(feedback) << test.name;
        feedback->followLocal(pack.get(), pointAt(52.0, 64));
        FSharedHolder<UBitmap> bitmap(new UBitmap(UPoint(1004, 512)));
        ASSERT_TRUE(bitmap->createCompatible());
        URect covered = drawInto(*feedback, pack.get(), bitmap.get());
        if (!test.shuffle && test.fromHere) covered.inset(1);
        ASSERT_GT(covered.left, 0) << test.name;
        ASSERT_FALSE(covered.isEmpty()) << test.name;
        EXPECT_EQ(rgbAt(bitmap.get(), covered.left, covered.top), test.rgb) << test.name;
        EXPECT_EQ(rgbAt(bitmap.get(), covered.right - 1, covered.bottom - 1), test.rgb) << test.name;
        EXPECT_NE(rgbAt(bitmap.get(), covered.right, covered.top), test.rgb) << test.name;
        EXPECT_NE(rgbAt(bitmap.get(), covered.left, covered.bottom), test.rgb) << test.name;
        EXPECT_NE(rgbAt(bitmap.get(), covered.left - 1, covered.top), test.rgb) << test.name;
        EXPECT_NE(rgbAt(bitmap.get(), noteRect(10.0, 5.0, 60).left + 2, viewer->rowTop(60) + 1), test.rgb)
            << test.name << ": nothing at the note's own place";
        EXPECT_DOUBLE_EQ(note->getStart(), 10.0) << test.name;
        EXPECT_EQ(note->getVertical(), 60) << test.name;
    }
}

// ---- On the view -------------------------------------------------------------------------

TEST_F(MEventDragFeedbackTest, AMoveTakesTheOldBarAwayAndDrawsTheNewOneAndHidingLeavesNothing) {
    FSharedHolder<UDragPack> pack = pressAt(pointAt(1.0, 1), editor);
    auto feedback = MEventDragFeedback::create(viewer, pack.get());
    ASSERT_TRUE(feedback);
    const std::uint32_t bar = UColor(MEventDragFeedback::dropBarColorIndex).getRgb();
    auto pixelAt = [&](const UPoint& local) {
        UPoint inWindow(local);
        viewer->localToWindow(inWindow);
        return clientPixelAt(editor, inWindow.x, inWindow.y + 1) & 0xFFFFFFu;
    };
    auto moveTo = [&](const UPoint& local) {
        UPoint screen(local);
        viewer->localToScreen(screen);
        feedback->move(pack.get(), viewer, screen);
        pump();
    };
    const UPoint first = pointAt(40.0, 60);
    const UPoint second = pointAt(70.0, 30);
    ASSERT_NE(pixelAt(first), bar) << "the view's own colour differs from the bar's";
    moveTo(first);
    EXPECT_EQ(pixelAt(first), bar);
    moveTo(second);
    EXPECT_EQ(pixelAt(second), bar);
    EXPECT_NE(pixelAt(first), bar) << "the old bar was taken away";
    feedback->hide(pack.get(), viewer);
    pump();
    EXPECT_NE(pixelAt(second), bar);
}

}  // namespace
