#include "PluginTestSupport.h"

#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AHostBusses.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <functional>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

EngineSession::Options driverOf(int inputs, int outputs, int channels) {
    EngineSession::Options options;
    options.inputPorts = inputs;
    options.outputPorts = outputs;
    options.channels = channels;
    return options;
}

std::vector<unsigned char> recordOf(const AHostBusses& busses) {
    std::vector<unsigned char> record(static_cast<std::size_t>(busses.getRecordSize()));
    EXPECT_TRUE(busses.writeRecord(record.data(), static_cast<int>(record.size())));
    return record;
}

void put32(std::vector<unsigned char>& record, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

void put16(std::vector<unsigned char>& record, std::size_t offset, std::uint16_t value) {
    record[offset] = static_cast<unsigned char>(value);
    record[offset + 1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

TEST(AHostBusses, EightOutputsStartWithTheFirstPairNamedBus1) {
    EngineSession session(driverOf(4, 8, 4));
    AHostBusses busses;
    EXPECT_EQ(busses.getOutputPortCount(), 8);
    EXPECT_EQ(busses.countActiveOutputs(), 2);
    EXPECT_EQ(busses.countActiveInputs(), 2);
    std::string name;
    ASSERT_TRUE(busses.getOutputName(0, name, false));
    EXPECT_EQ(name, "BUS 1 L");
    ASSERT_TRUE(busses.getOutputName(1, name, false));
    EXPECT_EQ(name, "BUS 1 R");
    ASSERT_TRUE(busses.getOutputName(5, name, true));
    EXPECT_EQ(name, "BUS 3");
    EXPECT_EQ(busses.getInputName(3), "IN 4");
    EXPECT_EQ(busses.getInputName(9), "No Input");
    EXPECT_EQ(busses.getChannelSend(2, 5), 5) << "send j goes to effect bus j";
    EXPECT_EQ(busses.getChannelInput(3), 1);
}

TEST(AHostBusses, TheFirstPairCannotBeSwitchedOffAndOthersRemapQuietly) {
    EngineSession session(driverOf(4, 8, 4));
    AHostBusses busses;
    EXPECT_FALSE(busses.deactivateOutputPair(0, true));
    EXPECT_FALSE(busses.deactivateOutputPair(1, true));
    EXPECT_TRUE(busses.isOutputActive(0));

    busses.activateOutputPair(2);
    ASSERT_TRUE(busses.applyPorts(false));
    EXPECT_EQ(busses.countActiveOutputs(), 4);
    ASSERT_TRUE(busses.setChannelSend(0, 4, AHostBusses::firstSendPortTarget + 2));
    ASSERT_TRUE(busses.setChannelOutput(1, 3));
    ASSERT_TRUE(busses.setEffectBusOutput(6, 2));
    EXPECT_TRUE(busses.deactivateOutputPair(3, true));
    EXPECT_EQ(busses.getChannelSend(0, 4), 4) << "back to its own effect bus";
    EXPECT_EQ(busses.getChannelOutput(1), 0);
    EXPECT_EQ(busses.getEffectBusOutput(6), 0);
    ASSERT_TRUE(busses.applyPorts(false));
    EXPECT_EQ(busses.countActiveOutputs(), 2);
}

TEST(AHostBusses, GroupChannelsAreNamedByPairs) {
    EngineSession session(driverOf(2, 8, 4));
    AHostBusses busses;
    for (int i = 0; i < 6; ++i) ASSERT_NE(busses.addSubmixerChannel(-1, nullptr, false, 0), nullptr);
    const std::vector<std::string> names { "Group 1", "Group 1R", "Group 2", "Group 2R", "Group 3", "Group 3R" };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(busses.getSubmixerChannelName(i), names[i]);
    EXPECT_EQ(busses.countGroupChannels(), 6);
    EXPECT_EQ(busses.addSubmixerChannel(-1, "Group 2", true, 0), busses.getSubmixerChannel(2)) << "reused by name";
    EXPECT_EQ(busses.addSubmixerChannel(9, nullptr, false, 0), nullptr) << "beyond the last";
    // A plain group serves as output target behind the ports, with its code.
    const int target = busses.countActiveOutputs() + 4;
    EXPECT_EQ(busses.getTargetCode(target), AHostBusses::codeGroupChannel * AHostBusses::codeKindBase + 4);
    EXPECT_EQ(busses.getTargetFromCode(busses.getTargetCode(target)), target);
    EXPECT_TRUE(busses.canRouteOutput(AEngineLayout::audioChannels + 1, target));
    EXPECT_FALSE(busses.canRouteOutput(AEngineLayout::audioChannels + 5, target)) << "no loop back";
    ASSERT_TRUE(busses.removeSubmixerChannel(0));
    EXPECT_EQ(busses.getSubmixerChannelName(0), "Group 1R");
}

TEST(AHostBusses, ARecordOfTwoInputsEightOutputsAnd64ChannelsReadsBackEqual) {
    EngineSession session(driverOf(2, 8, 64));
    AHostBusses written;
    EXPECT_EQ(written.getRecordSize(), 1496);
    written.activateOutputPair(4);
    ASSERT_TRUE(written.applyPorts(false));
    written.setOutputName(4, "Monitors");
    written.setOutputLevel(5, 0x4000);
    ASSERT_TRUE(written.setEffectBusOutput(2, 2));
    written.setInputName(1, "Guitar");
    const std::vector<unsigned char> record = recordOf(written);
    ASSERT_EQ(record.size(), 1496u);

    AHostBusses read;
    EXPECT_EQ(read.readRecord(record.data(), static_cast<int>(record.size())), 1);
    EXPECT_EQ(recordOf(read), record);
    EXPECT_TRUE(read.isOutputActive(5));
    EXPECT_EQ(read.getOutputLevel(5), 0x4000);
    EXPECT_EQ(read.getEffectBusOutput(2), 2);
}

// A damaged record is refused before any of its entries is taken.
TEST(AHostBusses, ADamagedRecordIsRefused) {
    EngineSession session(driverOf(2, 8, 64));
    AHostBusses busses;
    busses.setOutputName(2, "Kept");
    const std::vector<unsigned char> good = recordOf(busses);
    const std::size_t outputs = AHostBusses::recordHeaderSize + 2 * AHostBusses::recordPortSize;
    const std::vector<std::pair<const char*, std::function<void(std::vector<unsigned char>&)>>> damages {
        { "input count beyond the port table", [](auto& r) { put32(r, 8, 129); } },
        { "negative output count", [](auto& r) { put32(r, 12, 0xFFFFFFFF); } },
        { "channel count beyond the audio channels", [](auto& r) { put32(r, 16, 600); } },
        { "group count beyond the group channels", [](auto& r) { put32(r, 88, 200); } },
        { "entries beyond the record's end", [](auto& r) { r.resize(r.size() - 1); } },
        { "output entry of the wrong kind", [&](auto& r) { put16(r, outputs, 0); } },
        { "output order beyond the outputs", [&](auto& r) { put16(r, outputs + 4, 8); } },
    };
    for (const auto& [what, damage] : damages) {
        std::vector<unsigned char> record = good;
        damage(record);
        EXPECT_EQ(busses.readRecord(record.data(), static_cast<int>(record.size())), 0) << what;
        std::string name;
        ASSERT_TRUE(busses.getOutputName(2, name, true)) << what;
        EXPECT_EQ(name, "Kept") << what;
    }
    std::vector<unsigned char> foreign = good;
    put32(foreign, 0, 0x58585858);
    EXPECT_EQ(busses.readRecord(foreign.data(), static_cast<int>(foreign.size())), 0);
    std::string name;
    ASSERT_TRUE(busses.getOutputName(2, name, true));
    EXPECT_EQ(name, "BUS 2") << "a record of another kind resets from the driver";
}

TEST(AHostBusses, LevelsReachTheEngineForAPairInUse) {
    EngineSession session(driverOf(2, 8, 4));
    AHostBusses busses;
    VeCallLog log;
    busses.setOutputLevel(4, 0x6500);
    EXPECT_TRUE(log.callsTo("VE_setParam").empty()) << "the pair is not in use";
    busses.setOutputLevel(1, 0x6500);
    const std::vector<VeCallLog::Call> calls = log.callsTo("VE_setParam");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].integer(0), 0);
    EXPECT_EQ(calls[0].integer(1), VE_ParamOutputLevels);
    EXPECT_EQ(calls[0].integer(2), 16384) << "0x6500 is unity";
    EXPECT_EQ(calls[0].integer(3), 16384);
}

// A timed level reaches the engine for its sample beside the partner's level of now; the
// table's own level stays until the mixer shows the value.
TEST(AHostBusses, ATimedLevelIsScheduledForItsSample) {
    EngineSession session(driverOf(2, 8, 4));
    AHostBusses busses;
    busses.setOutputLevel(0, 0x6500);
    busses.setOutputLevel(1, 0x6500);
    VeCallLog log;
    busses.scheduleOutputLevel(96000, 1, 0);
    busses.scheduleOutputLevel(96000, 4, 0x6500);
    EXPECT_TRUE(log.callsTo("VE_setParam").empty()) << "nothing applies at once";
    const std::vector<VeCallLog::Call> calls = log.callsTo("VE_scheduleParam");
    ASSERT_EQ(calls.size(), 1u) << "the pair of port 4 is not in use";
    EXPECT_EQ(calls[0].integer(0), 96000);
    EXPECT_EQ(calls[0].integer(1), 0);
    EXPECT_EQ(calls[0].integer(2), VE_ParamOutputLevels);
    EXPECT_EQ(calls[0].integer(3), 16384) << "the partner keeps unity";
    EXPECT_EQ(calls[0].integer(4), 0);
    EXPECT_EQ(busses.getOutputLevel(1), 0x6500);
}

// Automation of both ports of a pair: each schedule carries the partner's last timed level,
// so a linked pair's second port does not send its partner back to the stored level, and
// one port's automation does not undo the other's.
TEST(AHostBusses, APartnersTimedLevelIsKeptInThePairsSchedule) {
    EngineSession session(driverOf(2, 8, 4));
    AHostBusses busses;
    busses.setOutputLevel(0, 0x6500);
    busses.setOutputLevel(1, 0x6500);
    VeCallLog log;
    // A linked pair brought down together, then the right port alone.
    busses.scheduleOutputLevel(4800, 0, 0);
    busses.scheduleOutputLevel(4800, 1, 0);
    busses.scheduleOutputLevel(9600, 1, 0x6500);
    const std::vector<VeCallLog::Call> calls = log.callsTo("VE_scheduleParam");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].integer(0), 4800);
    EXPECT_EQ(calls[1].integer(3), 0) << "the left port stays down with the right";
    EXPECT_EQ(calls[1].integer(4), 0);
    EXPECT_EQ(calls[2].integer(3), 0) << "the left port keeps its automation's level";
    EXPECT_EQ(calls[2].integer(4), 16384);
    // A level set at once (the user's) ends the automation's hold on the port.
    busses.setOutputLevel(0, 0x6500);
    busses.scheduleOutputLevel(14400, 1, 0);
    const std::vector<VeCallLog::Call> after = log.callsTo("VE_scheduleParam");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3].integer(3), 16384);
    EXPECT_EQ(after[3].integer(4), 0);
}

// What the engine plays: a linked pair automated down at a sample stays down on both ports.
TEST(AHostBusses, ALinkedPairAutomatedDownIsSilentOnBothPorts) {
    EngineSession::Options options = driverOf(2, 8, 4);
    options.input = [](int, std::int64_t) { return 0.5f; };
    EngineSession session(options);
    AHostBusses busses;
    busses.setOutputLevel(0, 0x6500);
    busses.setOutputLevel(1, 0x6500);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startNow();
    session.render(2);
    ASSERT_GT(std::abs(session.driver->kept(0).back()), 0.1f);
    ASSERT_GT(std::abs(session.driver->kept(1).back()), 0.1f);
    busses.scheduleOutputLevel(256, 0, 0);
    busses.scheduleOutputLevel(256, 1, 0);
    session.render(8);
    for (int port = 0; port < 2; ++port) EXPECT_EQ(session.driver->kept(port).back(), 0.0f) << "port " << port;
    VE_stop();
}

}  // namespace zsp::test
