// Region and part functions on a track of events over a clip sox makes:
// regions from events, events cut to regions, events into a part and back.

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PRegionFunctions.h"
#include "audio/tests/ClipFixtures.h"
#include "collect/CmText.h"
#include "devices/PDeviceLink.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MReplaceCommand.h"
#include "engine/MRoot.h"
#include "engine/MVGroupCreateCommand.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "transport/TTimeDomain.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double laneRate { 8000.0 };
using Spans = std::vector<std::pair<double, double>>;

struct Region {
    const char* name;
    double start;  // clip seconds
    double length;
};

class RegionFunctionsTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(laneRate));
        clip = clipOf(sox("tone.wav", "-r 8000 -b 16 -c 1", "synth 16 sine 300 vol 0.5"));
        freshTrack();
    }
    // The program-wide log of replacements holds the cut events until the root delivers its changes.
    void TearDown() override { MReplaceCommand::clearLog(); }
    // A new empty track (the earlier ones stay in the project).
    void freshTrack() {
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        folderContext.reset(new MContext(rootContext.get(), folder));
        trackContext.reset(new MContext(folderContext.get(), folder->getAudioTrackEvent()));
    }
    MListNode* list() const { return static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode()); }
    static void addRegions(PAudioClip* target, const std::vector<Region>& regions) {
        FSharedHolder<MAccessor> accessor(target->createAccessor(MAccessor::writeMode));
        for (const Region& region : regions) {
            auto* marker = new MRegionMarker(region.name);
            marker->setStart(region.start * laneRate);
            marker->setLength(region.length * laneRate);
            accessor->insert(marker);
        }
    }
    // An event on the track: global start, clip offset and length in seconds.
    MAudioEvent* addEvent(double start, double offset, double length, PAudioClip* source = nullptr) {
        auto* event = new MAudioEvent(source ? source : clip.get());
        event->setOffset(offset * laneRate);
        event->setLength(length * laneRate);
        trackContext->setStart(event, start);
        list()->insertEvent(event);
        return event;
    }
    PAudioEditRequest requestFor(const std::vector<MEvent*>& events) const {
        PAudioEditRequest request;
        request.context = trackContext.get();
        for (MEvent* event : events) request.addTarget(event, trackContext.get());
        return request;
    }
    template <class Kind>
    std::vector<Kind*> onTrack() const {
        std::vector<Kind*> found;
        FSharedHolder<MAccessor> accessor(list()->createAccessor(MAccessor::readMode));
        for (accessor->first(); !accessor->isDone();)
            if (auto* event = dynamic_cast<Kind*>(accessor->next())) found.push_back(event);
        return found;
    }
    Spans trackSpans() const {
        Spans spans;
        for (MAudioEvent* event : onTrack<MAudioEvent>())
            spans.emplace_back(trackContext->getStart(event), trackContext->getEnd(event));
        return spans;
    }
    static std::vector<std::string> regionNames(PAudioClip* source) {
        std::vector<std::string> names;
        for (MEvent* region : PRegionFunctions::regionsOf(source)) names.emplace_back(region->getName()->getChars());
        return names;
    }
    void group(std::initializer_list<MEvent*> members) {
        auto* command = new MVGroupCreateCommand(root.get());
        for (MEvent* member : members) command->addEvent(member);
        command->perform("Group", root.get());
        command->release();
    }

    ScriptedInteraction user;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> trackContext;
    FSharedHolder<PAudioClip> clip;
};

void expectSpans(const Spans& actual, const Spans& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_NEAR(actual[n].first, expected[n].first, 1e-6) << what << " event " << n;
        EXPECT_NEAR(actual[n].second, expected[n].second, 1e-6) << what << " event " << n;
    }
}

}  // namespace

TEST_F(RegionFunctionsTest, EventsBecomeRegionsNumberedAfterTheClipsOwn) {
    addRegions(clip.get(), { { "Intro", 0.0, 1.0 } });
    MAudioEvent* first = addEvent(1.0, 1.0, 1.0);
    MAudioEvent* second = addEvent(4.0, 3.0, 2.0);
    MAudioEvent* known = addEvent(8.0, 0.0, 1.0);
    PAudioEditRequest request = requestFor({ first, second, known });
    request.query = true;
    EXPECT_TRUE(PRegionFunctions(request).eventAsRegion());
    request.query = false;
    ASSERT_TRUE(PRegionFunctions(request).eventAsRegion());
    EXPECT_EQ(regionNames(clip.get()),
              (std::vector<std::string> { "Intro", "Region 2 (From Event)", "Region 3 (From Event)" }));
    const std::vector<MEvent*> regions = PRegionFunctions::regionsOf(clip.get());
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[2]->getStart(), 3.0 * laneRate);
    EXPECT_EQ(regions[2]->getLength(), 2.0 * laneRate);
    request.query = true;
    EXPECT_FALSE(PRegionFunctions(request).eventAsRegion()) << "every span is a region now";
}

TEST_F(RegionFunctionsTest, EventsKeepWhatTheirClipsRegionsCover) {
    struct Case {
        const char* what;
        std::vector<Region> regions;
        bool withRange;
        Spans expected;
    };
    // The event lies at 10..14 s and plays the clip's 2..6 s: clip second t is global 8 + t.
    const Case cases[] {
        { "no region inside removes the event", { { "Far", 8.0, 1.0 } }, false, {} },
        { "regions across the edges cut only inside",
          { { "A", 1.0, 2.0 }, { "B", 4.0, 1.0 }, { "C", 5.5, 2.5 } },
          false,
          { { 10.0, 11.0 }, { 12.0, 13.0 }, { 13.5, 14.0 } } },
        { "a range keeps what lies outside it",
          { { "Mid", 3.5, 1.0 } },
          true,
          { { 10.0, 11.0 }, { 11.5, 12.5 }, { 13.0, 14.0 } } },
    };
    for (const Case& c : cases) {
        freshTrack();
        FSharedHolder<PAudioClip> own =
            clipOf(sox(std::string(c.what) + ".wav", "-r 8000 -b 16 -c 1", "synth 16 sine 300"));
        addRegions(own.get(), c.regions);
        MAudioEvent* event = addEvent(10.0, 2.0, 4.0, own.get());
        PAudioEditRequest request = requestFor({ event });
        request.hasRange = c.withRange;
        request.rangeStart = 11.0;
        request.rangeEnd = 13.0;
        EXPECT_TRUE(PRegionFunctions(request).eventsFromRegions()) << c.what;
        expectSpans(trackSpans(), c.expected, c.what);
    }
}

TEST_F(RegionFunctionsTest, CutPiecesAreNamedAfterTheirRegions) {
    addRegions(clip.get(), { { "Verse", 3.0, 1.0 } });
    MAudioEvent* event = addEvent(10.0, 2.0, 4.0);
    ASSERT_TRUE(PRegionFunctions(requestFor({ event })).eventsFromRegions());
    const std::vector<MAudioEvent*> pieces = onTrack<MAudioEvent>();
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_NE(pieces[0]->getDescription(), nullptr);
    EXPECT_STREQ(pieces[0]->getDescription()->getChars(), "Verse");
    EXPECT_EQ(pieces[0]->getOffset(), 3.0 * laneRate);
}

TEST_F(RegionFunctionsTest, EventsOfTwoGroupsMakeNoPart) {
    MAudioEvent* drums = addEvent(1.0, 0.0, 2.0);
    MAudioEvent* bass = addEvent(2.0, 0.0, 2.0);
    group({ drums });
    group({ bass });
    EXPECT_FALSE(PRegionFunctions(requestFor({ drums, bass })).eventsToPart());
    EXPECT_TRUE(onTrack<MAudioPartEvent>().empty());
    EXPECT_EQ(onTrack<MAudioEvent>().size(), 2u);
}

TEST_F(RegionFunctionsTest, EventsGoIntoOnePartStackedByOverlap) {
    MAudioEvent* first = addEvent(1.0, 0.0, 2.0);
    MAudioEvent* second = addEvent(2.0, 4.0, 2.0);
    MAudioEvent* apart = addEvent(6.0, 8.0, 1.0);
    MAudioEvent* untouched = addEvent(9.0, 8.0, 1.0);
    second->setDescription("Lead");
    ASSERT_TRUE(PRegionFunctions(requestFor({ first, second, apart })).eventsToPart());
    const std::vector<MAudioPartEvent*> parts = onTrack<MAudioPartEvent>();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_STREQ(parts[0]->getName()->getChars(), "Lead");
    EXPECT_NEAR(trackContext->getStart(parts[0]), 1.0, 1e-9);
    EXPECT_NEAR(trackContext->getEnd(parts[0]), 7.0, 1e-9);
    EXPECT_EQ(onTrack<MAudioEvent>(), std::vector<MAudioEvent*> { untouched });
    const FSharedHolder<MContext> inner(new MContext(trackContext.get(), parts[0]));
    std::vector<std::pair<double, std::int32_t>> inside;
    FSharedHolder<MAccessor> accessor(parts[0]->getNode()->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) {
        auto* event = static_cast<MAudioEvent*>(accessor->next());
        inside.emplace_back(inner->getStart(event), event->getLevel());
    }
    // The second overlaps the first and stacks above it; the third overlaps nothing.
    EXPECT_EQ(inside, (std::vector<std::pair<double, std::int32_t>> { { 1.0, 0 }, { 2.0, 1 }, { 6.0, 0 } }));
}

TEST_F(RegionFunctionsTest, DissolvingDropsWhatLiesOutsideThePart) {
    auto* part = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
    trackContext->setStart(part, 10.0);
    trackContext->setLength(part, 4.0);
    list()->insertEvent(part);
    const FSharedHolder<MContext> inner(new MContext(trackContext.get(), part));
    auto* contents = static_cast<MListNode*>(part->getNode());
    for (double start : { 10.0, 13.5, 16.0 }) {
        auto* event = new MAudioEvent(clip.get());
        event->setOffset(1.0 * laneRate);
        event->setLength(1.5 * laneRate);
        inner->setStart(event, start);
        contents->insertEvent(event);
    }
    ASSERT_TRUE(PRegionFunctions(requestFor({ part })).dissolveParts());
    EXPECT_TRUE(onTrack<MAudioPartEvent>().empty());
    // The first keeps its span, the second is cut at the part's end, the third stays out.
    expectSpans(trackSpans(), { { 10.0, 11.5 }, { 13.5, 14.0 } }, "dissolved");
}
