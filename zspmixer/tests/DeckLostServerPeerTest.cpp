// The deck recording from a jackd (dummy backend) that is killed: the user reads one alert,
// the take stays readable up to the fault, the deck goes on with the Null driver and ends
// cleanly. The idle tick runs as the program runs it, on a thread of its own through the
// idle-task list, while the transport's clock thread carries out the stop that punches
// out a track, which leaves the idle-task list as a recording track does.

#include "audiofile/WaveFileHandler.h"
#include "collect/CmString.h"
#include "devices/PStudio.h"
#include "gui/application/UIdleTasks.h"
#include "storage/FNFileSystem.h"
#include "testsupport/HangWatchdog.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TRecordListener.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/tests/TablePorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class LostServerDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

// An idle task of a track that takes part while it records.
struct TrackIdleTask : CmObject {
    CmObject* clone() const override { return nullptr; }
};

// Leaves the idle-task list on the punch out, on the transport's thread, as a track ends its take.
struct TrackTake : TRecordListener {
    explicit TrackTake(UIdleTasks& list) : idle(list) { }
    void punchIn(double) override { idle.add(&task); }
    void punchOut(double) override { idle.remove(&task); }
    UIdleTasks& idle;
    TrackIdleTask task;
};

std::int64_t takeFrames(const std::string& path) {
    const std::string out = testsupport::runCommand("timeout 20 soxi -s '" + path + "' 2>/dev/null");
    return out.empty() ? -1 : std::atoll(out.c_str());
}

struct DeckLostServer : ::testing::Test {
    DeckLostServer() {
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        ZSPMixerDevice::startUp();
        ZSPRecordState::instance().setPorts(&ports);
        ZSPMonitorState::instance().setPorts(&ports);
        WaveFileHandler::registerWaveFileHandler();
    }
    ~DeckLostServer() override {
        watchdog.at("tearing down");
        idle.remove(deck);
        transport.removeRecordListener(&track);
        deck->setRecordEnable(0, false);
        deck->deactivate();
        deck->release();
        transport.closeClock();
        ZSPRecordState::instance().setPorts(nullptr);
        ZSPMonitorState::instance().setPorts(nullptr);
        ZSPMixerDevice::shutDown();
    }
    // The file the engine writes the take into.
    std::string takePath() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
            if (entry.path().extension() == ".wav" && std::filesystem::file_size(entry.path()) > 44)
                return entry.path().string();
        return {};
    }

    testsupport::HangWatchdog watchdog { "the deck hung after its JACK server was killed", 120s };
    testsupport::JackServer server;
    PStudio studio;
    TGTransport transport;
    UIdleTasks idle { 4 };
    TrackTake track { idle };
    LostServerDeck* deck { new LostServerDeck };
    TablePorts ports;
    FNFileSystem files;
    testsupport::TemporaryFolder folder;
};

}  // namespace

TEST_F(DeckLostServer, AKilledServerWhileRecordingLeavesTheTakeAndFallsBackToTheNullDriver) {
    ASSERT_TRUE(server.running()) << "jackd did not start";
    deck->setFileSystem(&files);
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPMixerDevice::global()->createChannel(0, false, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_EQ(deck->getEngine().currentDriverName(), "JACK/" + server.name());
    ASSERT_TRUE(transport.openClock());
    transport.addRecordListener(&track);
    idle.add(deck);
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    transport.start();
    transport.queuePunchIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return deck->isRecording(); }, 20s, 10ms));

    // Half a second of the take on disk, its header brought up to it.
    std::string path;
    std::int64_t before = -1;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            path = takePath();
            before = path.empty() ? -1 : takeFrames(path);
            return before >= testsupport::JackServer::rate / 2;
        },
        30s, 50ms))
        << "the take did not grow: " << path;

    watchdog.at("ticking after the kill");
    server.kill();
    std::promise<void> ticked;
    std::future<void> done = ticked.get_future();
    std::thread gui([&] {
        testsupport::waitUntil(
            [&] {
                idle.tick(ZSPDeck::idleMessage);
                return deck->getEngine().currentDriverName() == "Null" && !deck->isRecording();
            },
            30s, 20ms);
        for (int tick = 0; tick < 5; ++tick) idle.tick(ZSPDeck::idleMessage);
        ticked.set_value();
    });
    const bool returned = done.wait_for(60s) == std::future_status::ready;
    if (!returned) {
        std::fprintf(stderr, "Failure: the idle tick did not return after the server was killed\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    gui.join();

    EXPECT_EQ(deck->getEngine().currentDriverName(), "Null");
    EXPECT_FALSE(deck->isRecording());
    ASSERT_EQ(deck->alerts.size(), 1u) << (deck->alerts.empty() ? std::string() : deck->alerts.back());
    EXPECT_FALSE(deck->alerts.front().empty());
    const std::int64_t after = takeFrames(path);
    EXPECT_GE(after, before) << path;
    EXPECT_EQ(testsupport::runCommand("timeout 20 sox '" + path + "' -n stat >/dev/null 2>&1 && echo read"), "read\n");
}
