#include "testsupport/engine/EngineSession.h"
#include "zspdll/Engine.h"
#include "zspdll/Mixer.h"
#include "zspdll/ZspEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

std::atomic<float> inputLevel { 1.0f };

float constantInput(int port, std::int64_t) {
    return port == 0 ? inputLevel.load() : 0.0f;
}

EngineSession::Options monitoredInput() {
    EngineSession::Options options;
    options.input = constantInput;
    return options;
}

std::atomic<int> hookCalls { 0 };

void countingHook() {
    ++hookCalls;
}

// An insert that sounds whatever comes in, as a ringing effect's tail goes on after its input stopped.
void soundQuarter(ZspEffect*, float**, float** outputs, std::int32_t frames) {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < frames; ++i) outputs[side][i] = 0.25f;
}

ZspEffect quarterInsert() {
    ZspEffect effect {};
    effect.magic = ZspEffectMagic;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = ZspFlagReplacing;
    effect.processReplacing = soundQuarter;
    return effect;
}

// A process hook that adds a quarter into the first two masters while it is told to, as
// the operator graph's master bus adds what reaches it.
std::atomic<bool> hookSounds { false };

void quarterIntoMasters() {
    if (!hookSounds) return;
    for (int side = 0; side < 2; ++side)
        if (float* master = VE_getMasterBuffer(side))
            for (int i = 0; i < VE_getBlockSize(); ++i) master[i] += 0.25f;
}

// Port p's samples of the last count blocks.
std::vector<float> lastBlocks(const EngineSession& session, int port, int count) {
    const std::vector<float>& kept = session.driver->kept(port);
    return { kept.end() - static_cast<std::ptrdiff_t>(count) * VE_getBlockSize(), kept.end() };
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool allPlusZero(const std::vector<float>& samples) {
    return sameBits(samples, std::vector<float>(samples.size(), 0.0f));
}

}  // namespace

// Standing still, a channel that can give only silence is left out of the block; what can
// sound (a monitored input, an insert, an equaliser, a playing transport) is still mixed
// and heard as before.
TEST(EngineCore, StandingStillOnlyTheChannelsThatCanSoundAreMixed) {
    static ZspEffect insert = quarterInsert();
    struct Case {
        const char* what;
        void (*arrange)();
        int mixed;
        float heard;
    };
    const Case cases[] = {
        { "nothing can sound", [] {}, 0, 0.0f },
        { "a monitored input", [] { VE_monitor(1, 0); }, 1, 1.0f },
        { "an insert's tail", [] { VE_setInsert(2, 0, &insert); }, 1, 0.25f },
        { "an equaliser", [] { VE_setParam(3, VE_ParamEqEnable, 1, 0, 0); }, 1, 0.0f },
        { "an equaliser bypassed",
          [] {
              VE_setParam(3, VE_ParamEqEnable, 1, 0, 2);
              VE_setParam(3, VE_ParamEqBypass, 1, 0, 0);
          },
          0, 0.0f },
        { "an equaliser's bypass lifted",
          [] {
              VE_setParam(3, VE_ParamEqBypass, 1, 0, 0);
              VE_setParam(3, VE_ParamEqEnable, 1, 0, 1);
              VE_setParam(3, VE_ParamEqBypass, 0, 0, 0);
          },
          1, 0.0f },
        { "an equaliser switched off again",
          [] {
              VE_setParam(3, VE_ParamEqEnable, 1, 0, 0);
              VE_setParam(3, VE_ParamEqEnable, 1, 0, 3);
              VE_setParam(3, VE_ParamEqEnable, 0, 0, 0);
              VE_setParam(3, VE_ParamEqEnable, 0, 0, 3);
          },
          0, 0.0f },
        { "a playing transport",
          [] {
              VE_posit(0);
              VE_startNow();
          },
          4, 0.0f },
    };
    for (const Case& c : cases) {
        inputLevel = 1.0f;
        EngineSession session(monitoredInput());
        c.arrange();
        session.render(3);
        EXPECT_EQ(zsp::Engine::instance().core().mixedChannels(), c.mixed) << c.what;
        EXPECT_FLOAT_EQ(session.driver->kept(0).back(), c.heard) << c.what;
    }
}

// A strip left out of a still block still takes the commands sent to it then: the level
// set while nothing sounds is the one heard once the input is monitored.
TEST(EngineCore, ALevelSetWhileAChannelStandsSilentIsHeardOnceItSounds) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    session.render(2);
    VE_setParam(0, VE_ParamGains, 8192, 8192, 0);
    session.render(2);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    session.render(2);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 0.5f);
    EXPECT_FLOAT_EQ(session.driver->kept(1).back(), 0.5f);
}

// An effect runs on its channel from whichever of the insert slots holds it.
TEST(EngineCore, AnInsertRunsFromEverySlot) {
    static ZspEffect insert = quarterInsert();
    inputLevel = 1.0f;
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EngineSession session(monitoredInput());
        ASSERT_EQ(VE_monitor(1, 0), 1);
        ASSERT_EQ(VE_setInsert(0, slot, &insert), 1);
        session.render(1);
        EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 0.25f);
    }
}

// Standing still, blocks after one that found every channel silent take that answer as it
// stands until a command or a start changes it. The first block after something begins to
// sound on a channel is the one a session given the same settings from its start renders,
// sample for sample on every output, with the same channels mixed.
TEST(EngineCore, TheFirstBlockAfterStillBlocksThatSoundsIsRenderedAsFromTheStart) {
    static ZspEffect insert = quarterInsert();
    struct Case {
        const char* what;
        void (*arrange)();
        int mixed;
    };
    const Case cases[] = {
        { "an input monitored", [] { VE_monitor(1, 0); }, 1 },
        { "an insert that sounds from silence", [] { VE_setInsert(2, 0, &insert); }, 1 },
        { "an equaliser band switched on", [] { VE_setParam(3, VE_ParamEqEnable, 1, 0, 0); }, 1 },
        { "a pair linked to a side with an insert", [] { VE_setInsert(0, 0, &insert); }, 2 },
        { "the level of a monitored input",
          [] {
              VE_monitor(1, 0);
              VE_setParam(0, VE_ParamGains, 8192, 4096, 0);
          },
          1 },
        { "the transport started",
          [] {
              VE_posit(0);
              VE_startNow();
          },
          4 },
    };
    struct Block {
        std::vector<float> left;
        std::vector<float> right;
        int mixed { -1 };
    };
    const auto firstSoundingBlock = [](const Case& c, int stillBefore, bool linkFirst) {
        inputLevel = 1.0f;
        EngineSession session(monitoredInput());
        if (linkFirst) VE_setStereo(0, 1);
        session.render(stillBefore);
        c.arrange();
        session.render(1);
        const int frames = VE_getBlockSize();
        Block block;
        block.left.assign(session.driver->kept(0).end() - frames, session.driver->kept(0).end());
        block.right.assign(session.driver->kept(1).end() - frames, session.driver->kept(1).end());
        block.mixed = zsp::Engine::instance().core().mixedChannels();
        return block;
    };
    for (const Case& c : cases) {
        const bool link = std::strcmp(c.what, "a pair linked to a side with an insert") == 0;
        const Block fromStart = firstSoundingBlock(c, 0, link);
        const Block afterStill = firstSoundingBlock(c, 3, link);
        EXPECT_EQ(afterStill.mixed, c.mixed) << c.what;
        EXPECT_EQ(fromStart.mixed, c.mixed) << c.what;
        EXPECT_EQ(std::memcmp(afterStill.left.data(), fromStart.left.data(), afterStill.left.size() * sizeof(float)), 0)
            << c.what;
        EXPECT_EQ(std::memcmp(afterStill.right.data(), fromStart.right.data(), afterStill.right.size() * sizeof(float)),
                  0)
            << c.what;
        EXPECT_TRUE(std::any_of(afterStill.left.begin(), afterStill.left.end(), [](float s) { return s != 0.0f; }) ||
                    std::strcmp(c.what, "an equaliser band switched on") == 0 ||
                    std::strcmp(c.what, "the transport started") == 0)
            << c.what << " is heard";
    }
}

// An input meter reads its channel's input in still blocks whose channels are all silent,
// switched on among them and again after every reset.
TEST(EngineCore, AnInputMeterReadsItsInputThroughStillBlocks) {
    inputLevel = 0.5f;
    EngineSession session(monitoredInput());
    session.render(3);
    EXPECT_EQ(VE_getFloatVu(0), 0.0f) << "no meter on";
    ASSERT_EQ(VE_enableInputVu(0, 1), 1);
    session.render(1);
    EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.5f) << "in the first block it is on";
    for (int round = 0; round < 3; ++round) {
        zsp::Engine::instance().core().resetMeters();
        session.render(1);
        EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.5f) << "after reset " << round;
    }
    EXPECT_EQ(zsp::Engine::instance().core().mixedChannels(), 0);
}

// A still block leaves the masters as they are when the last block left them silent. Each
// road into them sounds for two blocks after still ones, as it does from a session's start,
// the second not heaped on the first, and the blocks after it ends are silence again.
TEST(EngineCore, EveryWriterOfTheMastersIsHeardFromStillBlocksAndSilencedAfter) {
    static ZspEffect insert = quarterInsert();
    struct Case {
        const char* what;
        void (*on)();
        void (*off)();
    };
    const Case cases[] = {
        { "a monitored input", [] { VE_monitor(1, 0); }, [] { VE_monitor(0, 0); } },
        { "a process hook", [] { hookSounds = true; }, [] { hookSounds = false; } },
        { "a master insert that sounds from silence",
          [] {
              VE_setParam(0, VE_ParamEffectRecord, reinterpret_cast<std::intptr_t>(&insert), 1, 0);
              VE_setParam(0, VE_ParamMasterInsertOn, 1, 1, 0);
          },
          [] { VE_setParam(0, VE_ParamMasterInsertOn, 0, 1, 0); } },
        { "a post-master effect", [] { VE_setPostMasterFx(&insert); }, [] { VE_setPostMasterFx(nullptr); } },
        { "a send effect that sounds from silence",
          [] {
              VE_setParam(0, VE_ParamEffectRecord, reinterpret_cast<std::intptr_t>(&insert), 0, 0);
              VE_setParam(0, VE_ParamSendEffectOn, 1, 0, 0);
          },
          [] { VE_setParam(0, VE_ParamSendEffectOn, 0, 0, 0); } },
    };
    const bool hooked[] = { false, true, false, false, false };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        inputLevel = 1.0f;
        hookSounds = false;
        std::vector<float> fromStart[2];
        {
            EngineSession session(monitoredInput());
            if (hooked[k]) VE_setExternalProcess(quarterIntoMasters);
            c.on();
            session.render(2);
            for (int side = 0; side < 2; ++side) fromStart[side] = lastBlocks(session, side, 2);
            c.off();
        }
        EngineSession session(monitoredInput());
        if (hooked[k]) VE_setExternalProcess(quarterIntoMasters);
        session.render(3);
        c.on();
        session.render(2);
        for (int side = 0; side < 2; ++side) {
            EXPECT_TRUE(sameBits(lastBlocks(session, side, 2), fromStart[side])) << c.what << ", side " << side;
            EXPECT_FALSE(allPlusZero(fromStart[side])) << c.what << " is heard";
        }
        c.off();
        session.render(2);
        for (int port = 0; port < 4; ++port)
            EXPECT_TRUE(allPlusZero(lastBlocks(session, port, 2))) << c.what << " ended, port " << port;
    }
    hookSounds = false;
}

// A master whose peak reads nought may still hold -0.0 or NaN, which the next block would
// keep unless it silences the master: once the writer stops, the master holds +0.0 and
// every port silence.
std::atomic<float> hookWrites { 0.0f };
std::atomic<bool> hookWriting { false };

void writeIntoFirstMaster() {
    if (!hookWriting) return;
    if (float* master = VE_getMasterBuffer(0))
        for (int i = 0; i < VE_getBlockSize(); ++i) master[i] = hookWrites;
}

TEST(EngineCore, AMasterLeftWithNegativeZeroOrNanIsSilencedInTheNextBlock) {
    for (const float written : { -0.0f, std::nanf("") }) {
        EngineSession session;
        VE_setExternalProcess(writeIntoFirstMaster);
        session.render(3);
        hookWrites = written;
        hookWriting = true;
        session.render(1);
        hookWriting = false;
        session.render(1);
        const float* master = VE_getMasterBuffer(0);
        ASSERT_NE(master, nullptr);
        EXPECT_TRUE(allPlusZero({ master, master + VE_getBlockSize() })) << written;
        for (int port = 0; port < 4; ++port) EXPECT_TRUE(allPlusZero(lastBlocks(session, port, 1))) << written;
    }
    hookWriting = false;
}

// An output gain below nought turns the silence of a master into -0.0 in every block, as
// it does when each block starts from a silenced master: the block after is not taken for
// one that found its masters silent.
TEST(EngineCore, AnOutputGainBelowNoughtLeavesNegativeZeroInEveryStillBlock) {
    EngineSession session;
    session.render(3);
    VE_setParam(0, VE_ParamOutputLevels, -16384, -16384, 0);
    for (int block = 0; block < 3; ++block) {
        session.render(1);
        const float* master = VE_getMasterBuffer(0);
        ASSERT_NE(master, nullptr);
        EXPECT_TRUE(
            std::all_of(master, master + VE_getBlockSize(), [](float s) { return s == 0.0f && std::signbit(s); }))
            << "block " << block;
        for (int port = 0; port < 4; ++port) EXPECT_TRUE(allPlusZero(lastBlocks(session, port, 1))) << block;
    }
}

// A click given while standing still sounds into masters left unsilenced by the still
// blocks before it, and once it has rung out every port is silence again.
TEST(EngineCore, AClickInStopAfterStillBlocksRingsOutToSilence) {
    inputLevel = 0.0f;
    EngineSession session(monitoredInput());
    VE_makeClick(nullptr, nullptr, 32767, 32767);
    VE_setClickVolume(32767);
    session.render(25);
    const std::int64_t at = VE_samplePosAtNanoSeconds(VE_getNanoSeconds()) + 40;
    VE_clickInStop(1, at);
    const std::vector<float> counted = session.render(2);
    const auto first =
        std::find_if(counted.end() - 2 * VE_getBlockSize(), counted.end(), [](float sample) { return sample != 0.0f; });
    ASSERT_NE(first, counted.end()) << "the click is heard";
    session.render(2000);
    for (int port = 0; port < 4; ++port) EXPECT_TRUE(allPlusZero(lastBlocks(session, port, 4))) << "port " << port;
}

// Each block marks the strips it has done with a mark of its own, and the marks go round.
// A channel left out of the count keeps the mark of the last block that mixed it: counted
// again as the marks come back to it, it is mixed in its first block as it is after one
// block between, the same channels, to the bit on every output.
TEST(EngineCore, AChannelCountedAgainIsMixedWhateverTheBlocksBetween) {
    struct Block {
        std::vector<float> left;
        std::vector<float> right;
        int mixed { -1 };
    };
    const auto afterBlocksWithTwo = [](int between) {
        inputLevel = 1.0f;
        EngineSession session(monitoredInput());
        for (int c = 0; c < 4; ++c) VE_monitor(1, c);
        session.render(1);
        VE_addChannels(-2);
        session.render(between);
        VE_addChannels(2);
        VE_monitor(1, 2);
        VE_monitor(1, 3);
        session.render(1);
        return Block { lastBlocks(session, 0, 1), lastBlocks(session, 1, 1),
                       zsp::Engine::instance().core().mixedChannels() };
    };
    {
        // Every block of a steady session mixes its channels, however far the marks have gone round.
        inputLevel = 1.0f;
        EngineSession session(monitoredInput());
        for (int c = 0; c < 4; ++c) VE_monitor(1, c);
        session.render(4);
        const std::vector<float> steady = lastBlocks(session, 0, 1);
        for (int block = 0; block < 600; ++block) {
            session.render(1);
            ASSERT_EQ(zsp::Engine::instance().core().mixedChannels(), 4) << "block " << block;
            ASSERT_TRUE(sameBits(lastBlocks(session, 0, 1), steady)) << "block " << block;
        }
    }
    const Block few = afterBlocksWithTwo(1);
    ASSERT_EQ(few.mixed, 4);
    ASSERT_FALSE(allPlusZero(few.left)) << "the monitored inputs are heard";
    for (int between = 250; between <= 262; ++between) {
        const Block block = afterBlocksWithTwo(between);
        EXPECT_EQ(block.mixed, 4) << between << " blocks between";
        EXPECT_TRUE(sameBits(block.left, few.left)) << between << " blocks between";
        EXPECT_TRUE(sameBits(block.right, few.right)) << between << " blocks between";
    }
}

// The operator graph reads a bus outside the mixer only when the engine says it may have
// written it: every road the engine has into such a bus (a channel's or a submixer's output
// or send) says so in the block it writes, as does a bus set anew, and a block that writes
// none says nothing.
TEST(EngineCore, EveryWriteOfABusOutsideTheMixerIsTold) {
    struct Case {
        const char* what;
        void (*route)(int bus);
    };
    const Case cases[] = {
        { "a channel's output", [](int bus) { VE_setChannelBus(0, bus); } },
        { "a channel's send",
          [](int bus) {
              VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
              VE_setParam(0, VE_ParamSendLevel, 16384, 0, 0);
              VE_setChannelFxBus(0, 0, bus);
          } },
        { "a submixer's output",
          [](int bus) {
              VE_addSubmixerChannel(0);
              VE_setChannelBus(0, VE_getSubmixerChannelBusId(0));
              VE_setSubmixerChannelBus(0, bus);
          } },
        { "a submixer's send",
          [](int bus) {
              VE_addSubmixerChannel(0);
              VE_setChannelBus(0, VE_getSubmixerChannelBusId(0));
              VE_setSubmixerParam(0, VE_ParamSendEnable, 1, 0, 0);
              VE_setSubmixerParam(0, VE_ParamSendLevel, 16384, 0, 0);
              VE_setSubmixerChannelFxBus(0, 0, bus);
          } },
    };
    const auto loudest = [](const std::vector<float>& samples) {
        float peak = 0.0f;
        for (float sample : samples) peak = std::max(peak, std::fabs(sample));
        return peak;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputLevel = 1.0f;
        EngineSession session(monitoredInput());
        std::vector<float> outside(EngineSession::Options {}.blockSize, 0.0f);
        const int handle = VE_addExternalBus(outside.data());
        EXPECT_EQ(VE_takeExternalBusWrites(), 1) << "a new bus may hold anything";
        EXPECT_EQ(VE_takeExternalBusWrites(), 0) << "told once";
        VE_monitor(1, 0);
        session.render(2);
        EXPECT_EQ(VE_takeExternalBusWrites(), 0) << "heard on the master only";
        c.route(VE_getExternalBusId(handle));
        session.render(1);
        EXPECT_GT(loudest(outside), 0.1f);
        EXPECT_EQ(VE_takeExternalBusWrites(), 1) << "written";
        VE_monitor(0, 0);
        session.render(2);
        std::fill(outside.begin(), outside.end(), 0.0f);
        VE_takeExternalBusWrites();
        session.render(3);
        EXPECT_EQ(loudest(outside), 0.0f);
        EXPECT_EQ(VE_takeExternalBusWrites(), 0) << "standing still with nothing heard, nothing is written";
        VE_removeExternalBus(handle);
        EXPECT_EQ(VE_takeExternalBusWrites(), 1) << "a bus gone is a change";
    }
}

namespace {

std::vector<float> firstSendSeen;

void watchFirstSend() {
    const float* samples = VE_getSendBuffer(0);
    firstSendSeen.insert(firstSendSeen.end(), samples, samples + VE_getBlockSize());
}

constexpr int sendBlocks { 10 };
constexpr int sendFrom { 3 };

// How the monitored channel's sending to effect bus 0 ends at block `until`: rolling or
// standing still, its send switched off or, standing still, its monitoring (it then gives
// only silence and is not run at all).
struct SendEnd {
    const char* name;
    bool rolling;
    bool monitoringEnds;
};

// The monitored channel sends to effect bus 0 from block 3 until block `until` (never at
// -1); what the external process finds on the bus, block after block.
std::vector<float> renderSend(const SendEnd& end, int until) {
    inputLevel = 1.0f;
    firstSendSeen.clear();
    EngineSession session(monitoredInput());
    VE_setExternalProcess(watchFirstSend);
    EXPECT_EQ(VE_monitor(1, 0), 1);
    VE_setParam(0, VE_ParamSendLevel, 16384, 0, 0);
    VE_setChannelFxBus(0, 0, ~0);
    if (end.rolling) VE_startNow();
    for (int block = 0; block < sendBlocks; ++block) {
        if (block == sendFrom) VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
        if (block == until && end.monitoringEnds) {
            EXPECT_EQ(VE_monitor(0, 0), 1);
        }
        if (block == until && !end.monitoringEnds) VE_setParam(0, VE_ParamSendEnable, 0, 0, 0);
        session.render(1);
    }
    EXPECT_EQ(VE_getPosition() > 0, end.rolling) << "rolling";
    VE_setExternalProcess(nullptr);
    return firstSendSeen;
}

}  // namespace

// An effect bus nothing sent to is not silenced again in every block: one that starts and
// stops being sent to holds in each block what that block sent, and silence after, rolling
// or standing still.
TEST(EngineCore, AnEffectBusHoldsOnlyWhatItsBlockSent) {
    constexpr int sendUntil { 6 };
    const SendEnd ends[] { { "rolling, send off", true, false },
                           { "still, send off", false, false },
                           { "still, monitoring off", false, true } };
    for (const SendEnd& end : ends) {
        SCOPED_TRACE(end.name);
        const std::vector<float> stopping = renderSend(end, sendUntil);
        const std::vector<float> sending = renderSend(end, -1);
        ASSERT_EQ(stopping.size(), sending.size());
        ASSERT_FALSE(stopping.empty());
        const std::size_t frames = stopping.size() / sendBlocks;
        for (std::size_t b = 0; b < sendBlocks; ++b) {
            SCOPED_TRACE(b);
            const float* got = stopping.data() + b * frames;
            const float* sent = sending.data() + b * frames;
            const bool on = b >= sendFrom && b < sendUntil;
            if (on) {
                EXPECT_EQ(std::memcmp(got, sent, frames * sizeof(float)), 0) << got[0] << " against " << sent[0];
                EXPECT_GT(*std::max_element(got, got + frames), 0.1f);
            } else {
                EXPECT_TRUE(std::all_of(got, got + frames, [](float x) { return x == 0.0f; })) << got[0];
            }
            if (b >= sendFrom) {
                EXPECT_GT(*std::max_element(sent, sent + frames), 0.1f);
            }
        }
    }
}

TEST(EngineCore, MonitoredInputReachesOutputsWithChannelGains) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    ASSERT_EQ(VE_monitor(1, 0), 1);
    session.render(1);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 1.0f);
    EXPECT_FLOAT_EQ(session.driver->kept(1).back(), 1.0f);

    VE_setParam(0, VE_ParamGains, 16384, 8192, 0);
    session.render(1);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 1.0f);
    EXPECT_FLOAT_EQ(session.driver->kept(1).back(), 0.5f);
}

TEST(EngineCore, ScheduledVolumePanAndSendChangeAtTheirSample) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    // Send 0, before the gains, at unity into output 2.
    VE_setChannelFxBus(0, 0, 2);
    VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
    VE_setParam(0, VE_ParamSendPre, 1, 0, 0);
    VE_setParam(0, VE_ParamSendLevel, 25856, 0, 0);
    VE_posit(0);
    VE_startNow();
    VE_scheduleParam(100, 0, VE_ParamGains, 8192, 16384, 0);
    VE_scheduleParam(150, 0, VE_ParamGains, 16384, 0, 0);
    VE_scheduleParam(201, 0, VE_ParamSendLevel, 18688, 0, 0);
    session.render(4);
    const auto& left = session.driver->kept(0);
    const auto& right = session.driver->kept(1);
    const auto& send = session.driver->kept(2);
    EXPECT_FLOAT_EQ(left[99], 1.0f);
    EXPECT_FLOAT_EQ(left[100], 0.5f);
    EXPECT_FLOAT_EQ(right[100], 1.0f);
    EXPECT_FLOAT_EQ(left[149], 0.5f);
    EXPECT_FLOAT_EQ(left[150], 1.0f);
    EXPECT_FLOAT_EQ(right[150], 0.0f);
    EXPECT_FLOAT_EQ(send[200], 1.0f);
    EXPECT_FLOAT_EQ(send[201], 0.5f);
}

TEST(EngineCore, TimeStampTurnsSetParamIntoAScheduledOne) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    VE_posit(0);
    VE_startNow();
    VE_setTimeStamp(70);
    VE_setParam(0, VE_ParamGains, 0, 0, 0);
    VE_setTimeStamp(-1);
    session.render(2);
    EXPECT_FLOAT_EQ(session.driver->kept(0)[69], 1.0f);
    EXPECT_FLOAT_EQ(session.driver->kept(0)[70], 0.0f);
}

TEST(EngineCore, LockAutomationDropsPendingGainChanges) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    VE_posit(0);
    VE_startNow();
    VE_scheduleParam(100, 0, VE_ParamGains, 0, 0, 0);
    VE_lockAutomation(1, 1, 0, 0);
    session.render(3);
    EXPECT_FLOAT_EQ(session.driver->kept(0)[150], 1.0f);
}

TEST(EngineCore, ProcessingLockNestsPerThreadAndSilencesHooks) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    hookCalls = 0;
    VE_setExternalProcess(countingHook);
    session.render(1);
    EXPECT_EQ(hookCalls, 1);

    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    std::thread holder([&] {
        std::unique_lock lock(mutex);
        VE_lockAudioProcessing(1);
        VE_lockAudioProcessing(1);
        step = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 2; });
        VE_lockAudioProcessing(0);
        step = 3;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 4; });
        VE_lockAudioProcessing(0);
        step = 5;
        changed.notify_all();
    });
    auto advance = [&](int to, int until) {
        std::unique_lock lock(mutex);
        step = to;
        changed.notify_all();
        changed.wait(lock, [&] { return step == until; });
    };
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return step == 1; });
    }
    session.render(1);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 0.0f);
    advance(2, 3);
    session.render(1);
    EXPECT_EQ(hookCalls, 1) << "one release of two nested locks keeps the lock";
    advance(4, 5);
    holder.join();
    session.render(1);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 1.0f);
}

TEST(EngineCore, MetersHoldThePeakUntilReset) {
    inputLevel = 0.5f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    session.render(1);
    EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.5f);
    EXPECT_FLOAT_EQ(VE_getFloatVu(~0), 0.5f);
    inputLevel = 0.25f;
    session.render(1);
    EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.5f) << "a read does not reset the meter";
    EXPECT_FLOAT_EQ(VE_getFloatVu(~0), 0.5f);
    VE_resetVus();
    EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.0f);
    session.render(1);
    EXPECT_FLOAT_EQ(VE_getFloatVu(0), 0.25f);
    EXPECT_FLOAT_EQ(VE_getFloatVu(~1), 0.25f);
}

TEST(EngineCore, SubmixerChannelMixesItsBusThroughItsGains) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    ASSERT_EQ(VE_addSubmixerChannel(0), 1);
    ASSERT_EQ(VE_addSubmixerChannel(1), 1);
    VE_setSubMixerStereo(0, 1);
    ASSERT_EQ(VE_setChannelBus(0, VE_getSubmixerChannelBusId(0)), 1);
    VE_setSubmixerParam(0, VE_ParamGains, 8192, 0, 0);
    VE_setSubmixerParam(1, VE_ParamGains, 0, 4096, 0);
    session.render(1);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 0.5f);
    EXPECT_FLOAT_EQ(session.driver->kept(1).back(), 0.25f);
    EXPECT_FLOAT_EQ(VE_getSubmixerFloatVu(0), 0.5f);
}

TEST(EngineCore, ClickSoundsAtItsPositionAndCountInByClock) {
    inputLevel = 0.0f;
    EngineSession session(monitoredInput());
    VE_makeClick(nullptr, nullptr, 32767, 32767);
    VE_setClickVolume(32767);
    VE_posit(0);
    VE_startNow();
    VE_click(0, 100);
    const auto out = session.render(3);
    for (int i = 0; i <= 100; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_GT(std::fabs(out[101]), 0.0f);

    VE_stop();
    session.render(25);
    const std::int64_t at = VE_samplePosAtNanoSeconds(VE_getNanoSeconds()) + 40;
    VE_clickInStop(1, at);
    const auto counted = session.render(2);
    int first = -1;
    for (int i = 0; i < static_cast<int>(counted.size()) && first < 0; ++i)
        if (counted[i] != 0.0f) first = i;
    EXPECT_GE(first, 39);
    EXPECT_LE(first, 42);
}

TEST(EngineCore, StartAtBeginsAtTheMappedSampleAndPositionsFollowTheClock) {
    EngineSession::Options options;
    options.drift = 0.01;
    EngineSession session(options);
    EXPECT_LT(VE_getPosition(), 0);
    const double blockStart = session.driver->clock();
    const double nanosecondsPerFrame = 1e9 / 48000.0;
    VE_posit(1000);
    VE_startAt(blockStart + 1000 * nanosecondsPerFrame);
    session.render(40);
    ASSERT_GE(VE_getPosition(), 1000);
    // The mapping runs on the drifting sample clock: positions and times agree.
    const double now = VE_getCurrentBlockNanoSeconds();
    EXPECT_EQ(VE_samplePosAtNanoSeconds(now), VE_getPosition());
    const double perFrame = 1e9 / (48000.0 * 1.01);
    EXPECT_EQ(VE_samplePosAtNanoSeconds(now + 32 * perFrame), VE_getPosition() + 32);
}

TEST(EngineCore, StartAtSplitsTheBlockAtTheStartSample) {
    EngineSession session;
    const double clock = session.driver->clock();
    VE_posit(500);
    VE_startAt(clock + 10.0 * 1e9 / 48000.0);
    session.render(1);
    EXPECT_EQ(VE_getPosition(), 500 - 10) << "the block's first frame lies 10 frames before the start";
    session.render(1);
    EXPECT_EQ(VE_getPosition(), 500 - 10 + 64);
}

TEST(EngineCore, ErrorFlagsAreClearedByReading) {
    EngineSession session;
    VE_install_feeder([](std::int64_t first, std::int64_t, int channel) {
        for (int i = 0; i < 5000; ++i) {
            VE_Segment silence;
            silence.channel = channel;
            silence.position = first + i;
            silence.length = 1;
            VE_append_segment(&silence);
        }
        return 1;
    });
    VE_posit(0);
    session.render(1);
    std::int32_t detail = 0;
    EXPECT_TRUE(VE_error(&detail) & VE_ErrorTooManySegments);
    VE_install_feeder(nullptr);
    EXPECT_EQ(VE_error(&detail), 0u);
}

// What was raised since the last look is taken whole, once, whatever looks came between, and
// the disk's overload shows in the activity once.
TEST(EngineCore, EachRaiseIsTakenOnceWithItsDetail) {
    EngineSession session;
    zsp::Engine& engine = zsp::Engine::instance();
    std::int32_t detail = -1;
    engine.takeErrors(&detail);
    float processing = 0.0f;
    float disk = 0.0f;
    engine.activity(&processing, &disk);
    struct Case {
        const char* what;
        std::uint32_t flags;
        int detail;
        std::uint32_t taken;
        std::int32_t takenDetail;
        bool overload;
    };
    const Case cases[] {
        { "nothing raised", 0, 0, 0, 0, false },
        { "a flag alone", VE_ErrorOutOfMemory, 0, VE_ErrorOutOfMemory, 0, false },
        { "a flag with its detail", VE_ErrorSystem, 13, VE_ErrorSystem, 13, false },
        { "a slow disk", VE_ErrorDiskTooSlow, 0, VE_ErrorDiskTooSlow, 0, true },
        { "two raises between looks", VE_ErrorTimecodeStart | VE_ErrorDiskTooSlow | VE_ErrorSystem, 5,
          VE_ErrorTimecodeStart | VE_ErrorDiskTooSlow | VE_ErrorSystem, 5, true },
    };
    for (const Case& c : cases) {
        if (c.flags != 0) engine.raise(c.flags & ~VE_ErrorSystem, 0);
        if (c.flags & VE_ErrorSystem) engine.raise(VE_ErrorSystem, c.detail);
        const int flags = engine.activity(&processing, &disk);
        EXPECT_EQ((flags & 2) != 0, c.overload) << c.what;
        EXPECT_EQ(engine.activity(&processing, &disk) & 2, 0) << c.what << ": the overload showed twice";
        detail = -1;
        EXPECT_EQ(engine.takeErrors(&detail), c.taken) << c.what;
        EXPECT_EQ(detail, c.takenDetail) << c.what;
        detail = -1;
        EXPECT_EQ(engine.takeErrors(&detail), 0u) << c.what << ": taken twice";
        EXPECT_EQ(detail, 0) << c.what << ": its detail taken twice";
    }
}

TEST(EngineCore, DriverQueriesAnswerForTheNullDriver) {
    EngineSession session;
    char names[32][32] {};
    const int count = VE_getQORNDriverNames(names, 32);
    ASSERT_GE(count, 1);
    bool found = false;
    for (int i = 0; i < count; ++i) found |= std::strcmp(names[i], "Null") == 0;
    EXPECT_TRUE(found);
    char current[32] {};
    EXPECT_NE(VE_getCurrentQORNDriverName(current) & 0xffff, 0);
    EXPECT_STREQ(current, "Null");
    std::int32_t inputs = 0, outputs = 0;
    VE_getNumPorts(&inputs, &outputs);
    EXPECT_EQ(inputs, 4);
    EXPECT_EQ(outputs, 4);
    char port[64];
    std::int16_t info = 0;
    EXPECT_EQ(VE_getPortInfo(1, 3, port, &info), 1);
    EXPECT_NE(info, 0);
    EXPECT_EQ(VE_getPortInfo(1, 4, port, &info), 0);
    std::int32_t rate = 0;
    const std::uint32_t mask = VE_getSampleRates(&rate, 0);
    EXPECT_EQ(rate, 48000);
    EXPECT_TRUE(mask & (1u << 4));
    EXPECT_EQ(VE_getBlockSize(), 64);
    EXPECT_EQ(VE_getNumChannels(), 4);
    EXPECT_EQ(VE_addChannels(2), 6);
    EXPECT_EQ(VE_setQORNDriver("No Such Driver", 0), 0);
    EXPECT_STRNE(VE_getQORNError(), "");
    EXPECT_EQ(VE_enableThreadedProcessing(-1), std::thread::hardware_concurrency() > 1 ? 0 : -1) << "off at first";
}

TEST(EngineCore, PortListPicksTheDriverOutputs) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    VE_monitor(1, 0);
    const std::int32_t ports[] = { 0, 1, 3, 2 };  // inputs 0, 1; outputs 3, 2
    ASSERT_EQ(VE_setPorts(ports, 2, 2), 1);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    session.render(1);
    EXPECT_FLOAT_EQ(session.driver->kept(3).back(), 1.0f);
    EXPECT_FLOAT_EQ(session.driver->kept(0).back(), 0.0f);
    EXPECT_EQ(VE_getMasterBuffer(2), nullptr);
    const std::int32_t bad[] = { 0, 9 };
    EXPECT_EQ(VE_setPorts(bad, 1, 1), 0);
}

TEST(EngineCore, RealTimeNullDriverClocksBlocksOnItsThread) {
    NullDriver::Settings settings;
    settings.blockSize = 128;
    NullDriver::configure(settings);
    ASSERT_EQ(VE_setQORNDriver("Null", 0), 1);
    VE_OpenBlock block;
    ASSERT_EQ(VE_open(&block), 1);
    VE_posit(0);
    VE_startNow();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (VE_getPosition() < 4800 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(VE_getPosition(), 4800);
    VE_close();
}

}  // namespace zsp::test
