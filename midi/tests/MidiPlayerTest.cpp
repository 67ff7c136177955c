// The MIDI player's walk over a project: notes of parts leave at their
// times with their note-offs, a locate chases the controller state, a cycle
// jump sends the state at the left locator again, the resets the setup asks
// for; all through a loopback output. Arming a track for recording (its play
// context, thru, the reset on disarm) and the alignment of recorded parts.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/values/UValue.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiSysex.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiSetup.h"
#include "midi/tests/MidiSongFixture.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace miditest;

namespace {

class MidiPlayerTest : public MidiSongTest {
protected:
    // Walks as the transport's callback does: every interval, up to the look-ahead.
    void walkUntil(double clock) {
        for (double now = 0.0; now <= clock; now += MMidiPlayer::interval)
            player.advanceTo(now + MMidiPlayer::lookAhead);
    }
    std::vector<Wire> sent() { return sentUpTo(1e9); }
};

}  // namespace

TEST_F(MidiPlayerTest, TheWalkSendsTwoPartsNotesOnceWithTheirNoteOffs) {
    MMidiPartEvent* first = part(1.0, 2.0);
    note(first, 0.0, 1.0, 60);
    note(first, 1.0, 0.005, 62);
    MMidiPartEvent* second = part(4.0, 2.0);
    note(second, 0.5, 1.0, 64);
    note(second, 0.7, 1.0, 65);
    static_cast<MListNode*>(second->getNode())->getEventAt(1)->setMuted(true);
    part(6.0, 1.0)->setMuted(true);
    note(static_cast<MMidiPartEvent*>(static_cast<MListNode*>(trackEvent->getNode())->getEventAt(2)), 0.0, 0.5, 67);
    trackEvent->setBank(130);
    trackEvent->setProgram(5);
    track->activate();
    sent();
    EXPECT_EQ(player.getSourceCount(), 1);
    EXPECT_TRUE(player.isActive());

    walkUntil(0.5);
    EXPECT_TRUE(sent().empty()) << "nothing leaves before the transport starts";
    player.start();
    walkUntil(8.0);

    const double adjusted = 1.0 - 2.0 / 480.0;
    const std::vector<Wire> expected {
        { { 0xB0, 32, 2 }, 0.0 },
        { { 0xB0, 0, 1 }, 0.0 },
        { { 0xC0, 5 }, 0.0 },
        { { 0x90, 60, 100 }, 1.0 },
        { { 0x80, 60, 0 }, 1.0 + adjusted },
        { { 0x90, 62, 100 }, 2.0 },
        { { 0x80, 62, 0 }, 2.005 },
        { { 0x90, 64, 100 }, 4.5 },
        { { 0x80, 64, 0 }, 4.5 + adjusted },
    };
    EXPECT_EQ(sent(), expected);
    EXPECT_GE(player.getPlayState().position, 9.0) << "at least 1 s ahead of the last tick at 8";
}

TEST_F(MidiPlayerTest, ALocateChasesTheLaterControllerAndDropsALongSysex) {
    MMidiPartEvent* chased = part(0.0, 3.0);
    controller(chased, 0.5, 7, 40);
    controller(chased, 1.0, 7, 90);
    controller(chased, 1.2, 10, 30);
    note(chased, 0.2, 0.5, 60);
    std::vector<std::uint8_t> longSysex(33, 0x10);
    longSysex.front() = 0xF0;
    longSysex.back() = 0xF7;
    add(chased, new MMidiSysex(longSysex.data(), static_cast<int>(longSysex.size())), 0.8);
    const std::uint8_t shortSysex[] { 0xF0, 0x43, 0x10, 0xF7 };
    add(chased, new MMidiSysex(shortSysex, 4), 0.9);
    track->activate();
    sent();

    player.prepareLocate(seconds(2.0));
    const std::vector<Wire> expected {
        { { 0xF0, 0x43, 0x10, 0xF7 }, -1.0 },
        { { 0xB0, 7, 90 }, -1.0 },
        { { 0xB0, 10, 30 }, -1.0 },
    };
    EXPECT_EQ(sent(), expected) << "the chase state leaves at once; the chased note does not";
    EXPECT_EQ(track->getChaseCount(), 0);
}

TEST_F(MidiPlayerTest, ACycleJumpSendsTheStateAtTheLeftLocatorAgain) {
    TGTransport transport;
    transport.setLocators(seconds(4.0), seconds(8.0));
    transport.setCycle(true);
    // The earlier level lies in a part that ends before the cycle, so only
    // the chase state can bring it back after the jump.
    controller(part(0.0, 3.0), 1.0, 7, 40);
    controller(part(4.0, 6.0), 1.0, 7, 90);
    track->activate();
    player.start();
    sent();

    player.prepareLocate(seconds(6.0));
    player.locate(seconds(6.0));
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0xB0, 7, 90 }, -1.0 } })) << "the state at the locate position";
    EXPECT_EQ(track->getChaseCount(), 1) << "the state at the left locator, kept for the jumps";
    player.start();

    player.advance(player.getPlayState().position, 9.5, player.getPlayState(), MMidiPlayer::windowMode);
    const std::vector<Wire> expected {
        { { 0xB0, 7, 40 }, transport.toReferenceTime(8.0) },
        { { 0xB0, 7, 90 }, transport.toReferenceTime(9.0) },
    };
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(player.getPlayState().cycleCount, 1);
}

TEST_F(MidiPlayerTest, TheSetupsResetsComeAtAPartsEndAndAtStop) {
    track->setMidiChannel(2);
    note(part(1.0, 1.0), 0.0, 0.5, 60);
    track->activate();
    player.start();
    sent();
    walkUntil(2.0);
    EXPECT_EQ(sent().size(), 2u) << "no reset unless the setup asks";

    player.setSetupOptions(MMidiPlayer::resetAtPartEndOption | MMidiPlayer::resetAtStopOption);
    note(part(4.0, 1.0), 0.0, 0.5, 62);
    walkUntil(4.0);
    const std::vector<Wire> afterPart = sent();
    ASSERT_GT(afterPart.size(), 2u);
    EXPECT_DOUBLE_EQ(afterPart[1].due, 4.5 - 2.0 / 480.0) << "the note-off";
    for (std::size_t index = 2; index < afterPart.size(); ++index) {
        EXPECT_EQ(afterPart[index].bytes.front() & 0x0F, 2);
        EXPECT_DOUBLE_EQ(afterPart[index].due, 5.0 - MMidiPlayer::resetLead);
    }

    player.stop();
    EXPECT_FALSE(sent().empty()) << "All Notes Off and the reset at stop";
}

TEST_F(MidiPlayerTest, TheMidiSetupGivesTheLengthCorrectionAndTheResets) {
    PMidiSetup::startUp();
    PMidiSetup* setup = PMidiSetup::getSetup();
    setup->lengthCorrection = -20;
    setup->setFlag(PMidiSetup::resetOnStop, true);
    player.setSetupOptions(0);
    note(part(1.0, 2.0), 0.0, 1.0, 60);
    track->activate();
    player.locate(seconds(0.0));
    EXPECT_DOUBLE_EQ(player.getLengthAdjustment(), -20.0 / 480.0);
    player.start();
    sent();
    walkUntil(3.0);
    const std::vector<Wire> played = sent();
    ASSERT_EQ(played.size(), 2u) << "no reset at the part's end: the setup's bit is off";
    EXPECT_DOUBLE_EQ(played[1].due, 2.0 - 20.0 / 480.0);
    player.stop();
    EXPECT_FALSE(sent().empty()) << "the setup asks for the reset at stop";
    PMidiSetup::shutDown();
    player.locate(seconds(0.0));
    EXPECT_DOUBLE_EQ(player.getLengthAdjustment(), -2.0 / 480.0);
}

TEST_F(MidiPlayerTest, TheStartUpHookMakesTheProgramsPlayer) {
    EXPECT_EQ(MMidiPlayer::get(), &player) << "the first player made is the program's";
    EXPECT_TRUE(MMidiPlayer::startUp());
    EXPECT_EQ(MMidiPlayer::get(), &player) << "a player exists: none is made";
    EXPECT_TRUE(MMidiPlayer::isMidiTrackEvent(trackEvent));
    EXPECT_FALSE(player.acceptsTrack(nullptr));
}

TEST_F(MidiPlayerTest, TheRecordSwitchArmsWithAPlayContextAndThruAppliesWhileArmed) {
    PMidiDriverInSocket* input = loopback->getInSocket(0);
    input->activate();
    input->connect(track->getInputPort());
    auto* keyboard = static_cast<MidiLoopbackInput*>(input->getDriver());
    const std::uint8_t noteOn[] { 0x90, 60, 100 };
    track->activate();
    sent();
    UValue* recordEnable = track->getRecordEnableValue();
    EXPECT_EQ(recordEnable->getClient(), track.get());
    EXPECT_EQ(recordEnable->getTag(), MMidiTrack::recordEnableTag);

    recordEnable->userSetValue(1);
    ASSERT_TRUE(track->isArmed());
    ASSERT_NE(track->getPlayContext(), nullptr);
    EXPECT_EQ(track->getPlayContext()->getEvent(), trackEvent) << "the player found the track in the project";
    EXPECT_FALSE(track->isThruOn());
    keyboard->feed(1.0, noteOn, 3);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x90, 60, 100 }, -1.0 } })) << "an armed track echoes its input";

    FSharedHolder<FMessage> domainChanged(new FMessage(MMidiTrack::domainChangedMessage));
    MContext* before = track->getPlayContext();
    EXPECT_EQ(track->handleMessage(domainChanged.get()), 1);
    EXPECT_NE(track->getPlayContext(), before) << "a new context in the new domain";
    EXPECT_NE(track->getPlayContext(), nullptr);

    // Disarming ends the held note; the setup's default resets the channel.
    recordEnable->userSetValue(0);
    EXPECT_FALSE(track->isArmed());
    EXPECT_EQ(track->getPlayContext(), nullptr);
    const std::vector<Wire> disarmed = sent();
    ASSERT_EQ(disarmed.size(), 9u);
    EXPECT_EQ(disarmed[0], (Wire { { 0x80, 60, 0 }, -1.0 }));
    EXPECT_EQ(disarmed[1], (Wire { { 0xB0, 1, 0 }, -1.0 })) << "the reset block of the track's channel";
    EXPECT_EQ(track->handleMessage(domainChanged.get()), 1);
    EXPECT_EQ(track->getPlayContext(), nullptr) << "a track that is not armed takes no context";
    keyboard->feed(2.0, noteOn, 3);
    EXPECT_TRUE(sent().empty()) << "thru no longer applies";

    player.setSetupOptions(0);
    recordEnable->userSetValue(1);
    recordEnable->userSetValue(0);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0x80, 60, 0 }, -1.0 } }))
        << "the note held since 2 s ends; without reset on disarm nothing more is sent";
    input->disconnectAll();
}

TEST_F(MidiPlayerTest, WithRecordOnSelectionSelectingTheTrackArmsIt) {
    track->activate();
    struct Case {
        bool preference;
        bool selected;
        bool armed;
    };
    // Only a change of the selection switches: selecting a selected track does nothing.
    const Case cases[] = {
        { false, true, false }, { true, true, false },  { true, false, false },
        { true, true, true },   { true, false, false },
    };
    for (const Case& c : cases) {
        MTrackEvent::setRecordOnSelectEnabled(c.preference);
        trackEvent->setSelected(c.selected);
        EXPECT_TRUE(trackEvent->isSelected() == c.selected);
        EXPECT_EQ(track->isArmed(), c.armed) << c.preference << c.selected;
        EXPECT_EQ(track->getRecordEnableValue()->getValue(), c.armed ? 1 : 0);
    }
    // Selected without the preference: the switch is left as it is.
    MTrackEvent::setRecordOnSelectEnabled(false);
    trackEvent->setSelected(false);
    track->getRecordEnableValue()->userSetValue(1);
    trackEvent->setSelected(true);
    trackEvent->setSelected(false);
    EXPECT_TRUE(track->isArmed());
    track->getRecordEnableValue()->userSetValue(0);
}

TEST_F(MidiPlayerTest, WithoutAPlayFocusTheTrackCannotBeArmedAndTheSwitchGoesBack) {
    project.setPlayFocus(nullptr, nullptr, nullptr);
    track->activate();
    track->getRecordEnableValue()->userSetValue(1);
    EXPECT_FALSE(track->isArmed());
    EXPECT_EQ(track->getRecordEnableValue()->getValue(), 0);
    EXPECT_EQ(track->getPlayContext(), nullptr);
}

TEST_F(MidiPlayerTest, ARecordedPartAlignsToBarsOrToTheCycle) {
    // 120 bpm in 4/4: a bar lasts 2 s.
    TGTransport transport;
    transport.setLocators(seconds(3.0), seconds(9.0));
    struct Case {
        bool cycling;
        bool bars;
        double start;
        double length;
        double alignedStart;
        double alignedEnd;
    };
    const Case cases[] = {
        { false, true, 4.6, 2.0, 4.0, 8.0 },  // bar lines around the part
        { false, true, 6.0, 2.0, 6.0, 8.0 },  // already on bar lines
        { true, true, 4.6, 2.0, 3.0, 6.6 },  // the left locator; the end stays while cycling
        { true, true, 2.5, 2.0, 2.0, 4.5 },  // the left locator lies after: the bar line
        { true, false, 4.6, 5.0, 3.0, 9.0 },  // without bar alignment: the cycle
        { false, false, 4.6, 2.0, 4.6, 6.6 },  // neither
    };
    for (const Case& c : cases) {
        transport.setCycle(c.cycling);
        transport.processCommands();
        ASSERT_EQ(transport.isCycleActive(), c.cycling);
        player.setSetupOptions(c.bars ? MMidiPlayer::defaultSetupOptions : 0);
        MMidiPartEvent* recorded = part(c.start, c.length);
        MContext* context = rootContext.get();
        FSharedHolder<MContext> level(new MContext(context, trackEvent));
        EXPECT_TRUE(trackEvent->alignStartToLeftLocator(recorded, level.get()));
        EXPECT_TRUE(trackEvent->alignEndToRightLocator(recorded, level.get()));
        EXPECT_DOUBLE_EQ(level->getStart(recorded), c.alignedStart) << c.start << (c.cycling ? " cycling" : "");
        EXPECT_DOUBLE_EQ(level->getEnd(recorded), c.alignedEnd) << c.start << (c.cycling ? " cycling" : "");
    }
}
