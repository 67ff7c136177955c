// Audio events with fades and crossfades: splits, glue, trims and limits
// around them, copies of crossfaded events, and the fade files the player's
// segments play in place of the event's frames.

#include "audio/MAudioEditMethods.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/MPlaybackSegment.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"

#include <vector>

namespace {

constexpr double fadeProjectRate { 44100.0 };

class AudioFadeEventTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(fadeProjectRate));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        folderContext.reset(new MContext(rootContext.get(), folder));
        context.reset(new MContext(folderContext.get(), folder->getAudioTrackEvent()));
        clip = clipOf(constant("clip.wav", 2 * 44100, 1000));
    }
    // A mono WAVE whose every sample is the value.
    std::string constant(const std::string& name, std::int64_t frames, std::int16_t value) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames), value);
        EXPECT_TRUE(writeWave(file(name), WaveFormat {}, samples.data(), frames));
        return file(name);
    }
    MAudioEvent* place(double start, double offset, double length) {
        auto* event = new MAudioEvent(clip.get());
        event->setStart(start);
        event->setOffset(offset * fadeProjectRate);
        event->setLength(length * fadeProjectRate);
        static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode())->insertEvent(event);
        return event;
    }
    static std::int16_t sampleAt(AudioCluster* cluster, std::int64_t frame) {
        std::int16_t value = 0;
        cluster->open(AudioStream::openRead);
        cluster->seek(frame);
        cluster->readFrames(1, &value);
        cluster->close();
        return value;
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> context;
    FSharedHolder<PAudioClip> clip;
};

}  // namespace

TEST_F(AudioFadeEventTest, SplittingAnEventWithBothFadesGivesEachPieceOneFade) {
    MAudioEvent* event = place(1.0, 0.0, 1.0);
    event->setFadeInLength(0.7 * fadeProjectRate);
    event->setFadeOutLength(0.2 * fadeProjectRate);
    MEvent* left = nullptr;
    MEvent* right = nullptr;
    ASSERT_TRUE(event->split(context.get(), 1.5, left, right));
    FSharedHolder<MEvent> first(left);
    FSharedHolder<MEvent> second(right);
    auto* a = static_cast<MAudioEvent*>(left);
    auto* b = static_cast<MAudioEvent*>(right);
    EXPECT_NEAR(a->getFadeInLength(), 0.5 * fadeProjectRate, 1e-6) << "shortened to the first piece's length";
    EXPECT_EQ(a->getFadeOut(), nullptr);
    EXPECT_EQ(b->getFadeIn(), nullptr);
    EXPECT_NEAR(b->getFadeOutLength(), 0.2 * fadeProjectRate, 1e-6);
    EXPECT_NE(a->getFadeIn(), event->getFadeIn()) << "each piece has a fade of its own";
}

TEST_F(AudioFadeEventTest, CrossfadesRefuseSplitsInsideThemAndHoldBackFadesAndEdges) {
    MAudioEvent* left = place(0.0, 0.0, 1.0);
    MAudioEvent* right = place(0.8, 0.5, 1.0);
    right->setFadeInLength(100.0);
    left->setFadeOutLength(100.0);
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    ASSERT_TRUE(left->setCrossFade(crossFade.get()));
    EXPECT_EQ(left->getFadeOut(), nullptr) << "a crossfade replaces the fade-out";
    EXPECT_EQ(right->getFadeIn(), nullptr) << "and the partner's fade-in";
    EXPECT_EQ(right->getLeftEvent(), left);
    EXPECT_EQ(left->getCrossFadePartner(), right);
    EXPECT_NEAR(left->getCrossFadeLength(context.get()), 0.2, 1e-9);
    left->setFadeOutLength(500.0);
    right->setFadeInLength(500.0);
    EXPECT_EQ(left->getFadeOut(), nullptr);
    EXPECT_EQ(right->getFadeIn(), nullptr);
    EXPECT_EQ(right->getFadeInCurve(), crossFade->getRightCurve());

    struct Case {
        MAudioEvent* event;
        double time;
        bool splits;
    };
    const Case cases[] { { left, 0.85, false }, { left, 0.8, false },  { left, 0.5, true },
                         { right, 0.9, false }, { right, 1.0, false }, { right, 1.2, true } };
    for (const Case& c : cases) {
        MEvent* a = nullptr;
        MEvent* b = nullptr;
        const bool split = c.event->split(context.get(), c.time, a, b);
        EXPECT_EQ(split, c.splits) << c.time;
        if (a) a->release();
        if (b) b->release();
    }

    double minStart = 0.0, maxStart = 0.0, minEnd = 0.0, maxEnd = 0.0;
    MAudioEditMethods::trackKind().getSizeLimits(context.get(), left, 1, minStart, maxStart, minEnd, maxEnd);
    EXPECT_NEAR(maxStart, 0.8 - 1.0 / fadeProjectRate, 1e-12) << "not at or past the partner's start";
    MAudioEditMethods::trackKind().getSizeLimits(context.get(), right, 1, minStart, maxStart, minEnd, maxEnd);
    EXPECT_NEAR(minEnd, 1.0, 1e-12) << "not before the left event's end";

    FMessage keep(MAudioEvent::keepOverlapsMessage);
    CmLinkedList others;
    others.add(right);
    keep.addObjectAttribute(MAudioEvent::othersAttribute, &others, false);
    EXPECT_EQ(left->handleMessage(&keep), 1);
    left->setCrossFade(nullptr);
    EXPECT_EQ(right->getLeftEvent(), nullptr);
    EXPECT_EQ(left->handleMessage(&keep), 0);
}

TEST_F(AudioFadeEventTest, GluingOneContentKeepsTheLaterFadeOut) {
    MAudioEvent* first = place(1.0, 0.0, 0.5);
    MAudioEvent* second = place(1.5, 0.5, 0.5);
    first->setFadeInLength(300.0);
    first->setFadeOutLength(100.0);
    second->setFadeOutLength(200.0);
    FSharedHolder<MEvent> glued(first->glue(context.get(), second));
    ASSERT_TRUE(glued && glued->isKindOf("MAudioEvent"));
    auto* joined = static_cast<MAudioEvent*>(glued.get());
    EXPECT_NEAR(joined->getFadeInLength(), 300.0, 1e-9);
    EXPECT_NEAR(joined->getFadeOutLength(), 200.0, 1e-9);
    EXPECT_NEAR(context->getEnd(joined), 2.0, 1e-9);
}

TEST_F(AudioFadeEventTest, TrimmingKeepsTheFadesOtherEndsInPlace) {
    struct Case {
        const char* what;
        double trimStart;
        double fadeIn, fadeOut;
    };
    // An event of 1 s with a 0.3 s fade-in and a 0.2 s fade-out.
    const Case cases[] {
        { "inside the fade-in", 0.1, 0.2, 0.2 },
        { "past the fade-in's end", 0.4, 0.0, 0.2 },
        { "past the fade-out's start", 0.9, 0.0, 0.1 },
    };
    for (const Case& c : cases) {
        MAudioEvent* event = place(5.0, 0.0, 1.0);
        event->setFadeInLength(0.3 * fadeProjectRate);
        event->setFadeOutLength(0.2 * fadeProjectRate);
        event->trimStart(context.get(), c.trimStart);
        EXPECT_NEAR(event->getFadeInLength(), c.fadeIn * fadeProjectRate, 1e-6) << c.what;
        EXPECT_NEAR(event->getFadeOutLength(), c.fadeOut * fadeProjectRate, 1e-6) << c.what;
    }
    MAudioEvent* event = place(8.0, 0.0, 1.0);
    event->setFadeInLength(0.3 * fadeProjectRate);
    event->setFadeOutLength(0.2 * fadeProjectRate);
    event->trimEnd(context.get(), 0.75);
    EXPECT_NEAR(event->getFadeInLength(), 0.25 * fadeProjectRate, 1e-6) << "cut at the new end";
    EXPECT_NEAR(event->getFadeOutLength(), 0.0, 1e-6) << "its start now lies past the end";
}

TEST_F(AudioFadeEventTest, CopiesOfCrossfadedEventsAreLinkedOnlyWithTheirPartner) {
    MAudioEvent* left = place(0.0, 0.0, 1.0);
    MAudioEvent* right = place(0.8, 0.5, 1.0);
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    left->setCrossFade(crossFade.get());
    struct Case {
        std::vector<MEvent*> source;
        bool linked;
    };
    const Case cases[] { { { left, right }, true }, { { left }, false } };
    for (const Case& c : cases) {
        MEventList target;
        ASSERT_TRUE(MAudioEditMethods::trackKind().duplicateAll(root.get(), c.source, target, MEvent::deepCopy));
        auto* copy = static_cast<MAudioEvent*>(target.firstEvent());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->hasCrossFade(), c.linked);
        if (c.linked) {
            EXPECT_EQ(copy->getCrossFadePartner(), MEventList::following(copy));
            EXPECT_NE(copy->getCrossFade(), left->getCrossFade());
        }
        target.setOwnership(CmContainer::Ownership::owns);
        target.removeAll();
    }
}

TEST_F(AudioFadeEventTest, SegmentsPlayReadyFadeFilesAndStartAfterAnIncomingCrossfade) {
    FSharedHolder<AudioFile> fadeInFile = audioFileAt(constant("in.wav", 100, 7));
    FSharedHolder<AudioFile> crossFile = audioFileAt(constant("cross.wav", 0.2 * 44100 + 2, 9));
    MAudioEvent* left = place(0.0, 0.1, 1.0);
    MAudioEvent* right = place(0.8, 0.5, 1.0);
    left->setFadeInLength(100.0);
    left->getFadeIn()->setFadeFile(fadeInFile.get());
    right->setFadeOutLength(300.0);  // no file yet: its frames play unfaded
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    left->setCrossFade(crossFade.get());
    crossFade->setFadeFile(crossFile.get());

    FSharedHolder<MPlaybackSegment> first(MAudioPlayer::createPlaybackSegment(context.get(), left));
    ASSERT_TRUE(first);
    auto* spliced = static_cast<AudioCluster*>(first->getTarget());
    EXPECT_NE(spliced, clip->getAudioCluster()) << "a copy of the clip's stream";
    EXPECT_EQ(first->getSource(), clip->getAudioCluster());
    const std::int64_t offset = 4410;
    EXPECT_EQ(sampleAt(spliced, offset), 7);
    EXPECT_EQ(sampleAt(spliced, offset + 99), 7);
    EXPECT_EQ(sampleAt(spliced, offset + 100), 1000);
    const std::int64_t crossStart = offset + 44100 - 8820;
    EXPECT_EQ(sampleAt(spliced, crossStart - 1), 1000);
    EXPECT_EQ(sampleAt(spliced, crossStart), 9);
    EXPECT_EQ(sampleAt(clip->getAudioCluster(), offset), 1000) << "the clip itself is untouched";

    FSharedHolder<MPlaybackSegment> second(MAudioPlayer::createPlaybackSegment(context.get(), right));
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->getStart(), 1.0, 1e-9) << "the left event's segment plays the overlap";
    EXPECT_NEAR(second->getOffset(), 0.7, 1e-9);
    EXPECT_NEAR(second->getEnd(), 1.8, 1e-9);
    EXPECT_EQ(second->getTarget(), clip->getAudioCluster()) << "no ready file: the clip's own stream";
}
