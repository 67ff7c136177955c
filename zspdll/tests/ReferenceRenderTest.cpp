// The block core's output against a stored rendering: a table of channel strips (equaliser
// types, gains, frequencies and qualities, pans, pre and post sends, changes scheduled
// inside a block), each strip played from a source of another stored format. The kernels
// may be rearranged for speed, but what they render may differ only by float rounding.
//
// The stored rendering (data/reference-render.f32) was made by this test from the engine
// once its equaliser took the EQ curve's band designs: with ZSPDLL_WRITE_REFERENCE=<file> set, the test
// writes what it renders to that file instead of comparing. Layout: for each case its left
// and right output, then the four send busses; each stream `frames` little-endian floats.

#include "testsupport/engine/EngineSession.h"

#include "zspdll/SampleKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int blockFrames = 128;
constexpr int blocks = 12;
constexpr int frames = blockFrames * blocks;
constexpr int sendStreams = 4;
constexpr float tolerance = 1e-6f;

enum BandType { Off = -1, ReadAsPeak = 0, Peak = 1, HighShelf = 2, LowShelf = 3, LowCut = 4, HighCut = 5 };

struct Band {
    BandType type { Off };
    double gainDb { 0 };
    double frequency { 1000 };
    double quality { 0.7071 };
};

struct Send {
    int level { 0 };  // fader position; 0: off
    bool pre { false };
    int bus { 0 };
};

struct Case {
    const char* name;
    Band band[4];
    bool bypass;
    int left;  // 1.14 gains
    int right;
    Send send[2];
};

// Engine parameter values of the equaliser's settings.
int typeValue(BandType type) {
    return static_cast<int>(std::lround(static_cast<int>(type) * 32767.0 / 5.0));
}

int gainValue(double db) {
    return static_cast<int>(std::lround(16383.0 + db / 24.0 * 16383.0));
}

int frequencyValue(double hz) {
    return static_cast<int>(std::lround((hz - 20.0) / 19980.0 * 32767.0));
}

int qualityValue(double q) {
    return static_cast<int>(std::lround(std::clamp((q - 0.33) / 35.67, 0.0, 1.0) * 32767.0));
}

const Case cases[] = {
    { "peak boost, centre", { { Peak, 12, 1000, 1.0 } }, false, 11585, 11585, { { 25856, false, 0 } } },
    { "narrow peak cut, hard left", { { Peak, -18, 100, 8.0 } }, false, 16384, 0, { { 20000, true, 1 } } },
    { "shelves, right of centre",
      { { HighShelf, 6, 8000, 0.7 }, { LowShelf, -6, 200, 0.7 } },
      false,
      8000,
      14000,
      { { 25856, false, 2 }, { 18688, true, 3 } } },
    { "low and high cut",
      { {}, { LowCut, 0, 80, 0.7071 }, {}, { HighCut, 0, 12000, 0.7071 } },
      false,
      16384,
      16384,
      { { 30000, true, 0 } } },
    { "four bands at the low end",
      { { Peak, 24, 40, 10 }, { LowShelf, 9, 20, 0.5 }, { Peak, -12, 300, 2 }, { HighShelf, -3, 3000, 1 } },
      false,
      4000,
      4000,
      { { 25856, false, 1 } } },
    { "bypassed equaliser",
      { { Peak, 24, 500, 4 }, { HighCut, 0, 200, 1 } },
      true,
      16384,
      8192,
      { { 25856, false, 3 } } },
    { "gains only", {}, false, 16384, 16384, { { 25856, true, 0 }, { 25856, false, 1 } } },
    { "type value 0 read as peak, full cut", { { ReadAsPeak, -24, 2500, 3 } }, false, 12000, 3000, {} },
    { "peak above the highest frequency",
      { { Peak, 12, 20000, 1 }, {}, { LowCut, 0, 20, 0.3 } },
      false,
      16384,
      16384,
      { { 32767, false, 2 } } },
    { "double gain with a low boost", { { LowShelf, 12, 150, 0.7 } }, false, 32767, 16384, { { 10000, false, 3 } } },
    { "changes inside blocks",
      { { Peak, 6, 2000, 1.5 }, { HighShelf, 3, 6000, 0.8 } },
      false,
      16384,
      16384,
      { { 25856, false, 0 }, { 25856, true, 2 } } },
    { "second and fourth band",
      { {}, { Peak, 9, 700, 0.9 }, {}, { HighCut, 0, 9000, 2 } },
      false,
      9000,
      15000,
      { { 22000, false, 1 }, { 22000, true, 1 } } },
};
constexpr int caseCount = static_cast<int>(std::size(cases));
constexpr int changingCase = 10;

// The stored formats the cases play from, in turn.
const SampleKernels::StoredFormat sourceFormats[] = {
    { 32, 2, false }, { 24, 1, false }, { 16, 1, true }, { 32, 1, true }, { 24, 1, true }, { 32, 2, true },
};

std::vector<std::vector<unsigned char>> sources;

float signal(int channel, int frame) {
    std::uint32_t seed = static_cast<std::uint32_t>(frame) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u;
    seed ^= seed >> 15;
    seed *= 2246822519u;
    seed ^= seed >> 13;
    const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    const double tone = std::sin(2.0 * M_PI * (55.0 * (channel + 1)) * frame / 48000.0);
    return 0.1f * noise + static_cast<float>(0.05 * tone);
}

const SampleKernels::StoredFormat& formatOf(int channel) {
    return sourceFormats[channel % std::size(sourceFormats)];
}

void makeSources() {
    sources.assign(caseCount, {});
    std::vector<float> samples(frames);
    for (int c = 0; c < caseCount; ++c) {
        for (int i = 0; i < frames; ++i) samples[i] = signal(c, i);
        sources[c].assign(static_cast<std::size_t>(frames) * formatOf(c).bytes(), 0);
        SampleKernels::encode(samples.data(), frames, formatOf(c), sources[c].data());
    }
}

int feedSource(std::int64_t first, std::int64_t end, int channel) {
    if (channel < 0 || channel >= caseCount || first >= frames) return 1;
    const SampleKernels::StoredFormat& format = formatOf(channel);
    VE_Segment segment;
    segment.channel = channel;
    segment.position = first;
    segment.fileOffset = first;
    segment.length = std::min<std::int64_t>(end, frames) - first;
    segment.bits = format.bits;
    segment.sampleType = static_cast<std::int16_t>(format.sampleType);
    segment.byteSwapped = format.bigEndian ? 1 : 0;
    segment.format = format.bits == 32 ? VE_FormatMono32 : VE_FormatMono;
    segment.memory = sources[channel].data();
    VE_append_segment(&segment);
    return 1;
}

std::vector<float> sendCapture[sendStreams];

void captureSends() {
    for (int bus = 0; bus < sendStreams; ++bus) {
        const float* samples = VE_getSendBuffer(bus);
        sendCapture[bus].insert(sendCapture[bus].end(), samples, samples + VE_getBlockSize());
    }
}

void setBand(int channel, int index, const Band& band) {
    VE_setParam(channel, VE_ParamEqEnable, band.type != Off, 0, index);
    if (band.type == Off) return;
    VE_setParam(channel, VE_ParamEqType, typeValue(band.type), 0, index);
    VE_setParam(channel, VE_ParamEqGain, gainValue(band.gainDb), 0, index);
    VE_setParam(channel, VE_ParamEqFrequency, frequencyValue(band.frequency), 0, index);
    VE_setParam(channel, VE_ParamEqQuality, qualityValue(band.quality), 0, index);
}

void setUpCase(int channel, const Case& c) {
    for (int b = 0; b < 4; ++b) setBand(channel, b, c.band[b]);
    VE_setParam(channel, VE_ParamEqBypass, c.bypass, 0, 0);
    VE_setParam(channel, VE_ParamGains, c.left, c.right, 0);
    VE_setChannelBus(channel, 2 * channel);
    for (int s = 0; s < 2; ++s) {
        const Send& send = c.send[s];
        VE_setParam(channel, VE_ParamSendEnable, send.level > 0, 0, s);
        VE_setParam(channel, VE_ParamSendLevel, send.level, 0, s);
        VE_setParam(channel, VE_ParamSendPre, send.pre, 0, s);
        VE_setChannelFxBus(channel, s, ~send.bus);
    }
}

// Changes that fall inside blocks: the strip renders in pieces around them.
void scheduleChanges() {
    VE_scheduleParam(700, changingCase, VE_ParamGains, 6000, 16000, 0);
    VE_scheduleParam(1000, changingCase, VE_ParamEqGain, gainValue(-9), 0, 0);
    VE_scheduleParam(1001, changingCase, VE_ParamSendLevel, 18688, 0, 1);
    VE_scheduleParam(1200, changingCase, VE_ParamEqType, typeValue(LowShelf), 0, 1);
    VE_scheduleParam(1290, changingCase, VE_ParamEqEnable, 0, 0, 0);
}

// The streams of the layout above.
std::vector<std::vector<float>> render() {
    makeSources();
    for (auto& capture : sendCapture) capture.clear();
    EngineSession::Options options;
    options.channels = caseCount;
    options.blockSize = blockFrames;
    options.outputPorts = 2 * caseCount;
    EngineSession session(options);
    VE_install_feeder(feedSource);
    VE_setExternalProcess(captureSends);
    for (int c = 0; c < caseCount; ++c) setUpCase(c, cases[c]);
    VE_posit(0);
    VE_startNow();
    scheduleChanges();
    session.render(blocks);
    std::vector<std::vector<float>> streams;
    for (int port = 0; port < 2 * caseCount; ++port) streams.push_back(session.driver->kept(port));
    for (auto& capture : sendCapture) streams.push_back(capture);
    return streams;
}

std::string referencePath() {
    return TARVEX_SOURCE_DIR "/zspdll/tests/data/reference-render.f32";
}

void write(const std::string& path, const std::vector<std::vector<float>>& streams) {
    std::ofstream file(path, std::ios::binary);
    for (const auto& stream : streams) {
        for (float sample : stream) {
            std::uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            const unsigned char bytes[4] = { static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                             static_cast<unsigned char>(bits >> 16),
                                             static_cast<unsigned char>(bits >> 24) };
            file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
}

std::vector<std::vector<float>> read(const std::string& path, int streamCount) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::vector<float>> streams(streamCount, std::vector<float>(frames));
    for (auto& stream : streams) {
        for (float& sample : stream) {
            unsigned char bytes[4] {};
            if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return {};
            const std::uint32_t bits =
                bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
            std::memcpy(&sample, &bits, sizeof sample);
        }
    }
    return streams;
}

std::string streamName(int stream) {
    if (stream < 2 * caseCount) return std::string(cases[stream / 2].name) + (stream % 2 ? ", right" : ", left");
    return "send bus " + std::to_string(stream - 2 * caseCount);
}

// Every stream within float rounding of the stored one, and sounding where it should.
void compareWithStored(const std::vector<std::vector<float>>& rendered) {
    const std::vector<std::vector<float>> stored = read(referencePath(), static_cast<int>(rendered.size()));
    ASSERT_FALSE(stored.empty()) << "no complete stored rendering at " << referencePath();
    for (std::size_t s = 0; s < rendered.size(); ++s) {
        float loudest = 0.0f;
        float worst = 0.0f;
        int worstFrame = 0;
        for (int i = 0; i < frames; ++i) {
            loudest = std::max(loudest, std::fabs(stored[s][i]));
            const float difference = std::fabs(rendered[s][i] - stored[s][i]);
            if (difference > worst) {
                worst = difference;
                worstFrame = i;
            }
        }
        EXPECT_LE(worst, tolerance) << streamName(static_cast<int>(s)) << ", frame " << worstFrame;
        const bool silent = s < 2 * caseCount && cases[s / 2].right == 0 && s % 2 == 1;
        EXPECT_EQ(loudest > 0.0f, !silent) << streamName(static_cast<int>(s));
    }
}

}  // namespace

TEST(ReferenceRender, TableOfStripsRendersAsStoredOnEveryKernelPath) {
    const SampleKernels::Path chosen = SampleKernels::activePath();
    using Path = SampleKernels::Path;
    for (const Path path : { Path::Baseline, Path::Avx2Fma, Path::Avx512 }) {
        if (!SampleKernels::choosePath(path)) continue;
        SCOPED_TRACE(path == Path::Baseline  ? "baseline kernels"
                     : path == Path::Avx2Fma ? "AVX2 and FMA kernels"
                                             : "AVX-512 kernels");
        const std::vector<std::vector<float>> rendered = render();
        ASSERT_EQ(rendered.size(), static_cast<std::size_t>(2 * caseCount + sendStreams));
        for (const auto& stream : rendered) ASSERT_EQ(stream.size(), static_cast<std::size_t>(frames));
        if (const char* target = std::getenv("ZSPDLL_WRITE_REFERENCE")) {
            write(target, rendered);
            GTEST_SKIP() << "wrote the rendering to " << target;
        }
        compareWithStored(rendered);
    }
    SampleKernels::choosePath(chosen);
}

}  // namespace zsp::test
