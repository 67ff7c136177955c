// The MMC master through the loopback MIDI interface: the bytes of Deferred
// Play, Stop and Locate (decoded by mido, which refuses data bytes of 0x80 and
// above), the device ID, locates while rolling, machine scrub and the return
// to the cycle start.

#include "collect/FMessage.h"
#include "midi/PMidiDriverOutSocket.h"
#include "sync/PMmcMaster.h"
#include "testsupport/RunCommand.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/MachineLocatePending.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hexOf(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text.push_back(' ');
        text.append(digits);
    }
    return text;
}

// mido's reading of a message: its type and data bytes in hexadecimal.
std::string decodedByMido(const Bytes& bytes) {
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex.append(digits);
    }
    const std::string script = "import mido,sys\n"
                               "m=mido.Message.from_bytes(bytes.fromhex(sys.argv[1]))\n"
                               "print(m.type, ' '.join('%02X' % b for b in m.data), end='')\n";
    return testsupport::runCommand("/usr/bin/python3 -c \"" + script + "\" " + hex + " 2>&1");
}

class MmcMasterTest : public miditest::MidiStudioTest {
protected:
    void SetUp() override {
        MidiStudioTest::SetUp();
        transport.setTimecodeKind(TTimeDomain::frames25);
        transport.setStartTime(TTime(TTimeDomain::secondsDomain, 3600.0));
        master = new PMmcMaster();
        studio->addDevice(master, 0);
        master->release();
        loopback->activate();
        PMidiDevice::storePort(master->getNameText().getChars(), PMidiDevice::outputDeviceKey,
                               PMidiDevice::outputPortKey, loopback->getOutSocket(0));
    }
    void TearDown() override {
        master->deactivate();
        MidiStudioTest::TearDown();
    }
    void switchOn() {
        FMessage on(PMmcMaster::activateMessage);
        ASSERT_EQ(master->handleMessage(&on), 1);
        ASSERT_TRUE(master->isConnected());
        wire()->takeSent();
    }
    std::vector<Bytes> sent() {
        std::vector<Bytes> messages;
        for (const auto& message : wire()->takeSent()) messages.push_back(message.bytes);
        return messages;
    }
    static TTime seconds(double value) { return TTime(TTimeDomain::secondsDomain, value); }

    TGTransport transport;
    PMmcMaster* master { nullptr };
};

TEST_F(MmcMasterTest, ALocateCarriesTheStartTimeAndTheRateAsTheMidoPeerReadsIt) {
    switchOn();
    master->getCommandInterface()->locate(seconds(2.5));
    const std::vector<Bytes> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(hexOf(messages[0]), "F0 7F 7F 06 44 06 01 21 00 02 0C 00 F7");
    EXPECT_EQ(decodedByMido(messages[0]), "sysex 7F 7F 06 44 06 01 21 00 02 0C 00");
    EXPECT_TRUE(machineLocatePending.load());
    master->getCommandInterface()->start();
    EXPECT_FALSE(machineLocatePending.load()) << "a start ends the pending locate";
    EXPECT_EQ(decodedByMido(sent().at(0)), "sysex 7F 7F 06 03");
}

TEST_F(MmcMasterTest, EveryByteStaysBelow0x80ForTheMidoPeer) {
    struct Case {
        const char* name;
        std::int32_t storedId;
        double startSeconds;
        double locateSeconds;
        const char* bytes;
    };
    const Case cases[] {
        { "device ID 1 goes into the message", 1, 3600.0, 0.0, "F0 7F 01 06 44 06 01 21 00 00 00 00 F7" },
        { "a device ID above 127 is 127", 300, 3600.0, 0.0, "F0 7F 7F 06 44 06 01 21 00 00 00 00 F7" },
        { "a negative device ID is 0", -4, 3600.0, 0.0, "F0 7F 00 06 44 06 01 21 00 00 00 00 F7" },
        { "a time before zero locates to zero", 127, 0.0, -10.0, "F0 7F 7F 06 44 06 01 20 00 00 00 00 F7" },
        { "hours wrap at 24", 127, 23 * 3600.0, 2 * 3600.0 + 1.0, "F0 7F 7F 06 44 06 01 21 00 01 00 00 F7" },
    };
    for (const Case& c : cases) {
        studio->writeIntSetting(master->getNameText().getChars(), PMmcMaster::deviceIdKey, c.storedId);
        transport.setStartTime(seconds(c.startSeconds));
        switchOn();
        master->getCommandInterface()->locate(seconds(c.locateSeconds));
        const std::vector<Bytes> messages = sent();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(hexOf(messages[0]), c.bytes) << c.name;
        EXPECT_EQ(decodedByMido(messages[0]).rfind("sysex ", 0), 0u) << c.name << ": " << decodedByMido(messages[0]);
        FMessage off(PMmcMaster::deactivateMessage);
        master->handleMessage(&off);
    }
}

TEST_F(MmcMasterTest, ALocateWhileRollingSendsNothing) {
    switchOn();
    TTransportListener* machine = master->getCommandInterface();
    machine->start();
    EXPECT_TRUE(master->isRolling());
    EXPECT_EQ(sent(), (std::vector<Bytes> { { 0xF0, 0x7F, 0x7F, 0x06, 0x03, 0xF7 } }));
    machine->locate(seconds(1.0));
    EXPECT_TRUE(sent().empty());
    machine->stop();
    machine->locate(seconds(1.0));
    const std::vector<Bytes> messages = sent();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(hexOf(messages[0]), "F0 7F 7F 06 01 F7");
    EXPECT_EQ(hexOf(messages[1]), "F0 7F 7F 06 44 06 01 21 00 01 00 00 F7");
}

TEST_F(MmcMasterTest, ShownTimesLocateOnlyWithScrubAndWhenTheyChange) {
    for (const std::int32_t scrub : { 1, 0 }) {
        studio->writeIntSetting(master->getNameText().getChars(), PMmcMaster::machineScrubKey, scrub);
        switchOn();
        for (const double time : { 3.0, 3.0, 4.0 }) {
            FMessage locate(PMmcMaster::locateMessage);
            locate.addObjectAttribute(PMmcMaster::timeAttribute, new TTime(seconds(time)), true);
            master->handleMessage(&locate);
        }
        EXPECT_EQ(sent().size(), scrub ? 2u : 0u) << "scrub " << scrub;
        FMessage off(PMmcMaster::deactivateMessage);
        master->handleMessage(&off);
    }
}

TEST_F(MmcMasterTest, TheCycleReturnStopsLocatesAndPlaysAgainApart) {
    transport.setLocators(seconds(4.0), seconds(8.0));
    switchOn();
    FMessage cycle(PMmcMaster::cycleReturnMessage);
    master->handleMessage(&cycle);
    EXPECT_TRUE(sent().empty()) << "nothing while the machine stands";
    master->getCommandInterface()->start();
    wire()->takeSent();
    master->handleMessage(&cycle);
    const auto messages = wire()->takeSent();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(hexOf(messages[0].bytes), "F0 7F 7F 06 01 F7");
    EXPECT_EQ(hexOf(messages[1].bytes), "F0 7F 7F 06 44 06 01 21 00 04 00 00 F7");
    EXPECT_EQ(hexOf(messages[2].bytes), "F0 7F 7F 06 03 F7");
    EXPECT_GE(messages[1].sentTime - messages[0].sentTime, 0.009);
    EXPECT_GE(messages[2].sentTime - messages[1].sentTime, 0.009);
}

}  // namespace
