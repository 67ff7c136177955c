#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"

#include "zspdll/RealtimeScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

using testsupport::EngineSession;
using testsupport::MemorySource;
using testsupport::TemporaryFolder;

// Every allocation through operator new is counted while a block renders.
namespace {
std::atomic<long> realtimeAllocations { 0 };

void* allocate(std::size_t size) {
    if (zsp::RealtimeScope::active()) ++realtimeAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (zsp::RealtimeScope::active()) ++realtimeAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace zsp::test {

namespace {

std::unique_ptr<MemorySource> source;

int feedRamp(std::int64_t first, std::int64_t end, int channel) {
    source->appendLooped(channel, first, end);
    return 1;
}

int feedParams(std::int64_t first, std::int64_t) {
    VE_scheduleParam(first + 17, 0, VE_ParamGains, 12000 + first % 1000, 9000, 0);
    VE_scheduleParam(first + 33, 2, VE_ParamSendLevel, 20000, 0, 1);
    return 1;
}

std::atomic<int> hooks { 0 };

void externalProcess() {
    ++hooks;
    VE_processSubmixer(0, 1, VE_getBlockSize());
}

float noise(int, std::int64_t frame) {
    return static_cast<float>((frame * 7919) % 2001 - 1000) / 1000.0f;
}

}  // namespace

TEST(RealtimeRules, RenderingAllocatesNothingAfterWarmUp) {
    source = std::make_unique<MemorySource>(50000,
                                            [](std::int64_t i) { return static_cast<float>(i % 997) / 997.0f - 0.5f; });
    const TemporaryFolder folder;
    const std::string path = folder.file("record");
    std::ofstream(path, std::ios::binary).write("HEAD", 4);

    EngineSession::Options options;
    options.channels = 8;
    options.input = noise;
    EngineSession session(options);
    VE_install_feeder(feedRamp);
    VE_setParamFeeder(feedParams);
    VE_setExternalProcess(externalProcess);
    VE_addSubmixerChannel(0);
    VE_addSubmixerChannel(1);
    VE_setSubMixerStereo(0, 1);
    VE_setStereo(2, 1);
    for (int c = 0; c < 8; ++c) {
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
    VE_monitor(1, 5);
    VE_enableInputVu(6, 1);
    VE_makeClick(nullptr, nullptr, 32767, 32767);
    ASSERT_EQ(VE_set_recfile(path.c_str(), 4, 7), 1);
    ASSERT_EQ(VE_record_enable(1, 7), 1);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    VE_record(1, 1u << 7);
    VE_scrubFeedStart(3, 4000, feedRamp);
    session.render(20, false);

    realtimeAllocations = 0;
    for (int block = 0; block < 200; ++block) {
        VE_setParam(1, VE_ParamGains, 16384 - block, 100 + block, 0);
        if (block % 50 == 0) VE_click(block % 2, (block + 21) * 64 + 5);
        if (block == 100) VE_invalidate(0);
        VE_scrubFeedSetTime(block < 150 ? 4000 + block * 40 : 40000 - block * 10);
        session.driver->renderBlocks(1, false);
    }
    EXPECT_EQ(realtimeAllocations.load(), 0);
    EXPECT_GE(hooks.load(), 220);
    VE_scrubFeedEnd();
    VE_record(0, 1u << 7);
    session.render(1);
}

}  // namespace zsp::test
