// The transport device on a fake clock: its values and commands turned into
// transport requests (pre-roll, automatic punch, return to start, the
// displayed time), its key commands and its stored settings.

#include "transport/TransportDevice.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "gui/values/URationalValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UView.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TPrerollValue.h"
#include "transport/TRecordListener.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTempoValue.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"
#include "transport/TTimer.h"
#include "transport/tests/FakeTimeSource.h"
#include "transport/tests/PunchLog.h"
#include "transport/tests/RecordingListener.h"
#include "transport/tests/TestTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class TransportDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        transport->addListener(&listener);
        device = new TransportDevice;
    }
    void TearDown() override {
        device->deactivate();
        device->release();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    }

    void activate(bool returnToStart = true, bool stopAfterPunchout = true) {
        FDefaultPool* defaults = FDefaultPool::getGlobal();
        defaults->setInt(TransportDevice::defaultsSection, TransportDevice::returnToStartKey, returnToStart);
        defaults->setInt(TransportDevice::defaultsSection, TransportDevice::stopAfterPunchoutKey, stopAfterPunchout);
        defaults->setInt(TransportDevice::defaultsSection, TransportDevice::usePrePostKey, 0);
        ASSERT_TRUE(device->activate());
        ASSERT_TRUE(clock.waitForSleeper());
    }
    // Timer ticks, each followed by the device's idle tick and the delivery of changes.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
            FMessage idle(UController::idleTickMessage);
            device->handleMessage(&idle);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    }
    void command(const char* name) {
        FSharedHolder<GAction> action(new GAction(TransportDevice::commandCategory, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        EXPECT_EQ(device->handleMessage(&message), 1) << name;
    }
    TTimeValue* timeValue(std::int32_t tag) { return static_cast<TTimeValue*>(device->getParameter(tag)); }
    void locateTo(double time) {
        device->setPosition(seconds(time));
        ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::located);
        ASSERT_DOUBLE_EQ(transport->getPositionSeconds(), time);
    }
    void runUntilPlaying() {
        for (int i = 0; i < 50 && transport->getRunState() != TGTransport::running; ++i) ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::running);
    }

    FakeTimeSource clock;
    std::vector<std::string> log;
    RecordingListener listener { "l", log };
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
};

TEST_F(TransportDeviceTest, APreRollStartsEarlierAndStopReturnsToTheStart) {
    activate();
    locateTo(10.0);
    command("Use Pre/Post-Roll");
    static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPreRoll))->setRawValue(2.0);
    log.clear();
    command("Start");
    runUntilPlaying();
    EXPECT_NE(std::find(log.begin(), log.end(), "l locate 8.000000"), log.end()) << "located to the pre-roll";
    EXPECT_LT(transport->getPositionSeconds(), 10.0);
    EXPECT_GE(transport->getPositionSeconds(), 8.0);
    ticks(10);
    command("Stop");
    ticks(1);
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 10.0);
}

TEST_F(TransportDeviceTest, StopReturnsToWherePlayBeganAsThePreferenceSays) {
    for (bool returnToStart : { true, false }) {
        SCOPED_TRACE(returnToStart);
        activate(returnToStart);
        locateTo(1.0);
        command("Start");
        runUntilPlaying();
        ticks(25);
        command("Stop");
        ticks(1);
        const double afterFirst = transport->getPositionSeconds();
        if (returnToStart)
            EXPECT_DOUBLE_EQ(afterFirst, 1.0);
        else
            EXPECT_GT(afterFirst, 1.4);
        command("Stop");
        ticks(1);
        EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 1.0) << "a second Stop returns to where play began";
        device->deactivate();
    }
}

// A jump while playing (a new position, or the end of a wind) goes on playing from there.
TEST_F(TransportDeviceTest, JumpsWhilePlayingKeepPlaying) {
    for (const bool wind : { false, true }) {
        SCOPED_TRACE(wind ? "wind" : "position");
        activate();
        locateTo(1.0);
        command("Start");
        runUntilPlaying();
        ticks(5);
        if (wind) {
            command("Forward");
            ticks(25);  // the display runs two seconds ahead
            command("Forward");
        } else {
            device->setPosition(seconds(6.0));
        }
        EXPECT_EQ(transport->getRequestedState(), TGTransport::running);
        ticks(1);
        runUntilPlaying();
        const double from = wind ? 2.5 : 6.0;
        EXPECT_GE(transport->getPositionSeconds(), from);
        EXPECT_LT(transport->getPositionSeconds(), from + 1.5);
        command("Stop");
        ticks(1);
        device->deactivate();
    }
}

TEST_F(TransportDeviceTest, AutomaticPunchStopsAfterThePostRoll) {
    activate(true, true);
    PunchLog punches;
    transport->addRecordListener(&punches);
    device->setLocators(seconds(4.0), seconds(8.0), false);
    static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPostRoll))->setRawValue(1.0);
    command("AutoPunch In");
    command("AutoPunch Out");
    locateTo(0.0);
    command("Record");
    EXPECT_DOUBLE_EQ(transport->getAutoStopTime(), 9.0);
    ticks(1);
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 4.0) << "play starts at the punch-in time";
    for (int i = 0; i < 400 && transport->getRunState() != TGTransport::located; ++i) ticks(1);
    EXPECT_EQ(punches.events, (std::vector<std::string> { "in 4.000000", "out 8.000000" }));
    EXPECT_EQ(transport->getRunState(), TGTransport::located) << "stopped and located back";
    EXPECT_GT(transport->getPositionSeconds(), 9.0);
    EXPECT_LT(transport->getPositionSeconds(), 9.0 + 2 * TGTransport::stepSeconds);
    transport->removeRecordListener(&punches);
}

// Record pressed while stopped starts play where it records, with a pre-roll or without:
// Stop returns there, not to where Start began play before.
TEST_F(TransportDeviceTest, StopAfterRecordingFromStoppedReturnsToWhereRecordingBegan) {
    for (const double preroll : { 0.0, 2.0 }) {
        SCOPED_TRACE(preroll);
        activate();
        if (preroll > 0.0) {
            command("Use Pre/Post-Roll");
            static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPreRoll))->setRawValue(preroll);
        }
        locateTo(10.0);
        command("Start");
        runUntilPlaying();
        ticks(10);
        command("Stop");
        ticks(1);
        ASSERT_DOUBLE_EQ(transport->getPositionSeconds(), 10.0);
        locateTo(20.0);
        // With a pre-roll Record waits until the transport has carried out its locate and
        // start: the clock goes on while they wait, as the timer's does.
        std::atomic<bool> pressed { false };
        std::thread timer([&] {
            while (!pressed.load()) {
                if (!transport->hasPendingCommands()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                clock.advance(tick);
                clock.waitForSleeper();
            }
        });
        command("Record");
        pressed.store(true);
        timer.join();
        runUntilPlaying();
        for (int i = 0; i < 400 && transport->getPositionSeconds() < 21.0; ++i) ticks(1);
        EXPECT_TRUE(transport->isRecording());
        command("Stop");
        ticks(1);
        EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 20.0) << "where recording began";
        command("Stop");
        ticks(1);
        EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 20.0) << "a second Stop stays";
        device->deactivate();
    }
}

// Locators typed into the panel's fields (or moved by their markers) are user changes of the
// locator values: the punch points follow them, so that Play from before the left locator
// with Punch In and Punch Out lit, and Record with Punch In lit, punch at the locators.
TEST_F(TransportDeviceTest, LocatorsSetThroughTheirValuesAreThePunchPoints) {
    enum class Begin { play, record };
    for (const Begin begin : { Begin::play, Begin::record }) {
        SCOPED_TRACE(begin == Begin::play ? "Play from 6 s" : "Record");
        activate(true, false);
        PunchLog punches;
        transport->addRecordListener(&punches);
        timeValue(TransportDevice::tagLeftLocator)->setTimeAndNotify(seconds(8.0));
        timeValue(TransportDevice::tagRightLocator)->setTimeAndNotify(seconds(11.0));
        ticks(1);
        EXPECT_DOUBLE_EQ(transport->getPunchInTime().getValueIn(TTimeDomain::secondsDomain), 8.0);
        EXPECT_DOUBLE_EQ(transport->getPunchOutTime().getValueIn(TTimeDomain::secondsDomain), 11.0);
        // Switched on as the panel's switches do; the stop of the first round put Punch In out.
        device->getParameter(TransportDevice::tagAutoPunchIn)->userSetValue(1);
        device->getParameter(TransportDevice::tagAutoPunchOut)->userSetValue(1);
        locateTo(6.0);
        command(begin == Begin::play ? "Start" : "Record");
        runUntilPlaying();
        for (int i = 0; i < 400 && transport->getPositionSeconds() < 12.0; ++i) ticks(1);
        EXPECT_EQ(punches.events, (std::vector<std::string> { "in 8.000000", "out 11.000000" }));
        command("Stop");
        ticks(2);
        transport->removeRecordListener(&punches);
        device->deactivate();
    }
}

TEST_F(TransportDeviceTest, AnEditedDisplayTimeIsLocatedTwoSecondsLater) {
    activate();
    locateTo(0.0);
    timeValue(TransportDevice::tagDisplayTime)->setTimeAndNotify(seconds(5.0));
    ticks(90);  // 1.8 s
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 0.0) << "held for two seconds";
    ticks(15);
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 5.0);
    EXPECT_EQ(transport->getRunState(), TGTransport::located);

    command("Start");
    runUntilPlaying();
    timeValue(TransportDevice::tagDisplayTime)->setTimeAndNotify(seconds(30.0));
    ticks(110);
    EXPECT_LT(transport->getPositionSeconds(), 30.0) << "not while playing";
}

// Counts the changes a value announces.
class AnnouncedChanges : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == UValue::valueChanged) ++count;
    }
    int count { 0 };
};

TEST_F(TransportDeviceTest, TheLocatorsShowAndReadTheFormatAProjectGivesTheTransport) {
    activate();
    TTimeValue* left = timeValue(TransportDevice::tagLeftLocator);
    TTimeValue* right = timeValue(TransportDevice::tagRightLocator);
    auto* format = static_cast<TTimeDomainValue*>(device->getParameter(TransportDevice::tagDisplayFormat));
    right->setTimeAndNotify(seconds(10.0));
    ticks(1);
    AnnouncedChanges heard;
    left->addDependent(&heard);
    struct Case {
        int kind;
        const char* typed;
        double seconds;
        const char* rightShows;
    };
    // The texts in each display format, typed into the left locator as it shows them.
    const Case cases[] {
        { TTimeDomain::frames25, "00:00:04:00", 4.0, "00:00:10:00" },
        { TTimeDomain::seconds, "00:00:04.000", 4.0, "00:00:10.000" },
        { TTimeDomain::frames30, "00:00:02:15", 2.5, "00:00:10:00" },
        { TTimeDomain::musical, "0002.03.01.000", 3.0, "0006.01.01.000" },
        { TTimeDomain::film35mm, "000001'00:0", 0.666667, "000015'00:0" },
        { TTimeDomain::film16mm, "000001'08", 2.0, "000006'00" },
        { TTimeDomain::samples, "00088200", 2.0, "00441000" },
    };
    for (const Case& c : cases) {
        // As a project's setup does: straight to the transport.
        heard.count = 0;
        transport->setDisplayFormat(c.kind);
        ticks(1);
        EXPECT_EQ(format->getDomain().getKind(), c.kind) << c.typed << ": the format value shows the format in use";
        EXPECT_GT(heard.count, 0) << c.typed << ": a locator's control hears that its text changed";
        EXPECT_EQ(right->getText(), c.rightShows);
        left->parse(c.typed);
        ticks(1);
        EXPECT_NEAR(left->getTime().getValueIn(TTimeDomain::secondsDomain), c.seconds, 1e-6) << c.typed;
        EXPECT_EQ(left->getText(), c.typed);
    }
    left->removeDependent(&heard);
}

TEST_F(TransportDeviceTest, AnOfflineTransportTakesNoRequests) {
    activate();
    transport->setPlayMode(TGTransport::offlinePlayMode);
    log.clear();
    command("Start");
    command("Cycle");
    EXPECT_EQ(transport->getRunState(), TGTransport::stopped);
    EXPECT_FALSE(transport->isCycleOn());
    EXPECT_TRUE(log.empty() || log.back().rfind("l playMode", 0) == 0);
}

TEST_F(TransportDeviceTest, TheKeyCommandsCarryTheirDefaultKeys) {
    GCommandManager table;
    TransportDevice::registerCommands(&table);
    struct Case {
        UKeyCode key;
        const char* command;
    };
    const Case cases[] = {
        { UKeyCode(0, UKeyCode::codeEnter, 0), "Start" },
        { UKeyCode(0, UKeyCode::codeSpace, 0), "StartStop" },
        { UKeyCode(0, UKeyCode::codePad0, 0), "Stop" },
        { UKeyCode(',', 0, 0), "Return to Zero" },
        { UKeyCode(0, UKeyCode::codePadDecimal, 0), "Return to Zero" },
        { UKeyCode('3', 0, UKeyCode::shiftModifier), "To Marker 3" },
        { UKeyCode(0, UKeyCode::codePad0 + 2, UKeyCode::controlModifier), "Set Right Locator" },
        { UKeyCode('i', 0, 0), "AutoPunch In" },
        { UKeyCode(0, UKeyCode::codeInsert, 0), "Insert Marker" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        ASSERT_NE(table.findKey(test.key), nullptr);
        EXPECT_EQ(table.findKey(test.key)->getCommand(), test.command);
    }
    EXPECT_NE(table.findCommand(TransportDevice::commandCategory, "Goto End"), nullptr);
    EXPECT_EQ(table.findCommand(TransportDevice::commandCategory, "Goto End")->getKeyCount(), 0);
}

TEST_F(TransportDeviceTest, UnknownCommandsAreLeftToOthers) {
    activate();
    FSharedHolder<GAction> action(new GAction(TransportDevice::commandCategory, "Warp Speed"));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(device->handleMessage(&message), 0);
    FSharedHolder<GAction> other(new GAction("Edit", "Start"));
    FMessage elsewhere(GAction::submitMessage);
    elsewhere.addObjectAttribute(GAction::actionAttribute, other.get(), false);
    EXPECT_EQ(device->handleMessage(&elsewhere), 0);
}

TEST_F(TransportDeviceTest, StoredSettingsComeBackAndForeignBlocksAreRefused) {
    activate();
    device->setLocators(seconds(2.0), seconds(6.0), false);
    static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPreRoll))->setRawValue(1.5);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(device->writeTo(&writer));
    }
    device->setLocators(seconds(0.0), seconds(1.0), false);
    stream.rewind();
    {
        FStreamArchive reader(&stream, false);
        ASSERT_TRUE(device->readFrom(&reader));
    }
    EXPECT_DOUBLE_EQ(device->getLeftLocator().getValue(), 2.0);
    EXPECT_DOUBLE_EQ(device->getRightLocator().getValue(), 6.0);
    EXPECT_DOUBLE_EQ(transport->getRightLocator().getValue(), 6.0);
    EXPECT_DOUBLE_EQ(device->getPreRoll().getValue(), 1.5);

    FMemoryStream foreign;
    foreign.writeInt32(0x12345678);
    foreign.rewind();
    FStreamArchive reader(&foreign, false);
    EXPECT_FALSE(device->readFrom(&reader));
}

TEST_F(TransportDeviceTest, RemoteParametersAreNamedInOrder) {
    EXPECT_EQ(device->getNumParameters(), 11);
    EXPECT_EQ(device->getParameterId(0), TransportDevice::tagStart);
    EXPECT_EQ(device->getParameterId(10), TransportDevice::tagSyncOnline);
    EXPECT_EQ(device->getParameterId(11), -1);
    CmText name;
    device->getParameterName(TransportDevice::tagDisplayTime, name);
    EXPECT_EQ(name, "Time");
    device->getParameterName(1, name);
    EXPECT_EQ(name, "Unknown");
    EXPECT_EQ(device->getParameter(TransportDevice::tagSetMarker), nullptr);
    EXPECT_NE(device->getParameter(TransportDevice::tagPosition), nullptr);
}

// A studio device that writes down the names of the messages it receives.
class MessageLog : public PDevice {
public:
    explicit MessageLog(const char* name, std::vector<std::string>& log) : PDevice(name), log(log) { }
    int handleMessage(FMessage* message) override {
        for (const char* name :
             { "SyncActivate", "SyncDeactivate", "TransportActivate", "TransportDeactivate", "Activate", "Deactivate",
               "CountIn", "CountInStop", "ClockActivate", "ClockDeactivate" })
            if (message->isNamed(name)) log.push_back(getNameText().getChars() + std::string(" ") + name);
        return 1;
    }
    std::vector<std::string>& log;
};

// A command target that writes down the actions submitted to it.
class ActionLog : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        if (!message->isId(GAction::submitMessage) || !object) return 0;
        auto* action = static_cast<GAction*>(object);
        actions.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
        return 1;
    }
    std::vector<std::string> actions;
};

TEST_F(TransportDeviceTest, SyncDevicesComeFromTheDefaultsAndFollowSyncOnline) {
    PStudio studio;
    std::vector<std::string> messages;
    auto* reader = new MessageLog("TC Reader", messages);
    auto* master = new MessageLog("MMC", messages);
    studio.addDevice(reader, 0);
    studio.addDevice(master, 0);
    FDefaultPool::getGlobal()->setString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey,
                                         "TC Reader");
    FDefaultPool::getGlobal()->setString(TransportDevice::defaultsSection, TransportDevice::machineControlKey, "MMC");
    activate();
    messages.clear();
    command("Sync Online");
    EXPECT_EQ(messages, (std::vector<std::string> { "TC Reader SyncActivate", "MMC TransportActivate" }));
    messages.clear();
    command("Sync Online");
    EXPECT_EQ(messages, (std::vector<std::string> { "TC Reader SyncDeactivate", "MMC TransportDeactivate" }));
    device->deactivate();
    FDefaultPool::getGlobal()->setString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey, "");
    FDefaultPool::getGlobal()->setString(TransportDevice::defaultsSection, TransportDevice::machineControlKey, "");
    reader->release();
    master->release();
}

// With Sync on the sync source starts the transport; Record only waits, and the panel's small
// status field says why in a word it shows whole; the alert of a missing source, which would
// never come, says what to do.
TEST_F(TransportDeviceTest, RecordWithSyncOnWaitsAndThePanelSaysWhy) {
    activate();
    auto* status = static_cast<UStringListValue*>(device->getParameter(TransportDevice::tagStatus));
    command("Sync Online");
    command("Record");
    ticks(3);
    EXPECT_NE(transport->getRunState(), TGTransport::running);
    EXPECT_FALSE(transport->isRecording());
    EXPECT_STREQ(status->getItemAt(0)->getChars(), "No source");
    command("Record");
    std::vector<std::string> messages;
    FSharedHolder<MessageLog> reader(new MessageLog("TC Reader", messages));
    device->setTimecodeSource(reader.get());
    command("Record");
    ticks(3);
    EXPECT_NE(transport->getRunState(), TGTransport::running);
    EXPECT_STREQ(status->getItemAt(0)->getChars(), "Waiting");
    device->setTimecodeSource(nullptr);
}

// The format menu names the format the position is shown in, from the start and after the
// transport's format changes elsewhere (a project's setup).
TEST_F(TransportDeviceTest, TheFormatMenuNamesTheFormatThePositionIsShownIn) {
    transport->setDisplayFormat(TTimeDomain::seconds);
    activate();
    UValue* format = device->getParameter(TransportDevice::tagDisplayFormat);
    EXPECT_EQ(format->getValue(), TTimeDomain::seconds);
    transport->setDisplayFormat(TTimeDomain::frames30);
    ticks(1);
    EXPECT_EQ(format->getValue(), TTimeDomain::frames30);
    EXPECT_EQ(transport->getDisplayDomain().getKind(), TTimeDomain::frames30);
    format->userSetValue(TTimeDomain::frames25);
    ticks(1);
    EXPECT_EQ(transport->getDisplayDomain().getKind(), TTimeDomain::frames25) << "the menu still sets it";
}

TEST_F(TransportDeviceTest, TheMetronomeCountsInBeforeAnAutomaticPunch) {
    activate();
    std::vector<std::string> messages;
    FSharedHolder<MessageLog> metronome(new MessageLog("Click", messages));
    device->setMetronomeDevice(metronome.get());
    command("Metronome On");
    EXPECT_EQ(messages, (std::vector<std::string> { "Click Deactivate", "Click Activate" }));
    device->setLocators(seconds(4.0), seconds(8.0), false);
    command("AutoPunch In");
    locateTo(0.0);
    messages.clear();
    command("Record");
    EXPECT_TRUE(device->isCountInActive());
    command("Start");
    EXPECT_EQ(messages, (std::vector<std::string> { "Click CountIn", "Click CountInStop" }));
    EXPECT_FALSE(device->isCountInActive());
    device->setMetronomeDevice(nullptr);

    FSharedHolder<MessageLog> first(new MessageLog("Clock A", messages));
    FSharedHolder<MessageLog> second(new MessageLog("Clock B", messages));
    messages.clear();
    device->setClockDevice(first.get());
    device->setClockDevice(second.get());
    device->setClockDevice(nullptr);
    EXPECT_EQ(messages, (std::vector<std::string> { "Clock A ClockActivate", "Clock A ClockDeactivate",
                                                    "Clock B ClockActivate", "Clock B ClockDeactivate" }));
}

TEST_F(TransportDeviceTest, StatusMessagesArriveThroughTheMessenger) {
    activate();
    device->displayMessage("Chasing");
    auto* status = static_cast<UStringListValue*>(device->getParameter(TransportDevice::tagStatus));
    EXPECT_STREQ(status->getItemAt(0)->getChars(), "Offline") << "shown when the message arrives";
    FMessenger::getGlobal()->dispatch();
    EXPECT_STREQ(status->getItemAt(0)->getChars(), "Chasing");
}

// Counts the change notices it hears.
class ChangeCount : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == UValue::valueChanged) ++changes;
    }
    int changes { 0 };
};

TEST_F(TransportDeviceTest, AValueFollowingTheDisplayHearsTheFormatChange) {
    activate();
    TTimeValue value(TTimeDomain::secondsDomain, false);
    value.setFollowDisplayFormat(true);
    ChangeCount control;
    value.addDependent(&control);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    control.changes = 0;
    device->getParameter(TransportDevice::tagDisplayFormat)->userSetValue(TTimeDomain::frames30);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(transport->getDisplayDomain().getKind(), TTimeDomain::frames30);
    EXPECT_GE(control.changes, 1) << "the control showing the value redraws";
    value.removeDependent(&control);
}

// Writes down the shuttle messages it receives.
class ShuttleLog : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        for (const char* name : { "Shuttle Mode", "Shuttle Direction", "Shuttle begin", "Shuttle end" })
            if (message->isNamed(name)) names.push_back(name);
        if (message->isNamed("Locate")) ++locates;
        return 1;
    }
    std::vector<std::string> names;
    int locates { 0 };
};

TEST_F(TransportDeviceTest, WindingMovesTheDisplayAndDrivesTheShuttle) {
    activate();
    ShuttleLog client;
    device->addShuttleClient(&client);
    locateTo(1.0);
    command("Forward");
    ticks(25);  // half a second at four display seconds per second
    EXPECT_NEAR(device->getDisplayTime().getValue(), 3.0, 0.1);
    EXPECT_EQ(client.names, (std::vector<std::string> { "Shuttle Mode", "Shuttle Direction", "Shuttle begin" }));
    EXPECT_GT(client.locates, 10);
    command("Forward");
    ticks(1);
    EXPECT_EQ(client.names.back(), "Shuttle end");
    EXPECT_NEAR(transport->getPositionSeconds(), device->getDisplayTime().getValue(), 1e-9);
    EXPECT_EQ(transport->getRunState(), TGTransport::located) << "the wind ends where it was released";

    command("Rewind");
    ticks(50);
    EXPECT_EQ(device->getDisplayTime().getValue(), 0.0) << "rewinding stops at zero";
    device->removeShuttleClient(&client);
}

TEST_F(TransportDeviceTest, NudgeMovesByOneUnitOfTheDisplayFormat) {
    activate();
    transport->setDisplayFormat(TTimeDomain::frames25);
    locateTo(2.0);
    command("Nudge Up");
    ticks(1);
    EXPECT_NEAR(transport->getPositionSeconds(), 2.04, 1e-9);
    command("Nudge Down");
    command("Nudge Down");
    ticks(1);
    EXPECT_NEAR(transport->getPositionSeconds(), 1.96, 1e-9);
}

TEST_F(TransportDeviceTest, SettingsValuesReachTheTransportAndItsTracks) {
    activate();
    static_cast<TTempoValue*>(device->getParameter(TransportDevice::tagTempo))->userSetFloat(90.0f);
    EXPECT_EQ(transport->getTempoTrack()->getFixedTempo(), 90.0f);
    device->getParameter(TransportDevice::tagMastertrack)->userSetValue(0);
    EXPECT_TRUE(transport->getTempoTrack()->isFixedMode());
    device->getParameter(TransportDevice::tagMastertrack)->userSetValue(1);
    EXPECT_FALSE(transport->getTempoTrack()->isFixedMode());
    timeValue(TransportDevice::tagPunchInTime)->setTimeAndNotify(seconds(3.0));
    EXPECT_EQ(transport->getPunchInTime().getValue(), 3.0);
    device->setLocators(seconds(5.0), seconds(1.0), false);
    command("Cycle");
    EXPECT_FALSE(transport->isCycleOn()) << "a cycle with the left locator after the right is refused";
    EXPECT_EQ(device->getParameter(TransportDevice::tagCycle)->getValue(), 0) << "the value follows the refusal";
    device->setLocators(seconds(1.0), seconds(5.0), false);
    command("Cycle");
    EXPECT_TRUE(transport->isCycleOn());
    EXPECT_EQ(device->getParameter(TransportDevice::tagCycle)->getValue(), 1);
}

TEST_F(TransportDeviceTest, PunchInIsDisarmedWhenPlayEnds) {
    activate();
    command("AutoPunch In");
    EXPECT_TRUE(transport->isPunchInOn());
    locateTo(0.0);
    command("Start");
    runUntilPlaying();
    command("Stop");
    ticks(2);
    EXPECT_FALSE(transport->isPunchInOn()) << "\"Deactivate Punch In on Stop\" is on by default";
    EXPECT_EQ(device->getParameter(TransportDevice::tagAutoPunchIn)->getValue(), 0);
}

TEST_F(TransportDeviceTest, EditModeOnAsksToLocateTheSelection) {
    GCommandManager table;
    ActionLog target;
    table.addCommandTarget(&target);
    activate();
    command("Edit Mode");
    command("Edit Mode");
    EXPECT_EQ(target.actions, (std::vector<std::string> { "Transport/Locate Selection" }));
    device->deactivate();
    table.removeCommandTarget(&target);
}

}  // namespace

// A start on the settings of an earlier one: the studio of the new start has no transport
// until the stored device list makes it again through the kind the transport registers.
TEST(TransportDeviceKind, AFreshStudioMakesTheStoredTransportAgain) {
    PComponentRegistry registry;
    {
        PStudio earlier;
        ASSERT_TRUE(TransportDevice::startUp());
        ASSERT_NE(earlier.findDeviceByName(TransportDevice::deviceName), nullptr);
        earlier.storeDeviceList();
    }
    ASSERT_EQ(TransportDevice::get(), nullptr) << "went with the earlier studio";
    PStudio studio;
    studio.applyStoredSetup();
    PDevice* made = studio.findDeviceByName(TransportDevice::deviceName);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("TransportDevice"));
    EXPECT_EQ(TransportDevice::get(), made) << "the program's transport";
    EXPECT_TRUE(studio.getUnavailableDevices().empty());
    EXPECT_EQ(TransportDevice::createForStudio(&studio), nullptr) << "one transport while there is one";
}

TEST_F(TransportDeviceTest, StopSettingsRoundTripThroughTheirPreferencePage) {
    // The switches' look comes from a scheme; the program's stays for later tests.
    static UScheme* switchScheme = new UScheme;
    UScheme* previousScheme = UScheme::getCurrent();
    UScheme::setCurrent(switchScheme);
    activate(true, true);
    FSharedHolder<GPreferenceManager> manager(new GPreferenceManager);
    ASSERT_TRUE(TransportDevice::addPreferences(manager.get()));
    for (const char* key : { TransportDevice::returnToStartKey, TransportDevice::stopAfterPunchoutKey }) {
        SCOPED_TRACE(key);
        const char* const path[] = { TransportDevice::preferencePage, key, nullptr };
        CmObject* found = manager->getPreference(path);
        ASSERT_TRUE(found && found->isKindOf("GPreferenceValue"));
        auto* preference = static_cast<GPreferenceValue*>(found);
        FSharedHolder<UView> line(preference->createEditor(URect(0, 0, 300, 20)));
        ASSERT_NE(line.get(), nullptr);
        EXPECT_EQ(preference->getEditorValue()->getValue(), 1);
        // Unticked and applied: the device and the store follow.
        preference->getEditorValue()->userSetValue(0);
        preference->applyEditor(nullptr);
        manager->saveAll();
        std::int32_t stored = -1;
        EXPECT_TRUE(FDefaultPool::getGlobal()->readInt(TransportDevice::defaultsSection, key, stored));
        EXPECT_EQ(stored, 0);
    }
    EXPECT_FALSE(device->isReturnToStartOnStop());
    // A new device reads the settings back, and the page shows them.
    device->deactivate();
    device->release();
    device = new TransportDevice;
    ASSERT_TRUE(device->activate());
    ASSERT_TRUE(clock.waitForSleeper());
    EXPECT_FALSE(device->isReturnToStartOnStop());
    const char* const path[] = { TransportDevice::preferencePage, TransportDevice::returnToStartKey, nullptr };
    auto* preference = static_cast<GPreferenceValue*>(manager->getPreference(path));
    FSharedHolder<UView> line(preference->createEditor(URect(0, 0, 300, 20)));
    EXPECT_EQ(preference->getEditorValue()->getValue(), 0);
    UScheme::setCurrent(previousScheme);
}

// Standing still, the idle tick works the tempo and signature fields out only when something
// they come from changed; each change below must still reach them at the next tick.
TEST_F(TransportDeviceTest, TheTempoAndSignatureFieldsFollowEachChangeAtTheNextTickStandingStill) {
    activate();
    locateTo(4.0);
    auto* tempo = static_cast<TTempoValue*>(device->getParameter(TransportDevice::tagTempo));
    auto* signature = static_cast<URationalValue*>(device->getParameter(TransportDevice::tagSignature));
    const auto shownSignature = [&] {
        int numerator = 0;
        int denominator = 0;
        signature->getRational(numerator, denominator);
        return std::make_pair(numerator, denominator);
    };
    ticks(5);
    ASSERT_FLOAT_EQ(tempo->getFloat(), 120.0f);
    ASSERT_EQ(shownSignature(), std::make_pair(4, 4));

    struct Change {
        const char* what;
        std::function<void()> make;
        float tempo;
        std::pair<int, int> signature;
    };
    const std::vector<Change> changes {
        { "the tempo at the shown time",
          [&] { transport->getTempoTrack()->setTempoAt(0.0, 100.0f); },
          100.0f,
          { 4, 4 } },
        { "a writer's edit",
          [&] {
              TTempoTrackAccessor writer(transport->getTempoTrack(), TTempoTrackAccessor::writeMode);
              writer.setTempo(0.0, 90.0f);
          },
          90.0f,
          { 4, 4 } },
        { "the fixed tempo in fixed mode",
          [&] {
              transport->getTempoTrack()->setFixedTempo(75.0f);
              transport->getTempoTrack()->setFixedMode(true);
          },
          75.0f,
          { 4, 4 } },
        { "the signature", [&] { transport->getSignatureTrack()->setSignature(0, 3, 4); }, 75.0f, { 3, 4 } },
        { "a signature writer's edit",
          [&] {
              TSignatureAccessor writer(transport->getSignatureTrack(), TSignatureAccessor::writeMode);
              writer.set(0, 6, 8);
          },
          75.0f,
          { 6, 8 } },
        { "a field set by someone else", [&] { tempo->setFloat(200.0f); }, 75.0f, { 6, 8 } },
        { "tracks of another project",
          [&] {
              auto* otherTempo = new TTempoTrack(140.0f);
              auto* otherSignature = new TSignatureTrack(5, 4);
              transport->setTempoTrack(otherTempo);
              transport->setSignatureTrack(otherSignature);
              otherTempo->release();
              otherSignature->release();
          },
          140.0f,
          { 5, 4 } },
    };
    for (const Change& change : changes) {
        change.make();
        ticks(1);
        EXPECT_FLOAT_EQ(tempo->getFloat(), change.tempo) << change.what;
        EXPECT_EQ(shownSignature(), change.signature) << change.what;
        ticks(3);
        EXPECT_FLOAT_EQ(tempo->getFloat(), change.tempo) << change.what << ", resting after";
    }
    locateTo(0.0);
    EXPECT_DOUBLE_EQ(timeValue(TransportDevice::tagDisplayTime)->getTime().getValue(), 0.0)
        << "a locate while stopped shows at the next tick";
}
