// Recording MIDI input into an armed track on the transport's fake clock:
// what a punch makes of notes, note-offs and controllers, held notes, cycle
// laps in merge and overwrite mode, merging with earlier parts, and the one
// undo step "Record" that every recording track shares.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/values/UValue.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiSetup.h"
#include "midi/tests/MidiRecordedParts.h"
#include "midi/tests/MidiTransportFixture.h"
#include "platform/midi/MidiLoopbackInput.h"

#include <string>
#include <vector>

using namespace miditest;

namespace {

class MidiRecordingTest : public MidiTransportTest {
protected:
    void SetUp() override {
        MidiTransportTest::SetUp();
        // Parts align to the cycle rather than to bars.
        player.setSetupFlags(0);
        input = loopback->getInSocket(0);
        input->activate();
        input->connect(track->getInputPort());
        keyboard = static_cast<MidiLoopbackInput*>(input->getDriver());
        track->activate();
        sent();
    }
    void TearDown() override {
        track->getRecordEnableValue()->userSetValue(0);
        input->disconnectAll();
        if (PMidiSetup::getSetup()) PMidiSetup::shutDown();
        MidiTransportTest::TearDown();
    }
    void arm(MMidiTrack* which) {
        which->getRecordEnableValue()->userSetValue(1);
        ASSERT_TRUE(which->isArmed());
    }
    // A message at a song time (unfolded).
    void play(double song, std::vector<std::uint8_t> bytes) {
        keyboard->feed(transport->toReferenceTime(song), bytes.data(), static_cast<int>(bytes.size()));
    }
    void noteAt(double on, double off, int key) {
        play(on, { 0x90, static_cast<std::uint8_t>(key), 100 });
        play(off, { 0x80, static_cast<std::uint8_t>(key), 40 });
    }
    std::vector<Recorded> contentsOf(MMidiTrackEvent* holder, MMidiPartEvent* which) const {
        return miditest::contentsOf(rootContext.get(), holder, which);
    }
    int undoSteps() const { return static_cast<GActionProcessor*>(root->getHistory())->getUndoCount(); }

    PMidiDriverInSocket* input { nullptr };
    MidiLoopbackInput* keyboard { nullptr };
};

}  // namespace

TEST_F(MidiRecordingTest, APunchMakesOnePartOfNotesAndControllersInOneRecordStep) {
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    ASSERT_TRUE(track->isRecording());
    noteAt(2.0, 2.5, 60);
    play(3.0, { 0xB0, 7, 100 });
    // A note-on and its note-off at one time: no quantizer, length 0.
    noteAt(3.3, 3.3, 64);
    // Two notes of one key: the first note-off closes the older one.
    play(3.4, { 0x90, 65, 90 });
    play(3.5, { 0x90, 65, 90 });
    play(3.6, { 0x80, 65, 0 });
    track->recordStep(3.8);
    transport->punchOut(4.0);
    EXPECT_FALSE(track->isRecording());

    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_FALSE(parts[0]->isDisabled()) << "the transient mark goes at punch out";
    EXPECT_TRUE(parts[0]->isSelected());
    EXPECT_EQ(contentsOf(trackEvent, parts[0]), (std::vector<Recorded> {
                                                    { "note", 60, 2.0, 0.5 },
                                                    { "controller", 7, 3.0, 0.0 },
                                                    { "note", 64, 3.3, 0.0 },
                                                    { "note", 65, 3.4, 0.2 },
                                                    { "note", 65, 3.5, 0.5 },
                                                }));
    FSharedHolder<MContext> trackContext(new MContext(rootContext.get(), trackEvent));
    EXPECT_NEAR(trackContext->getStart(parts[0]), 1.0, 1e-9);
    EXPECT_NEAR(trackContext->getEnd(parts[0]), 4.0, 1e-9);
    EXPECT_FALSE(sent().empty()) << "the armed track echoed what it recorded";

    ASSERT_EQ(undoSteps(), 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Record");
    root->getHistory()->undo();
    EXPECT_TRUE(partsOf(trackEvent).empty());
    root->getHistory()->redo();
    EXPECT_EQ(partsOf(trackEvent).size(), 1u);
}

// A key still down at punch out: the note ends there, and the instrument the track echoed it
// to hears its note-off rather than sounding on.
TEST_F(MidiRecordingTest, ANoteHeldAtPunchOutEndsThereAndIsReleased) {
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    play(2.0, { 0x91, 60, 100 });
    sent();
    transport->punchOut(3.0);
    bool released = false;
    for (const Wire& wire : sent()) {
        const int type = wire.bytes.empty() ? 0 : wire.bytes[0] & 0xF0;
        released = released || (wire.bytes.size() == 3 && wire.bytes[1] == 60 &&
                                (type == 0x80 || (type == 0x90 && wire.bytes[2] == 0)));
    }
    EXPECT_TRUE(released) << "a note-off for the held key";
    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(contentsOf(trackEvent, parts[0]), (std::vector<Recorded> { { "note", 60, 2.0, 1.0 } }));
}

TEST_F(MidiRecordingTest, NoInputLeavesNothingAndTwoTracksShareOneStep) {
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    transport->punchOut(3.0);
    EXPECT_TRUE(partsOf(trackEvent).empty());
    EXPECT_EQ(undoSteps(), 0);

    FSharedHolder<MMidiTrack> second(new MMidiTrack());
    second->retain();
    auto* secondEvent = new MMidiTrackEvent("Bass", second.get());
    secondEvent->setLength(100.0);
    static_cast<MListNode*>(root->getNode())->insertEvent(secondEvent);
    PMidiDriverInSocket* other = loopback->getInSocket(0);
    other->connect(second->getInputPort());
    second->activate();
    arm(second.get());
    transport->punchIn(4.0);
    noteAt(5.0, 5.5, 48);
    transport->punchOut(6.0);
    ASSERT_EQ(partsOf(trackEvent).size(), 1u);
    ASSERT_EQ(partsOf(secondEvent).size(), 1u);
    EXPECT_EQ(undoSteps(), 1) << "both parts in one step";
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Record");
    root->getHistory()->undo();
    EXPECT_TRUE(partsOf(trackEvent).empty());
    EXPECT_TRUE(partsOf(secondEvent).empty());
    second->getRecordEnableValue()->userSetValue(0);
    second->deactivate();
}

TEST_F(MidiRecordingTest, ANoteAcrossTheCycleEndLastsItsPlayedLength) {
    transport->setLocators(seconds(1.0), seconds(5.0));
    transport->setCycle(true);
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    // Played from 4.5 s to 5.5 s: the note-off lands at 1.5 s of the next lap.
    noteAt(4.5, 5.5, 60);
    transport->punchOut(5.8);
    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(contentsOf(trackEvent, parts[0]), (std::vector<Recorded> { { "note", 60, 4.5, 1.0 } }));
}

TEST_F(MidiRecordingTest, TheSecondLapOverwritesOrMergesByTheSetup) {
    PMidiSetup::startUp();
    const struct Case {
        bool overwrite;
        std::vector<Recorded> kept;
    } cases[] {
        { false,
          { { "note", 60, 2.0, 0.2 }, { "note", 62, 2.5, 0.2 }, { "note", 64, 3.0, 0.2 }, { "note", 65, 4.0, 0.2 } } },
        { true, { { "note", 60, 2.0, 0.2 }, { "note", 62, 2.5, 0.2 } } },
    };
    transport->setLocators(seconds(1.0), seconds(5.0));
    transport->setCycle(true);
    arm(track.get());
    startAndRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overwrite ? "overwrite" : "merge");
        PMidiSetup::getSetup()->setFlag(PMidiSetup::cycleRecordOverwrite, c.overwrite);
        transport->punchIn(1.0);
        noteAt(2.0, 2.2, 60);
        noteAt(3.0, 3.2, 64);
        noteAt(4.0, 4.2, 65);
        // The idle step sees the second lap begin.
        track->recordStep(5.2);
        noteAt(6.5, 6.7, 62);
        transport->punchOut(7.0);
        const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(contentsOf(trackEvent, parts[0]), c.kept);
        root->getHistory()->undo();
        ASSERT_TRUE(partsOf(trackEvent).empty());
    }
}

TEST_F(MidiRecordingTest, MergingTakesOverlappingPartsAndLeavesTouchingOnes) {
    PMidiSetup::startUp();
    PMidiSetup::getSetup()->setFlag(PMidiSetup::mergeRecordParts, true);
    MMidiPartEvent* earlier = part(0.5, 1.5);
    note(earlier, 0.5, 0.25, 50);
    MMidiPartEvent* touching = part(4.0, 1.0);
    note(touching, 0.25, 0.25, 70);
    arm(track.get());
    startAndRun();
    transport->punchIn(1.5);
    noteAt(2.5, 2.75, 60);
    transport->punchOut(4.0);
    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 2u) << "one merged part and the touching one";
    EXPECT_EQ(contentsOf(trackEvent, parts[0]),
              (std::vector<Recorded> { { "note", 50, 1.0, 0.25 }, { "note", 60, 2.5, 0.25 } }));
    EXPECT_EQ(parts[1], touching);
    EXPECT_TRUE(parts[0]->isSelected());
    EXPECT_EQ(undoSteps(), 1);
    root->getHistory()->undo();
    const std::vector<MMidiPartEvent*> before = partsOf(trackEvent);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], earlier) << "undo gives the earlier part back";
}

TEST_F(MidiRecordingTest, AFilteredChannelIsNeitherRecordedNorEchoed) {
    PMidiSetup::startUp();
    PMidiSetup::getSetup()->getFilter().setChannelFiltered(3, true);
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    play(2.0, { 0x93, 60, 100 });
    play(2.2, { 0x83, 60, 0 });
    EXPECT_TRUE(sent().empty());
    noteAt(2.5, 2.7, 62);
    transport->punchOut(3.0);
    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(contentsOf(trackEvent, parts[0]), (std::vector<Recorded> { { "note", 62, 2.5, 0.2 } }));
}

// Auto quantize moves a note's start to the grid and keeps what was played:
// the note lasts from its played start to its note-off, wherever it now starts.
TEST_F(MidiRecordingTest, AutoQuantizedNotesKeepTheirPlayedLengths) {
    ASSERT_TRUE(PMidiSetup::startUp());
    PMidiSetup::getSetup()->setFlag(PMidiSetup::autoQuantizeInRecord, true);
    arm(track.get());
    startAndRun();
    transport->punchIn(1.0);
    // At 120 BPM the sixteenth grid steps 0.125 s.
    noteAt(2.04, 2.44, 60);
    noteAt(3.03, 3.23, 62);
    noteAt(4.97, 5.17, 64);
    transport->punchOut(6.0);
    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(contentsOf(trackEvent, parts[0]), (std::vector<Recorded> {
                                                    { "note", 60, 2.0, 0.4 },
                                                    { "note", 62, 3.0, 0.2 },
                                                    { "note", 64, 5.0, 0.2 },
                                                }));
}
