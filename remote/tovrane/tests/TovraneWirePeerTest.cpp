// The Tovrane's bytes read by python3-mido: every message of a session on the
// loopback wire parses and carries a sound checksum; and a mido surface on a
// JACK server with the dummy backend hears the connection and moves a fader of
// the engine mixer.

#include "remote/tovrane/tests/TovraneFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiInSocket.h"
#include "midi/PMidiInput.h"
#include "midi/PMidiOutSocket.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/JackMidiClient.h"
#include "remote/PUniRemoteControlMap.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

using namespace tovranetest;
using namespace std::chrono_literals;

namespace {

// The Debian python3 that python3-mido installs into.
constexpr const char* tovranePython { "/usr/bin/python3" };
constexpr const char* surfaceInput { "tvxsurface:surface-in" };
constexpr const char* surfaceOutput { "tvxsurface-out:surface-out" };

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) result.push_back(line);
    return result;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

PPort* portNamed(PDevice* device, const char* name, bool input) {
    const int count = input ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = input ? device->getInput(index) : device->getOutput(index);
        if (std::string(port->getNameText().getChars()) == name) return port;
    }
    return nullptr;
}

}  // namespace

TEST_F(TovraneTest, PeerMidoParsesEveryMessageOfASession) {
    Bytes session = connection;
    const auto pressNamed = [this](const char* name) { button(tovrane->getControlMap()->findEntry(name)->getAddr()); };
    for (const char* name : { "EQ1", "Down", "Aux", "InsFX", "Cursor", "Jump", "#1", "Routing " }) pressNamed(name);
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 5 } });
    tovraneTick();
    tovrane->getMotors().userSetValue(0);
    flush();
    for (auto& message : taken()) session.push_back(std::move(message));
    disconnect();
    for (auto& message : taken()) session.push_back(std::move(message));

    testsupport::TemporaryFolder folder;
    std::ostringstream text;
    std::size_t sysexCount = 0;
    for (const auto& message : session) {
        for (std::uint8_t byte : message) text << int(byte) << ' ';
        text << '\n';
        if (message[0] == 0xF0) ++sysexCount;
    }
    testsupport::writeFile(folder.file("session.txt"), text.str());
    const std::string script = std::string(TOVRANE_TESTS) + "/tovrane_decode.py";
    const std::vector<std::string> decoded = lines(testsupport::runCommand(
        "timeout 60 " + std::string(tovranePython) + " " + script + " " + folder.file("session.txt")));
    ASSERT_EQ(decoded.size(), session.size()) << "mido parses every message";
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), "sysex checksum-ok"), static_cast<long>(sysexCount));
    EXPECT_GT(sysexCount, 10u);
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), "control_change") + static_cast<long>(sysexCount),
              static_cast<long>(session.size()));
}

// A JACK server with the mido surface's two ports, and a studio with the
// engine mixer, the JACK MIDI interface and the Tovrane between them.
class TovraneJackPeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.running());
        const std::string script = std::string(TOVRANE_TESTS) + "/tovrane_surface.py";
        surface.emplace(
            std::vector<std::string> { tovranePython, script, folder.file("heard.txt"), folder.file("move"), "60" },
            folder.file("surface-output.txt"));
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-probe");
        ASSERT_TRUE(probe);
        const auto listed = [](const std::vector<std::string>& names, const char* name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return listed(probe->listTargets(), surfaceInput) && listed(probe->listSources(), surfaceOutput); },
            30s, 20ms))
            << testsupport::contentsOf(folder.file("surface-output.txt"));
        studio = std::make_unique<PStudio>();
        mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
        first = mixer->createChannel(0, false, false);
        mixer->createChannel(1, false, false);
        jack = new PJackMidiDevice(JackMidiClient::open());
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        jack->activate();
        tovrane = new PTovraneRemote;
        studio->addDevice(tovrane, 0);
        tovrane->release();
    }
    void TearDown() override {
        if (tovrane) {
            tovrane->deactivate();
            tovrane->getMidiOutput()->disconnectAll();
        }
        if (in && tovrane) in->disconnect(tovrane->getMidiInput());
        for (int index = 0; studio && index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
        studio.reset();
        surface.reset();
        WindowTest::TearDown();
    }
    void settle() {
        FMessage idle(UController::idleTickMessage);
        tovrane->handleMessage(&idle);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    bool heard(const std::string& message) {
        const std::vector<std::string> all = lines(testsupport::contentsOf(folder.file("heard.txt")));
        return std::find(all.begin(), all.end(), message) != all.end();
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    // Ends after the studio, so that the server never waits on a client that is gone.
    std::optional<testsupport::BackgroundProcess> surface;
    std::unique_ptr<PStudio> studio;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* first { nullptr };
    PJackMidiDevice* jack { nullptr };
    PTovraneRemote* tovrane { nullptr };
    PMidiInSocket* in { nullptr };
};

TEST_F(TovraneJackPeerTest, PeerMidoSurfaceHearsTheConnectionAndMovesAFader) {
    auto* out = static_cast<PMidiOutSocket*>(portNamed(jack, surfaceInput, true));
    in = static_cast<PMidiInSocket*>(portNamed(jack, surfaceOutput, false));
    ASSERT_TRUE(out && in);
    tovrane->getMidiOutput()->connect(out);
    in->connect(tovrane->getMidiInput());
    ASSERT_TRUE(out->isOpen() && in->isOpen());
    tovrane->activate();
    tovrane->refreshParameters();
    settle();

    std::vector<std::uint8_t> preparing { 0xF0, 0x39, 0x48, 0x01, 0x01, 0x28 };
    for (char c : std::string("Preparing Connection...") + std::string(17, ' '))
        preparing.push_back(static_cast<std::uint8_t>(c));
    preparing.push_back(PTovraneRemote::sysexChecksum(preparing.data() + 1, static_cast<int>(preparing.size()) - 1));
    preparing.push_back(0xF7);
    const std::string brightness { "F0 39 48 0C 04 11 F7" };
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard(brightness); }, 30s, 20ms))
        << testsupport::contentsOf(folder.file("heard.txt"));
    EXPECT_TRUE(heard(hexOf(preparing))) << "\"Preparing Connection...\" on line 0";
    EXPECT_TRUE(heard("F0 39 48 08 40 7F 48 F7")) << "contrast 64";

    UValue* volume = first->getParameter(ZSPChannel::volumeId);
    ASSERT_NE(volume, nullptr);
    const int before = volume->getValue();
    std::ofstream(folder.file("move")) << "move\n";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            settle();
            return volume->getValue() != before;
        },
        30s, 10ms));
    const std::int64_t span = std::int64_t(volume->getMax()) - volume->getMin() + 1;
    EXPECT_EQ(volume->getValue(), span * (100 * 128) / 16384 + volume->getMin()) << "mixer channel 1's volume";

    tovrane->deactivate();
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            controller->onIdleTick();
            return heard("B0 15 32");
        },
        10s, 20ms))
        << "the last lamp of the disconnection reaches the surface\n"
        << testsupport::contentsOf(folder.file("heard.txt"));
}
