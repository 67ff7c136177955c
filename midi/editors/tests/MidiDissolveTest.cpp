// "Dissolve Part": which parts can be split, the choices the dialog offers,
// the new tracks by channel or by pitch with the controllers copied along, the
// source parts muted, and the one undo step.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiDissolveOptionsDialog.h"
#include "midi/editors/PMidiTrackView.h"
#include "testsupport/timeedit/TrackViewFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DissolveAsked {
    int times { 0 };
    bool channels { false };
    bool pitches { false };
    int answer { 0 };
};
DissolveAsked dissolveAsked;

int answerDissolve(bool channels, bool pitches) {
    ++dissolveAsked.times;
    dissolveAsked.channels = channels;
    dissolveAsked.pitches = pitches;
    return dissolveAsked.answer;
}

class MidiDissolveTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        PMidiSetup::startUp();
        PMidiTrackView::startUp();
        keys = addMidiTrack("Keys");
        tracksChanged();
        dissolveAsked = DissolveAsked {};
        PMidiTrackView::setDissolveQuestion(&answerDissolve);
    }
    void TearDown() override {
        PMidiTrackView::setDissolveQuestion(nullptr);
        TrackViewTest::TearDown();
        PMidiSetup::shutDown();
    }
    MMidiTrackEvent* addMidiTrack(const char* name) {
        auto* track = new MMidiTrackEvent(name, new MMidiTrack());
        track->setLength(100.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        return track;
    }
    MMidiPartEvent* addPart(MMidiTrackEvent* track, double start) {
        auto* part = new MMidiPartEvent("Part", TTimeDomain());
        part->setStart(start);
        part->setLength(10.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        return part;
    }
    static void addNote(MMidiPartEvent* part, double start, int pitch, int channel) {
        auto* note = new MMidiNote();
        note->setStart(start);
        note->setLength(0.2);
        note->setData1(static_cast<std::uint8_t>(pitch));
        note->setData2(100);
        note->setChannel(channel);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }
    static void addController(MMidiPartEvent* part, double start, int number) {
        auto* controller = new MMidiController();
        controller->setStart(start);
        controller->setData1(static_cast<std::uint8_t>(number));
        controller->setData2(64);
        static_cast<MListNode*>(part->getNode())->insertEvent(controller);
    }
    PMidiTrackView* midiLane() const { return dynamic_cast<PMidiTrackView*>(lane(0)); }
    int run(bool query = false) {
        FSharedHolder<GAction> action(new GAction("MIDI", "Dissolve Part"));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = midiLane()->handleMessage(&message);
        if (!query && action->getObjectAttribute("Command")) root->getHistory()->perform(action.get());
        return answer;
    }
    int trackCount() const { return root->getNode()->getEventCount(); }
    MMidiTrackEvent* trackAt(int index) const {
        return dynamic_cast<MMidiTrackEvent*>(root->getNode()->getEventAt(index));
    }
    static MMidiPartEvent* partOf(MMidiTrackEvent* track) {
        return dynamic_cast<MMidiPartEvent*>(track->getNode()->getEventAt(0));
    }
    // The pitches of a part's notes and the count of its other events.
    static std::vector<int> pitchesOf(MMidiPartEvent* part, int* others) {
        std::vector<int> pitches;
        *others = 0;
        for (int i = 0; i < part->getNode()->getEventCount(); ++i) {
            auto* event = dynamic_cast<MMidiEvent*>(part->getNode()->getEventAt(i));
            if (dynamic_cast<MMidiNote*>(event))
                pitches.push_back(event->getData1());
            else
                ++*others;
        }
        return pitches;
    }

    MMidiTrackEvent* keys { nullptr };
};

}  // namespace

TEST_F(MidiDissolveTest, APartOnOneChannelAndPitchCannotBeDissolved) {
    MMidiPartEvent* part = addPart(keys, 0.0);
    addNote(part, 1.0, 60, 3);
    addNote(part, 2.0, 60, 3);
    tracksChanged();
    list->getSelection()->add(part);
    EXPECT_EQ(run(true), -1) << "the menu entry is disabled";
    EXPECT_EQ(run(false), 1) << "nothing to do";
    EXPECT_EQ(dissolveAsked.times, 0) << "no dialog";
    EXPECT_EQ(trackCount(), 1);
    EXPECT_EQ(root->getHistory()->peekUndo(), nullptr);
}

TEST_F(MidiDissolveTest, TwoPitchesOnOneChannelOfferOnlySeparatePitches) {
    MMidiPartEvent* part = addPart(keys, 0.0);
    addNote(part, 1.0, 60, 0);
    addNote(part, 2.0, 64, 0);
    tracksChanged();
    list->getSelection()->add(part);
    EXPECT_EQ(run(true), 1);
    dissolveAsked.answer = -1;
    EXPECT_EQ(run(false), -1) << "cancelled";
    EXPECT_FALSE(dissolveAsked.channels);
    EXPECT_TRUE(dissolveAsked.pitches);
    EXPECT_EQ(trackCount(), 1) << "nothing made";

    PMidiDissolveOptionsDialog dialog(false, true);
    EXPECT_FALSE(dialog.isChoiceEnabled(PMidiDissolveOptionsDialog::channelChoice));
    EXPECT_TRUE(dialog.isChoiceEnabled(PMidiDissolveOptionsDialog::pitchChoice));
    EXPECT_EQ(dialog.getChoice(), PMidiDissolveOptionsDialog::pitchChoice);
    EXPECT_TRUE(dialog.isCancelled());
    PMidiDissolveOptionsDialog both(true, true);
    EXPECT_EQ(both.getChoice(), PMidiDissolveOptionsDialog::channelChoice);
    EXPECT_TRUE(both.isChoiceEnabled(PMidiDissolveOptionsDialog::pitchChoice));
}

TEST_F(MidiDissolveTest, SeparatingPitchesGivesATrackPerPitchWithTheControllersOfThePart) {
    MMidiPartEvent* part = addPart(keys, 0.0);
    addNote(part, 1.0, 60, 0);
    addController(part, 1.5, 7);
    addNote(part, 2.0, 64, 0);
    addNote(part, 3.0, 60, 0);
    addController(part, 3.5, 10);
    keys->getMidiTrack()->setMidiChannel(5);
    tracksChanged();
    list->getSelection()->add(part);
    dissolveAsked.answer = PMidiDissolveOptionsDialog::pitchChoice;
    EXPECT_EQ(run(false), 1);
    ASSERT_EQ(trackCount(), 3);
    int others = 0;
    EXPECT_EQ(pitchesOf(partOf(trackAt(1)), &others), (std::vector<int> { 60, 60 }));
    EXPECT_EQ(others, 2);
    EXPECT_EQ(pitchesOf(partOf(trackAt(2)), &others), (std::vector<int> { 64 }));
    EXPECT_EQ(others, 2);
    EXPECT_EQ(trackAt(1)->getChannel(), 5) << "the source track's channel";
    EXPECT_STREQ(trackAt(1)->getName()->getChars(), "MIDI");
    EXPECT_EQ(partOf(trackAt(1))->getStart(), part->getStart());
    EXPECT_TRUE(part->isMuted());
    GAction* step = root->getHistory()->peekUndo();
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->getTitle().getChars(), "Dissolve Part");
}

TEST_F(MidiDissolveTest, ChannelsOfTwoPartsShareTheirTracksAndUndoUnmutesOnlyWhatItMuted) {
    MMidiPartEvent* first = addPart(keys, 0.0);
    addNote(first, 1.0, 60, 1);
    addNote(first, 2.0, 62, 2);
    MMidiPartEvent* second = addPart(keys, 20.0);
    addNote(second, 21.0, 64, 2);
    addNote(second, 22.0, 65, 1);
    second->setMuted(true);
    tracksChanged();
    list->getSelection()->add(first);
    list->getSelection()->add(second);
    dissolveAsked.answer = PMidiDissolveOptionsDialog::channelChoice;
    EXPECT_EQ(run(false), 1);
    EXPECT_TRUE(dissolveAsked.channels && dissolveAsked.pitches);
    ASSERT_EQ(trackCount(), 3);
    EXPECT_EQ(trackAt(1)->getChannel(), 1) << "channel 1 came first";
    EXPECT_EQ(trackAt(2)->getChannel(), 2);
    EXPECT_EQ(trackAt(1)->getNode()->getEventCount(), 2) << "one new part per source part";
    EXPECT_EQ(trackAt(2)->getNode()->getEventCount(), 2);
    EXPECT_TRUE(first->isMuted());
    root->getHistory()->undo();
    EXPECT_EQ(trackCount(), 1);
    EXPECT_FALSE(first->isMuted());
    EXPECT_TRUE(second->isMuted()) << "muted before, muted still";
}
