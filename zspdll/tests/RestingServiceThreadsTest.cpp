#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

using namespace std::chrono_literals;
using testsupport::EngineSession;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

// Standing still, the streaming and record writer threads sleep until woken. Each thing
// that gives them work must wake them: here they rest first, and the work must be done
// after the event however long they would rest otherwise.

namespace zsp::test {

namespace {

// What the streaming side asked of the feeders.
std::atomic<std::int64_t> watchedFirst { 0 };
std::atomic<int> watchedCalls { 0 };
std::atomic<std::int64_t> highestFirst { -1 };
std::atomic<int> paramCalls { 0 };
std::atomic<int> scrubCalls { 0 };
// A file segment the feeder offers on channel 0, when set.
std::string offeredFile;

void resetCounts() {
    watchedFirst = 0;
    watchedCalls = 0;
    highestFirst = -1;
    paramCalls = 0;
    scrubCalls = 0;
    offeredFile.clear();
}

int countingFeeder(std::int64_t first, std::int64_t end, int channel) {
    if (channel != 0) return 1;
    if (first == watchedFirst.load()) ++watchedCalls;
    std::int64_t highest = highestFirst.load();
    while (first > highest && !highestFirst.compare_exchange_weak(highest, first)) { }
    if (!offeredFile.empty() && first < 1000) {
        VE_Segment segment;
        segment.path = offeredFile.c_str();
        segment.position = first;
        segment.fileOffset = first;
        segment.length = std::min<std::int64_t>(end, 1000) - first;
        segment.bits = 16;
        segment.format = VE_FormatMono;
        VE_append_segment(&segment);
    }
    return 1;
}

int countingParams(std::int64_t, std::int64_t) {
    ++paramCalls;
    return 1;
}

// Parks the scrub side once inside the feeder when asked, until let go.
std::atomic<bool> parkScrub { false };
std::atomic<bool> scrubParked { false };
std::atomic<bool> releaseScrub { false };

int countingScrubFeeder(std::int64_t, std::int64_t, int) {
    ++scrubCalls;
    if (parkScrub.exchange(false)) {
        scrubParked = true;
        while (!releaseScrub.load()) { }
    }
    return 1;
}

// Parks the audio thread inside a block, after it took the commands queued and before it
// reads or records any channel, until let go.
std::atomic<bool> parkBlock { false };
std::atomic<bool> blockParked { false };

void parkingHook() {
    if (!parkBlock.load()) return;
    blockParked = true;
    while (parkBlock.load()) { }
    blockParked = false;
}

Streamer& engineStreamer() {
    return Engine::instance().streamer();
}

RecordWriter& engineWriter() {
    return Engine::instance().writer();
}

int descriptorsOf(const std::string& path) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == path) ++count;
    }
    return count;
}

EngineSession::Options realTimeSession() {
    EngineSession::Options options;
    options.channels = 2;
    options.realTime = true;
    return options;
}

float takeInput(int port, std::int64_t frame) {
    return port == 0 ? static_cast<float>((frame % 4096) - 2048) / 2048.0f : 0.0f;
}

std::atomic<std::int64_t> recordedFrames { 0 };

int countRecorded(int channel, const float*, int frames) {
    if (channel == 0) recordedFrames += frames;
    return 1;
}

// Channel 0 records into path (a 44-byte header kept), its frames counted as they are written.
bool armTakeOnChannelZero(const std::string& path) {
    recordedFrames = 0;
    VE_setRecordCallback(countRecorded);
    return VE_setRecordFormat(2, 0) == 1 && VE_set_recfile(path.c_str(), 44, 0) == 1 && VE_record_enable(1, 0) == 1;
}

struct StreamerCase {
    const char* what;
    // Before the thread rests.
    std::function<void()> setup;
    std::function<void()> event;
    std::function<bool()> done;
    std::function<void()> after {};
};

}  // namespace

TEST(RestingServiceThreads, EverySourceOfStreamingWorkWakesTheRestingStreamer) {
    const TemporaryFolder folder;
    const std::string file = folder.file("segment.raw");
    std::ofstream(file, std::ios::binary).write(std::string(4000, '\1').data(), 4000);
    constexpr std::int64_t located = 100000;
    int baseline = 0;
    std::int64_t highestAtRest = 0;
    const auto feeding = [] { VE_install_feeder(countingFeeder); };
    const std::vector<StreamerCase> cases {
        { "a locate",
          [] {
              watchedFirst = located;
              VE_install_feeder(countingFeeder);
          },
          [] { VE_posit(located); }, [] { return watchedCalls.load() > 0; } },
        { "changed material", feeding, [&] { baseline = watchedCalls.load(), VE_invalidate(0); },
          [&] { return watchedCalls.load() > baseline; } },
        { "a feeder installed", [] { VE_install_feeder(nullptr); }, [] { VE_install_feeder(countingFeeder); },
          [] { return watchedCalls.load() > 0; } },
        { "a start", feeding, [&] { highestAtRest = highestFirst.load(), VE_startNow(); },
          [&] { return highestFirst.load() > highestAtRest; }, [] { VE_stop(); } },
        { "a start at a time", feeding,
          [&] { highestAtRest = highestFirst.load(), VE_startAt(VE_getNanoSeconds() + 20e6); },
          [&] { return highestFirst.load() > highestAtRest; }, [] { VE_stop(); } },
        // Parameters fed once are not fed again: the feeder starts from the song's start.
        { "a parameter feeder set", [] { VE_locateParamFeeder(0); }, [] { VE_setParamFeeder(countingParams); },
          [] { return paramCalls.load() > 0; } },
        { "a parameter feeder located", [] { VE_setParamFeeder(countingParams); },
          [&] { baseline = paramCalls.load(), VE_locateParamFeeder(0); },
          [&] { return paramCalls.load() > baseline; } },
        { "a scrub", feeding, [] { VE_scrubFeedStart(0, 0, countingScrubFeeder); },
          [] { return scrubCalls.load() > 0; }, [] { VE_scrubFeedEnd(); } },
        { "files released",
          [&] {
              offeredFile = file;
              VE_install_feeder(countingFeeder);
          },
          [&] {
              ASSERT_GT(descriptorsOf(std::filesystem::canonical(file)), 0);
              VE_releaseFile(0);
          },
          [&] { return descriptorsOf(std::filesystem::canonical(file)) == 0; } },
    };
    for (const StreamerCase& c : cases) {
        EngineSession session(realTimeSession());
        resetCounts();
        c.setup();
        ASSERT_TRUE(waitUntil([] { return engineStreamer().resting(); }, 10s, 1ms)) << c.what;
        c.event();
        EXPECT_TRUE(waitUntil(c.done, 10s, 1ms)) << c.what;
        if (c.after) c.after();
    }
}

// A locate or a change that comes while the channel's last request still waits for the
// audio thread is put off; the wake it brought is spent on a pass that could not take it.
TEST(RestingServiceThreads, AChangePutOffWhileTheAudioThreadOwesARequestIsStillStreamed) {
    EngineSession session(realTimeSession());
    resetCounts();
    constexpr std::int64_t located = 100000;
    watchedFirst = located;
    VE_install_feeder(countingFeeder);
    VE_setPreChannelsProc(parkingHook);
    ASSERT_TRUE(waitUntil([] { return engineStreamer().resting(); }, 10s, 1ms));
    parkBlock = true;
    ASSERT_TRUE(waitUntil([] { return blockParked.load(); }, 10s, 1ms));
    VE_posit(located);
    ASSERT_TRUE(waitUntil([] { return engineStreamer().channel(0)->requestPending(); }, 10s, 1ms));
    VE_invalidate(0);
    parkBlock = false;
    // Fed from the located sample once for the locate, once more for the change.
    EXPECT_TRUE(waitUntil([] { return watchedCalls.load() >= 2; }, 10s, 1ms)) << watchedCalls.load();
    VE_setPreChannelsProc(nullptr);
}

// The scrubbed channel is fed by the scrub side alone: a locate made meanwhile streams
// once the scrub ends, though the pass that saw the end had begun while it ran.
TEST(RestingServiceThreads, TheScrubbedChannelStreamsOnceTheScrubEnds) {
    EngineSession session(realTimeSession());
    resetCounts();
    constexpr std::int64_t located = 100000;
    watchedFirst = located;
    VE_install_feeder(countingFeeder);
    ASSERT_EQ(VE_scrubFeedStart(0, 0, countingScrubFeeder), 1);
    VE_posit(located);
    ASSERT_TRUE(
        waitUntil([] { return !engineStreamer().channel(0)->requestPending() && scrubCalls.load() > 0; }, 10s, 1ms));
    EXPECT_EQ(watchedCalls.load(), 0) << "a scrubbed channel was fed by the streamer";
    releaseScrub = false;
    scrubParked = false;
    parkScrub = true;
    // Far enough for a jump: the chunks around it are asked of the scrub feeder.
    VE_scrubFeedSetTime(10 * 48000);
    ASSERT_TRUE(waitUntil([] { return scrubParked.load(); }, 10s, 1ms));
    VE_scrubFeedEnd();
    releaseScrub = true;
    EXPECT_TRUE(waitUntil([] { return watchedCalls.load() > 0; }, 10s, 1ms));
}

// A transport stop makes the engine stand still at once, yet the audio thread plays on
// until its block takes the stop: the rings it drew on after the streamer settled are
// topped up again, ready for the next start.
TEST(RestingServiceThreads, TheRingsTheLastBlocksBeforeAStopDrewOnAreToppedUp) {
    EngineSession::Options options = realTimeSession();
    // One block reads a whole chunk of the ring.
    options.blockSize = Streamer::chunkFrames;
    EngineSession session(options);
    resetCounts();
    VE_install_feeder(countingFeeder);
    VE_setPreChannelsProc(parkingHook);
    VE_posit(0);
    ASSERT_TRUE(waitUntil([] { return engineStreamer().resting(); }, 10s, 1ms));
    const std::int64_t filled = highestFirst.load();
    // At a time: a start at once would wait out its bound for the streams, many blocks this long.
    VE_startAt(VE_getNanoSeconds() + 20e6);
    ASSERT_TRUE(waitUntil([filled] { return highestFirst.load() > filled; }, 10s, 1ms));
    parkBlock = true;
    ASSERT_TRUE(waitUntil([] { return blockParked.load(); }, 10s, 1ms));
    VE_stop();
    ASSERT_TRUE(waitUntil([] { return engineStreamer().resting(); }, 10s, 1ms));
    const std::int64_t atRest = highestFirst.load();
    parkBlock = false;
    EXPECT_TRUE(waitUntil([atRest] { return highestFirst.load() > atRest; }, 10s, 1ms));
    VE_setPreChannelsProc(nullptr);
}

// The writer rests once the engine stands still with every sample on disk.
TEST(RestingServiceThreads, ATakeStartedAfterTheWriterRestedReachesTheFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("take.raw");
    std::ofstream(path, std::ios::binary).write(std::string(44, 'H').data(), 44);
    EngineSession::Options options = realTimeSession();
    options.input = takeInput;
    EngineSession session(options);
    ASSERT_TRUE(armTakeOnChannelZero(path));
    ASSERT_TRUE(waitUntil([] { return engineWriter().resting(); }, 10s, 1ms));
    VE_startNow();
    ASSERT_EQ(VE_record(1, 0x1), 0x1u);
    EXPECT_TRUE(waitUntil([] { return recordedFrames.load() > 0; }, 10s, 1ms));
    VE_stop();
}

// A transport stop makes the engine stand still at once, yet the audio thread records until
// its block takes the stop: what it recorded after the writer settled must still be written.
TEST(RestingServiceThreads, SamplesRecordedAfterTheWriterSettledAtAStopReachTheFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("take.raw");
    std::ofstream(path, std::ios::binary).write(std::string(44, 'H').data(), 44);
    EngineSession::Options options = realTimeSession();
    options.input = takeInput;
    EngineSession session(options);
    ASSERT_TRUE(armTakeOnChannelZero(path));
    VE_setPreChannelsProc(parkingHook);
    VE_posit(0);
    VE_startNow();
    ASSERT_EQ(VE_record(1, 0x1), 0x1u);
    ASSERT_TRUE(waitUntil([] { return recordedFrames.load() > 0; }, 10s, 1ms));
    parkBlock = true;
    ASSERT_TRUE(waitUntil([] { return blockParked.load(); }, 10s, 1ms));
    VE_stop();
    ASSERT_TRUE(waitUntil([] { return engineWriter().resting(); }, 10s, 1ms));
    const std::int64_t atRest = recordedFrames.load();
    ASSERT_EQ(engineWriter().channel(0)->samples().readable(), 0);
    // The parked block records on; the next one takes the stop.
    parkBlock = false;
    EXPECT_TRUE(waitUntil([atRest] { return recordedFrames.load() > atRest; }, 10s, 1ms));
    EXPECT_TRUE(waitUntil([] { return engineWriter().channel(0)->samples().readable() == 0; }, 10s, 1ms));
    VE_setPreChannelsProc(nullptr);
}

}  // namespace zsp::test
