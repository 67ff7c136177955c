// The note info line under a note display: typed values of one note as single
// undo steps, common and undefined values of several notes, and the relative
// pitch change limited to the note range.

#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "gui/values/UValue.h"
#include "midi/MMidiNote.h"
#include "midi/editors/PMidiNoteInfoView.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/NoteDisplayFixture.h"

#include <gtest/gtest.h>

namespace {

class NoteInfoLineTest : public NoteDisplayTest {
protected:
    void SetUp() override {
        NoteDisplayTest::SetUp();
        info = new PMidiNoteInfoView(URect(0, 0, 500, 16), partContext.get(), editor->getTimeScale());
        editor->addSubview(info);
        viewer->setNoteInfoView(info);
    }
    void select(std::initializer_list<MMidiNote*> notes) {
        GSelection* selection = viewer->getSelection();
        viewer->hideSelection(selection);
        selection->removeAll();
        for (MMidiNote* note : notes) selection->add(note);
        viewer->showSelection(selection);
        settle();
    }
    UValue* field(std::int32_t tag) const { return info->findValue(tag); }

    PMidiNoteInfoView* info { nullptr };
};

}  // namespace

TEST_F(NoteInfoLineTest, ATypedVelocityIsOneStepAndTheFieldKeepsIt) {
    MMidiNote* note = addNote(10.0, 2.0, 60, 64);
    select({ note });
    ASSERT_EQ(info->getMode(), PMidiNoteInfoView::oneMode);
    EXPECT_EQ(field(PMidiNoteInfoView::velocityTag)->getValue(), 64);
    EXPECT_EQ(field(PMidiNoteInfoView::channelTag)->getValue(), note->getChannel() + 1);
    const int steps = undoCount();
    field(PMidiNoteInfoView::velocityTag)->userSetValue(90);
    settle();
    EXPECT_EQ(note->getData2(), 90);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Set Note Velocity");
    EXPECT_EQ(field(PMidiNoteInfoView::velocityTag)->getValue(), 90);
    field(PMidiNoteInfoView::pitchTag)->userSetValue(62);
    EXPECT_EQ(note->getData1(), 62);
    EXPECT_EQ(undoTitle(), "Set Note Pitch");
    field(PMidiNoteInfoView::channelTag)->userSetValue(16);
    EXPECT_EQ(note->getChannel(), 15);
    EXPECT_EQ(undoTitle(), "Set Note Channel");
}

TEST_F(NoteInfoLineTest, SeveralNotesShowCommonValuesAndTakeRelativePitches) {
    MMidiNote* high = addNote(10.0, 2.0, 125, 64);
    MMidiNote* middle = addNote(12.0, 2.0, 60, 100);
    select({ high, middle });
    ASSERT_EQ(info->getMode(), PMidiNoteInfoView::severalMode);
    EXPECT_FALSE(field(PMidiNoteInfoView::velocityTag)->isDefined()) << "64 and 100 differ: an empty field";
    EXPECT_TRUE(field(PMidiNoteInfoView::channelTag)->isDefined());
    const int steps = undoCount();
    field(PMidiNoteInfoView::velocityTag)->userSetValue(90);
    EXPECT_EQ(high->getData2(), 90);
    EXPECT_EQ(middle->getData2(), 90);
    EXPECT_EQ(undoCount(), steps + 1);
    field(PMidiNoteInfoView::pitchTag)->userSetValue(5);
    EXPECT_EQ(high->getData1(), 127) << "limited to the note range";
    EXPECT_EQ(middle->getData1(), 65);
    EXPECT_EQ(undoTitle(), "Set Note Pitch");
    EXPECT_EQ(field(PMidiNoteInfoView::pitchTag)->getValue(), 0) << "the relative field shows 0 again";
    select({});
    EXPECT_EQ(info->getMode(), PMidiNoteInfoView::noneMode);
    EXPECT_EQ(info->findValue(PMidiNoteInfoView::pitchTag), nullptr);
}
