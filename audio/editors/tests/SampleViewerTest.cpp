// The sample editor's waveform view: columns against frames and the peak
// cache, snapping, the range in frames, the handles of the event and the
// region, and how it follows sample and element changes of its clip.

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioReplaceCommand.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioCluster.h"
#include "engine/MAccessor.h"
#include "engine/MEditContext.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PZeroCrossingValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SampleViewerTest : public SampleEditorTest {
protected:
    void TearDown() override {
        PZeroCrossingValue::setFlag(false);
        SampleEditorTest::TearDown();
    }
    // Makes the view that many columns wide, as a zoom to that width would.
    static void setWidth(PSampleViewer* viewer, int width) {
        URect frame = viewer->getFrame();
        const URect old = viewer->getClientRect();
        frame.right = frame.left + width;
        viewer->setFrame(frame, false);
        viewer->layoutSubviews(old);
    }
    MRegionMarker* addRegion(PAudioClip* clip, const char* name, double start, double length) {
        FSharedHolder<MAccessor> accessor(clip->createAccessor(MAccessor::writeMode));
        auto* region = new MRegionMarker(name);
        region->setStart(start);
        region->setLength(length);
        accessor->insert(region);
        settle();
        return region;
    }
};

TEST_F(SampleViewerTest, FramesPerPixelDecideBetweenThePeakCacheAndSamples) {
    PAudioClip* clip = poolClip("second.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    setWidth(viewer, 441);
    EXPECT_DOUBLE_EQ(viewer->getFramesPerPixel(), 100.0);
    EXPECT_TRUE(viewer->hasSampleCache());
    EXPECT_TRUE(viewer->fillSampleCache(10, 20));
    EXPECT_EQ(viewer->getCachedStart(), 10);
    EXPECT_EQ(viewer->getCachedEnd(), 20);
    EXPECT_TRUE(viewer->fillSampleCache(5, 30)) << "only the columns left and right of the held ones are fetched";
    EXPECT_EQ(viewer->getCachedStart(), 5);
    EXPECT_EQ(viewer->getCachedEnd(), 30);
    setWidth(viewer, 88200);
    EXPECT_DOUBLE_EQ(viewer->getFramesPerPixel(), 0.5);
    EXPECT_FALSE(viewer->hasSampleCache()) << "below one frame per pixel the samples are drawn";
    close(window);
}

TEST_F(SampleViewerTest, SnappingGoesToZeroCrossingsOrWholeFramesAndNeverBelowZero) {
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const std::int64_t crossing = clip->findZeroCrossing(75);
    ASSERT_NE(crossing, 75);
    struct Case {
        bool zeroCrossing;
        int width;
        double frame;
        double expected;
    };
    const Case cases[] {
        { true, 441, 75.6, static_cast<double>(crossing) },
        { false, 88200, 75.6, 75.0 },
        { false, 441, 75.6, 75.6 },
        { false, 88200, -30.0, 0.0 },
        { false, 441, -0.5, 0.0 },
    };
    for (const Case& each : cases) {
        PZeroCrossingValue::setFlag(each.zeroCrossing);
        setWidth(viewer, each.width);
        TTime time(viewer->getSampleDomain(), each.frame);
        viewer->snapTime(time, 0, nullptr);
        EXPECT_DOUBLE_EQ(time.getValueIn(viewer->getSampleDomain()), each.expected)
            << each.frame << " at width " << each.width;
    }
    close(window);
}

TEST_F(SampleViewerTest, APositionSelectionHasNoFramesAndARangeIsCutAtTheClipsEnd) {
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 0.1 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    std::int64_t start = -1;
    std::int64_t count = -1;
    EXPECT_FALSE(viewer->getRange(start, count));
    viewer->setRange(100, 0, true);
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 100);
    EXPECT_EQ(count, 0);
    viewer->setRange(4000, 1000, true);
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 4000);
    EXPECT_EQ(count, clip->getFrameCount() - 4000);
    viewer->setRange(-1, 0, true);
    EXPECT_FALSE(viewer->getRange(start, count));
    close(window);
}

TEST_F(SampleViewerTest, AnEndLabelTooCloseToTheStartLabelMovesDownARow) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 44100.0, 22050.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 88200.0);
    URect start;
    URect end;
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::eventBoundsKind, false, start));
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::eventBoundsKind, true, end));
    EXPECT_EQ(start.left, viewer->columnOfFrame(22050.0));
    EXPECT_EQ(end.right, viewer->columnOfFrame(66150.0));
    EXPECT_EQ(end.top, 0);
    EXPECT_GE(start.getWidth(), PSampleViewer::minimumLabelWidth);

    event->setLength(300.0);
    root->changed(0);
    settle();
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::eventBoundsKind, true, end));
    EXPECT_EQ(end.top, 12);
    EXPECT_EQ(end.bottom, 24);
    // The sync point sits at the middle of the view's height.
    URect sync;
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::syncPointKind, false, sync));
    EXPECT_EQ(sync.top, viewer->getHeight() / 2 - 6);
    close(window);
}

TEST_F(SampleViewerTest, ShowAudioEventOffHidesTheEventsHandlesAndShading) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 44100.0, 22050.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 88200.0);
    URect start;
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::eventBoundsKind, false, start));
    const UPoint onLabel(start.left + 5, 5);
    EXPECT_TRUE(viewer->hitTestHandles(onLabel));
    EXPECT_EQ(PSampleViewer::currentHandle().kind, PSampleViewer::eventBoundsKind);
    UPoint outside(viewer->columnOfFrame(5000.0), viewer->getHeight() - 3);
    viewer->localToWindow(outside);
    const std::uint32_t shaded = clientPixelAt(window, outside.x, outside.y);

    window->getShowAudioEventValue()->setValue(0);
    settle();
    EXPECT_FALSE(viewer->isElementKindShown(PSampleViewer::eventBoundsKind, event));
    EXPECT_FALSE(viewer->isElementKindShown(PSampleViewer::syncPointKind, event));
    EXPECT_FALSE(viewer->hitTestHandles(onLabel));
    EXPECT_NE(clientPixelAt(window, outside.x, outside.y), shaded) << "no shading outside the event";
    close(window);
}

// ---- Changes of the clip -------------------------------------------------------------------

TEST_F(SampleViewerTest, SampleChangesSelectTheChangedRangeAndLengthChangesMoveTheEnd) {
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    setWidth(viewer, 441);
    viewer->fillSampleCache(0, 100);
    ASSERT_LT(viewer->getCachedStart(), viewer->getCachedEnd());

    // Same length: flag 0x100 alone.
    FSharedHolder<AudioCluster> same(static_cast<AudioCluster*>(clip->getAudioCluster()->clone()));
    same->removeRange(1000, same->getLength() - 1000);
    same->retain();
    FSharedHolder<PAudioReplaceCommand> replace(new PAudioReplaceCommand(clip, 2000, 1000, 1000, same.get()));
    replace->perform("Replace", root.get());
    settle();
    std::int64_t start = 0;
    std::int64_t count = 0;
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 2000);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(clip->getFrameCount(), 44100);

    // A longer clip: the time range follows.
    FSharedHolder<PAudioReplaceCommand> insert(new PAudioReplaceCommand(clip, 500, 0, 22050, nullptr));
    insert->perform("Insert Silence", root.get());
    settle();
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 500);
    EXPECT_EQ(count, 22050);
    TTime end;
    ASSERT_TRUE(viewer->getEndTime(end));
    EXPECT_NEAR(end.getValueIn(viewer->getSampleDomain()), 66150.0, 0.5);
    close(window);
}

TEST_F(SampleViewerTest, AnElementChangeRedrawsItsColumnsWidenedForTheLabels) {
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 88200.0);
    settle();
    addRegion(clip, "Intro", 30000.0, 10000.0);
    // The change is collected; what the view marks before the next paint is its redraw.
    clip->setChangeFlag(PAudioClip::eventsChanged, true);
    clip->extendRange(30000.0, 40000.0, true);
    viewer->update(clip, 0);
    win::Rect pending {};
    ASSERT_TRUE(system->getUpdateRect(window->getHandle(), &pending));
    const int expected = viewer->columnOfFrame(40000.0) - viewer->columnOfFrame(30000.0) + 2 * 60;
    EXPECT_NEAR(pending.right - pending.left, expected, 2);
    close(window);
}

TEST_F(SampleViewerTest, ShiftOnARegionLabelSelectsItAndAltSizesItToTheSelection) {
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
    MRegionMarker* region = addRegion(clip, "Intro", 30000.0, 10000.0);
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 88200.0);
    window->getShowRegionsValue()->setValue(1);
    viewer->setSelectedRegion(region, false);
    settle();
    URect label;
    ASSERT_TRUE(viewer->getHandleRect(region, PSampleViewer::regionBoundsKind, false, label));
    ASSERT_TRUE(viewer->hitTestHandles(UPoint(label.left + 3, 4)));
    EXPECT_TRUE(viewer->clickHandle(true, false));
    std::int64_t start = 0;
    std::int64_t count = 0;
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 30000);
    EXPECT_EQ(count, 10000);

    viewer->setRange(12000, 6000, true);
    const int before = undoSteps();
    ASSERT_TRUE(viewer->hitTestHandles(UPoint(label.left + 3, 4)));
    EXPECT_TRUE(viewer->clickHandle(false, true));
    EXPECT_DOUBLE_EQ(region->getStart(), 12000.0);
    EXPECT_DOUBLE_EQ(region->getLength(), 6000.0);
    EXPECT_EQ(undoSteps(), before + 1);
    close(window);
}

}  // namespace
