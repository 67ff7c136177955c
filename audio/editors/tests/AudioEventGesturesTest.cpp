// The select tool on audio events in a lane: which handle a point hits, the
// fade drags and their undo steps, the volume drag with its +6 dB stop, and
// the crossfade body moved or removed by where it is dropped.

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/editors/GCFMoveManipulator.h"
#include "audio/editors/PAEventHitTester.h"
#include "audio/editors/PAFadeFeedback.h"
#include "audio/editors/PAVolumeFeedback.h"
#include "audio/editors/PVolumeManipulator.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/CmText.h"
#include "engine/MEditContext.h"
#include "graphed/GAction.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "timeedit/PTrackListEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 10 pixels a second, so a second is 44100 frames and ten pixels.
constexpr double frameRate { 44100.0 };
// Frames one pixel of the lane may differ by.
constexpr double pixelFrames { frameRate / 10.0 };

class AudioEventGesturesTest : public AudioLaneTest {
protected:
    // An even volume span, so that half of it is a whole number of pixels.
    static constexpr int laneHeight { 68 };

    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
        clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 40 sine 300");
        audioLane(0)->getTrackListEntry()->setHeight(laneHeight);
        settle();
    }

    MAudioEvent* place(double start, double seconds, double offset = 0.0) {
        return addAudioEvent(track, clip, start, seconds * frameRate, offset * frameRate);
    }
    PAudioTrackView* view() const { return audioLane(0); }
    // The span the volume line moves in: the lane less 4 pixels above and below.
    int top() const { return PAEventHitTester::cursorTop; }
    int span() const { return view()->getFrame().getHeight() - 2 * PAEventHitTester::cursorTop; }
    void drag(const std::vector<UPoint>& lanePoints) {
        std::vector<UPoint> screen;
        for (const UPoint& point : lanePoints) screen.push_back(onScreen(0, point.x, point.y));
        gesture(screen);
        settle();
    }
    void select(std::initializer_list<MEvent*> events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
        settle();
    }
    std::string undoTitle() const {
        GAction* topAction = root->getHistory()->peekUndo();
        return topAction ? topAction->getTitle().getChars() : "";
    }
    void undo() {
        root->getHistory()->undo();
        settle();
    }
    // The left event's crossfade into the right one.
    void crossfade(MAudioEvent* left, MAudioEvent* right) {
        FSharedHolder<MCrossFade> fade(new MCrossFade(right));
        ASSERT_TRUE(left->setCrossFade(fade.get()));
        settle();
    }

    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
    PAEventHitTester tester;
};

TEST_F(AudioEventGesturesTest, FadeHandlesLieOnTheVolumeLineAndNeverOnACrossfadedSide) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setFadeInLength(2.0 * frameRate);
    event->setFadeOutLength(3.0 * frameRate);
    MAudioEvent* right = place(19.0, 10.0);
    crossfade(event, right);
    const int y = top() + 2;
    struct Case {
        MAudioEvent* event;
        int x;
        int y;
        bool hit;
        int kind;
        int grab;
    } cases[] = {
        { event, 120, y, true, PAEventHitTester::fadeInHandle, 0 },
        { event, 127, y, true, PAEventHitTester::fadeInHandle, -7 },
        { event, 128, y, false, 0, 0 },
        { event, 124, top() - 1, false, 0, 0 },
        { event, 124, top() + PAEventHitTester::handleSize + 1, false, 0, 0 },
        // The fade-out gave way to the crossfade: no handle at the crossfade's start.
        { event, 188, y, false, 0, 0 },
        // The right event's start is the crossfade's end: no fade-in handle there.
        { right, 200, y, false, 0, 0 },
    };
    for (const Case& c : cases) {
        int grab = 99;
        EXPECT_EQ(tester.hitFadeHandle(view(), c.event, UPoint(c.x, c.y), top(), &grab), c.hit) << "x " << c.x;
        if (!c.hit) continue;
        EXPECT_EQ(tester.getHitEvent(), c.event);
        EXPECT_EQ(tester.getHitKind(), c.kind) << "x " << c.x;
        EXPECT_EQ(grab, c.grab) << "x " << c.x;
    }
}

TEST_F(AudioEventGesturesTest, ACrossfadeZoneUnderNinePixelsIsAllBody) {
    MAudioEvent* wideLeft = place(10.0, 10.0);
    MAudioEvent* wideRight = place(19.0, 5.0);
    crossfade(wideLeft, wideRight);
    MAudioEvent* narrowLeft = place(30.0, 5.0);
    MAudioEvent* narrowRight = place(34.2, 5.0);
    crossfade(narrowLeft, narrowRight);
    struct Case {
        MAudioEvent* pressed;
        int x;
        int kind;
    } cases[] = {
        { wideLeft, 190, PAEventHitTester::crossfadeLeftEdge },
        { wideLeft, 193, PAEventHitTester::crossfadeLeftEdge },
        { wideLeft, 194, PAEventHitTester::crossfadeBody },
        { wideLeft, 196, PAEventHitTester::crossfadeRightEdge },
        { wideRight, 199, PAEventHitTester::crossfadeRightEdge },
        { narrowLeft, 342, PAEventHitTester::crossfadeBody },
        { narrowLeft, 349, PAEventHitTester::crossfadeBody },
        { narrowRight, 345, PAEventHitTester::crossfadeBody },
    };
    for (const Case& c : cases) {
        URect zone;
        ASSERT_TRUE(tester.hitCrossfade(view(), c.pressed, UPoint(c.x, 20), &zone)) << "x " << c.x;
        EXPECT_EQ(tester.getHitKind(), c.kind) << "x " << c.x;
        EXPECT_TRUE(tester.getHitEvent() == wideLeft || tester.getHitEvent() == narrowLeft)
            << "the hit event is the crossfade's first";
    }
    EXPECT_FALSE(tester.hitCrossfade(view(), wideLeft, UPoint(200, 20), nullptr)) << "the zone ends before its right";
    URect zone;
    tester.hitCrossfade(view(), narrowRight, UPoint(345, 20), &zone);
    EXPECT_EQ(zone.getWidth(), 8);
}

TEST_F(AudioEventGesturesTest, TheVolumeHandleNeedsTwentyNinePixelsBetweenTheFades) {
    MAudioEvent* roomy = place(10.0, 2.9);
    MAudioEvent* tight = place(20.0, 2.8);
    EXPECT_TRUE(tester.hitVolumeHandle(view(), roomy, UPoint(114, top() + 1), top()));
    EXPECT_FALSE(tester.hitVolumeHandle(view(), roomy, UPoint(118, top() + 1), top())) << "the box is 8 wide";
    EXPECT_FALSE(tester.hitVolumeHandle(view(), roomy, UPoint(114, top() + 8), top())) << "and 8 high";
    EXPECT_FALSE(tester.hitVolumeHandle(view(), tight, UPoint(214, top() + 1), top()));
    roomy->setFadeInLength(0.5 * frameRate);
    EXPECT_FALSE(tester.hitVolumeHandle(view(), roomy, UPoint(117, top() + 1), top())) << "24 pixels left";
}

TEST_F(AudioEventGesturesTest, DraggingTheFadeInToTheStartPixelRemovesItInOneStep) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setFadeInLength(2.0 * frameRate);
    settle();
    const int before = undoCount();
    drag({ { 122, top() + 2 }, { 110, top() + 2 }, { 60, top() + 2 } });
    EXPECT_EQ(event->getFadeInLength(), 0.0);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(undoTitle(), "Modify Fade In");
    undo();
    EXPECT_NEAR(event->getFadeInLength(), 2.0 * frameRate, 1.0);
}

TEST_F(AudioEventGesturesTest, AFadeInDraggedIntoTheFadeOutShortensItInTheSameStep) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setFadeInLength(2.0 * frameRate);
    event->setFadeOutLength(3.0 * frameRate);
    settle();
    const int before = undoCount();
    drag({ { 121, top() + 3 }, { 150, top() + 3 }, { 181, top() + 3 } });
    EXPECT_NEAR(event->getFadeInLength(), 8.0 * frameRate, pixelFrames);
    EXPECT_NEAR(event->getFadeInLength() + event->getFadeOutLength(), event->getLength(), 1.0);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(undoTitle(), "Modify Fade In");
    undo();
    EXPECT_NEAR(event->getFadeInLength(), 2.0 * frameRate, 1.0);
    EXPECT_NEAR(event->getFadeOutLength(), 3.0 * frameRate, 1.0);
}

TEST_F(AudioEventGesturesTest, ADroppedFadeOutMovesEverySelectedFadeOutByTheSameTime) {
    MAudioEvent* pressed = place(10.0, 10.0);
    MAudioEvent* other = place(25.0, 10.0);
    pressed->setFadeOutLength(2.0 * frameRate);
    other->setFadeOutLength(4.0 * frameRate);
    select({ pressed, other });
    drag({ { 180, top() + 2 }, { 170, top() + 2 }, { 160, top() + 2 } });
    EXPECT_NEAR(pressed->getFadeOutLength(), 4.0 * frameRate, pixelFrames);
    EXPECT_NEAR(other->getFadeOutLength(), 6.0 * frameRate, pixelFrames);
    EXPECT_EQ(undoTitle(), "Modify Fade Out");
}

TEST_F(AudioEventGesturesTest, TheVolumeDragStopsTheLouderEventAtSixDecibelsAndRecordsOneStep) {
    ASSERT_EQ(span() % 2, 0);
    MAudioEvent* quiet = place(10.0, 10.0);
    MAudioEvent* loud = place(25.0, 10.0);
    loud->setVolume(1.5f);
    select({ quiet, loud });
    const int before = undoCount();
    const int y = top() + 2;
    drag({ { 150, y }, { 150, y - span() / 4 }, { 150, y - span() / 2 } });
    EXPECT_NEAR(quiet->getVolume(), 1.4953, 1e-4);
    EXPECT_NEAR(loud->getVolume(), 1.9953, 1e-4);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(undoTitle(), "Volume");
    undo();
    EXPECT_FLOAT_EQ(quiet->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(loud->getVolume(), 1.5f);
}

TEST_F(AudioEventGesturesTest, AVolumeDragBackAtThePressHeightRecordsNothingAndNoDragGoesBelowSilence) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setVolume(0.5f);
    settle();
    const int before = undoCount();
    const int y = top() + span() / 2 + 2;
    drag({ { 150, y }, { 150, y - 10 }, { 150, y } });
    EXPECT_FLOAT_EQ(event->getVolume(), 0.5f);
    EXPECT_EQ(undoCount(), before);
    drag({ { 150, y }, { 150, y + span() }, { 150, y + 2 * span() } });
    EXPECT_FLOAT_EQ(event->getVolume(), 0.0f) << "a negative gain would invert the phase";
    EXPECT_EQ(undoTitle(), "Volume");
}

TEST_F(AudioEventGesturesTest, TheVolumeLimitShrinksTheDeltaForTheLoudestEvent) {
    MAudioEvent* quiet = place(10.0, 10.0);
    MAudioEvent* loud = place(25.0, 10.0);
    loud->setVolume(1.5f);
    FSharedHolder<PVolumeManipulator> drag(new PVolumeManipulator(view(), UPoint(150, 10)));
    drag->addEvent(quiet);
    drag->addEvent(loud);
    EXPECT_NEAR(drag->limitDelta(0.5), 0.4953, 1e-4);
    EXPECT_NEAR(drag->limitDelta(-2.0), -1.0, 1e-9);
    EXPECT_NEAR(drag->limitDelta(0.2), 0.2, 1e-9);
}

TEST_F(AudioEventGesturesTest, TheVolumeReadoutShowsTheLevelAndNoDifferenceAtThePress) {
    MAudioEvent* event = place(10.0, 10.0);
    PAVolumeFeedback feedback(event);
    CmText text;
    ASSERT_TRUE(feedback.describe(view(), UPoint(), text));
    EXPECT_STREQ(text.getChars(), "0.00 dB  (diff: 0.00 dB)");
    event->setVolume(0.0f);
    ASSERT_TRUE(feedback.describe(view(), UPoint(), text));
    EXPECT_EQ(std::string(text.getChars()).rfind("-60.00 dB  (diff: -60.00 dB)", 0), 0u) << text.getChars();
}

TEST_F(AudioEventGesturesTest, TheFadeReadoutShowsThePositionAndTheLengthItGives) {
    MAudioEvent* event = place(10.0, 10.0);
    PAFadeFeedback fadeIn(event, true);
    PAFadeFeedback fadeOut(event, false);
    CmText in;
    CmText out;
    CmText before;
    ASSERT_TRUE(fadeIn.describe(view(), UPoint(130, 10), in));
    ASSERT_TRUE(fadeOut.describe(view(), UPoint(130, 10), out));
    ASSERT_TRUE(fadeIn.describe(view(), UPoint(80, 10), before));
    CmText position;
    view()->getPositionText(UPoint(130, 10), 0, position);
    const std::string inText = in.getChars();
    EXPECT_EQ(inText.rfind(std::string(position.getChars()) + " (Length: ", 0), 0u) << inText;
    EXPECT_EQ(inText.back(), ')');
    EXPECT_NE(inText, std::string(out.getChars())) << "3 s after the start, 7 s before the end";
    CmText atStart;
    ASSERT_TRUE(fadeIn.describe(view(), UPoint(100, 10), atStart));
    const auto length = [](const CmText& text) {
        const std::string all = text.getChars();
        return all.substr(all.find("(Length: "));
    };
    EXPECT_EQ(length(before), length(atStart)) << "before the start the length stays 0";
    EXPECT_FALSE(fadeIn.describe(nullptr, UPoint(130, 10), in)) << "only a time view shows it";
}

TEST_F(AudioEventGesturesTest, ACrossfadeBodyDroppedInsideMovesTheOverlapAndOutsideRemovesIt) {
    MAudioEvent* left = place(10.0, 10.0);
    MAudioEvent* right = place(19.0, 11.0);
    crossfade(left, right);
    drag({ { 195, 20 }, { 210, 20 }, { 225, 20 } });
    EXPECT_EQ(undoTitle(), "Move Crossfade");
    MEditContext* context = view()->getContext();
    EXPECT_NEAR(context->getEnd(left), 23.0, 0.05);
    EXPECT_NEAR(context->getStart(right), 22.0, 0.05);
    EXPECT_NEAR(context->getEnd(right), 30.0, 1e-6) << "the right event keeps its end";
    undo();
    EXPECT_NEAR(context->getEnd(left), 20.0, 1e-6);
    EXPECT_NEAR(context->getStart(right), 19.0, 1e-6);
    drag({ { 195, 20 }, { 300, 20 }, { 360, 20 } });
    EXPECT_EQ(undoTitle(), "Remove Crossfade");
    EXPECT_FALSE(left->hasCrossFade());
    undo();
    EXPECT_EQ(left->getCrossFadePartner(), right);
}

TEST_F(AudioEventGesturesTest, ACrossfadeEdgeSizesTheEventWhoseEdgeItIs) {
    MAudioEvent* left = place(10.0, 10.0);
    MAudioEvent* right = place(19.0, 11.0);
    crossfade(left, right);
    const int before = undoCount();
    drag({ { 198, 20 }, { 196, 20 }, { 194, 20 } });
    MEditContext* context = view()->getContext();
    EXPECT_NEAR(context->getEnd(left), 19.6, 0.05);
    EXPECT_NEAR(left->getCrossFadeLength(context), 0.6, 0.05);
    EXPECT_NEAR(context->getStart(right), 19.0, 1e-6);
    EXPECT_EQ(undoCount(), before + 1);
    drag({ { 190, 20 }, { 170, 20 }, { 150, 20 } });
    EXPECT_NEAR(context->getStart(right), 19.0, 1e-6) << "the second event starts no earlier than its content";
}

TEST_F(AudioEventGesturesTest, TheSelectToolShowsTheEditAndVolumeCursorsOverTheHandles) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setFadeInLength(2.0 * frameRate);
    settle();
    auto* tool = dynamic_cast<GSelectTool*>(list->getTool());
    ASSERT_NE(tool, nullptr);
    const auto hover = [&](int x, int y) {
        const UPoint at = onScreen(0, x, y);
        backend->moveMouse({ at.x, at.y });
        runFor(30 * ms);
        return tool->getCursorState();
    };
    EXPECT_EQ(hover(140, 40), 0);
    EXPECT_EQ(hover(122, top() + 2), 1);
    EXPECT_EQ(hover(160, top() + 2), 2);
    EXPECT_EQ(hover(600, 20), 0);
}

}  // namespace
