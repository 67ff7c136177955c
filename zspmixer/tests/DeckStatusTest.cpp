// The deck's idle tick and its answers to what the engine reports: each error flag as an
// alert, a transport action or a rate change, several flags of one poll in a fixed order,
// the windows restacked every 30th tick, and the interface's timecode moving the transport.
// The conditions come from a step-mode driver family of the test's own, as a real
// interface raises them.

#include "TimeInSeconds.h"

#include "audiofile/WaveFileHandler.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "storage/FNFileSystem.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/DriverConditions.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/ZSPSyncLink.h"
#include "zspmixer/tests/TablePorts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the interface does: the rate it runs at (0: the one it was opened with) and the
// timecode it reads.
struct InterfaceState {
    int rate { 0 };
    std::int64_t timecode { 0 };
    bool reading { false };
};
InterfaceState interface;

// A step-mode interface that reports conditions and reads timecode.
class SignallingDriver : public zsp::NullDriver {
public:
    static SignallingDriver* open;

    ~SignallingDriver() override {
        if (open == this) open = nullptr;
    }
    std::string name() const override { return "Signalling"; }
    // The base's start stops first.
    bool start(zsp::DriverHost* host) override {
        const bool started = zsp::NullDriver::start(host);
        conditions.attach(host);
        open = this;
        return started;
    }
    void stop() override {
        conditions.detach();
        zsp::NullDriver::stop();
    }
    int sampleRate() const override { return interface.rate != 0 ? interface.rate : zsp::NullDriver::sampleRate(); }
    bool canReadTimecode() const override { return true; }
    void setTimecodeReading(bool on) override { interface.reading = on; }
    std::int64_t timecode() const override { return interface.timecode; }

    void report(std::uint32_t flags, int detail = 0) { conditions.report(flags, detail); }

private:
    zsp::DriverConditions conditions;
};
SignallingDriver* SignallingDriver::open { nullptr };

const bool signallingRegistered = zsp::DriverRegistry::add(
    "Signalling", 960, [](const std::string&) { return std::unique_ptr<zsp::AudioDriver>(new SignallingDriver); },
    [] { return std::vector<std::string> { "Signalling" }; });

class StatusListeningDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;
    std::vector<std::string> statuses;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
    void showSyncStatus(const char* text) override { statuses.emplace_back(text); }
};

// Counts the times the host built its busses from the driver's ports.
struct CountingHost : ZSPHostLink {
    CountingHost() { install(this); }
    ~CountingHost() override { install(nullptr); }
    CountingHost(const CountingHost&) = delete;
    CountingHost& operator=(const CountingHost&) = delete;
    void engineOpened() override { ++opened; }
    int opened { 0 };
};

struct Link : ZSPSyncLink {
    bool isActive() const override { return active; }
    bool isOnline() const override { return online; }
    void leave() override { ++left; }
    bool active { false };
    bool online { false };
    int left { 0 };
};

// The transport's effects on the engine, in order: "stop", "locate <sample>", "start".
std::vector<std::string> engineMoves(const zsp::VeCallLog& log) {
    std::vector<std::string> moves;
    for (const auto& call : log.calls()) {
        if (call.name == "VE_stop") moves.emplace_back("stop");
        if (call.name == "VE_posit") moves.push_back("locate " + std::to_string(call.integer(0)));
        if (call.name == "VE_startAt" || call.name == "VE_startNow") moves.emplace_back("start");
    }
    return moves;
}

struct DeckStatus : ::testing::Test {
    DeckStatus() {
        interface = InterfaceState {};
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        zsp::NullDriver::configure(null);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey, new CmString("Signalling"));
        ZSPMixerDevice::startUp();
    }
    ~DeckStatus() override {
        deck->setRecordEnable(0, false);
        deck->deactivate();
        deck->release();
        ZSPRecordState::instance().setPorts(nullptr);
        ZSPMonitorState::instance().setPorts(nullptr);
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
    }
    void open() {
        ASSERT_TRUE(deck->activate());
        ASSERT_NE(SignallingDriver::open, nullptr);
        ASSERT_EQ(deck->getSampleRate(), 44100.0);
        transport.processCommands();
    }
    // One poll of the engine after the interface reported each condition in turn.
    void poll(const std::vector<std::pair<std::uint32_t, int>>& reports) {
        for (const auto& [flags, detail] : reports) SignallingDriver::open->report(flags, detail);
        deck->pollEngineErrors();
    }
    // The transport playing from a second, the engine with it.
    void play() {
        transport.locate(seconds(1.0));
        transport.processCommands();
        transport.start();
        transport.processCommands();
        ASSERT_TRUE(deck->isRunning());
    }
    void halt() {
        transport.stop();
        transport.processCommands();
    }
    bool transportRuns() const { return transport.getRequestedState() == TGTransport::running; }
    // Channel 0 armed and punched in.
    void record() {
        ZSPRecordState::instance().setPorts(&ports);
        ZSPMonitorState::instance().setPorts(&ports);
        WaveFileHandler::registerWaveFileHandler();
        deck->setFileSystem(&files);
        deck->setRecordFolder(folder.getPath().c_str());
        ZSPMixerDevice::global()->createChannel(0, false, false);
        open();
        ASSERT_TRUE(deck->setRecordEnable(0, true));
        deck->punchIn(0.0);
        ASSERT_TRUE(deck->isRecording());
    }

    PStudio studio;
    TGTransport transport;
    StatusListeningDeck* deck { new StatusListeningDeck };
    TablePorts ports;
    FNFileSystem files;
    testsupport::TemporaryFolder folder;
};

const std::string diskText {
    "Audio Engine Record Error: Either the disk is too slow or the disk's buffer size is too small. Please "
    "check the device setup."
};

}  // namespace

// One poll each, with the transport playing: what the user reads and whether the transport
// and the engine keep playing.
TEST_F(DeckStatus, EachConditionIsShownAndStopsWhatItMust) {
    const std::string noSpace = std::strerror(ENOSPC);
    const struct {
        const char* condition;
        std::uint32_t flags;
        int detail;
        std::vector<std::string> alerts;
        bool transportRuns;
        bool engineRuns;
    } cases[] {
        { "out of memory", VE_ErrorOutOfMemory, 0, { "Audio Engine Error: Not enough memory" }, true, true },
        { "file too long", VE_ErrorRecordFileTooLong, 0, { "The recorded file has become too long." }, true, true },
        { "file too long and disk too slow",
          VE_ErrorRecordFileTooLong | VE_ErrorDiskTooSlow,
          0,
          { "The recorded file has become too long." },
          true,
          true },
        { "disk too slow", VE_ErrorDiskTooSlow, 0, { diskText }, false, true },
        { "disk too slow with the system's reason",
          VE_ErrorDiskTooSlow | VE_ErrorSystem,
          ENOSPC,
          { diskText + "\n" + noSpace, "Audio Engine System Error: " + noSpace },
          false,
          true },
        { "no input", VE_ErrorNoInput, 0, { "Audio Engine Error: No sound input" }, true, true },
        { "no output", VE_ErrorNoOutput, 0, { "Audio Engine Error: No sound output" }, true, true },
        { "too many segments",
          VE_ErrorTooManySegments,
          0,
          { "Audio Engine Error: Too many audio segments" },
          true,
          false },
        { "system error",
          VE_ErrorSystem,
          EIO,
          { "Audio Engine System Error: " + std::string(std::strerror(EIO)) },
          true,
          true },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        play();
        deck->alerts.clear();
        poll({ { c.flags, c.detail } });
        EXPECT_EQ(deck->alerts, c.alerts);
        EXPECT_EQ(transportRuns(), c.transportRuns);
        transport.processCommands();
        EXPECT_EQ(deck->isRunning(), c.engineRuns && c.transportRuns);
        deck->alerts.clear();
        deck->pollEngineErrors();
        EXPECT_TRUE(deck->alerts.empty()) << "the engine cleared the flags it answered";
        halt();
    }
}

// A stalled engine reports the condition with every block until the transport stops: the
// user reads it once, and again only after the transport started again.
TEST_F(DeckStatus, ARecordErrorIsShownOnceUntilTheTransportStartsAgain) {
    open();
    for (std::uint32_t flags : { std::uint32_t { VE_ErrorDiskTooSlow }, std::uint32_t { VE_ErrorRecordFileTooLong } }) {
        SCOPED_TRACE(flags);
        play();
        deck->alerts.clear();
        for (int block = 0; block < 5; ++block) poll({ { flags, 0 } });
        ASSERT_EQ(deck->alerts.size(), 1u);
        transport.processCommands();
        halt();
        play();
        poll({ { flags, 0 } });
        EXPECT_EQ(deck->alerts.size(), 2u) << "a new run shows it again";
        halt();
    }
}

TEST_F(DeckStatus, TheFlagsOfOnePollTakeEffectInTheirFixedOrder) {
    open();
    poll({ { VE_ErrorSystem, EACCES },
           { VE_ErrorNoOutput, 0 },
           { VE_ErrorNoInput | VE_ErrorOutOfMemory, 0 },
           { VE_ErrorRecordFileTooLong, 0 } });
    EXPECT_EQ(deck->alerts, (std::vector<std::string> {
                                "Audio Engine Error: Not enough memory", "The recorded file has become too long.",
                                "Audio Engine Error: No sound input", "Audio Engine Error: No sound output",
                                "Audio Engine System Error: " + std::string(std::strerror(EACCES)) }));
}

TEST_F(DeckStatus, ANewRateIsShownAndTakenOnlyWhenItDiffers) {
    open();
    zsp::VeCallLog log;
    interface.rate = 48000;
    poll({ { VE_ErrorSampleRateChanged, 48000 } });
    EXPECT_EQ(deck->alerts, std::vector<std::string> { "The samplerate has changed to 48000 Hz." });
    ASSERT_EQ(log.callsTo("VE_setSampleRate").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_setSampleRate")[0].integer(0), 48000);
    EXPECT_EQ(deck->getSampleRate(), 48000.0);
    EXPECT_EQ(transport.getSampleRate(), 48000.0f);

    log.clear();
    deck->alerts.clear();
    poll({ { VE_ErrorSampleRateChanged, 48000 } });
    EXPECT_EQ(deck->alerts, std::vector<std::string> { "The samplerate has changed to 48000 Hz." });
    EXPECT_TRUE(log.callsTo("VE_setSampleRate").empty()) << "the device runs at that rate already";
}

TEST_F(DeckStatus, AResetRequestOpensTheDriverAgainUnlessTheRateChangedToo) {
    CountingHost host;
    open();
    zsp::VeCallLog log;
    const int opened = host.opened;
    poll({ { VE_ErrorDriverReset, 0 } });
    EXPECT_EQ(log.callsTo("VE_resetQORNDriver").size(), 1u);
    EXPECT_GT(host.opened, opened) << "the host's busses follow the driver's ports again";
    EXPECT_TRUE(deck->isEngineOpen());
    EXPECT_EQ(deck->getEngine().currentDriverName(), "Signalling");
    EXPECT_TRUE(deck->alerts.empty());

    deck->setTimecodeSync(true);
    interface.reading = false;
    poll({ { VE_ErrorDriverReset, 0 } });
    EXPECT_TRUE(interface.reading) << "the driver opened anew reads the timecode again";

    log.clear();
    poll({ { VE_ErrorSampleRateChanged | VE_ErrorDriverReset, 0 } });
    EXPECT_TRUE(log.callsTo("VE_resetQORNDriver").empty());
    EXPECT_EQ(deck->alerts, std::vector<std::string> { "The samplerate has changed to 44100 Hz." });
}

TEST_F(DeckStatus, LostSyncRestartsARunningTransportAndStandingStillIgnoresIt) {
    open();
    zsp::VeCallLog log;
    poll({ { VE_ErrorLostSync, 0 } });
    EXPECT_FALSE(transport.hasPendingCommands()) << "a transport that stands has nothing to resynchronise";
    EXPECT_TRUE(deck->alerts.empty());

    play();
    log.clear();
    poll({ { VE_ErrorLostSync, 0 } });
    EXPECT_TRUE(transportRuns());
    transport.processCommands();
    EXPECT_EQ(engineMoves(log), (std::vector<std::string> { "stop", "locate 44100", "start" }));
    EXPECT_TRUE(deck->isRunning());
    EXPECT_TRUE(deck->alerts.empty()) << "nothing records";
}

TEST_F(DeckStatus, LostSyncWhileRecordingIsShown) {
    record();
    play();
    poll({ { VE_ErrorLostSync, 0 } });
    EXPECT_EQ(deck->alerts,
              std::vector<std::string> { "Audio Engine Record Error: Audio Engine Error: QORN went out of Sync" });
    EXPECT_TRUE(transportRuns());
}

TEST_F(DeckStatus, ARebuildOnTheIdleTickStopsTheTransportAndStartsItAgain) {
    open();
    play();
    ZSPChannel* added = deck->insertChannel(ZSPChannelLayout::kindAudio, 0);
    zsp::VeCallLog log;
    deck->idleTick();
    EXPECT_EQ(deck->channelOnNumber(0), added);
    EXPECT_TRUE(transportRuns());
    transport.processCommands();
    EXPECT_EQ(engineMoves(log), (std::vector<std::string> { "stop", "locate 44100", "start" }));
}

TEST_F(DeckStatus, EveryThirtiethTickStacksTheWindows) {
    open();
    FMessenger& messenger = *FMessenger::getGlobal();
    messenger.removePending(deck, nullptr);
    for (int tick = 1; tick < 30; ++tick) deck->idleTick();
    EXPECT_EQ(deck->getIdleTickCount(), 29);
    EXPECT_FALSE(messenger.isPending(deck));
    deck->idleTick();
    EXPECT_EQ(deck->getIdleTickCount(), 0);
    FMessage stack(ZSPDeck::stackWindowsMessage);
    EXPECT_TRUE(messenger.isPending(deck));
    messenger.removePending(deck, &stack);
    EXPECT_FALSE(messenger.isPending(deck)) << "the one message was the restack";
}

TEST_F(DeckStatus, SyncMessagesSwitchTheTimecodeReading) {
    open();
    zsp::VeCallLog log;
    FMessage on(ZSPDeck::syncActivateMessage);
    EXPECT_EQ(deck->handleMessage(&on), 1);
    EXPECT_TRUE(deck->isTimecodeSync());
    EXPECT_TRUE(interface.reading);
    FMessage off(ZSPDeck::syncDeactivateMessage);
    EXPECT_EQ(deck->handleMessage(&off), 1);
    EXPECT_FALSE(deck->isTimecodeSync());
    EXPECT_FALSE(interface.reading);
    const auto calls = log.callsTo("VE_setQORNTimeCodeRead");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].integer(1), 1);
    EXPECT_EQ(calls[1].integer(1), 0);
    EXPECT_EQ(deck->statuses, (std::vector<std::string> { "Idle", "Offline" }));
}

// The interface's timecode starts the transport a little after it, stops it and, while it
// stands, moves it; nothing happens while sync is off.
TEST_F(DeckStatus, TimecodeStartsStopsAndLocatesTheTransport) {
    open();
    interface.timecode = 42100;
    poll({ { VE_ErrorTimecodeStart, 0 } });
    EXPECT_FALSE(transport.hasPendingCommands()) << "sync is off";
    EXPECT_TRUE(deck->statuses.empty());

    deck->setTimecodeSync(true);
    deck->statuses.clear();
    zsp::VeCallLog log;
    poll({ { VE_ErrorTimecodeStart, 0 } });
    EXPECT_TRUE(transportRuns());
    transport.processCommands();
    EXPECT_EQ(engineMoves(log), (std::vector<std::string> { "stop", "locate 44100", "start" })) << "2000 samples later";
    EXPECT_TRUE(deck->isRunning());

    log.clear();
    poll({ { VE_ErrorTimecodePosition, 0 } });
    EXPECT_FALSE(transport.hasPendingCommands()) << "a running transport is not moved";
    poll({ { VE_ErrorTimecodeStop, 0 } });
    transport.processCommands();
    EXPECT_FALSE(transportRuns());
    EXPECT_FALSE(deck->isRunning());

    interface.timecode = 88200;
    log.clear();
    poll({ { VE_ErrorTimecodePosition, 0 } });
    transport.processCommands();
    EXPECT_EQ(engineMoves(log), (std::vector<std::string> { "locate 88200" }));
    poll({ { VE_ErrorTimecodeStop, 0 } });
    EXPECT_FALSE(transport.hasPendingCommands()) << "a stopped transport is not stopped again";
    EXPECT_EQ(deck->statuses, (std::vector<std::string> { "Lock", "Idle", "Idle" }));
}

// The link says goodbye while the engine can still carry it, and only then.
TEST_F(DeckStatus, ClosingTheEngineLetsTheLinkLeaveFirst) {
    Link link;
    link.active = true;
    deck->setSyncLink(&link);
    deck->close();
    EXPECT_EQ(link.left, 0) << "no engine, nothing to say goodbye over";
    open();
    deck->deactivate();  // closes the engine
    EXPECT_EQ(link.left, 1);
    deck->setSyncLink(nullptr);
}

// An active, online link starts the transport where it stands; its positions move it.
TEST_F(DeckStatus, AnOnlineLinkDrivesTheTransportWithoutTheSyncFlag) {
    Link link;
    link.active = true;
    deck->setSyncLink(&link);
    open();
    interface.timecode = 88200;
    poll({ { VE_ErrorTimecodeStart, 0 } });
    EXPECT_FALSE(transport.hasPendingCommands()) << "the link is not online";

    link.online = true;
    poll({ { VE_ErrorTimecodePosition, 0 } });
    transport.processCommands();
    EXPECT_EQ(transport.getPositionSeconds(), 2.0);
    zsp::VeCallLog log;
    poll({ { VE_ErrorTimecodeStart, 0 } });
    transport.processCommands();
    EXPECT_EQ(engineMoves(log), (std::vector<std::string> { "start" })) << "from where it stands";
    poll({ { VE_ErrorTimecodeStop, 0 } });
    transport.processCommands();
    EXPECT_FALSE(deck->isRunning());
    EXPECT_EQ(deck->statuses, (std::vector<std::string> { "Idle", "Lock", "Idle" }));
    deck->setSyncLink(nullptr);
}

namespace {

// The deck on a jackd with the dummy backend, whose transport jack_transport moves.
struct TimecodeOnJack : ::testing::Test {
    TimecodeOnJack() {
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        ZSPMixerDevice::startUp();
    }
    ~TimecodeOnJack() override {
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
    }
    static void command(const std::string& line) {
        testsupport::runCommand("printf '" + line + "\\nexit\\n' | jack_transport >/dev/null 2>&1");
    }
    // Idle ticks, each followed by the transport's commands, until the condition holds.
    bool tickUntil(const std::function<bool()>& condition) {
        return testsupport::waitUntil(
            [&] {
                deck->idleTick();
                transport.processCommands();
                return condition();
            },
            std::chrono::seconds(10), std::chrono::milliseconds(10));
    }

    testsupport::JackServer server;
    PStudio studio;
    TGTransport transport;
    StatusListeningDeck* deck { new StatusListeningDeck };
};

}  // namespace

// jack_transport's locate, play and stop reach the program's transport through the deck's poll.
TEST_F(TimecodeOnJack, JackTransportLocatesStartsAndStopsTheTransportPeer) {
    ASSERT_TRUE(server.running()) << "jackd did not start";
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(testsupport::JackServer::rate));
    transport.processCommands();
    FMessage on(ZSPDeck::syncActivateMessage);
    deck->handleMessage(&on);

    command("locate 96000");
    EXPECT_TRUE(tickUntil([&] { return transport.getPositionSeconds() == 2.0; })) << transport.getPositionSeconds();
    EXPECT_FALSE(deck->isRunning());

    command("play");
    EXPECT_TRUE(tickUntil([&] { return deck->isRunning(); }));
    const double lead = 2000.0 / testsupport::JackServer::rate;
    EXPECT_GE(transport.getPositionSeconds(), 2.0 + lead);
    EXPECT_LT(transport.getPositionSeconds(), 4.0 + lead) << "where jackd's transport rolled to";

    command("stop");
    EXPECT_TRUE(tickUntil([&] { return !deck->isRunning(); }));
    EXPECT_NE(transport.getRequestedState(), TGTransport::running);
    EXPECT_EQ(deck->statuses, (std::vector<std::string> { "Idle", "Idle", "Lock", "Idle" }));
}
