// Bounce and freeze against sox: a bounced event equals sox's trim (with vol
// and fade for a quieter, faded event), a full disk and a failed write leave
// no file and no clip behind, and file names stay inside the audio folder.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MFadeModifier.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/PBounceWriter.h"
#include "audio/tests/PoolClipProject.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "gui/application/UController.h"
#include "testsupport/WaitUntil.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double bounceRate { 44100.0 };

// Fails the write of one block, as a full or failing disk would.
class FailingWriter : public PBounceWriter {
public:
    explicit FailingWriter(int failAtBlock) : failAtBlock(failAtBlock) { }

protected:
    std::int64_t writeBlock(AudioAccessor& writer, std::int64_t count, const void* frames) override {
        if (++blocks == failAtBlock) return count - 1;
        return PBounceWriter::writeBlock(writer, count, frames);
    }

private:
    int failAtBlock { 0 };
    int blocks { 0 };
};

bool noSpace(FPath*, std::int64_t& bytes) {
    bytes = 100000;
    return true;
}

struct Lane {
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> context;
};

class BounceFunctionsPeerTest : public testing::Test {
protected:
    void SetUp() override {
        if (FJobThread::getGlobal() == nullptr) new FJobThread();
        tone = project.importSox("tone.wav", "synth 4 sine 440 vol 0.5");
        ASSERT_NE(tone, nullptr);
    }
    void TearDown() override {
        PBounceFunctions::setFreeSpaceProbe(nullptr);
        MFadeModifier::get().clear();
        if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
    }
    Lane& addLane() {
        Lane lane;
        lane.folder = new MAudioTrackFolder(project.root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(project.root->getNode())->insertEvent(lane.folder);
        lane.folderContext.reset(new MContext(rootContext.get(), lane.folder));
        lane.context.reset(new MContext(lane.folderContext.get(), lane.folder->getAudioTrackEvent()));
        lanes.push_back(std::move(lane));
        return lanes.back();
    }
    // An event on the lane: global start, clip offset and length in seconds.
    MAudioEvent* addEvent(Lane& lane, double start, double offset, double length) {
        auto* event = new MAudioEvent(tone);
        event->setOffset(offset * bounceRate);
        event->setLength(length * bounceRate);
        lane.context->setStart(event, start);
        static_cast<MListNode*>(lane.folder->getAudioTrackEvent()->getNode())->insertEvent(event);
        return event;
    }
    PAudioEditRequest requestFor(const std::vector<std::pair<MEvent*, Lane*>>& events) {
        PAudioEditRequest request;
        request.context = events.front().second->context.get();
        for (const auto& [event, lane] : events) request.addTarget(event, lane->context.get());
        return request;
    }
    std::vector<std::string> bounceFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(project.folder.file("project/Audio")))
            if (entry.path().filename().string().rfind("Bounce_", 0) == 0) found.push_back(entry.path().string());
        return found;
    }
    std::string reference(const std::string& name, const std::string& effects) {
        const std::string path = project.folder.file(name);
        testsupport::runCommand("sox -D '" + project.folder.file("tone.wav") + "' '" + path + "' " + effects +
                                " 2>/dev/null");
        return path;
    }
    static std::string raw(const std::string& path) {
        return testsupport::runCommand("sox -D '" + path + "' -t raw - 2>/dev/null | od -An -v -tx1 | tr -d ' \\n'");
    }
    static std::vector<MAudioEvent*> eventsOn(const Lane& lane) {
        std::vector<MAudioEvent*> events;
        FSharedHolder<MAccessor> accessor(
            lane.folder->getAudioTrackEvent()->getNode()->createAccessor(MAccessor::readMode));
        for (accessor->first(); !accessor->isDone();) events.push_back(dynamic_cast<MAudioEvent*>(accessor->next()));
        return events;
    }
    // The bytes of a WAVE file's data chunk.
    static std::string waveData(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        const std::size_t data = bytes.find("data", 12);
        return data == std::string::npos ? std::string() : bytes.substr(data + 8);
    }
    // The request lives for the whole bounce.
    static bool bounceAll(const PAudioEditRequest& request) { return PBounceFunctions(request).bounce(); }
    // The 16-bit samples of a file as sox reads them.
    std::vector<std::int16_t> samples(const std::string& path) const {
        const std::string out = project.folder.file("samples.raw");
        testsupport::runCommand("sox -D '" + path + "' -t raw -e signed -b 16 -L '" + out + "' 2>/dev/null");
        std::ifstream in(out, std::ios::binary);
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        std::vector<std::int16_t> values(bytes.size() / 2);
        for (std::size_t n = 0; n < values.size(); ++n)
            values[n] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * n]) |
                                                  (static_cast<std::uint8_t>(bytes[2 * n + 1]) << 8));
        return values;
    }
    // The largest difference of two files' samples, in steps; -1 when their lengths differ.
    int largestDifference(const std::string& one, const std::string& other) const {
        const std::vector<std::int16_t> a = samples(one);
        const std::vector<std::int16_t> b = samples(other);
        if (a.size() != b.size() || a.empty()) return -1;
        int largest = 0;
        for (std::size_t n = 0; n < a.size(); ++n) largest = std::max(largest, std::abs(int(a[n]) - int(b[n])));
        return largest;
    }

    // The start-up hooks run before the project makes a converter of its own, so
    // the program-wide converter they make outlives this test.
    const bool started { (registerAudioHandlers(), true) };
    PoolClipProject project;
    FSharedHolder<MContext> rootContext { new MContext(project.root.get()) };
    std::deque<Lane> lanes;
    PAudioClip* tone { nullptr };
};

}  // namespace

TEST(BounceFileNameTest, TheNameIsOnePathComponent) {
    const std::pair<std::string, std::string> cases[] {
        { "Vox", "Bounce_Vox" },
        { "a/b", "Bounce_a_b" },
        { "..\\up", "Bounce_.._up" },
        { "tab\there", "Bounce_tab_here" },
        { std::string("nul\0x", 5), "Bounce_nul_x" },
        { "", "Bounce_" },
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(PBounceFunctions::fileNameFor(name), expected) << name;
}

TEST_F(BounceFunctionsPeerTest, AnEventAtFullVolumeBouncesBitExact) {
    Lane& lane = addLane();
    MAudioEvent* event = addEvent(lane, 1.0, 0.5, 2.0);
    const int before = project.pool->countMedia();
    project.user.buttons = { 2 };  // "Replace events?": No
    ASSERT_TRUE(bounceAll(requestFor({ { event, &lane } })));
    const std::vector<std::string> files = bounceFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(files[0]).stem(), "Bounce_tone");
    EXPECT_EQ(raw(files[0]), raw(reference("plain.wav", "trim 0.5 2")));
    EXPECT_EQ(project.pool->countMedia(), before + 1);
    EXPECT_EQ(project.user.texts.back(), PBounceFunctions::replaceQuestion);
    EXPECT_EQ(eventsOn(lane), std::vector<MAudioEvent*> { event }) << "No keeps the bounced event";
}

TEST_F(BounceFunctionsPeerTest, AQuieterFadedEventEqualsSoxWithinOneStep) {
    Lane& lane = addLane();
    MAudioEvent* event = addEvent(lane, 1.0, 0.5, 2.0);
    event->setVolume(0.5f);
    event->setFadeInLength(0.25 * bounceRate);
    event->setFadeOutLength(0.5 * bounceRate);
    event->renderFades(lane.context.get());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            FMessage idle(UController::idleTickMessage);
            MFadeModifier::get().handleMessage(&idle);
            return !event->isFadeInPending() && !event->isFadeOutPending();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(1)));
    project.user.buttons = { 2 };
    ASSERT_TRUE(bounceAll(requestFor({ { event, &lane } })));
    const std::vector<std::string> files = bounceFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string expected = reference("faded.wav", "trim 0.5 2 vol 0.5 fade t 0.25 2 0.5");
    const int difference = largestDifference(files[0], expected);
    EXPECT_GE(difference, 0) << "the lengths differ";
    EXPECT_LE(difference, 1);
}

TEST_F(BounceFunctionsPeerTest, ReplacingPutsOneEventOnTheNewClip) {
    Lane& lane = addLane();
    MAudioEvent* first = addEvent(lane, 1.0, 0.0, 1.0);
    MAudioEvent* second = addEvent(lane, 3.0, 1.0, 1.0);
    first->setDescription("Take");
    // A day after the project's start time the origin wraps back into the day.
    TGTransport transport;
    transport.setStartTime(TTime(TTimeDomain::secondsDomain, 86399.5));
    project.user.buttons = { 1 };  // Replace
    ASSERT_TRUE(bounceAll(requestFor({ { first, &lane }, { second, &lane } })));
    std::vector<MAudioEvent*> events;
    FSharedHolder<MAccessor> accessor(
        lane.folder->getAudioTrackEvent()->getNode()->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) events.push_back(dynamic_cast<MAudioEvent*>(accessor->next()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0]->getClip(), tone);
    EXPECT_NEAR(lane.context->getStart(events[0]), 1.0, 1e-9);
    EXPECT_NEAR(lane.context->getEnd(events[0]), 4.0, 1e-6);
    ASSERT_NE(events[0]->getDescription(), nullptr);
    EXPECT_STREQ(events[0]->getDescription()->getChars(), "Take");
    EXPECT_NEAR(events[0]->getClip()->getOriginTime(), 0.5, 1e-9);
}

TEST_F(BounceFunctionsPeerTest, SilenceBetweenEventsIsTheMiddleOfTheSampleForm) {
    struct Case {
        float bits;
        char silence;
    };
    for (const Case c : { Case { 16.0f, '\0' }, Case { 8.0f, '\x80' } }) {
        Lane& lane = addLane();
        project.root->setRecordFormat(c.bits);
        MAudioEvent* first = addEvent(lane, 0.0, 0.0, 0.5);
        MAudioEvent* second = addEvent(lane, 1.0, 0.0, 0.5);
        project.user.buttons = { 2 };
        ASSERT_TRUE(bounceAll(requestFor({ { first, &lane }, { second, &lane } })));
        const std::vector<std::string> files = bounceFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::size_t frameBytes = static_cast<std::size_t>(c.bits) / 8;
        const std::string data = waveData(files[0]);
        ASSERT_EQ(data.size(), static_cast<std::size_t>(1.5 * bounceRate) * frameBytes) << c.bits;
        const std::string gap = data.substr(static_cast<std::size_t>(0.5 * bounceRate) * frameBytes,
                                            static_cast<std::size_t>(0.5 * bounceRate) * frameBytes);
        EXPECT_EQ(gap, std::string(gap.size(), c.silence)) << c.bits << "-bit silence";
        std::filesystem::remove(files[0]);
    }
}

TEST_F(BounceFunctionsPeerTest, ARangeReplacesWhatLiesInsideIt) {
    Lane& lane = addLane();
    MAudioEvent* first = addEvent(lane, 0.0, 0.0, 1.0);
    MAudioEvent* second = addEvent(lane, 1.5, 1.0, 1.0);
    PAudioEditRequest request = requestFor({ { first, &lane }, { second, &lane } });
    request.hasRange = true;
    request.rangeStart = 0.5;
    request.rangeEnd = 2.0;
    project.user.buttons = { 1 };  // Replace
    ASSERT_TRUE(bounceAll(request));
    const std::vector<std::string> files = bounceFiles();
    ASSERT_EQ(files.size(), 1u);
    // The range plays 0.5 s of the first event, 0.5 s of silence, 0.5 s of the second.
    EXPECT_EQ(raw(files[0]),
              raw(reference("head.wav", "trim 0.5 0.5 pad 0 0.5")) + raw(reference("tail.wav", "trim 1 0.5")));
    std::vector<std::pair<double, double>> spans;
    for (MAudioEvent* event : eventsOn(lane))
        spans.emplace_back(lane.context->getStart(event), lane.context->getEnd(event));
    std::sort(spans.begin(), spans.end());
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NEAR(spans[0].second, 0.5, 1e-6) << "the first event ends where the range begins";
    EXPECT_NEAR(spans[1].first, 0.5, 1e-6);
    EXPECT_NEAR(spans[1].second, 2.0, 1e-6) << "the bounced event spans the range";
    EXPECT_NEAR(spans[2].first, 2.0, 1e-6) << "the second event begins where the range ends";
}

TEST_F(BounceFunctionsPeerTest, ANameWithASlashStaysInTheAudioFolder) {
    Lane& lane = addLane();
    MAudioEvent* event = addEvent(lane, 0.0, 0.0, 0.5);
    event->setClipName("a/b");
    project.user.buttons = { 2 };
    ASSERT_TRUE(bounceAll(requestFor({ { event, &lane } })));
    const std::vector<std::string> files = bounceFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(files[0]).stem(), "Bounce_a_b");
}

TEST_F(BounceFunctionsPeerTest, AFullDiskMakesNoFile) {
    Lane& lane = addLane();
    MAudioEvent* event = addEvent(lane, 0.0, 0.0, 2.0);
    PBounceFunctions::setFreeSpaceProbe(noSpace);
    const int before = project.pool->countMedia();
    EXPECT_FALSE(bounceAll(requestFor({ { event, &lane } })));
    EXPECT_TRUE(bounceFiles().empty());
    EXPECT_EQ(project.pool->countMedia(), before);
    ASSERT_FALSE(project.user.texts.empty());
    EXPECT_EQ(project.user.texts.back(), PBounceFunctions::noSpaceText);
}

// The second track's write fails: its file goes, and so do the first track's file and clip.
TEST_F(BounceFunctionsPeerTest, AFailedWriteTakesBackTheWholeRun) {
    Lane& one = addLane();
    Lane& two = addLane();
    MAudioEvent* first = addEvent(one, 0.0, 0.0, 1.0);
    MAudioEvent* second = addEvent(two, 0.0, 0.0, 1.0);
    const int before = project.pool->countMedia();
    project.user.buttons = { 2 };
    const PAudioEditRequest request = requestFor({ { first, &one }, { second, &two } });
    PBounceFunctions bounce(request);
    // 1 s is 9 blocks of 5000 frames: block 12 lies in the second file.
    bounce.setWriter(std::make_unique<FailingWriter>(12));
    EXPECT_FALSE(bounce.bounce());
    EXPECT_TRUE(bounceFiles().empty());
    EXPECT_EQ(project.pool->countMedia(), before);
    EXPECT_EQ(project.user.texts.back(), PBounceFunctions::fileErrorText);
}
