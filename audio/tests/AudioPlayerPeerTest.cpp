// The whole playback road offline: two audio tracks of sox sines with event
// offsets and volumes, walked by the global audio player, pulled through
// each track's "Audio Out" in offline play and mixed by a small reader here,
// against sox's own trim, vol, pad and mix of the same files.

#include "audio/MAudioEvent.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioStream.h"
#include "devices/PAudioSegment.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "transport/TGTransport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr double playerProjectRate { 44100.0 };

struct Placement {
    int track;
    const char* clip;
    double start, offset, length;
    float volume;
};

class AudioPlayerPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        transport.setPlayMode(TGTransport::offlinePlayMode);
        root->setSampleRate(static_cast<float>(playerProjectRate));
        for (auto& folder : folders) {
            folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
            static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        }
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
    }
    void TearDown() override {
        for (MAudioTrackFolder* folder : folders) folder->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
    }

    void place(const Placement& placement, PAudioClip* clip) {
        auto* event = new MAudioEvent(clip);
        event->setStart(placement.start);
        event->setOffset(placement.offset * playerProjectRate);
        event->setLength(placement.length * playerProjectRate);
        event->setVolume(placement.volume);
        static_cast<MListNode*>(folders[placement.track]->getAudioTrackEvent()->getNode())->insertEvent(event);
    }

    // Every file segment of the track's output, read and added into the mix at its place.
    void pullInto(MAudioOutput* output, std::vector<double>& mix) {
        double position = 0.0;
        while (PAudioSegment* piece = output->pullSegmentAt(position)) {
            auto* stream = static_cast<AudioStream*>(piece->getTarget());
            const auto first = static_cast<std::int64_t>(std::llround(piece->getOffset() * playerProjectRate));
            const auto count = static_cast<std::int64_t>(std::llround(piece->getLength() * playerProjectRate));
            const auto at = static_cast<std::size_t>(std::llround(piece->getStart() * playerProjectRate));
            std::vector<std::int16_t> frames(static_cast<std::size_t>(count));
            EXPECT_TRUE(stream->open(AudioStream::openRead));
            stream->seek(first);
            EXPECT_EQ(stream->readFrames(count, frames.data()), count);
            stream->close();
            if (mix.size() < at + frames.size()) mix.resize(at + frames.size(), 0.0);
            for (std::size_t n = 0; n < frames.size(); ++n) mix[at + n] += frames[n] * piece->getGain();
            position = piece->getEnd();
            piece->release();
            ++pieces;
        }
    }

    std::vector<std::int16_t> samplesOf(const std::string& path) {
        FSharedHolder<PAudioClip> clip = clipOf(path);
        AudioCluster* cluster = clip->getAudioCluster();
        std::vector<std::int16_t> samples(static_cast<std::size_t>(cluster->getLength()));
        EXPECT_TRUE(cluster->open(AudioStream::openRead));
        cluster->seek(0);
        cluster->readFrames(cluster->getLength(), samples.data());
        cluster->close();
        return samples;
    }

    TGTransport transport;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folders[2] { nullptr, nullptr };
    int pieces { 0 };
};

}  // namespace

TEST_F(AudioPlayerPeerTest, TwoTracksPulledOfflineEqualSoxsMixWithinOneStep) {
    const std::string low = sox("low.wav", "-r 44100 -b 16 -c 1", "synth 3 sine 440 vol 0.4");
    const std::string high = sox("high.wav", "-r 44100 -b 16 -c 1", "synth 3 sine 660 vol 0.4");
    FSharedHolder<PAudioClip> lowClip = clipOf(low);
    FSharedHolder<PAudioClip> highClip = clipOf(high);
    const Placement placements[] {
        { 0, "low.wav", 0.5, 0.25, 1.0, 0.5f },
        { 1, "high.wav", 1.0, 0.5, 0.8, 0.8f },
        { 1, "high.wav", 2.0, 0.0, 0.5, 1.0f },
        { 0, "low.wav", 2.25, 1.5, 0.4, 0.25f },
    };
    std::ostringstream mixCommand;
    mixCommand << "sox -D -m";
    int index = 0;
    for (const Placement& p : placements) {
        place(p, std::string(p.clip) == "low.wav" ? lowClip.get() : highClip.get());
        const std::string name = "event" + std::to_string(index++) + ".wav";
        run("sox -D " + quoted(p.clip) + " " + quoted(name) + " trim " + std::to_string(p.offset) + " " +
            std::to_string(p.length) + " vol " + std::to_string(p.volume) + " pad " + std::to_string(p.start));
        mixCommand << " -v 1 " << quoted(name);
    }
    mixCommand << " " << quoted("reference.wav");
    run(mixCommand.str());
    const std::vector<std::int16_t> reference = samplesOf(file("reference.wav"));
    ASSERT_GT(reference.size(), static_cast<std::size_t>(2.6 * playerProjectRate));

    for (MAudioTrackFolder* folder : folders) folder->activate();
    ASSERT_TRUE(MAudioPlayer::get()->isActive());
    MAudioPlayer::get()->prepareLocate(TTime(TTimeDomain::secondsDomain, 0.0));
    std::vector<double> mix;
    for (MAudioTrackFolder* folder : folders) pullInto(folder->getAudioTrack()->getAudioOutput(), mix);
    EXPECT_EQ(pieces, 4);

    ASSERT_GE(mix.size() + 2, reference.size());
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t n = 0; n < reference.size() && n < mix.size(); ++n) {
        const int ours = static_cast<int>(std::lround(mix[n]));
        if (std::abs(ours - reference[n]) > worst) {
            worst = std::abs(ours - reference[n]);
            worstAt = n;
        }
    }
    EXPECT_LE(worst, 1) << "at frame " << worstAt;
}
