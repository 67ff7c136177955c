// Multi Processing: 256 channels in 512-frame blocks (enough work to share) with equalisers, sends, submixers, monitored inputs, a
// scheduled level and a channel on a bus outside the mixer render the same outputs with
// their strips shared among threads as on the audio thread alone. Each share sums into
// busses of its own that are added afterwards, so the sums run in another order: the
// outputs agree within 1e-6 of the loudest sample, not bit for bit.

#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/Engine.h"
#include "zspdll/Mixer.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::EngineSession;

namespace {

constexpr int channels = 256;
constexpr int outputs = 8;
constexpr int blockFrames = 512;
constexpr int blocks = 40;
constexpr std::int64_t sourceFrames = 48000;
constexpr int submixers = 4;
// In a share of its own, not the audio thread's: left to the audio thread after the shares.
constexpr int outsideChannel = 250;

std::unique_ptr<testsupport::MemorySource> source;

int feed(std::int64_t first, std::int64_t end, int channel) {
    source->appendLooped(channel, first, end, channel * 977);
    return 1;
}

int feedParams(std::int64_t first, std::int64_t) {
    VE_scheduleParam(first + 17, 40, VE_ParamGains, 12000 + first % 1000, 9000, 0);
    VE_scheduleParam(first + 40, 200, VE_ParamEqGain, 15000 + first % 2000, 0, 1);
    return 1;
}

float inputNoise(int port, std::int64_t frame) {
    return static_cast<float>((frame * 7919 + port * 101) % 2001 - 1000) / 4000.0f;
}

void arrange(int externalBus) {
    for (int k = 0; k < submixers; ++k) {
        VE_addSubmixerChannel(k);
        VE_setSubmixerChannelBus(k, 2 * k);
    }
    for (int c = 0; c < channels; ++c) {
        VE_setParam(c, VE_ParamGains, 3000 + c * 17, 6000 - c * 11, 0);
        if (c % 3 == 0)
            for (int band = 0; band < 4; ++band) {
                VE_setParam(c, VE_ParamEqEnable, 1, 0, band);
                VE_setParam(c, VE_ParamEqGain, 12000 + band * 3000 + c, 0, band);
                VE_setParam(c, VE_ParamEqFrequency, 2000 + band * 6000, 0, band);
            }
        for (int send = 0; send < 2; ++send) {
            VE_setParam(c, VE_ParamSendEnable, 1, 0, send);
            VE_setParam(c, VE_ParamSendLevel, 15000 + c * 20, 0, send);
        }
        VE_setChannelBus(c, c % 16 == 5 ? VE_getSubmixerChannelBusId(c % submixers) : (c % 4) * 2);
        if (c % 32 == 9) {
            VE_setChannelInput(c, c % 4);
            VE_monitor(1, c);
        }
    }
    VE_setChannelBus(outsideChannel, externalBus);
}

struct Rendered {
    std::vector<std::vector<float>> ports;
    std::vector<float> outside;
};

Rendered render(bool threaded) {
    EngineSession::Options options;
    options.channels = channels;
    options.blockSize = blockFrames;
    options.outputPorts = outputs;
    options.input = inputNoise;
    EngineSession session(options);
    Rendered rendered;
    rendered.outside.assign(blockFrames, 0.0f);
    EXPECT_EQ(VE_enableThreadedProcessing(threaded ? 1 : 0), threaded ? 1 : 0);
    VE_install_feeder(feed);
    VE_setParamFeeder(feedParams);
    const int handle = VE_addExternalBus(rendered.outside.data());
    arrange(VE_getExternalBusId(handle));
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    session.driver->clearKept();
    session.driver->renderBlocks(blocks);
    for (int port = 0; port < outputs; ++port) rendered.ports.push_back(session.driver->kept(port));
    VE_removeExternalBus(handle);
    VE_setParamFeeder(nullptr);
    VE_install_feeder(nullptr);
    VE_enableThreadedProcessing(0);
    return rendered;
}

float largest(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

}  // namespace

TEST(ThreadedProcessing, SharedStripsRenderWhatOneThreadRenders) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor has nothing to share";
    std::uint32_t seed = 12345;
    source = std::make_unique<testsupport::MemorySource>(sourceFrames, [&seed](std::int64_t) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    });
    const Rendered alone = render(false);
    const Rendered shared = render(true);
    source.reset();

    ASSERT_EQ(alone.ports.size(), shared.ports.size());
    float widest = 0.0f;
    for (int port = 0; port < outputs; ++port) {
        const std::vector<float>& a = alone.ports[static_cast<std::size_t>(port)];
        const std::vector<float>& b = shared.ports[static_cast<std::size_t>(port)];
        ASSERT_EQ(a.size(), static_cast<std::size_t>(blocks * blockFrames)) << port;
        ASSERT_EQ(a.size(), b.size()) << port;
        const float peak = largest(a);
        EXPECT_GT(peak, 0.1f) << "port " << port << " carries the mix";
        for (std::size_t i = 0; i < a.size(); ++i) {
            const float difference = std::fabs(a[i] - b[i]) / peak;
            widest = std::max(widest, difference);
            ASSERT_LE(difference, 1e-6f) << "port " << port << " frame " << i << ": " << a[i] << " and " << b[i];
        }
    }
    EXPECT_GT(largest(alone.outside), 0.0f) << "the channel on the outside bus sounds";
    EXPECT_EQ(alone.outside, shared.outside) << "one thread mixes the outside bus either way";
    RecordProperty("largest_relative_difference", std::to_string(widest));
    std::printf("largest difference relative to the loudest sample: %g\n", static_cast<double>(widest));
}

TEST(ThreadedProcessing, TheChoiceIsKeptUntilChangedAndASingleProcessorRefuses) {
    EngineSession session;
    const int on = VE_enableThreadedProcessing(1);
    if (std::thread::hardware_concurrency() < 2) {
        EXPECT_EQ(on, -1);
        return;
    }
    EXPECT_EQ(on, 1);
    EXPECT_EQ(VE_enableThreadedProcessing(-1), 1);
    EXPECT_EQ(VE_enableThreadedProcessing(1), 1) << "on twice stays on";
    EXPECT_EQ(VE_enableThreadedProcessing(0), 0);
    EXPECT_EQ(VE_enableThreadedProcessing(-1), 0);
}

// Standing still, the channels that can give only silence are left out of the block, and the
// threads beside the audio thread are woken only for the work that is left: none for a still
// project, none for fewer strip frames than are worth a wake-up. What can sound is mixed all
// the same.
TEST(ThreadedProcessing, StandingStillOnlyTheChannelsThatCanSoundAreShared) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor has nothing to share";
    constexpr int sharedChannels = 64;
    constexpr int still = 6;
    struct Case {
        const char* what;
        int monitored;
        bool play;
        int mixed;
        bool shared;
    };
    const Case cases[] = {
        { "nothing can sound", 0, false, 0, false },
        { "half of the channels hear their input", sharedChannels / 2, false, sharedChannels / 2, false },
        { "every channel hears its input", sharedChannels, false, sharedChannels, true },
        { "a playing transport", 0, true, sharedChannels, true },
    };
    for (const Case& c : cases) {
        EngineSession::Options options;
        options.channels = sharedChannels;
        options.blockSize = zsp::Mixer::sharedFromStripFrames / sharedChannels;
        options.input = [](int port, std::int64_t) { return port == 0 ? 0.001f : 0.0f; };
        EngineSession session(options);
        ASSERT_EQ(VE_enableThreadedProcessing(1), 1) << c.what;
        for (int channel = 0; channel < c.monitored; ++channel) {
            VE_setChannelInput(channel, 0);
            VE_monitor(1, channel);
        }
        if (c.play) {
            VE_posit(0);
            VE_startNow();
        }
        session.render(2);
        const zsp::Mixer& core = zsp::Engine::instance().core();
        const std::uint64_t before = core.sharedBlocks();
        const std::vector<float> heard = session.render(still);
        EXPECT_EQ(core.sharedBlocks() - before, c.shared ? still : 0u) << c.what;
        EXPECT_EQ(core.mixedChannels(), c.mixed) << c.what;
        EXPECT_NEAR(heard.back(), 0.001f * static_cast<float>(c.monitored), 1e-5f) << c.what;
        VE_enableThreadedProcessing(0);
    }
}
