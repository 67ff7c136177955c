#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/RenderBeside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::EngineSession;
using testsupport::TemporaryFolder;

namespace zsp::test {

namespace {

// An input ramp whose every value is exact in 16 bits and above.
float ramp(int port, std::int64_t frame) {
    return port == 0 ? static_cast<float>((frame % 4096) - 2048) / 2048.0f : 0.0f;
}

int callbackFrames = 0;

int countFrames(int channel, const float*, int frames) {
    if (channel == 0) callbackFrames += frames;
    return 1;
}

std::atomic<std::int64_t> slowFrames { 0 };

// A writer that falls behind the audio thread, as on a loaded machine: every chunk it
// writes keeps it busy a while longer.
int slowWriter(int channel, const float*, int frames) {
    if (channel == 0) slowFrames += frames;
    std::this_thread::sleep_for(40ms);
    return 1;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The stored bytes of one sample, spelled out independently of the engine's kernels.
std::vector<unsigned char> expectedBytes(float sample, int bytes, bool isFloat, bool bigEndian) {
    std::uint32_t word;
    if (isFloat) {
        std::memcpy(&word, &sample, 4);
    } else {
        const double scale = std::ldexp(1.0, bytes * 8 - 1);
        double integer = std::round(sample * scale);
        integer = std::min(integer, scale - 1);
        word = static_cast<std::uint32_t>(static_cast<std::int32_t>(integer));
    }
    std::vector<unsigned char> out(bytes);
    for (int i = 0; i < bytes; ++i) out[bigEndian ? bytes - 1 - i : i] = static_cast<unsigned char>(word >> (8 * i));
    return out;
}

struct RecordFormat {
    int bytes;
    bool isFloat;
    bool bigEndian;
};

class Recording : public ::testing::TestWithParam<RecordFormat> { };

}  // namespace

TEST_P(Recording, KnownInputRampIsWrittenBitExact) {
    const RecordFormat format = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.file("record.raw");
    std::ofstream(path, std::ios::binary).write(std::string(44, 'H').data(), 44);

    {
        EngineSession::Options options;
        options.input = ramp;
        EngineSession session(options);
        callbackFrames = 0;
        VE_setRecordCallback(countFrames);
        ASSERT_EQ(VE_setRecordFormat(format.bytes, format.isFloat), 1);
        VE_setRecordReverseEndian(format.bigEndian);
        ASSERT_EQ(VE_set_recfile(path.c_str(), 44, 0), 1);
        EXPECT_EQ(VE_record_enable(1, 1), 0) << "channel 1 has no record file";
        ASSERT_EQ(VE_record_enable(1, 0), 1);
        VE_posit(0);
        VE_startNow();
        session.render(2);
        EXPECT_EQ(VE_record(1, 0x3), 0x1u) << "only the armed channel starts";
        EXPECT_EQ(VE_isRecording(), 1);
        session.render(70);
        EXPECT_EQ(VE_record(0, 0x1), 0x1u);
        session.render(1);
        VE_stop();
        EXPECT_EQ(VE_getTrackRecordTriggerSamples(0), 128);
        EXPECT_EQ(VE_getRecordTriggerSamples(), 128);
    }

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(std::string(file.begin(), file.begin() + 44), std::string(44, 'H')) << "the header stays untouched";
    const int frames = 70 * 64;
    ASSERT_EQ(file.size(), 44u + static_cast<std::size_t>(frames) * format.bytes);
    EXPECT_EQ(callbackFrames, frames);
    for (int i = 0; i < frames; ++i) {
        const auto expected = expectedBytes(ramp(0, 128 + i), format.bytes, format.isFloat, format.bigEndian);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 44 + i * format.bytes))
            << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRecordFormat, Recording,
                         ::testing::Values(RecordFormat { 2, false, false }, RecordFormat { 2, false, true },
                                           RecordFormat { 3, false, false }, RecordFormat { 3, false, true },
                                           RecordFormat { 4, true, false }, RecordFormat { 4, true, true }));

TEST(RecordingPeer, WaveWrittenByTheEngineReadsBackThroughSox) {
    const TemporaryFolder folder;
    const std::string path = folder.file("record.wav");
    const int frames = 32 * 64;
    // A canonical 16-bit mono Wave header for the frames the engine will write.
    auto le32 = [](std::uint32_t v) { return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) }; };
    auto le16 = [](std::uint16_t v) { return std::string { char(v), char(v >> 8) }; };
    const std::string header = "RIFF" + le32(36 + frames * 2) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                               le32(48000) + le32(96000) + le16(2) + le16(16) + "data" + le32(frames * 2);
    std::ofstream(path, std::ios::binary).write(header.data(), static_cast<std::streamsize>(header.size()));
    {
        EngineSession::Options options;
        options.input = ramp;
        EngineSession session(options);
        VE_setRecordFormat(2, 0);
        VE_setRecordReverseEndian(0);
        ASSERT_EQ(VE_set_recfile(path.c_str(), 44, 0), 1);
        VE_record_enable(1, 0);
        VE_posit(0);
        VE_startNow();
        VE_record(1, 1);
        session.render(1);
        session.render(32);
        VE_record(0, 1);
        session.render(1);
    }
    const std::string dump = path + ".txt";
    const std::string command = "sox " + path + " -t dat " + dump + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream text(dump);
    std::string line;
    int row = 0;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == ';') continue;
        double time = 0, sample = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &time, &sample), 2);
        ASSERT_NEAR(sample, ramp(0, row), 1e-6) << "frame " << row;
        ++row;
    }
    EXPECT_EQ(row, frames);
}

}  // namespace zsp::test

namespace zsp::test {

// A stop returns only once the audio thread has taken it and every sample recorded up to
// it is in the file: whoever reads the file's length right after it reads the whole take.
TEST(RecordingStop, ReturnsOnceEverySampleRecordedBeforeItIsInTheFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("record.raw");
    constexpr std::size_t header = 44;
    std::ofstream(path, std::ios::binary).write(std::string(header, 'H').data(), header);

    std::uintmax_t atStop = 0;
    std::int64_t framesAtStop = 0;
    {
        EngineSession::Options options;
        options.input = ramp;
        options.realTime = true;
        EngineSession session(options);
        slowFrames = 0;
        VE_setRecordCallback(slowWriter);
        ASSERT_EQ(VE_setRecordFormat(2, 0), 1);
        ASSERT_EQ(VE_set_recfile(path.c_str(), header, 0), 1);
        ASSERT_EQ(VE_record_enable(1, 0), 1);
        VE_posit(0);
        VE_startNow();
        ASSERT_EQ(VE_record(1, 0x1), 0x1u);
        // The start waits a while for the streams; the take begins with the first written chunk.
        ASSERT_TRUE(testsupport::waitUntil([] { return slowFrames.load() > 0; }, 5000ms, 1ms));
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(VE_record(0, 0x1), 0x1u);
        atStop = std::filesystem::file_size(path);
        framesAtStop = slowFrames.load();
        std::this_thread::sleep_for(300ms);
        VE_stop();
    }

    const std::vector<unsigned char> file = fileBytes(path);
    EXPECT_EQ(file.size(), atStop) << "samples reached the file after the stop returned";
    EXPECT_EQ(slowFrames.load(), framesAtStop);
    const std::size_t frames = (file.size() - header) / 2;
    ASSERT_GT(frames, 48000u * 3 / 10) << "the take holds the 400 ms recorded";
    EXPECT_EQ(static_cast<std::int64_t>(frames), slowFrames.load());
    // The ramp goes on without a gap: no block was lost between the audio thread and the file.
    auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(file[header + 2 * i] | (file[header + 2 * i + 1] << 8));
    };
    for (std::size_t i = 1; i < frames; ++i) {
        const int step = sample(i) - sample(i - 1);
        ASSERT_TRUE(step == 16 || step == 16 - 4096 * 16) << "frame " << i;
    }
}

}  // namespace zsp::test

namespace zsp::test {

namespace {

// A take started and stopped with time stamps on the step-mode driver (blocks of 64
// frames), the engine at 128 when the start is made unless more blocks are asked for.
struct StampedTake {
    const char* name;
    int inputLatency;
    int outputLatency;
    std::int64_t startStamp;  // -1: at once
    int blocksBeforeStop;
    std::int64_t stopStamp;  // -1: at once
    std::int64_t trigger;
    std::int64_t frames;
    // Between the blocks rendered while the stop waits.
    std::chrono::milliseconds pause { 0 };
    // Rendered between the start of play and the start of the take.
    int blocksBeforeStart { 2 };
};

void PrintTo(const StampedTake& take, std::ostream* out) {
    *out << take.name;
}

class StampedRecording : public ::testing::TestWithParam<StampedTake> { };

}  // namespace

// A stamp counts in song samples of the input, as the trigger does; the take holds exactly
// the samples from its start up to its stop, wherever in a block they fall.
TEST_P(StampedRecording, TheTakeHoldsTheSamplesBetweenItsStamps) {
    const StampedTake take = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.file("record.raw");
    constexpr std::size_t header = 44;
    std::ofstream(path, std::ios::binary).write(std::string(header, 'H').data(), header);
    {
        EngineSession::Options options;
        options.input = ramp;
        options.inputLatency = take.inputLatency;
        options.outputLatency = take.outputLatency;
        EngineSession session(options);
        ASSERT_EQ(VE_setRecordFormat(2, 0), 1);
        VE_setRecordReverseEndian(0);
        ASSERT_EQ(VE_set_recfile(path.c_str(), header, 0), 1);
        ASSERT_EQ(VE_record_enable(1, 0), 1);
        VE_posit(0);
        VE_startNow();
        session.render(take.blocksBeforeStart);
        VE_setTimeStamp(take.startStamp);
        EXPECT_EQ(VE_record(1, 0x1), 0x1u);
        VE_setTimeStamp(-1);
        EXPECT_LT(VE_getTrackRecordTriggerNanoSeconds(0), 0.0) << "the take has not begun before a block takes it";
        session.render(take.blocksBeforeStop);
        std::uint32_t stopped = 0;
        testsupport::renderBeside(
            [&] {
                VE_setTimeStamp(take.stopStamp);
                stopped = VE_record(0, 0x1);
                VE_setTimeStamp(-1);
            },
            100000, take.pause);
        EXPECT_EQ(stopped, 0x1u);
        EXPECT_EQ(VE_isRecording(), 0);
        EXPECT_EQ(VE_getTrackRecordTriggerSamples(0), take.trigger);
        // Taken in when the driver's clock (1e12 ns at song sample 0) passed the trigger.
        const double triggered = VE_getTrackRecordTriggerNanoSeconds(0);
        EXPECT_NEAR(triggered, 1e12 + static_cast<double>(take.trigger + take.outputLatency) * 1e9 / 48000, 1e3);
        session.render(4);
        VE_stop();
    }
    const std::vector<unsigned char> file = fileBytes(path);
    ASSERT_EQ(static_cast<std::int64_t>(file.size()), static_cast<std::int64_t>(header) + 2 * take.frames)
        << "frames in the take";
    // The input reaches the block core the latencies after the song sample it belongs to.
    const std::int64_t first = take.trigger + take.inputLatency + take.outputLatency;
    for (std::int64_t i = 0; i < take.frames; ++i) {
        const auto expected = expectedBytes(ramp(0, first + i), 2, false, false);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + header + 2 * i)) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, StampedRecording,
    ::testing::Values(StampedTake { "StopMidBlock", 0, 0, -1, 0, 1000, 128, 1000 - 128 },
                      // A punch that reaches the engine after its sample (a late timer on a
                      // busy machine) still cuts the take there.
                      StampedTake { "StopAlreadyPastEndsTheTakeAtItsSample", 0, 0, -1, 10, 500, 128, 500 - 128 },
                      StampedTake { "StartAndStopInOneBlock", 0, 0, 1000, 0, 1030, 1000, 30 },
                      StampedTake { "StartAlreadyPastBeginsWithTheKeptInput", 0, 0, 10, 0, 700, 10, 700 - 10 },
                      StampedTake { "StartAndStopAlreadyPast", 30, 50, 10, 10, 900, 10, 900 - 10 },
                      // The engine keeps 65536 frames of input: of the 1200 blocks of 64
                      // frames played before the start, their last 65536 frames.
                      StampedTake { "AStartOlderThanTheKeptInputBeginsAtTheEarliestKept", 0, 0, 10, 10,
                                    1200 * 64 + 2000, 1200 * 64 - 65536, 65536 + 2000, std::chrono::milliseconds(0),
                                    1200 },
                      StampedTake { "StampsCountInTheInputsSongTime", 100, 300, 2000, 0, 3001, 2000, 1001 },
                      StampedTake { "AStopAtOnceWaitsForTheStampedStartBeforeIt", 0, 0, 1000, 0, -1, 1000, 0 },
                      // Blocks that come slowly, as on a busy machine, still reach the stop's
                      // sample: the take is not cut where the engine was when the stop came.
                      StampedTake { "AStopWaitsForItsSampleThroughSlowBlocks", 0, 0, -1, 0, 128 * 110, 128,
                                    128 * 110 - 128, std::chrono::milliseconds(30) }),
    [](const ::testing::TestParamInfo<StampedTake>& info) { return std::string(info.param.name); });

}  // namespace zsp::test
