// The real-time rules of the audio thread: rendering a block allocates nothing (malloc,
// calloc, realloc, operator new) and waits on no lock, also when the program's hooks
// call the VE_ functions that post commands, clicks and locates from inside the block.
// Checked on the step-mode Null driver with everything the block core does in use, and
// on the JACK driver's process callback against a real server.

#include "RealtimeProbe.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/engine/MemorySource.h"

#include "zspdll/Engine.h"
#include "zspdll/RealtimeScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

using testsupport::EngineSession;
using testsupport::JackServer;
using testsupport::MemorySource;
using testsupport::TemporaryFolder;

namespace zsp::test {

namespace {

constexpr std::int64_t sourceFrames = 50000;
// Every this many hook calls, the hook locates the transport.
constexpr int locateEvery = 64;

std::unique_ptr<MemorySource> source;

void makeSource() {
    source = std::make_unique<MemorySource>(sourceFrames,
                                            [](std::int64_t i) { return static_cast<float>(i % 997) / 997.0f - 0.5f; });
}

int feedRamp(std::int64_t first, std::int64_t end, int channel) {
    source->appendLooped(channel, first, end);
    return 1;
}

int feedParams(std::int64_t first, std::int64_t) {
    VE_scheduleParam(first + 17, 0, VE_ParamGains, 12000 + first % 1000, 9000, 0);
    VE_scheduleParam(first + 33, 2, VE_ParamSendLevel, 20000, 0, 1);
    VE_scheduleParam(first + 40, 3, VE_ParamEqGain, 15000 + first % 2000, 0, 1);
    return 1;
}

// Keeps the compiler from leaving out an allocation whose result nobody looks at.
void* volatile kept = nullptr;

std::atomic<int> externalCalls { 0 };
std::atomic<int> postingHookCalls { 0 };

void externalProcess() {
    ++externalCalls;
    VE_processSubmixer(0, 1, VE_getBlockSize());
}

// What the program's hooks do from inside a block: set parameters, click, locate.
void postingHook(int) {
    const int call = ++postingHookCalls;
    VE_setParam(1, VE_ParamGains, 16384 - call % 1000, 100 + call % 1000, 0);
    VE_setParam(2, VE_ParamEqFrequency, 2000 + call % 5000, 0, 2);
    VE_click(call % 2, VE_getPosition() + 100);
    if (call % locateEvery == 0) VE_posit(call * 7);
}

float noise(int, std::int64_t frame) {
    return static_cast<float>((frame * 7919) % 2001 - 1000) / 1000.0f;
}

// Equalisers, sends, submixers, a stereo pair, monitoring, input meters and clicks on,
// and the hooks installed.
void useEverything(int channels) {
    VE_install_feeder(feedRamp);
    VE_setParamFeeder(feedParams);
    VE_setExternalProcess(externalProcess);
    VE_addProcess(postingHook);
    VE_addSubmixerChannel(0);
    VE_addSubmixerChannel(1);
    VE_setSubMixerStereo(0, 1);
    VE_setStereo(2, 1);
    for (int c = 0; c < channels; ++c) {
        for (int band = 0; band < 4; ++band) {
            VE_setParam(c, VE_ParamEqEnable, 1, 0, band);
            VE_setParam(c, VE_ParamEqGain, 20000 + band * 1000, 0, band);
        }
        VE_setParam(c, VE_ParamSendEnable, 1, 0, 0);
        VE_setParam(c, VE_ParamSendLevel, 25856, 0, 0);
        VE_setParam(c, VE_ParamSendEnable, 1, 0, 1);
        VE_setChannelFxBus(c, 1, 3);
    }
    VE_setChannelBus(4, VE_getSubmixerChannelBusId(0));
    VE_monitor(1, 5 % channels);
    VE_enableInputVu(6 % channels, 1);
    VE_makeClick(nullptr, nullptr, 32767, 32767);
}

void removeHooks() {
    VE_removeProcess(postingHook);
    VE_setExternalProcess(nullptr);
    VE_setParamFeeder(nullptr);
    VE_install_feeder(nullptr);
}

}  // namespace

TEST(RealtimeRules, ProbeCountsAllocationsAndLocksInsideABlockOnly) {
    if (!RealtimeProbe::available()) GTEST_SKIP() << "no allocation probe under the thread sanitizer";
    RealtimeProbe::reset();
    std::mutex mutex;
    std::shared_mutex shared;
    void* outside = std::malloc(16);
    { std::lock_guard guard(mutex); }
    {
        RealtimeScope block;
        kept = std::malloc(16);
        kept = std::realloc(kept, 64);
        std::free(kept);
        kept = std::calloc(4, 4);
        std::free(kept);
        kept = new int(1);
        delete static_cast<int*>(kept);
        std::lock_guard guard(mutex);
        std::shared_lock reading(shared);
        EXPECT_TRUE(mutex.try_lock() == false) << "a lock tried is no wait";
    }
    std::free(outside);
    EXPECT_EQ(RealtimeProbe::allocations(), 4);
    EXPECT_EQ(RealtimeProbe::locks(), 2);
}

TEST(RealtimeRules, RenderingAllocatesAndLocksNothingAfterWarmUp) {
    if (!RealtimeProbe::available()) GTEST_SKIP() << "no allocation probe under the thread sanitizer";
    makeSource();
    const TemporaryFolder folder;
    const std::string path = folder.file("record");
    std::ofstream(path, std::ios::binary).write("HEAD", 4);

    EngineSession::Options options;
    options.channels = 8;
    options.input = noise;
    EngineSession session(options);
    useEverything(options.channels);
    ASSERT_EQ(VE_set_recfile(path.c_str(), 4, 7), 1);
    ASSERT_EQ(VE_record_enable(1, 7), 1);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    VE_record(1, 1u << 7);
    VE_scrubFeedStart(3, 4000, feedRamp);
    session.render(20, false);

    RealtimeProbe::reset();
    externalCalls = 0;
    postingHookCalls = 0;
    for (int block = 0; block < 200; ++block) {
        VE_setParam(1, VE_ParamGains, 16384 - block, 100 + block, 0);
        if (block % 50 == 0) VE_click(block % 2, (block + 21) * 64 + 5);
        if (block == 100) VE_invalidate(0);
        if (block == 120) {
            // A take stopped and started again at a stamp inside a later block.
            VE_record(0, 1u << 7);
            VE_setTimeStamp((20 + block) * 64 + 150);
            VE_record(1, 1u << 7);
            VE_setTimeStamp(-1);
        }
        VE_scrubFeedSetTime(block < 150 ? 4000 + block * 40 : 40000 - block * 10);
        session.driver->renderBlocks(1, false);
    }
    EXPECT_EQ(RealtimeProbe::allocations(), 0);
    EXPECT_EQ(RealtimeProbe::locks(), 0);
    EXPECT_EQ(externalCalls.load(), 200);
    EXPECT_EQ(postingHookCalls.load(), 200) << "the hooks posted, clicked and located from every block";
    VE_scrubFeedEnd();
    VE_record(0, 1u << 7);
    session.render(1);
    removeHooks();
}

// With Multi Processing the threads that share the strips run them inside blocks too.
TEST(RealtimeRules, SharedStripsAllocateAndLockNothing) {
    if (!RealtimeProbe::available()) GTEST_SKIP() << "no allocation probe under the thread sanitizer";
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor shares nothing";
    makeSource();
    EngineSession::Options options;
    options.channels = 64;
    options.blockSize = zsp::Mixer::sharedFromStripFrames / options.channels;
    options.input = noise;
    EngineSession session(options);
    ASSERT_EQ(VE_enableThreadedProcessing(1), 1);
    useEverything(options.channels);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    session.render(20, false);
    RealtimeProbe::reset();
    for (int block = 0; block < 200; ++block) {
        VE_setParam(40, VE_ParamGains, 16384 - block, 100 + block, 0);
        session.driver->renderBlocks(1, false);
    }
    EXPECT_EQ(RealtimeProbe::allocations(), 0);
    EXPECT_EQ(RealtimeProbe::locks(), 0);
    EXPECT_EQ(zsp::Engine::instance().core().mixedChannels(), options.channels);
    VE_enableThreadedProcessing(0);
    removeHooks();
}

TEST(RealtimeRulesPeer, JackProcessCallbackAllocatesAndLocksNothing) {
    if (!RealtimeProbe::available()) GTEST_SKIP() << "no allocation probe under the thread sanitizer";
    makeSource();
    JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 8;
    block.diskBuffers = 32;
    block.diskBufferSize = 65536;
    ASSERT_EQ(VE_open(&block), 1);
    useEverything(block.channels);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    const auto waitForHooks = [](int calls) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (postingHookCalls.load() < calls && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return postingHookCalls.load() >= calls;
    };
    postingHookCalls = 0;
    ASSERT_TRUE(waitForHooks(20)) << "the server runs the engine's blocks";

    RealtimeProbe::reset();
    postingHookCalls = 0;
    EXPECT_TRUE(waitForHooks(200));
    EXPECT_EQ(RealtimeProbe::allocations(), 0);
    EXPECT_EQ(RealtimeProbe::locks(), 0);
    removeHooks();
    VE_stop();
    VE_close();
    // The hook's locates leave the rings empty for the blocks the streaming thread needs
    // to refill them; the conditions that raised are this test's, not the next one's.
    VE_error(nullptr);
}

}  // namespace zsp::test
