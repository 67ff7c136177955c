// The browser's cells: which cells a kind of event has, what they show, which
// are dimmed and refuse edits, how edits become undo steps (or none), and the
// order of the right pane.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "collect/CmText.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTreeEntry.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/tests/TestCanvas.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/tests/BrowserProject.h"
#include "tempo/PTempoTrack.h"
#include "timeedit/MRelativeTimeValue.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeSignature.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

namespace {

// Columns of "View Midi Part" and "View Audio Track".
enum MidiColumn { typeColumn = 0, startColumn, endColumn, lengthColumn, data1Column, data2Column, channelColumn };
enum AudioColumn {
    nameColumn = 0,
    fileColumn,
    audioStartColumn,
    audioEndColumn,
    snapColumn,
    audioLengthColumn,
    offsetColumn,
    volumeColumn,
    fadeInColumn,
    fadeOutColumn,
    muteColumn,
    imageColumn
};

class CellsTest : public BrowserProject {
protected:
    int kindOf(const CmObject* object, int column) { return informer->getCellKind(entryOf(object), column); }
    FSharedHolder<UValue> editorOf(const CmObject* object, int column) {
        return FSharedHolder<UValue>(informer->makeCellEditor(entryOf(object), column));
    }
    const TTimeSignature* firstSignature() {
        FSharedHolder<TSignatureAccessor> reader(
            new TSignatureAccessor(root->getSignatureTrack(), TSignatureAccessor::readMode));
        return reader->first();
    }
};

}  // namespace

TEST_F(CellsTest, EventsShowOnlyTheCellsTheyHave) {
    EXPECT_EQ(kindOf(note, endColumn), 7);
    EXPECT_EQ(kindOf(note, lengthColumn), 8);
    EXPECT_EQ(kindOf(program, endColumn), 0);
    EXPECT_EQ(kindOf(program, lengthColumn), 0);
    EXPECT_EQ(kindOf(program, data1Column), 13);
    for (int column : { data1Column, data2Column, channelColumn }) EXPECT_EQ(kindOf(sysex, column), 0) << column;
    EXPECT_EQ(cellText(program, endColumn), "");
    EXPECT_EQ(cellText(program, data1Column), "5");
    EXPECT_EQ(kindOf(kick, imageColumn), 25);
}

TEST_F(CellsTest, ChannelsAreShownAndEnteredFromOne) {
    EXPECT_EQ(cellText(note, channelColumn), "1");
    FSharedHolder<UValue> channel = editorOf(note, channelColumn);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getValue(), 1);
    channel->setValue(16);
    EXPECT_TRUE(informer->applyCellEdit(entryOf(note), channelColumn, channel.get()));
    EXPECT_EQ(note->getChannel(), 15);
    EXPECT_EQ(cellText(note, channelColumn), "16");
    EXPECT_EQ(undoTitle(), "Set MIDI Channel");
    const int steps = undoCount();
    EXPECT_TRUE(informer->applyCellEdit(entryOf(note), channelColumn, channel.get()));
    EXPECT_EQ(undoCount(), steps);
}

// An editor reports its value when Return ends it and again when it loses the focus: a
// time reported twice is one undo step, and undoing it puts the time back.
TEST_F(CellsTest, ATimeReportedTwiceByItsEditorIsOneStepThatUndoTakesBack) {
    FSharedHolder<UValue> start = editorOf(note, startColumn);
    auto* startTime = dynamic_cast<TTimeValue*>(start.get());
    ASSERT_NE(startTime, nullptr);
    const double noteStart = note->getStart();
    startTime->setTime(TTime(TTimeDomain(), 4.0));
    const int steps = undoCount();
    for (int report = 0; report < 2; ++report)
        EXPECT_TRUE(informer->applyCellEdit(entryOf(note), startColumn, startTime)) << report;
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Move Events");
    EXPECT_NE(note->getStart(), noteStart);
    root->getHistory()->undo();
    EXPECT_DOUBLE_EQ(note->getStart(), noteStart);

    FSharedHolder<UValue> length = editorOf(note, lengthColumn);
    auto* relative = dynamic_cast<MRelativeTimeValue*>(length.get());
    ASSERT_NE(relative, nullptr);
    const double noteLength = note->getLength();
    relative->setOffset(noteLength * 2);
    const int before = undoCount();
    for (int report = 0; report < 2; ++report)
        EXPECT_TRUE(informer->applyCellEdit(entryOf(note), lengthColumn, relative)) << report;
    EXPECT_EQ(undoCount(), before + 1);
    root->getHistory()->undo();
    EXPECT_DOUBLE_EQ(note->getLength(), noteLength);
}

TEST_F(CellsTest, TheFirstTempoAndSignatureStayAtZero) {
    PTempoTrack* tempo = informer->getTempoTrackNode();
    ASSERT_NE(tempo, nullptr);
    ASSERT_GT(tempo->getEventCount(), 0);
    MEvent* first = tempo->getEventAt(0);
    GTreeEntry* tempoEntry = entryOf(first);
    ASSERT_NE(tempoEntry, nullptr);
    EXPECT_TRUE(informer->isCellDimmed(tempoEntry, 0));
    EXPECT_EQ(FSharedHolder<UValue>(informer->makeCellEditor(tempoEntry, 0)).get(), nullptr);
    EXPECT_NE(FSharedHolder<UValue>(informer->makeCellEditor(tempoEntry, 1)).get(), nullptr);
    EXPECT_EQ(cellText(first, 2), "Jump");

    GTreeEntry* signature = entryOf(firstSignature());
    ASSERT_NE(signature, nullptr);
    EXPECT_TRUE(informer->isCellDimmed(signature, 0));
    EXPECT_EQ(FSharedHolder<UValue>(informer->makeCellEditor(signature, 0)).get(), nullptr);
    EXPECT_FALSE(informer->isCellDimmed(signature, 1));
    EXPECT_EQ(cellText(firstSignature(), 1), "4/4");
}

TEST_F(CellsTest, AFadeAsLongAsTheEventIsIgnored) {
    FSharedHolder<UValue> fade = editorOf(kick, fadeInColumn);
    auto* relative = dynamic_cast<MRelativeTimeValue*>(fade.get());
    ASSERT_NE(relative, nullptr);
    const int steps = undoCount();
    relative->setOffset(kick->getLength());
    EXPECT_TRUE(informer->applyCellEdit(entryOf(kick), fadeInColumn, relative));
    EXPECT_EQ(undoCount(), steps);
    relative->setOffset(kick->getLength() / 4);
    EXPECT_TRUE(informer->applyCellEdit(entryOf(kick), fadeInColumn, relative));
    EXPECT_EQ(undoTitle(), "Set Fade In");
    EXPECT_DOUBLE_EQ(kick->getFadeInLength(), kick->getLength() / 4);
}

TEST_F(CellsTest, ADescriptionTypedForAnAudioEventIsOneUndoableStep) {
    FSharedHolder<UValue> name = editorOf(kick, nameColumn);
    ASSERT_TRUE(name);
    const int steps = undoCount();
    name->fromString("Vox");
    EXPECT_TRUE(informer->applyCellEdit(entryOf(kick), nameColumn, name.get()));
    ASSERT_NE(kick->getDescription(), nullptr);
    EXPECT_STREQ(kick->getDescription()->getChars(), "Vox");
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Set Event Description");
    root->getHistory()->undo();
    EXPECT_TRUE(!kick->getDescription() || kick->getDescription()->isEmpty());
}

TEST_F(CellsTest, AnAudioOffsetStaysInsideTheClip) {
    struct Case {
        double entered;
        double stored;
    };
    // The clip holds 2 s; the event is 0.5 s long.
    const Case cases[] = { { 10 * rate, 1.5 * rate }, { -rate, 0.0 }, { 0.25 * rate, 0.25 * rate } };
    for (const Case& c : cases) {
        FSharedHolder<UValue> offset = editorOf(snare, offsetColumn);
        auto* relative = dynamic_cast<MRelativeTimeValue*>(offset.get());
        ASSERT_NE(relative, nullptr);
        relative->setOffset(c.entered);
        informer->applyCellEdit(entryOf(snare), offsetColumn, relative);
        EXPECT_NEAR(snare->getOffset(), c.stored, 1.0) << c.entered;
    }
    // Already at the clip's end: a further offset clamps to the same and is refused.
    FSharedHolder<UValue> further = editorOf(snare, offsetColumn);
    auto* relative = dynamic_cast<MRelativeTimeValue*>(further.get());
    relative->setOffset(1.5 * rate);
    ASSERT_TRUE(informer->applyCellEdit(entryOf(snare), offsetColumn, relative));
    FSharedHolder<UValue> again = editorOf(snare, offsetColumn);
    relative = dynamic_cast<MRelativeTimeValue*>(again.get());
    relative->setOffset(10 * rate);
    const int steps = undoCount();
    EXPECT_FALSE(informer->applyCellEdit(entryOf(snare), offsetColumn, relative));
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(CellsTest, AMuteClickTogglesAtOnceOutsideTheHistory) {
    const int steps = undoCount();
    EXPECT_EQ(cellText(kick, muteColumn), "-");
    EXPECT_TRUE(informer->clickCell(entryOf(kick), URect(), muteColumn, nullptr, 0));
    EXPECT_TRUE(kick->isMuted());
    EXPECT_EQ(cellText(kick, muteColumn), "Muted");
    EXPECT_EQ(undoCount(), steps);
    EXPECT_TRUE(informer->willIgnoreNextRootChange());
    EXPECT_FALSE(informer->clickCell(entryOf(kick), URect(), muteColumn, nullptr, 2));
    EXPECT_TRUE(kick->isMuted());
}

TEST_F(CellsTest, SortingByNameBreaksTiesByStart) {
    GTreeEntry* kickEntry = entryOf(kick);
    GTreeEntry* snareEntry = entryOf(snare);
    kickEntry->getParent()->setSortState(nameColumn + 1);
    EXPECT_EQ(informer->compareEntries(kickEntry, snareEntry), -1);
    EXPECT_EQ(informer->compareEntries(snareEntry, kickEntry), 1);
    snare->setStart(0.5);
    EXPECT_EQ(informer->compareEntries(kickEntry, snareEntry), 1);
    kickEntry->getParent()->setSortState(audioStartColumn + 1);
    EXPECT_EQ(informer->compareEntries(kickEntry, snareEntry), 1);
}

TEST_F(CellsTest, AClipImageNarrowerThanAPixelDrawsNothing) {
    struct Case {
        int width;
        bool drawn;
    };
    // The frame takes a pixel on each side: two pixels leave no room for the clip.
    for (const Case& c : { Case { 2, false }, Case { 3, true }, Case { 30, true } }) {
        TestCanvas canvas(40, 20);
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 40, 20));
        EXPECT_EQ(PArrInformer::drawClipImage(clip.get(), 0.0, rate, port, URect(0, 0, c.width, 20)), c.drawn)
            << c.width;
        EXPECT_EQ(canvas.other().empty(), !c.drawn) << c.width;
    }
}
