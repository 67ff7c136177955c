// The generic remote on the loopback MIDI backend with the engine mixer:
// what a surface plays, written by python3-mido, moves a mixer channel, and
// what the remote sends back is read by mido's own decoder.

#include "testsupport/remote/RemoteFixture.h"

#include "collect/CmString.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <sstream>

using namespace remotetest;

namespace {

// The Debian python3 that python3-mido installs into.
constexpr const char* python { "/usr/bin/python3" };

constexpr const char* encoder { R"(import sys, mido
for text in sys.argv[1:]:
    print(' '.join(str(b) for b in mido.Message.from_str(text).bytes()))
)" };

constexpr const char* decoder { R"(import sys, mido
for line in open(sys.argv[1]):
    print(mido.Message.from_bytes([int(byte) for byte in line.split()]))
)" };

// mido's bytes for messages in its text form ("control_change channel=0 control=7 value=100").
std::vector<std::vector<std::uint8_t>> midoEncode(const std::vector<std::string>& messages,
                                                  const testsupport::TemporaryFolder& folder) {
    testsupport::writeFile(folder.file("encode.py"), encoder);
    std::string command = std::string(python) + " " + folder.file("encode.py");
    for (const auto& message : messages) command += " '" + message + "'";
    std::istringstream output(testsupport::runCommand(command));
    std::vector<std::vector<std::uint8_t>> encoded;
    for (std::string line; std::getline(output, line);) {
        std::istringstream bytes(line);
        std::vector<std::uint8_t> message;
        for (int byte = 0; bytes >> byte;) message.push_back(static_cast<std::uint8_t>(byte));
        encoded.push_back(message);
    }
    return encoded;
}

std::vector<std::string> midoDecode(const std::vector<MidiLoopbackOutput::SentMessage>& sent,
                                    const testsupport::TemporaryFolder& folder) {
    std::ostringstream lines;
    for (const auto& message : sent) {
        for (std::uint8_t byte : message.bytes) lines << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), decoder);
    std::istringstream output(
        testsupport::runCommand(std::string(python) + " " + folder.file("decode.py") + " " + folder.file("wire.txt")));
    std::vector<std::string> decoded;
    for (std::string line; std::getline(output, line);) decoded.push_back(line);
    return decoded;
}

}  // namespace

class RemoteWirePeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        studio = std::make_unique<PStudio>();
        mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
        first = mixer->createChannel(0, false, false);
        mixer->createChannel(1, false, false);
        loopback = new PLoopbackMidiInterface(1, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        remote = new PUniRemote(PUniRemote::genericRemoteName);
        studio->addDevice(remote, 0);
        remote->release();
        store(PMidiDevice::inputDeviceKey, PLoopbackMidiInterface::interfaceName);
        store(PMidiDevice::inputPortKey, "Loopback In 1");
        store(PMidiDevice::outputDeviceKey, PLoopbackMidiInterface::interfaceName);
        store(PMidiDevice::outputPortKey, "Loopback Out 1");
        loopback->activate();
        remote->reactivate(0);
        settle();
    }
    void TearDown() override {
        remote->deactivate();
        loopback->deactivate();
        studio.reset();
        WindowTest::TearDown();
    }
    void store(const char* key, const char* text) {
        studio->writeObjectSetting(PUniRemote::genericRemoteName, key, new CmString(text));
    }
    // The remote's idle tick and the deferred notifications, as the message loop runs them.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            FMessage idle(UController::idleTickMessage);
            remote->handleMessage(&idle);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    }
    void play(const std::vector<std::vector<std::uint8_t>>& messages) {
        auto* keyboard = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
        for (const auto& bytes : messages)
            ASSERT_TRUE(keyboard->feed(1.0, bytes.data(), static_cast<int>(bytes.size())));
        settle();
    }
    // What the output socket sent, once its thread had time to send everything queued.
    std::vector<std::string> wire() {
        MidiLoopbackOutput* output = loopback->getLoopbackOutput(0);
        std::size_t count = 0;
        testsupport::waitUntil(
            [&] {
                const std::size_t now = output->sentSoFar().size();
                const bool still = now == count;
                count = now;
                return still;
            },
            std::chrono::milliseconds(2000), std::chrono::milliseconds(100));
        return midoDecode(output->takeSent(), folder);
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<PStudio> studio;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* first { nullptr };
    PLoopbackMidiInterface* loopback { nullptr };
    PUniRemote* remote { nullptr };
};

TEST_F(RemoteWirePeerTest, PeerMidoSurfaceMovesTheMixerAndHearsItsChangesOnce) {
    ASSERT_TRUE(remote->getMidiInput()->isConnectedTo(loopback->getInSocket(0)));
    UValue* volume = first->getParameter(ZSPChannel::volumeId);
    ASSERT_NE(volume, nullptr);
    wire();

    play(midoEncode({ "control_change channel=0 control=7 value=100" }, folder));
    const std::int64_t span = std::int64_t(volume->getMax()) - volume->getMin() + 1;
    EXPECT_EQ(volume->getValue(), span * 100 / 128 + volume->getMin()) << "mixer channel 1's volume";
    EXPECT_TRUE(wire().empty()) << "the surface's own move is not echoed";

    // A change from the mixer window reaches a control only when it transmits.
    volume->userSetValue(volume->getMin());
    settle();
    EXPECT_TRUE(wire().empty()) << "the standard map receives only";
    PUniRemoteControlEntry* fader = remote->getControlMap()->findEntry("Fader 1");
    fader->setFlags(PUniRemoteControlEntry::receiveFlag | PUniRemoteControlEntry::transmitFlag);
    volume->userSetValue(volume->getMax());
    settle();
    settle();
    EXPECT_EQ(wire(), (std::vector<std::string> { "control_change channel=0 control=7 value=127 time=0" }))
        << "sent back exactly once";

    play(midoEncode({ "control_change channel=0 control=7 value=64" }, folder));
    EXPECT_TRUE(wire().empty()) << "a transmitting control's own move is not echoed either";
}
