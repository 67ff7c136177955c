#include "collect/CmText.h"
#include "ds2416/DS2416AttentuateValue.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416DynDecayReleaseValue.h"
#include "ds2416/DS2416DynHoldValue.h"
#include "ds2416/DS2416DynRangeValue.h"
#include "ds2416/DS2416DynThresholdValue.h"
#include "ds2416/DS2416EqFreqValue.h"
#include "ds2416/DS2416EqGainValue.h"
#include "ds2416/DS2416EqQValue.h"
#include "ds2416/DS2416EqTypeValue.h"
#include "ds2416/DS2416FaderValue.h"
#include "ds2416/DS2416InPatchValue.h"
#include "ds2416/DS2416MeterValue.h"
#include "ds2416/DS2416PanValue.h"
#include "ds2416/DS2416SendBusAuxLevelValue.h"
#include "ds2416/DS2416SendBusAuxModeValue.h"
#include "ds2416/DS2416ValueTexts.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The sample-rate code the device would have read, for the time texts.
class SampleRateScope {
public:
    explicit SampleRateScope(std::uint8_t code) : saved(DS2416Device::fsCode) { DS2416Device::fsCode = code; }
    ~SampleRateScope() { DS2416Device::fsCode = saved; }

private:
    std::uint8_t saved;
};

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

template <class T>
std::string textAt(int code, std::function<void(T&)> prepare = nullptr) {
    T value;
    if (prepare) prepare(value);
    value.setValue(code);
    return textOf(value);
}

template <class T>
std::string shortAt(int code, int length) {
    T value;
    value.setValue(code);
    CmText text;
    value.toDisplayString(text, length);
    return text.getChars();
}

struct TextCase {
    const char* what;
    std::string text;
    const char* expected;
};

}  // namespace

TEST(DS2416ValueText, EdgeCasesOfEveryTable) {
    const auto mode0 = [](DS2416FaderValue& v) { v.setMode(0); };
    const auto mode1 = [](DS2416FaderValue& v) { v.setMode(1); };
    const auto patch3 = [](DS2416InPatchValue& v) { v.setCardChannel(3); };
    DS2416EqTypeValue lowShelf;
    lowShelf.setValue(2);
    const auto outerBand = [&](DS2416EqQValue& v) {
        v.setMin(-1);
        v.setMax(41);
        v.setTypeValue(&lowShelf);
    };
    DS2416FaderValue typed;
    typed.fromString("-6");
    const TextCase cases[] {
        { "fader 0", textAt<DS2416FaderValue>(0), "-Inf" },
        { "fader 127 mode 1", textAt<DS2416FaderValue>(127, mode1), "0dB" },
        { "fader 127 mode 0", textAt<DS2416FaderValue>(127, mode0), "10.0dB" },
        { "fader 103 mode 0", textAt<DS2416FaderValue>(103, mode0), "0.0dB" },
        { "fader 1 mode 1", textAt<DS2416FaderValue>(1, mode1), "-120dB" },
        { "fader short at 6", shortAt<DS2416FaderValue>(103, 6), "0.0" },
        { "fader full at 7", shortAt<DS2416FaderValue>(103, 7), "0.0dB" },
        { "fader full at -1", shortAt<DS2416FaderValue>(103, -1), "0.0dB" },
        { "typed -6", textOf(typed), "-Inf" },
        { "pan centre", textAt<DS2416PanValue>(16), "<C>" },
        { "pan left", textAt<DS2416PanValue>(0), "L 16" },
        { "pan right", textAt<DS2416PanValue>(32), "R 16" },
        { "meter 32", textAt<DS2416MeterValue>(32), "0" },
        { "meter 0", textAt<DS2416MeterValue>(0), "-Inf" },
        { "meter 17", textAt<DS2416MeterValue>(17), "-16" },
        { "EQ gain 0", textAt<DS2416EqGainValue>(0), "0.0dB" },
        { "EQ gain -36", textAt<DS2416EqGainValue>(-36), "-18.0dB" },
        { "EQ gain short at 5", shortAt<DS2416EqGainValue>(3, 5), "1.5" },
        { "EQ gain full at 6", shortAt<DS2416EqGainValue>(3, 6), "1.5dB" },
        { "EQ frequency 72", textAt<DS2416EqFreqValue>(72), "1.00kHz" },
        { "EQ frequency 36", textAt<DS2416EqFreqValue>(36), "125Hz" },
        { "EQ frequency 124 short", shortAt<DS2416EqFreqValue>(124, 6), "20k" },
        { "EQ frequency below range", textAt<DS2416EqFreqValue>(0), "21Hz" },
        { "EQ Q 41 on a low shelf", textAt<DS2416EqQValue>(41, outerBand), "L.Shelv" },
        { "EQ Q 0", textAt<DS2416EqQValue>(0), "10.0" },
        { "EQ Q 40", textAt<DS2416EqQValue>(40), "0.10" },
        { "EQ Q 41 without a type", textAt<DS2416EqQValue>(41, [](DS2416EqQValue& v) { v.setMax(41); }), "" },
        { "input patch 3 of channel 3", textAt<DS2416InPatchValue>(3, patch3), "IOB2-4" },
        { "input patch 1 of channel 3 refused", textAt<DS2416InPatchValue>(1, patch3), "ZSP 4" },
        { "input patch 2 of channel 3 refused", textAt<DS2416InPatchValue>(2, patch3), "ZSP 4" },
        { "attenuator 96", textAt<DS2416AttentuateValue>(96), "0 dB" },
        { "threshold 0", textAt<DS2416DynThresholdValue>(0), "-54 dB" },
        { "range 70", textAt<DS2416DynRangeValue>(70), "0dB" },
        { "send level 0", textAt<DS2416SendBusAuxLevelValue>(0), "-Inf" },
        { "send level 7", textAt<DS2416SendBusAuxLevelValue>(7), "-86.6dB" },
        { "send level 127", textAt<DS2416SendBusAuxLevelValue>(127), "0dB" },
        { "send mode 1", textAt<DS2416SendBusAuxModeValue>(1), "Post" },
        { "send mode 2", textAt<DS2416SendBusAuxModeValue>(2), "Pre" },
        { "strip kind 11", textAt<DS2416ViewConfigValue>(11, [](DS2416ViewConfigValue& v) { v.setMax(15); }),
          "Narrow" },
        { "strip kind 3", textAt<DS2416ViewConfigValue>(3, [](DS2416ViewConfigValue& v) { v.setMax(15); }), "Unknown" },
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(DS2416ValueText, InputSourcesCountUpWithinTheirGroups) {
    const struct {
        int channel;
        int code;
        const char* expected;
    } cases[] {
        { 0, 0, "ZSP 1" },  { 7, 3, "IOB2-8" },  { 8, 1, "IOB1-1" },  { 11, 2, "SUB 4" },  { 12, 1, "IOA1-1" },
        { 15, 2, "SUB 8" }, { 15, 3, "IOA2-8" }, { 16, 0, "A In L" }, { 19, 0, "D In R" }, { 19, 1, "IOA1-4" },
        { 20, 0, "FX1 L" }, { 23, 0, "FX2 R" },  { 23, 1, "" },       { 22, 2, "SUB 7" },  { 0, 1, "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DS2416ValueTexts::inputSource(c.channel, c.code), c.expected) << c.channel << "/" << c.code;
    }
}

// The rows the card's tables list; the one row whose stored text is a unit off plain
// rounding (code 63 at 44.1 kHz, "725ms") follows the rule here.
TEST(DS2416ValueText, TimeTextsFollowTheSampleRateCode) {
    const struct {
        int code;
        const char* texts[3];
    } decay[] {
        { 0, { "8ms", "6ms", "5ms" } },         { 32, { "264ms", "192ms", "176ms" } },
        { 33, { "280ms", "203ms", "187ms" } },  { 63, { "1.00s", "726ms", "667ms" } },
        { 64, { "1.03s", "749ms", "688ms" } },  { 128, { "16.4s", "11.9s", "10.9s" } },
        { 159, { "63.5s", "46.1s", "42.3s" } },
    },
        hold[] {
            { 0, { "0.03ms", "0.02ms", "0.02ms" } },  { 32, { "1.03ms", "0.75ms", "0.69ms" } },
            { 33, { "1.09ms", "0.79ms", "0.73ms" } }, { 84, { "10.0ms", "7.28ms", "6.69ms" } },
            { 137, { "100ms", "72.6ms", "66.7ms" } }, { 192, { "1.02s", "743ms", "683ms" } },
            { 215, { "2.94s", "2.14s", "1.96s" } },
        };
    for (int column = 0; column < 3; ++column) {
        const SampleRateScope rate(static_cast<std::uint8_t>(column + 1));
        for (const auto& row : decay) {
            EXPECT_EQ(textAt<DS2416DynDecayReleaseValue>(row.code), row.texts[column]) << row.code << "/" << column;
        }
        for (const auto& row : hold) {
            EXPECT_EQ(textAt<DS2416DynHoldValue>(row.code), row.texts[column]) << row.code << "/" << column;
        }
    }
    // Any code but 2 and 3 reads the 32 kHz column.
    const SampleRateScope other(7);
    EXPECT_EQ(textAt<DS2416DynDecayReleaseValue>(159), "63.5s");
}

namespace {

// The times recomputed from the rule alone, by a program nobody here wrote the tables for.
constexpr const char* valueTextPeerScript = R"(
def steps(c):
    n = 33 if c > 32 else c + 1
    for k in range(33, c + 1):
        n += 2 ** (1 + (k - 33) // 16)
    return n

def decay(c, rate):
    s = steps(c) * 256 / rate
    if s < 1:
        return '%.0fms' % (s * 1000)
    return ('%.2fs' if s < 10 else '%.1fs') % s

def hold(c, rate):
    s = steps(c) / rate
    if s >= 1:
        return ('%.2fs' if s < 10 else '%.1fs') % s
    ms = s * 1000
    return ('%.2fms' if ms < 10 else '%.1fms' if ms < 100 else '%.0fms') % ms

for code, rate in ((1, 32000.0), (2, 44100.0), (3, 48000.0)):
    for c in range(160):
        print('decay', code, c, decay(c, rate))
    for c in range(216):
        print('hold', code, c, hold(c, rate))
)";

}  // namespace

TEST(DS2416ValueTextPeer, TimeTextsMatchTheRuleRecomputedInPython) {
    testsupport::TemporaryFolder folder;
    const std::string script = folder.file("times.py");
    std::ofstream(script) << valueTextPeerScript;
    std::istringstream lines(testsupport::runCommand("timeout 60 python3 " + script));
    std::string kind;
    int sampleRateCode = 0;
    int code = 0;
    std::string expected;
    int compared = 0;
    while (lines >> kind >> sampleRateCode >> code >> expected) {
        const SampleRateScope rate(static_cast<std::uint8_t>(sampleRateCode));
        const std::string ours =
            kind == "decay" ? textAt<DS2416DynDecayReleaseValue>(code) : textAt<DS2416DynHoldValue>(code);
        EXPECT_EQ(ours, expected) << kind << " " << sampleRateCode << " " << code;
        ++compared;
    }
    EXPECT_EQ(compared, 3 * (160 + 216));
}
