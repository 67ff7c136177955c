#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPVolumeScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct GainSend {
    std::string name;
    std::int64_t channel;
    std::int64_t left;
    std::int64_t right;
};

// The gain sends (parameter 1) in the log, in order.
std::vector<GainSend> gainSends(const zsp::VeCallLog& log) {
    std::vector<GainSend> sends;
    for (const auto& call : log.calls()) {
        const bool scheduled = call.name.find("schedule") != std::string::npos;
        const std::size_t first = scheduled ? 1 : 0;
        if (call.name.find("Param") == std::string::npos || call.integer(first + 1) != VE_ParamGains) continue;
        sends.push_back({ call.name, call.integer(first), call.integer(first + 2), call.integer(first + 3) });
    }
    return sends;
}

}  // namespace

TEST(VolumeScale, FaderCurveTable) {
    struct Case {
        int position;
        double gain;
    } cases[] = { { 25856, 1.0 }, { 32767, 2.0 }, { 0, 0.0 } };
    for (const Case& c : cases) EXPECT_EQ(ZSPVolumeScale::faderToGain(c.position), c.gain) << c.position;
    EXPECT_NEAR(ZSPVolumeScale::faderToGain(18688), 0.5, 1e-6);
    EXPECT_NEAR(ZSPVolumeScale::gainToFader(1.0), 25856, 1);
    EXPECT_NEAR(ZSPVolumeScale::gainToFader(0.5), 18688, 1);
}

TEST(VolumeScale, TypedLevels) {
    struct Case {
        const char* text;
        double db;  // the level the position must stand for
    } cases[] = { { "+12", 6.0 }, { "-90", -100.0 }, { "1,5", 1.5 }, { "1.5", 1.5 }, { "0", 0.0 }, { "-3", -3.0 } };
    for (const Case& c : cases) {
        const int position = ZSPVolumeScale::parseFaderText(c.text);
        EXPECT_EQ(position, ZSPVolumeScale::gainToFader(std::pow(10.0, c.db / 20.0))) << c.text;
    }
    EXPECT_EQ(ZSPVolumeScale::faderToGain(ZSPVolumeScale::parseFaderText("-oo")), 0.0);
    EXPECT_EQ(ZSPVolumeScale::parseFaderText("-o"), ZSPVolumeScale::parseFaderText("0")) << "not the silence text";
}

TEST(VolumeScale, TablesAndTexts) {
    const ZSPVolumeScale& scale = ZSPVolumeScale::instance();
    struct Row {
        int index;
        int gain;
    } rows[] = { { 0, 0 },       { 1, 1 },       { 36, 1944 },   { 72, 7776 },  { 73, 8192 },
                 { 100, 16091 }, { 101, 16384 }, { 126, 32137 }, { 127, 32767 } };
    for (const Row& r : rows) EXPECT_EQ(scale.gainAt(r.index), r.gain) << r.index;
    EXPECT_EQ(scale.indexToGain(101 + 128), 16384 << 16) << "only the low 7 bits choose";
    EXPECT_STREQ(scale.gainText(101), "0.00");
    EXPECT_STREQ(scale.gainText(0), "-oo");
    EXPECT_STREQ(scale.meterText(127 << 8), "0.00");
    EXPECT_EQ(scale.meterPosition(127 << 8), 127 * 256);
    EXPECT_EQ(scale.meterPosition(10 << 8), static_cast<int>(256 * 2.771875 * 10));
    char text[ZSPVolumeScale::textSize];
    ZSPVolumeScale::faderText(32767, text);
    EXPECT_STREQ(text, "6.02");
    ZSPVolumeScale::faderText(0, text);
    EXPECT_STREQ(text, "-oo");
}

TEST(GainTable, CentredMonoAtUnityPerPanMode) {
    struct Case {
        int mode;
        bool centreSwitch;
        int side;
    } cases[] = {
        { 0, false, 8191 }, { 1, false, 11597 }, { 1, true, 12287 }, { 2, false, 16384 }, { 5, false, 8191 }
    };
    for (const Case& c : cases) {
        ZSPGainTable table;
        table.setCentreSwitch(c.centreSwitch);
        table.setPanMode(c.mode);
        zsp::VeCallLog log;
        table.setAll(3, ZSPGainTable::defaultVolume, ZSPGainTable::centrePan, false);
        const auto sends = gainSends(log);
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].name, "VE_setParam");
        EXPECT_EQ(sends[0].channel, 3);
        EXPECT_EQ(sends[0].left, c.side) << "mode " << c.mode;
        EXPECT_EQ(sends[0].right, c.side) << "mode " << c.mode;
    }
}

TEST(GainTable, PanLawAwayFromTheCentre) {
    ZSPGainTable table;
    struct Case {
        int pan;
        int mode;
        int left;
        int right;
    } cases[] = {
        { 0, 1, 16383, 0 },
        { 32767, 0, 0, 16383 },
        { 8192, 0, (24575 * 32767) >> 16, (8192 * 32767) >> 16 },
        { 8192, 2, 16383, (16384 * 32767) >> 16 },
        { 24576, 2, (16382 * 32767) >> 16, 16383 },
    };
    for (const Case& c : cases) {
        const auto g = table.panLaw(ZSPGainTable::defaultVolume, c.pan, c.mode);
        EXPECT_EQ(g.left, c.left) << c.pan << " mode " << c.mode;
        EXPECT_EQ(g.right, c.right) << c.pan << " mode " << c.mode;
    }
    const auto third = table.panLaw(ZSPGainTable::defaultVolume, 8192, 1);
    EXPECT_GT(third.left, third.right);
}

TEST(GainTable, StereoPairSplitsAndMutes) {
    ZSPGainTable table;
    table.setStereo(4, true);
    zsp::VeCallLog log;
    table.setMute(-1, 4, true);
    auto sends = gainSends(log);
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].channel, 4);
    EXPECT_EQ(sends[1].channel, 5);
    for (const auto& s : sends) EXPECT_EQ(s.left + s.right, 0);
    EXPECT_TRUE(table.isMuted(5)) << "the right side answers the left side's mute";
    log.clear();
    table.setMute(-1, 4, false);
    sends = gainSends(log);
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].left, 16384);
    EXPECT_EQ(sends[0].right, 0);
    EXPECT_EQ(sends[1].left, 0);
    EXPECT_EQ(sends[1].right, 16384);
}

TEST(GainTable, ScheduledAndSubmixerSends) {
    ZSPGainTable table;
    table.setPanMode(2);
    zsp::VeCallLog log;
    table.setVolume(5000, 10, 32767);
    table.setMute(7000, 10, true);
    table.setVolume(-1, 600, ZSPGainTable::defaultVolume);
    EXPECT_EQ(table.setVolume(-1, 630, 0), 0) << "no such channel";
    auto sends = gainSends(log);
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_EQ(sends[0].name, "VE_scheduleParam");
    EXPECT_EQ(sends[0].left, 32767) << "double gain, centred: (2 x 32767 x 32768) >> 16";
    EXPECT_EQ(sends[1].left, 0);
    EXPECT_EQ(sends[2].name, "VE_setSubmixerParam");
    EXPECT_EQ(sends[2].channel, 98);
    table.clearScheduled(10);
    log.clear();
    table.setPanMode(0);
    bool sawTen = false;
    for (const auto& s : gainSends(log))
        if (s.channel == 10 && s.name == "VE_setParam") sawTen = true;
    EXPECT_TRUE(sawTen) << "a new pan mode sends every channel again";
}

TEST(GainTable, AnUnchangedPanModeSendsNothing) {
    ZSPGainTable table;
    zsp::VeCallLog log;
    table.setPanMode(ZSPGainTable::defaultPanMode);
    EXPECT_TRUE(gainSends(log).empty());
    table.setStereo(2, true);
    table.setPanMode(0);
    int toRight = 0;
    for (const auto& s : gainSends(log)) {
        if (s.channel != 3 || s.name != "VE_setParam") continue;
        ++toRight;
        EXPECT_EQ(s.left, 0) << "the right side of a pair gets only its right gain";
    }
    EXPECT_EQ(toRight, 2) << "sent once at time 0 and once now, through the left entry only";
}
