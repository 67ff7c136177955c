// The mixer keeps what each strip mixes into, and with which gains, from block to block: a
// change of a strip's gains, sends or output bus, or of the busses themselves (the ports in
// use, a submixer added), is heard from the next block on exactly as in a mixer that had it
// from the start.

#include "testsupport/engine/EngineSession.h"

#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test::routing {

namespace {

constexpr int blockFrames = 64;
constexpr int blocksBefore = 3;
constexpr int blocksAfter = 3;
constexpr int outputs = 6;
constexpr int capturedSends = 2;

float noiseInput(int, std::int64_t frame) {
    std::uint32_t seed = static_cast<std::uint32_t>(frame) * 2654435761u;
    seed ^= seed >> 15;
    seed *= 2246822519u;
    seed ^= seed >> 13;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
}

std::vector<float> sendCapture[capturedSends];

void captureSends() {
    for (int bus = 0; bus < capturedSends; ++bus) {
        const float* samples = VE_getSendBuffer(bus);
        sendCapture[bus].insert(sendCapture[bus].end(), samples, samples + VE_getBlockSize());
    }
}

void setPortsInUse(int outputPorts) {
    std::vector<std::int32_t> list = { 0, 1, 2, 3 };
    for (int port = 0; port < outputPorts; ++port) list.push_back(port);
    VE_setPorts(list.data(), 4, outputPorts);
}

// Channel 0 hears its input into outputs 0 and 1, sends after the fader into output 2 and
// into effect bus 1; channel 1, unchanged, beside it into outputs 0 and 1.
void arrange() {
    for (int c = 0; c < 2; ++c) {
        VE_monitor(1, c);
        VE_setChannelBus(c, 0);
        VE_setParam(c, VE_ParamGains, 16384 - c * 6000, 8192, 0);
    }
    VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
    VE_setParam(0, VE_ParamSendLevel, 20000, 0, 0);
    VE_setChannelFxBus(0, 0, 2);
    VE_setParam(0, VE_ParamSendEnable, 1, 0, 1);
    VE_setParam(0, VE_ParamSendLevel, 18000, 0, 1);
    VE_setChannelFxBus(0, 1, ~1);
}

struct Change {
    const char* name;
    std::function<void()> before;  // set up beside arrange, where the change needs it
    std::function<void()> change;
};

const Change changes[] = {
    { "the gains", [] {}, [] { VE_setParam(0, VE_ParamGains, 5000, 12000, 0); } },
    { "a send's level", [] {}, [] { VE_setParam(0, VE_ParamSendLevel, 15000, 0, 0); } },
    { "a send switched off", [] {}, [] { VE_setParam(0, VE_ParamSendEnable, 0, 0, 1); } },
    { "a send before the fader", [] {}, [] { VE_setParam(0, VE_ParamSendPre, 1, 0, 0); } },
    { "the sends bypassed", [] {}, [] { VE_setParam(0, VE_ParamSendBypass, 1, 0, 0); } },
    { "the output bus", [] {}, [] { VE_setChannelBus(0, 4); } },
    { "a send into another output", [] {}, [] { VE_setChannelFxBus(0, 0, 3); } },
    { "a send into an effect bus", [] {}, [] { VE_setChannelFxBus(0, 0, ~0); } },
    { "a send into an output not in use until the ports change", [] { setPortsInUse(2); },
      [] { setPortsInUse(outputs); } },
    { "a submixer added where the output bus points", [] { VE_setChannelBus(0, 1024); },
      [] {
          VE_addSubmixerChannel(0);
          VE_setSubmixerChannelBus(0, 4);
      } },
};

EngineSession::Options options() {
    EngineSession::Options options;
    options.channels = 2;
    options.blockSize = blockFrames;
    options.outputPorts = outputs;
    options.input = noiseInput;
    return options;
}

enum class When { Never, Later, FromStart };

// Every output and captured send over the blocks after the first blocksBefore: the change
// made once those had rendered, from the start or never.
std::vector<std::vector<float>> render(const Change& change, When when) {
    for (auto& capture : sendCapture) capture.clear();
    EngineSession session(options());
    VE_setExternalProcess(captureSends);
    // The ports in use outlast a session: each starts and ends with them all.
    setPortsInUse(outputs);
    arrange();
    change.before();
    if (when == When::FromStart) change.change();
    session.driver->renderBlocks(blocksBefore);
    if (when == When::Later) change.change();
    session.driver->renderBlocks(blocksAfter);
    setPortsInUse(outputs);
    std::vector<std::vector<float>> streams;
    for (int port = 0; port < outputs; ++port) streams.push_back(session.driver->kept(port));
    for (auto& capture : sendCapture) streams.push_back(capture);
    for (auto& stream : streams) {
        EXPECT_EQ(stream.size(), static_cast<std::size_t>((blocksBefore + blocksAfter) * blockFrames));
        stream.erase(stream.begin(), stream.begin() + blocksBefore * blockFrames);
    }
    return streams;
}

bool sameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t s = 0; s < a.size(); ++s)
        if (a[s].size() != b[s].size() || std::memcmp(a[s].data(), b[s].data(), a[s].size() * sizeof(float)) != 0)
            return false;
    return true;
}

}  // namespace

TEST(StripRouting, AChangeBetweenBlocksIsHeardFromTheNextBlockAsIfMadeFromTheStart) {
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<std::vector<float>> changedLater = render(change, When::Later);
        EXPECT_TRUE(sameBits(changedLater, render(change, When::FromStart)));
        // The change is heard.
        EXPECT_FALSE(sameBits(changedLater, render(change, When::Never)));
    }
}

}  // namespace zsp::test::routing
