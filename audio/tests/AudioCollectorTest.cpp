// The segment collector: what a part plays, as file segments relative to
// the part, over clips sox makes.

#include "audio/MAudioCollector.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MPlaybackSegment.h"
#include "audio/tests/ClipFixtures.h"
#include "devices/PDeviceLink.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "transport/TTimeDomain.h"

#include <string>
#include <vector>

namespace {

constexpr double rate { 8000.0 };

struct Span {
    double start;
    double end;
    double offset;
};

class AudioCollectorTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(rate));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        folderContext.reset(new MContext(rootContext.get(), folder));
        trackContext.reset(new MContext(folderContext.get(), folder->getAudioTrackEvent()));
        clip = clipOf(sox("tone.wav", "-r 8000 -b 16 -c 1", "synth 16 sine 300 vol 0.5"));
    }
    MListNode* list() const { return static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode()); }

    // A part on the track, start and length in seconds.
    MAudioPartEvent* addPart(double start, double length) {
        auto* part = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
        part->setStart(start);
        part->setLength(length);
        list()->insertEvent(part);
        return part;
    }
    // An event in the part: start relative to the part's contents, offset and length in clip seconds.
    MAudioEvent* addEvent(MAudioPartEvent* part, double start, double offset, double length,
                          PAudioClip* source = nullptr) {
        auto* event = new MAudioEvent(source ? source : clip.get());
        event->setStart(start);
        event->setOffset(offset * rate);
        event->setLength(length * rate);
        part->getNode()->insertEvent(event);
        return event;
    }
    static std::vector<Span> spansOf(const MAudioCollector& collector) {
        std::vector<Span> spans;
        for (const auto& segment : collector.getResult())
            spans.push_back({ segment->getStart(), segment->getEnd(), segment->getOffset() });
        return spans;
    }
    static void expectSpans(const std::vector<Span>& actual, const std::vector<Span>& expected, const char* what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i].start, expected[i].start, 1e-6) << what << " segment " << i;
            EXPECT_NEAR(actual[i].end, expected[i].end, 1e-6) << what << " segment " << i;
            EXPECT_NEAR(actual[i].offset, expected[i].offset, 1e-6) << what << " segment " << i;
        }
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> trackContext;
    FSharedHolder<PAudioClip> clip;
};

}  // namespace

TEST_F(AudioCollectorTest, PlacesSegmentsRelativeToThePart) {
    struct Case {
        const char* what;
        double shift;
        double limit;
        std::vector<Span> expected;
    };
    // A part at 4 s showing its contents from 2 s on: the first event starts
    // 2 s before the part, the second covers 8..12 s of the part, the third 11..12 s.
    const Case cases[] {
        { "as played", 0.0, 0.0, { { 0.0, 3.0, 2.0 }, { 8.0, 11.0, 6.0 }, { 11.0, 12.0, 12.0 } } },
        { "limit 10 s", 0.0, 10.0, { { 0.0, 3.0, 2.0 }, { 8.0, 10.0, 6.0 } } },
        { "shift 1 s", 1.0, 0.0, { { 0.0, 2.0, 3.0 }, { 7.0, 10.0, 6.0 }, { 10.0, 11.0, 12.0 } } },
    };
    MAudioPartEvent* part = addPart(4.0, 14.0);
    part->setOffset(2.0);
    addEvent(part, 0.0, 0.0, 5.0);
    addEvent(part, 10.0, 6.0, 4.0);
    MAudioEvent* top = addEvent(part, 13.0, 12.0, 1.0);
    top->setLevel(1);
    for (const Case& c : cases) {
        MAudioCollector collector;
        EXPECT_TRUE(collector.collectSegments(trackContext.get(), part, c.shift, c.limit)) << c.what;
        expectSpans(spansOf(collector), c.expected, c.what);
    }
}

TEST_F(AudioCollectorTest, APartOfMissingClipsCollectsNothing) {
    FSharedHolder<PAudioClip> gone = clipOf(sox("gone.wav", "-r 8000 -b 16 -c 1", "synth 1 sine 300"));
    gone->setCheckMode(PMediaDescriptor::alwaysMissing);
    gone->updateMediaStatus();
    MAudioPartEvent* part = addPart(1.0, 4.0);
    addEvent(part, 0.0, 0.0, 1.0, gone.get());
    addEvent(part, 2.0, 0.0, 0.5, gone.get());
    MAudioCollector collector;
    EXPECT_FALSE(collector.collectSegments(trackContext.get(), part, 0.0, 0.0));
    EXPECT_TRUE(collector.getResult().empty());
    EXPECT_FALSE(collector.collectSegments(trackContext.get(), nullptr, 0.0, 0.0));
}

TEST_F(AudioCollectorTest, ResultsAccumulateOverCollections) {
    MAudioPartEvent* first = addPart(0.0, 2.0);
    addEvent(first, 0.5, 0.0, 1.0);
    MAudioPartEvent* second = addPart(3.0, 2.0);
    addEvent(second, 0.0, 4.0, 1.0);
    MAudioCollector collector;
    ASSERT_TRUE(collector.collectSegments(trackContext.get(), first, 0.0, 0.0));
    ASSERT_TRUE(collector.collectSegments(trackContext.get(), second, 0.0, 0.0));
    expectSpans(spansOf(collector), { { 0.5, 1.5, 0.0 }, { 0.0, 1.0, 4.0 } }, "two parts");
}

// The switch belongs to the collector: segments it collects without
// automatic fades leave the program's player making them as before.
TEST_F(AudioCollectorTest, AutomaticFadesFollowTheCollectorsOwnSwitch) {
    auto* settings = new MAutoFadeSetting();
    settings->setFlags(MAutoFadeSetting::autoFadeIn | MAutoFadeSetting::autoFadeOut);
    settings->setLength(0.25);
    folder->getAudioTrackEvent()->setAutoFadeSetting(settings);
    MAudioPartEvent* part = addPart(0.0, 4.0);
    MAudioEvent* event = addEvent(part, 1.0, 0.0, 2.0);
    const MContext partContext(trackContext.get(), part);

    MAudioCollector plain;
    plain.setWithoutAutoFades(true);
    EXPECT_FALSE(plain.hasAutoFades());
    ASSERT_TRUE(plain.collectSegments(trackContext.get(), part, 0.0, 0.0));
    expectSpans(spansOf(plain), { { 1.0, 3.0, 0.0 } }, "without automatic fades");
    FSharedHolder<MPlaybackSegment> played(MAudioPlayer::createPlaybackSegment(&partContext, event));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->getAutoFades(), settings) << "the program's segments keep the track's fades";

    MAudioCollector faded;
    ASSERT_TRUE(faded.collectSegments(trackContext.get(), part, 0.0, 0.0));
    const std::vector<Span> spans = spansOf(faded);
    ASSERT_FALSE(spans.empty());
    EXPECT_NEAR(spans.front().start, 1.0, 1e-6);
    EXPECT_NEAR(spans.back().end, 3.0, 1e-6);
    EXPECT_NE(faded.getResult().front()->getTarget(), plain.getResult().front()->getTarget())
        << "the faded start plays from a rendered file";
}

TEST(AudioCollectorPlayerTest, ACollectorNeverBecomesTheProgramsPlayer) {
    MAudioPlayer* before = MAudioPlayer::get();
    MAudioCollector collector;
    EXPECT_EQ(MAudioPlayer::get(), before);
    EXPECT_TRUE(collector.isKindOf("MAudioPlayer"));
}
