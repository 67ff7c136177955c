// The MMC master over "JACK MIDI" on a dummy server: its Locate and Deferred
// Play arrive whole at a JACK client of the test.

#include "collect/FMessage.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "midi/PJackMidiDevice.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "sync/PMmcMaster.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

PPort* jackInputNamed(PDevice* device, const std::string& name) {
    for (int index = 0; index < device->getNumInputs(); ++index)
        if (name == device->getInput(index)->getNameText().getChars()) return device->getInput(index);
    return nullptr;
}

TEST(MmcMasterJackPeer, LocateAndPlayReachAJackClientWhole) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running());
    std::optional<testsupport::JackMidiPeer> peer;
    peer.emplace("tvxmachine");
    ASSERT_TRUE(peer->ready());
    {
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-probe");
        ASSERT_TRUE(probe);
        // A peer's port is listed before its client is active, and JACK connects only active clients.
        JackMidiOutput reachable(probe, peer->inputPort());
        ASSERT_TRUE(testsupport::waitUntil([&] { return reachable.open(); }, 30s, 20ms));
    }
    TGTransport transport;
    transport.setTimecodeKind(TTimeDomain::frames25);
    transport.setStartTime(TTime(TTimeDomain::secondsDomain, 3600.0));
    auto studio = std::make_unique<PStudio>();
    auto* jack = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(jack, PJackMidiDevice::studioFlags);
    jack->release();
    jack->activate();
    PPort* machinePort = jackInputNamed(jack, peer->inputPort());
    ASSERT_NE(machinePort, nullptr);
    auto* master = new PMmcMaster();
    studio->addDevice(master, 0);
    master->release();
    PMidiDevice::storePort(master->getNameText().getChars(), PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey,
                           machinePort);
    FMessage on(PMmcMaster::activateMessage);
    master->handleMessage(&on);
    ASSERT_TRUE(master->getOutput(0)->isConnectedTo(machinePort));

    master->getCommandInterface()->locate(TTime(TTimeDomain::secondsDomain, 2.5));
    master->getCommandInterface()->start();
    std::vector<Bytes> received;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (auto& message : peer->received()) received.push_back(std::move(message.bytes));
            return received.size() >= 2;
        },
        30s, 20ms));
    EXPECT_EQ(received[0], (Bytes { 0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x21, 0x00, 0x02, 0x0C, 0x00, 0xF7 }));
    EXPECT_EQ(received[1], (Bytes { 0xF0, 0x7F, 0x7F, 0x06, 0x03, 0xF7 }));
    for (int index = 0; index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
    studio.reset();
}

}  // namespace
