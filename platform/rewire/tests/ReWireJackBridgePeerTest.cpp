// The JACK bridge against a dummy server: jack_simple_client is a device whose two outputs
// form a pair, its sine arrives in the channels the mixer wants, and jack_transport's
// play, stop and locate come back as requests; fluidsynth is a device whose MIDI input is
// an event bus, and a note sent to it through the bridge sounds in its channels; what a
// device's MIDI output sends comes back on its bus, the MIDI channel as event channel; a client
// that starts later is listed without moving the others, and so are a client and a port
// that come while no device is open; the program's own clients (the engine's outputs) are
// no device.

#include "platform/rewire/ReWire.h"
#include "platform/rewire/ReWireJackBridge.h"
#include "platform/rewire/ReWireLibrary.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "zspdll/JackClients.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rewire {

namespace {

using namespace std::chrono_literals;

constexpr int blockFrames = 256;

// Finds a device by name among those the library lists now; -1 when absent.
int findDevice(const char* name, DeviceInfo& info) {
    int count = 0;
    if (RWM2GetDeviceCount(&count) != 1) return -1;
    for (int i = 0; i < count; ++i)
        if (RWM2GetDeviceInfo(i, &info) == 1 && std::strcmp(info.name, name) == 0) return i;
    return -1;
}

// A dummy server with jack_simple_client running on it.
struct SimpleClientServer {
    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    testsupport::BackgroundProcess simple { { "jack_simple_client" }, folder.file("simple.log") };
    // The client registers its outputs one after the other: a bridge opened in between
    // would list it with one channel.
    bool bothOutputsListed() const {
        return testsupport::waitUntil(
            [] {
                return testsupport::runCommand("timeout 5 jack_lsp 2>/dev/null").find("jack_simple_client:output2") !=
                       std::string::npos;
            },
            30s, 100ms);
    }
};

// Opens the library through the bridge and waits for the device of that name to be listed;
// its index, or -1.
int openBridgeAndFind(const char* name, DeviceInfo& info) {
    Library::install(nullptr);
    OpenInfo open;
    EXPECT_EQ(RWM2Open(&open), 1) << "the bridge finds the server";
    int index = -1;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (index = findDevice(name, info)) >= 0; }, 10s, 50ms))
        << name << " is listed";
    return index;
}

// Drives one device block by block as the engine would.
class Driver {
public:
    explicit Driver(int handle, int frames = blockFrames)
        : handle(handle), buffers(maxChannels, std::vector<float>(static_cast<std::size_t>(frames))) {
        in->frames = frames;
        out->events.capacity = static_cast<int>(records.size());
        out->events.records = records.data();
    }
    // MIDI for the next block.
    void send(const Event& event) {
        midi.push_back(event);
        in->events.records = midi.data();
        in->events.capacity = static_cast<int>(midi.size());
        in->events.count = static_cast<int>(midi.size());
    }
    void want(int channel) {
        in->buffers[channel] = buffers[static_cast<std::size_t>(channel)].data();
        setBit(in->wanted, channel, true);
    }
    // One block; the requests it brought are added to those seen.
    bool drive() {
        std::fill(std::begin(out->rendered), std::end(out->rendered), 0U);
        out->events.count = 0;
        const bool driven = RWM2DriveAudio(handle, in.get(), out.get()) == 1;
        in->events.count = 0;
        midi.clear();
        if (!driven) return false;
        for (int i = 0; i < out->events.count; ++i) seen.push_back(records[static_cast<std::size_t>(i)]);
        return true;
    }
    float peak(int channel) const { return peak(channel, 0, buffers[static_cast<std::size_t>(channel)].size()); }
    // The peak of the frames from first up to end.
    float peak(int channel, std::size_t first, std::size_t end) const {
        const std::vector<float>& samples = buffers[static_cast<std::size_t>(channel)];
        float largest = 0.0f;
        for (std::size_t f = first; f < end && f < samples.size(); ++f)
            largest = std::max(largest, std::fabs(samples[f]));
        return largest;
    }
    // Whether the last block marked the channel rendered.
    bool rendered(int channel) const { return testBit(out->rendered, channel); }
    void clear(int channel) {
        std::fill(buffers[static_cast<std::size_t>(channel)].begin(), buffers[static_cast<std::size_t>(channel)].end(),
                  0.0f);
    }
    // Drives blocks until a request of the type came; the request, or null.
    const Event* waitForRequest(std::uint16_t type) {
        for (int step = 0; step < 1000; ++step) {
            drive();
            const auto found =
                std::find_if(seen.begin(), seen.end(), [type](const Event& e) { return e.type == type; });
            if (found != seen.end()) return &*found;
            std::this_thread::sleep_for(5ms);
        }
        return nullptr;
    }

    std::vector<Event> seen;

private:
    int handle;
    std::unique_ptr<DriveIn> in { std::make_unique<DriveIn>() };
    std::unique_ptr<DriveOut> out { std::make_unique<DriveOut>() };
    std::vector<std::vector<float>> buffers;
    std::vector<Event> records { 64 };
    std::vector<Event> midi;
};

Event midiMessage(std::uint16_t status, std::uint16_t data1, std::uint16_t data2) {
    Event event;
    event.type = midiEvent;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

// The context switches of the process's thread of that name so far; -1 when there is none.
long switchesOfThread(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string seen;
        std::getline(comm, seen);
        if (seen != name) continue;
        std::ifstream status(task.path() / "status");
        long switches = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::stol(line.substr(line.find(':') + 1));
        }
        return switches;
    }
    return -1;
}

// How often the thread of that name ran over the time given.
long switchesOver(const std::string& name, std::chrono::milliseconds time) {
    const long before = switchesOfThread(name);
    std::this_thread::sleep_for(time);
    return switchesOfThread(name) - before;
}

void transport(const char* command) {
    testsupport::runCommand(std::string("printf '") + command + "\\n' | timeout 5 jack_transport >/dev/null 2>&1");
}

}  // namespace

TEST(ReWireJackBridgePeer, JackSimpleClientIsADeviceWhoseSineArrivesAndTransportChangesComeBack) {
    SimpleClientServer peer;
    ASSERT_TRUE(peer.server.running()) << "jackd did not start";
    ASSERT_TRUE(peer.simple.started());
    ASSERT_TRUE(peer.bothOutputsListed());
    auto info = std::make_unique<DeviceInfo>();
    const int index = openBridgeAndFind("jack_simple_client", *info);
    ASSERT_GE(index, 0);
    EXPECT_EQ(info->channelCount, 2);
    EXPECT_STREQ(info->channelNames[0], "output1");
    EXPECT_STREQ(info->channelNames[1], "output2");
    EXPECT_TRUE(testBit(info->stereoPairs, 0)) << "two outputs form a pair";
    EXPECT_LT(findDevice("system", *info), 0) << "physical ports are no device";

    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(index, &handle), 1);
    {
        Driver driver(handle);
        driver.want(0);
        driver.want(1);
        const bool sounding = testsupport::waitUntil(
            [&driver] { return driver.drive() && driver.peak(0) > 0.05f && driver.peak(1) > 0.05f; }, 10s, 5ms);
        EXPECT_TRUE(sounding) << "the sine reaches both channels";

        transport("stop");
        transport("locate 0");
        driver.seen.clear();
        transport("play");
        EXPECT_NE(driver.waitForRequest(playRequest), nullptr);
        transport("stop");
        EXPECT_NE(driver.waitForRequest(stopRequest), nullptr);
        driver.seen.clear();
        transport("locate 96000");
        const Event* located = driver.waitForRequest(repositionRequest);
        ASSERT_NE(located, nullptr);
        // Two seconds at 120 beats per minute: four quarter notes of 15360.
        EXPECT_EQ(located->value, 4 * 15360);
    }
    int ok = 0;
    EXPECT_EQ(RWM2IsCloseDeviceOK(handle, &ok), 1);
    EXPECT_EQ(RWM2CloseDevice(handle), 1);
    EXPECT_EQ(RWM2Close(), 1);
}

// Engine blocks of 8192 frames are filled whole once the bridge has them; a block larger than
// the bridge can carry is left unrendered rather than marked rendered with stale samples.
TEST(ReWireJackBridgePeer, LargeBlocksAreRenderedWholeOrNotAtAll) {
    SimpleClientServer peer;
    ASSERT_TRUE(peer.server.running()) << "jackd did not start";
    ASSERT_TRUE(peer.simple.started());
    ASSERT_TRUE(peer.bothOutputsListed());
    auto info = std::make_unique<DeviceInfo>();
    const int index = openBridgeAndFind("jack_simple_client", *info);
    ASSERT_GE(index, 0);
    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(index, &handle), 1);
    {
        constexpr std::size_t large = JackBridge::largestBlock;
        Driver driver(handle, static_cast<int>(large));
        driver.want(0);
        const bool sounding = testsupport::waitUntil(
            [&driver] {
                driver.clear(0);
                return driver.drive() && driver.peak(0, 0, large / 4) > 0.05f;
            },
            10s, 5ms);
        ASSERT_TRUE(sounding) << "the sine reaches the channel";
        EXPECT_TRUE(driver.rendered(0));
        EXPECT_GT(driver.peak(0, large - large / 4, large), 0.05f) << "the block's last quarter carries the sine too";

        Driver larger(handle, static_cast<int>(2 * large));
        larger.want(0);
        ASSERT_TRUE(larger.drive());
        EXPECT_FALSE(larger.rendered(0)) << "a block beyond the bridge's taps";
    }
    EXPECT_EQ(RWM2CloseDevice(handle), 1);
    EXPECT_EQ(RWM2Close(), 1);
}

// An idle program opens the library at start-up: until a device opens, the bridge's thread
// rests, and it rests again once the last one closed; a device opened after a rest streams.
TEST(ReWireJackBridgePeer, TheBridgeRestsWhileNoDeviceIsOpenAndStreamsOnceOneOpens) {
    SimpleClientServer peer;
    ASSERT_TRUE(peer.server.running()) << "jackd did not start";
    ASSERT_TRUE(peer.simple.started());
    ASSERT_TRUE(peer.bothOutputsListed());
    auto info = std::make_unique<DeviceInfo>();
    const int index = openBridgeAndFind("jack_simple_client", *info);
    ASSERT_GE(index, 0);
    const std::string thread = JackBridge::threadName;
    // The thread names itself once it runs, which on a loaded machine may come a little late.
    ASSERT_TRUE(testsupport::waitUntil([&] { return switchesOfThread(thread) >= 0; }, 10s, 10ms))
        << "the bridge's thread";
    // Polling would run it about fifty times in half a second.
    EXPECT_LE(switchesOver(thread, 500ms), 3) << "no device open: the thread rests";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again after closing");
        int handle = 0;
        ASSERT_EQ(RWM2OpenDevice(index, &handle), 1);
        {
            Driver driver(handle);
            driver.want(0);
            const bool sounding =
                testsupport::waitUntil([&driver] { return driver.drive() && driver.peak(0) > 0.05f; }, 10s, 5ms);
            EXPECT_TRUE(sounding) << "the sine reaches the channel";
            EXPECT_GE(switchesOver(thread, 500ms), 10) << "a device open: the thread follows it";
        }
        EXPECT_EQ(RWM2CloseDevice(handle), 1);
        std::this_thread::sleep_for(100ms);
        EXPECT_LE(switchesOver(thread, 500ms), 3) << "the last device closed: the thread rests";
    }
    EXPECT_EQ(RWM2Close(), 1);
}

TEST(ReWireJackBridgePeer, MidiToAnEventBusReachesTheDevicesMidiInput) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    // Its shell server keeps it running without a terminal; a port of this test's own.
    const std::string shellPort = "shell.port=" + std::to_string(20000 + getpid() % 20000);
    testsupport::BackgroundProcess synth({ "fluidsynth", "-a", "jack", "-m", "jack", "-i", "-s", "-o", shellPort,
                                           // One client for its audio and its MIDI.
                                           "-o", "midi.jack.id=fluidsynth", "-o", "audio.jack.id=fluidsynth",
                                           "/usr/share/sounds/sf2/TimGM6mb.sf2" },
                                         folder.file("fluidsynth.log"));
    ASSERT_TRUE(synth.started());
    Library::install(nullptr);
    OpenInfo open;
    ASSERT_EQ(RWM2Open(&open), 1);
    auto info = std::make_unique<DeviceInfo>();
    int index = -1;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (index = findDevice("fluidsynth", *info)) >= 0; }, 10s, 50ms));
    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(index, &handle), 1);
    EventInfo events;
    ASSERT_EQ(RWM2GetEventInfo(handle, &events), 1);
    EXPECT_TRUE(testBit(events.buses, 0)) << "its MIDI input is the first bus";
    {
        Driver driver(handle);
        driver.want(0);
        driver.want(1);
        for (int block = 0; block < 100; ++block) {
            driver.drive();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_LT(driver.peak(0), 0.001f) << "silent before the note";
        // A note on the first bus's channel 1: the MIDI channel is the event channel.
        Event note = midiMessage(0x90, 60, 110);
        note.value = 17;
        const auto sounds = [&driver] { return driver.drive() && driver.peak(0) > 0.01f; };
        bool sounding = false;
        for (int attempt = 0; attempt < 20 && !sounding; ++attempt) {
            driver.send(note);
            sounding = testsupport::waitUntil(sounds, 500ms, 5ms);
        }
        EXPECT_TRUE(sounding) << "the note reached fluidsynth and its sound the channel";
        driver.send(midiMessage(0xB0, 123, 0));
        driver.drive();
    }
    // A client that comes later is listed after it; the first keeps its index.
    testsupport::BackgroundProcess simple({ "jack_simple_client" }, folder.file("simple.log"));
    ASSERT_TRUE(simple.started());
    int later = -1;
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return (later = findDevice("jack_simple_client", *info)) >= 0; }, 10s, 50ms));
    EXPECT_GT(later, index);
    EXPECT_EQ(findDevice("fluidsynth", *info), index);
    EXPECT_EQ(RWM2CloseDevice(handle), 1);
    EXPECT_EQ(RWM2Close(), 1);
}

// A client with an audio output and MIDI ports is a device with one event bus: what its MIDI
// output sends comes back from the next blocks as MIDI events of that bus, each message's
// MIDI channel its event channel, at a frame inside the block; system messages stay out.
TEST(ReWireJackBridgePeer, WhatTheDevicesMidiOutputSendsComesBackOnItsBus) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::JackMidiPeer synth("tvxsynthbox", true);
    ASSERT_TRUE(synth.ready());
    auto info = std::make_unique<DeviceInfo>();
    const int index = openBridgeAndFind("tvxsynthbox", *info);
    ASSERT_GE(index, 0);
    EXPECT_EQ(info->channelCount, 1);
    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(index, &handle), 1);
    EventInfo events;
    ASSERT_EQ(RWM2GetEventInfo(handle, &events), 1);
    EXPECT_TRUE(testBit(events.buses, 0));
    EXPECT_FALSE(testBit(events.buses, 1)) << "one MIDI input and one MIDI output share the first bus";
    {
        Driver driver(handle);
        // The bridge connects the device's MIDI output on its thread; the peer holds what it
        // sends until its output is connected.
        const std::vector<std::vector<std::uint8_t>> sent {
            { 0x93, 64, 90 }, { 0xF8 }, { 0xB5, 7, 100 }, { 0xC5, 12 }, { 0x83, 64, 40 }
        };
        for (const auto& message : sent) ASSERT_TRUE(synth.send(message));
        driver.seen.clear();
        std::vector<Event> back;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                driver.drive();
                for (const Event& event : driver.seen)
                    if (event.type == midiEvent) back.push_back(event);
                driver.seen.clear();
                return back.size() >= 4;
            },
            10s, 2ms));
        struct Expected {
            std::uint16_t channel, status, data1, data2;
        };
        const Expected expected[] { { 3, 0x90, 64, 90 }, { 5, 0xB0, 7, 100 }, { 5, 0xC0, 12, 0 }, { 3, 0x80, 64, 40 } };
        ASSERT_EQ(back.size(), 4U) << "the clock is no event of a channel";
        for (std::size_t i = 0; i < back.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back[i].bus, 0);
            EXPECT_EQ(back[i].channel, expected[i].channel);
            EXPECT_EQ(back[i].status, expected[i].status);
            EXPECT_EQ(back[i].data1, expected[i].data1);
            EXPECT_EQ(back[i].data2, expected[i].data2);
            EXPECT_GE(back[i].value, 0);
            EXPECT_LT(back[i].value, blockFrames);
        }
    }
    EXPECT_EQ(RWM2CloseDevice(handle), 1);
    EXPECT_EQ(RWM2Close(), 1);
}

// With no device open the bridge stays out of the server's cycle and reads the server's
// ports again only when told of a change: what comes then is listed all the same.
TEST(ReWireJackBridgePeer, AClientAndAPortThatComeWhileNoDeviceIsOpenAreListed) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    Library::install(nullptr);
    OpenInfo open;
    ASSERT_EQ(RWM2Open(&open), 1);
    auto info = std::make_unique<DeviceInfo>();
    EXPECT_LT(findDevice("late", *info), 0) << "listed once before the client comes";
    jack_status_t status {};
    jack_client_t* late = jack_client_open("late", JackNoStartServer, &status);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(jack_port_register(late, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0), nullptr);
    ASSERT_EQ(jack_activate(late), 0);
    int index = -1;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (index = findDevice("late", *info)) >= 0; }, 5s, 50ms));
    EXPECT_EQ(info->channelCount, 1);
    ASSERT_NE(jack_port_register(late, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0), nullptr);
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return findDevice("late", *info) == index && info->channelCount == 2; }, 5s, 50ms))
        << "a port the client adds later is a channel of the device";
    jack_client_close(late);
    EXPECT_EQ(RWM2Close(), 1);
}

// The engine's client has audio outputs like any device; as a device it would play the
// program back into its own mixer. JACK 2 cannot tell a client's process, so the program
// knows its clients by the names the server gave them (a second "Tarvex" is "Tarvex-01").
TEST(ReWireJackBridgePeer, TheProgramsOwnClientsAreNoDevices) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    std::vector<jack_client_t*> own;
    for (int i = 0; i < 2; ++i) {
        jack_client_t* client = zsp::JackClients::open("Tarvex");
        ASSERT_NE(client, nullptr);
        own.push_back(client);
        ASSERT_NE(jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0), nullptr);
        ASSERT_EQ(jack_activate(client), 0);
    }
    const std::string second = jack_get_client_name(own[1]);
    ASSERT_NE(second, "Tarvex");
    testsupport::BackgroundProcess simple({ "jack_simple_client" }, folder.file("simple.log"));
    ASSERT_TRUE(simple.started());
    Library::install(nullptr);
    OpenInfo open;
    ASSERT_EQ(RWM2Open(&open), 1);
    auto info = std::make_unique<DeviceInfo>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return findDevice("jack_simple_client", *info) >= 0; }, 10s, 50ms))
        << "another process's client is a device";
    EXPECT_LT(findDevice("Tarvex", *info), 0);
    EXPECT_LT(findDevice(second.c_str(), *info), 0);
    for (jack_client_t* client : own) zsp::JackClients::close(client, false);
    EXPECT_FALSE(zsp::JackClients::isOwn("Tarvex")) << "closed, the name is free for others";
    EXPECT_EQ(RWM2Close(), 1);
}

}  // namespace rewire
