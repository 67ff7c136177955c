#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/tests/TablePorts.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class Arming : public ::testing::Test {
protected:
    Arming() {
        monitor.setPorts(&ports);
        monitor.setRecordState(&record);
        record.setPorts(&ports);
        record.setMonitorState(&monitor);
    }

    // The engine writes into a file that exists, as the audio device creates them.
    bool giveFile(int channel) {
        const std::string path = folder.file("take" + std::to_string(channel) + ".raw");
        testsupport::writeFile(path, "");
        return record.setRecordFile(channel, 0, path.c_str());
    }

    int callsTo(const char* name, int on, int channel) {
        int n = 0;
        for (const auto& c : log.callsTo(name))
            if (c.integer(0) == on && c.integer(1) == channel) ++n;
        return n;
    }

    testsupport::EngineSession session;
    testsupport::TemporaryFolder folder;
    TablePorts ports;
    ZSPMonitorState monitor;
    ZSPRecordState record;
    zsp::VeCallLog log;
};

// While the record state records the armed channel, the monitoring refuses an input change;
// once it stopped, the change goes through.
void expectInputChangesWaitForRecording(ZSPMonitorState& monitor, ZSPRecordState& record, int armed) {
    ASSERT_TRUE(record.setRecordEnable(armed, true));
    ChannelMask punch(502);
    punch.set(armed);
    record.startRecording(punch);
    ASSERT_TRUE(record.isRecording());
    EXPECT_FALSE(monitor.inputChanged(1, 2));
    record.stopRecording(punch);
    EXPECT_TRUE(monitor.inputChanged(1, 2));
}

}  // namespace

TEST_F(Arming, OnePortIsMonitoredByOneChannel) {
    ports.inputs = { 2, 2, 0, 1 };
    ASSERT_TRUE(monitor.setMonitor(0, true, false));
    EXPECT_TRUE(monitor.isMonitored(0));
    ASSERT_TRUE(monitor.setMonitor(1, true, false));
    EXPECT_TRUE(monitor.isMonitored(1));
    EXPECT_FALSE(monitor.isMonitored(0)) << "the second channel on port 2 takes it over";
    EXPECT_EQ(callsTo("VE_monitor", 0, 0), 1);
    EXPECT_TRUE(monitor.setMonitor(3, true, false));
    EXPECT_TRUE(monitor.isMonitored(1)) << "another port keeps its channel";

    ports.active.erase(0);
    log.clear();
    EXPECT_TRUE(monitor.setMonitor(2, true, false));
    EXPECT_FALSE(monitor.isMonitored(2)) << "an inactive port switches the request off";
    EXPECT_EQ(callsTo("VE_monitor", 1, 2), 0);
}

TEST_F(Arming, ArmingNeedsARecordFile) {
    EXPECT_FALSE(record.setRecordEnable(1, true));
    EXPECT_EQ(record.getLastResult(), ZSPRecordState::noRecordFile);
    EXPECT_FALSE(record.enabledSet().isSet(1));
    EXPECT_EQ(callsTo("VE_record_enable", 1, 1), 0);

    ASSERT_TRUE(giveFile(1));
    EXPECT_TRUE(record.setRecordEnable(1, true));
    EXPECT_EQ(record.getLastResult(), ZSPRecordState::accepted);
    EXPECT_TRUE(record.enabledSet().isSet(1));
    EXPECT_FALSE(record.setRecordFile(1, 0, "")) << "an empty path is refused";
}

TEST_F(Arming, APortRecordingRefusesANewChannel) {
    ports.inputs = { 1, 1, 2, 3 };
    ASSERT_TRUE(giveFile(0));
    ASSERT_TRUE(giveFile(1));
    ASSERT_TRUE(record.setRecordEnable(0, true));

    // Arming channel 1 on the same port disarms channel 0 while it is not recording.
    ASSERT_TRUE(record.setRecordEnable(1, true));
    EXPECT_FALSE(record.enabledSet().isSet(0));
    EXPECT_TRUE(record.enabledSet().isSet(1));

    ChannelMask punch(502);
    punch.set(1);
    record.startRecording(punch);
    ASSERT_TRUE(record.isRecording());
    EXPECT_EQ(log.callsTo("VE_record").back().integer(1), 0b10);

    EXPECT_FALSE(record.setRecordEnable(0, true));
    EXPECT_EQ(record.getLastResult(), ZSPRecordState::portRecording);
    EXPECT_TRUE(record.recordingSet().isSet(1));
    EXPECT_FALSE(record.enabledSet().isSet(0));

    ChannelMask out(502);
    out.set(1);
    EXPECT_TRUE(record.stopRecording(out));
    EXPECT_FALSE(record.isRecording());
    EXPECT_FALSE(record.enabledSet().isSet(1)) << "punch out leaves the channel for re-arming";
}

TEST_F(Arming, AStereoPairArmsAsOne) {
    record.setStereoPair(2, true);
    ASSERT_TRUE(giveFile(2));
    EXPECT_TRUE(record.hasFile(3));
    ASSERT_TRUE(record.setRecordEnable(2, true));
    EXPECT_TRUE(record.enabledSet().isSet(2));
    EXPECT_TRUE(record.enabledSet().isSet(3));
    EXPECT_EQ(callsTo("VE_record_enable", 1, 2), 1);
    EXPECT_EQ(callsTo("VE_record_enable", 1, 3), 0) << "the right side follows without an arming call";

    record.setStereoPair(3, false);
    EXPECT_FALSE(record.enabledSet().isSet(3));
    EXPECT_FALSE(record.hasFile(3));
}

TEST_F(Arming, RevalidateKeepsTheLowestChannelOfAPort) {
    ports.inputs = { 0, 3, 2, 3 };
    for (int c : { 1, 3 }) ASSERT_TRUE(giveFile(c));
    ChannelMask both(502);
    both.set(1);
    both.set(3);
    ASSERT_TRUE(record.setRecordEnabled(both)) << "two new channels on one port pass together";
    EXPECT_TRUE(both.isSet(1) && both.isSet(3));
    monitor.revalidate();
    EXPECT_TRUE(record.enabledSet().isSet(1));
    EXPECT_FALSE(record.enabledSet().isSet(3));
}

TEST_F(Arming, InputChangesAreRefusedWhileRecording) {
    ASSERT_TRUE(giveFile(0));
    expectInputChangesWaitForRecording(monitor, record, 0);
    EXPECT_FALSE(monitor.inputChanged(1, 4)) << "beyond the active inputs";
}

TEST_F(Arming, LinkingAPairOnOneInputMovesItsSecondSide) {
    ports.inputs = { 0, 0, 3, 3 };
    ASSERT_TRUE(monitor.setStereoLinked(0, true));
    EXPECT_TRUE(monitor.isStereoLinked(1));
    EXPECT_EQ(ports.inputs[1], 1) << "the odd side takes the next input";
    ports.inputs[2] = 1;
    ports.inputs[3] = 1;
    ASSERT_TRUE(monitor.setStereoLinked(3, true));
    EXPECT_EQ(ports.inputs[2], 2) << "on an odd input the even side moves";
    EXPECT_FALSE(monitor.setStereoLinked(7, true)) << "beyond the engine's channels";

    ports.inputs = { 0, 1, 2, 3 };
    ASSERT_TRUE(monitor.setMonitor(0, true, false));
    EXPECT_TRUE(monitor.isMonitored(1)) << "a linked pair monitors as one";
}

TEST(ArmingManyChannels, AboveThirtyTwoChannelsTheEngineGetsWords) {
    testsupport::EngineSession::Options options;
    options.channels = 40;
    testsupport::EngineSession session(options);
    testsupport::TemporaryFolder folder;
    TablePorts ports;
    ports.inputs.assign(40, 3);
    ports.inputs[35] = 1;
    ZSPMonitorState monitor;
    ZSPRecordState record;
    monitor.setRecordState(&record);
    record.setPorts(&ports);
    record.setMonitorState(&monitor);
    const std::string path = folder.file("take35.raw");
    testsupport::writeFile(path, "");
    ASSERT_TRUE(record.setRecordFile(35, 0, path.c_str()));
    ASSERT_TRUE(record.setRecordEnable(35, true));
    zsp::VeCallLog log;
    ChannelMask punch(502);
    punch.set(35);
    punch.set(36);
    EXPECT_TRUE(record.startRecording(punch));
    EXPECT_TRUE(log.callsTo("VE_record").empty());
    ASSERT_EQ(log.callsTo("VE_recordTracks").size(), 1u);
    EXPECT_TRUE(punch.isSet(35));
    EXPECT_FALSE(punch.isSet(36)) << "only an armed channel with a file starts";
    EXPECT_TRUE(record.stopRecording(punch));
    EXPECT_FALSE(record.isRecording());
    EXPECT_EQ(log.callsTo("VE_recordTracks").size(), 2u);
}

// The program's own two states consult each other as the pair above does: an input change
// waits while the program records, and a channel whose port went away loses its arming.
TEST_F(Arming, TheProgramsOwnStatesConsultEachOther) {
    ZSPMonitorState& programMonitor = ZSPMonitorState::instance();
    ZSPRecordState& programRecord = ZSPRecordState::instance();
    programMonitor.setPorts(&ports);
    programRecord.setPorts(&ports);
    struct Unset {
        ~Unset() {
            ZSPMonitorState::instance().setPorts(nullptr);
            ZSPRecordState::instance().setPorts(nullptr);
        }
    } unset;
    const std::string path = folder.file("program.raw");
    testsupport::writeFile(path, "");
    ASSERT_TRUE(programRecord.setRecordFile(3, 0, path.c_str()));
    expectInputChangesWaitForRecording(programMonitor, programRecord, 3);
    ports.active.erase(3);
    programMonitor.revalidate();
    EXPECT_FALSE(programRecord.enabledSet().isSet(3)) << "the channel's port went away";
    // A file the engine cannot open takes the channel's file away, for the tests after this one.
    EXPECT_FALSE(programRecord.setRecordFile(3, 0, folder.file("missing/take.raw").c_str()));
    EXPECT_FALSE(programRecord.hasFile(3));
}
