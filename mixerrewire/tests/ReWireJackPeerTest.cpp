// ReWire over a JACK dummy server: jack_simple_client is a ReWire device whose two outputs
// are a pair; opened, its sine plays through the engine's submixer channels and is heard
// on the engine's own JACK output; jack_transport's play, stop and locate come back as
// requests that start, stop and move the transport. A client with an audio output and MIDI
// ports is a device whose MIDI comes back: a MIDI track listening to one of its event
// channels plays it, through its thru, into another of them, and the client hears it.

#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/menus/UMenu.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiOutput.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace zsp::test {

namespace {

using namespace std::chrono_literals;

int findClient(rewire::DeviceInfo& info, const char* name = "jack_simple_client") {
    int count = 0;
    if (RWM2GetDeviceCount(&count) != 1) return -1;
    for (int i = 0; i < count; ++i)
        if (RWM2GetDeviceInfo(i, &info) == 1 && std::strcmp(info.name, name) == 0) return i;
    return -1;
}

void transportCommand(const char* command) {
    testsupport::runCommand(std::string("printf '") + command + "\\n' | timeout 5 jack_transport >/dev/null 2>&1");
}

// Works off the device's requests until the condition holds (the requests come from the
// bridge's thread through the engine's blocks).
bool requestsUntil(ZSPReWireDevice& device, const std::function<bool()>& condition) {
    return testsupport::waitUntil(
        [&] {
            device.workRequests();
            return condition();
        },
        10s, 5ms);
}

// How far the samples are from repeating after `period` samples, against their own size
// (0 for an exact repetition).
double repetitionError(const float* samples, std::size_t count, std::size_t period) {
    double difference = 0.0;
    double energy = 0.0;
    for (std::size_t i = period; i < count; ++i) {
        difference += std::pow(samples[i] - samples[i - period], 2.0);
        energy += std::pow(samples[i], 2.0);
    }
    return energy > 0.0 ? difference / energy : 1.0;
}

// The share of 2400-sample windows that repeat after `period` samples (a busy machine may
// drop a cycle now and then; the windows around it are not counted against the rest).
double repeatingShare(const std::vector<float>& samples, std::size_t period) {
    constexpr std::size_t window = 2400;
    int windows = 0;
    int repeating = 0;
    for (std::size_t start = 0; start + window <= samples.size(); start += window, ++windows)
        repeating += repetitionError(samples.data() + start, window, period) < 1e-3 ? 1 : 0;
    return windows > 0 ? static_cast<double>(repeating) / windows : 0.0;
}

}  // namespace

TEST(ReWireJackPeer, JackSimpleClientPlaysThroughTheMixerAndTransportChangesComeBackAsRequests) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    testsupport::BackgroundProcess simple({ "jack_simple_client" }, folder.file("simple.log"));
    ASSERT_TRUE(simple.started());
    TGTransport transport;
    transport.setPlayMode(TGTransport::offlinePlayMode);
    NotingChannels channels;
    ZspSynthChannels::install(&channels);
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
    rewire::Library::install(nullptr);
    rewire::OpenInfo open;
    ASSERT_EQ(RWM2Open(&open), 1) << "the bridge finds the server";
    {
        auto info = std::make_unique<rewire::DeviceInfo>();
        int index = -1;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (index = findClient(*info)) >= 0; }, 10s, 50ms));
        EXPECT_EQ(info->channelCount, 2);
        EXPECT_TRUE(rewire::testBit(info->stereoPairs, 0)) << "its two outputs are a pair";
        FSharedHolder<ZSPReWireDevice> device(new ZSPReWireDevice(index, *info));
        device->activate();
        ASSERT_NE(device->getHandle(), 0);
        ASSERT_TRUE(device->openChannel(0));
        EXPECT_TRUE(device->isChannelOpen(1));
        EXPECT_TRUE(device->getEngineChannel(0)->isStereo());

        testsupport::JackCapture capture(server.name(), static_cast<std::size_t>(server.sampleRate()) * 4);
        ASSERT_TRUE(capture.ready());
        ASSERT_TRUE(capture.listenTo("Tarvex:"));
        const bool heard = testsupport::waitUntil(
            [&capture] {
                const std::vector<float> samples = capture.samples();
                float peak = 0.0f;
                for (std::size_t i = samples.size() > 4800 ? samples.size() - 4800 : 0; i < samples.size(); ++i)
                    peak = std::max(peak, std::fabs(samples[i]));
                return peak > 0.05f;
            },
            10s, 20ms);
        EXPECT_TRUE(heard) << "the sine reaches the engine's output";
        std::this_thread::sleep_for(500ms);
        std::vector<float> samples = capture.samples();
        if (samples.size() > 24000) samples.erase(samples.begin(), samples.end() - 24000);
        // jack_simple_client plays its 200-entry sine table (once a period on one output,
        // three times on the other): what comes out repeats every 200 samples, and not after 150.
        EXPECT_GE(repeatingShare(samples, 200), 0.7);
        EXPECT_EQ(repeatingShare(samples, 150), 0.0);

        transportCommand("stop");
        transportCommand("locate 0");
        std::this_thread::sleep_for(100ms);
        device->workRequests();
        transportCommand("play");
        EXPECT_TRUE(requestsUntil(*device, [&] { return transport.getRequestedState() == TGTransport::running; }))
            << "request 15";
        transportCommand("stop");
        EXPECT_TRUE(requestsUntil(*device, [&] { return transport.getRequestedState() == TGTransport::stopped; }))
            << "request 16";
        transportCommand("locate 96000");
        // Two seconds at 120 beats per minute.
        EXPECT_TRUE(requestsUntil(*device, [&] { return std::fabs(transport.getPositionSeconds() - 2.0) < 1e-6; }))
            << "request 11";

        device->closeChannel(0);
        device->deactivate();
    }
    RWM2Close();
    VE_close();
    ZspSynthChannels::install(nullptr);
}

TEST(ReWireJackPeer, AMidiTrackPlaysTheDevicesMidiBackIntoItsOtherChannel) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::JackMidiPeer synth("tvxsynthbox", true);
    ASSERT_TRUE(synth.ready());
    TGTransport transport;
    transport.setPlayMode(TGTransport::offlinePlayMode);
    NotingChannels channels;
    ZspSynthChannels::install(&channels);
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
    rewire::Library::install(nullptr);
    rewire::OpenInfo open;
    ASSERT_EQ(RWM2Open(&open), 1) << "the bridge finds the server";
    {
        auto info = std::make_unique<rewire::DeviceInfo>();
        int index = -1;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (index = findClient(*info, "tvxsynthbox")) >= 0; }, 10s, 50ms));
        // As the program's start-up hook adds it; its ports join the studio's when it opens.
        PStudio studio;
        FSharedHolder<ZSPReWireDevice> device(new ZSPReWireDevice(index, *info));
        ASSERT_TRUE(studio.addDevice(device.get(), 3));
        device->activate();
        ASSERT_NE(device->getHandle(), 0);
        // The client's MIDI ports are one bus: sixteen event channels, each an input and an output.
        PMidiOutput* fromDevice = device->findOutput(0, 3);
        ZSPReWireInput* toDevice = device->findInput(0, 5);
        ASSERT_NE(fromDevice, nullptr);
        ASSERT_NE(toDevice, nullptr);
        EXPECT_EQ(device->getNumOutputs(), rewire::channelsPerBus);
        // What a MIDI track's input and output menus offer.
        const FSharedHolder<UMenu> inputs(studio.buildPortMenu(nullptr, false, "PMidiEvent"));
        const FSharedHolder<UMenu> outputs(studio.buildPortMenu(nullptr, true, "PMidiEvent"));
        EXPECT_NE(inputs->findItemByText("tvxsynthbox in 4"), nullptr);
        EXPECT_NE(outputs->findItemByText("tvxsynthbox in 6"), nullptr);

        FSharedHolder<MMidiTrack> keys(new MMidiTrack());
        keys->setInput(fromDevice);
        keys->setOutput(toDevice);
        keys->setMidiChannel(-1);
        keys->setThru(true);
        keys->activate();
        ASSERT_TRUE(keys->getInputPort()->isConnectedTo(fromDevice));
        const std::vector<std::vector<std::uint8_t>> played { { 0x93, 64, 90 }, { 0xB3, 1, 33 }, { 0x83, 64, 0 } };
        for (const auto& message : played) ASSERT_TRUE(synth.send(message));
        // On event channel 3 the messages came; on 5 they go back, so the client hears them on MIDI channel 6.
        const std::vector<std::vector<std::uint8_t>> expected { { 0x95, 64, 90 }, { 0xB5, 1, 33 }, { 0x85, 64, 0 } };
        std::vector<std::vector<std::uint8_t>> heard;
        const bool back = testsupport::waitUntil(
            [&] {
                device->workRequests();
                for (auto& message : synth.received()) heard.push_back(std::move(message.bytes));
                return heard.size() >= expected.size();
            },
            10s, 5ms);
        EXPECT_TRUE(back) << heard.size() << " messages came back";
        EXPECT_EQ(heard, expected);
        keys->deactivate();
        device->deactivate();
    }
    RWM2Close();
    VE_close();
    ZspSynthChannels::install(nullptr);
}

}  // namespace zsp::test
