#include "aoperator/AGainOp.h"
#include "devices/PController.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterBusValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// An output bus table of eight ports, the first four active, noting the levels it gets.
class PortTable : public ZSPHostLink {
public:
    PortTable() { install(this); }
    ~PortTable() override { install(nullptr); }
    PortTable(const PortTable&) = delete;
    PortTable& operator=(const PortTable&) = delete;

    int countOutputPorts() const override { return 8; }
    bool isOutputPortActive(int port) const override { return port < 8 && activePorts[port]; }
    void setOutputPortLevel(int port, int level) override { levels[port] = level; }
    void scheduleOutputPortLevel(std::int64_t sample, int port, int level) override {
        scheduled[port] = level;
        samples.push_back(sample);
    }
    void setOutputPairActive(int pair, bool on) override { activePorts[2 * pair] = activePorts[2 * pair + 1] = on; }

    bool activePorts[8] { true, true, true, true, false, false, false, false };
    std::map<int, int> levels;
    std::map<int, int> scheduled;
    std::vector<std::int64_t> samples;
};

// Keeps what is recorded for automation.
class Recorder : public PController {
public:
    struct Change {
        double time;
        std::int32_t tag;
        float value;
        bool touching;
    };
    void recordParameter(double time, std::int32_t tag, float value, bool touching) override {
        changes.push_back({ time, tag, value, touching });
    }
    std::vector<Change> changes;
};

class TestOutputs : public ZSPMasterOutputs {
public:
    explicit TestOutputs(PController* owner = nullptr) : ZSPMasterOutputs(owner) { gain.createPorts(); }
    AGainOp* gainOperator() const override { return withGain ? const_cast<AGainOp*>(&gain) : nullptr; }
    bool altHeld() const override { return alt; }
    bool engineRecording() const override { return recording; }
    void showAlert(const char* text) override { alerts.emplace_back(text); }
    double clockSeconds() const override { return 12.5; }

    AGainOp gain { 8 };
    bool withGain { true };
    bool alt { false };
    bool recording { false };
    std::vector<std::string> alerts;
};

}  // namespace

TEST(MasterOutputs, TheSpeakerFactorFollowsTheGainLawCappedAtFullScale) {
    EXPECT_DOUBLE_EQ(ZSPMasterOutputs::speakerFactor(25856, 25856), 1.0);
    EXPECT_NEAR(ZSPMasterOutputs::speakerFactor(32767, 32767), 2.0, 1e-6) << "the product is capped at 32767";
    EXPECT_NEAR(ZSPMasterOutputs::speakerFactor(18688, 25856), 18688.0 * 18688.0 * 1.4316747e-9, 1e-6);
    EXPECT_NEAR(ZSPMasterOutputs::speakerFactor(25856, 12928), 12928.0 * 12928.0 * 1.4316747e-9, 1e-6);
}

TEST(MasterOutputs, TheFirstActivePortsAreTheSpeakers) {
    PortTable table;
    TestOutputs outputs;
    EXPECT_EQ(outputs.speakerOfPort(0), 0);
    EXPECT_EQ(outputs.speakerOfPort(1), 1);
    EXPECT_EQ(outputs.speakerOfPort(2), -1);
    outputs.setOutputLevel(-1, 1, 32767);
    outputs.setOutputLevel(-1, 2, 20000);
    EXPECT_EQ(table.levels[1], 25856) << "a speaker port is unity in the table";
    EXPECT_NEAR(outputs.gain.getGain(1), 2.0f, 1e-5f) << "its level goes to the master gain";
    EXPECT_EQ(table.levels[2], 20000) << "any other port's level goes to the table";

    outputs.getPairActive(0)->userSetValue(0);
    EXPECT_FALSE(table.activePorts[0]);
    EXPECT_EQ(outputs.speakerOfPort(2), 0) << "pair 0 off: ports 2 and 3 are the speakers";
    EXPECT_EQ(outputs.speakerOfPort(3), 1);
    EXPECT_EQ(table.levels[2], 25856);

    outputs.withGain = false;
    outputs.setOutputLevel(-1, 3, 1000);
    EXPECT_EQ(table.levels[3], 25856) << "without the operator a speaker is unity and nothing else";
}

TEST(MasterOutputs, AMasterGainScalesEverySpeaker) {
    PortTable table;
    TestOutputs outputs;
    outputs.getOutputVolume(0)->setValue(32767);
    outputs.masterGainChanged(32767);
    EXPECT_NEAR(outputs.gain.getGain(0), 2.0f, 1e-5f);
    EXPECT_NEAR(outputs.gain.getGain(1), ZSPMasterOutputs::speakerFactor(25856, 32767), 1e-6);
    EXPECT_EQ(outputs.gain.getGain(2), 1.0f) << "two speakers: the third is left as it was";
}

TEST(MasterOutputs, LinkedPortsMoveTogetherUnlessAltIsHeld) {
    PortTable table;
    TestOutputs outputs;
    outputs.getPairLinked(2)->setValue(1);
    outputs.getOutputVolume(5)->userSetValue(20000);
    EXPECT_EQ(outputs.getOutputVolume(4)->getValue(), 20000);
    outputs.alt = true;
    outputs.getOutputVolume(5)->userSetValue(10000);
    EXPECT_EQ(outputs.getOutputVolume(4)->getValue(), 20000) << "Alt moves one port";
    outputs.alt = false;
    outputs.getOutputVolume(2)->userSetValue(5000);
    EXPECT_EQ(outputs.getOutputVolume(3)->getValue(), 25856) << "pair 1 is not linked";
}

TEST(MasterOutputs, VolumeChangesAreRecordedForAutomationBothPortsOfALinkedPair) {
    PortTable table;
    Recorder recorder;
    TestOutputs outputs(&recorder);
    const std::int32_t mvl0 = ZSPMasterOutputs::outputVolumeFirstTag;
    outputs.getOutputVolume(6)->userSetValue(32767);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].tag, mvl0 + 6);
    EXPECT_FLOAT_EQ(recorder.changes[0].value, 1.0f);
    EXPECT_DOUBLE_EQ(recorder.changes[0].time, 12.5) << "at the transport's time";
    EXPECT_FALSE(recorder.changes[0].touching);

    recorder.changes.clear();
    outputs.getPairLinked(2)->setValue(1);
    outputs.getOutputVolume(5)->lockUserEdit();
    outputs.getOutputVolume(5)->userSetValue(0);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].tag, mvl0 + 5);
    EXPECT_EQ(recorder.changes[1].tag, mvl0 + 4) << "the partner follows and is recorded";
    EXPECT_TRUE(recorder.changes[0].touching) << "the user holds the fader";
    EXPECT_FLOAT_EQ(recorder.changes[1].value, 0.0f);
}

TEST(MasterOutputs, VolumeAutomationHonoursLinksAndTheUsersHold) {
    PortTable table;
    TestOutputs outputs;
    outputs.getPairLinked(1)->setValue(1);
    struct Step {
        int port;
        int level;
        bool locked;
        std::map<int, int> sent;
    };
    const Step steps[] {
        { 4, 12000, false, { { 4, 12000 } } },
        { 4, 13000, true, {} },
        { 3, 14000, false, {} },
        { 2, 15000, false, { { 2, 15000 }, { 3, 15000 } } },
    };
    for (const Step& step : steps) {
        table.scheduled.clear();
        table.samples.clear();
        if (step.locked) outputs.getOutputVolume(step.port)->lockUserEdit();
        outputs.scheduleVolume(480.0, step.port, step.level);
        outputs.getOutputVolume(step.port)->unlockUserEdit();
        EXPECT_EQ(table.scheduled, step.sent) << "port " << step.port;
        EXPECT_EQ(table.samples, std::vector<std::int64_t>(step.sent.size(), 480)) << "port " << step.port;
        EXPECT_TRUE(table.levels.empty()) << "port " << step.port << ": nothing applies before its sample";
    }

    EXPECT_TRUE(outputs.applyVolume(6, 0.5f));
    EXPECT_NEAR(outputs.getOutputVolume(6)->getValue(), 16383.5, 1.0);
    EXPECT_FALSE(outputs.applyVolume(3, 0.25f)) << "the odd port of a linked pair is left alone";
    EXPECT_TRUE(outputs.applyVolume(2, 0.25f));
    EXPECT_EQ(outputs.getOutputVolume(3)->getValue(), outputs.getOutputVolume(2)->getValue());
    outputs.getOutputVolume(3)->lockUserEdit();
    EXPECT_FALSE(outputs.applyVolume(2, 1.0f)) << "a held partner stops both";
    EXPECT_NE(outputs.getOutputVolume(2)->getValue(), 32767);
}

TEST(MasterOutputs, PairsAreNotSwitchedWhileRecording) {
    PortTable table;
    TestOutputs outputs;
    outputs.getPairActive(1)->setValue(1);
    outputs.recording = true;
    outputs.getPairActive(1)->userSetValue(0);
    EXPECT_EQ(outputs.alerts, (std::vector<std::string> { "Not possible while recording!" }));
    EXPECT_EQ(outputs.getPairActive(1)->getValue(), 1) << "the switch returns";
    EXPECT_TRUE(table.activePorts[2]);
}

TEST(MasterOutputs, MoreThanTwoSpeakersSwitchTheMasterFlagOff) {
    PortTable table;
    TestOutputs outputs;
    FSharedHolder<UValue> flag(new UValue);
    flag->setValue(1);
    ZSPSpeakerArrangement quad;
    quad.setSpeakerCount(4);
    ASSERT_TRUE(outputs.setSpeakerArrangement(quad, flag.get()));
    EXPECT_EQ(outputs.getSpeakerCount(), 4);
    EXPECT_EQ(outputs.speakerOfPort(3), 3);
    EXPECT_EQ(table.levels[3], 25856) << "every port was sent again";
    EXPECT_EQ(flag->getValue(), 0);
    zsp::VeCallLog log;
    ZSPMasterOutputs::masterFlagChanged(true);
    ASSERT_EQ(log.callsTo("VE_setParam").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_setParam")[0].integer(1), 16);
}

namespace {

class MeteredOutputs : public TestOutputs {
public:
    float readPortLevel(int port) const override { return levels[port]; }
    float levels[8] {};
};

}  // namespace

TEST(MasterOutputs, OutputMetersHoldPeaksAndLightTheClipLamp) {
    PortTable table;
    MeteredOutputs outputs;
    outputs.levels[0] = 0.5f;
    outputs.levels[1] = 1.25f;
    outputs.showOutputMeters(true);
    EXPECT_EQ(outputs.getOutputMeter(0)->getValue(), 16383);
    EXPECT_EQ(outputs.getOutputPeakHold(0)->getValue(), 16383);
    EXPECT_EQ(outputs.getOutputMeter(1)->getValue(), 32767) << "capped at full scale";
    EXPECT_FLOAT_EQ(outputs.getOutputMaxPeak(1)->getFloat(), 1.25f);
    EXPECT_EQ(outputs.getOutputClip(1)->getValue(), 1);
    EXPECT_EQ(outputs.getOutputClip(0)->getValue(), 0);

    outputs.levels[0] = 0.25f;
    outputs.showOutputMeters(true);
    EXPECT_EQ(outputs.getOutputPeakHold(0)->getValue(), 16383) << "the hold only rises";
    EXPECT_FLOAT_EQ(outputs.getOutputMaxPeak(0)->getFloat(), 0.5f);
    outputs.levels[0] = 0.125f;
    outputs.showOutputMeters(false);
    EXPECT_EQ(outputs.getOutputPeakHold(0)->getValue(), 0) << "Meter Hold off";

    outputs.alt = true;
    outputs.getOutputClip(0)->userSetValue(0);
    EXPECT_EQ(outputs.getOutputClip(1)->getValue(), 1) << "Alt clears the clicked port alone";
    outputs.alt = false;
    outputs.getOutputClip(0)->userSetValue(0);
    EXPECT_EQ(outputs.getOutputClip(1)->getValue(), 0);
    EXPECT_EQ(outputs.getOutputMaxPeak(1)->getFloat(), 0.0f);
}

TEST(MasterOutputs, AVolumeTheUserHoldsKeepsThePeaks) {
    PortTable table;
    MeteredOutputs outputs;
    outputs.levels[2] = 1.0f;
    outputs.showOutputMeters(true);
    ASSERT_EQ(outputs.getOutputClip(2)->getValue(), 1);
    outputs.getOutputVolume(2)->lockUserEdit();
    outputs.getOutputVolume(2)->userSetValue(20000);
    EXPECT_EQ(outputs.getOutputClip(2)->getValue(), 1) << "held for editing";
    outputs.getOutputVolume(2)->unlockUserEdit();
    outputs.getOutputVolume(2)->userSetValue(21000);
    EXPECT_EQ(outputs.getOutputClip(2)->getValue(), 0);
    outputs.showOutputMeters(true);
    outputs.levels[2] = 0.9f;
    outputs.showOutputMeters(true);
    outputs.masterGainChanged(20000);
    EXPECT_EQ(outputs.getOutputPeakHold(2)->getValue(), 0) << "a new master gain clears every port";
}

namespace {

class NamedTable : public PortTable {
public:
    std::string getOutputPairName(int position, bool pairName) const override {
        return pairName ? "Out " + std::to_string(position / 2 + 1) : "?";
    }
    void setOutputPairName(int pair, const std::string& name) override { pairNames[pair] = name; }
    void routeOutputPair(int pair, int toPair) override { routed.emplace_back(pair, toPair); }

    std::map<int, std::string> pairNames;
    std::vector<std::pair<int, int>> routed;
};

}  // namespace

TEST(MasterOutputs, PairsTakeTheirNamesAndRoutesFromTheTable) {
    NamedTable table;
    TestOutputs outputs;
    outputs.takePairNames();
    EXPECT_EQ(outputs.getPairName(1)->getText(), "Out 2");
    EXPECT_EQ(outputs.getPairName(4)->getText(), "") << "past the table's ports";
    outputs.getPairName(0)->setTextByUser("Monitors");
    EXPECT_EQ(table.pairNames[0], "Monitors");

    outputs.refreshOutputRoutes();
    EXPECT_EQ(outputs.getPairRoute(2)->getValue(), 2);
    EXPECT_EQ(outputs.getPairRoute(2)->getMax(), 3) << "eight ports are four pairs";
    outputs.getPairRoute(0)->userSetValue(3);
    EXPECT_EQ(table.routed, (std::vector<std::pair<int, int>> { { 0, 3 } }));
    EXPECT_EQ(outputs.getPairRoute(0)->getValue(), 0) << "the route shows its pair again";
    outputs.recording = true;
    outputs.getPairRoute(1)->userSetValue(2);
    EXPECT_EQ(table.routed.size(), 1u) << "not while recording";
    EXPECT_EQ(outputs.alerts, (std::vector<std::string> { "Not possible while recording!" }));
}
