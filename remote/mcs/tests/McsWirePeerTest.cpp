// The MCS-3000's wire read by peers nobody here wrote: mido decodes every
// message the remote sends, and on a JACK server a surface played by
// python3-mido over python3-rtmidi reports an Orbiter in its configuration,
// hears the answer and gets one Orbiter joystick in the studio.

#include "remote/mcs/PMcsRemote.h"
#include "testsupport/remote/RemoteFixture.h"

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/JackMidiClient.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

using namespace remotetest;
using namespace std::chrono_literals;

namespace {

// The Debian python3 that python3-mido and python3-rtmidi install into.
constexpr const char* mcsPeerPython { "/usr/bin/python3" };

constexpr const char* mcsMidoDecoder { R"(import sys, mido
for line in open(sys.argv[1]):
    print(mido.Message.from_bytes([int(byte) for byte in line.split()]))
)" };

std::vector<std::string> mcsLinesOf(const std::string& text) {
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    return all;
}

PPort* mcsPortNamed(PDevice* device, const std::string& name, bool target) {
    const int count = target ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = target ? device->getInput(index) : device->getOutput(index);
        if (name == port->getNameText().getChars()) return port;
    }
    return nullptr;
}

int mcsOrbiters(const PStudio& studio) {
    int count = 0;
    for (int index = 0; index < studio.getDeviceCount(); ++index)
        if (studio.getDevice(index)->isKindOf("POrbiterJoystick")) ++count;
    return count;
}

}  // namespace

class McsWirePeerTest : public RemoteTest {
protected:
    testsupport::TemporaryFolder folder;
};

TEST_F(McsWirePeerTest, PeerMidoDecodesEveryMessageTheRemoteSends) {
    desk->setName("Desk");
    auto* mixer = new ZSPMixerDevice;
    for (int channel = 0; channel < 8; ++channel) mixer->createChannel(channel, false, false)->refreshParameters();
    studio->addDevice(mixer, 0);
    mixer->release();
    auto* mcs = new PMcsRemote;
    studio->addDevice(mcs, 0);
    mcs->release();
    mcs->getMidiOutput()->connect(surface.get());
    mcs->activate();
    mcs->refreshParameters();
    const std::uint8_t configuration[] { 0xF0, 0x15, 0x25, 0x03, 1, 2, 3, 4, 0, 4, 0xF7 };
    FSharedHolder<PMidiEvent> event(new PSysexEvent(configuration, static_cast<int>(sizeof configuration)));
    mcs->handleMidiInput(event.get());
    flush();
    const Bytes wire = sent();
    mcs->deactivate();

    std::ostringstream lines;
    for (const auto& message : wire) {
        for (std::uint8_t byte : message) lines << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), mcsMidoDecoder);
    const std::vector<std::string> decoded = mcsLinesOf(testsupport::runCommand(
        std::string(mcsPeerPython) + " " + folder.file("decode.py") + " " + folder.file("wire.txt") + " 2>&1"));
    ASSERT_EQ(decoded.size(), wire.size()) << "one decoded message for each sent";
    for (const std::string& line : decoded) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    const auto has = [&](const std::string& text) {
        return std::find(decoded.begin(), decoded.end(), text) != decoded.end();
    };
    EXPECT_TRUE(has("sysex data=(21,37,3) time=0")) << "the configuration request";
    EXPECT_TRUE(has("sysex data=(21,37,2,1,1,0,0) time=0")) << "the answer";
    EXPECT_TRUE(has("control_change channel=15 control=21 value=80 time=0")) << "the P of Pan";
    EXPECT_TRUE(has("control_change channel=15 control=18 value=25 time=0")) << "bank 1's lamp";
}

// On a server of the test's own: the surface's ports exist before the
// program's "JACK MIDI" interface lists the server's ports.
class McsJackPeerTest : public WindowTest {
protected:
    static constexpr const char* client { "tvxmcs" };

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.running());
        surface.emplace(std::vector<std::string> { mcsPeerPython, MCS_SURFACE_TOOL, "--client", client, "--ready",
                                                   folder.file("ready.txt"), "--record", folder.file("heard.txt"),
                                                   "--wait-connected", "--send", "F0 15 25 03 00 00 00 00 00 04 F7",
                                                   "--seconds", "120" },
                        folder.file("surface.log"));
        ASSERT_TRUE(surface->started());
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return mcsLinesOf(testsupport::contentsOf(folder.file("ready.txt"))).size() == 2; }, 30s, 20ms))
            << testsupport::contentsOf(folder.file("surface.log"));
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-mcs-probe");
        ASSERT_TRUE(probe);
        const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return listed(probe->listSources(), sourcePort) && listed(probe->listTargets(), targetPort); }, 30s,
            20ms));
        studio = std::make_unique<PStudio>();
    }
    void TearDown() override {
        for (int index = 0; studio && index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
        studio.reset();
        surface.reset();
        WindowTest::TearDown();
    }
    void store(const char* key, const std::string& text) {
        studio->writeObjectSetting(PMcsRemote::componentName, key, new CmString(text.c_str()));
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    const std::string sourcePort { std::string(client) + ":out" };
    const std::string targetPort { std::string(client) + "-in:in" };
    std::optional<testsupport::BackgroundProcess> surface;
    std::unique_ptr<PStudio> studio;
};

TEST_F(McsJackPeerTest, PeerMidoSurfaceWithAnOrbiterIsAnsweredAndGetsOneJoystick) {
    auto* device = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(device, PJackMidiDevice::studioFlags);
    device->release();
    device->activate();
    ASSERT_NE(mcsPortNamed(device, sourcePort, false), nullptr) << "the surface's output is listed";
    ASSERT_NE(mcsPortNamed(device, targetPort, true), nullptr) << "the surface's input is listed";
    auto* mcs = new PMcsRemote;
    studio->addDevice(mcs, 0);
    mcs->release();
    store(PMidiDevice::inputDeviceKey, PJackMidiDevice::interfaceName);
    store(PMidiDevice::inputPortKey, sourcePort);
    store(PMidiDevice::outputDeviceKey, PJackMidiDevice::interfaceName);
    store(PMidiDevice::outputPortKey, targetPort);
    ASSERT_TRUE(mcs->activate());

    const std::string heard = folder.file("heard.txt");
    const auto answered = [&] {
        const std::vector<std::string> lines = mcsLinesOf(testsupport::contentsOf(heard));
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("F0 15 25 02 01 01 00 00 F7\tsysex data=(21,37,2,1,1,0,0)", 0) == 0;
        });
    };
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            FMessage idle(UController::idleTickMessage);
            mcs->handleMessage(&idle);
            return answered();
        },
        30s, 20ms))
        << testsupport::contentsOf(heard) << testsupport::contentsOf(folder.file("surface.log"));
    EXPECT_EQ(mcsOrbiters(*studio), 1);
    EXPECT_NE(mcs->getOrbiter(), nullptr);
    mcs->deactivate();
}
