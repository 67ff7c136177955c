#include "zspmixer/link/ZSPLinkMidiDevice.h"

#include "collect/FMessenger.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiEvent.h"
#include "zspmixer/link/ZspLink.h"
#include "zspmixer/link/ZspLinkEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct LinkMidiWrite {
    double time;
    std::array<unsigned char, 4> bytes;
};

// An engine that keeps the events the link writes.
class LinkMidiEngine : public ZspLinkEngine {
public:
    void setReceiverCallback(VE_ZspLinkReceiver, void*) override { }
    void setEventCallback(VE_ZspLinkEventReceiver, void*) override { }
    void setInput(int) override { }
    void setOutput(int) override { }
    void setActive(bool) override { }
    void setOnline(bool) override { }
    void setBitWidth(int) override { }
    void setTransmitTimecode(bool) override { }
    void setTimeOffset(int) override { }
    std::uint32_t getUniqueId() override { return 7; }
    double getNanoSeconds() override { return 1; }
    void writePacket(const void*, int, int, int) override { }
    void writeEvent(double time, double, const unsigned char* bytes, int) override {
        events.push_back({ time, { bytes[0], bytes[1], bytes[2], bytes[3] } });
    }
    void getNumPorts(std::int32_t* inputs, std::int32_t* outputs) override { *inputs = *outputs = 2; }
    void getPortInfo(int, int, char* name, std::int16_t* info) override {
        name[0] = '\0';
        *info = 1;
    }
    void getSampleRate(std::int32_t* rate) override { *rate = 48000; }
    void getLatencies(std::int32_t* input, std::int32_t* output) override { *input = *output = 0; }
    void getDriverName(char* buffer) override { std::strcpy(buffer, "Fake"); }

    std::vector<LinkMidiWrite> events;
};

// Keeps what an output port delivers.
class LinkMidiCapture : public PMultiInput {
public:
    LinkMidiCapture() : PMultiInput(nullptr, "capture") { }
    bool pushData(CmObject* item) override {
        auto* event = dynamic_cast<PMidiEvent*>(item);
        if (event != nullptr)
            seen.push_back({ event->getStatus(), event->getData1(), event->getStart(), event->hasFlag(0x10) });
        return true;
    }
    struct Seen {
        std::uint8_t status;
        std::uint8_t data1;
        double start;
        bool timed;
    };
    std::vector<Seen> seen;
};

class LinkMidiTest : public testing::Test {
protected:
    void SetUp() override {
        ZSPLinkMidiDevice::setSampleRateForTests(rate);
        link = new ZspLink(engine);
        ZspLink::setCurrent(link);
        link->setActive(true);
        device = new ZSPLinkMidiDevice();
        ZSPLinkMidiDevice::setCurrent(device);
        device->setVisibleInputs(4);
        device->setVisibleOutputs(4);
        engine.events.clear();
    }
    void TearDown() override {
        ZSPLinkMidiDevice::setCurrent(nullptr);
        ZspLink::setCurrent(nullptr);
        for (int i = 0; i < device->getNumOutputs(); ++i) device->getOutput(i)->disconnectAll();
        device->release();
        link->release();
        ZSPLinkMidiDevice::setSampleRateForTests(0);
    }

    PPort* input(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "System Link %d", number);
        return device->findInput(name);
    }
    void listen(int outputNumber) { device->getOutput(outputNumber - 1)->connect(&capture); }
    static void receive(double time, int running, std::array<unsigned char, 4> bytes) {
        ZspLink::get()->receiveEvent(time, running, bytes.data());
    }

    static constexpr double rate { 48000.0 };
    LinkMidiEngine engine;
    ZspLink* link { nullptr };
    ZSPLinkMidiDevice* device { nullptr };
    LinkMidiCapture capture;
};

TEST_F(LinkMidiTest, PortCountsAddAndRemoveNumberedPortsWithinSixteen) {
    struct Case {
        int count;
        int expected;
        const char* lastName;
    };
    const Case cases[] {
        { 5, 5, "System Link 5" }, { 3, 3, "System Link 3" }, { 20, 16, "System Link 16" }, { -1, 0, nullptr }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        device->setVisibleInputs(c.count);
        EXPECT_EQ(device->getVisibleInputs(), c.expected);
        EXPECT_EQ(device->getNumInputs(), c.expected);
        if (c.lastName != nullptr) {
            auto* last = dynamic_cast<ZSPLinkMidiInput*>(device->getInput(c.expected - 1));
            ASSERT_NE(last, nullptr);
            EXPECT_STREQ(last->getNameText().getChars(), c.lastName);
            EXPECT_EQ(last->getLinkPort(), c.expected - 1);
        }
        EXPECT_EQ(input(c.expected + 1), nullptr);
    }
}

TEST_F(LinkMidiTest, SendingBuildsLinkEventsWithPortNumberAndNoteOff) {
    struct Case {
        const char* name;
        std::uint8_t status;
        std::uint8_t velocity;
        double start;
        double length;
        std::vector<LinkMidiWrite> expected;
    };
    const Case cases[] {
        { "a timed note with a length gives its note-off at its end",
          0x91,
          100,
          2.0,
          0.5,
          { { 96000.0, { 0x91, 60, 100, 1 } }, { 120000.0, { 0x81, 60, 33, 1 } } } },
        { "velocity 0 has no note-off", 0x91, 0, 2.0, 0.5, { { 96000.0, { 0x91, 60, 0, 1 } } } },
        { "start 0 is sent now and without note-off", 0x90, 90, 0.0, 0.5, { { -1.0, { 0x90, 60, 90, 1 } } } },
        { "a controller goes as it is", 0xB3, 7, 1.0, 0.0, { { 48000.0, { 0xB3, 60, 7, 1 } } } },
        { "a system message is taken but not sent", 0xF8, 0, 1.0, 0.0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.events.clear();
        auto* event = new PMidiEvent(c.status, 60, c.velocity);
        event->setOffVelocity(33);
        event->setStart(c.start);
        event->setLength(c.length);
        EXPECT_TRUE(input(2)->pushData(event));
        event->release();
        ASSERT_EQ(engine.events.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(engine.events[i].time, c.expected[i].time);
            EXPECT_EQ(engine.events[i].bytes, c.expected[i].bytes);
        }
    }
    link->setActive(false);
    auto* event = new PMidiEvent(0x90, 60, 100);
    EXPECT_FALSE(input(1)->pushData(event));
    event->release();
}

TEST_F(LinkMidiTest, ReceivedEventsWaitForTheTransportUnlessNowOrRunning) {
    listen(2);
    receive(-1.0, 0, { 0x90, 61, 100, 1 });  // now: at once, whatever the transport does
    ASSERT_EQ(capture.seen.size(), 1U);
    EXPECT_FALSE(capture.seen[0].timed);
    receive(96000.0, 0, { 0x90, 62, 100, 1 });
    receive(48000.0, 0, { 0x80, 62, 0, 1 });
    receive(48000.0, 0, { 0x90, 63, 100, 9 });  // no such output: dropped
    EXPECT_EQ(capture.seen.size(), 1U);
    EXPECT_EQ(device->getQueuedCount(), 2);
    receive(24000.0, 1, { 0x90, 64, 100, 1 });  // the sender was running: at once
    ASSERT_EQ(capture.seen.size(), 2U);
    EXPECT_EQ(capture.seen[1].start, 0.5);
    device->transportStarted();
    ASSERT_EQ(capture.seen.size(), 4U);
    EXPECT_EQ(capture.seen[2].data1, 62);  // arrival order
    EXPECT_EQ(capture.seen[2].start, 2.0);
    EXPECT_EQ(capture.seen[3].start, 1.0);
    EXPECT_EQ(device->getQueuedCount(), 0);
}

TEST_F(LinkMidiTest, LocatingKeepsOnlyEventsNearTheNewPosition) {
    listen(1);
    receive(10.5 * rate, 0, { 0x90, 60, 100, 0 });
    receive(11.2 * rate, 0, { 0x90, 61, 100, 0 });
    receive(8.8 * rate, 0, { 0x90, 62, 100, 0 });
    device->transportLocated(10.0);
    EXPECT_EQ(device->getQueuedCount(), 1);
    device->transportStarted();
    ASSERT_EQ(capture.seen.size(), 1U);
    EXPECT_EQ(capture.seen[0].data1, 60);
}

TEST_F(LinkMidiTest, LocatingMakesATrackPlayingIntoALinkPortSendWhatItHolds) {
    FSharedHolder<MMidiTrack> track { new MMidiTrack() };
    track->setMidiChannel(MMidiTrack::noChannel);
    ASSERT_TRUE(track->getOutputPort()->connect(input(2)));
    LinkMidiCapture other;  // a port that is no track's is passed over
    ASSERT_TRUE(other.connect(input(1)));
    FSharedHolder<PMidiEvent> note { new PMidiEvent(0x90, 60, 100) };
    note->setStart(2.0);
    note->setLength(0.5);
    note->setOffVelocity(40);
    FSharedHolder<PMidiEvent> volume { new PMidiEvent(0xB0, 7, 90) };
    volume->setStart(1.0);
    track->queueEvent(note.get());
    track->queueEvent(volume.get());
    EXPECT_TRUE(engine.events.empty());
    EXPECT_EQ(track->getPendingCount(), 2);

    device->transportLocated(1.0);
    // The locate comes on the transport's thread while the program's thread may be editing
    // the track or its connections: the track is asked on the program's thread.
    EXPECT_EQ(track->getPendingCount(), 2) << "nothing sent from the transport's thread";
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    EXPECT_TRUE(messenger->isPending(device));
    messenger->dispatch();
    EXPECT_EQ(track->getPendingCount(), 0);
    EXPECT_FALSE(track->isPlaying());
    const std::vector<std::pair<double, std::array<unsigned char, 4>>> expected { { 48000.0, { 0xB0, 7, 90, 1 } },
                                                                                  { 96000.0, { 0x90, 60, 100, 1 } },
                                                                                  { 120000.0, { 0x80, 60, 40, 1 } } };
    ASSERT_EQ(engine.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(engine.events[i].time, expected[i].first) << i;
        EXPECT_EQ(engine.events[i].bytes, expected[i].second) << i;
    }
    device->transportLocated(0.0);  // nothing held any more
    messenger->dispatch();
    EXPECT_EQ(engine.events.size(), expected.size());
    track->getOutputPort()->disconnectAll();
    other.disconnectAll();
}

TEST_F(LinkMidiTest, QueueHoldsAtMost4096AndCountsTheRest) {
    for (int i = 0; i < ZSPLinkMidiDevice::queueCapacity + 3; ++i) receive(1000.0 + i, 0, { 0x90, 60, 100, 0 });
    EXPECT_EQ(device->getQueuedCount(), ZSPLinkMidiDevice::queueCapacity);
    EXPECT_EQ(device->getQueueOverflows(), 3);
}

}  // namespace
