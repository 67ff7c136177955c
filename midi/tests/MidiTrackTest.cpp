// MIDI tracks through a loopback output: forced channels, messages held until
// the start, the chase state, the reset block, bank and program, stored records.

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PSoloMuteState.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/drawing/UScheme.h"
#include "gui/tests/TestCanvas.h"
#include "gui/values/UValue.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiIconView.h"
#include "midi/PMidiInstrument.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiString.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "program/PComponentRegistry.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace miditest;

namespace {

// An instrument whose bank is one controller 0 and whose program a program change.
class TestSynth : public PMidiInstrument {
public:
    TestSynth() : PMidiInstrument("Synth") { addInput(new PMidiInput(this, "In"), false); }
    PMidiString* createBankSelect(int, int bank) const override {
        auto* string = new PMidiString();
        string->add(new PMidiEvent(0xB0, 0, static_cast<std::uint8_t>(bank)));
        return string;
    }
    PMidiString* createProgramChange(int, int, int program) const override {
        auto* string = new PMidiString();
        string->add(new PMidiEvent(0xC0, static_cast<std::uint8_t>(program), 255));
        return string;
    }
};

class MidiTrackTest : public MidiStudioTest {
protected:
    void SetUp() override {
        MidiStudioTest::SetUp();
        socket = loopback->getOutSocket(0);
        track->getOutputPort()->connect(socket);
        socket->activate();
    }
    void TearDown() override {
        track->getOutputPort()->disconnectAll();
        track.reset();
        MidiStudioTest::TearDown();
    }
    FSharedHolder<PMidiEvent> queue(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double start,
                                    std::uint8_t mode = PMidiEvent::playModeNormal) {
        FSharedHolder<PMidiEvent> message = item(status, data1, data2, start);
        message->setPlayMode(mode);
        track->queueEvent(message.get());
        return message;
    }
    std::vector<Wire> sent(double until = 1e9) {
        socket->processDue(until);
        return wireOf(wire()->takeSent());
    }

    FSharedHolder<MMidiTrack> track { new MMidiTrack() };
    PMidiDriverOutSocket* socket { nullptr };
};

}  // namespace

TEST_F(MidiTrackTest, ANewTrackHasItsPortsAndChannelZero) {
    studio->setDefaultOutputTarget(socket);
    FSharedHolder<MMidiTrack> made(new MMidiTrack());
    EXPECT_EQ(made->getLink().kind, PDeviceLink::kindPort);
    EXPECT_STREQ(made->getLink().name.getChars(), "Loopback MIDI");
    EXPECT_STREQ(made->getLink().secondName.getChars(), "Loopback Out 1");
    EXPECT_STREQ(track->getInputPort()->getNameText().getChars(), "MIDI In");
    EXPECT_STREQ(track->getOutputPort()->getNameText().getChars(), "MIDI Out");
    EXPECT_EQ(track->getMidiChannel(), 0);
    track->setMidiChannel(16);
    track->setMidiChannel(-2);
    EXPECT_EQ(track->getMidiChannel(), 0);
}

TEST_F(MidiTrackTest, TheTrackChannelIsForcedOntoEveryMessage) {
    track->setMidiChannel(3);
    track->start();
    queue(0x91, 60, 100, 2.0);
    track->setMidiChannel(MMidiTrack::noChannel);
    queue(0x95, 61, 100, 2.5);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x93, 60, 100 }, 2.0 }, { { 0x95, 61, 100 }, 2.5 } }));
}

TEST_F(MidiTrackTest, MessagesWaitInStartOrderUntilTheStart) {
    queue(0xB0, 7, 2, 3.0);
    queue(0xB0, 7, 1, 1.0);
    EXPECT_FALSE(track->isPlaying());
    EXPECT_EQ(track->getPendingCount(), 2);
    EXPECT_TRUE(sent().empty());
    track->start();
    EXPECT_EQ(track->getPendingCount(), 0);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0xB0, 7, 1 }, 1.0 }, { { 0xB0, 7, 2 }, 3.0 } }));
    // Silenced, the track sends nothing.
    track->setSilenced(true);
    queue(0xB0, 7, 3, 4.0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MidiTrackTest, TheChaseKeepsTheLatestStateOfEachKind) {
    track->setMidiChannel(MMidiTrack::noChannel);
    queue(0xB0, 7, 100, 1.0, PMidiEvent::playModeChase);
    queue(0xB0, 7, 80, 2.0, PMidiEvent::playModeChase);
    EXPECT_EQ(track->getChaseCount(), 1);
    queue(0xB0, 10, 30, 2.5, PMidiEvent::playModeChase);
    queue(0xB1, 7, 20, 2.6, PMidiEvent::playModeChase);
    EXPECT_EQ(track->getChaseCount(), 3);
    // Notes are never chased; a system-exclusive message only up to 32 bytes.
    queue(0x90, 60, 100, 2.7, PMidiEvent::playModeChase);
    std::vector<std::uint8_t> bytes(33, 0x01);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    FSharedHolder<PMidiEvent> tooLong(new PSysexEvent(bytes.data(), 33));
    tooLong->setStart(2.8);
    tooLong->setPlayMode(PMidiEvent::playModeChase);
    track->queueEvent(tooLong.get());
    FSharedHolder<PMidiEvent> fits(new PSysexEvent(bytes.data() + 1, 32));
    fits->setStart(2.9);
    fits->setPlayMode(PMidiEvent::playModeChase);
    track->queueEvent(fits.get());
    EXPECT_EQ(track->getChaseCount(), 4);

    // A cycle jump queues plain copies at the time and keeps the list.
    track->start();
    track->resendChaseState(5.0);
    EXPECT_EQ(track->getChaseCount(), 4);
    const std::vector<Wire> copies = sent();
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies[0], (Wire { { 0xB0, 7, 80 }, 5.0 }));
    for (const Wire& copy : copies) EXPECT_EQ(copy.due, 5.0);

    // After a locate the chase state leaves at once and the list empties.
    track->sendChaseState();
    EXPECT_EQ(track->getChaseCount(), 0);
    const std::vector<Wire> chased = sent();
    ASSERT_EQ(chased.size(), 4u);
    EXPECT_EQ(chased[0], (Wire { { 0xB0, 7, 80 }, -1.0 }));
    EXPECT_EQ(chased[1], (Wire { { 0xB0, 10, 30 }, -1.0 }));
    EXPECT_EQ(chased[2], (Wire { { 0xB1, 7, 20 }, -1.0 }));
    EXPECT_EQ(chased[3].bytes.size(), 32u);
}

TEST_F(MidiTrackTest, TheResetBlockCoversTheTrackChannelOrAllSixteen) {
    track->start();
    track->setMidiChannel(MMidiTrack::noChannel);
    track->sendReset(2.0);
    const std::vector<Wire> all = sent();
    ASSERT_EQ(all.size(), 112u);
    EXPECT_EQ(all[0], (Wire { { 0xB0, 1, 0 }, 2.0 }));
    EXPECT_EQ(all[5], (Wire { { 0xD0, 0 }, 2.0 }));
    EXPECT_EQ(all[6], (Wire { { 0xE0, 0, 64 }, 2.0 }));
    EXPECT_EQ(all[111], (Wire { { 0xEF, 0, 64 }, 2.0 }));
    track->setMidiChannel(4);
    track->sendReset(3.0);
    const std::vector<Wire> one = sent();
    ASSERT_EQ(one.size(), 7u);
    EXPECT_EQ(one[4], (Wire { { 0xB4, 123, 0 }, 3.0 }));
}

TEST_F(MidiTrackTest, BankAndProgramGoOutAtOnceLowByteFirst) {
    struct Case {
        int bank;
        int program;
        std::vector<Wire> wires;
    };
    const Case cases[] {
        { 130, 5, { { { 0xB0, 32, 2 }, -1 }, { { 0xB0, 0, 1 }, -1 }, { { 0xC0, 5 }, -1 } } },
        { -1, 5, { { { 0xC0, 5 }, -1 } } },
        { 0, 0, { { { 0xB0, 32, 0 }, -1 }, { { 0xB0, 0, 0 }, -1 }, { { 0xC0, 0 }, -1 } } },
        { -1, -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        track->sendBankAndProgram(c.bank, c.program, nullptr);
        EXPECT_EQ(sent(), c.wires);
    }
}

TEST_F(MidiTrackTest, AnInstrumentAtTheOutputGivesTheBankAndProgramMessages) {
    auto* synth = new TestSynth();
    studio->addDevice(synth, 0);
    synth->release();
    track->getOutputPort()->disconnectAll();
    track->getOutputPort()->connect(synth->getInput(0));
    EXPECT_EQ(track->findInstrument(), synth);

    RecordingReceiver receiver;
    static_cast<PMidiInput*>(synth->getInput(0))->setReceiver(&receiver);
    track->setMidiChannel(2);
    EXPECT_EQ(track->sendBankAndProgram(-1, 7, nullptr), 0);
    std::vector<Received> received = receiver.taken();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].status, 0x00);

    // The base instrument knows no sounds: nothing is sent.
    auto* silent = new PMidiInstrument("Silent");
    silent->addInput(new PMidiInput(silent, "In"), false);
    studio->addDevice(silent, 0);
    silent->release();
    track->getOutputPort()->disconnectAll();
    track->getOutputPort()->connect(silent->getInput(0));
    static_cast<PMidiInput*>(silent->getInput(0))->setReceiver(&receiver);
    track->sendBankAndProgram(3, 7, nullptr);
    EXPECT_TRUE(receiver.taken().empty());
    track->getOutputPort()->disconnectAll();
    track->getOutputPort()->connect(socket);
}

TEST_F(MidiTrackTest, AnInstrumentsStringsReachTheWireOnTheTrackChannel) {
    auto* synth = new TestSynth();
    studio->addDevice(synth, 0);
    synth->release();
    // The first connection decides; the loopback socket beside the synth shows what the track sends.
    track->getOutputPort()->disconnectAll();
    track->getOutputPort()->connect(synth->getInput(0));
    track->getOutputPort()->connect(socket);
    track->setMidiChannel(5);
    track->sendBankAndProgram(2, 9, nullptr);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0xB5, 0, 2 }, -1 }, { { 0xC5, 9 }, -1 } }));
    track->getOutputPort()->disconnect(synth->getInput(0));
}

TEST_F(MidiTrackTest, TrackEventsStoreBankAndProgramAndSendThemWhenSet) {
    track->retain();
    FSharedHolder<MMidiTrackEvent> event(new MMidiTrackEvent("Lead", track.get()));
    EXPECT_EQ(event->getBank(), -1);
    EXPECT_EQ(event->getProgram(), -1);
    EXPECT_TRUE(event->getTrackFlags() & MMidiTrackEvent::midiTrackFlag);
    event->setProgram(4);
    event->setBank(1);
    EXPECT_EQ(sent(), (std::vector<Wire> {
                          { { 0xC0, 4 }, -1 }, { { 0xB0, 32, 1 }, -1 }, { { 0xB0, 0, 0 }, -1 }, { { 0xC0, 4 }, -1 } }));

    track->setMidiChannel(9);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(event.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> back(reader.readObject("MMidiTrackEvent", false));
    ASSERT_TRUE(back && back->isKindOf("MMidiTrackEvent"));
    auto* read = static_cast<MMidiTrackEvent*>(back.get());
    EXPECT_EQ(read->getBank(), 1);
    EXPECT_EQ(read->getProgram(), 4);
    ASSERT_NE(read->getMidiTrack(), nullptr);
    EXPECT_EQ(read->getChannel(), 9);
    EXPECT_STREQ(read->getMidiTrack()->getInputPort()->getNameText().getChars(), "Midi In");
    EXPECT_STREQ(read->getMidiTrack()->getOutputPort()->getNameText().getChars(), "Midi Out");
}

namespace {

// Plays a track event's MIDI parts by hand, as the playback walk does: each
// note of each part at the part's start plus its own, in seconds.
void walkParts(const MMidiPlayer& player, MMidiTrackEvent* trackEvent) {
    auto* parts = static_cast<MListNode*>(trackEvent->getNode());
    for (int index = 0; index < parts->getEventCount(); ++index) {
        auto* part = static_cast<MMidiPartEvent*>(parts->getEventAt(index));
        if (!part->isPlayable()) continue;
        auto* events = static_cast<MListNode*>(part->getNode());
        for (int inner = 0; inner < events->getEventCount(); ++inner) {
            auto* event = static_cast<MMidiEvent*>(events->getEventAt(inner));
            const double start = part->getStart() + event->getStart();
            FSharedHolder<PMidiEvent> message(player.createMessage(event, start, start + event->getLength()));
            if (message) player.deliver(trackEvent->getMidiTrack(), message.get(), PMidiEvent::playModeNormal);
        }
    }
}

MMidiPartEvent* partWithNotes(double start, std::initializer_list<std::pair<double, double>> notes, int key) {
    auto* part = new MMidiPartEvent("Part", TTimeDomain::secondsDomain);
    part->setStart(start);
    for (const auto& [noteStart, length] : notes) {
        auto* note = new MMidiNote();
        note->setStart(noteStart);
        note->setLength(length);
        note->setData1(static_cast<std::uint8_t>(key));
        note->setData2(100);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }
    return part;
}

}  // namespace

TEST_F(MidiTrackTest, ThePlayerSendsTwoPartsNotesWithTheirNoteOffsAtTheStart) {
    MMidiPlayer player;
    track->retain();
    FSharedHolder<MMidiTrackEvent> event(new MMidiTrackEvent("Keys", track.get()));
    auto* parts = static_cast<MListNode*>(event->getNode());
    parts->insertEvent(partWithNotes(1.0, { { 0.0, 1.0 }, { 1.0, 0.005 } }, 60));
    MMidiPartEvent* second = partWithNotes(4.0, { { 0.5, 1.0 }, { 0.7, 1.0 } }, 64);
    static_cast<MListNode*>(second->getNode())->getEventAt(1)->setMuted(true);
    parts->insertEvent(second);
    auto* muted = partWithNotes(6.0, { { 0.0, 1.0 } }, 67);
    muted->setMuted(true);
    parts->insertEvent(muted);
    event->setBank(130);
    event->setProgram(5);
    sent();

    EXPECT_TRUE(MMidiPlayer::isMidiTrackEvent(event.get()));
    EXPECT_FALSE(MMidiPlayer::isMidiTrackEvent(track.get()));
    player.trackStart(event.get(), 0.5, PMidiEvent::playModeNormal);
    walkParts(player, event.get());
    EXPECT_TRUE(sent().empty()) << "nothing leaves before the transport starts";
    track->activate();
    EXPECT_EQ(player.getSourceCount(), 1);
    player.start();

    const double adjusted = 1.0 - 2.0 / 480.0;
    const std::vector<Wire> expected {
        { { 0xB0, 32, 2 }, 0.5 },
        { { 0xB0, 0, 1 }, 0.5 },
        { { 0xC0, 5 }, 0.5 },
        { { 0x90, 60, 100 }, 1.0 },
        { { 0x80, 60, 0 }, 1.0 + adjusted },
        { { 0x90, 60, 100 }, 2.0 },
        { { 0x80, 60, 0 }, 2.005 },
        { { 0x90, 64, 100 }, 4.5 },
        { { 0x80, 64, 0 }, 4.5 + adjusted },
    };
    EXPECT_EQ(sent(), expected);
    track->deactivate();
    EXPECT_EQ(player.getSourceCount(), 0);
}

TEST_F(MidiTrackTest, ACycleJumpSendsTheChaseStateOfEverySourceAgain) {
    MMidiPlayer player;
    track->activate();
    FSharedHolder<PMidiEvent> volume = item(0xB0, 7, 90, 0.5);
    player.deliver(track.get(), volume.get(), PMidiEvent::playModeChase);
    player.start();
    player.cycleJumpAt(8.0);
    player.cycleJumpAt(16.0);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0xB0, 7, 90 }, 8.0 }, { { 0xB0, 7, 90 }, 16.0 } }));
    track->deactivate();
}

TEST_F(MidiTrackTest, AnEmptyDuplicateKeepsTheRoutingAndTheTimeDomain) {
    studio->setDefaultOutputTarget(socket);
    studio->setDefaultInputSource(loopback->getInSocket(0));
    FSharedHolder<MMidiTrackEvent> event(new MMidiTrackEvent("Strings", new MMidiTrack()));
    event->getNode()->setTimeDomain(TTimeDomain(3, 48000.0));
    static_cast<MListNode*>(event->getNode())->insertEvent(partWithNotes(0.0, { { 0.0, 1.0 } }, 60));

    FSharedHolder<MEvent> copy(event->duplicate(MEvent::dataLessCopy));
    ASSERT_TRUE(copy && copy->isKindOf("MMidiTrackEvent"));
    auto* midiCopy = static_cast<MMidiTrackEvent*>(copy.get());
    EXPECT_STREQ(midiCopy->getName()->getChars(), "MIDI");
    EXPECT_EQ(static_cast<MListNode*>(midiCopy->getNode())->getEventCount(), 0);
    EXPECT_EQ(midiCopy->getNode()->getTimeDomain().getKind(), 3);
    EXPECT_EQ(midiCopy->getNode()->getTimeDomain().getFactor(), event->getNode()->getTimeDomain().getFactor());
    ASSERT_NE(midiCopy->getMidiTrack(), event->getMidiTrack());
    EXPECT_STREQ(midiCopy->getMidiTrack()->getLink().secondName.getChars(), "Loopback Out 1");
    EXPECT_STREQ(midiCopy->getMidiTrack()->getInputPortName().getChars(), "Loopback In 1");
    EXPECT_EQ(event->duplicate(MEvent::sharedDataCopy), nullptr);
}

// The draw tool asks the track's edit handler for the event it makes on the lane.
TEST_F(MidiTrackTest, ANewEventOnAMidiTrackIsAnEmptyMidiPartNamedAfterTheTrack) {
    FSharedHolder<MRoot> root(new MRoot("Song"));
    auto* strings = new MMidiTrackEvent("Strings", new MMidiTrack());
    TTimeDomain musical;
    musical.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    strings->getNode()->setTimeDomain(musical);
    static_cast<MListNode*>(root->getNode())->insertEvent(strings);
    FSharedHolder<MEditContext> rootContext(new MEditContext(root.get()));
    FSharedHolder<MEditContext> lane(new MEditContext(rootContext.get(), strings));
    FSharedHolder<MEvent> made(lane->createNewEvent(nullptr, 6.0));
    ASSERT_NE(made.get(), nullptr) << "the draw tool has something to make";
    ASSERT_TRUE(made->isKindOf("MMidiPartEvent"));
    EXPECT_STREQ(made->getName()->getChars(), "Strings");
    EXPECT_EQ(made->getNode()->getEventCount(), 0);
    EXPECT_TRUE(made->getTimeDomain().isMusical()) << "the lane's time domain";
    EXPECT_NEAR(lane->getStart(made.get()), 6.0, 1e-9);
    EXPECT_TRUE(lane->canAccept(strings, made.get()));
}

TEST_F(MidiTrackTest, ThruEchoesTheInputOnTheTrackChannelAndEndsHeldNotes) {
    PMidiDriverInSocket* input = loopback->getInSocket(0);
    input->activate();
    input->connect(track->getInputPort());
    auto* keyboard = static_cast<MidiLoopbackInput*>(input->getDriver());
    const std::uint8_t noteOn[] { 0x90, 60, 100 };
    const std::uint8_t other[] { 0x90, 62, 90 };
    keyboard->feed(1.0, noteOn, 3);
    EXPECT_TRUE(sent().empty()) << "thru is off";
    EXPECT_EQ(track->getHeldNoteCount(), 1);

    track->setMidiChannel(3);
    track->setThru(true);
    // The loopback interface does not echo inside the driver: the track does.
    EXPECT_FALSE(track->isDirectThru());
    keyboard->feed(1.5, other, 3);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x93, 62, 90 }, -1.0 } }));
    EXPECT_EQ(track->getHeldNoteCount(), 2);
    track->setThru(false);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x80, 60, 0 }, -1.0 }, { { 0x80, 62, 0 }, -1.0 } }));
    EXPECT_EQ(track->getHeldNoteCount(), 0);

    PMidiSetup::startUp();
    PMidiSetup::getSetup()->setFlag(PMidiSetup::midiThruActive, false);
    track->setThru(true);
    keyboard->feed(2.0, noteOn, 3);
    EXPECT_TRUE(sent().empty()) << "MIDI thru is off in the setup";
    PMidiSetup::shutDown();
    track->setThru(false);
    sent();
    input->disconnectAll();
}

// Each row feeds one message with the filter set as given and names what
// reaches the output on the track channel (nothing for an empty list).
TEST_F(MidiTrackTest, TheSetupsFilterDecidesWhatEntersTheTrackAndWhatIsEchoed) {
    PMidiDriverInSocket* input = loopback->getInSocket(0);
    input->activate();
    input->connect(track->getInputPort());
    auto* keyboard = static_cast<MidiLoopbackInput*>(input->getDriver());
    track->setMidiChannel(3);
    track->setThru(true);
    PMidiSetup::startUp();
    PMidiFilterSetup& filter = PMidiSetup::getSetup()->getFilter();
    struct Case {
        const char* what;
        std::uint32_t typeFlags;
        int blockedChannel;
        int blockedController;
        std::vector<std::uint8_t> fed;
        std::vector<std::uint8_t> echoed;
    };
    const Case cases[] {
        { "defaults: a note", PMidiFilterSetup::defaultTypeFlags, -1, -1, { 0x90, 60, 100 }, { 0x93, 60, 100 } },
        { "defaults: a controller", PMidiFilterSetup::defaultTypeFlags, -1, -1, { 0xB0, 7, 90 }, { 0xB3, 7, 90 } },
        { "defaults: a pitch bend", PMidiFilterSetup::defaultTypeFlags, -1, -1, { 0xE0, 0, 64 }, { 0xE3, 0, 64 } },
        { "defaults: system exclusive", PMidiFilterSetup::defaultTypeFlags, -1, -1, { 0xF0, 0x43, 0xF7 }, {} },
        { "notes blocked for recording still echo", 0x1, -1, -1, { 0x90, 61, 100 }, { 0x93, 61, 100 } },
        { "thru-blocked notes", 0x80, -1, -1, { 0x90, 62, 100 }, {} },
        { "a note off follows the note", 0x80, -1, -1, { 0x80, 62, 0 }, {} },
        { "channel 10, a note", 0, 9, -1, { 0x99, 36, 100 }, {} },
        { "channel 10, a controller", 0, 9, -1, { 0xB9, 7, 100 }, {} },
        { "channel 10 leaves channel 1", 0, 9, -1, { 0xB0, 7, 100 }, { 0xB3, 7, 100 } },
        { "controller 64 blocked", 0, -1, 64, { 0xB0, 64, 127 }, {} },
        { "controller 7 passes", 0, -1, 64, { 0xB0, 7, 50 }, { 0xB3, 7, 50 } },
        { "channel 1 drops system exclusive", 0, 0, -1, { 0xF0, 0x43, 0xF7 }, {} },
        { "system exclusive passes otherwise", 0, -1, -1, { 0xF0, 0x43, 0xF7 }, { 0xF0, 0x43, 0xF7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filter.setTypeFlags(c.typeFlags);
        filter.setChannelMask(c.blockedChannel >= 0 ? 1u << c.blockedChannel : 0);
        filter.storeControllers(c.blockedController >= 0 ? std::vector<int> { c.blockedController }
                                                         : std::vector<int> {});
        keyboard->feed(1.0, c.fed.data(), static_cast<int>(c.fed.size()));
        const std::vector<Wire> out = sent();
        if (c.echoed.empty()) {
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].bytes, c.echoed);
        }
    }
    filter.setTypeFlags(0);
    filter.setChannelMask(1u << 9);
    const std::size_t held = track->getHeldNoteCount();
    const std::uint8_t drum[] { 0x99, 38, 100 };
    keyboard->feed(2.0, drum, 3);
    EXPECT_EQ(track->getHeldNoteCount(), held) << "a blocked message does not enter the track";
    track->setThru(false);
    sent();
    PMidiSetup::shutDown();
    input->disconnectAll();
}

TEST_F(MidiTrackTest, TheActivityValueShowsWhatWasSentAndFallsBack) {
    track->start();
    FSharedHolder<PMidiEvent> note = item(0x90, 60, 90, 2.0, 0.5);
    track->queueEvent(note.get());
    queue(0xB0, 7, 40, 3.0);
    UValue* activity = track->getActivityValue();
    track->updateActivity(1.0);
    EXPECT_EQ(activity->getValue(), 0);
    // Each tick shows what sounded, then steps down while the hold lasts and
    // falls by 2 once it has passed.
    track->updateActivity(2.1);
    EXPECT_EQ(activity->getValue(), 89) << "the velocity, stepped down once";
    EXPECT_EQ(track->getActivityHold(), 2.5);
    track->updateActivity(2.2);
    EXPECT_EQ(activity->getValue(), 88);
    track->updateActivity(2.6);
    EXPECT_EQ(activity->getValue(), 86);
    track->updateActivity(3.1);
    EXPECT_EQ(activity->getValue(), 38) << "the controller's value, fallen once";
    for (int tick = 0; tick < 30; ++tick) track->updateActivity(4.0);
    EXPECT_EQ(activity->getValue(), 0);
    EXPECT_EQ(track->getActivityHold(), -1.0);
    FSharedHolder<FMessage> idle(new FMessage(MMidiTrack::idleMessage));
    EXPECT_EQ(track->handleMessage(idle.get()), 1);
    track->clearQueue();
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(MidiTrackTest, TheStudiosSoloRuleSilencesAndSolosTheTrack) {
    track->activate();
    track->start();
    queue(0x90, 60, 100, 5.0);
    ASSERT_EQ(socket->getQueuedCount(), 1);
    studio->setMute(track->getSoloState(), true);
    EXPECT_TRUE(track->isSilenced());
    EXPECT_EQ(socket->getQueuedCount(), 0) << "the track's queued items are dropped";
    queue(0x90, 62, 100, 6.0);
    EXPECT_EQ(socket->getQueuedCount(), 0);
    studio->setMute(track->getSoloState(), false);
    EXPECT_FALSE(track->isSilenced());

    FSharedHolder<FMessage> soloOn(new FMessage(MMidiTrack::soloOnMessage));
    EXPECT_EQ(track->handleMessage(soloOn.get()), 1);
    EXPECT_TRUE(track->getSoloState()->isSoloed());
    FSharedHolder<FMessage> soloOff(new FMessage(MMidiTrack::soloOffMessage));
    track->handleMessage(soloOff.get());
    EXPECT_FALSE(track->getSoloState()->isSoloed());
    track->deactivate();
}

TEST_F(MidiTrackTest, TheInputFollowsItsRoutingRecord) {
    studio->setDefaultInputSource(loopback->getInSocket(0));
    FSharedHolder<MMidiTrack> keys(new MMidiTrack());
    EXPECT_STREQ(keys->getInputLink().name.getChars(), "Loopback MIDI");
    EXPECT_STREQ(keys->getInputLink().secondName.getChars(), "Loopback In 1");
    keys->activate();
    EXPECT_TRUE(keys->getInputPort()->isConnectedTo(loopback->getInSocket(0)));
    keys->setInput(nullptr);
    EXPECT_EQ(keys->getInputPort()->getConnectionCount(), 0);
    EXPECT_STREQ(keys->getInputLink().secondName.getChars(), "");
    keys->setInput(loopback->getInSocket(0));
    EXPECT_TRUE(keys->getInputPort()->isConnectedTo(loopback->getInSocket(0)));
    keys->deactivate();
    EXPECT_EQ(keys->getInputPort()->getConnectionCount(), 0);
    EXPECT_EQ(studio->getPendingConnectionCount(), 0) << "nothing waits for a deactivated track";
}

TEST_F(MidiTrackTest, TheOutputFollowsItsRoutingRecord) {
    PMidiDriverOutSocket* second = loopback->getOutSocket(1);
    FSharedHolder<MMidiTrack> keys(new MMidiTrack());
    keys->setOutput(second);
    EXPECT_EQ(keys->getLink().kind, PDeviceLink::kindPort);
    EXPECT_STREQ(keys->getLink().name.getChars(), "Loopback MIDI");
    EXPECT_STREQ(keys->getLink().secondName.getChars(), "Loopback Out 2");
    EXPECT_EQ(keys->getOutputPort()->getConnectionCount(), 0) << "an inactive track waits for its activation";
    keys->activate();
    EXPECT_TRUE(keys->getOutputPort()->isConnectedTo(second));

    keys->setOutput(socket);
    EXPECT_FALSE(keys->getOutputPort()->isConnectedTo(second));
    EXPECT_TRUE(keys->getOutputPort()->isConnectedTo(socket));
    EXPECT_STREQ(keys->getLink().secondName.getChars(), "Loopback Out 1");
    keys->setOutput(nullptr);
    EXPECT_EQ(keys->getOutputPort()->getConnectionCount(), 0);
    EXPECT_STREQ(keys->getLink().name.getChars(), "");
    EXPECT_STREQ(keys->getLink().secondName.getChars(), "");
    keys->deactivate();
    EXPECT_EQ(studio->getPendingConnectionCount(), 0) << "nothing waits for a deactivated track";

    // The stored routing names the chosen port.
    keys->setOutput(second);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(keys.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> read(reader.readObject("MMidiTrack", false));
    ASSERT_TRUE(read && read->isKindOf("MMidiTrack"));
    EXPECT_STREQ(static_cast<MMidiTrack*>(read.get())->getLink().secondName.getChars(), "Loopback Out 2");
}

TEST_F(MidiTrackTest, TheMidiTrackTypeMakesAnUnlimitedTrackCountingInTheProjectsBars) {
    studio->setDefaultOutputTarget(socket);
    PComponentRegistry registry;
    ASSERT_TRUE(MMidiTrackKind::registerTrackType(&registry));
    ASSERT_EQ(registry.getCount(PComponentRegistry::trackTypes), 1);
    EXPECT_STREQ(registry.getName(PComponentRegistry::trackTypes, 0).getChars(), "MIDI");
    EXPECT_EQ(registry.getMaxInstances(PComponentRegistry::trackTypes, 0), std::numeric_limits<std::int32_t>::max());

    FSharedHolder<MRoot> root(new MRoot("Song"));
    FSharedHolder<CmObject> made(registry.createByName(root.get(), PComponentRegistry::trackTypes, "MIDI"));
    ASSERT_TRUE(made && made->isKindOf("MMidiTrackEvent"));
    auto* event = static_cast<MMidiTrackEvent*>(made.get());
    EXPECT_STREQ(event->getNode()->getNameText().getChars(), "MIDI");
    ASSERT_NE(event->getMidiTrack(), nullptr);
    EXPECT_EQ(event->getMidiTrack()->getRoot(), root.get());
    EXPECT_STREQ(event->getMidiTrack()->getLink().secondName.getChars(), "Loopback Out 1");
    const TTimeDomain& domain = event->getNode()->getTimeDomain();
    EXPECT_TRUE(domain.isMusical());
    EXPECT_EQ(domain.getTempoTrack(), root->getTempoTrack());

    FSharedHolder<CmObject> rootless(registry.createByName(nullptr, PComponentRegistry::trackTypes, "MIDI"));
    ASSERT_TRUE(rootless && rootless->isKindOf("MMidiTrackEvent"));
    EXPECT_FALSE(static_cast<MMidiTrackEvent*>(rootless.get())->getNode()->getTimeDomain().isMusical());
}

TEST_F(MidiTrackTest, TheIconOfAMidiDeviceShowsItsDisplayNameAndBelowItsName) {
    UScheme scheme;
    UScheme::setCurrent(&scheme);
    scheme.loadSystemColors();
    FSharedHolder<PDevice> keyboard(new PMidiDevice("Keys"));
    FSharedHolder<PMidiIconView> icon(new PMidiIconView(URect(0, 0, 160, 60), keyboard.get()));
    FSharedHolder<PMidiIconView> empty(new PMidiIconView(URect(0, 0, 160, 60), nullptr));
    TestCanvas withDevice(160, 60);
    TestCanvas without(160, 60);
    icon->drawIcon(withDevice.device);
    empty->drawIcon(without.device);
    EXPECT_FALSE(without.other().empty()) << "the icon's box";

    // The texts are what the device adds to the plain icon.
    Pixels texts;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x)
            if (withDevice.at(x, y) != without.at(x, y)) texts.insert({ x, y });
    ASSERT_FALSE(texts.empty());
    int left = 160;
    for (const auto& [x, y] : texts) left = std::min(left, x);
    EXPECT_GE(left, PMidiIconView::textLeft);
    EXPECT_LE(left, PMidiIconView::textLeft + 2) << "both lines start at the text's left";
    // Two lines whose first rows lie 27 pixels apart (both start with capitals).
    std::vector<int> rows;
    for (const auto& point : texts)
        if (std::find(rows.begin(), rows.end(), point.second) == rows.end()) rows.push_back(point.second);
    std::sort(rows.begin(), rows.end());
    const auto gap = std::adjacent_find(rows.begin(), rows.end(), [](int a, int b) { return b - a > 1; });
    ASSERT_NE(gap, rows.end()) << "two separate lines";
    EXPECT_EQ(*(gap + 1) - rows.front(), PMidiIconView::nameBelowDisplayName);
    UScheme::setCurrent(nullptr);
}

TEST_F(MidiTrackTest, AllNotesOffResetsTheTrackChannelAtTheOutput) {
    track->setMidiChannel(2);
    track->start();
    queue(0x90, 60, 100, 5.0, PMidiEvent::playModeNormal);
    track->sendAllNotesOff();
    const std::vector<Wire> wires = sent();
    ASSERT_EQ(wires.size(), 8u);
    EXPECT_EQ(wires[0], (Wire { { 0xB2, 1, 0 }, -1.0 }));
    EXPECT_EQ(wires[4], (Wire { { 0xB2, 123, 0 }, -1.0 }));
    EXPECT_EQ(wires[7], (Wire { { 0xFF }, -1.0 }));
    EXPECT_EQ(socket->getQueuedCount(), 0) << "All Notes Off dropped the queued note";
}
