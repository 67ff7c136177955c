// A track's side of recording: the engine driver's take notices reach the track's "Audio In",
// a take becomes an event over a clip of its record file, and a take across cycle laps
// becomes events and regions "Take n" by the cycle record mode, all in one "Record" step.

#include "audio/MAudioEvent.h"
#include "audio/MAudioInput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRecordSettings.h"
#include "audio/MRegionMarker.h"
#include "audio/MTakeLayout.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/tests/ClipFixtures.h"
#include "audio/tests/TextOf.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/application/UApplication.h"
#include "storage/FFileStream.h"
#include "timeedit/PEventEdit.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

constexpr double recordingRate { 48000.0 };
constexpr double left { 10.0 };
constexpr double right { 14.0 };
constexpr double cycle { right - left };

// What the track shows of an event, in seconds.
struct Placed {
    double start { 0.0 };
    double length { 0.0 };
    double offset { 0.0 };
    std::string name;
    bool operator==(const Placed& other) const {
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        return near(start, other.start) && near(length, other.length) && near(offset, other.offset) &&
               name == other.name;
    }
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{" << p.start << ", " << p.length << ", " << p.offset << ", \"" << p.name << "\"}";
}

struct Region {
    std::string name;
    double start { 0.0 };
    double length { 0.0 };
    bool operator==(const Region&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Region& r) {
    return out << "{\"" << r.name << "\", " << r.start << ", " << r.length << "}";
}

class TakeRecordingTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        root->setSampleRate(static_cast<float>(recordingRate));
        // The transport's timer carries out the locates the play focus and the cycle ask for.
        ASSERT_TRUE(transport.openClock());
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        recordFile = sox("take.wav", "-r 48000 -b 16 -c 1", "synth 40 sine 300");
        PEventEdit::setDeleteOverlaps(false);
        MRecordSettings::setCycleRecordMode(MRecordSettings::createEvents);
    }
    void TearDown() override {
        track()->setRecordArmed(false);
        project.setPlayFocus(nullptr, nullptr, nullptr);
        transport.closeClock();
        PEventEdit::setDeleteOverlaps(false);
        MRecordSettings::setCycleRecordMode(MRecordSettings::createEvents);
    }

    MAudioTrack* track() const { return folder->getAudioTrack(); }
    MListNode* node() const { return static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode()); }
    void cycleOn() {
        transport.setLocators(TTime(TTimeDomain::secondsDomain, left), TTime(TTimeDomain::secondsDomain, right));
        transport.setCycle(true);
        transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
        transport.waitForCommands();
        ASSERT_TRUE(transport.isCycleActive());
    }
    // A take as the engine driver hands it over: started, then ended with the file's start
    // before the take's start by the offset.
    FSharedHolder<PAudioSegment> takeOver(double start) {
        FSharedHolder<FFileStream> stream(new FFileStream(nativePath(recordFile).get(), FFileStream::readAccess));
        FSharedHolder<PAudioSegment> take(new PAudioSegment(stream.get()));
        take->setStart(start);
        take->setFlag(PAudioSegment::recordingFlag, true);
        return take;
    }
    void record(double start, double end, double offset = 0.0) {
        track()->setRecordArmed(true);
        FSharedHolder<PAudioSegment> take = takeOver(start);
        ASSERT_TRUE(track()->getAudioInput()->pushData(take.get()));
        ASSERT_TRUE(track()->isRecordingTake());
        take->setOffset(offset);
        take->setEnd(end);
        take->setFlag(PAudioSegment::recordingFlag, false);
        ASSERT_TRUE(track()->getAudioInput()->pushData(take.get()));
        EXPECT_FALSE(track()->isRecordingTake());
    }
    // The track's events in the order they play: by start, the later number on top.
    std::vector<Placed> placed() const {
        FSharedHolder<MContext> context(MAudioPlayer::get()->createPlayContext(track()));
        std::vector<std::pair<int, Placed>> events;
        for (int i = 0; i < node()->getEventCount(); ++i) {
            auto* event = dynamic_cast<MAudioEvent*>(node()->getEventAt(i));
            if (!event) continue;
            events.push_back({ event->getNumber(),
                               { context->getStart(event), context->getLength(event), context->getOffset(event),
                                 textOf(event->getDescription()) } });
        }
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second.start, a.first) < std::tie(b.second.start, b.first);
        });
        std::vector<Placed> result;
        for (const auto& entry : events) result.push_back(entry.second);
        return result;
    }
    PAudioClip* recordedClip() const {
        for (int i = 0; i < node()->getEventCount(); ++i)
            if (auto* event = dynamic_cast<MAudioEvent*>(node()->getEventAt(i))) return event->getClip();
        return nullptr;
    }
    std::vector<Region> regions() const {
        std::vector<Region> result;
        PAudioClip* clip = recordedClip();
        for (int i = 0; clip && i < clip->getEventCount(); ++i)
            if (auto* region = dynamic_cast<MRegionMarker*>(clip->getEventAt(i)))
                result.push_back({ textOf(region->getName()), region->getStart() / recordingRate,
                                   region->getLength() / recordingRate });
        return result;
    }

    TGTransport transport;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* folder { nullptr };
    std::string recordFile;
};

TEST_F(TakeRecordingTest, ATakeWithoutCycleBecomesOneEventOverItsFile) {
    record(2.0, 5.0, 0.25);
    const std::vector<Placed> expected { { 2.0, 3.0, 0.25, "" } };
    EXPECT_EQ(placed(), expected);
    PAudioClip* clip = recordedClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->isRecording());
    EXPECT_DOUBLE_EQ(clip->getOriginTime(), 1.75);
    MAudioEvent* event = dynamic_cast<MAudioEvent*>(node()->getEventAt(0));
    EXPECT_TRUE(event->isEnabled());
    EXPECT_TRUE(event->hasFlag(MEvent::selectedFlag));
}

namespace {

// Answers a take's "Record Snap" as a project window with a grid of whole seconds does: the
// time in place to the nearest line (mode 0) or the next one (mode 2).
class SnappingApplication : public UApplication {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isNamed(MAudioTrack::recordSnapMessage)) return UApplication::handleMessage(message);
        modes.push_back(static_cast<int>(message->getIntAttribute(MAudioTrack::snapModeAttribute)));
        auto* time = dynamic_cast<TTime*>(message->getObjectAttribute(MAudioTrack::snapTimeAttribute));
        if (!time || message->getObjectAttribute(MAudioTrack::snapRootAttribute) == nullptr) return -1;
        time->setValue(modes.back() == 2 ? std::ceil(time->getValue()) : std::round(time->getValue()));
        return 1;
    }
    std::vector<int> modes;
};

}  // namespace

TEST_F(TakeRecordingTest, ATakeGetsTheSnapOffsetAndSyncPointTheProjectWindowAnswers) {
    const struct {
        double start;
        std::vector<int> modes;
        double snapSeconds;
    } cases[] {
        { 2.6, { 0 }, 0.4 },
        // The nearest line lies before the take: the next one is asked for.
        { 6.3, { 0, 2 }, 0.7 },
    };
    for (const auto& c : cases) {
        SnappingApplication application;
        record(c.start, c.start + 2.0);
        EXPECT_EQ(application.modes, c.modes) << c.start;
        FSharedHolder<MContext> context(MAudioPlayer::get()->createPlayContext(track()));
        MAudioEvent* event = nullptr;
        for (int i = 0; i < node()->getEventCount(); ++i)
            if (auto* each = dynamic_cast<MAudioEvent*>(node()->getEventAt(i));
                each && std::abs(context->getStart(each) - c.start) < 1e-6)
                event = each;
        ASSERT_NE(event, nullptr) << c.start;
        EXPECT_NEAR(event->getSnapOffset(), c.snapSeconds * recordingRate, 1.0) << c.start;
        EXPECT_NEAR(event->getClip()->getMarkerPosition(PAudioClip::syncPoint),
                    event->getOffset() + c.snapSeconds * recordingRate, 1.0)
            << c.start;
    }
}

TEST_F(TakeRecordingTest, WhileATakeIsWrittenItsEventIsDisabledAndASecondTakeIsRefused) {
    track()->setRecordArmed(true);
    FSharedHolder<PAudioSegment> take = takeOver(3.0);
    ASSERT_TRUE(track()->startTake(take.get()));
    ASSERT_EQ(node()->getEventCount(), 1);
    EXPECT_FALSE(node()->getEventAt(0)->isEnabled());
    EXPECT_TRUE(recordedClip()->isRecording());
    FSharedHolder<PAudioSegment> second = takeOver(3.5);
    EXPECT_FALSE(track()->startTake(second.get()));
    // The engine tells where the file starts: the event's offset follows.
    EXPECT_TRUE(track()->getAudioInput()->setRecordTrigger(2.5));
    FSharedHolder<MAudioEvent> event(track()->copyRecordEvent());
    FSharedHolder<MContext> context(MAudioPlayer::get()->createPlayContext(track()));
    EXPECT_NEAR(context->getOffset(event.get()), 0.5, 1e-9);
    EXPECT_TRUE(track()->getAudioInput()->onRecordedBlock(nullptr, 256, nullptr));
}

// The engine hands the written blocks over as floats; the file holds them as 16-bit samples.
TEST_F(TakeRecordingTest, ATakesWaveformGrowsAsItRecordsAndIsCompleteWhenItEnds) {
    FSharedHolder<AudioFile> file(new AudioFile(nativePath(recordFile).get()));
    ASSERT_TRUE(file->open(AudioStream::openRead));
    constexpr int recorded = 48000;
    std::vector<std::int16_t> samples(recorded);
    ASSERT_EQ(file->readFrames(recorded, samples.data()), recorded);
    file->close();
    std::vector<float> blocks(samples.begin(), samples.end());
    for (float& sample : blocks) sample /= 32768.0f;

    track()->setRecordArmed(true);
    FSharedHolder<PAudioSegment> take = takeOver(2.0);
    ASSERT_TRUE(track()->getAudioInput()->pushData(take.get()));
    PAudioClip* clip = recordedClip();
    ASSERT_NE(clip, nullptr);
    FSharedHolder<FMessage> idle(new FMessage(MAudioTrack::idleMessage));
    for (int f = 0; f < recorded; f += 4800) {
        ASSERT_TRUE(track()->getAudioInput()->onRecordedBlock(blocks.data() + f, 4800, nullptr));
        if (f + 4800 == 24000) track()->handleMessage(idle.get());
    }
    PAudioImage* image = clip->getAudioImage(false);
    ASSERT_NE(image, nullptr);
    AudioImage* peaks = image->getPeakData();
    EXPECT_EQ(peaks->getPairCount(), 24000 / AudioImage::framesPerPeak) << "what the first tick found";
    track()->handleMessage(idle.get());
    EXPECT_EQ(peaks->getPairCount(), recorded / AudioImage::framesPerPeak) << "one pair per completed peak";

    take->setEnd(3.0);
    take->setFlag(PAudioSegment::recordingFlag, false);
    ASSERT_TRUE(track()->getAudioInput()->pushData(take.get()));
    ASSERT_EQ(clip->getAudioImage(false), image);
    EXPECT_FALSE(peaks->isOutOfDate()) << "complete without a build from the whole file";
    FSharedHolder<AudioImage> built(new AudioImage(peaks->getStream(), nullptr, false));
    ASSERT_TRUE(built->build(0, 0));
    ASSERT_EQ(peaks->getPairCount(), built->getPairCount());
    for (std::int64_t i = 0; i < built->getPairCount(); ++i) {
        const std::uint8_t* live = peaks->pairAt(i);
        const std::uint8_t* expected = built->pairAt(i);
        ASSERT_LE(std::abs(live[0] - expected[0]), 1) << "pair " << i;
        ASSERT_LE(std::abs(live[1] - expected[1]), 1) << "pair " << i;
    }
}

TEST_F(TakeRecordingTest, TakesThatLeaveNothingAreTakenBack) {
    // Stopped as it started.
    record(11.0, 11.0);
    EXPECT_TRUE(placed().empty());
    // Disarmed while recording.
    track()->setRecordArmed(true);
    FSharedHolder<PAudioSegment> take = takeOver(3.0);
    ASSERT_TRUE(track()->startTake(take.get()));
    track()->getAudioInput()->handleMessage(FSharedHolder<FMessage>(new FMessage("RecordDisable")).get());
    EXPECT_FALSE(track()->isRecordArmed());
    EXPECT_FALSE(track()->isRecordingTake());
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
    EXPECT_FALSE(track()->stopTake(nullptr));
}

TEST_F(TakeRecordingTest, ArmingFollowsTheEngineDriversMessages) {
    MAudioInput* input = track()->getAudioInput();
    FSharedHolder<FMessage> enable(new FMessage(MAudioInput::recordEnableMessage));
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(input->handleMessage(enable.get()), 1);
    EXPECT_TRUE(track()->isRecordArmed());
    EXPECT_EQ(input->handleMessage(other.get()), 0);
    EXPECT_TRUE(track()->isRecordArmed());
    EXPECT_TRUE(input->isKindOf("PInput"));
    // Without a take nothing listens to the engine's blocks.
    EXPECT_FALSE(input->setRecordTrigger(1.0));
    EXPECT_FALSE(input->onRecordedBlock(nullptr, 256, nullptr));
}

struct CycleCase {
    const char* what;
    int mode;
    double start;
    double end;
    std::vector<Placed> events;
    std::vector<Region> regions;
};

class CycleTakes : public TakeRecordingTest, public testing::WithParamInterface<CycleCase> { };

TEST_P(CycleTakes, ATakeAcrossLapsBecomesTakesByTheMode) {
    const CycleCase& c = GetParam();
    cycleOn();
    MRecordSettings::setCycleRecordMode(c.mode);
    record(c.start, c.end);
    EXPECT_EQ(placed(), c.events) << c.what;
    EXPECT_EQ(regions(), c.regions) << c.what;
    // One undo step "Record" takes every event back.
    ASSERT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Record");
    root->getHistory()->undo();
    EXPECT_TRUE(placed().empty()) << c.what;
}

// The file starts with the take: offsets are positions in the take.
const CycleCase cycleCases[] {
    { "2 s before L to 2.5 laps, events: the part before L, then Take 1 and Take 2 stacked, the last half lap dropped",
      MRecordSettings::createEvents,
      left - 2.0,
      left + 2.5 * cycle,
      { { 8.0, 2.0, 0.0, "" }, { left, cycle, 2.0, "Take 1" }, { left, cycle, 6.0, "Take 2" } },
      {} },
    { "the same in regions: regions Take 1 and Take 2, one event Take 2",
      MRecordSettings::createRegions,
      left - 2.0,
      left + 2.5 * cycle,
      { { 8.0, 2.0, 0.0, "" }, { left, cycle, 6.0, "Take 2" } },
      { { "Take 1", 2.0, cycle }, { "Take 2", 6.0, cycle } } },
    { "the same in events and regions",
      MRecordSettings::createEventsAndRegions,
      left - 2.0,
      left + 2.5 * cycle,
      { { 8.0, 2.0, 0.0, "" }, { left, cycle, 2.0, "Take 1" }, { left, cycle, 6.0, "Take 2" } },
      { { "Take 1", 2.0, cycle }, { "Take 2", 6.0, cycle } } },
    { "a first lap 0.5 s late counts as Take 1",
      MRecordSettings::createEvents,
      left + 0.5,
      right + 2 * cycle,
      { { left, cycle, 3.5, "Take 2" }, { left, cycle, 7.5, "Take 3" }, { left + 0.5, 3.5, 0.0, "Take 1" } },
      {} },
    { "a first lap 3 s late is dropped",
      MRecordSettings::createEvents,
      left + 3.0,
      right + 2 * cycle,
      { { left, cycle, 1.0, "Take 1" }, { left, cycle, 5.0, "Take 2" } },
      {} },
    { "less than a lap after the first: the rest from L",
      MRecordSettings::createEvents,
      left + 3.0,
      right + 1.5,
      { { left, 1.5, 1.0, "" }, { left + 3.0, 1.0, 0.0, "" } },
      {} },
    { "a last lap of most of the cycle is kept",
      MRecordSettings::createEvents,
      left,
      left + 1.8 * cycle,
      { { left, cycle, 0.0, "Take 1" }, { left, 0.8 * cycle, cycle, "Take 2" } },
      {} },
    { "one lap and a little: a single event keeps no name",
      MRecordSettings::createEvents,
      left,
      left + 1.2 * cycle,
      { { left, cycle, 0.0, "" } },
      {} },
    { "a take within the cycle does not wrap",
      MRecordSettings::createEvents,
      left + 1.0,
      left + 3.0,
      { { left + 1.0, 2.0, 0.0, "" } },
      {} },
};

INSTANTIATE_TEST_SUITE_P(Modes, CycleTakes, testing::ValuesIn(cycleCases));

TEST_F(TakeRecordingTest, DeletingOverlapsTrimsTheEventsUnderTheTakeInTheSameStep) {
    FSharedHolder<PAudioClip> clip = clipOf(recordFile);
    auto* earlier = new MAudioEvent(clip.get());
    earlier->setStart(1.0);
    earlier->setLength(6.0 * recordingRate);
    node()->insertEvent(earlier);
    PEventEdit::setDeleteOverlaps(true);
    record(3.0, 5.0);
    const std::vector<Placed> expected { { 1.0, 2.0, 0.0, "" }, { 3.0, 2.0, 0.0, "" }, { 5.0, 2.0, 4.0, "" } };
    EXPECT_EQ(placed(), expected);
    ASSERT_EQ(root->getHistory()->getUndoCount(), 1);
    root->getHistory()->undo();
    const std::vector<Placed> before { { 1.0, 6.0, 0.0, "" } };
    EXPECT_EQ(placed(), before);
}

TEST(TakeLayoutCycle, ACycleWithoutLengthIsNoCycle) {
    MTakeLayout::Cycle none;
    none.left = 4.0;
    none.right = 4.0;
    EXPECT_EQ(none.lapsOf(100.0), 0);
    EXPECT_EQ(none.reduce(100.0), 100.0);
    TGTransport transport;
    transport.setLocators(TTime(TTimeDomain::secondsDomain, 4.0), TTime(TTimeDomain::secondsDomain, 4.0));
    transport.setCycle(true);
    EXPECT_FALSE(MTakeLayout::currentCycle().active);
    MTakeLayout::Cycle laps { true, 10.0, 14.0, 4.0 };
    EXPECT_EQ(laps.lapsOf(9.0), 0);
    EXPECT_EQ(laps.lapsOf(21.9), 2);
    EXPECT_DOUBLE_EQ(laps.reduce(21.0), 13.0);
    EXPECT_EQ(MTakeLayout::takeName(12), "Take 12");
}

}  // namespace
