// The MIDI menu on MIDI lanes of a track view list: part functions on the
// selected parts of every track as one step, shared parts once, the dialog
// before the first part, cancelling, "Auto Quantize" replacing its own step,
// and the enable query.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "midi/MGridQuantize.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiFunctionDialog.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/editors/PMidiTrackView.h"
#include "storage/FDefaultPool.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PRangeSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MidiMenuTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        PMidiSetup::startUp();
        PMidiTrackView::startUp();
        keys = addMidiTrack("Keys");
        bass = addMidiTrack("Bass");
        tracksChanged();
        PMidiTransposeCommand::registerDefaults();
    }
    void TearDown() override {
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
    static MMidiNote* addNote(MMidiPartEvent* part, double start, int pitch) {
        auto* note = new MMidiNote();
        note->setStart(start);
        note->setLength(0.2);
        note->setData1(static_cast<std::uint8_t>(pitch));
        note->setData2(100);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
        return note;
    }
    static MMidiNote* noteOf(MMidiPartEvent* part, int index) {
        return static_cast<MMidiNote*>(part->getNode()->getEventAt(index));
    }
    void select(MEvent* part) { list->getSelection()->add(part); }
    PMidiTrackView* midiLane() const { return dynamic_cast<PMidiTrackView*>(lane(0)); }
    // Sends a MIDI action to the first lane; a performed one is recorded as the caller would.
    int run(const char* name, bool query = false) {
        FSharedHolder<GAction> action(new GAction("MIDI", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = midiLane()->handleMessage(&message);
        if (!query && action->getObjectAttribute("Command")) root->getHistory()->perform(action.get());
        return answer;
    }
    static void setAmount(int semitones) {
        FDefaultPool::getGlobal()->setInt(PMidiTransposeCommand::section, PMidiTransposeCommand::amountKey, semitones);
    }
    std::string undoTitle() const {
        GAction* top = root->getHistory()->peekUndo();
        return top ? top->getTitle().getChars() : "";
    }
    // Presses OK (or Cancel) in the function dialog once it shows.
    std::unique_ptr<ModalScript> answerDialog(bool ok, int* shown) {
        return std::make_unique<ModalScript>(controller, [ok, shown](UWindow* front) {
            ++*shown;
            auto* dialog = static_cast<PMidiFunctionDialog*>(front);
            const std::int32_t tag = ok ? PMidiFunctionDialog::okTag : PMidiFunctionDialog::cancelTag;
            for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view)) {
                auto* control = dynamic_cast<UControl*>(view);
                if (control && control->getValueObject() && control->getValueObject()->getTag() == tag)
                    return control->getValueObject()->userSetValue(1);
            }
        });
    }

    // Switches the list to a range selection over the lanes from first to last.
    void selectRange(double start, double end, int first, int last) {
        FSharedHolder<RangeTool> tool(new RangeTool);
        list->setTool(tool.get());
        list->dropSelection();
        auto* range = dynamic_cast<PRangeSelection*>(list->getSelection());
        ASSERT_NE(range, nullptr);
        range->setRangeAndRows(TTime(TTimeDomain(), start), TTime(TTimeDomain(), end), first, last);
    }
    class RangeTool : public GTool {
    public:
        int getSelectionKinds() const override { return GSelection::rangeKind; }
    };

    MMidiTrackEvent* keys { nullptr };
    MMidiTrackEvent* bass { nullptr };
};

}  // namespace

TEST_F(MidiMenuTest, TransposeRunsOnTheSelectedPartsOfAllTracksAsOneStep) {
    MMidiPartEvent* first = addPart(keys, 0.0);
    addNote(first, 1.0, 60);
    MMidiPartEvent* second = addPart(bass, 0.0);
    addNote(second, 1.0, 40);
    MMidiPartEvent* copy = addPart(keys, 20.0);
    copy->setNode(first->getNode());
    tracksChanged();
    select(first);
    select(copy);
    select(second);
    setAmount(2);
    int shown = 0;
    {
        auto script = answerDialog(true, &shown);
        EXPECT_EQ(run("Transpose"), 1);
    }
    EXPECT_EQ(shown, 1) << "one dialog before the first part";
    EXPECT_EQ(noteOf(first, 0)->getData1(), 62) << "a shared part changes once";
    EXPECT_EQ(noteOf(second, 0)->getData1(), 42);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(undoTitle(), "Transpose");
    root->getHistory()->undo();
    EXPECT_EQ(noteOf(first, 0)->getData1(), 60);
    EXPECT_EQ(noteOf(second, 0)->getData1(), 40);
}

TEST_F(MidiMenuTest, NoPartOrACancelledDialogLeavesNoStep) {
    MMidiPartEvent* empty = addPart(keys, 0.0);
    tracksChanged();
    EXPECT_EQ(run("Transpose", true), 0) << "only empty parts";
    select(empty);
    int shown = 0;
    {
        auto script = answerDialog(true, &shown);
        EXPECT_EQ(run("Transpose"), 0);
    }
    EXPECT_EQ(shown, 0) << "no qualifying part opens no dialog";
    addNote(empty, 1.0, 60);
    EXPECT_EQ(run("Transpose", true), 1);
    EXPECT_EQ(run("Humanize", true), 0) << "not a part function";
    {
        auto script = answerDialog(false, &shown);
        EXPECT_EQ(run("Transpose"), -1);
    }
    EXPECT_EQ(undoCount(), 0);
    list->getSelection()->removeAll();
    EXPECT_EQ(run("Delete Doubles"), 0) << "nothing selected";
}

TEST_F(MidiMenuTest, ANoteSelectionDoesNotNarrowAMenuFunction) {
    MMidiPartEvent* part = addPart(keys, 0.0);
    addNote(part, 1.0, 60)->setSelected(true);
    addNote(part, 2.0, 62);
    tracksChanged();
    select(part);
    FDefaultPool::getGlobal()->setInt("PMidiEditor", "Insert Velocity", 50);
    EXPECT_EQ(run("Fixed Velocity"), 1);
    EXPECT_EQ(noteOf(part, 0)->getData2(), 50);
    EXPECT_EQ(noteOf(part, 1)->getData2(), 50);
    EXPECT_EQ(undoTitle(), "Fixed Velocity");
}

TEST_F(MidiMenuTest, AutoQuantizeKeepsOneQuantizeStep) {
    MMidiPartEvent* part = addPart(keys, 0.0);
    addNote(part, 0.1, 60);
    addNote(part, 1.2, 62);
    MMidiPartEvent* other = addPart(bass, 0.0);
    addNote(other, 0.1, 40);
    tracksChanged();
    select(part);
    auto useGrid = [](std::int16_t grid) {
        auto* quantize = new MGridQuantize(grid, MGridQuantize::straight);
        PMidiSetup::getSetup()->setQuantize(quantize);
        quantize->release();
    };
    useGrid(2);
    EXPECT_EQ(run("Auto Quantize"), 1);
    EXPECT_EQ(noteOf(part, 1)->getStart(), 1.0);
    useGrid(3);
    EXPECT_EQ(run("Auto Quantize"), 1);
    EXPECT_EQ(noteOf(part, 1)->getStart(), 1.25) << "from the played positions";
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(undoTitle(), "Quantize");
    root->getHistory()->undo();
    EXPECT_EQ(noteOf(part, 0)->getStart(), 0.1);
    EXPECT_EQ(noteOf(part, 1)->getStart(), 1.2);
    root->getHistory()->redo();
    list->getSelection()->removeAll();
    select(other);
    EXPECT_EQ(run("Auto Quantize"), 1);
    EXPECT_EQ(undoCount(), 2) << "a quantize of other parts is not replaced";
}

TEST_F(MidiMenuTest, LegatoOverARangeChangesThePartsInsideOnBothTracks) {
    std::vector<MMidiPartEvent*> inside;
    for (MMidiTrackEvent* track : { keys, bass }) {
        MMidiPartEvent* part = addPart(track, 0.0);
        addNote(part, 0.1, 60);
        addNote(part, 1.0, 62);
        inside.push_back(part);
    }
    MMidiPartEvent* outside = addPart(keys, 50.0);
    addNote(outside, 0.1, 60);
    addNote(outside, 1.0, 62);
    tracksChanged();
    selectRange(0.0, 20.0, 0, 1);
    EXPECT_EQ(run("Legato"), 1);
    for (MMidiPartEvent* part : inside)
        EXPECT_GT(noteOf(part, 0)->getLength(), 0.5) << "stretched toward the next note";
    EXPECT_EQ(noteOf(outside, 0)->getLength(), 0.2) << "outside the range";
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(undoTitle(), "Legato");
    root->getHistory()->undo();
    for (MMidiPartEvent* part : inside) EXPECT_EQ(noteOf(part, 0)->getLength(), 0.2);
}
