// Punches reach the 9-pin master on the transport's timer thread while the GUI
// thread steps it and arms tracks; every punch must reach the machine once,
// written by the GUI thread alone. Run under ThreadSanitizer by `make tsan`.

#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "sync/P2Master.h"
#include "sync/tests/ScriptedMachine.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(P2MasterThreads, PunchesFromTheTimerThreadAreWrittenByTheIdleStepOnly) {
    p2test::ScriptedMachine machine;
    ASSERT_FALSE(machine.path.empty());
    SerialPort::setPortPath(6, machine.path);
    TGTransport transport;
    auto studio = std::make_unique<PStudio>();
    auto* master = new P2Master("9-Pin Threads");
    studio->addDevice(master, 0);
    master->release();
    studio->writeIntSetting("9-Pin Threads", P2Device::serialPortKey, 6);
    master->activate();
    ASSERT_TRUE(master->openPort());
    master->setTrackArmed(0, true);

    constexpr int punchPairs { 40 };
    std::atomic<bool> punching { true };
    std::thread timer([&] {
        for (int pair = 0; pair < punchPairs; ++pair) {
            master->punchIn(pair);
            master->punchOut(pair + 0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        punching = false;
    });
    const p2test::Bytes punchIn { 0x20, 0x65, 0x85 };
    const p2test::Bytes punchOut { 0x20, 0x64, 0x84 };
    const auto count = [&](const p2test::Bytes& frame) {
        const auto frames = machine.frames();
        return std::count(frames.begin(), frames.end(), frame);
    };
    // The GUI thread: idle steps, and the second track armed and disarmed in between.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
        if (!punching && count(punchIn) >= punchPairs && count(punchOut) >= punchPairs) break;
        if (round % 50 == 0) master->setTrackArmed(1, (round / 50) % 2 == 1);
        FMessage idle(P2Device::idleMessageId);
        master->handleMessage(&idle);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    timer.join();
    EXPECT_EQ(count(punchIn), punchPairs);
    EXPECT_EQ(count(punchOut), punchPairs);
    master->deactivate();
    studio.reset();
    SerialPort::setPortPath(6, "");
}

}  // namespace
