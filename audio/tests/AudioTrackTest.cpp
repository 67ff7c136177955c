// The audio track's studio side: its stored flags, its stereo switch against
// the channel, the player's cut at the play position, and pulls through
// "Audio Out" that resolve overlaps and cut segments at file joints.

#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioSegmentSource.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MPlaybackSegment.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/tests/MemoryAudioStream.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PChannel.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "gui/values/UValue.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

FSharedHolder<FMemoryStream> store(const MAudioTrack& track) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    FStreamArchive writer(stream.get(), true);
    EXPECT_TRUE(writer.writeObject(&track, false));
    stream->rewind();
    return stream;
}

FSharedHolder<MAudioTrack> load(FMemoryStream* stream) {
    FStreamArchive reader(stream, false);
    CmObject* object = reader.readObject("MAudioTrack", false);
    return FSharedHolder<MAudioTrack>(static_cast<MAudioTrack*>(object));
}

// The flags word is the last two bytes of the stored track.
std::int16_t storedFlags(FMemoryStream* stream) {
    std::int16_t flags = 0;
    std::memcpy(&flags, stream->getData() + stream->getLength() - 2, 2);
    return flags;
}

void setStoredFlags(FMemoryStream* stream, std::int16_t flags) {
    std::memcpy(stream->getData() + stream->getLength() - 2, &flags, 2);
}

// A stereo switch a channel may refuse: a mono-only channel keeps 0.
class StereoParameter : public UValue {
public:
    void setValue(int value) override { UValue::setValue(monoOnly ? 0 : value); }
    bool monoOnly { false };
};

class StereoChannel : public PChannel {
public:
    StereoChannel() : PChannel("Channel", nullptr, 0) { stereo->setTag(MAudioTrack::stereoTag); }
    UValue* getParameter(std::int32_t id) const override {
        return id == MAudioTrack::stereoTag ? stereo.get() : nullptr;
    }
    FSharedHolder<StereoParameter> stereo { new StereoParameter };
};

}  // namespace

TEST(AudioTrackTest, StoredFlagsComeBackAsLinkFlagsAndStereo) {
    struct Case {
        std::int16_t stored;
        std::uint16_t linkFlags;
        bool stereo;
    };
    const Case cases[] {
        { 0x0, 0, false }, { 0x1, 0, true }, { 0x2, 6, false }, { 0x4, 1, false }, { 0x6, 7, false }, { 0x7, 7, true },
    };
    for (const Case& c : cases) {
        FSharedHolder<MAudioTrack> track(new MAudioTrack());
        FSharedHolder<FMemoryStream> stream = store(*track);
        setStoredFlags(stream.get(), c.stored);
        FSharedHolder<MAudioTrack> loaded = load(stream.get());
        ASSERT_TRUE(loaded) << c.stored;
        EXPECT_EQ(loaded->getLinkFlags(), c.linkFlags) << c.stored;
        EXPECT_EQ(loaded->isStereo(), c.stereo) << c.stored;
        EXPECT_STREQ(loaded->getAudioOutput()->getNameText().getChars(), "Audio Out");
        EXPECT_STREQ(loaded->getInputPort()->getNameText().getChars(), "Audio In");
    }
}

TEST(AudioTrackTest, LinkFlagsAndStereoAreStoredAsTheirBits) {
    struct Case {
        std::uint16_t linkFlags;
        bool stereo;
        std::int16_t stored;
    };
    const Case cases[] { { 6, false, 0x2 }, { 1, false, 0x4 }, { 7, true, 0x7 }, { 0, true, 0x1 } };
    for (const Case& c : cases) {
        FSharedHolder<MAudioTrack> track(new MAudioTrack());
        track->setLinkFlags(c.linkFlags);
        track->setStereo(c.stereo);
        FSharedHolder<FMemoryStream> stream = store(*track);
        EXPECT_EQ(storedFlags(stream.get()), c.stored) << c.linkFlags;
        FSharedHolder<MAudioTrack> loaded = load(stream.get());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getLink().number, track->getLink().number) << "the track's own form comes back too";
    }
}

// A track event answers the audio track it holds and that track's stereo switch, and no audio
// track for a track of another kind or for none.
TEST(AudioTrackTest, AnAudioTrackEventAnswersOnlyAnAudioTrackAndItsStereo) {
    auto* audio = new MAudioTrack();
    FSharedHolder<MAudioTrackEvent> onAudio(new MAudioTrackEvent);
    onAudio->setTrack(audio);
    FSharedHolder<MAudioTrackEvent> onPlain(new MAudioTrackEvent);
    onPlain->setTrack(new MTrack());
    FSharedHolder<MAudioTrackEvent> onNone(new MAudioTrackEvent);
    EXPECT_EQ(onAudio->getAudioTrack(), audio);
    EXPECT_EQ(onPlain->getAudioTrack(), nullptr);
    EXPECT_EQ(onNone->getAudioTrack(), nullptr);
    for (const bool stereo : { true, false }) {
        audio->setStereo(stereo);
        EXPECT_EQ(onAudio->isStereo(), stereo);
        EXPECT_FALSE(onPlain->isStereo());
        EXPECT_FALSE(onNone->isStereo());
    }
}

TEST(AudioTrackTest, TheStereoSwitchSetsTheChannelAndFollowsARefusal) {
    StereoChannel channel;
    FSharedHolder<MAudioTrack> track(new MAudioTrack());
    EXPECT_TRUE(track->setStereo(true)) << "without a channel the switch is the track's own";
    EXPECT_FALSE(track->setStereo(false));

    track->setChannel(&channel);
    EXPECT_TRUE(track->setStereo(true));
    EXPECT_EQ(channel.stereo->getValue(), 1);

    track->setStereo(false);
    channel.stereo->monoOnly = true;
    EXPECT_FALSE(track->setStereo(true)) << "the channel refused: the value follows it";
    EXPECT_EQ(track->getStereoValue()->getValue(), 0);
    track->setChannel(nullptr);
}

namespace {

FSharedHolder<MemoryAudioStream> streamOf(float rate, int frames) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(rate, 16, 1));
    stream->setSamples(std::vector<std::int16_t>(static_cast<std::size_t>(frames), 1));
    return stream;
}

class AudioOutputTest : public ::testing::Test {
protected:
    AudioOutputTest() {
        root->setSampleRate(1000.0f);
        trackEvent.reset(new MTrackEvent(node.get(), track.get()));
        context.reset(new MContext(rootContext.get(), trackEvent.get()));
    }
    ~AudioOutputTest() override { track->clearQueue(); }

    // A segment of the cluster at start..end (seconds) from offset.
    MPlaybackSegment* segment(AudioCluster* cluster, double start, double end, double offset, int level = 0,
                              int number = -1) {
        auto* made = new MPlaybackSegment(cluster, cluster);
        made->setStart(start);
        made->setEnd(end);
        made->setOffset(offset);
        made->setLevel(level);
        made->setNumber(number);
        return made;
    }
    // Hands the segment to the player as its walk does, with the target set to the event.
    void queue(MPlaybackSegment* made, double playPosition = 0.0) {
        made->setTarget(root.get());
        MPlayState state;
        state.startPosition = playPosition;
        player.queueItem(state, context.get(), made);
        made->release();
    }
    struct Piece {
        const CmObject* stream;
        double start, end, offset;
        bool operator==(const Piece& o) const {
            auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
            return stream == o.stream && near(start, o.start) && near(end, o.end) && near(offset, o.offset);
        }
    };
    std::vector<Piece> pullAll() {
        std::vector<Piece> pieces;
        while (PAudioSegment* made = track->getAudioOutput()->pullSegmentAt(0.0)) {
            pieces.push_back({ made->getTarget(), made->getStart(), made->getEnd(), made->getOffset() });
            made->release();
        }
        return pieces;
    }

    MAudioPlayer player;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MAudioTrack> track { new MAudioTrack(root.get(), PDeviceLink()) };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FSharedHolder<MListNode> node { new MListNode("Audio") };
    FSharedHolder<MTrackEvent> trackEvent;
    FSharedHolder<MContext> context;
    FSharedHolder<MemoryAudioStream> first { streamOf(1000.0f, 4000) };
    FSharedHolder<MemoryAudioStream> second { streamOf(1000.0f, 4000) };
    FSharedHolder<AudioCluster> firstCluster { new AudioCluster(first.get()) };
    FSharedHolder<AudioCluster> secondCluster { new AudioCluster(second.get()) };
};

}  // namespace

TEST_F(AudioOutputTest, AnEditAheadOfTheTransportButBehindWhatThePlayerQueuedIsQueuedAgain) {
    TGTransport transport;
    if (!MAudioPlayer::get()) MAudioPlayer::startUp();
    // What the player's walk leaves after queueing from 0 with its look-ahead.
    MAudioPlayer::get()->getPlayState().position = 1.5;
    const double queued = MAudioPlayer::get()->getPosition();
    EXPECT_DOUBLE_EQ(track->getPlayPosition().getValueIn(TTimeDomain::secondsDomain), queued);
    // The transport stands at 0: an event inserted at 0.5 s lies ahead of it, yet the player
    // has walked past its start and would never play it.
    const auto at = [](double seconds) { return TTime(TTimeDomain::secondsDomain, seconds); };
    EXPECT_TRUE(track->testPlayRange(at(0.5), at(3.0))) << "rescheduled";
    EXPECT_FALSE(track->testPlayRange(at(queued + 1.0), at(queued + 2.0))) << "ahead of the player: it comes in time";
}

TEST_F(AudioOutputTest, ThePlayerDropsSegmentsBeforeThePositionAndCutsThoseAcrossIt) {
    MPlaybackSegment* across = segment(firstCluster.get(), 1.0, 3.0, 0.0);
    across->setFlag(MPlaybackSegment::autoFadeInFlag, true);
    queue(segment(firstCluster.get(), 0.0, 1.0, 0.0), 2.0);
    queue(across, 2.0);
    queue(segment(firstCluster.get(), 1.0, 2.0, 0.0), 2.0);
    queue(segment(secondCluster.get(), 4.0, 5.0, 0.0), 2.0);
    ASSERT_EQ(track->getQueue().getCount(), 2);
    auto* cut = static_cast<MPlaybackSegment*>(track->getQueue().firstEvent());
    EXPECT_DOUBLE_EQ(cut->getStart(), 2.0);
    EXPECT_DOUBLE_EQ(cut->getEnd(), 3.0);
    EXPECT_DOUBLE_EQ(cut->getOffset(), 1.0);
    EXPECT_TRUE(cut->hasFlag(MPlaybackSegment::cutAtPlayPositionFlag));
    EXPECT_EQ(cut->getTarget(), firstCluster.get()) << "the walk's event gave way to the stream again";

    MAudioSegmentSource source(track.get(), track->getAudioOutput());
    FSharedHolder<MPlaybackSegment> played(source.nextPlaybackSegment());
    ASSERT_TRUE(played);
    EXPECT_FALSE(played->hasFlag(MPlaybackSegment::cutAtPlayPositionFlag));
    EXPECT_FALSE(played->hasFlag(MPlaybackSegment::autoFadeInFlag)) << "no automatic fade-in at the play position";
    EXPECT_DOUBLE_EQ(played->getStart(), 2.0);
    EXPECT_EQ(played->getSource(), firstCluster.get());
}

TEST_F(AudioOutputTest, PullsResolveOverlapsByLevelAndNumberAndCutAtFileJoints) {
    FSharedHolder<AudioCluster> joined(new AudioCluster(first.get()));
    ASSERT_TRUE(joined->insertRange(4000, 4000, secondCluster.get()));
    queue(segment(firstCluster.get(), 0.0, 3.0, 0.0, 0, 1));
    queue(segment(secondCluster.get(), 1.0, 2.0, 0.5, 1, 0));
    queue(segment(firstCluster.get(), 2.5, 2.75, 0.0, 0, 0));
    queue(segment(joined.get(), 10.0, 12.0, 3.0));
    const std::vector<Piece> expected {
        { first.get(), 0.0, 1.0, 0.0 },   { second.get(), 1.0, 2.0, 0.5 },   { first.get(), 2.0, 3.0, 2.0 },
        { first.get(), 10.0, 11.0, 3.0 }, { second.get(), 11.0, 12.0, 0.0 },
    };
    EXPECT_EQ(pullAll(), expected);
}

// Recording from the middle of a track over an imported event and an earlier take: the
// player cuts both at the play position, so they begin together ahead of where the output's
// walk stands. The pull ends, the take is heard over the event, and the player's lock is
// free again for the track to leave it.
TEST_F(AudioOutputTest, ItemsCutTogetherAtThePlayPositionArePulledAndTheTrackCanLeave) {
    player.addSource(track.get());
    queue(segment(firstCluster.get(), 0.0, 4.0, 0.0, 0, 1), 0.5);
    queue(segment(secondCluster.get(), 0.0, 2.0, 0.0, 0, 2), 0.5);
    const std::vector<Piece> expected { { second.get(), 0.5, 2.0, 0.5 }, { first.get(), 2.0, 4.0, 2.0 } };
    EXPECT_EQ(pullAll(), expected);
    player.removeSource(track.get());
    EXPECT_EQ(player.getSourceCount(), 0);
}

TEST_F(AudioOutputTest, ClearingTheQueueStartsTheOutputOver) {
    FSharedHolder<AudioCluster> joined(new AudioCluster(first.get()));
    ASSERT_TRUE(joined->insertRange(4000, 4000, secondCluster.get()));
    queue(segment(joined.get(), 0.0, 8.0, 0.0));
    FSharedHolder<PAudioSegment> half(track->getAudioOutput()->pullSegmentAt(0.0));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->getTarget(), first.get());
    track->clearQueue();
    EXPECT_EQ(track->getAudioOutput()->pullSegmentAt(0.0), nullptr)
        << "the rest of the cut segment went with the queue";
    queue(segment(firstCluster.get(), 20.0, 21.0, 0.0));
    EXPECT_EQ(pullAll(), (std::vector<Piece> { { first.get(), 20.0, 21.0, 0.0 } }));
}

namespace {

class AutoFadeTest : public AudioOutputTest {
protected:
    AutoFadeTest() { settings->setLength(0.03); }
    static MemoryAudioStream* loudStream() {
        auto* stream = new MemoryAudioStream(1000.0f, 16, 1);
        stream->setSamples(std::vector<std::int16_t>(4000, 1000));
        return stream;
    }
    MPlaybackSegment* faded(AudioCluster* cluster, double start, double end, double offset, std::uint16_t flags) {
        MPlaybackSegment* made = segment(cluster, start, end, offset);
        settings->setFlags(flags);
        made->setAutoFades(settings.get());
        return made;
    }
    static std::int16_t sampleAt(CmObject* target, std::int64_t frame) {
        auto* cluster = static_cast<AudioCluster*>(target);
        std::int16_t value = 0;
        cluster->open(AudioStream::openRead);
        cluster->seek(frame);
        cluster->readFrames(1, &value);
        cluster->close();
        return value;
    }

    FSharedHolder<MemoryAudioStream> loud { loudStream() };
    FSharedHolder<AudioCluster> loudCluster { new AudioCluster(loud.get()) };
    FSharedHolder<MAutoFadeSetting> settings { new MAutoFadeSetting() };
    MAudioSegmentSource source { track.get(), track->getAudioOutput() };
};

constexpr std::uint16_t fadeOutAndCrossFade { MAutoFadeSetting::autoFadeOut | MAutoFadeSetting::autoCrossFades };

}  // namespace

TEST_F(AutoFadeTest, SegmentsThatContinueTheirFileSampleExactlyGetNoFadesAtTheJoin) {
    queue(faded(loudCluster.get(), 0.0, 1.0, 0.0, fadeOutAndCrossFade));
    queue(faded(loudCluster.get(), 1.0, 2.0, 1.0, fadeOutAndCrossFade | MAutoFadeSetting::autoFadeIn));
    FSharedHolder<MPlaybackSegment> first(source.nextPlaybackSegment());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasFlag(MPlaybackSegment::autoFadeOutFlag));
    EXPECT_FALSE(first->hasFlag(MPlaybackSegment::autoCrossFadeFlag));
    EXPECT_EQ(first->getTarget(), loudCluster.get()) << "nothing was rendered";
    FSharedHolder<MPlaybackSegment> second(source.nextPlaybackSegment());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->hasFlag(MPlaybackSegment::autoFadeInFlag));
    EXPECT_DOUBLE_EQ(second->getStart(), 1.0);
    EXPECT_EQ(sampleAt(second->getTarget(), 1000), 1000) << "no fade-in at the join";
}

TEST_F(AutoFadeTest, ShortTouchingSegmentsCrossfadeOverAtMostHalfTheShorter) {
    // Two segments of 0.02 s, fade length 0.03 s: the crossfade is at most 0.01 s.
    queue(faded(loudCluster.get(), 0.0, 0.02, 0.0, fadeOutAndCrossFade));
    queue(faded(secondCluster.get(), 0.02, 0.04, 0.0, fadeOutAndCrossFade | MAutoFadeSetting::autoFadeIn));
    FSharedHolder<MPlaybackSegment> first(source.nextPlaybackSegment());
    ASSERT_TRUE(first);
    EXPECT_NE(first->getTarget(), loudCluster.get()) << "the crossfade is spliced into a copy";
    EXPECT_NEAR(first->getLength(), 0.03, 1e-9) << "10 frames longer";
    EXPECT_FALSE(first->hasFlag(MPlaybackSegment::autoFadeOutFlag));
    FSharedHolder<MPlaybackSegment> second(source.nextPlaybackSegment());
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->getStart() - 0.02, 0.01, 1e-9);
    EXPECT_NEAR(second->getOffset(), 0.01, 1e-9);
    EXPECT_FALSE(second->hasFlag(MPlaybackSegment::autoFadeInFlag));
    EXPECT_EQ(sampleAt(loudCluster.get(), 25), 1000) << "the clip's own stream is untouched";
}

// The player's walk queued the first of two touching segments in one window and the second
// lies in the next: finding the queue empty after a continued segment, the source has the
// player play ahead to its end, and the two still crossfade.
TEST_F(AutoFadeTest, AnEmptyQueueAfterAContinuedSegmentPlaysAheadForItsCrossfade) {
    class AheadPlayer : public MPlayer {
    public:
        std::function<void(double)> ahead;
        std::vector<double> asked;
        void playUpTo(double time) override {
            asked.push_back(time);
            if (ahead) ahead(time);
        }
    } walker;
    source.setPlayer(&walker);
    walker.ahead = [&](double) {
        if (walker.asked.size() == 1)
            queue(faded(secondCluster.get(), 0.02, 0.04, 0.0, fadeOutAndCrossFade | MAutoFadeSetting::autoFadeIn));
    };
    queue(faded(loudCluster.get(), 0.0, 0.02, 0.0, fadeOutAndCrossFade));
    FSharedHolder<MPlaybackSegment> first(source.nextPlaybackSegment());
    ASSERT_TRUE(first);
    EXPECT_EQ(walker.asked, (std::vector<double> { 0.02 })) << "played ahead to the segment's end once";
    EXPECT_NE(first->getTarget(), loudCluster.get()) << "the crossfade is spliced into a copy";
    EXPECT_NEAR(first->getLength(), 0.03, 1e-9);
    FSharedHolder<MPlaybackSegment> second(source.nextPlaybackSegment());
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->getStart(), 0.03, 1e-9);
    ASSERT_EQ(walker.asked.size(), 2u) << "the second, continued too, asks once for what follows it";
    EXPECT_NEAR(walker.asked[1], 0.04, 1e-9);
}

TEST_F(AutoFadeTest, ASegmentShorterThanBothFadesFadesHalfItsLengthEachWay) {
    queue(faded(loudCluster.get(), 0.0, 0.02, 0.5, MAutoFadeSetting::autoFadeIn | MAutoFadeSetting::autoFadeOut));
    FSharedHolder<MPlaybackSegment> only(source.nextPlaybackSegment());
    ASSERT_TRUE(only);
    CmObject* copy = only->getTarget();
    ASSERT_NE(copy, loudCluster.get());
    EXPECT_LT(std::abs(sampleAt(copy, 500)), 150) << "the fade-in starts silent";
    EXPECT_GT(sampleAt(copy, 509), 850) << "and is full after 10 frames";
    EXPECT_GT(sampleAt(copy, 510), 850) << "the fade-out starts full";
    EXPECT_GT(sampleAt(copy, 515), sampleAt(copy, 519)) << "and falls";
    EXPECT_LT(std::abs(sampleAt(copy, 521)), 100) << "to silence two frames past the segment's end";
    EXPECT_EQ(sampleAt(copy, 530), 1000) << "past the fades the file plays as it is";
}
