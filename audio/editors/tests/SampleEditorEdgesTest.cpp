// The sample editor's edges: the progress window of long waveform builds
// (and its absence for background builds), audio dropped onto the view, and
// pencil presses below the last whole lane or in a view lower than its lanes.

#include "audio/PAudioImage.h"
#include "audio/PImageJob.h"
#include "audio/editors/sample/PImageProgressWindow.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioImageProgress.h"
#include "audiofile/AudioManipStream.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/windows/UProgressDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Notes what a build shows instead of showing it.
class NotedProgress : public AudioImageProgress {
public:
    void begin(const char* fileName, std::int64_t frames) override {
        names.emplace_back(fileName);
        total = frames;
    }
    void advance(std::int64_t framesRead) override { last = framesRead; }
    void end() override { ++ended; }

    std::vector<std::string> names;
    std::int64_t total { 0 };
    std::int64_t last { 0 };
    int ended { 0 };
};

class SampleEditorEdgesTest : public SampleEditorTest {
protected:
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
    void TearDown() override {
        AudioImageProgress::install(PImageProgressWindow::installProgramWindow());
        SampleEditorTest::TearDown();
    }
    static void rebuild(PAudioClip* clip) {
        AudioImage* peaks = clip->getAudioImage(true)->getPeakData();
        peaks->clear();
        peaks->build(0, 0);
    }
};

TEST_F(SampleEditorEdgesTest, OnlyForegroundBuildsOfMoreThanTwoMillionBytesShowProgress) {
    // 16-bit mono: 1,000,000 frames are exactly 2,000,000 bytes.
    PAudioClip* exact = poolClip("exact.wav", "-r 50000 -b 16 -c 1", "synth 20 sine 440");
    PAudioClip* longer = poolClip("longer.wav", "-r 50000 -b 16 -c 1", "synth 20.00002 sine 440");
    ASSERT_TRUE(exact && longer);
    ASSERT_EQ(exact->getFrameCount() * 2, 2000000);
    NotedProgress noted;
    AudioImageProgress* former = AudioImageProgress::install(&noted);
    ASSERT_TRUE(AudioImageProgress::isEnabled()) << "the editors switch it on at start-up";
    rebuild(exact);
    EXPECT_TRUE(noted.names.empty());
    rebuild(longer);
    ASSERT_EQ(noted.names, std::vector<std::string> { "longer.wav" });
    EXPECT_EQ(noted.total, longer->getFrameCount());
    EXPECT_EQ(noted.last, longer->getFrameCount());
    EXPECT_EQ(noted.ended, 1);

    // The background builder's job shows nothing.
    longer->getAudioImage(true)->getPeakData()->clear();
    EXPECT_TRUE(PImageJob::perform(longer->getAudioImage(true), PAudioImage::workBuild));
    EXPECT_EQ(noted.names.size(), 1u);
    AudioImageProgress::install(former);
}

TEST_F(SampleEditorEdgesTest, TheProgressWindowIsTitledUpdateImageWithTheFilesName) {
    PImageProgressWindow window;
    window.begin("Take 1.wav", 5000000);
    ASSERT_NE(window.getDialog(), nullptr);
    EXPECT_STREQ(window.getDialog()->getTitle().getChars(), "Update Image");
    CmText message;
    window.getDialog()->getMessageText(message);
    EXPECT_STREQ(message.getChars(), "Updating Image on \"Take 1.wav\"");
    window.advance(2500000);
    EXPECT_EQ(window.getDialog()->getProgress(), 2500000);
    window.end();
    EXPECT_EQ(window.getDialog(), nullptr);
    settle();
}

// ---- Drops ---------------------------------------------------------------------------------

TEST_F(SampleEditorEdgesTest, DroppedClustersOfTheClipsFormatAreInsertedLastFirst) {
    PAudioClip* clip = poolClip("target.wav", "-r 44100 -b 16 -c 1", "synth 10000s sine 440");
    PAudioClip* first = poolClip("first.wav", "-r 44100 -b 16 -c 1", "synth 1000s sine 220");
    PAudioClip* second = poolClip("second.wav", "-r 44100 -b 16 -c 1", "synth 3000s sine 330");
    PAudioClip* stereo = poolClip("stereo.wav", "-r 44100 -b 16 -c 2", "synth 500s sine 330");
    PAudioClip* slower = poolClip("slower.wav", "-r 22050 -b 16 -c 1", "synth 700s sine 330");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, 10000.0);
    EXPECT_TRUE(viewer->acceptsClusterFormat(44100.0, 1));
    EXPECT_FALSE(viewer->acceptsClusterFormat(44100.0, 2)) << "the rate alone is not enough";
    EXPECT_FALSE(viewer->acceptsClusterFormat(22050.0, 1)) << "nor the width alone";

    const std::int64_t length = clip->getFrameCount();
    FSharedHolder<UDragPack> pack(new UDragPack(nullptr, nullptr, 0));
    for (PAudioClip* source : { first, stereo, second, slower }) pack->addObject(source->getAudioCluster());
    ASSERT_TRUE(viewer->canAcceptDrop(pack.get()));
    const int before = undoSteps();
    const int x = viewer->columnOfFrame(4000.0);
    const double at = std::floor(viewer->frameAtColumn(x));
    EXPECT_EQ(viewer->drop(UPoint(x, 10), pack.get()), UDragPack::resultCopied);
    settle();
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(clip->getFrameCount(), length + first->getFrameCount() + second->getFrameCount());
    // The package's last kept cluster comes first.
    const auto start = static_cast<std::int64_t>(at);
    EXPECT_EQ(framesOf(clip->getAudioCluster(), start, 50), framesOf(second->getAudioCluster(), 0, 50));
    EXPECT_EQ(framesOf(clip->getAudioCluster(), start + second->getFrameCount(), 50),
              framesOf(first->getAudioCluster(), 0, 50));

    FSharedHolder<UDragPack> unfit(new UDragPack(nullptr, nullptr, 0));
    unfit->addObject(stereo->getAudioCluster());
    EXPECT_EQ(viewer->drop(UPoint(x, 10), unfit.get()), 0);
    close(window);
}

// ---- Lanes of the pencil -------------------------------------------------------------------

TEST_F(SampleEditorEdgesTest, RowsBelowTheLastLaneDrawIntoTheLastChannelAndAFlatViewRefuses) {
    PAudioClip* clip = poolClip("three.wav", "-r 44100 -b 16 -c 3", "synth 100s sine 440 sine 220 sine 110");
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    showFrames(window, 0.0, static_cast<double>(clip->getFrameCount()));
    URect frame = viewer->getFrame();
    frame.bottom = frame.top + 100;  // lanes of 33 rows, one row left over
    viewer->setFrame(frame, false);
    const std::vector<float> source = framesOf(clip->getAudioCluster(), 10, 1);
    ASSERT_TRUE(viewer->beginPencil(UPoint(viewer->columnOfFrame(10.5), 99)));
    EXPECT_TRUE(viewer->isPencilDrawing());
    const std::vector<float> drawn = framesOf(viewer->getPencilBuffer(), 10, 1);
    EXPECT_FLOAT_EQ(drawn[0], source[0]);
    EXPECT_FLOAT_EQ(drawn[1], source[1]);
    EXPECT_FLOAT_EQ(drawn[2], -1.0f) << "the last channel, at the bottom of its lane";
    viewer->endPencil();
    frame.bottom = frame.top + 2;
    viewer->setFrame(frame, false);
    EXPECT_FALSE(viewer->beginPencil(UPoint(viewer->columnOfFrame(10.5), 1))) << "lanes of no rows";
    EXPECT_FALSE(viewer->isPencilDrawing());
    close(window);
}

}  // namespace
