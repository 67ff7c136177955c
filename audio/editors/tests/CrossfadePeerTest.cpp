// "Crossfade" end to end against sox: two events of sox sines on an audio
// lane overlap, the lane's "Crossfade" joins them, the crossfade is rendered,
// and the track pulled offline through its "Audio Out" equals sox's trim,
// fade and mix of the same files within one step of 16 bits.

#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFadeUpdateChecker.h"
#include "audio/MFadeModifier.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioStream.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"
#include "engine/MContext.h"
#include "engine/MProject.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double crossfadeRate { 44100.0 };

class CrossfadePeerTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        root->setProjectFolder(nativePath(folder.getPath() + "/").get());
        root->getProjectFolder()->setKind(FNPath::folderKind);
        if (FJobThread::getGlobal() == nullptr) new FJobThread();
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
    }
    void TearDown() override {
        if (track) track->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        MFadeModifier::get().clear();
        // The program-wide checker would otherwise keep the root until exit.
        MCrossFadeUpdateChecker::get().clear();
        if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
        AudioLaneTest::TearDown();
    }

    static std::string run(const std::string& command) { return testsupport::runCommand(command + " 2>/dev/null"); }
    std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }

    // Serves the fade renders' hand-over queue, as idle messages do, until the condition holds.
    static bool serveUntil(const std::function<bool()>& done) {
        return testsupport::waitUntil(
            [&] {
                if (done()) return true;
                FMessage idle(UController::idleTickMessage);
                MFadeModifier::get().handleMessage(&idle);
                return done();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(1));
    }

    // Frames of a mono stream in 16-bit steps: the clips' 16-bit integers, the crossfade's floats.
    static std::vector<double> readFrames(AudioStream* stream, std::int64_t first, std::int64_t count) {
        std::vector<double> frames(static_cast<std::size_t>(count));
        EXPECT_TRUE(stream->open(AudioStream::openRead));
        stream->seek(first);
        EXPECT_EQ(stream->getChannelCount(), 1);
        if (stream->getSampleType() == AudioStream::floatSamples) {
            std::vector<float> read(frames.size());
            EXPECT_EQ(stream->readFrames(count, read.data()), count);
            for (std::size_t n = 0; n < read.size(); ++n) frames[n] = read[n] * 32768.0;
        } else {
            EXPECT_EQ(stream->getBitsPerSample(), 16);
            std::vector<std::int16_t> read(frames.size());
            EXPECT_EQ(stream->readFrames(count, read.data()), count);
            for (std::size_t n = 0; n < read.size(); ++n) frames[n] = read[n];
        }
        stream->close();
        return frames;
    }

    // Every file segment of the track's output, read and added into the mix at its place.
    void pullInto(MAudioOutput* output, std::vector<double>& mix) {
        double position = 0.0;
        while (PAudioSegment* piece = output->pullSegmentAt(position)) {
            auto* stream = static_cast<AudioStream*>(piece->getTarget());
            const auto first = static_cast<std::int64_t>(std::llround(piece->getOffset() * crossfadeRate));
            const auto count = static_cast<std::int64_t>(std::llround(piece->getLength() * crossfadeRate));
            const auto at = static_cast<std::size_t>(std::llround(piece->getStart() * crossfadeRate));
            const std::vector<double> frames = readFrames(stream, first, count);
            if (mix.size() < at + frames.size()) mix.resize(at + frames.size(), 0.0);
            for (std::size_t n = 0; n < frames.size(); ++n) mix[at + n] += frames[n] * piece->getGain();
            position = piece->getEnd();
            piece->release();
        }
    }

    MProject project;
    MAudioTrackFolder* track { nullptr };
};

TEST_F(CrossfadePeerTest, TwoSoxEventsJoinedByCrossfadeAndPulledOfflineEqualSoxsFadedMixPeer) {
    PAudioClip* low = soxClip("low.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440 vol 0.5");
    PAudioClip* high = soxClip("high.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 660 vol 0.5");
    track = addAudioTrack("Vox");
    // low from 0.5 s for 1 s; high from 1.4 s for 1 s, 0.2 s into its file: 0.1 s of overlap.
    MAudioEvent* left = addAudioEvent(track, low, 0.5, crossfadeRate, 0.0);
    MAudioEvent* right = addAudioEvent(track, high, 1.4, crossfadeRate, 0.2 * crossfadeRate);
    GSelection* selection = list->getSelection();
    selection->removeAll();
    selection->add(left);
    selection->add(right);
    FSharedHolder<GAction> action(new GAction(PAudioFunctions::audioCategory, PAudioFunctions::crossfadeName));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    ASSERT_EQ(audioLane(0)->handleMessage(&message), 1);
    root->getHistory()->perform(action.get());
    settle();
    ASSERT_EQ(left->getCrossFadePartner(), right);
    left->renderFades(audioLane(0)->getContext());
    ASSERT_TRUE(serveUntil([&] { return !left->isCrossFadePending() && left->getCrossFadeFile(); }));

    // sox: the low tone up to the overlap, the overlap faded out against the high tone faded in (the
    // rendered crossfade runs one frame past the overlap), and the rest of the high tone, each placed.
    const int overlap = 4410;
    run("sox -D " + quoted("low.wav") + " " + quoted("a.wav") + " trim 0s 39690s pad 22050s");
    run("sox -D " + quoted("low.wav") + " " + quoted("out.wav") + " trim 39690s " + std::to_string(overlap + 1) +
        "s fade t 0 " + std::to_string(overlap + 1) + "s " + std::to_string(overlap + 1) + "s");
    run("sox -D " + quoted("high.wav") + " " + quoted("in.wav") + " trim 8820s " + std::to_string(overlap + 1) +
        "s fade t " + std::to_string(overlap + 1) + "s");
    run("sox -D -m -v 1 " + quoted("out.wav") + " -v 1 " + quoted("in.wav") + " " + quoted("x.wav") + " trim 0s " +
        std::to_string(overlap) + "s pad 61740s");
    run("sox -D " + quoted("high.wav") + " " + quoted("b.wav") + " trim 13230s 39690s pad 66150s");
    run("sox -D -m -v 1 " + quoted("a.wav") + " -v 1 " + quoted("x.wav") + " -v 1 " + quoted("b.wav") + " " +
        quoted("reference.wav"));
    const std::vector<std::int16_t> reference = soxSamples(file("reference.wav"));
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(2.4 * crossfadeRate));

    transport->setPlayMode(TGTransport::offlinePlayMode);
    FSharedHolder<MContext> rootContext(new MContext(root.get()));
    project.setPlayFocus(nullptr, rootContext.get(), root.get());
    track->activate();
    ASSERT_TRUE(MAudioPlayer::get()->isActive());
    MAudioPlayer::get()->prepareLocate(TTime(TTimeDomain::secondsDomain, 0.0));
    std::vector<double> mix;
    pullInto(track->getAudioTrack()->getAudioOutput(), mix);
    ASSERT_GE(mix.size(), reference.size());
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t n = 0; n < reference.size(); ++n) {
        const int ours = static_cast<int>(std::lround(mix[n]));
        if (std::abs(ours - reference[n]) > worst) {
            worst = std::abs(ours - reference[n]);
            worstAt = n;
        }
    }
    EXPECT_LE(worst, 1) << "at frame " << worstAt;
}

}  // namespace
