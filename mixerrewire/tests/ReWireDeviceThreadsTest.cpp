// A ReWire device driven by the engine's own thread in real time while the GUI side opens,
// closes and renames its channels and rescans its ports, the transport's timer works off
// its requests and moves due MIDI, and another thread plays MIDI into it. Built once more
// under ThreadSanitizer (`make tsan`), which fails the run on any race.

#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "collect/FSharedHolder.h"
#include "midi/PMidiEvent.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "testsupport/WaitUntil.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zsp::test {

TEST(ReWireDeviceThreads, ChannelsOpenAndCloseWhileTheEngineDrivesTheDevice) {
    using namespace std::chrono_literals;
    ReWireSession session(true, ReWireSession::blockSize, true);
    rewire::Script::Device description { "Busy", {}, { 0, 1 } };
    for (int c = 0; c < 8; ++c) description.channels.push_back("Out " + std::to_string(c));
    description.eventChannels[0][0] = "Notes";
    ZSPReWireDevice* device = session.addDevice(description);
    ASSERT_NE(device, nullptr);
    VE_startNow();
    ASSERT_TRUE(testsupport::waitUntil([&session] { return session.script.blockCount(0) > 2; }, 10s, 1ms));

    std::atomic<bool> done { false };
    std::thread timer([&] {
        double time = 0.0;
        while (!done.load()) {
            rewire::Event request;
            request.type = rewire::tempoRequest;
            request.value = 100000 + static_cast<std::int32_t>(time * 10);
            session.script.queueEvent(0, request);
            device->onTimer(time);
            time += 0.01;
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread player([&] {
        while (!done.load()) {
            if (ZSPReWireInput* input = device->findInput(0, 0)) {
                FSharedHolder<PMidiEvent> now(new PMidiEvent(0x90, 60, 100));
                now->setStart(-1.0);
                input->pushData(now.get());
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    const int before = session.script.blockCount(0);
    for (int round = 0; round < 60; ++round) {
        const int channel = round % 8;
        device->openChannel(channel);
        device->setChannelDisplayName(channel, "Round " + std::to_string(round));
        std::this_thread::sleep_for(1ms);
        if (round % 3 == 0) device->rescan();
        device->closeChannel((channel + 5) % 8);
    }
    for (int c = 0; c < 8; ++c) device->closeChannel(c);
    done.store(true);
    timer.join();
    player.join();
    EXPECT_GT(session.script.blockCount(0), before) << "the engine drove the device meanwhile";
    EXPECT_EQ(device->getOpenChannelCount(), 0);
    VE_stop();
}

}  // namespace zsp::test
