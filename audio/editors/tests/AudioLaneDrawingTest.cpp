// The audio lane's drawing of one event into a canvas: selection squares
// beside crossfades, fade and volume lines only for crossfade neighbours
// under display option 0x40, and the waveforms of the events inside an
// audio part.

#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "engine/MDataNode.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/tests/TestCanvas.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PTimeEditor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int width { 1000 };
constexpr int height { 40 };

class AudioLaneDrawingTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
        clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 4 sine 300");
        editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 10.0), true);
        settle();
    }

    URect boxOf(MEvent* event) const {
        return URect(audioLane(0)->columnOf(audioLane(0)->eventStart(event)), 2,
                     audioLane(0)->columnOf(audioLane(0)->eventEnd(event)), height - 2);
    }

    void draw(TestCanvas& canvas, MEvent* event) {
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, width, height));
        const URect all(0, 0, width, height);
        audioLane(0)->drawEvent(event, port, boxOf(event), all, all);
    }

    // An 8 by 8 selection square at the bottom of the box, left or right.
    static bool hasSquare(const TestCanvas& canvas, const URect& box, bool left) {
        const int x = left ? box.left + 3 : box.right - 4;
        return canvas.at(x, box.bottom - 3) == PEventDrawing::eventFrameColor().getRgb() &&
               canvas.at(x, box.bottom - 6) == PEventDrawing::eventFrameColor().getRgb();
    }

    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
};

// The crossfade zone belongs to the event in front: a partner covered by the other event is dropped.
TEST_F(AudioLaneDrawingTest, AnEventCrossfadingIntoTheNextKeepsOnlyItsLeftSquareWhileItLiesInFront) {
    MAudioEvent* left = addAudioEvent(track, clip, 1.0, 88200.0);
    MAudioEvent* right = addAudioEvent(track, clip, 2.5, 88200.0, 22050.0);
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    left->setCrossFade(crossFade.get());
    MAudioEvent* alone = addAudioEvent(track, clip, 6.0, 44100.0);
    for (MEvent* event : { static_cast<MEvent*>(left), static_cast<MEvent*>(right), static_cast<MEvent*>(alone) })
        list->getSelection()->add(event);
    struct Case {
        bool leftInFront;
        MAudioEvent* event;
        bool leftSquare;
        bool rightSquare;
    };
    for (const Case& c :
         { Case { true, left, true, false }, Case { true, right, true, true }, Case { false, left, true, true },
           Case { false, right, false, true }, Case { false, alone, true, true } }) {
        left->setNumber(c.leftInFront ? 2 : 1);
        right->setNumber(c.leftInFront ? 1 : 2);
        TestCanvas canvas(width, height);
        draw(canvas, c.event);
        EXPECT_EQ(hasSquare(canvas, boxOf(c.event), true), c.leftSquare)
            << c.event->getStart() << (c.leftInFront ? " left in front" : " right in front");
        EXPECT_EQ(hasSquare(canvas, boxOf(c.event), false), c.rightSquare)
            << c.event->getStart() << (c.leftInFront ? " left in front" : " right in front");
    }
}

TEST_F(AudioLaneDrawingTest, UnderOption0x40ASelectedEventWithoutCrossfadesShowsNoVolumeLine) {
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 88200.0);
    event->setVolume(0.5f);
    list->getSelection()->add(event);
    const UColor lineColor(UColor::Named::lightBlue);
    for (const bool option : { false, true }) {
        audioLane(0)->setViewerFlags(option ? PAudioTrackView::crossfadeLinesOption : 0);
        TestCanvas canvas(width, height);
        draw(canvas, event);
        const URect box = boxOf(event);
        bool line = false;
        for (int y = box.top; y < box.bottom; ++y) line = line || canvas.at(box.left + 60, y) == lineColor.getRgb();
        EXPECT_EQ(line, !option) << "option " << option;
    }
    audioLane(0)->setViewerFlags(0);
}

TEST_F(AudioLaneDrawingTest, APartShowsTheWaveformsOfTheEventsInside) {
    auto* part = new MAudioPartEvent("Part", TTimeDomain());
    part->setStart(2.0);
    part->setLength(4.0);
    auto* inner = new MAudioEvent(soxClip("quiet.wav", "-r 44100 -b 16 -c 1", "synth 4 sine 300 vol 0.5"));
    inner->setStart(1.0);
    inner->setLength(44100.0);
    part->getNode()->insertEvent(inner);
    track->getAudioTrackEvent()->getNode()->insertEvent(part);
    settle();
    TestCanvas canvas(width, height);
    draw(canvas, part);
    // The inner event spans 3..4 s (columns 300..400) inside the part's 200..600.
    const auto blackIn = [&](int x) {
        int count = 0;
        for (int y = 4; y < height - 4; ++y) count += canvas.at(x, y) == 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT(blackIn(350), 5) << "the inner event's waveform";
    EXPECT_EQ(blackIn(250), 0) << "no waveform where the part holds no event";
    EXPECT_EQ(canvas.at(299, 6), UColor(UColor::Named::gray80).getRgb()) << "the inner box's frame";
}

// Quick Zoom: while the editor holds its redraws back (a zoom in progress) the event is drawn
// without its waveform and the editor is told to draw it once the zooming has rested.
TEST_F(AudioLaneDrawingTest, WithQuickZoomADeferredRedrawLeavesTheWaveformForTheEditorsLaterRedraw) {
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 88200.0);
    settle();
    const auto blackIn = [](const TestCanvas& canvas, int x) {
        int count = 0;
        for (int y = 4; y < height - 4; ++y) count += canvas.at(x, y) == 0 ? 1 : 0;
        return count;
    };
    struct Case {
        bool quickZoom;
        bool deferred;
        bool waveform;
    };
    for (const Case& c : { Case { false, false, true }, Case { false, true, true }, Case { true, false, true },
                           Case { true, true, false } }) {
        SCOPED_TRACE(std::string(c.quickZoom ? "quick zoom" : "full drawing") + (c.deferred ? ", deferred" : ""));
        PTimeEditor::setQuickZoom(c.quickZoom);
        editor->setRedrawDeferred(c.deferred);
        TestCanvas canvas(width, height);
        draw(canvas, event);
        EXPECT_EQ(blackIn(canvas, 200) > 5, c.waveform) << "the waveform in the event's middle";
        EXPECT_EQ(editor->isRedrawPending(), !c.waveform) << "a redraw owed";
        editor->setRedrawDeferred(false);
        EXPECT_FALSE(editor->isRedrawPending()) << "the owed redraw is done when the zooming rests";
    }
    PTimeEditor::setQuickZoom(false);
}

// Events that overlap are drawn bottom first, each in the box of its own times: here the later
// one lies below, so the lane's order and the drawing order differ.
TEST_F(AudioLaneDrawingTest, OverlappingEventsAreDrawnInTheirOrderEachInItsOwnBox) {
    PAudioClip* silent = soxClip("silent.wav", "-r 44100 -b 16 -c 1", "synth 4 sine 300 vol 0");
    MAudioEvent* front = addAudioEvent(track, clip, 1.0, 88200.0);
    MAudioEvent* below = addAudioEvent(track, silent, 2.0, 88200.0);
    front->setNumber(2);
    below->setNumber(1);
    settle();
    ASSERT_TRUE(audioLane(0)->getLaneFlags() & PTrackView::sortedDrawingFlag);
    TestCanvas canvas(width, height);
    {
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, width, height));
        audioLane(0)->drawEvents(port, URect(0, 0, width, height));
    }
    const auto blackIn = [&](int x) {
        int count = 0;
        for (int y = 4; y < height - 4; ++y) count += canvas.at(x, y) == 0 ? 1 : 0;
        return count;
    };
    // The front event spans 1..3 s (columns 100..300), the one below 2..4 s (200..400).
    EXPECT_GT(blackIn(150), 5) << "the front event's waveform before the other begins";
    EXPECT_GT(blackIn(250), 5) << "the front event's waveform over the other";
    EXPECT_LE(blackIn(350), 2) << "the silent event after the front one ends";
}

}  // namespace

// The list paints its ground around the boxes its lanes fill, and the boxes set every pixel of
// themselves: whatever lay beneath, the window's picture is the same. Boxes too narrow to be
// filled (two and four columns), overlapping ones, a muted and a selected one, one cut by the
// left edge of the visible range.
TEST_F(AudioLaneDrawingTest, TheWindowsPictureIsTheSameWhateverLayBeneathTheLanes) {
    MAudioTrackFolder* second = addAudioTrack("Keys");
    addAudioEvent(track, clip, 1.0, 88200.0);
    addAudioEvent(track, clip, 3.5, 882.0);
    addAudioEvent(track, clip, 3.7, 1764.0);
    addAudioEvent(track, clip, 4.0, 22050.0);
    addAudioEvent(track, clip, 4.2, 44100.0);
    addAudioEvent(second, clip, 0.5, 66150.0)->setMuted(true);
    list->getSelection()->add(addAudioEvent(second, clip, 6.0, 44100.0));
    editor->setVisibleRange(TTime(TTimeDomain(), 0.8), TTime(TTimeDomain(), 10.8), true);
    settle();
    const auto pictureOver = [&](std::uint32_t marker) {
        {
            UDrawPort port(list);
            port.setBrush(UBrush(UColor::fromRgb(marker)));
            port.fillRect(URect(0, 0, 30000, 3000));
        }
        editor->invalidate();
        settle();
        return allPixelsOf(editor);
    };
    const std::vector<std::uint32_t> overRed = pictureOver(0xC80000u);
    const std::vector<std::uint32_t> overBlue = pictureOver(0x0000C8u);
    ASSERT_EQ(overRed.size(), overBlue.size());
    int differing = 0;
    for (std::size_t i = 0; i < overRed.size(); ++i) differing += overRed[i] != overBlue[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
