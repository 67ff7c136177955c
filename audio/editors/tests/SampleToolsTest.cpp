// The sample viewer's mouse tools: the pencil refused when zoomed out, its
// lanes, values and lines, the one "Drawing" step whose edit file sox reads
// back, and the bound drags of the event's handles.

#include "audio/MAudioEvent.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioManipStream.h"
#include "graphed/GDrawTool.h"
#include "graphed/GToolGroup.h"
#include "testsupport/RunCommand.h"
#include "tools/PZoomTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

class SampleToolsTest : public SampleEditorTest {
protected:
    static void setWidth(PSampleViewer* viewer, int width) {
        URect frame = viewer->getFrame();
        const URect old = viewer->getClientRect();
        frame.right = frame.left + width;
        viewer->setFrame(frame, false);
        viewer->layoutSubviews(old);
    }
    // The frames of the stream as floats, interleaved.
    static std::vector<float> framesOf(AudioStream* stream, std::int64_t first, std::int64_t count) {
        FSharedHolder<AudioAccessor> accessor(new AudioAccessor(stream, 0, false));
        accessor->setSampleRate(stream->getSampleRate());
        accessor->setChannelCount(stream->getChannelCount());
        accessor->setBitsPerSample(32);
        accessor->setSampleType(AudioStream::floatSamples);
        accessor->setChannelLayout(AudioStream::interleaved);
        std::vector<float> frames(static_cast<std::size_t>(count * stream->getChannelCount()));
        accessor->setPosition(first);
        accessor->readFrames(count, frames.data());
        return frames;
    }
    // The edit files in the project's "Edits" folder.
    std::vector<std::string> editFiles() const {
        std::vector<std::string> found;
        const std::filesystem::path edits(file("project/Edits"));
        if (!std::filesystem::exists(edits)) return found;
        for (const auto& entry : std::filesystem::directory_iterator(edits)) found.push_back(entry.path().string());
        return found;
    }
    // A short clip zoomed in to two pixels a frame.
    PSampleEditor* zoomedIn(PAudioClip* clip) {
        PSampleEditor* window = openClip(clip);
        if (!window) return nullptr;
        showFrames(window, 0.0, static_cast<double>(clip->getFrameCount()));
        return window;
    }
};

TEST_F(SampleToolsTest, ThePencilIsRefusedAtOneFramePerPixelAndCoarser) {
    PAudioClip* clip = poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    for (int width : { 441, 44100 }) {
        setWidth(viewer, width);
        user.texts.clear();
        FSharedHolder<GDrawTool> pencil(new GDrawTool);
        viewer->setTool(pencil.get());
        EXPECT_NE(viewer->getTool(), pencil.get()) << width;
        EXPECT_EQ(user.texts, std::vector<std::string> { "Please zoom to a resolution that is lower than 1!" });
        GToolGroup* group = window->findToolGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getSelectedToolIndex(), 1) << "the zoom tool";
        EXPECT_FALSE(viewer->beginPencil(UPoint(10, 10))) << "no stroke starts zoomed out";
    }
    setWidth(viewer, 88200);
    FSharedHolder<GDrawTool> pencil(new GDrawTool);
    user.texts.clear();
    viewer->setTool(pencil.get());
    EXPECT_TRUE(user.texts.empty());
    close(window);
}

TEST_F(SampleToolsTest, TheLaneTopWritesFullScaleAndLanesBelowTheLastBelongToIt) {
    EXPECT_DOUBLE_EQ(PSampleViewer::pencilValue(0, 100, 0.0, 0.9), 1.0);
    EXPECT_DOUBLE_EQ(PSampleViewer::pencilValue(100, 100, 0.0, 0.9), -1.0);
    EXPECT_DOUBLE_EQ(PSampleViewer::pencilValue(50, 100, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(PSampleViewer::pencilValue(75, 100, 0.0, 2.0), -0.25);
    EXPECT_DOUBLE_EQ(PSampleViewer::pencilValue(-20, 100, 0.0, 1.0), 1.0) << "rows above the lane count as its top";
}

TEST_F(SampleToolsTest, AStereoPressInTheLowerLaneChangesTheSecondChannelOnly) {
    PAudioClip* clip = poolClip("stereo.wav", "-r 44100 -b 16 -c 2", "synth 200s sine 440 sine 220");
    PSampleEditor* window = zoomedIn(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    ASSERT_LT(viewer->getFramesPerPixel(), 1.0);
    const int lane = viewer->getHeight() / 2;
    const int x = viewer->columnOfFrame(50.5);
    const std::vector<float> before = framesOf(clip->getAudioCluster(), 50, 1);
    ASSERT_TRUE(viewer->beginPencil(UPoint(x, lane)));
    EXPECT_TRUE(viewer->isPencilDrawing());
    const std::vector<float> drawn = framesOf(viewer->getPencilBuffer(), 50, 1);
    EXPECT_FLOAT_EQ(drawn[0], before[0]) << "the first channel stays";
    EXPECT_FLOAT_EQ(drawn[1], 1.0f) << "the top of the lower lane, at zoom 0.9";
    viewer->endPencil();
    EXPECT_FALSE(viewer->isPencilDrawing());
    close(window);
}

TEST_F(SampleToolsTest, AFastMoveFillsEveryFrameOnTheLine) {
    PAudioClip* clip = poolClip("mono.wav", "-r 44100 -b 16 -c 1", "synth 200s sine 440");
    PSampleEditor* window = zoomedIn(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const int height = viewer->getHeight();
    const int from = viewer->columnOfFrame(20.5);
    const int to = viewer->columnOfFrame(120.5);
    ASSERT_TRUE(viewer->beginPencil(UPoint(from, 0)));
    viewer->movePencil(UPoint(to, height));
    const std::vector<float> line = framesOf(viewer->getPencilBuffer(), 20, 101);
    EXPECT_FLOAT_EQ(line.front(), 1.0f);
    EXPECT_FLOAT_EQ(line.back(), -1.0f);
    for (std::size_t n = 1; n < line.size(); ++n) EXPECT_NEAR(line[n] - line[n - 1], -0.02f, 1e-4) << n;
    viewer->endPencil();
    close(window);
}

TEST_F(SampleToolsTest, AStrokeIsOneDrawingStepWhoseFileSoxReadsBack) {
    PAudioClip* clip = poolClip("mono.wav", "-r 44100 -b 16 -c 1", "synth 200s sine 440");
    PSampleEditor* window = zoomedIn(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const int height = viewer->getHeight();
    const int before = undoSteps();
    const std::int64_t length = clip->getFrameCount();
    ASSERT_TRUE(viewer->beginPencil(UPoint(viewer->columnOfFrame(40.5), 0)));
    viewer->movePencil(UPoint(viewer->columnOfFrame(41.5), height / 2));
    viewer->movePencil(UPoint(viewer->columnOfFrame(43.5), height));
    const std::vector<float> drawn = framesOf(viewer->getPencilBuffer(), 40, 4);
    viewer->endPencil();
    settle();
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(clip->getFrameCount(), length);
    const std::vector<float> now = framesOf(clip->getAudioCluster(), 40, 4);
    for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(now[n], drawn[n], 1.0 / 32768) << n;

    const std::vector<std::string> files = editFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string text =
        testsupport::runCommand("timeout 20 sox '" + files.front() + "' -t dat - 2>/dev/null | grep -v '^;'");
    std::vector<float> read;
    for (const char* cursor = text.c_str(); *cursor;) {
        double seconds = 0.0;
        double value = 0.0;
        int used = 0;
        if (std::sscanf(cursor, "%lf %lf%n", &seconds, &value, &used) != 2) break;
        read.push_back(static_cast<float>(value));
        cursor += used;
    }
    ASSERT_EQ(read.size(), 4u) << text;
    for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(read[n], drawn[n], 2.0 / 32768) << n;

    window->getActionProcessor()->undo();
    settle();
    const std::vector<float> undone = framesOf(clip->getAudioCluster(), 40, 4);
    EXPECT_GT(std::fabs(undone[0] - drawn[0]), 0.01f) << "the undo brings the sine back";
    close(window);
}

TEST_F(SampleToolsTest, AStartHandleStopsOneColumnLeftOfTheEndHandle) {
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
    ASSERT_TRUE(viewer->hitTestHandles(UPoint(start.left + 2, 3)));
    ASSERT_FALSE(PSampleViewer::currentHandle().end);
    viewer->beginBoundDrag();
    viewer->moveBoundDrag(UPoint(viewer->getWidth() - 1, 3));
    EXPECT_EQ(PSampleViewer::currentHandle().dragX, end.right - 1);
    const int before = undoSteps();
    viewer->endBoundDrag(UPoint(viewer->getWidth() - 1, 3));
    settle();
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_LT(event->getLength(), 44100.0);
    EXPECT_GT(event->getOffset(), 22050.0);
    close(window);
}

TEST_F(SampleToolsTest, ClosingTheWindowDuringADragOrStrokeEndsItWithoutEffect) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = poolClip("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 44100.0, 22050.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 88200.0);
    URect start;
    ASSERT_TRUE(viewer->getHandleRect(event, PSampleViewer::eventBoundsKind, false, start));
    ASSERT_TRUE(viewer->hitTestHandles(UPoint(start.left + 2, 3)));
    const int before = undoSteps();
    viewer->beginBoundDrag();
    viewer->moveBoundDrag(UPoint(start.left + 40, 3));
    window->destroy();
    settle();
    // The drag holds the view and the window until it ends.
    viewer->moveBoundDrag(UPoint(start.left + 80, 3));
    viewer->endBoundDrag(UPoint(start.left + 80, 3));
    settle();
    EXPECT_EQ(undoSteps(), before);
    EXPECT_DOUBLE_EQ(event->getOffset(), 22050.0);

    PSampleEditor* again = openClip(poolClip("short.wav", "-r 44100 -b 16 -c 1", "synth 100s sine 440"));
    ASSERT_NE(again, nullptr);
    showFrames(again, 0.0, 60.0);
    PSampleViewer* view = again->getViewer();
    ASSERT_TRUE(view->beginPencil(UPoint(view->columnOfFrame(10.5), 0)));
    again->destroy();
    settle();
    view->movePencil(UPoint(view->columnOfFrame(20.5), 5));
    view->endPencil();
    settle();
    EXPECT_EQ(undoSteps(), before) << "no Drawing step from a closed window";
}

}  // namespace
