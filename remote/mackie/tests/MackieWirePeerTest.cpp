// The Mackie remote's wire read by peers nobody here wrote: mido decodes
// every message it sends on the loopback, and on a JACK server a surface
// played by python3-mido over python3-rtmidi answers the online query and
// receives the meter modes through the program's "JACK MIDI" interface.

#include "remote/mackie/tests/MackieFixture.h"

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiDevice.h"
#include "platform/midi/JackMidiClient.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"

#include <algorithm>
#include <optional>
#include <sstream>

using namespace mackietest;
using namespace std::chrono_literals;

namespace {

// The Debian python3 that python3-mido and python3-rtmidi install into.
constexpr const char* peerPython { "/usr/bin/python3" };

constexpr const char* midoDecoder { R"(import sys, mido
for line in open(sys.argv[1]):
    print(mido.Message.from_bytes([int(byte) for byte in line.split()]))
)" };

std::vector<std::string> midoDecode(const Bytes& messages, const testsupport::TemporaryFolder& folder) {
    std::ostringstream lines;
    for (const auto& message : messages) {
        for (std::uint8_t byte : message) lines << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), midoDecoder);
    std::istringstream output(testsupport::runCommand(std::string(peerPython) + " " + folder.file("decode.py") + " " +
                                                      folder.file("wire.txt") + " 2>&1"));
    std::vector<std::string> decoded;
    for (std::string line; std::getline(output, line);) decoded.push_back(line);
    return decoded;
}

std::vector<std::string> linesOf(const std::string& path) {
    std::istringstream text(testsupport::contentsOf(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

PPort* portNamed(PDevice* device, const std::string& name, bool target) {
    const int count = target ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = target ? device->getInput(index) : device->getOutput(index);
        if (name == port->getNameText().getChars()) return port;
    }
    return nullptr;
}

}  // namespace

class MackieWirePeerTest : public MackieTest {
protected:
    testsupport::TemporaryFolder folder;
};

TEST_F(MackieWirePeerTest, PeerMidoDecodesEveryMessageTheRemoteSends) {
    Bytes wire = activationWire;
    wire.insert(wire.end(), refreshWire.begin(), refreshWire.end());
    sysex({ 0xF0, 0x00, 0x00, 0x66, 0x15, 0x1B, 0x00, 0xF7 });
    submit("Mackie", "EQ1");
    desk->strip(2).value(1025).setValue(90);
    flush();
    tick();
    remote->sendControlValue(entry("Signal4"), control("Signal4"), 9);
    showTime("1.2.3.0");
    const Bytes rest = sent();
    wire.insert(wire.end(), rest.begin(), rest.end());

    const std::vector<std::string> decoded = midoDecode(wire, folder);
    ASSERT_EQ(decoded.size(), wire.size()) << "one decoded message for each sent";
    for (const std::string& line : decoded) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(decoded[activationWire.size() - 1], "sysex data=(0,0,102,20,26,0) time=0");
    const auto has = [&](const std::string& text) {
        return std::find(decoded.begin(), decoded.end(), text) != decoded.end();
    };
    EXPECT_TRUE(has("sysex data=(0,0,102,21,32,3,1) time=0")) << "meter mode of strip 4 with the new id";
    EXPECT_TRUE(has("aftertouch channel=0 value=57 time=0")) << "meter 9 of strip 4";
    EXPECT_TRUE(has("pitchwheel channel=2 pitch=3328 time=0")) << "fader 3 at 90 of 127";
    EXPECT_TRUE(has("control_change channel=15 control=71 value=113 time=0")) << "the dotted 1 of the time";
}

// On a server of the test's own: the surface's ports exist before the
// program's "JACK MIDI" interface lists the server's ports (it does so once).
class MackieJackPeerTest : public WindowTest {
protected:
    static constexpr const char* client { "tvxmackie" };

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.running());
        surface.emplace(std::vector<std::string> { peerPython, MACKIE_SURFACE_TOOL, "--client", client, "--ready",
                                                   folder.file("ready.txt"), "--record", folder.file("heard.txt"),
                                                   "--reply", "F0 00 00 66 .. 1A=F0 00 00 66 15 1B 00 F7", "--seconds",
                                                   "120" },
                        folder.file("surface.log"));
        ASSERT_TRUE(surface->started());
        ASSERT_TRUE(testsupport::waitUntil([&] { return linesOf(folder.file("ready.txt")).size() == 2; }, 30s, 20ms))
            << testsupport::contentsOf(folder.file("surface.log"));
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-probe");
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
        studio->writeObjectSetting(PMackieRemote::deviceName, key, new CmString(text.c_str()));
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    const std::string sourcePort { std::string(client) + ":out" };
    const std::string targetPort { std::string(client) + "-in:in" };
    std::optional<testsupport::BackgroundProcess> surface;
    std::unique_ptr<PStudio> studio;
};

TEST_F(MackieJackPeerTest, PeerMidoSurfaceRepliesToTheOnlineQueryAndGetsTheMeterModes) {
    auto* device = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(device, PJackMidiDevice::studioFlags);
    device->release();
    device->activate();
    ASSERT_NE(portNamed(device, sourcePort, false), nullptr) << "the surface's output is listed";
    ASSERT_NE(portNamed(device, targetPort, true), nullptr) << "the surface's input is listed";
    auto* remote = new PMackieRemote;
    studio->addDevice(remote, 0);
    remote->release();
    store(PMidiDevice::inputDeviceKey, PJackMidiDevice::interfaceName);
    store(PMidiDevice::inputPortKey, sourcePort);
    store(PMidiDevice::outputDeviceKey, PJackMidiDevice::interfaceName);
    store(PMidiDevice::outputPortKey, targetPort);
    ASSERT_TRUE(remote->activate());

    const std::string heard = folder.file("heard.txt");
    const auto meterModes = [&] {
        std::vector<std::string> modes;
        for (const std::string& line : linesOf(heard))
            // A line the surface is still writing has no decoded text yet.
            if (line.rfind("F0 00 00 66 15 20", 0) == 0 && line.find("time=0") != std::string::npos)
                modes.push_back(line);
        return modes;
    };
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            FMessage idle(UController::idleTickMessage);
            remote->handleMessage(&idle);
            return meterModes().size() >= 8;
        },
        30s, 20ms))
        << testsupport::contentsOf(heard) << testsupport::contentsOf(folder.file("surface.log"));
    EXPECT_EQ(remote->getDeviceId(), 0x15);
    const std::vector<std::string> modes = meterModes();
    ASSERT_EQ(modes.size(), 8u) << testsupport::contentsOf(heard);
    for (int strip = 0; strip < 8; ++strip)
        EXPECT_EQ(modes[strip], "F0 00 00 66 15 20 0" + std::to_string(strip) + " 01 F7\tsysex data=(0,0,102,21,32," +
                                    std::to_string(strip) + ",1) time=0");
    const std::vector<std::string> lines = linesOf(heard);
    const auto online = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("F0 00 00 66 14 1A 00 F7", 0) == 0;
    });
    ASSERT_NE(online, lines.end()) << "the online query reached the surface:\n" << testsupport::contentsOf(heard);
    EXPECT_TRUE(std::all_of(lines.begin(), online, [](const std::string& line) {
        return line.rfind("F0 00 00 66 14 12", 0) == 0;
    })) << "only the connection texts come before it";
    remote->deactivate();
}
