// Audio events, audio parts and the audio edit rules: snap points, names,
// clips of other rates, split and glue, stored forms, size and offset
// limits, what tracks and parts take, drops, zero-crossing snaps, and the
// segments the player makes of events.

#include "audio/MAudioEditMethods.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPart.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackCreator.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MPlaybackSegment.h"
#include "audio/MRegionMarker.h"
#include "audio/PRegionClip.h"
#include "audio/tests/ClipFixtures.h"
#include "audio/tests/TextOf.h"
#include "audiofile/AiffRexData.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PAudioDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr double projectRate { 44100.0 };

class VersionArchive : public FStreamArchive {
public:
    VersionArchive(FStream* stream, int version) : FStreamArchive(stream, false), version(version) { }
    int getVersion() const override { return version; }
    int version { 0 };
};

class AudioEventTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(projectRate));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        folderContext.reset(new MContext(rootContext.get(), folder));
        trackContext.reset(new MContext(folderContext.get(), folder->getAudioTrackEvent()));
    }

    FSharedHolder<PAudioClip> sine(const std::string& name, double seconds, int frequency = 441, int channels = 1,
                                   int clipRate = 44100) {
        return clipOf(sox(name, "-r " + std::to_string(clipRate) + " -b 16 -c " + std::to_string(channels),
                          "synth " + std::to_string(seconds) + " sine " + std::to_string(frequency) + " vol 0.5"));
    }
    // An event on the track: start in seconds, offset and length in seconds of the clip.
    MAudioEvent* place(PAudioClip* clip, double start, double offset, double length) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset * projectRate);
        event->setLength(length * projectRate);
        list()->insertEvent(event);
        return event;
    }
    MListNode* list() const { return static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode()); }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> trackContext;
};

// Kinds of their own, so that the class records' shortcut meets a class it does not know.
class DerivedAudioEvent : public MAudioEvent {
    TARVEX_CLASS(DerivedAudioEvent)
};

class DerivedAudioTrackEvent : public MAudioTrackEvent {
    TARVEX_CLASS(DerivedAudioTrackEvent)
};

}  // namespace

TARVEX_DEFINE_CLASS_NO_FACTORY(DerivedAudioEvent, MAudioEvent, 0)
TARVEX_DEFINE_CLASS_NO_FACTORY(DerivedAudioTrackEvent, MAudioTrackEvent, 0)

// The events' own casts answer what dynamic_cast answers, for their class, a subclass, a
// sibling kind and null.
TEST(AudioEventCasts, TheEventsOwnCastsAnswerAsDynamicCast) {
    FSharedHolder<MEvent> audio(new MAudioEvent);
    FSharedHolder<MEvent> derived(new DerivedAudioEvent);
    FSharedHolder<MEvent> part(new MAudioPartEvent);
    FSharedHolder<MEvent> track(new MAudioTrackEvent);
    FSharedHolder<MEvent> derivedTrack(new DerivedAudioTrackEvent);
    const MEvent* events[] { audio.get(), derived.get(), part.get(), track.get(), derivedTrack.get(), nullptr };
    int audioEvents = 0;
    int trackEvents = 0;
    for (const MEvent* event : events) {
        auto* writable = const_cast<MEvent*>(event);
        MAudioEvent* cast = dynamic_cast<MAudioEvent*>(writable);
        EXPECT_EQ(MAudioEvent::from(writable), cast) << (event ? event->getClassName() : "null");
        const auto* trackCast = dynamic_cast<const MAudioTrackEvent*>(event);
        EXPECT_EQ(MAudioTrackEvent::from(event), trackCast) << (event ? event->getClassName() : "null");
        audioEvents += cast ? 1 : 0;
        trackEvents += trackCast ? 1 : 0;
    }
    EXPECT_EQ(audioEvents, 2);
    EXPECT_EQ(trackEvents, 2);
}

TEST_F(AudioEventTest, SnapPointsAreHeldInsideTheEvent) {
    struct Case {
        double snapPoint;
        double point;
        double snapOffset;
        double validated;
    };
    // Offset 100, length 1000.
    const Case cases[] {
        { 50.0, 100.0, 0.0, 0.0 },  // before the offset: the offset, 0
        { 2000.0, 1100.0, 1000.0, 0.0 },  // past the end: the end, the length
        { 500.0, 500.0, 400.0, 500.0 },
        { 1100.0, 1100.0, 1000.0, 1100.0 },
    };
    for (const Case& c : cases) {
        MAudioEvent event;
        event.setOffset(100.0);
        event.setLength(1000.0);
        event.setStoredSnapPoint(c.snapPoint);
        EXPECT_DOUBLE_EQ(event.getSnapPoint(), c.point) << c.snapPoint;
        EXPECT_DOUBLE_EQ(event.getSnapOffset(), c.snapOffset) << c.snapPoint;
        const MEvent& base = event;
        EXPECT_DOUBLE_EQ(base.getSecondaryOffset(), c.snapOffset) << "the sync point snapping aligns";
        event.validateSnapPoint();
        EXPECT_DOUBLE_EQ(event.getStoredSnapPoint(), c.validated) << c.snapPoint;
    }
    MAudioEvent event;
    event.setOffset(100.0);
    event.setSnapOffset(25.0);
    EXPECT_DOUBLE_EQ(event.getStoredSnapPoint(), 125.0);
}

TEST_F(AudioEventTest, ANewEventSnapsAtTheClipsSyncPoint) {
    FSharedHolder<PAudioClip> clip = sine("sync.wav", 1.0);
    FSharedHolder<MAudioEvent> plain(new MAudioEvent(clip.get()));
    EXPECT_DOUBLE_EQ(plain->getStoredSnapPoint(), 0.0) << "no sync point";
    clip->setMarkerPosition(PAudioClip::syncPoint, 123.0);
    FSharedHolder<MAudioEvent> synced(new MAudioEvent(clip.get()));
    EXPECT_DOUBLE_EQ(synced->getStoredSnapPoint(), 123.0);
    EXPECT_EQ(synced->getClip(), clip.get());
    EXPECT_EQ(clip->getReferrerCount(), 2);
}

TEST_F(AudioEventTest, NamesAreTheClipsAfterTheDescriptionAndEachEventKeepsItsOwn) {
    FSharedHolder<PAudioClip> vox = sine("vox.wav", 0.5);
    vox->setName("Vox");
    FSharedHolder<PAudioClip> bass = sine("bass.wav", 0.5);
    bass->setName("Bass");
    FSharedHolder<MAudioEvent> take(new MAudioEvent(vox.get()));
    FSharedHolder<MAudioEvent> plain(new MAudioEvent(bass.get()));
    struct Case {
        const char* description;
        PAudioClip* clip;
        const char* name;
    };
    const Case cases[] { { "Take", vox.get(), "Take (Vox)" }, { "", vox.get(), "Vox" }, { "Take", nullptr, "Take" } };
    for (const Case& c : cases) {
        MAudioEvent event(c.clip);
        event.setDescription(c.description);
        EXPECT_EQ(textOf(event.getName()), c.name);
        EXPECT_EQ(event.getDescription() == nullptr, *c.description == '\0');
    }
    take->setDescription("Take");
    const CmText* first = take->getName();
    const CmText* second = plain->getName();
    EXPECT_EQ(textOf(first), "Take (Vox)") << "another event's name does not overwrite this one";
    EXPECT_EQ(textOf(second), "Bass");
    take->setName("Ignored");
    EXPECT_EQ(textOf(take->getClipName()), "Vox");
}

TEST_F(AudioEventTest, AClipOfAnotherRateScalesOffsetLengthAndSnapPointButNotTheStart) {
    FSharedHolder<PAudioClip> full = sine("full.wav", 1.0, 441, 1, 44100);
    FSharedHolder<PAudioClip> half = sine("half.wav", 1.0, 441, 1, 22050);
    MAudioEvent event(full.get());
    event.setStart(3.0);
    event.setOffset(1000.0);
    event.setLength(4000.0);
    event.setStoredSnapPoint(2000.0);
    event.setClip(full.get());
    EXPECT_DOUBLE_EQ(event.getOffset(), 1000.0) << "the same clip changes nothing";
    event.setClip(half.get());
    EXPECT_DOUBLE_EQ(event.getStart(), 3.0);
    EXPECT_DOUBLE_EQ(event.getOffset(), 500.0);
    EXPECT_DOUBLE_EQ(event.getLength(), 2000.0);
    EXPECT_DOUBLE_EQ(event.getStoredSnapPoint(), 1000.0);
    EXPECT_EQ(full->getReferrerCount(), 0);
    EXPECT_EQ(half->getReferrerCount(), 1);
}

TEST_F(AudioEventTest, GlueJoinsOneContentAndPutsOthersIntoANewPart) {
    FSharedHolder<PAudioClip> clip = sine("glue.wav", 4.0);
    FSharedHolder<PAudioClip> other = sine("other.wav", 4.0);
    struct Case {
        const char* what;
        PAudioClip* secondClip;
        double secondStart;
        double secondOffset;
        bool joined;
    };
    const Case cases[] {
        { "the same content", clip.get(), 2.0, 1.0, true },
        { "within 1e-5 s", clip.get(), 2.0, 1.0 + 5e-6, true },
        { "content 1 ms apart", clip.get(), 2.0, 1.001, false },
        { "another clip", other.get(), 2.0, 1.0, false },
    };
    for (const Case& c : cases) {
        MAudioEvent* first = place(clip.get(), 1.0, 0.0, 1.0);
        first->setDescription("Lead");
        MAudioEvent* second = place(c.secondClip, c.secondStart, c.secondOffset, 1.5);
        FSharedHolder<MEvent> glued(first->glue(trackContext.get(), second));
        ASSERT_TRUE(glued) << c.what;
        EXPECT_NEAR(trackContext->getStart(glued.get()), 1.0, 1e-9) << c.what;
        EXPECT_NEAR(trackContext->getEnd(glued.get()), 3.5, 1e-6) << c.what;
        if (c.joined) {
            EXPECT_TRUE(glued->isKindOf("MAudioEvent")) << c.what;
            EXPECT_EQ(static_cast<MAudioEvent*>(glued.get())->getClip(), clip.get());
        } else {
            ASSERT_TRUE(glued->isKindOf("MAudioPartEvent")) << c.what;
            EXPECT_EQ(textOf(glued->getName()), "Lead") << c.what;
            EXPECT_EQ(glued->getNode()->getEventCount(), 2) << c.what;
            MContext inner(trackContext.get(), glued.get());
            EXPECT_NEAR(inner.getStart(glued->getNode()->getEventAt(1)), c.secondStart, 1e-9) << c.what;
        }
        list()->removeEvent(first);
        list()->removeEvent(second);
        first->release();
        second->release();
    }
}

TEST_F(AudioEventTest, SplitCutsStrictlyInsideTheEvent) {
    FSharedHolder<PAudioClip> clip = sine("split.wav", 4.0);
    MAudioEvent* event = place(clip.get(), 1.0, 0.5, 2.0);
    MEvent* left = nullptr;
    MEvent* right = nullptr;
    EXPECT_FALSE(event->split(trackContext.get(), 1.0, left, right));
    EXPECT_FALSE(event->split(trackContext.get(), 3.0, left, right));
    ASSERT_TRUE(event->split(trackContext.get(), 2.0, left, right));
    FSharedHolder<MEvent> first(left);
    FSharedHolder<MEvent> second(right);
    EXPECT_NEAR(trackContext->getEnd(first.get()), 2.0, 1e-9);
    EXPECT_NEAR(trackContext->getStart(second.get()), 2.0, 1e-9);
    EXPECT_NEAR(second->getOffset(), 1.5 * projectRate, 1e-6) << "the content stays in place";
    EXPECT_EQ(static_cast<MAudioEvent*>(second.get())->getClip(), clip.get());
}

TEST_F(AudioEventTest, StoredFormsRoundTripAndOlderVersionsAreMarked) {
    FSharedHolder<PAudioClip> clip = sine("stored.wav", 1.0);
    FSharedHolder<MAudioEvent> event(new MAudioEvent(clip.get()));
    event->setStart(1.5);
    event->setOffset(10.0);
    event->setLength(200.0);
    event->setStoredSnapPoint(50.0);
    event->setNumber(7);
    event->setLevel(2);
    event->setVolume(0.25f);
    event->setDescription("Take");
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive writer(stream.get(), true);
        ASSERT_TRUE(writer.writeObject(event.get(), false));
    }
    struct Case {
        int version;
        bool needsConversion;
    };
    for (const Case c : { Case { 2, false }, Case { 1, true } }) {
        stream->rewind();
        VersionArchive reader(stream.get(), c.version);
        FSharedHolder<CmObject> read(reader.readObject("MAudioEvent", false));
        ASSERT_TRUE(read) << c.version;
        auto* back = static_cast<MAudioEvent*>(read.get());
        EXPECT_DOUBLE_EQ(back->getStart(), 1.5);
        EXPECT_DOUBLE_EQ(back->getOffset(), 10.0);
        EXPECT_DOUBLE_EQ(back->getLength(), 200.0);
        EXPECT_DOUBLE_EQ(back->getStoredSnapPoint(), 50.0);
        EXPECT_EQ(back->getNumber(), 7);
        EXPECT_EQ(back->getLevel(), 2);
        EXPECT_FLOAT_EQ(back->getVolume(), 0.25f);
        EXPECT_EQ(textOf(back->getDescription()), "Take");
        ASSERT_NE(back->getClip(), nullptr);
        EXPECT_EQ(back->getClip()->getFrameCount(), clip->getFrameCount());
        EXPECT_EQ(back->hasFlag(MAudioEvent::needsConversionFlag), c.needsConversion) << c.version;
        FMessage rebuild(MAudioEvent::checkRebuildsMessage);
        back->broadcastTreeMessage(&rebuild, nullptr);
        EXPECT_FALSE(back->hasFlag(MAudioEvent::needsConversionFlag));
        // An older archive counted seconds: 200 s of a 44.1 kHz clip.
        EXPECT_DOUBLE_EQ(back->getLength(), c.needsConversion ? 200.0 * projectRate : 200.0) << c.version;
    }
}

TEST_F(AudioEventTest, ADescriptionLongerThanTheStreamIsRefused) {
    MAudioEvent event;
    event.setDescription("Take");
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive writer(stream.get(), true);
        ASSERT_TRUE(writer.writeObject(&event, false));
    }
    // The description's count sits after the flags, three doubles, the null
    // clip, the number, three null fades and the snap point.
    char* data = reinterpret_cast<char*>(stream->getData());
    const char* take = static_cast<const char*>(memmem(data, static_cast<std::size_t>(stream->getLength()), "Take", 4));
    ASSERT_NE(take, nullptr);
    std::int32_t huge = 0x7FFFFFF0;
    std::memcpy(data + (take - data) - 4, &huge, 4);
    stream->rewind();
    FStreamArchive reader(stream.get(), false);
    FSharedHolder<CmObject> read(reader.readObject("MAudioEvent", false));
    EXPECT_FALSE(read && textOf(static_cast<MAudioEvent*>(read.get())->getDescription()) == "Take");
}

TEST_F(AudioEventTest, DuplicatingATrackSharesItsClips) {
    FSharedHolder<PAudioClip> clip = sine("shared.wav", 1.0);
    place(clip.get(), 0.5, 0.0, 0.5);
    MAudioTrackEvent* track = folder->getAudioTrackEvent();
    FSharedHolder<MEvent> copy(track->duplicate(MEvent::deepCopy));
    ASSERT_TRUE(copy && copy->getNode());
    ASSERT_EQ(copy->getNode()->getEventCount(), 1);
    auto* copied = static_cast<MAudioEvent*>(copy->getNode()->getEventAt(0));
    EXPECT_NE(copied, list()->getEventAt(0));
    EXPECT_EQ(copied->getClip(), clip.get()) << "the copy plays the same clip";
}

TEST_F(AudioEventTest, SizeAndOffsetLimitsFollowTheClip) {
    FSharedHolder<PAudioClip> clip = sine("five.wav", 5.0);
    // Content starts at 2 s: the event starts at 3 s, 1 s into the clip, for 2 s.
    MAudioEvent* event = place(clip.get(), 3.0, 1.0, 2.0);
    MAudioEditMethods& methods = MAudioEditMethods::trackKind();
    const double oneFrame = 1.0 / projectRate;
    struct Case {
        const char* what;
        int contentMode;
        bool unbounded;
        double minStart, maxStart, minEnd, maxEnd;
    };
    const Case cases[] {
        { "content stays", 1, false, 2.0, 5.0 - oneFrame, 3.0 + oneFrame, 7.0 },
        { "content stays, unbounded end", 1, true, 2.0, 5.0 - oneFrame, 3.0 + oneFrame, DBL_MAX },
        { "content moves", 0, false, 3.0 - (5.0 - 1.0 - 2.0), 5.0 - oneFrame, 3.0 + oneFrame, 5.0 + 1.0 },
    };
    for (const Case& c : cases) {
        event->setFlag(MAudioEditMethods::unboundedEndFlag, c.unbounded);
        double minStart = 0.0, maxStart = 0.0, minEnd = 0.0, maxEnd = 0.0;
        ASSERT_TRUE(
            methods.getSizeLimits(trackContext.get(), event, c.contentMode, minStart, maxStart, minEnd, maxEnd));
        EXPECT_NEAR(minStart, c.minStart, 1e-9) << c.what;
        EXPECT_NEAR(maxStart, c.maxStart, 1e-9) << c.what;
        EXPECT_NEAR(minEnd, c.minEnd, 1e-9) << c.what;
        EXPECT_NEAR(maxEnd, c.maxEnd, 1e-9) << c.what;
    }
    double minimum = -1.0, maximum = -1.0;
    ASSERT_TRUE(methods.getOffsetLimits(trackContext.get(), event, minimum, maximum));
    EXPECT_DOUBLE_EQ(minimum, 0.0);
    EXPECT_NEAR(maximum, 3.0, 1e-9);
    // Moving an audio event is not bounded by its clip.
    ASSERT_TRUE(methods.getMoveLimits(trackContext.get(), event, minimum, maximum));
    EXPECT_LT(minimum, -1e300);
    EXPECT_GT(maximum, 1e300);
}

TEST_F(AudioEventTest, TracksRefuseClipsOfThreeChannelsOrMoreAndPartsTakeThem) {
    FSharedHolder<PAudioClip> mono = sine("mono.wav", 0.1);
    FSharedHolder<PAudioClip> stereo = sine("stereo.wav", 0.1, 441, 2);
    FSharedHolder<PAudioClip> six = sine("six.wav", 0.1, 441, 6);
    FSharedHolder<MAudioEvent> event(new MAudioEvent(mono.get()));
    FSharedHolder<MAudioPartEvent> part(new MAudioPartEvent("Part", TTimeDomain::secondsDomain));
    FSharedHolder<PRegionClip> region(new PRegionClip(six.get(), nullptr, 0, 100));
    struct Case {
        const char* what;
        CmObject* object;
        bool track;
        bool inPart;
    };
    const Case cases[] {
        { "mono clip", mono.get(), true, true },      { "stereo clip", stereo.get(), true, true },
        { "6-channel clip", six.get(), false, true }, { "region of a 6-channel clip", region.get(), false, true },
        { "audio event", event.get(), true, true },   { "audio part", part.get(), true, false },
        { "project root", root.get(), false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MAudioEditMethods::trackKind().canAccept(nullptr, nullptr, c.object), c.track) << c.what;
        EXPECT_EQ(MAudioEditMethods::partKind().canAccept(nullptr, nullptr, c.object), c.inPart) << c.what;
    }
}

TEST_F(AudioEventTest, DroppedClipsAndRegionsBecomeEvents) {
    FSharedHolder<PAudioClip> clip = sine("drop.wav", 2.0);
    FSharedHolder<MEvent> plain(MAudioEditMethods::trackKind().placeEvent(trackContext.get(), clip.get(), 1.0));
    ASSERT_TRUE(plain && plain->isKindOf("MAudioEvent"));
    EXPECT_DOUBLE_EQ(plain->getLength(), 2.0 * projectRate);

    auto* marker = new MRegionMarker("Chorus");
    marker->setStart(4410.0);
    marker->setLength(22050.0);
    clip->insertEvent(marker);
    FSharedHolder<PRegionClip> region(new PRegionClip(clip.get(), marker, 0, 0));
    FSharedHolder<MEvent> placed(MAudioEditMethods::trackKind().placeEvent(trackContext.get(), region.get(), 1.5));
    ASSERT_TRUE(placed && placed->isKindOf("MAudioEvent"));
    auto* event = static_cast<MAudioEvent*>(placed.get());
    EXPECT_EQ(textOf(event->getDescription()), "Chorus");
    EXPECT_NEAR(trackContext->getStart(event), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(event->getOffset(), 4410.0);
    EXPECT_DOUBLE_EQ(event->getLength(), 22050.0);
    EXPECT_EQ(MAudioEditMethods::trackKind().placeEvent(trackContext.get(), root.get(), 0.0), nullptr);
}

TEST_F(AudioEventTest, SnapsGoToZeroCrossingsOfTheTopmostEventInAPart) {
    FSharedHolder<PAudioClip> low = sine("low.wav", 2.0, 441);
    FSharedHolder<PAudioClip> high = sine("high.wav", 2.0, 1000);
    auto* partEvent = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
    partEvent->setStart(1.0);
    partEvent->setLength(3.0);
    list()->insertEvent(partEvent);
    MContext inner(trackContext.get(), partEvent);
    auto add = [&](PAudioClip* clip, double start, double length, int level) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setLength(length * projectRate);
        event->setLevel(level);
        partEvent->getNode()->insertEvent(event);
        return event;
    };
    add(low.get(), 0.0, 1.0, 0);
    add(high.get(), 0.5, 0.4, 1);
    auto expectedSnap = [&](PAudioClip* clip, double eventStart, double time) {
        const auto frame = static_cast<std::int64_t>(std::floor((time - eventStart) * projectRate + 0.5));
        return static_cast<double>(clip->findZeroCrossing(frame)) / projectRate + eventStart;
    };
    struct Case {
        const char* what;
        double time;
        double expected;
    };
    const Case cases[] {
        { "the low event alone", 1.20123, expectedSnap(low.get(), 1.0, 1.20123) },
        { "the higher level wins", 1.70123, expectedSnap(high.get(), 1.5, 1.70123) },
        { "between events", 3.5, 3.5 },
    };
    for (const Case& c : cases) {
        double time = c.time;
        EXPECT_TRUE(MAudioEditMethods::trackKind().adjustTime(trackContext.get(), partEvent, time)) << c.what;
        EXPECT_NEAR(time, c.expected, 1e-9) << c.what;
    }
    EXPECT_NE(cases[0].expected, cases[0].time) << "the sine has no crossing at that very frame";
}

TEST_F(AudioEventTest, GluingAnEventBeforeAPartWidensThePartAndKeepsItsContents) {
    FSharedHolder<PAudioClip> clip = sine("part.wav", 3.0);
    auto* partEvent = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
    partEvent->setStart(2.0);
    partEvent->setLength(2.0);
    partEvent->setOffset(1.0);
    list()->insertEvent(partEvent);
    auto* inside = new MAudioEvent(clip.get());
    inside->setStart(1.5);
    inside->setLength(0.5 * projectRate);
    partEvent->getNode()->insertEvent(inside);
    MAudioEvent* before = place(clip.get(), 1.0, 0.0, 0.5);
    const double insideStart = MContext(trackContext.get(), partEvent).getStart(inside);

    FSharedHolder<MEvent> glued(before->glue(trackContext.get(), partEvent));
    ASSERT_TRUE(glued && glued->isKindOf("MAudioPartEvent"));
    EXPECT_NEAR(trackContext->getStart(glued.get()), 1.0, 1e-9);
    EXPECT_NEAR(trackContext->getOffset(glued.get()), 0.0, 1e-9) << "the offset shrank by 1 s";
    EXPECT_NEAR(trackContext->getEnd(glued.get()), 4.0, 1e-9);
    MContext joined(trackContext.get(), glued.get());
    ASSERT_EQ(glued->getNode()->getEventCount(), 2);
    EXPECT_NEAR(joined.getStart(glued->getNode()->getEventAt(0)), 1.0, 1e-9);
    EXPECT_NEAR(joined.getStart(glued->getNode()->getEventAt(1)), insideStart, 1e-9) << "old events stay in place";
    EXPECT_EQ(partEvent->getNode()->getEventCount(), 1) << "the original part is untouched";
}

TEST_F(AudioEventTest, PartEventsCopyAndStoreTheirNumber) {
    MAudioPartEvent fresh;
    EXPECT_EQ(fresh.getNumber(), -1);
    FSharedHolder<MAudioPartEvent> part(new MAudioPartEvent("Drums", TTimeDomain::secondsDomain));
    part->getNode()->insertEvent(new MAudioEvent());
    part->setNumber(12);
    FSharedHolder<MEvent> empty(part->duplicate(MEvent::dataLessCopy));
    EXPECT_EQ(textOf(empty->getName()), "Drums");
    EXPECT_EQ(empty->getNode()->getEventCount(), 0);
    FSharedHolder<MEvent> sharing(part->duplicate(MEvent::sharedDataCopy));
    EXPECT_EQ(sharing->getNode(), part->getNode());
    FSharedHolder<MEvent> copied(part->duplicate(MEvent::deepCopy));
    EXPECT_NE(copied->getNode(), part->getNode());
    EXPECT_EQ(copied->getNode()->getEventCount(), 1);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(part.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> read(reader.readObject("MAudioPartEvent", false));
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<MAudioPartEvent*>(read.get())->getNumber(), 12);
}

TEST_F(AudioEventTest, SegmentsOfEventsCarryTheirPlaceGainAndOrder) {
    FSharedHolder<PAudioClip> clip = sine("segment.wav", 2.0);
    MAudioEvent* event = place(clip.get(), 1.0, 0.5, 1.0);
    event->setVolume(-0.5f);
    event->setNumber(4);
    event->setLevel(3);
    FSharedHolder<MPlaybackSegment> segment(MAudioPlayer::createPlaybackSegment(trackContext.get(), event));
    ASSERT_TRUE(segment);
    EXPECT_NEAR(segment->getStart(), 1.0, 1e-9);
    EXPECT_NEAR(segment->getEnd(), 2.0, 1e-9);
    EXPECT_NEAR(segment->getOffset(), 0.5, 1e-9);
    EXPECT_EQ(segment->getGain(), 0.0f) << "a negative volume plays as 0";
    EXPECT_EQ(segment->getNumber(), 4);
    EXPECT_EQ(segment->getLevel(), 3);
    EXPECT_EQ(segment->getTarget(), clip->getAudioCluster());
    EXPECT_EQ(segment->getSource(), clip->getAudioCluster());

    MAudioEvent withoutClip;
    EXPECT_EQ(MAudioPlayer::createPlaybackSegment(trackContext.get(), &withoutClip), nullptr);
    FSharedHolder<PAudioClip> gone = sine("gone.wav", 1.0);
    gone->setCheckMode(PMediaDescriptor::alwaysMissing);
    gone->updateMediaStatus();
    MAudioEvent* missing = place(gone.get(), 3.0, 0.0, 0.5);
    EXPECT_EQ(MAudioPlayer::createPlaybackSegment(trackContext.get(), missing), nullptr)
        << "an unavailable clip plays nothing";
}

TEST_F(AudioEventTest, AfterTheClipShrankTheConstraintTestFitsOrRemovesTheEvent) {
    struct Case {
        const char* what;
        std::int64_t framesLeft;
        double offset, length;
        bool removed;
        double fittedLength;
    };
    const Case cases[] {
        { "still inside", 30000, 1000.0, 20000.0, false, 20000.0 },
        { "past the new end", 15000, 1000.0, 20000.0, false, 14000.0 },
        { "starting past the new end", 500, 1000.0, 20000.0, true, 0.0 },
        { "no frames left", 0, 0.0, 20000.0, true, 0.0 },
    };
    for (const Case& c : cases) {
        FSharedHolder<PAudioClip> clip =
            clipOf(waveWithRoom(std::string("shrink") + std::to_string(c.framesLeft) + ".wav", 44100));
        auto* event = new MAudioEvent(clip.get());
        event->setOffset(c.offset);
        event->setLength(c.length);
        event->retain();
        list()->insertEvent(event);
        FSharedHolder<MAudioEvent> held(event);

        AudioCluster* cluster = clip->getAudioCluster();
        ASSERT_TRUE(cluster->removeRange(c.framesLeft, cluster->getLength() - c.framesLeft)) << c.what;
        clip->setChangeFlag(PAudioClip::lengthChanged, true);
        FSharedHolder<MMacroCommand> done(new MMacroCommand());
        done->doIt();
        done->setState(MCommand::doneState);
        FSharedHolder<GAction> action(new GAction("Edit", "Cut"));
        action->addObjectAttribute(MCommand::commandAttribute, done.get(), true);
        FMessage message(MAudioEvent::constraintsMessage);
        message.addObjectAttribute(MAudioEvent::actionAttribute, action.get(), false);
        EXPECT_EQ(event->handleMessage(&message), 0) << c.what;
        EXPECT_EQ(event->getParent() == nullptr, c.removed) << c.what;
        if (!c.removed) {
            EXPECT_DOUBLE_EQ(event->getLength(), c.fittedLength) << c.what;
            list()->removeEvent(event);
            event->release();
        }
    }
    MAudioEvent loose;
    FMessage withoutAction(MAudioEvent::constraintsMessage);
    EXPECT_EQ(loose.handleMessage(&withoutAction), -1) << "no parent, no action";
}

// The slices come from the file itself: an AIFF loop with a REX chunk, as the AIFF
// handler reads it.
TEST_F(AudioEventTest, TheSlicesOfARexChunkInAnAiffFileBecomeEvents) {
    const std::string plain = sox("plain.aif", "-r 44100 -b 16 -c 1", "synth 1 sine 441 vol 0.5");
    const std::string loop = file("loop.aif");
    // A REX chunk of three slices (tempo 120 bpm) put in front of the sox file's chunks.
    const std::string script = "import struct,sys\n"
                               "d=open(sys.argv[1],'rb').read()\n"
                               "b=b'REX '+struct.pack('>IhIHi',0xD1D1D1DA,0,0,3,120000)+bytes(1000)\n"
                               "b+=struct.pack('>9i',0,4410,0,4410,8820,960,22050,4410,1920)\n"
                               "c=b'APPL'+struct.pack('>I',len(b))+b+d[12:]\n"
                               "open(sys.argv[2],'wb').write(b'FORM'+struct.pack('>I',len(c)+4)+b'AIFF'+c)\n";
    testsupport::writeFile(file("rex.py"), script);
    ASSERT_EQ(testsupport::runCommand("python3 '" + file("rex.py") + "' '" + plain + "' '" + loop + "' && echo ok"),
              "ok\n");
    FSharedHolder<PAudioClip> clip = clipOf(loop);
    ASSERT_TRUE(clip);
    FSharedHolder<MEvent> dropped(MAudioEditMethods::trackKind().placeEvent(trackContext.get(), clip.get(), 0.5));
    ASSERT_TRUE(dropped && dropped->isKindOf("MAudioPartEvent"));
    MContext inner(trackContext.get(), dropped.get());
    const MDataNode* part = dropped->getNode();
    ASSERT_EQ(part->getEventCount(), 3);
    const double starts[] { 0.5, 1.0, 1.5 };
    const double offsets[] { 0.0, 4410.0, 22050.0 };
    for (int index = 0; index < 3; ++index) {
        const MEvent* event = part->getEventAt(index);
        EXPECT_NEAR(inner.getStart(event), starts[index], 1e-6) << index;
        EXPECT_DOUBLE_EQ(event->getOffset(), offsets[index]) << index;
        EXPECT_DOUBLE_EQ(event->getLength(), index == 1 ? 8820.0 : 4410.0) << index;
    }
}

TEST_F(AudioEventTest, ADroppedRexClipBecomesAPartOfOneEventPerSlice) {
    FSharedHolder<PAudioClip> clip = sine("loop.wav", 2.0);
    clip->setName("Loop");
    auto* slices = new AiffRexData();
    // Positions in 960ths of a quarter: at 120 bpm 960 is half a second.
    slices->append({ 0, 4410, 0 });
    slices->append({ 4410, 4410, 960 });  // the same position as the next: left out
    slices->append({ 8820, 4410, 960 });
    slices->append({ 22050, 8820, 1920 });
    slices->append({ 80000, 20000, 2880 });  // past the clip's 88200 frames: left out
    slices->append({ -10, 100, 3840 });  // before its start: left out
    ASSERT_TRUE(clip->getAudioCluster()->getSourceFile()->setObjectAttribute(AiffRexData::attributeName, slices));

    FSharedHolder<MEvent> dropped(MAudioEditMethods::trackKind().placeEvent(trackContext.get(), clip.get(), 1.0));
    ASSERT_TRUE(dropped && dropped->isKindOf("MAudioPartEvent"));
    EXPECT_EQ(textOf(dropped->getName()), "Loop REX");
    MContext inner(trackContext.get(), dropped.get());
    const MDataNode* part = dropped->getNode();
    ASSERT_EQ(part->getEventCount(), 3);
    const double starts[] { 1.0, 1.5, 2.0 };
    const double offsets[] { 0.0, 8820.0, 22050.0 };
    for (int index = 0; index < 3; ++index) {
        const MEvent* event = part->getEventAt(index);
        EXPECT_NEAR(inner.getStart(event), starts[index], 1e-6) << index;
        EXPECT_DOUBLE_EQ(event->getOffset(), offsets[index]) << index;
    }
    EXPECT_NEAR(trackContext->getStart(dropped.get()), 1.0, 1e-9);
    EXPECT_NEAR(trackContext->getEnd(dropped.get()), 2.0 + 8820.0 / projectRate, 1e-6)
        << "the part ends with its last slice";

    PStudio studio;
    FSharedHolder<PAudioDevice> device(new PAudioDevice("Engine", 2));
    studio.addDevice(device.get(), 0);
    ASSERT_TRUE(MAudioTrackCreator::get().accepts(clip.get(), root.get()));
    FSharedHolder<MEvent> track(MAudioTrackCreator::get().create(clip.get(), root.get()));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->getTimeDomain().getKind(), TTimeDomain::musical) << "a track for a REX loop counts in beats";
}
