// The MIDI edit commands on a part in musical time (480 ticks per quarter,
// 4/4, origin 0): value swaps, quantize with the played timing kept, ends
// and lengths, undo and freeze quantize, legato, fixed lengths, delete
// doubles and controllers, and the note functions transpose, velocity and
// delete notes on their stored settings. Every macro is undone and redone
// to the same dump of the part.

#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MDeleteContCommand.h"
#include "midi/MDeleteDoublesCommand.h"
#include "midi/MFixedLengthsCommand.h"
#include "midi/MFreezeQuantizeCommand.h"
#include "midi/MGridQuantize.h"
#include "midi/MLegatoCommand.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiCVerticalCommand.h"
#include "midi/MMidiChannelCommand.h"
#include "midi/MMidiController.h"
#include "midi/MMidiData1Command.h"
#include "midi/MMidiData2Command.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPitchCommand.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MNoteQuantizeCommand.h"
#include "midi/MQuantLengthsCommand.h"
#include "midi/MQuantizeCommand.h"
#include "midi/MQuantizeEndsCommand.h"
#include "midi/MUndoQuantizeCommand.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/PRemoveNotesCommand.h"
#include "storage/FDefaultPool.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MidiCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain list of parts in seconds in place of the track list.
        FSharedHolder<MListNode> parts(new MListNode("Parts"));
        root->setNode(parts.get());
        parts->setRoot(root.get());
        root->setLength(1000.0);
        context.reset(new MContext(root.get()));
        PMidiSetup::startUp();
        useGrid(3);
        MMidiNoteSet::setWholeParts(false);
    }
    void TearDown() override {
        PMidiSetup::shutDown();
        context.reset();
        root->getNode()->setRoot(nullptr);
    }

    static PMidiSetup& setup() { return *PMidiSetup::getSetup(); }
    static void useGrid(std::int16_t grid) {
        auto* quantize = new MGridQuantize(grid, MGridQuantize::straight);
        setup().setQuantize(quantize);
        quantize->release();
    }
    // A part at 0 s holding ticks over the root's tempo (120) and signatures
    // (4/4); its length is in its own ticks.
    MMidiPartEvent* newPart(double lengthTicks = 7680.0) {
        auto* part = new MMidiPartEvent("Part", TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
        part->setStart(0.0);
        part->setLength(lengthTicks);
        static_cast<MListNode*>(root->getNode())->insertEvent(part);
        // Joining the list gave the part the list's seconds.
        part->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
        return part;
    }
    static MListNode* nodeOf(MMidiPartEvent* part) { return static_cast<MListNode*>(part->getNode()); }
    template <typename Event>
    static Event* add(MMidiPartEvent* part, double start, int data1, int data2 = 100) {
        auto* event = new Event();
        event->setStart(start);
        event->setData1(static_cast<std::uint8_t>(data1));
        event->setData2(static_cast<std::uint8_t>(data2));
        nodeOf(part)->insertEvent(event);
        return event;
    }
    static MMidiNote* note(MMidiPartEvent* part, double start, double length, int key = 60) {
        auto* made = add<MMidiNote>(part, start, key);
        made->setLength(length);
        return made;
    }
    // One line per event, sorted: undoing a removal may put events that start
    // together back in another order.
    static std::string dump(MMidiPartEvent* part) {
        std::vector<std::string> lines;
        MListNode* node = nodeOf(part);
        for (int index = 0; index < node->getEventCount(); ++index) {
            const auto* event = static_cast<const MMidiEvent*>(node->getEventAt(index));
            std::ostringstream out;
            out << event->getStart() << ' ' << event->getClassName() << ' ' << event->getChannel() << ' '
                << int(event->getData1()) << ' ' << int(event->getData2());
            if (const auto* made = dynamic_cast<const MMidiNote*>(event))
                out << ' ' << made->getLength() << ' ' << made->getStartShift() << ' ' << made->getLengthShift();
            lines.push_back(out.str());
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const std::string& line : lines) text += line + '\n';
        return text;
    }
    // Does the command, checks that undo restores the part and redo the result.
    static void doUndoRedo(MCommand& command, MMidiPartEvent* part) {
        const std::string before = dump(part);
        command.doIt();
        const std::string after = dump(part);
        command.undoIt();
        EXPECT_EQ(dump(part), before) << "undo";
        command.redoIt();
        EXPECT_EQ(dump(part), after) << "redo";
    }
    static int countOf(const MMacroCommand& macro) { return macro.getCount(); }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> context;
};

// The note functions read their settings from the defaults store, which each
// case starts empty and fills through the start-up hooks.
class MidiFunctionTest : public MidiCommandTest {
protected:
    void SetUp() override {
        FDefaultPool::getGlobal()->clear();
        MidiCommandTest::SetUp();
        PMidiTransposeCommand::registerDefaults();
        PMidiVelocityCommand::registerDefaults();
        PRemoveNotesCommand::registerDefaults();
    }
    void TearDown() override {
        MidiCommandTest::TearDown();
        FDefaultPool::getGlobal()->clear();
    }
    static void store(const char* section, const char* key, int value) {
        FDefaultPool::getGlobal()->setInt(section, key, value);
    }
    static void storeTranspose(int amount, int bottom, int top, bool useRange) {
        store(PMidiTransposeCommand::section, PMidiTransposeCommand::amountKey, amount);
        store(PMidiTransposeCommand::section, PMidiTransposeCommand::bottomKey, bottom);
        store(PMidiTransposeCommand::section, PMidiTransposeCommand::topKey, top);
        store(PMidiTransposeCommand::section, PMidiTransposeCommand::useRangeKey, useRange ? 1 : 0);
    }
    static void storeVelocity(int type, int value1, int value2) {
        store(PMidiVelocityCommand::section, PMidiVelocityCommand::typeKey, type);
        store(PMidiVelocityCommand::section, PMidiVelocityCommand::value1Key, value1);
        store(PMidiVelocityCommand::section, PMidiVelocityCommand::value2Key, value2);
    }
    static void storeRemoval(bool useTicks, bool useVelocity, int combination) {
        store(PRemoveNotesCommand::section, PRemoveNotesCommand::minimumTicksKey, 120);
        store(PRemoveNotesCommand::section, PRemoveNotesCommand::minimumVelocityKey, 20);
        store(PRemoveNotesCommand::section, PRemoveNotesCommand::useTicksKey, useTicks ? 1 : 0);
        store(PRemoveNotesCommand::section, PRemoveNotesCommand::useVelocityKey, useVelocity ? 1 : 0);
        store(PRemoveNotesCommand::section, PRemoveNotesCommand::combinationKey, combination);
    }
};

}  // namespace

TEST_F(MidiCommandTest, ValueCommandsSwapTheirValueWithTheEvents) {
    MMidiPartEvent* part = newPart();
    MMidiNote* played = note(part, 0.0, 120.0, 60);
    played->setData2(64);
    played->setChannel(3);
    MMidiPitchBend* bend = add<MMidiPitchBend>(part, 240.0, 10, 10);
    MDataNode* node = part->getNode();
    struct Case {
        const char* what;
        std::function<MMidiValueCommand*()> make;
        std::function<int()> current;
        int after;
        int held;
    };
    const Case cases[] {
        { "velocity", [&] { return new MMidiData2Command(played, node, 100); }, [&] { return int(played->getData2()); },
          100, 64 },
        { "channel 16 is refused", [&] { return new MMidiChannelCommand(played, node, 16); },
          [&] { return played->getChannel(); }, 3, 3 },
        { "first data byte", [&] { return new MMidiData1Command(played, node, 72); },
          [&] { return int(played->getData1()); }, 72, 60 },
        { "pitch bend value", [&] { return new MMidiCVerticalCommand(bend, node, 8192); },
          [&] { return bend->getValue(); }, 8192, 10 * 128 + 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = c.current();
        FSharedHolder<MMidiValueCommand> command(c.make());
        command->doIt();
        EXPECT_EQ(c.current(), c.after);
        EXPECT_EQ(command->getValue(), c.held);
        command->undoIt();
        EXPECT_EQ(c.current(), first);
        command->redoIt();
        EXPECT_EQ(c.current(), c.after);
        command->undoIt();
    }
    MMidiCVerticalCommand(bend, node, 8192).doIt();
    EXPECT_EQ(bend->getData1(), 0);
    EXPECT_EQ(bend->getData2(), 64);

    MMidiPitchCommand pitch(played, node, 67);
    pitch.doIt();
    EXPECT_EQ(played->getData1(), 67);
    EXPECT_EQ(played->getData2(), 64);
    EXPECT_EQ(played->getChannel(), 3);

    MCommand::EventList events;
    MMidiData2Command(played, node, 1).getAffectedObjects(nullptr, &events);
    EXPECT_EQ(events, (MCommand::EventList { played }));
}

TEST_F(MidiCommandTest, DataAboveSevenBitsIsMaskedOnTheWire) {
    MMidiPartEvent* part = newPart();
    MMidiNote* played = note(part, 0.0, 120.0, 60);
    MMidiData2Command(played, part->getNode(), 200).doIt();
    MMidiData1Command(played, part->getNode(), 0x85).doIt();
    EXPECT_EQ(played->getData2(), 200) << "the command clamps nothing";
    FSharedHolder<PMidiEvent> message(played->createMessage());
    std::uint8_t bytes[3] {};
    ASSERT_EQ(message->shortMessageBytes(bytes), 3);
    EXPECT_EQ(bytes[1], 0x05);
    EXPECT_EQ(bytes[2], 200 & 0x7F);
}

TEST_F(MidiCommandTest, QuantizeMovesNotesAndKeepsThePlayedStart) {
    MMidiPartEvent* part = newPart();
    MMidiNote* played = note(part, 470.0, 100.0);
    MQuantizeCommand quantize(part, context.get());
    ASSERT_EQ(countOf(quantize), 1);
    doUndoRedo(quantize, part);
    EXPECT_EQ(played->getStart(), 480.0);
    EXPECT_EQ(played->getStartShift(), -10.0);

    for (const std::int16_t grid : { 2, 4 }) {
        SCOPED_TRACE(grid);
        useGrid(grid);
        MQuantizeCommand again(part, context.get());
        EXPECT_EQ(countOf(again), 0) << "from the played 470 the nearest line is 480 again";
    }

    MUndoQuantizeCommand undo(part);
    ASSERT_EQ(countOf(undo), 1);
    doUndoRedo(undo, part);
    EXPECT_EQ(played->getStart(), 470.0);
    EXPECT_EQ(played->getStartShift(), 0.0);
    undo.undoIt();
    EXPECT_EQ(played->getStart(), 480.0);
    EXPECT_EQ(played->getStartShift(), -10.0);

    MFreezeQuantizeCommand freeze(part);
    ASSERT_EQ(countOf(freeze), 1);
    doUndoRedo(freeze, part);
    EXPECT_EQ(played->getStart(), 480.0);
    EXPECT_EQ(played->getStartShift(), 0.0);
    EXPECT_EQ(countOf(MUndoQuantizeCommand(part)), 0);
}

TEST_F(MidiCommandTest, QuantizeKeepsThePartInOrderOfStart) {
    useGrid(1);
    MMidiPartEvent* part = newPart();
    for (const double start : { 100.0, 300.0, 500.0, 700.0, 960.0, 1000.0, 1500.0 }) note(part, start, 10.0);
    MQuantizeCommand quantize(part, context.get());
    for (const bool undoing : { false, true }) {
        SCOPED_TRACE(undoing);
        if (undoing)
            quantize.undoIt();
        else
            quantize.doIt();
        MListNode* node = nodeOf(part);
        ASSERT_EQ(node->getEventCount(), 7);
        for (int index = 1; index < node->getEventCount(); ++index)
            EXPECT_LE(node->getEventAt(index - 1)->getStart(), node->getEventAt(index)->getStart()) << index;
    }
    EXPECT_EQ(nodeOf(part)->getEventAt(0)->getStart(), 100.0);
}

TEST_F(MidiCommandTest, NonQuantizeLeavesNearNotesAlone) {
    struct Case {
        int nonQuantize;
        double start;
        int commands;
    };
    for (const Case& c : { Case { 20, 465.0, 0 }, Case { 10, 465.0, 1 }, Case { 0, 480.0, 0 }, Case { 0, 479.9, 1 } }) {
        SCOPED_TRACE(c.nonQuantize);
        MMidiPartEvent* part = newPart();
        note(part, c.start, 100.0);
        setup().nonQuantize = c.nonQuantize;
        EXPECT_EQ(countOf(MQuantizeCommand(part, context.get())), c.commands);
    }
}

TEST_F(MidiCommandTest, RandomQuantizeStaysWithinItsRange) {
    setup().randomQuantize = 48;
    MMidiPartEvent* part = newPart();
    for (int index = 0; index < 20; ++index) note(part, 1920.0 * index + 470.0, 100.0);
    MQuantizeCommand::seedRandom(7);
    MQuantizeCommand quantize(part, context.get());
    quantize.doIt();
    std::string first = dump(part);
    bool moved = false;
    for (int index = 0; index < nodeOf(part)->getEventCount(); ++index) {
        const double offset = nodeOf(part)->getEventAt(index)->getStart() - (1920.0 * index + 480.0);
        EXPECT_LE(std::abs(offset), 48.0);
        moved = moved || offset != 0.0;
    }
    EXPECT_TRUE(moved);
    quantize.undoIt();
    MQuantizeCommand::seedRandom(7);
    MQuantizeCommand again(part, context.get());
    again.doIt();
    EXPECT_EQ(dump(part), first) << "the same seed gives the same offsets";
}

TEST_F(MidiCommandTest, ASharedCopysContentStartIsNotCrossed) {
    MMidiPartEvent* part = newPart();
    auto* copy = static_cast<MMidiPartEvent*>(part->duplicate(MEvent::sharedDataCopy));
    copy->setStart(10.0);
    copy->setOffset(2000.0);
    static_cast<MListNode*>(root->getNode())->insertEvent(copy);
    part->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
    MMidiNote* inside = note(part, 2010.0, 50.0);
    MMidiNote* before = note(part, 1990.0, 5.0, 62);
    EXPECT_EQ(MQuantizeCommand::boundaryOf(part), 2000.0);
    MQuantizeCommand quantize(part, context.get());
    doUndoRedo(quantize, part);
    EXPECT_EQ(inside->getStart(), 2000.0);
    EXPECT_EQ(before->getStart(), 1920.0);
}

TEST_F(MidiCommandTest, OnlySelectedNotesAreQuantizedUnlessWholeParts) {
    MMidiPartEvent* part = newPart();
    note(part, 100.0, 50.0);
    MMidiNote* chosen = note(part, 470.0, 50.0);
    EXPECT_EQ(countOf(MQuantizeCommand(part, context.get())), 2) << "none selected: every note";
    chosen->setSelected(true);
    EXPECT_EQ(countOf(MQuantizeCommand(part, context.get())), 1);
    MMidiNoteSet::setWholeParts(true);
    EXPECT_EQ(countOf(MQuantizeCommand(part, context.get())), 2);
}

TEST_F(MidiCommandTest, EndsAndLengthsSnapThePlayedLength) {
    MMidiPartEvent* part = newPart();
    MMidiNote* shortNote = note(part, 0.0, 10.0);
    MMidiNote* longNote = note(part, 960.0, 300.0, 64);
    MQuantizeEndsCommand ends(part, context.get());
    ASSERT_EQ(countOf(ends), 2);
    doUndoRedo(ends, part);
    EXPECT_DOUBLE_EQ(shortNote->getLength(), 240.0) << "the end at 0 is not after the start: the next line";
    EXPECT_DOUBLE_EQ(shortNote->getLengthShift(), -230.0);
    EXPECT_DOUBLE_EQ(longNote->getLength(), 240.0);

    const PMidiLengthSnap quarter(3);
    MQuantLengthsCommand lengths(part, &quarter, context.get());
    doUndoRedo(lengths, part);
    EXPECT_DOUBLE_EQ(shortNote->getLength(), 480.0) << "from the played 10 ticks: one unit at least";
    EXPECT_DOUBLE_EQ(longNote->getLength(), 480.0);
    MQuantLengthsCommand fixed(part, 120.0, context.get());
    doUndoRedo(fixed, part);
    EXPECT_DOUBLE_EQ(shortNote->getLength(), 120.0);
    EXPECT_DOUBLE_EQ(shortNote->getLengthShift(), -110.0) << "the played length stays";
}

TEST_F(MidiCommandTest, LegatoStretchesToTheNextStartByTheOverlapRules) {
    struct Case {
        const char* what;
        int overlap;
        double firstLength;
        int nextKey;
        double expected;
    };
    const Case cases[] {
        { "different pitch", 0, 100, 62, 480 },      { "same pitch", 0, 100, 60, 479 },
        { "same pitch, -10", -10, 100, 60, 470 },    { "different pitch, -10", -10, 100, 62, 470 },
        { "different pitch, 10", 10, 100, 62, 490 }, { "already longer", 10, 600, 62, 600 },
        { "same pitch, 10", 10, 100, 60, 479 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup().legatoOverlap = c.overlap;
        MMidiPartEvent* part = newPart();
        MMidiNote* first = note(part, 0.0, c.firstLength);
        note(part, 480.0, 100.0, c.nextKey);
        MLegatoCommand legato(part, context.get());
        doUndoRedo(legato, part);
        EXPECT_DOUBLE_EQ(first->getLength(), c.expected);
    }
    setup().legatoOverlap = 0;
    MMidiPartEvent* chord = newPart();
    MMidiNote* low = note(chord, 0.0, 100.0, 48);
    MMidiNote* high = note(chord, 0.0, 50.0, 55);
    note(chord, 480.0, 100.0, 55);
    MLegatoCommand together(chord, context.get());
    together.doIt();
    EXPECT_DOUBLE_EQ(low->getLength(), 480.0);
    EXPECT_DOUBLE_EQ(high->getLength(), 479.0);
}

TEST_F(MidiCommandTest, TheLastNotesReachTheNextBarLineOrThePartEnd) {
    struct Case {
        const char* what;
        double partLength;
        int overlap;
        double start;
        double length;
        double expected;
    };
    const Case cases[] {
        { "to the bar line", 7680, 0, 2000, 100, 1840 },
        { "a positive overlap adds nothing", 7680, 10, 2000, 100, 1840 },
        { "a negative overlap shortens", 7680, -10, 2000, 100, 1830 },
        { "the part ends first", 3000, 0, 2000, 100, 1000 },
        { "an end on the bar line", 7680, 0, 1900, 20, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup().legatoOverlap = c.overlap;
        MMidiPartEvent* part = newPart(c.partLength);
        MMidiNote* last = note(part, c.start, c.length);
        MLegatoCommand legato(part, context.get());
        EXPECT_EQ(countOf(legato), c.length == c.expected ? 0 : 1);
        doUndoRedo(legato, part);
        EXPECT_NEAR(last->getLength(), c.expected, 1e-6);
    }
}

TEST_F(MidiCommandTest, FixedLengthsChangeOnlyOtherLengths) {
    MMidiPartEvent* part = newPart();
    note(part, 0.0, 240.0);
    MMidiNote* other = note(part, 480.0, 100.0);
    MFixedLengthsCommand fixed(part, 240.0);
    ASSERT_EQ(countOf(fixed), 1);
    doUndoRedo(fixed, part);
    EXPECT_EQ(other->getLength(), 240.0);
}

TEST_F(MidiCommandTest, DeleteDoublesKeepsTheFirstOfEachStartAndKey) {
    MMidiPartEvent* part = newPart();
    MMidiNote* first = note(part, 960.0, 100.0);
    note(part, 960.0, 50.0)->setChannel(1);
    note(part, 960.0, 80.0)->setSelected(true);
    note(part, 960.0, 80.0, 64);
    note(part, 961.0, 100.0);
    MDeleteDoublesCommand doubles(part);
    ASSERT_EQ(countOf(doubles), 2);
    doUndoRedo(doubles, part);
    EXPECT_EQ(nodeOf(part)->getEventCount(), 3);
    EXPECT_EQ(nodeOf(part)->getEventAt(0), first);
    EXPECT_EQ(nodeOf(part)->getEventAt(2)->getStart(), 961.0);
}

TEST_F(MidiCommandTest, DeleteControllersRemovesTheContinuousData) {
    MMidiPartEvent* part = newPart();
    note(part, 0.0, 100.0);
    add<MMidiProgramChange>(part, 10.0, 5);
    add<MMidiController>(part, 20.0, 7);
    add<MMidiPitchBend>(part, 30.0, 0, 64);
    add<MMidiAfterTouch>(part, 40.0, 30);
    MDeleteContCommand deleting(part);
    ASSERT_EQ(countOf(deleting), 3);
    doUndoRedo(deleting, part);
    ASSERT_EQ(nodeOf(part)->getEventCount(), 2);
    EXPECT_TRUE(nodeOf(part)->getEventAt(0)->isKindOf("MMidiNote"));
    EXPECT_TRUE(nodeOf(part)->getEventAt(1)->isKindOf("MMidiProgramChange"));
}

TEST_F(MidiCommandTest, CommandsAreCreatableByNameAndClonedWithTheirChildren) {
    for (const char* name : { "MMidiPitchCommand", "MMidiChannelCommand", "MMidiData1Command", "MMidiData2Command",
                              "MMidiCVerticalCommand", "MNoteQuantizeCommand", "MUndoQuantizeSizeCommand",
                              "MNoteFreezeCommand", "MQuantizeCommand", "MQuantizeEndsCommand", "MQuantLengthsCommand",
                              "MUndoQuantizeCommand", "MFreezeQuantizeCommand", "MLegatoCommand",
                              "MFixedLengthsCommand", "MDeleteDoublesCommand", "MDeleteContCommand" }) {
        SCOPED_TRACE(name);
        FSharedHolder<CmObject> made(FClassRegistry::newInstance(name));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isKindOf("MCommand"));
    }
    MMidiPartEvent* part = newPart();
    note(part, 470.0, 100.0);
    MQuantizeCommand quantize(part, context.get());
    FSharedHolder<CmObject> copy(quantize.clone());
    ASSERT_TRUE(copy->isKindOf("MQuantizeCommand"));
    EXPECT_EQ(static_cast<MMacroCommand*>(copy.get())->getCount(), 1);
}

TEST_F(MidiFunctionTest, TheStartUpHooksFillOnlyEmptySections) {
    const PMidiTransposeCommand::Settings transpose = PMidiTransposeCommand::readSettings();
    EXPECT_EQ(transpose.amount, 0);
    EXPECT_EQ(transpose.top, 127);
    EXPECT_EQ(transpose.bottom, 0);
    EXPECT_FALSE(transpose.useRange);
    const PRemoveNotesCommand::Settings removal = PRemoveNotesCommand::readSettings();
    EXPECT_EQ(removal.minimumTicks, 120);
    EXPECT_EQ(removal.minimumVelocity, 20);
    EXPECT_TRUE(removal.useTicks && removal.useVelocity);
    EXPECT_EQ(removal.combination, PRemoveNotesCommand::bothCriteria);
    std::int32_t stored = -1;
    ASSERT_TRUE(
        FDefaultPool::getGlobal()->readInt(PMidiVelocityCommand::section, PMidiVelocityCommand::typeKey, stored));
    EXPECT_EQ(stored, PMidiVelocityCommand::addType);

    store(PMidiTransposeCommand::section, PMidiTransposeCommand::amountKey, 5);
    PMidiTransposeCommand::registerDefaults();
    EXPECT_EQ(PMidiTransposeCommand::readSettings().amount, 5);
}

TEST_F(MidiFunctionTest, TransposeFoldsIntoTheRangeAndClamps) {
    struct Case {
        const char* name;
        int amount, bottom, top;
        bool useRange;
        int pitch, expected;
    };
    const Case cases[] = {
        { "+13 folds one octave down into 60..72", 13, 60, 72, true, 70, 71 },
        { "0 with the range lifts two octaves", 0, 60, 72, true, 40, 64 },
        { "+12 without a range stops at 127", 12, 60, 72, false, 120, 127 },
        { "-12 without a range stops at 0", -12, 60, 72, false, 5, 0 },
        { "inside the range it only shifts", 2, 60, 72, true, 62, 64 },
        { "folding over a range under an octave ends at the top", 0, 60, 63, true, 53, 63 },
        { "folding into a range under an octave", 0, 60, 64, true, 50, 62 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMidiPartEvent* part = newPart();
        MMidiNote* made = note(part, 0.0, 240.0, c.pitch);
        storeTranspose(c.amount, c.bottom, c.top, c.useRange);
        PMidiTransposeCommand transpose(part);
        ASSERT_EQ(countOf(transpose), 1);
        doUndoRedo(transpose, part);
        EXPECT_EQ(made->getData1(), c.expected);
    }
}

TEST_F(MidiFunctionTest, TransposeBuildsNothingForNoChange) {
    MMidiPartEvent* part = newPart();
    note(part, 0.0, 240.0, 40);
    storeTranspose(0, 60, 72, false);
    EXPECT_TRUE(PMidiTransposeCommand(part).isEmpty());
    storeTranspose(0, 30, 72, true);
    EXPECT_TRUE(PMidiTransposeCommand(part).isEmpty()) << "a note inside the range stays";
}

TEST_F(MidiFunctionTest, VelocityAddsScalesLimitsOrFixes) {
    struct Case {
        const char* name;
        int type, value1, value2, fixed;
        int velocity, expected;
    };
    const Case cases[] = {
        { "add stops at 127", PMidiVelocityCommand::addType, 40, 0, -1, 100, 127 },
        { "subtract stops at 0", PMidiVelocityCommand::addType, -40, 0, -1, 30, 0 },
        { "compress 50 %", PMidiVelocityCommand::scaleType, 50, 0, -1, 101, 50 },
        { "expand 300 %", PMidiVelocityCommand::scaleType, 300, 0, -1, 60, 127 },
        { "limit above", PMidiVelocityCommand::limitType, 100, 20, -1, 110, 100 },
        { "limit below", PMidiVelocityCommand::limitType, 100, 20, -1, 10, 20 },
        { "fixed velocity ignores the settings", PMidiVelocityCommand::limitType, 100, 20, 90, 50, 90 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMidiPartEvent* part = newPart();
        MMidiNote* made = add<MMidiNote>(part, 0.0, 60, c.velocity);
        made->setLength(240.0);
        storeVelocity(c.type, c.value1, c.value2);
        PMidiVelocityCommand velocity(part, c.fixed);
        ASSERT_EQ(countOf(velocity), 1);
        doUndoRedo(velocity, part);
        EXPECT_EQ(made->getData2(), c.expected);
    }
}

TEST_F(MidiFunctionTest, VelocityLeavesNotesInsideTheLimitAndUnknownTypes) {
    MMidiPartEvent* part = newPart();
    add<MMidiNote>(part, 0.0, 60, 50)->setLength(240.0);
    storeVelocity(PMidiVelocityCommand::limitType, 100, 20);
    EXPECT_TRUE(PMidiVelocityCommand(part, PMidiVelocityCommand::storedSettings).isEmpty());
    storeVelocity(7, 100, 20);
    EXPECT_TRUE(PMidiVelocityCommand(part, PMidiVelocityCommand::storedSettings).isEmpty());
    EXPECT_TRUE(PMidiVelocityCommand(part, 50).isEmpty());
}

TEST_F(MidiFunctionTest, DeleteNotesByLengthVelocityOrEither) {
    struct Case {
        const char* name;
        bool useTicks, useVelocity;
        int combination;
        double length;
        int velocity;
        bool removed;
    };
    const Case cases[] = {
        { "both: short but loud stays", true, true, PRemoveNotesCommand::bothCriteria, 60.0, 30, false },
        { "both: short and soft goes", true, true, PRemoveNotesCommand::bothCriteria, 60.0, 10, true },
        { "one of: short goes", true, true, PRemoveNotesCommand::eitherCriterion, 60.0, 30, true },
        { "one of: long and loud stays", true, true, PRemoveNotesCommand::eitherCriterion, 120.0, 20, false },
        { "unknown combination removes nothing", true, true, 2, 60.0, 10, false },
        { "ticks only: exactly the minimum stays", true, false, 0, 120.0, 10, false },
        { "ticks only: one tick less goes", true, false, 0, 119.0, 100, true },
        { "velocity only: soft goes", false, true, 0, 1000.0, 19, true },
        { "neither criterion removes nothing", false, false, 0, 10.0, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMidiPartEvent* part = newPart();
        add<MMidiNote>(part, 0.0, 60, c.velocity)->setLength(c.length);
        note(part, 480.0, 480.0, 64);
        storeRemoval(c.useTicks, c.useVelocity, c.combination);
        PRemoveNotesCommand removal(part);
        ASSERT_EQ(countOf(removal), c.removed ? 1 : 0);
        if (!c.removed) continue;
        doUndoRedo(removal, part);
        ASSERT_EQ(nodeOf(part)->getEventCount(), 1);
        EXPECT_EQ(nodeOf(part)->getEventAt(0)->getStart(), 480.0);
    }
}

TEST_F(MidiFunctionTest, FunctionsWorkOnTheSelectionElseOnEveryNote) {
    storeTranspose(1, 0, 127, false);
    MMidiPartEvent* part = newPart();
    MMidiNote* first = note(part, 0.0, 240.0, 60);
    MMidiNote* second = note(part, 480.0, 240.0, 62);
    EXPECT_EQ(countOf(PMidiTransposeCommand(part)), 2) << "no selection: every note";
    second->setSelected(true);
    PMidiTransposeCommand selected(part);
    ASSERT_EQ(countOf(selected), 1);
    selected.doIt();
    EXPECT_EQ(first->getData1(), 60);
    EXPECT_EQ(second->getData1(), 63);
    MMidiNoteSet::setWholeParts(true);
    EXPECT_EQ(countOf(PMidiTransposeCommand(part)), 2) << "whole parts ignore the selection";
    MMidiNoteSet::setWholeParts(false);
}

TEST_F(MidiFunctionTest, TheFunctionsAreCreatableByName) {
    for (const char* name : { "PMidiTransposeCommand", "PMidiVelocityCommand", "PRemoveNotesCommand" }) {
        SCOPED_TRACE(name);
        FSharedHolder<CmObject> made(FClassRegistry::newInstance(name));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isKindOf("MMacroCommand"));
    }
}
