// A DM2000 played by the surface script on a jackd with the dummy backend:
// python3-mido answers the console's ping 90 00 00, and what the console then
// draws (the welcome, the strips' names and faders) reaches the script
// through JACK, every message decoded by mido.

#include "remote/dm2000/PDm2000Remote.h"
#include "testsupport/remote/zoneport/ZonePortFixture.h"

#include "midi/PJackMidiDevice.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/JackMidiClient.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using namespace zoneporttest;
using testsupport::waitUntil;

namespace {

constexpr const char* surfaceClient { "tvxdm2000" };
constexpr const char* surfaceOut { "tvxdm2000:out" };
constexpr const char* surfaceIn { "tvxdm2000-in:in" };

PPort* portNamed(PDevice* device, const std::string& name, bool input) {
    const int count = input ? device->getNumInputs() : device->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        PPort* port = input ? device->getInput(index) : device->getOutput(index);
        if (name == port->getNameText().getChars()) return port;
    }
    return nullptr;
}

// The script's record: one line per message, its bytes in hexadecimal, a tab, mido's text.
struct Recorded {
    std::string bytes;
    std::string text;
};

std::vector<Recorded> recordOf(const std::string& path) {
    std::vector<Recorded> lines;
    std::istringstream input(testsupport::contentsOf(path));
    for (std::string line; std::getline(input, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) lines.push_back({ line.substr(0, tab), line.substr(tab + 1) });
    }
    return lines;
}

bool holds(const std::vector<Recorded>& record, const std::string& bytes) {
    return std::any_of(record.begin(), record.end(), [&](const Recorded& line) { return line.bytes == bytes; });
}

}  // namespace

class Dm2000JackPeerTest : public ZonePortTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        ZonePortTest::SetUp();
        surface.emplace(std::vector<std::string> { "/usr/bin/python3", TARVEX_SURFACE_SCRIPT, "--client", surfaceClient,
                                                   "--ready", folder.file("ready"), "--record", folder.file("record"),
                                                   "--reply", "90 00 00=90 00 7F", "--seconds", "120" },
                        folder.file("surface.log"));
        ASSERT_TRUE(surface->started());
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(folder.file("ready")); }, 30s, 20ms))
            << testsupport::contentsOf(folder.file("surface.log"));
        std::shared_ptr<JackMidiClient> client = JackMidiClient::open();
        ASSERT_TRUE(client);
        const auto listed = [](const std::vector<std::string>& names, const char* name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        ASSERT_TRUE(waitUntil(
            [&] { return listed(client->listTargets(), surfaceIn) && listed(client->listSources(), surfaceOut); }, 30s,
            20ms));
        jack = new PJackMidiDevice(client);
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        ASSERT_TRUE(jack->activate());
        console = addConsole<PDm2000Remote>();
        PPort* fromSurface = portNamed(jack, surfaceOut, false);
        PPort* toSurface = portNamed(jack, surfaceIn, true);
        ASSERT_TRUE(fromSurface && toSurface);
        console->connectInput(fromSurface);
        console->getMidiOutput()->connect(toSurface);
    }
    void TearDown() override {
        ZonePortTest::TearDown();
        if (surface) surface->stop();
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    std::optional<testsupport::BackgroundProcess> surface;
    PJackMidiDevice* jack { nullptr };
    Clocked<PDm2000Remote>* console { nullptr };
};

TEST_F(Dm2000JackPeerTest, PeerMidoSurfaceAnswersThePingAndGetsTheWelcomeAndTheStrips) {
    // The first chunk of line 0: "  Welcome ".
    const std::string welcome { "F0 00 00 66 05 00 12 00 20 20 57 65 6C 63 6F 6D 65 20 F7" };
    // Strip 0's name field: the mixer's first channel, "Audio"; strip 23's is the last the console draws.
    const std::string name { "F0 00 00 66 05 00 10 00 41 75 64 69 F7" };
    const std::string lastName { "F0 00 00 66 05 00 10 17 41 75 64 69 F7" };
    // The surface script writes what it hears as it comes: wait for the whole greeting.
    const bool drawn = waitUntil(
        [&] {
            console->getPingTarget()->onTransportTime(0, 0.0);
            settle();
            const std::vector<Recorded> record = recordOf(folder.file("record"));
            return holds(record, welcome) && holds(record, name) && holds(record, lastName);
        },
        60s, 50ms);
    const std::vector<Recorded> record = recordOf(folder.file("record"));
    ASSERT_TRUE(drawn) << testsupport::contentsOf(folder.file("surface.log")) << "record:\n"
                       << testsupport::contentsOf(folder.file("record")).substr(0, 2000);
    EXPECT_EQ(record.front().bytes, "90 00 00") << "the ping comes first and nothing before the reply";
    EXPECT_FALSE(console->needsGreeting());
    EXPECT_TRUE(holds(record, "B0 00 00") && holds(record, "B0 20 00")) << "strip 0's fader pair";
    EXPECT_TRUE(holds(record, lastName)) << "and strip 23's name";
    for (const Recorded& line : record) EXPECT_FALSE(line.text.empty()) << "mido decoded " << line.bytes;
}
