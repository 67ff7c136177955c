#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using testsupport::EngineSession;
using testsupport::MemorySource;
using testsupport::TemporaryFolder;

namespace zsp::test {

namespace {

// What the feeder offers: whole segments, cut to each requested range.
std::vector<VE_Segment> offered;

int feedOffered(std::int64_t first, std::int64_t end, int channel) {
    for (const VE_Segment& segment : offered) {
        if (segment.channel != channel) continue;
        const std::int64_t from = std::max(first, segment.position);
        const std::int64_t to = std::min(end, segment.position + segment.length);
        if (from >= to) continue;
        VE_Segment part = segment;
        part.position = from;
        part.fileOffset += from - segment.position;
        part.length = to - from;
        VE_append_segment(&part);
    }
    return 1;
}

// Writes frames value(i) = (i - 100) / 128 with python3's struct module: a writer that
// is not ours.
void writeWithPython(const std::string& path, const char* format, double scale) {
    const std::string command = "python3 -c \"import struct; open('" + path + "','wb').write(bytes(44) + b''.join(" +
                                format + " for i in range(200)))\"";
    (void)scale;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

float value(int i) {
    return (i - 100) / 128.0f;
}

float rampUp(std::int64_t p) {
    return static_cast<float>(p) / 65536.0f;
}

float rampDown(std::int64_t p) {
    return -static_cast<float>(p) / 65536.0f;
}

}  // namespace

TEST(StreamingPeer, FileSegmentsPlayAtTheirSampleWithTheirGainInEveryFormat) {
    const TemporaryFolder folder;
    const std::string file16 = folder.file("s16.raw");
    const std::string file24 = folder.file("s24be.raw");
    const std::string fileFloat = folder.file("f32.raw");
    writeWithPython(file16, "struct.pack('<h', (i - 100) * 256)", 0);
    writeWithPython(file24, "struct.pack('>i', (i - 100) * 65536)[1:]", 0);
    writeWithPython(fileFloat, "struct.pack('<f', (i - 100) / 128)", 0);

    EngineSession session;
    offered.clear();
    VE_Segment s16;
    s16.path = file16.c_str();
    s16.position = 1000;
    s16.length = 200;
    s16.dataOffset = 44;
    s16.bits = 16;
    s16.format = VE_FormatMono;
    s16.gain = s16.gain2 = 0.5f;
    offered.push_back(s16);
    VE_Segment s24 = s16;
    s24.path = file24.c_str();
    s24.position = 1300;
    s24.fileOffset = 50;
    s24.length = 100;
    s24.bits = 24;
    s24.byteSwapped = 1;
    s24.gain = s24.gain2 = 1.0f;
    offered.push_back(s24);
    VE_Segment sFloat = s16;
    sFloat.path = fileFloat.c_str();
    sFloat.position = 1500;
    sFloat.bits = 32;
    sFloat.sampleType = VE_SampleFloat;
    sFloat.format = VE_FormatMono32;
    sFloat.gain = sFloat.gain2 = 2.0f;
    offered.push_back(sFloat);
    VE_install_feeder(feedOffered);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_posit(900);
    VE_startNow();
    const std::vector<float> out = session.render(15);
    for (int f = 0; f < static_cast<int>(out.size()); ++f) {
        const int p = 900 + f;
        float expected = 0.0f;
        if (p >= 1000 && p < 1200)
            expected = 0.5f * value(p - 1000);
        else if (p >= 1300 && p < 1400)
            expected = value(50 + p - 1300);
        else if (p >= 1500 && p < 1700)
            expected = 2.0f * value(p - 1500);
        ASSERT_EQ(out[f], expected) << "position " << p;
    }
}

// The rings are decoded into in place: where a segment's file ends before the segment
// does, the ring must hold silence, not what it held a lap before.
TEST(StreamingPeer, SegmentPastItsFilesEndPlaysSilenceThereAfterTheRingWentRound) {
    const TemporaryFolder folder;
    const std::string shortFile = folder.file("short.raw");
    writeWithPython(shortFile, "struct.pack('<h', (i - 100) * 256)", 0);
    EngineSession session;
    ASSERT_EQ(VE_setIoMemory(1, 4096), 1) << "rings of the smallest size, so that they go round soon";
    constexpr std::int64_t fileStart = 40960;
    MemorySource up(fileStart, rampUp);
    offered = { up.segment(0, 0, fileStart) };
    VE_Segment past;
    past.path = shortFile.c_str();
    past.position = fileStart;
    past.length = 8192;
    past.dataOffset = 44;
    past.bits = 16;
    past.format = VE_FormatMono;
    offered.push_back(past);
    VE_install_feeder(feedOffered);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_posit(0);
    VE_startNow();
    const std::vector<float> out = session.render(static_cast<int>((fileStart + 8192) / 64));
    ASSERT_EQ(out.size(), static_cast<std::size_t>(fileStart + 8192));
    for (std::int64_t p = fileStart - 10; p < fileStart + 8192; ++p) {
        const float expected =
            p < fileStart ? rampUp(p) : (p < fileStart + 200 ? value(static_cast<int>(p - fileStart)) : 0.0f);
        ASSERT_EQ(out[p], expected) << "position " << p;
    }
}

TEST(Streaming, StereoSegmentFeedsBothChannelsOfThePair) {
    EngineSession session;
    std::vector<unsigned char> block(4 + 2 * 2 * 300);
    for (int i = 0; i < 300; ++i) {
        const std::int16_t left = static_cast<std::int16_t>(i * 16);
        const std::int16_t right = static_cast<std::int16_t>(-i * 16);
        std::memcpy(block.data() + 4 + 4 * i, &left, 2);
        std::memcpy(block.data() + 6 + 4 * i, &right, 2);
    }
    offered.clear();
    VE_Segment stereo;
    stereo.channel = 0;
    stereo.position = 0;
    stereo.length = 300;
    stereo.dataOffset = 4;
    stereo.bits = 16;
    stereo.format = VE_FormatMulti;
    stereo.sourceChannels = 2;
    stereo.memory = block.data();
    offered.push_back(stereo);
    VE_setStereo(0, 1);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_setParam(1, VE_ParamGains, 0, 16384, 0);
    VE_install_feeder(feedOffered);
    VE_posit(0);
    VE_startNow();
    session.render(4);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(session.driver->kept(0)[i], i * 16 / 32768.0f) << i;
        ASSERT_EQ(session.driver->kept(1)[i], -i * 16 / 32768.0f) << i;
    }
    EXPECT_EQ(block[0], 1) << "the block was read in full and is given back";
}

TEST(Streaming, LocateAndInvalidateRefeedWithoutAGlitch) {
    EngineSession session;
    MemorySource up(100000, rampUp);
    MemorySource down(100000, rampDown);
    offered = { up.segment(0, 0, 100000) };
    VE_install_feeder(feedOffered);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);

    VE_posit(5000);
    VE_startNow();
    std::vector<float> out = session.render(4);
    for (int f = 0; f < 256; ++f) ASSERT_EQ(out[f], rampUp(5000 + f)) << f;

    VE_posit(20000);
    out = session.render(2);
    for (int f = 0; f < 128; ++f) ASSERT_EQ(out[f], rampUp(20000 + f)) << f;

    offered = { down.segment(0, 0, 100000) };
    VE_invalidate(0);
    out = session.render(3);
    for (int f = 0; f < 192; ++f) ASSERT_EQ(out[f], rampDown(20128 + f)) << f;
    EXPECT_TRUE(up.givenBack()) << "the replaced memory block was given back";
    std::int32_t detail = 0;
    EXPECT_EQ(VE_error(&detail) & VE_ErrorDiskTooSlow, 0u);
}

namespace {

std::vector<std::vector<float>> captured;

void captureMasters() {
    for (int i = 0; i < 3; ++i) {
        const float* master = VE_getMasterBuffer(i);
        captured[i].insert(captured[i].end(), master, master + VE_getBlockSize());
    }
}

bool keepGoing(std::int32_t, std::int32_t) {
    return true;
}

int feedGainChange(std::int64_t first, std::int64_t end) {
    if (first <= 300 && 300 < end) VE_scheduleParam(300, 0, VE_ParamGains, 9000, 3000, 0);
    return 1;
}

}  // namespace

TEST(Streaming, OfflineRenderingEqualsStepRendering) {
    EngineSession session;
    MemorySource up(100000, rampUp);
    MemorySource down(100000, rampDown);
    offered = { up.segment(0, 0, 100000), down.segment(1, 0, 100000) };
    VE_install_feeder(feedOffered);
    VE_setParam(0, VE_ParamEqEnable, 1, 0, 1);
    VE_setParam(0, VE_ParamEqGain, 30000, 0, 1);
    VE_setParam(0, VE_ParamEqFrequency, 1500, 0, 1);
    VE_setParam(1, VE_ParamGains, 4000, 12000, 0);
    VE_setChannelFxBus(1, 0, 2);
    VE_setParam(1, VE_ParamSendEnable, 1, 0, 0);
    VE_setParam(1, VE_ParamSendLevel, 20000, 0, 0);
    VE_setParamFeeder(feedGainChange);

    captured.assign(3, {});
    VE_setExternalProcess(captureMasters);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    session.render(20);
    VE_stop();
    session.render(1);
    const std::vector<std::vector<float>> stepped(captured.begin(), captured.end());
    ASSERT_EQ(stepped[0].size(), 21u * 64);

    captured.assign(3, {});
    VE_setParam(0, VE_ParamGains, 16384, 16384, 0);
    VE_OfflineRenderBlock render;
    render.progress = keepGoing;
    render.startFrame = 0;
    render.endFrame = 20 * 64;
    EXPECT_GT(VE_processOffline(&render), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(captured[i].size(), 20u * 64);
        for (std::size_t f = 0; f < captured[i].size(); ++f)
            ASSERT_EQ(captured[i][f], stepped[i][f]) << "master " << i << " frame " << f;
    }
}

namespace {

// Filled on the audio thread without allocating: each block's position and first master.
constexpr int heardLimit = 2000 * 128;
std::vector<float> heard(heardLimit);
std::vector<std::int64_t> heardPosition(heardLimit);
std::atomic<int> heardCount { 0 };

void hearMaster() {
    const std::int64_t position = VE_getPosition();
    const float* master = VE_getMasterBuffer(0);
    const int frames = VE_getBlockSize();
    const int at = heardCount.load();
    if (position < 0 || at + frames > heardLimit) return;
    for (int i = 0; i < frames; ++i) {
        heard[at + i] = master[i];
        heardPosition[at + i] = position + i;
    }
    heardCount.store(at + frames);
}

// The streaming thread reads what to feed while the test switches it.
std::atomic<const std::vector<VE_Segment>*> feeding { nullptr };

int feedSwitchable(std::int64_t first, std::int64_t end, int channel) {
    offered = *feeding.load();
    return feedOffered(first, end, channel);
}

// The engine on the Null driver's own real-time thread, with a streaming thread: two
// channels, eight disk buffers of 64k frames, 128-frame blocks.
bool openWithStreamingThread() {
    NullDriver::Settings settings;
    settings.blockSize = 128;
    NullDriver::configure(settings);
    if (VE_setQORNDriver("Null", 0) != 1) return false;
    VE_OpenBlock block;
    block.channels = 2;
    block.diskBuffers = 8;
    block.diskBufferSize = 65536;
    return VE_open(&block) == 1;
}

void closeWithStreamingThread() {
    VE_install_feeder(nullptr);
    VE_close();
    NullDriver::configure(NullDriver::Settings {});
}

void waitForHeard(int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heardCount.load() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

TEST(Streaming, StreamingThreadFeedsTheRealTimeDriverAcrossAnInvalidate) {
    ASSERT_TRUE(openWithStreamingThread());
    MemorySource up(400000, rampUp);
    MemorySource down(400000, rampDown);
    const std::vector<VE_Segment> upward { up.segment(0, 0, 400000) };
    const std::vector<VE_Segment> downward { down.segment(0, 0, 400000) };
    feeding = &upward;
    VE_install_feeder(feedSwitchable);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    heardCount = 0;
    VE_setExternalProcess(hearMaster);
    VE_posit(1000);
    // Give the streaming thread time to fill before playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    VE_startNow();
    waitForHeard(20 * 128);
    feeding = &downward;
    VE_invalidate(0);
    waitForHeard(200 * 128);
    VE_setExternalProcess(nullptr);
    closeWithStreamingThread();

    const int count = heardCount.load();
    ASSERT_GE(count, 200 * 128);
    EXPECT_EQ(heardPosition[0], 1000);
    bool switched = false;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(heardPosition[i], 1000 + i) << "positions run on without a jump";
        const float expectedUp = rampUp(heardPosition[i]);
        const float expectedDown = rampDown(heardPosition[i]);
        if (!switched && heard[i] != expectedUp) switched = true;
        ASSERT_EQ(heard[i], switched ? expectedDown : expectedUp) << "frame " << i;
    }
    EXPECT_TRUE(switched);
    std::int32_t detail = 0;
    EXPECT_EQ(VE_error(&detail) & VE_ErrorDiskTooSlow, 0u);
}

}  // namespace zsp::test

namespace zsp::test {

// The channel count and the stream sizes change while the streaming thread fills the
// channels: it must never walk a channel list being rebuilt.
TEST(Streaming, ChannelsAndPreloadChangeWhileTheStreamingThreadRuns) {
    ASSERT_TRUE(openWithStreamingThread());
    MemorySource up(400000, rampUp);
    const std::vector<VE_Segment> upward { up.segment(0, 0, 400000) };
    feeding = &upward;
    VE_install_feeder(feedSwitchable);
    VE_posit(0);
    VE_startNow();
    for (int round = 0; round < 40; ++round) {
        VE_addChannels(round % 2 == 0 ? 6 : -6);
        VE_setPreload(round % 2 == 0 ? 96000 : 192000);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(VE_getNumChannels(), 2);
    VE_stop();
    closeWithStreamingThread();
}

// Nothing reads a standing engine's rings, so an invalidate drops all it read ahead from the
// located position: the first frame played after the start is already the new source's.
TEST(Streaming, AnInvalidateWhileStandingRefeedsFromTheLocatedPosition) {
    ASSERT_TRUE(openWithStreamingThread());
    MemorySource up(400000, rampUp);
    MemorySource down(400000, rampDown);
    const std::vector<VE_Segment> upward { up.segment(0, 0, 400000) };
    const std::vector<VE_Segment> downward { down.segment(0, 0, 400000) };
    feeding = &upward;
    VE_install_feeder(feedSwitchable);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    heardCount = 0;
    VE_setExternalProcess(hearMaster);
    VE_posit(1000);
    // The streaming thread fills the rings well past the margin a playing engine keeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    feeding = &downward;
    VE_invalidate(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    VE_startNow();
    waitForHeard(100 * 128);
    VE_setExternalProcess(nullptr);
    closeWithStreamingThread();

    const int count = heardCount.load();
    ASSERT_GE(count, 100 * 128);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(heardPosition[i], 1000 + i) << "positions run on from the locate";
        ASSERT_EQ(heard[i], rampDown(heardPosition[i])) << "frame " << i;
    }
}

// Standing still the audio thread looks at the streams only when asked to: each locate in
// turn, the ones after the first asked once it has served those before, still reaches every
// stream, and the start plays from the last at once.
TEST(Streaming, EveryLocateWhileStandingIsServedBeforeTheStart) {
    const std::vector<std::vector<std::int64_t>> cases { { 1000 }, { 1000, 30000 }, { 30000, 1000, 5000 } };
    for (const std::vector<std::int64_t>& locates : cases) {
        ASSERT_TRUE(openWithStreamingThread());
        MemorySource up(400000, rampUp);
        const std::vector<VE_Segment> upward { up.segment(0, 0, 400000) };
        feeding = &upward;
        VE_install_feeder(feedSwitchable);
        VE_setParam(0, VE_ParamGains, 16384, 0, 0);
        heardCount = 0;
        VE_setExternalProcess(hearMaster);
        for (const std::int64_t position : locates) {
            VE_posit(position);
            // Blocks go by, the request served and the ring refilled, before the next one.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        VE_startNow();
        waitForHeard(20 * 128);
        VE_setExternalProcess(nullptr);
        closeWithStreamingThread();

        const int count = heardCount.load();
        ASSERT_GE(count, 20 * 128) << locates.size() << " locates";
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(heardPosition[i], locates.back() + i) << locates.size() << " locates";
            ASSERT_EQ(heard[i], rampUp(heardPosition[i])) << locates.size() << " locates, frame " << i;
        }
    }
}

namespace {

// Blocks that went by, standing, since counting began, and how many of them there were
// when the first block played.
std::atomic<bool> countingBlocks { false };
std::atomic<int> standingBlocks { 0 };
std::atomic<int> blocksBeforePlaying { -1 };

void countBlocksToTheStart(int flags) {
    if (!countingBlocks.load()) return;
    if ((flags & 0xFF) == 0)
        ++standingBlocks;
    else if (blocksBeforePlaying.load() < 0)
        blocksBeforePlaying = standingBlocks.load();
}

}  // namespace

// A start at once waits for the located material only until the rings hold it: once the
// streaming thread has filled them, the start plays from the next block on, not after the
// longest wait allowed.
TEST(Streaming, AStartNowPlaysAsSoonAsTheRingsHoldTheLocatedBlock) {
    ASSERT_TRUE(openWithStreamingThread());
    MemorySource up(400000, rampUp);
    const std::vector<VE_Segment> upward { up.segment(0, 0, 400000) };
    feeding = &upward;
    VE_install_feeder(feedSwitchable);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    heardCount = 0;
    VE_setExternalProcess(hearMaster);
    countingBlocks = false;
    standingBlocks = 0;
    blocksBeforePlaying = -1;
    ASSERT_EQ(VE_addProcess(countBlocksToTheStart), 1);
    constexpr std::int64_t located = 5000;
    VE_posit(located);
    const auto filled = [&] {
        for (int c = 0; c < 2; ++c) {
            const StreamChannel* stream = Engine::instance().streamer().channel(c);
            if (stream == nullptr || stream->requestPending() || stream->readPosition() != located ||
                stream->heldEnd() < located + 128)
                return false;
        }
        return true;
    };
    const bool ready = testsupport::waitUntil(filled, std::chrono::seconds(30), std::chrono::milliseconds(2));
    countingBlocks = true;
    VE_startNow();
    const bool started = testsupport::waitUntil([] { return blocksBeforePlaying.load() >= 0; },
                                                std::chrono::seconds(30), std::chrono::milliseconds(2));
    waitForHeard(20 * 128);
    countingBlocks = false;
    VE_removeProcess(countBlocksToTheStart);
    VE_setExternalProcess(nullptr);
    closeWithStreamingThread();

    ASSERT_TRUE(ready) << "the streaming thread filled the located block";
    ASSERT_TRUE(started);
    // The command reaches the audio thread at the next block's start, or the one after it.
    EXPECT_LE(blocksBeforePlaying.load(), 2);
    const int count = heardCount.load();
    ASSERT_GE(count, 20 * 128);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(heardPosition[i], located + i);
        ASSERT_EQ(heard[i], rampUp(heardPosition[i])) << "frame " << i;
    }
}

namespace {

// Writes frames of 16-bit samples, channel c of frame i being (i + c * 1000) * sign(c) * 2,
// with python3's struct module.
void writeInterleaved(const std::string& path, int frames, int channels, int sign) {
    const std::string command = "python3 -c \"import struct; open('" + path +
                                "','wb').write(b''.join(struct.pack('<h', " + std::to_string(sign) +
                                " * ((i + c * 1000) % 16000) * 2) for i in range(" + std::to_string(frames) +
                                ") for c in range(" + std::to_string(channels) + ")))\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

float interleavedValue(std::int64_t frame, int channel, int sign) {
    return static_cast<float>(sign * ((frame + channel * 1000) % 16000) * 2) / 32768.0f;
}

// Channel c plays channel c of the file from position 0, alone on output port c.
void offerChannelsOf(const std::string& path, int channels, std::int64_t frames) {
    offered.clear();
    for (int c = 0; c < channels; ++c) {
        VE_Segment segment;
        segment.path = path.c_str();
        segment.channel = c;
        segment.position = 0;
        segment.length = frames;
        segment.dataOffset = 2 * c;
        segment.bits = 16;
        segment.format = VE_FormatMulti;
        segment.sourceChannels = channels;
        offered.push_back(segment);
        VE_setParam(c, VE_ParamGains, c == 0 ? 16384 : 0, c == 1 ? 16384 : 0, 0);
    }
}

}  // namespace

TEST(StreamingPeer, ChannelsOfOneInterleavedFileShareOneReadForManyChunks) {
    const TemporaryFolder folder;
    const std::string path = folder.file("pair.raw");
    constexpr int frames = 12288;  // three of the streaming side's chunks
    // A frame more, so that the second channel's last sample, two bytes on, is in the file.
    writeInterleaved(path, frames + 1, 2, 1);
    EngineSession session;
    offerChannelsOf(path, 2, frames);
    VE_install_feeder(feedOffered);
    VE_posit(0);
    VE_startNow();
    session.render(frames / 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ(session.driver->kept(c)[i], interleavedValue(i, c, 1)) << c << " " << i;
    EXPECT_EQ(Engine::instance().streamer().fileReads(), 1) << "both channels' chunks come from one read of the file";
}

TEST(StreamingPeer, AFileRewrittenInPlacePlaysItsNewSamplesAfterAnInvalidate) {
    const TemporaryFolder folder;
    const std::string path = folder.file("take.raw");
    constexpr int frames = 20000;
    writeInterleaved(path, frames, 1, 1);
    EngineSession session;
    offerChannelsOf(path, 1, frames);
    VE_install_feeder(feedOffered);
    VE_posit(0);
    VE_startNow();
    std::vector<float> out = session.render(4);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], interleavedValue(i, 0, 1)) << i;

    writeInterleaved(path, frames, 1, -1);
    VE_invalidate(0);
    VE_posit(10000);
    out = session.render(4);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], interleavedValue(10000 + i, 0, -1)) << i;
}

}  // namespace zsp::test

namespace zsp::test {

namespace {

std::int64_t earliestFed { 0 };
int feederCalls { 0 };

int noteFedRange(std::int64_t first, std::int64_t) {
    earliestFed = std::min(earliestFed, first);
    ++feederCalls;
    return 1;
}

}  // namespace

// A locate before the song's start (a transport that showed 23:59:05) once had the feeder
// walk block by block from there towards zero, for hours, while quit waited on the thread.
TEST(Streaming, APositionBeforeZeroNeverReachesTheParameterFeeder) {
    const std::int64_t positions[] = { -1, -64, -55 * 48000, std::numeric_limits<std::int64_t>::min() / 2 };
    for (const std::int64_t position : positions) {
        for (const bool playing : { false, true }) {
            EngineSession session;
            earliestFed = std::numeric_limits<std::int64_t>::max();
            feederCalls = 0;
            VE_setParamFeeder(noteFedRange);
            VE_posit(position);
            VE_locateParamFeeder(position);
            if (playing) VE_startNow();
            session.render(4);
            VE_stop();
            VE_setParamFeeder(nullptr);
            EXPECT_GE(earliestFed, 0) << position << (playing ? " playing" : " standing");
            // A few blocks rendered need a few blocks fed, not one call per block back to zero.
            EXPECT_GT(feederCalls, 0) << position;
            EXPECT_LE(feederCalls, 16) << position;
        }
    }
}

}  // namespace zsp::test
