// MIDI ports and devices: "Reset MIDI", connections from the settings, the
// studio's default ports, display names kept by the interface, the instrument base.

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "midi/PDefaultMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiInstrument.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiString.h"
#include "storage/FDefaultPool.h"
#include "testsupport/midi/MidiSocketFixture.h"

using namespace miditest;

namespace {

// A device with the MIDI ports a remote surface or a metronome has.
class TestMidiDevice : public PMidiDevice {
public:
    explicit TestMidiDevice(const char* name) : PMidiDevice(name) {
        addInput(new PMidiInput(this, "In"), true);
        addOutput(new PMidiOutput(this, "Out"), true);
    }
};

void storeText(const char* section, const char* key, const char* text) {
    PStudio::get()->writeObjectSetting(section, key, new CmString(text));
}

std::vector<std::uint8_t> statusesOf(const std::vector<Received>& received) {
    std::vector<std::uint8_t> statuses;
    for (const Received& entry : received) statuses.push_back(entry.status);
    return statuses;
}

}  // namespace

TEST(PMidiInput, ResetMidiPushesSevenMessagesPerChannelThenASystemReset) {
    PMidiInput port(nullptr, "In");
    RecordingReceiver receiver;
    port.setReceiver(&receiver);
    const auto reset = [&port](int channel, bool withAttribute) {
        FSharedHolder<FMessage> message(new FMessage(PMidiInput::resetMessage));
        if (withAttribute) message->addIntAttribute(PMidiInput::channelAttribute, channel);
        return port.handleMessage(message.get());
    };

    EXPECT_EQ(reset(0, true), 1);
    std::vector<Received> all = receiver.taken();
    ASSERT_EQ(all.size(), 113u);
    const std::vector<std::uint8_t> firstChannel { 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xD0, 0xE0 };
    EXPECT_EQ(statusesOf({ all.begin(), all.begin() + 7 }), firstChannel);
    EXPECT_EQ(all[7].status, 0xB1);
    EXPECT_EQ(all[111].status, 0xEF);
    EXPECT_EQ(all[112].status, 0xFF);
    const std::uint8_t controllers[] { 1, 2, 64, 121, 123 };
    for (int row = 0; row < 5; ++row) EXPECT_EQ(all[row].data1, controllers[row]);
    EXPECT_EQ(all[5].data2, 127);
    EXPECT_EQ(all[6].data2, 64);
    for (const Received& entry : all) EXPECT_EQ(entry.start, -1.0);

    EXPECT_EQ(reset(0, false), 1);
    EXPECT_EQ(receiver.taken().size(), 113u);
    EXPECT_EQ(reset(10, true), 1);
    std::vector<Received> one = receiver.taken();
    ASSERT_EQ(one.size(), 8u);
    EXPECT_EQ(one[0].status, 0xB9);
    EXPECT_EQ(one[6].status, 0xE9);
    EXPECT_EQ(one[7].status, 0xFF);
    // Channels beyond 16 would spill into the status nibble: nothing is sent.
    EXPECT_EQ(reset(17, true), 0);
    EXPECT_EQ(reset(-1, true), 0);
    EXPECT_TRUE(receiver.taken().empty());
}

TEST_F(MidiStudioTest, ResetMidiThroughAnOutputSocketGoesOutAtOnceInOrder) {
    PMidiDriverOutSocket* socket = loopback->getOutSocket(0);
    PMidiOutput track(nullptr, "MIDI Out");
    track.connect(socket);
    socket->activate();
    socket->pushData(item(0x90, 60, 100, 1.0, 1.0).get());
    socket->processDue(1.5);
    wire()->takeSent();
    FSharedHolder<FMessage> message(new FMessage(PMidiInput::resetMessage));
    message->addIntAttribute(PMidiInput::channelAttribute, 1);
    EXPECT_EQ(socket->handleMessage(message.get()), 1);
    const std::vector<Wire> wires = wireOf(wire()->takeSent());
    // The All Notes Off row first sends the queued note-off.
    const std::vector<Wire> expected { { { 0xB0, 1, 0 }, -1 },   { { 0xB0, 2, 0 }, -1 },   { { 0xB0, 64, 0 }, -1 },
                                       { { 0xB0, 121, 0 }, -1 }, { { 0x80, 60, 0 }, 1.1 }, { { 0xB0, 123, 0 }, -1 },
                                       { { 0xD0, 0 }, -1 },      { { 0xE0, 0, 64 }, -1 },  { { 0xFF }, -1 } };
    EXPECT_EQ(wires, expected);
    track.disconnectAll();
}

TEST_F(MidiStudioTest, MidiDevicesConnectToTheStoredPortsAtActivation) {
    auto* remote = new TestMidiDevice("Remote");
    studio->addDevice(remote, 0);
    remote->release();
    loopback->getOutSocket(1)->setDisplayName("Synth Port");
    storeText("Remote", PMidiDevice::inputDeviceKey, "Loopback MIDI");
    storeText("Remote", PMidiDevice::inputPortKey, "Loopback In 1");
    storeText("Remote", PMidiDevice::outputDeviceKey, "Loopback MIDI");
    // Found by its display name when no port has that name.
    storeText("Remote", PMidiDevice::outputPortKey, "Synth Port");
    remote->activate();
    EXPECT_TRUE(remote->getInput(0)->isConnectedTo(loopback->getInSocket(0)));
    EXPECT_TRUE(remote->getOutput(0)->isConnectedTo(loopback->getOutSocket(1)));

    // "Not Connected" stores empty texts; the reactivation leaves the port unconnected.
    PMidiDevice::storePort("Remote", PMidiDevice::inputDeviceKey, PMidiDevice::inputPortKey, nullptr);
    storeText("Remote", PMidiDevice::outputPortKey, "No Such Port");
    remote->reactivate(0);
    EXPECT_EQ(remote->getInput(0)->getConnectionCount(), 0);
    EXPECT_EQ(remote->getOutput(0)->getConnectionCount(), 0);
    EXPECT_STREQ(PMidiDevice::readTextSetting("Remote", PMidiDevice::inputPortKey).getChars(), "");
    remote->deactivate();
}

TEST_F(MidiStudioTest, DefaultMidiPortsSetAndShowTheStudioDefaults) {
    auto* defaults = new PDefaultMidiDevice();
    studio->addDevice(defaults, 0);
    defaults->release();
    EXPECT_EQ(defaults->getNumInputs(), 1);
    EXPECT_EQ(defaults->getNumOutputs(), 1);
    storeText(PDefaultMidiDevice::deviceName, PMidiDevice::outputDeviceKey, "Loopback MIDI");
    storeText(PDefaultMidiDevice::deviceName, PMidiDevice::outputPortKey, "Loopback Out 2");
    storeText(PDefaultMidiDevice::deviceName, PMidiDevice::inputDeviceKey, "Loopback MIDI");
    storeText(PDefaultMidiDevice::deviceName, PMidiDevice::inputPortKey, "Missing");
    defaults->activate();
    EXPECT_EQ(studio->getDefaultOutputTarget(), loopback->getOutSocket(1));
    EXPECT_EQ(studio->getDefaultInputSource(), nullptr);

    studio->setDefaultInputSource(loopback->getInSocket(0));
    defaults->storeCurrentDefaults();
    EXPECT_STREQ(PMidiDevice::readTextSetting(PDefaultMidiDevice::deviceName, PMidiDevice::inputPortKey).getChars(),
                 "Loopback In 1");
    EXPECT_STREQ(PMidiDevice::readTextSetting(PDefaultMidiDevice::deviceName, PMidiDevice::outputDeviceKey).getChars(),
                 "Loopback MIDI");
}

TEST_F(MidiStudioTest, InterfacesKeepTheDisplayNamesOfTheirPorts) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    ASSERT_NE(defaults, nullptr);
    loopback->activate();
    loopback->getOutSocket(0)->setDisplayName("Piano");
    loopback->getInSocket(0)->setDisplayName("Keyboard");
    loopback->deactivate();
    EXPECT_STREQ(defaults->findString("Loopback MIDI", "In Loopback Out 1"), "Piano");
    EXPECT_STREQ(defaults->findString("Loopback MIDI", "Out Loopback In 1"), "Keyboard");

    loopback->getOutSocket(0)->setDisplayName("Loopback Out 1");
    loopback->getInSocket(0)->setDisplayName("Loopback In 1");
    loopback->activate();
    EXPECT_STREQ(loopback->getOutSocket(0)->getDisplayName().getChars(), "Piano");
    EXPECT_STREQ(loopback->getInSocket(0)->getDisplayName().getChars(), "Keyboard");
    loopback->deactivate();
}

TEST(PMidiInstrument, TheBaseKnowsNoSounds) {
    FSharedHolder<PMidiInstrument> instrument(new PMidiInstrument());
    CmText name;
    EXPECT_STREQ(instrument->getNameText().getChars(), "Instrument");
    EXPECT_EQ(instrument->getBankCount(0), 0);
    EXPECT_FALSE(instrument->getBankName(0, 0, name));
    EXPECT_FALSE(instrument->fillBankMenu(0, nullptr));
    EXPECT_EQ(instrument->createBankSelect(0, 1), nullptr);
    EXPECT_EQ(instrument->getProgramCount(0, 0), 0);
    EXPECT_FALSE(instrument->getProgramName(0, 0, 5, name));
    EXPECT_FALSE(instrument->fillProgramMenu(0, 0, nullptr));
    EXPECT_EQ(instrument->createProgramChange(0, 0, 5), nullptr);
}
