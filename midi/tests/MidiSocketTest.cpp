// Output sockets: queueing, note-offs, sending what is due, flushing; input
// sockets: assembling system-exclusive input; when driver ports open.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiInterface.h"
#include "midi/PMidiOutput.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TGTransport.h"

#include <array>
#include <cmath>
#include <vector>

using namespace miditest;

namespace {

class OutSocketTest : public MidiStudioTest {
protected:
    void SetUp() override {
        MidiStudioTest::SetUp();
        socket = loopback->getOutSocket(0);
        track.connect(socket);
        socket->activate();
    }
    void TearDown() override {
        track.disconnectAll();
        MidiStudioTest::TearDown();
    }
    void push(const FSharedHolder<PMidiEvent>& message) { socket->pushData(message.get()); }
    std::vector<Wire> sent() { return wireOf(wire()->takeSent()); }

    PMidiOutput track { nullptr, "MIDI Out" };
    PMidiDriverOutSocket* socket { nullptr };
};

}  // namespace

TEST_F(OutSocketTest, ANoteOnWithALengthQueuesItsNoteOff) {
    FSharedHolder<PMidiEvent> note = item(0x92, 60, 100, 10.0, 0.5);
    note->setOffVelocity(64);
    push(note);
    EXPECT_EQ(socket->getQueuedCount(), 2);
    EXPECT_EQ(note->getRefCount(), 1);
    EXPECT_EQ(socket->processDue(10.0), 10.0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(socket->processDue(10.5), 10.5);
    EXPECT_EQ(socket->processDue(11.0), PMidiOutSocket::nothingPending);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x92, 60, 100 }, 10.0 }, { { 0x82, 60, 64 }, 10.5 } }));
    EXPECT_EQ(socket->getLastSentTime(), 10.5);
}

TEST_F(OutSocketTest, OnlyPlacedSoundingNotesWithALengthGetANoteOff) {
    struct Case {
        const char* what;
        std::uint8_t velocity;
        double start;
        double length;
        int queued;
    };
    const Case cases[] {
        { "velocity 0", 0, 10.0, 0.5, 1 },
        { "due at once", 100, -1.0, 0.5, 0 },
        { "no length", 100, 10.0, 0.0, 1 },
        { "at time 0", 100, 0.0, 0.5, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        push(item(0x90, 60, c.velocity, c.start, c.length));
        EXPECT_EQ(socket->getQueuedCount(), c.queued);
        socket->processDue(100.0);
        for (const Wire& message : sent()) EXPECT_EQ(message.bytes[0], 0x90);
    }
}

TEST_F(OutSocketTest, EqualStartsKeepThePushOrderAndLateItemsStillGo) {
    push(item(0xB0, 7, 1, 5.0));
    push(item(0xB0, 7, 2, 5.0));
    push(item(0xB0, 7, 3, 4.0));
    push(item(0xB0, 7, 4, 5.0));
    socket->processDue(6.0);
    const std::vector<Wire> wires = sent();
    ASSERT_EQ(wires.size(), 4u);
    EXPECT_EQ(wires[0].bytes[2], 3);
    EXPECT_EQ(wires[1].bytes[2], 1);
    EXPECT_EQ(wires[2].bytes[2], 2);
    EXPECT_EQ(wires[3].bytes[2], 4);
}

TEST_F(OutSocketTest, AllNotesOffDueAtOnceSendsTheQueuedNoteOffsFirst) {
    push(item(0x90, 60, 100, 1.0, 2.0));
    push(item(0x90, 62, 100, 1.5, 2.0));
    socket->processDue(1.2);
    sent();
    push(item(0xB0, PMidiEvent::allNotesOffController, 0));
    EXPECT_EQ(socket->getQueuedCount(), 0);
    // The note-off of the sent note goes out 0.1 s after it; the unsent note is dropped.
    EXPECT_EQ(sent(),
              (std::vector<Wire> { { { 0x80, 60, 0 }, 1.1 }, { { 0x80, 62, 0 }, 1.1 }, { { 0xB0, 123, 0 }, -1.0 } }));
}

TEST_F(OutSocketTest, TransportStopSendsOnlyTheNoteOffs) {
    push(item(0x90, 60, 100, 1.0, 1.0));
    push(item(0x90, 64, 100, 3.0, 1.0));
    push(item(0xB0, 7, 90, 3.5));
    socket->processDue(1.5);
    sent();
    loopback->getTransportListener()->stop();
    EXPECT_EQ(socket->getQueuedCount(), 0);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x80, 60, 0 }, 1.1 }, { { 0x80, 64, 0 }, 1.1 } }));
}

TEST_F(OutSocketTest, DroppingOneProducersItemsSendsItsNoteOffsAndKeepsTheOthers) {
    int trackA = 0;
    int trackB = 0;
    FSharedHolder<PMidiEvent> noteA = item(0x90, 60, 100, 2.0, 1.0);
    noteA->setSource(&trackA);
    FSharedHolder<PMidiEvent> noteB = item(0x91, 61, 100, 2.0, 1.0);
    noteB->setSource(&trackB);
    push(noteA);
    push(noteB);
    socket->processDue(2.5);
    sent();
    socket->removeQueued(&trackA);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x80, 60, 0 }, 2.1 } }));
    EXPECT_EQ(socket->getQueuedCount(), 1);
    socket->removeQueued(nullptr);
    EXPECT_EQ(socket->getQueuedCount(), 0);
}

TEST_F(MidiStudioTest, ASocketIsOpenOnlyWhileActiveAndConnected) {
    PMidiDriverOutSocket* socket = loopback->getOutSocket(0);
    PMidiOutput track(nullptr, "MIDI Out");
    socket->activate();
    EXPECT_FALSE(socket->isOpen());
    EXPECT_FALSE(wire()->isOpen());
    track.connect(socket);
    EXPECT_TRUE(socket->isOpen());
    EXPECT_TRUE(wire()->isOpen());
    track.disconnect(socket);
    EXPECT_FALSE(wire()->isOpen());
    track.connect(socket);
    socket->deactivate();
    EXPECT_FALSE(wire()->isOpen());
    // A driver that refuses leaves the socket closed until the next connect.
    wire()->refuseOpen(true);
    socket->activate();
    EXPECT_FALSE(socket->isOpen());
    wire()->refuseOpen(false);
    track.disconnect(socket);
    track.connect(socket);
    EXPECT_TRUE(socket->isOpen());
    // Items pass the queue while closed; the driver ignores what it is given.
    socket->deactivate();
    socket->pushData(item(0x90, 1, 1).get());
    EXPECT_TRUE(wire()->takeSent().empty());
    track.disconnectAll();
}

TEST_F(MidiStudioTest, InputSocketsAssembleSystemExclusiveMessages) {
    PMidiDriverInSocket* socket = loopback->getInSocket(0);
    PMidiInput track(nullptr, "MIDI In");
    RecordingReceiver receiver;
    track.setReceiver(&receiver);
    socket->activate();
    socket->connect(&track);
    auto* input = static_cast<MidiLoopbackInput*>(socket->getDriver());
    ASSERT_TRUE(input->isOpen());

    const std::uint8_t first[] { 0xF0, 0x43 };
    const std::uint8_t clock[] { 0xF8 };
    const std::uint8_t rest[] { 0x10, 0xF7 };
    input->feed(7.0, first, 2);
    input->feed(7.1, clock, 1);
    input->feed(7.2, rest, 2);
    std::vector<Received> received = receiver.taken();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].start, 7.0);
    EXPECT_EQ(received[0].sysex, (std::vector<std::uint8_t> { 0xF0, 0x43, 0x10, 0xF7 }));

    // Bytes without a beginning are dropped; short messages pass at once.
    const std::uint8_t stray[] { 0x10, 0xF7 };
    const std::uint8_t note[] { 0x93, 60, 100 };
    input->feed(8.0, stray, 2);
    input->feed(8.5, note, 3);
    received = receiver.taken();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].status, 0x93);
    EXPECT_EQ(received[0].start, 8.5);

    // A message that never ends is dropped at the size limit.
    std::vector<std::uint8_t> endless(PMidiInSocket::maximumSysexLength + 10, 0x01);
    endless[0] = 0xF0;
    input->feed(9.0, endless.data(), static_cast<int>(endless.size()));
    input->feed(9.1, rest + 1, 1);
    EXPECT_TRUE(receiver.taken().empty());
    EXPECT_FALSE(socket->isAssemblingSysex());

    socket->disconnect(&track);
    EXPECT_FALSE(input->isOpen());
}

// Every message of a run is parsed; a status byte where a data byte belongs
// drops the unfinished message, data bytes follow the running status, and
// real-time bytes stand alone wherever they come.
TEST_F(MidiStudioTest, InputRunsYieldEveryWholeMessageTheyHold) {
    PMidiDriverInSocket* socket = loopback->getInSocket(0);
    PMidiInput track(nullptr, "MIDI In");
    RecordingReceiver receiver;
    track.setReceiver(&receiver);
    socket->activate();
    socket->connect(&track);
    auto* input = static_cast<MidiLoopbackInput*>(socket->getDriver());
    ASSERT_TRUE(input->isOpen());

    using Bytes = std::vector<std::uint8_t>;
    using Message = std::array<std::uint8_t, 3>;
    const struct {
        const char* name;
        Bytes run;
        std::vector<Message> messages;
    } cases[] = {
        { "two notes in one event", { 0x90, 60, 100, 0x80, 60, 0 }, { { 0x90, 60, 100 }, { 0x80, 60, 0 } } },
        { "running status",
          { 0x90, 60, 100, 62, 90, 64, 0 },
          { { 0x90, 60, 100 }, { 0x90, 62, 90 }, { 0x90, 64, 0 } } },
        { "running status of two-byte messages", { 0xC0, 5, 6 }, { { 0xC0, 5, 0 }, { 0xC0, 6, 0 } } },
        { "status bytes as data", { 0x90, 0xFF, 0xFF }, { { 0xFF, 0, 0 }, { 0xFF, 0, 0 } } },
        { "a real-time byte inside a note", { 0x90, 60, 0xF8, 100 }, { { 0xF8, 0, 0 }, { 0x90, 60, 100 } } },
        { "a status cuts an unfinished message", { 0x90, 60, 0x91, 62, 100 }, { { 0x91, 62, 100 } } },
        { "a system message cancels running status",
          { 0x90, 60, 100, 0xF1, 0x10, 62, 100 },
          { { 0x90, 60, 100 }, { 0xF1, 0x10, 0 } } },
        { "data without a status", { 60, 100 }, {} },
        { "an unfinished note", { 0x90, 60 }, {} },
        { "a note behind a whole system-exclusive message",
          { 0xF0, 0x43, 0xF7, 0x90, 60, 100 },
          { { 0xF0, 0, 0 }, { 0x90, 60, 100 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input->feed(1.0, c.run.data(), static_cast<int>(c.run.size()));
        std::vector<Message> messages;
        for (const Received& item : receiver.taken()) messages.push_back({ item.status, item.data1, item.data2 });
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(socket->isAssemblingSysex());
    }
    socket->disconnect(&track);
}

TEST_F(MidiStudioTest, TheTickSendsWhatFallsDueWithinTheLookAhead) {
    PMidiDriverOutSocket* socket = loopback->getOutSocket(0);
    PMidiOutput track(nullptr, "MIDI Out");
    track.connect(socket);
    socket->activate();
    socket->pushData(item(0xB0, 1, 1, 10.15).get());
    socket->pushData(item(0xB0, 1, 2, 10.25).get());
    // The loopback interface sends from its thread; the base tick is what timestamping drivers get.
    loopback->PMidiInterface::tick(1, 10.0);
    EXPECT_EQ(wireOf(wire()->takeSent()), (std::vector<Wire> { { { 0xB0, 1, 1 }, 10.15 } }));
    loopback->getTransportListener()->setPlayMode(PMidiInterface::idlePlayMode);
    loopback->PMidiInterface::tick(1, 10.1);
    EXPECT_TRUE(wire()->takeSent().empty());
    track.disconnectAll();
}

TEST_F(MidiStudioTest, ActiveInterfacesHearTheGlobalTransport) {
    TGTransport transport;
    const int before = transport.getListenerCount();
    loopback->activate();
    EXPECT_EQ(transport.getListenerCount(), before + 1);
    loopback->deactivate();
    EXPECT_EQ(transport.getListenerCount(), before);
}

// An interface whose sockets are served by its own thread has nothing for the
// transport's tick while the transport stands, so the timer may rest; one whose
// sockets the tick serves keeps the timer ticking.
TEST_F(MidiStudioTest, OnlyInterfacesServedByTheTickKeepAStoppedTransportsTimerAwake) {
    TGTransport transport;
    ASSERT_TRUE(transport.mayRest());
    loopback->activate();
    EXPECT_TRUE(transport.mayRest()) << "the loopback interface sends from its own thread";
    FSharedHolder<PMidiInterface> plain(new PMidiInterface("Ticked"));
    plain->activate();
    EXPECT_FALSE(transport.mayRest()) << "the plain interface sends from the tick";
    plain->deactivate();
    EXPECT_TRUE(transport.mayRest());
    loopback->deactivate();
}

TEST_F(MidiStudioTest, ThruRequestsNeedAnOutputAndAnInputSocket) {
    PMidiOutput plain(nullptr, "MIDI Out");
    struct Case {
        const char* what;
        CmObject* input;
        CmObject* output;
    };
    const Case cases[] {
        { "both missing", nullptr, nullptr },
        { "swapped", loopback->getInSocket(0), loopback->getOutSocket(0) },
        { "plain port", loopback->getOutSocket(0), &plain },
        // The loopback driver does not route thru itself.
        { "both sockets", loopback->getOutSocket(0), loopback->getInSocket(0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FSharedHolder<FMessage> message(new FMessage(PMidiInterface::connectThruMessage));
        if (c.input) message->addObjectAttribute(PMidiInterface::thruInputAttribute, c.input, false);
        if (c.output) message->addObjectAttribute(PMidiInterface::thruOutputAttribute, c.output, false);
        message->addIntAttribute(PMidiInterface::sourceChannelAttribute, -1);
        EXPECT_EQ(loopback->handleMessage(message.get()), 0);
    }
}
