// The MIDI player driven by the global transport on a fake clock, as in the
// program: the transport's timer thread starts, walks, locates, folds the
// cycle and stops the player, whose tracks send through a loopback output.

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "midi/MMidiController.h"
#include "midi/MMidiData2Command.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/tests/MidiTransportFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimer.h"
#include "transport/tests/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace miditest;

namespace {

using MidiTransportPlayTest = MidiTransportTest;

}  // namespace

TEST_F(MidiTransportPlayTest, PlayingSendsTheNotesOfTwoPartsAtTheirTimesWithTheirNoteOffs) {
    MMidiPartEvent* first = part(1.0, 2.0);
    note(first, 0.0, 1.0, 60);
    note(first, 1.0, 0.005, 62);
    note(part(4.0, 2.0), 0.5, 1.0, 64);
    trackEvent->setProgram(5);
    track->activate();
    sent();
    runFor(1.0);
    EXPECT_TRUE(sent().empty()) << "nothing before the transport starts";

    startAndRun();
    runFor(6.0);
    const double adjusted = 1.0 - 2.0 / 480.0;
    const auto at = [&](double song) { return transport->toReferenceTime(song); };
    const std::vector<Wire> expected {
        { { 0xC0, 5 }, at(0.0) },
        { { 0x90, 60, 100 }, at(1.0) },
        { { 0x80, 60, 0 }, at(1.0 + adjusted) },
        { { 0x90, 62, 100 }, at(2.0) },
        { { 0x80, 62, 0 }, at(2.005) },
        { { 0x90, 64, 100 }, at(4.5) },
        { { 0x80, 64, 0 }, at(4.5 + adjusted) },
    };
    const std::vector<Wire> played = sent();
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(played[index].bytes, expected[index].bytes) << index;
        EXPECT_NEAR(played[index].due, expected[index].due, 1e-9) << index;
    }
}

TEST_F(MidiTransportPlayTest, ALocateChasesTheStateAndTheCycleSendsTheLeftLocatorsStateAgain) {
    transport->setLocators(seconds(4.0), seconds(8.0));
    controller(part(0.0, 3.0), 1.0, 7, 40);
    MMidiPartEvent* looped = part(4.0, 6.0);
    controller(looped, 1.0, 7, 90);
    track->activate();
    sent();

    locateNow(6.0);
    EXPECT_EQ(sent(), (std::vector<Wire> { { { 0xB0, 7, 90 }, -1.0 } })) << "the state at 6 s leaves at once";
    transport->setCycle(true);
    startAndRun();
    runFor(3.5);
    EXPECT_GE(transport->getCycleCount(), 1) << "the transport folded once";
    const std::vector<Wire> played = sent();
    ASSERT_EQ(played.size(), 3u) << ::testing::PrintToString(played);
    EXPECT_EQ(played[0], (Wire { { 0xB0, 7, 90 }, -1.0 })) << "starting locates and chases once more";
    EXPECT_EQ(played[1].bytes, (std::vector<std::uint8_t> { 0xB0, 7, 40 })) << "the state at the left locator";
    EXPECT_EQ(played[2].bytes, (std::vector<std::uint8_t> { 0xB0, 7, 90 })) << "the cycle's own controller at 5 s";
    EXPECT_NEAR(played[2].due - played[1].due, 1.0, 1e-9) << "the jump to 4 s, then 5 s";
}

TEST_F(MidiTransportPlayTest, StoppingTheTransportResetsTheTrackWhenTheSetupAsks) {
    track->setMidiChannel(2);
    note(part(1.0, 10.0), 0.0, 5.0, 60);
    player.setSetupOptions(MMidiPlayer::resetAtStopOption);
    track->activate();
    sent();
    startAndRun();
    runFor(2.0);
    socket->processDue(transport->toReferenceTime(2.0));
    EXPECT_EQ(wireOf(wire()->takeSent()),
              (std::vector<Wire> { { { 0x92, 60, 100 }, transport->toReferenceTime(1.0) } }));
    transport->stop();
    ticks(2);
    const std::vector<Wire> stopped = sent();
    const auto has = [&](std::vector<std::uint8_t> bytes) {
        return std::any_of(stopped.begin(), stopped.end(), [&](const Wire& wire) { return wire.bytes == bytes; });
    };
    EXPECT_TRUE(has({ 0x82, 60, 0 })) << "the sounding note ends";
    EXPECT_TRUE(has({ 0xB2, 121, 0 })) << "reset all controllers on the track's channel";
    EXPECT_TRUE(has({ 0xB2, 123, 0 })) << "all notes off on the track's channel";
    for (const Wire& wire : stopped)
        if (wire.bytes.front() < 0xF0) {
            EXPECT_EQ(wire.bytes.front() & 0x0F, 2) << ::testing::PrintToString(wire);
        }
}

// While stopped the player has the first second queued already; an edit there
// replaces what was queued, so the first Play sends the part as it now stands.
TEST_F(MidiTransportPlayTest, AnEditWhileStoppedIsWhatTheFirstPlaySends) {
    MMidiPartEvent* verse = part(0.0, 4.0);
    note(verse, 0.2, 0.2, 60);
    note(verse, 0.6, 0.2, 62);
    root->activate();
    track->activate();
    locateNow(0.0);
    sent();
    MDataNode* notes = verse->getNode();
    const auto noteOf = [&](int key) -> MMidiNote* {
        for (int index = 0; index < notes->getEventCount(); ++index) {
            auto* event = static_cast<MMidiNote*>(notes->getEventAt(index));
            if (event->getData1() == key) return event;
        }
        return nullptr;
    };
    const auto run = [](MCommand* command) {
        FSharedHolder<MCommand> held(command);
        held->execute();
    };
    run(new MRemoveCommand(noteOf(60), notes));
    run(new MMidiData2Command(noteOf(62), notes, 71));
    for (const double start : { 0.0, 0.5 }) {
        auto* drawn = new MMidiNote();
        drawn->setStart(start);
        drawn->setLength(0.1);
        drawn->setData1(64);
        drawn->setData2(100);
        run(new MInsertCommand(drawn, notes));
    }
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(noteOf(62)->getData2(), 71);

    startAndRun();
    runFor(1.5);
    std::vector<std::pair<std::vector<std::uint8_t>, double>> noteOns;
    for (const Wire& wire : sent())
        if (wire.bytes.size() == 3 && wire.bytes[0] == 0x90 && wire.bytes[2] > 0)
            noteOns.emplace_back(wire.bytes, wire.due);
    const auto at = [&](double song) { return transport->toReferenceTime(song); };
    const std::vector<std::pair<std::vector<std::uint8_t>, double>> expected {
        { { 0x90, 64, 100 }, at(0.0) },
        { { 0x90, 64, 100 }, at(0.5) },
        { { 0x90, 62, 71 }, at(0.6) },
    };
    ASSERT_EQ(noteOns.size(), expected.size()) << ::testing::PrintToString(noteOns);
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(noteOns[index].first, expected[index].first) << index;
        EXPECT_NEAR(noteOns[index].second, expected[index].second, 1e-9) << index;
    }
    root->deactivate();
}
