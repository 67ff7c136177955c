// The simple echo and the clipboard merge: both against sox, the echo's
// delay and block sizes and its relation during a pass, the merge's cut to
// the clipboard's length, its alert and its stored audio.

#include "audiofile/AudioCluster.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PAudioMerger.h"
#include "audioprocess/processes/PEcho.h"
#include "audioprocess/processes/PEchoView.h"
#include "audioprocess/processes/PMergeView.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/values/UIntValue.h"

namespace {

class EchoMergeTest : public ProcessPeerTest {
protected:
    void TearDown() override {
        UClipboard::getInstance()->removeAll();
        ProcessPeerTest::TearDown();
    }
    FSharedHolder<PEcho> echoOf(std::int32_t ms, double relation) {
        FSharedHolder<PEcho> echo(new PEcho);
        echo->setEchoTime(ms);
        echo->setRelation(relation);
        echo->setMix(1.0f, 0.0f);
        return echo;
    }
    FSharedHolder<AudioCluster> clusterOf(const std::string& path) {
        return FSharedHolder<AudioCluster>(new AudioCluster(nativePath(path).get()));
    }
};

}  // namespace

TEST_F(EchoMergeTest, EchoEqualsSoxEchoTrimmedPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440 sine 660 vol 0.5");
    openClip(source);
    const std::int64_t frames = clip->getFrameCount();
    FSharedHolder<PEcho> echo = echoOf(100, 0.6);
    ASSERT_TRUE(runOver(echo.get()));
    const std::string expected =
        soxOf(source, "expected.wav", "echo 0.6 1 100 0.4 trim 0s " + std::to_string(frames) + "s");
    EXPECT_LE(difference(exportClip(clip.get(), "ours.wav"), expected), lsb16);
}

TEST_F(EchoMergeTest, MergeEqualsSoxMixPeer) {
    const std::string own = sox("own.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440 vol 0.8");
    const std::string copy = sox("copy.wav", "-r 44100 -b 16 -c 2", "synth 1 square 300 vol 0.5");
    run("sox -D -m -v 0.3 '" + own + "' -v 0.7 '" + copy + "' '" + file("expected.wav") + "'");
    openClip(own);
    FSharedHolder<PAudioMerger> merger(new PAudioMerger);
    merger->setClipboardAudio(clusterOf(copy).get());
    merger->setRelation(0.3);
    ASSERT_TRUE(runOver(merger.get()));
    EXPECT_LE(difference(exportClip(clip.get(), "ours.wav"), file("expected.wav")), lsb16);
}

TEST(EchoSizes, DelayAndBlockFollowTheEchoTime) {
    EXPECT_EQ(PEchoProcessor::delayFrames(500, 44100.0), 22050);
    EXPECT_EQ(PEchoProcessor::blockSizeFor(22050), 22050);
    EXPECT_EQ(PEchoProcessor::delayFrames(100, 44100.0), 4410);
    EXPECT_EQ(PEchoProcessor::blockSizeFor(4410), 13230);
    EXPECT_EQ(PEchoProcessor::delayFrames(0, 44100.0), 44) << "a stored 0 reads as 1 ms";
    EXPECT_EQ(PEchoProcessor::delayFrames(1, 500.0), 1) << "never less than a frame";
    EXPECT_EQ(PEchoProcessor::blockSizeFor(1), 16384);
}

TEST_F(EchoMergeTest, EchoRelationOneKeepsZeroDelaysAndAPassFollowsAChange) {
    std::vector<float> input(100);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = 0.01f * static_cast<float>(i % 50);
    openClip(floatWave("ramp.wav", input, 1));
    // At 44100 Hz, 1 ms is 44 frames.
    FSharedHolder<PEcho> same = echoOf(1, 1.0);
    ASSERT_TRUE(runOver(same.get()));
    EXPECT_EQ(framesOf(clip.get()), input);

    openClip(floatWave("ramp2.wav", input, 1));
    FSharedHolder<PEcho> delayed = echoOf(1, 0.0);
    ASSERT_TRUE(runOver(delayed.get()));
    const std::vector<float> out = framesOf(clip.get());
    for (std::size_t i = 0; i < 44; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    for (std::size_t i = 44; i < input.size(); ++i) EXPECT_EQ(out[i], input[i - 44]) << i;

    FSharedHolder<PEcho> live = echoOf(1, 1.0);
    live->setSource(clip.get());
    live->setLength(100);
    std::unique_ptr<PAudioBlockProcessor> processor(live->createProcessor());
    ASSERT_TRUE(processor->begin());
    live->setRelation(0.5);
    std::vector<float> block(88, 1.0f);
    processor->process(block.data(), 88);
    EXPECT_EQ(block[0], 0.5f) << "the running pass took the new relation";
    EXPECT_EQ(block[44], 1.0f);
    processor.reset();
    live->setRelation(0.25);
    EXPECT_EQ(live->getRelation(), 0.25) << "after the pass only the value is stored";
}

TEST_F(EchoMergeTest, EchoViewAndRecord) {
    FSharedHolder<PEcho> echo = echoOf(0, 0.5);
    FSharedHolder<PEchoView> view(static_cast<PEchoView*>(echo->createView(0)));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(view->getTimeValue()->getValue(), 1) << "a never stored time shows as 1 ms";
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(echo->getEchoTime(), 1);

    echo->setEchoTime(250);
    echo->setRelation(0.7);
    echo->normalizeAfter = true;
    echo->levelAfter = 0.5;
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(echo.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PEcho> back(dynamic_cast<PEcho*>(reader.readObject("PEcho", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->getEchoTime(), 250);
    EXPECT_EQ(back->getRelation(), 0.7);
    EXPECT_TRUE(back->normalizeAfter);
    EXPECT_EQ(back->levelAfter, 0.5);
}

TEST_F(EchoMergeTest, MergeWithoutClipboardAudioAlerts) {
    UClipboard::getInstance()->removeAll();
    openClip(floatWave("own.wav", { 0.5f, 0.5f }, 1));
    FSharedHolder<PAudioMerger> merger(new PAudioMerger);
    merger->setSource(clip.get());
    EXPECT_FALSE(merger->execute(0));
    EXPECT_EQ(user.texts, std::vector<std::string> { "No audio in the clipboard!" });
    EXPECT_EQ(merger->createProcessor(), nullptr);
}

TEST_F(EchoMergeTest, MergeTakesTheClipboardOnceAndCutsTheRangeToIt) {
    FSharedHolder<AudioCluster> first = clusterOf(floatWave("first.wav", { 1.0f, 1.0f }, 1));
    UClipboard::getInstance()->addObject(first.get());
    FSharedHolder<PAudioMerger> merger(new PAudioMerger);
    ASSERT_TRUE(merger->takeClipboardAudio());
    EXPECT_EQ(merger->getClipboardAudio(), first.get());
    UClipboard::getInstance()->removeAll();
    UClipboard::getInstance()->addObject(clusterOf(floatWave("second.wav", { -1.0f }, 1)).get());

    openClip(floatWave("own.wav", { 0.5f, 0.5f, 0.5f, 0.5f }, 1));
    merger->setRelation(0.5);
    ASSERT_TRUE(runOver(merger.get(), 0, 4));
    EXPECT_EQ(merger->getLength(), 2) << "cut to the clipboard's length";
    EXPECT_EQ(framesOf(clip.get()), (std::vector<float> { 0.75f, 0.75f, 0.5f, 0.5f }))
        << "the audio taken first, not the clipboard's now";

    FSharedHolder<PMergeView> view(static_cast<PMergeView*>(merger->createView(0)));
    EXPECT_EQ(view->getRelationCopy(), 0.5);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(merger.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PAudioMerger> back(dynamic_cast<PAudioMerger*>(reader.readObject("PAudioMerger", false)));
    ASSERT_NE(back.get(), nullptr);
    ASSERT_NE(back->getClipboardAudio(), nullptr);
    EXPECT_EQ(back->getClipboardAudio()->getLength(), 2);
    EXPECT_EQ(back->getRelation(), 0.5);
}
