// The MIDI ports of ReWire devices over the scripted library: what a pushed item becomes,
// when it reaches the device and at which offset, the flush at a stop, the full rings,
// and ports following the event channels the device publishes.

#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PMultiInput.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

constexpr int block = ReWireSession::blockSize;

PMidiEvent* item(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double start, double length = 0.0) {
    auto* event = new PMidiEvent(status, data1, data2);
    event->setStart(start);
    event->setLength(length);
    return event;
}

void push(ZSPReWireInput* input, PMidiEvent* event) {
    FSharedHolder<PMidiEvent> held(event);
    input->pushData(event);
}

// "status data1 data2 @offset bus/channel" per record.
std::vector<std::string> describe(const rewire::EventBuffer& buffer) {
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.count; ++i) {
        const rewire::Event& e = buffer.records[i];
        lines.push_back(std::to_string(e.status) + " " + std::to_string(e.data1) + " " + std::to_string(e.data2) +
                        " @" + std::to_string(e.value) + " " + std::to_string(e.bus) + "/" + std::to_string(e.channel));
    }
    return lines;
}

struct Collector {
    std::vector<rewire::Event> records = std::vector<rewire::Event>(rewire::inputEventCapacity);
    rewire::EventBuffer buffer { sizeof(rewire::EventBuffer), sizeof(rewire::Event), 0, rewire::inputEventCapacity,
                                 records.data() };
    std::vector<std::string> collect(ZSPReWireInput& input, std::int64_t start, bool playing) {
        buffer.count = 0;
        input.collect(buffer, start, 512, playing);
        return describe(buffer);
    }
};

// An input that keeps what reaches it.
class RecordingInput : public PMultiInput {
public:
    RecordingInput() : PMultiInput(nullptr, "Recorder") { }
    bool acceptsData(const char*) const override { return true; }
    bool pushData(CmObject* data) override {
        const auto* event = static_cast<const PMidiEvent*>(data);
        received.push_back({ event->getStatus(), event->getData1(), event->getData2(), event->getStart() });
        return true;
    }
    struct Item {
        int status;
        int data1;
        int data2;
        double start;
    };
    std::vector<Item> received;
};

rewire::Script::Device withEventChannels() {
    rewire::Script::Device device { "Keys", { "L", "R" }, { 0 } };
    device.eventChannels[0][3] = "Piano";
    return device;
}

}  // namespace

TEST(ReWireInput, ANoteWithALengthQueuesItsNoteOffWithTheOffVelocity) {
    ReWireSession session;
    ZSPReWireInput input(nullptr, "Keys 0 3", 0, 3);
    PMidiEvent* note = item(0x93, 60, 100, 2.0, 0.5);
    note->setOffVelocity(40);
    push(&input, note);
    EXPECT_EQ(input.queuedCount(), 2U);
    input.moveDue(10.0);
    EXPECT_EQ(input.timedCount(), 2U);
    Collector collector;
    const std::int64_t start = 2 * ReWireSession::rate;
    EXPECT_EQ(collector.collect(input, start, true), (std::vector<std::string> { "144 60 100 @0 0/3" }))
        << "the port's event channel, not the MIDI channel";
    EXPECT_EQ(collector.collect(input, start + 24000, true), (std::vector<std::string> { "128 60 40 @0 0/3" }));
}

TEST(ReWireInput, TimedEntriesGetTheirOffsetInTheBlockOrWait) {
    struct Case {
        const char* what;
        double seconds;
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    // Block start 44100 at 44100 samples a second, blocks of 512.
    const Case cases[] {
        { "inside the block", 44300.0 / 44100.0, { "176 7 1 @200 0/0" }, {} },
        { "before the block", 44000.0 / 44100.0, { "176 7 1 @0 0/0" }, {} },
        { "the next block", 44612.0 / 44100.0, {}, { "176 7 1 @0 0/0" } },
    };
    for (const Case& c : cases) {
        ReWireSession session;
        session.transport->setSampleRate(44100);
        ZSPReWireInput input(nullptr, "In", 0, 0);
        push(&input, item(0xB0, 7, 1, c.seconds));
        input.moveDue(100.0);
        Collector collector;
        EXPECT_EQ(collector.collect(input, 44100, true), c.first) << c.what;
        EXPECT_EQ(collector.collect(input, 44612, true), c.second) << c.what;
    }
}

TEST(ReWireInput, ImmediateItemsSilentNoteOnsAndTheStopsFlush) {
    ReWireSession session;
    ZSPReWireInput input(nullptr, "In", 1, 2);
    Collector collector;
    push(&input, item(0x90, 64, 0, -1.0));
    EXPECT_EQ(collector.collect(input, 0, false), (std::vector<std::string> { "128 64 0 @0 1/2" }))
        << "at once, even standing; a note-on of velocity 0 goes as a note-off";

    push(&input, item(0x90, 60, 90, 5.0, 1.0));
    push(&input, item(0xB0, 1, 64, 5.5));
    input.flush();
    EXPECT_EQ(input.queuedCount(), 0U);
    EXPECT_EQ(collector.collect(input, 0, false), (std::vector<std::string> { "128 60 0 @0 1/2" }))
        << "the pending note-off goes at offset 0 although the transport stands; the controller is dropped";
    EXPECT_TRUE(collector.collect(input, 512, false).empty());
}

TEST(ReWireInput, RemovingQueuedItemsKeepsNoteOffs) {
    ReWireSession session;
    ZSPReWireInput input(nullptr, "In", 0, 0);
    int track = 0;
    PMidiEvent* note = item(0x90, 60, 90, 1.0, 1.0);
    note->setSource(&track);
    push(&input, note);
    push(&input, item(0xB0, 1, 2, 1.0));
    input.removeQueued(&track);
    EXPECT_EQ(input.queuedCount(), 2U) << "the other source's controller and the note-off stay";
    input.removeQueued(nullptr);
    EXPECT_EQ(input.queuedCount(), 1U);
}

TEST(ReWireInput, FullRingsDropTheNewEntryAndAFullBufferLeavesTheRestForTheNextBlock) {
    ReWireSession session;
    ZSPReWireInput input(nullptr, "In", 0, 0);
    for (int i = 0; i < 1024; ++i) push(&input, item(0xB0, 1, static_cast<std::uint8_t>(i & 0x7F), 0.001 * i));
    input.moveDue(100.0);
    EXPECT_EQ(input.timedCount(), 1023U) << "the 1024th is dropped while 1023 wait";
    int immediate = 0;
    for (int i = 0; i < 300; ++i)
        immediate += input.pushData(FSharedHolder<PMidiEvent>(item(0xB0, 2, 3, -1.0)).get()) ? 1 : 0;
    EXPECT_EQ(immediate, 255);

    std::vector<rewire::Event> records(100);
    rewire::EventBuffer small { sizeof(rewire::EventBuffer), sizeof(rewire::Event), 0, 100, records.data() };
    input.collect(small, 0, 48000 * 100, true);
    EXPECT_EQ(small.count, 100);
    EXPECT_EQ(input.timedCount(), 1023U) << "the immediate ones went first";
}

TEST(ReWireInput, PortsFollowTheEventChannelsTheDevicePublishes) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(withEventChannels());
    ASSERT_NE(device->findInput(0, 3), nullptr);
    EXPECT_STREQ(device->findInput(0, 3)->getNameText().getChars(), "Keys 0 3");
    EXPECT_STREQ(device->findInput(0, 3)->getDisplayName().getChars(), "Keys Piano");
    EXPECT_EQ(device->getNumInputs(), 1);
    EXPECT_EQ(device->getNumOutputs(), 1);

    session.script.device(0).eventChannels[1][4] = "Organ";
    rewire::Event changed;
    changed.type = rewire::channelsChangedRequest;
    session.script.queueEvent(0, changed);
    session.stand(1);
    device->workRequests();
    FSharedHolder<FMessage> rescan(new FMessage(ZSPReWireDevice::rescanMessage));
    device->handleMessage(rescan.get());
    ASSERT_NE(device->findInput(1, 4), nullptr);
    EXPECT_STREQ(device->findInput(1, 4)->getNameText().getChars(), "Keys 1 4");
    EXPECT_STREQ(device->findOutput(1, 4)->getNameText().getChars(), "Keys 1 4");

    ZSPReWireInput* source = device->findInput(0, 3);
    PMidiOutput* feeder = device->findOutput(1, 4);
    ASSERT_TRUE(feeder->connect(source));
    session.script.device(0).eventChannels.erase(0);
    device->rescan();
    EXPECT_EQ(device->findInput(0, 3), nullptr);
    EXPECT_EQ(device->findOutput(0, 3), nullptr);
    EXPECT_EQ(feeder->getConnectionCount(), 0) << "the removed input's connection went with it";
    EXPECT_EQ(device->getNumInputs(), 1);
}

TEST(ReWireInput, MidiFromTheDeviceLeavesThroughTheOutputOfItsEventChannel) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(withEventChannels());
    FSharedHolder<RecordingInput> recorder(new RecordingInput);
    ASSERT_TRUE(device->findOutput(0, 3)->connect(recorder.get()));
    rewire::Event known;
    known.type = rewire::midiEvent;
    known.value = 100;
    known.channel = 3;
    known.status = 0xB0;
    known.data1 = 7;
    known.data2 = 99;
    rewire::Event unknown = known;
    unknown.bus = 5;
    session.script.queueEvent(0, known);
    session.script.queueEvent(0, unknown);
    session.play(2);
    session.script.queueEvent(0, known);
    session.play(1);
    device->workRequests();
    ASSERT_EQ(recorder->received.size(), 2U) << "the event of an unknown bus is dropped";
    EXPECT_EQ(recorder->received[0].status, 0xB0);
    EXPECT_EQ(recorder->received[0].data2, 99);
    // The offset made absolute: block 0 at sample 0, block 2 at sample 512.
    EXPECT_NEAR(recorder->received[0].start, 100.0 / ReWireSession::rate, 1e-9);
    EXPECT_NEAR(recorder->received[1].start, (2.0 * block + 100.0) / ReWireSession::rate, 1e-9);
    device->findOutput(0, 3)->disconnect(recorder.get());
}

TEST(ReWireInput, EventsPushedIntoAnInputReachTheDeviceInTheNextBlock) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(withEventChannels());
    push(device->findInput(0, 3), item(0x95, 62, 70, -1.0));
    session.stand(1);
    const rewire::Script::Block sent = session.script.lastBlock(0);
    ASSERT_EQ(sent.events.size(), 1U);
    EXPECT_EQ(sent.events[0].type, rewire::midiEvent);
    EXPECT_EQ(sent.events[0].status, 0x90);
    EXPECT_EQ(sent.events[0].channel, 3);
    EXPECT_EQ(sent.events[0].value, 0);
}

}  // namespace zsp::test
