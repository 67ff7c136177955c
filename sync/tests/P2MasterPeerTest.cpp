// The 9-pin master against a scripted machine on a pseudo-terminal: a thread
// on the master side records every frame and answers it as the test tells.

#include "devices/PStudio.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UAlert.h"
#include "sync/P2Master.h"
#include "sync/tests/ScriptedMachine.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using p2test::ScriptedMachine;

class P2MasterPeer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_FALSE(machine.path.empty());
        SerialPort::setPortPath(5, machine.path);
        studio = std::make_unique<PStudio>();
        master = new P2Master("9-Pin Test");
        studio->addDevice(master, 0);
        master->release();
        studio->writeIntSetting("9-Pin Test", P2Device::serialPortKey, 5);
        master->activate();
    }
    void TearDown() override {
        master->deactivate();
        studio.reset();
        SerialPort::setPortPath(5, "");
        WindowTest::TearDown();
    }
    // Idle steps until the condition holds (at most 3 s of them).
    bool idleUntil(const std::function<bool()>& condition) {
        for (int round = 0; round < 3000; ++round) {
            if (condition()) return true;
            FMessage idle(P2Device::idleMessageId);
            master->handleMessage(&idle);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    bool sent(const Bytes& frame) {
        const std::vector<Bytes> frames = machine.frames();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }

    TGTransport transport;
    ScriptedMachine machine;
    std::unique_ptr<PStudio> studio;
    P2Master* master { nullptr };
};

TEST_F(P2MasterPeer, TheDeviceTypeNamesTheModelAndItsTracks) {
    machine.setScript([](const Bytes& frame) {
        if (frame == Bytes { 0x00, 0x11, 0x11 }) return Bytes { 0x12, 0x11, 0x21, 0x25, 0x69 };
        return Bytes { 0x10, 0x01, 0x11 };
    });
    studio->writeIntSetting("9-Pin Test", P2Master::audioTracksKey, 12);
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return master->getStatusText() == "BVW-75"; })) << master->getStatusText();
    EXPECT_EQ(master->getTrackCount(), 4) << "the model's count replaces the stored one";
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 3; }));
    EXPECT_EQ(machine.frames()[0], (Bytes { 0x00, 0x11, 0x11 }));
    EXPECT_EQ(machine.frames()[1], (Bytes { 0x61, 0x20, 0x08, 0x89 }));
    EXPECT_EQ(machine.frames()[2], (Bytes { 0x61, 0x0C, 0x03, 0x70 }));
}

TEST_F(P2MasterPeer, ALocateDropsTheCommandsBeforeTheLastLocate) {
    const TTime a(TTimeDomain::secondsDomain, 1.0);
    const TTime b(TTimeDomain::secondsDomain, 2.0);
    master->start();
    master->locate(a);
    master->stop();
    master->locate(b);
    const auto commands = master->getQueuedCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, P2Master::locateCommand);
    EXPECT_EQ(commands[0].target, 25.0);
    EXPECT_EQ(commands[1].kind, P2Master::stopCommand);
    EXPECT_EQ(commands[2].kind, P2Master::locateCommand);
    EXPECT_EQ(commands[2].target, 50.0);
}

TEST_F(P2MasterPeer, ArmedTracksGoOutAsOnePresetAndClosingDisarmsThem) {
    studio->writeIntSetting("9-Pin Test", P2Master::audioTracksKey, 6);
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 3; }));
    master->setTrackArmed(0, true);
    master->setTrackArmed(4, true);
    ASSERT_TRUE(idleUntil([&] { return sent({ 0x42, 0x30, 0x41, 0x11, 0xC4 }); }));

    master->setTrackCount(4);
    master->setTrackArmed(4, false);
    master->setTrackArmed(0, false);
    master->setTrackArmed(2, true);
    ASSERT_TRUE(idleUntil([&] { return sent({ 0x42, 0x30, 0x40, 0x04, 0xB6 }); }));
    machine.clear();
    master->closePort();
    EXPECT_FALSE(master->isPortOpen());
    EXPECT_EQ(machine.frames(), (std::vector<Bytes> { { 0x20, 0x00, 0x20 }, { 0x42, 0x30, 0x00, 0x00, 0x72 } }));
    EXPECT_EQ(master->getStatusText(), "Offline");
}

TEST_F(P2MasterPeer, FourLateChecksSlowTheMachineByOne) {
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 3; }));
    for (int check = 0; check < 4; ++check) master->correctSpeed(0.9);
    EXPECT_EQ(master->getSpeedCorrection(), -1);
    master->step();
    ASSERT_TRUE(idleUntil([&] { return sent({ 0x21, 0x39, 0x01, 0x5B }); }));
    const auto frames = machine.frames();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), Bytes { 0x21, 0x39, 0x01, 0x5B }), 1);
}

TEST_F(P2MasterPeer, AMachineInLocalModeStopsTheStart) {
    machine.setScript([](const Bytes& frame) {
        // Status byte 0 bit 0: local mode.
        if (frame == Bytes { 0x61, 0x20, 0x08, 0x89 })
            return Bytes { 0x78, 0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(0x78 + 0x20 + 0x01) };
        return Bytes { 0x10, 0x01, 0x11 };
    });
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 3; }));
    master->start();
    EXPECT_FALSE(master->isUserStopped());
    ASSERT_TRUE(idleUntil([&] { return sent({ 0x20, 0x01, 0x21 }); }));
    ASSERT_TRUE(idleUntil([&] { return master->getMode() == P2Master::idle && master->isUserStopped(); }));
    std::vector<std::string> alerts;
    {
        ModalScript answer(controller, [&alerts](UWindow* window) {
            if (window->isKindOf("UAlert")) alerts.emplace_back(static_cast<UAlert*>(window)->getText().getChars());
        });
        pump();
    }
    EXPECT_EQ(alerts, (std::vector<std::string> { P2Master::localModeText }));
}

TEST_F(P2MasterPeer, PunchesWithoutArmedTracksSendNothingAndArmedOnesWaitForTheIdleStep) {
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 3; }));
    machine.clear();
    master->punchIn(1.0);
    EXPECT_TRUE(master->getQueuedCommands().empty());
    master->setTrackArmed(1, true);
    ASSERT_TRUE(idleUntil([&] { return machine.frames().size() >= 1; }));
    machine.clear();
    std::thread timer([&] { master->punchIn(2.0); });
    timer.join();
    ASSERT_TRUE(idleUntil([&] { return sent({ 0x20, 0x65, 0x85 }); }));
    EXPECT_EQ(machine.frames().size(), 1u);
}

TEST_F(P2MasterPeer, TheParametersAreTheMachineStateItsTimecodeAndItsStatusText) {
    struct Case {
        int index;
        std::int32_t id;
        const char* name;
    };
    for (const Case& expected : { Case { 0, 4096, "Stopped" }, Case { 1, 4097, "Running" }, Case { 2, 4098, "Cueing" },
                                  Case { 3, 4099, "Position" } }) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(master->getParameterId(expected.index), expected.id);
        CmText name;
        EXPECT_TRUE(master->getParameterName(expected.id, name));
        EXPECT_STREQ(name.getChars(), expected.name);
        ASSERT_NE(master->getParameter(expected.id), nullptr);
        EXPECT_EQ(master->getParameter(expected.id)->getValue(), 0);
    }
    EXPECT_EQ(master->getNumParameters(), 4);
    EXPECT_EQ(master->getParameterId(4), -1);
    CmText untouched("kept");
    EXPECT_FALSE(master->getParameterName(4100, untouched));
    EXPECT_STREQ(untouched.getChars(), "kept");
    EXPECT_EQ(master->getParameter(4101), nullptr);

    auto* status = dynamic_cast<UStringValue*>(master->getParameter(4100));
    auto* position = dynamic_cast<TTimeValue*>(master->getParameter(4099));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(position, nullptr);
    EXPECT_STREQ(status->getText().getChars(), "Offline");
    machine.setScript([](const Bytes& frame) {
        if (frame == Bytes { 0x00, 0x11, 0x11 }) return Bytes { 0x12, 0x11, 0x21, 0x25, 0x69 };
        // 01:00:02:05
        if (frame == Bytes { 0x61, 0x0C, 0x03, 0x70 }) return Bytes { 0x74, 0x04, 0x05, 0x02, 0x00, 0x01, 0x80 };
        return Bytes { 0x10, 0x01, 0x11 };
    });
    ASSERT_TRUE(master->openPort());
    ASSERT_TRUE(idleUntil([&] { return std::string(status->getText().getChars()) == "BVW-75"; }));
    ASSERT_TRUE(idleUntil([&] { return position->getTime().getValueIn(TTimeDomain::secondsDomain) >= 3602.0; }));
    EXPECT_LT(position->getTime().getValueIn(TTimeDomain::secondsDomain), 3603.0);
    const int kind = position->getDomain().getKind();
    EXPECT_TRUE(kind >= TTimeDomain::frames24 && kind <= TTimeDomain::dropFrames30) << kind;
    master->closePort();
    EXPECT_STREQ(status->getText().getChars(), "Offline");
}

// The transport's callback does the idle work but leaves reading the line to
// the idle message. The machine answers only the device type request, so the
// next frame waits for its reply in vain and nothing else goes out.
TEST_F(P2MasterPeer, TheTransportCallbackLeavesReadingTheLineToTheIdleMessage) {
    const Bytes typeRequest { 0x00, 0x11, 0x11 };
    machine.setScript([typeRequest](const Bytes& frame) {
        return frame == typeRequest ? Bytes { 0x10, 0x01, 0x11 } : Bytes {};
    });
    const auto sentAtLeast = [&](std::size_t count) {
        for (int round = 0; round < 1000 && machine.frames().size() < count; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return machine.frames().size();
    };
    ASSERT_TRUE(master->openPort());
    ASSERT_EQ(sentAtLeast(1), 1u);
    // The acknowledge of the device type request is on the line, unread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    master->onTransportTime(0, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(machine.frames().size(), 1u);
    // Reading it sends the next frame.
    master->pollPort();
    ASSERT_EQ(sentAtLeast(2), 2u);
    EXPECT_EQ(machine.frames()[1], (Bytes { 0x61, 0x20, 0x08, 0x89 }));
    master->onTransportTime(0, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(machine.frames().size(), 2u) << "the reply is awaited";
}

}  // namespace
