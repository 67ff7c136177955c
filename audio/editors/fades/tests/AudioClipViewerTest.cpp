// The clip viewer: what it answers without a clip, a range too short for its
// width, which changes read the peaks again and redraw, and partial repaints
// that stay inside the columns it holds.

#include "audio/editors/fades/PAudioClipViewer.h"
#include "audio/editors/fades/tests/FadeClipFixture.h"
#include "audio/tests/RecordingDevice.h"
#include "collect/FClassRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts the invalidations that reach the viewer.
class CountingViewer : public PAudioClipViewer {
public:
    using PAudioClipViewer::PAudioClipViewer;
    bool invalidateRect(const URect& rect) override {
        ++invalidations;
        return PAudioClipViewer::invalidateRect(rect);
    }
    int invalidations { 0 };
};

class AudioClipViewerTest : public FadeClipFixture {
protected:
    // Draws the whole viewer into a recording canvas; answers drawWaveform's result.
    static bool drawAll(PAudioClipViewer& viewer, RecordingCanvas& canvas) {
        return viewer.drawWaveform(canvas.port, URect(viewer.getWidth(), viewer.getHeight()), 0);
    }
};

TEST_F(AudioClipViewerTest, WithoutClipOrImageNothingIsDrawn) {
    PAudioClipViewer empty(URect(0, 0, 100, 40), nullptr);
    EXPECT_EQ(empty.getLength(), 0);
    RecordingCanvas canvas(120, 50);
    EXPECT_FALSE(drawAll(empty, canvas));
    EXPECT_TRUE(canvas.calls().segments.empty());

    // A clip whose single file has no image yet: the viewer does not make one.
    auto clip = clipOf(sine("plain.wav", 4410));
    PAudioClipViewer noImage(URect(0, 0, 100, 40), clip.get());
    EXPECT_EQ(noImage.getLength(), clip->getFrameCount());
    EXPECT_FALSE(drawAll(noImage, canvas));
    EXPECT_EQ(clip->getAudioImage(false), nullptr);

    auto* made = dynamic_cast<PAudioClipViewer*>(FClassRegistry::newInstance("PAudioClipViewer"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClip(), nullptr);
    made->release();
}

TEST_F(AudioClipViewerTest, FewerFramesThanColumnsDrawNothingAndAreTriedAgain) {
    auto clip = clipWithPeaks(sine("short.wav", 4410));
    PAudioClipViewer viewer(URect(0, 0, 100, 40), clip.get());
    viewer.setStart(1000);
    viewer.setLength(99);
    RecordingCanvas canvas(120, 50);
    EXPECT_TRUE(drawAll(viewer, canvas)) << "a clip with an image answers true though nothing was drawn";
    EXPECT_TRUE(viewer.getPeakCache().empty());
    EXPECT_TRUE(canvas.calls().segments.empty());

    viewer.setLength(1000);
    EXPECT_TRUE(drawAll(viewer, canvas));
    EXPECT_EQ(viewer.getPeakCache().size(), 100U * 2) << "one pair per column of the mono clip";
    EXPECT_FALSE(canvas.calls().segments.empty());
}

TEST_F(AudioClipViewerTest, OnlyRealChangesEmptyTheCacheAndRedraw) {
    auto clip = clipWithPeaks(sine("changes.wav", 44100));
    CountingViewer viewer(URect(0, 0, 100, 40), clip.get());
    RecordingCanvas canvas(120, 50);
    auto refill = [&] {
        drawAll(viewer, canvas);
        ASSERT_FALSE(viewer.getPeakCache().empty());
        viewer.invalidations = 0;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool emptied;
    };
    const std::vector<Case> cases {
        { "equal start", [&] { viewer.setStart(viewer.getStart()); }, false },
        { "equal length", [&] { viewer.setLength(viewer.getLength()); }, false },
        { "new start", [&] { viewer.setStart(viewer.getStart() + 100); }, true },
        { "new length", [&] { viewer.setLength(viewer.getLength() - 100); }, true },
    };
    for (const Case& c : cases) {
        refill();
        c.change();
        EXPECT_EQ(viewer.getPeakCache().empty(), c.emptied) << c.name;
        EXPECT_EQ(viewer.invalidations > 0, c.emptied) << c.name;
    }

    refill();
    viewer.setClip(clip.get());
    EXPECT_TRUE(viewer.getPeakCache().empty()) << "a new clip is read again";
    EXPECT_EQ(viewer.getStart(), 100);
    EXPECT_EQ(viewer.getLength(), clip->getFrameCount() - 100) << "setClip keeps the range";
}

TEST_F(AudioClipViewerTest, OnlyASampleChangeThatTouchesTheRangeRedraws) {
    auto clip = clipWithPeaks(sine("touch.wav", 44100));
    CountingViewer viewer(URect(0, 0, 100, 40), clip.get());
    viewer.setStart(10000);
    viewer.setLength(5000);
    RecordingCanvas canvas(120, 50);
    struct Case {
        const char* name;
        double from;
        double to;
        bool redraws;
    };
    const Case cases[] = {
        { "before the range", 0, 9999.9, false },
        { "ends on the first frame", 0, 10000, true },
        { "starts on the frame after the last", 15000, 20000, true },
        { "after the range", 15001, 20000, false },
        { "inside", 12000, 12001, true },
    };
    for (const Case& c : cases) {
        drawAll(viewer, canvas);
        viewer.invalidations = 0;
        clip->resetRange();
        clip->extendRange(c.from, c.to, true);
        viewer.update(clip.get(), 0);
        EXPECT_EQ(viewer.invalidations > 0, c.redraws) << c.name;
        EXPECT_EQ(viewer.getPeakCache().empty(), c.redraws) << c.name;
    }
    // A change that marks no sample range (a name, a use) is ignored.
    drawAll(viewer, canvas);
    clip->changeDone();
    viewer.invalidations = 0;
    viewer.update(clip.get(), 0);
    EXPECT_EQ(viewer.invalidations, 0);
    clip->changeDone();
}

TEST_F(AudioClipViewerTest, ResizingReadsAtTheNewWidthAndPartialRepaintsStayInTheCache) {
    auto clip = clipWithPeaks(sine("resize.wav", 44100));
    PAudioClipViewer viewer(URect(0, 0, 100, 40), clip.get());
    RecordingCanvas canvas(220, 50);
    drawAll(viewer, canvas);
    EXPECT_EQ(viewer.getPeakCache().size(), 200U);
    viewer.setFrame(URect(0, 0, 200, 40), false);
    EXPECT_TRUE(viewer.getPeakCache().empty());
    drawAll(viewer, canvas);
    EXPECT_EQ(viewer.getPeakCache().size(), 400U);

    // The last columns: drawn only where the cache holds them (the sanitizer sees a read past it).
    canvas.calls().clear();
    EXPECT_TRUE(viewer.drawWaveform(canvas.port, URect(190, 0, 200, 40), 0));
    for (const auto& segment : canvas.calls().segments) {
        EXPECT_GE(segment.x1, 190);
        EXPECT_LE(segment.x1, 199);
    }
    EXPECT_FALSE(canvas.calls().segments.empty());
    // A column offset shifts the view columns to the cache's entries.
    canvas.calls().clear();
    EXPECT_TRUE(viewer.drawWaveform(canvas.port, URect(0, 0, 10, 40), 1));
    for (const auto& segment : canvas.calls().segments) EXPECT_GE(segment.x1, 1);
}

TEST_F(AudioClipViewerTest, ACloneCopiesTheRangeAndTheCache) {
    auto clip = clipWithPeaks(sine("clone.wav", 44100));
    PAudioClipViewer viewer(URect(0, 0, 100, 40), clip.get());
    viewer.setStart(300);
    RecordingCanvas canvas(120, 50);
    drawAll(viewer, canvas);
    FSharedHolder<PAudioClipViewer> copy(dynamic_cast<PAudioClipViewer*>(viewer.clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getClip(), clip.get());
    EXPECT_EQ(copy->getStart(), 300);
    EXPECT_EQ(copy->getLength(), viewer.getLength());
    EXPECT_EQ(copy->getPeakCache(), viewer.getPeakCache());
}

TEST_F(AudioClipViewerTest, RangesBeyondThirtyOneBitsAreKept) {
    PAudioClipViewer viewer(URect(0, 0, 100, 40), nullptr);
    viewer.setStart(std::int64_t { 3 } << 31);
    viewer.setLength(std::int64_t { 5 } << 31);
    EXPECT_EQ(viewer.getStart(), std::int64_t { 3 } << 31);
    EXPECT_EQ(viewer.getLength(), std::int64_t { 5 } << 31);
}

}  // namespace
