// MIDI edits made in the real program's key editor while the transport stands, heard on the
// next Play: a saved project's MIDI track sends to a JACK MIDI client of the test, which keeps
// every message. A part of notes a quarter of a second apart comes first, a part of marker
// notes from 10 s on after it. Played and stopped, the transport stands where the player had
// already queued the next second; there the first part's notes get the insert velocity by
// MIDI > Fixed Velocity, and the next Play sends every note at it; deleted, none of them is
// sent before the markers come. No locate comes between an edit and its Play.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PJackMidiDevice.h"
#include "midi/editors/PMidiEditor.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class StoppedMidiEditsPeerTest : public peer::AudioRoadTest {
protected:
    // The server runs at the rate of a new project: the project opens without a question.
    static constexpr int projectRate { 44100 };
    StoppedMidiEditsPeerTest() : AudioRoadTest(projectRate) { }

    // Servers started at the same moment by tests side by side may turn a first client away
    // for a moment: the logger asks again, for a while.
    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                logger.emplace("tvxlogger");
                return logger->ready();
            },
            std::chrono::seconds(30), std::chrono::milliseconds(200)))
            << "the logger joins the server";
    }

    static constexpr int editedPitch { 60 };
    static constexpr int markerPitch { 72 };
    static constexpr double markersFrom { 10.0 };
    static constexpr double partSeconds { 8.0 };
    static constexpr double noteSpacing { 0.25 };
    static constexpr std::uint8_t savedVelocity { 40 };
    static constexpr int noteOn { 0x90 };
    // The first part on the project window's lane: the ruler's first zoom shows 20 pixels a second.
    static constexpr int firstPartX { laneLeft + 40 };
    static constexpr int laneMiddle { (laneTop + laneBottom) / 2 };

    // A MIDI track sending to the logger's input through the program's JACK MIDI device: a
    // part of notes to edit, then one of markers.
    bool makeProject() {
        return makeProject([](MMidiTrackEvent* keys) {
            addPart(keys, 0.0, editedPitch);
            addPart(keys, markersFrom, markerPitch);
        });
    }
    // The same track with the parts the function gives it.
    bool makeProject(const std::function<void(MMidiTrackEvent*)>& addParts) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        MRoot* root = document->getRoot();
        PDeviceLink toLogger;
        toLogger.kind = PDeviceLink::kindPort;
        toLogger.name = PJackMidiDevice::interfaceName;
        toLogger.secondName = logger->inputPort().c_str();
        auto* keys = new MMidiTrackEvent("Keys", new MMidiTrack(root, toLogger));
        keys->setLength(root->getLength());
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        addParts(keys);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    static void addPart(MMidiTrackEvent* track, double start, int pitch) {
        auto* part = new MMidiPartEvent("Riff", TTimeDomain());
        part->setStart(start);
        part->setLength(partSeconds);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        for (double at = 0.0; at < partSeconds; at += noteSpacing) {
            auto* note = new MMidiNote();
            note->setStart(at);
            note->setLength(noteSpacing / 2);
            note->setData1(static_cast<std::uint8_t>(pitch));
            note->setData2(savedVelocity);
            static_cast<MListNode*>(part->getNode())->insertEvent(note);
        }
    }
    // The note-ons that reached the logger so far, added to those kept.
    void gather() {
        for (const auto& message : logger->received())
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == noteOn && message.bytes[2] > 0)
                noteOns.push_back(message.bytes);
    }
    int countOf(int pitch) const {
        return static_cast<int>(
            std::count_if(noteOns.begin(), noteOns.end(), [pitch](const auto& bytes) { return bytes[1] == pitch; }));
    }
    // Space, until the logger has the notes of the pitch; then Space again, and what is sent
    // until the transport stands.
    bool playUntil(int pitch, int count) {
        noteOns.clear();
        runCommand("xdotool key space");
        const bool heard = peer::waitUntil([&] {
            gather();
            return countOf(pitch) >= count;
        });
        runCommand("xdotool key space sleep 1");
        gather();
        return heard;
    }

    // Three notes of half a second a second apart, rising a whole tone, from half a second on:
    // the key editor opens on them with the third note's middle at the place below.
    static void addSteps(MMidiTrackEvent* track) {
        auto* part = new MMidiPartEvent("Steps", TTimeDomain());
        part->setStart(0.0);
        part->setLength(partSeconds);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        for (int index = 0; index < 3; ++index) {
            auto* note = new MMidiNote();
            note->setStart(stepsFrom + index);
            note->setLength(stepLength);
            note->setData1(static_cast<std::uint8_t>(editedPitch + 2 * index));
            note->setData2(savedVelocity);
            static_cast<MListNode*>(part->getNode())->insertEvent(note);
        }
    }
    static constexpr double stepsFrom { 0.5 };
    static constexpr double stepLength { 0.5 };
    static constexpr int thirdStepPitch { editedPitch + 4 };
    // From the key editor's caption's top-left corner: the middle of the third note, right
    // of the keyboard's column; the note display fits the part's time into the room left.
    static constexpr int thirdStepX { PMidiEditor::columnWidth + 265 };
    static constexpr int thirdStepY { 204 };

    static bool isNoteOff(const std::vector<std::uint8_t>& bytes) {
        const int kind = bytes.size() == 3 ? bytes[0] & 0xF0 : 0;
        return kind == 0x80 || (kind == noteOn && bytes[2] == 0);
    }
    // Frames from the first note-on of the pitch to the note-off that ends it; -1 when either
    // did not come.
    static long soundingFrames(const std::vector<testsupport::JackMidiPeer::Message>& heard, int pitch) {
        long on = -1;
        for (const auto& message : heard) {
            if (message.bytes.size() != 3 || message.bytes[1] != pitch) continue;
            if (on < 0 && !isNoteOff(message.bytes) && (message.bytes[0] & 0xF0) == noteOn)
                on = message.frame;
            else if (on >= 0 && isNoteOff(message.bytes))
                return static_cast<long>(message.frame) - on;
        }
        return -1;
    }
    struct Sounded {
        long drawn { -1 };
        long saved { -1 };
    };
    // Space from where the transport stands, until the drawn note (on the third note's row, so
    // the first of its pitch) and the saved first note both ended; then Space again.
    Sounded playSteps() {
        std::vector<testsupport::JackMidiPeer::Message> heard;
        runCommand("xdotool key space");
        peer::waitUntil([&] {
            for (auto& message : logger->received()) heard.push_back(std::move(message));
            return soundingFrames(heard, thirdStepPitch) >= 0 && soundingFrames(heard, editedPitch) >= 0;
        });
        runCommand("xdotool key space sleep 1");
        return { soundingFrames(heard, thirdStepPitch), soundingFrames(heard, editedPitch) };
    }

    std::optional<testsupport::JackMidiPeer> logger;
    std::vector<std::vector<std::uint8_t>> noteOns;
    const std::string projects { temporary.file("Projects") };
    const std::string file { projects + "/Keys.tpr" };
};

}  // namespace

TEST_F(StoppedMidiEditsPeerTest, ANoteDeletedAndAVelocityChangedWhileStoppedAreHeardSoOnTheNextPlay) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    int projectLeft = 0;
    int projectTop = 0;
    startOnProject(program, file, projectLeft, projectTop);
    if (HasFatalFailure()) return;
    // The first part alone opens in the key editor.
    peer::click(projectLeft + firstPartX, projectTop + laneMiddle);
    int left = 0;
    int top = 0;
    ASSERT_TRUE(pressUntil("Return", [&] {
        return findActiveCaption(left, top) && (left != projectLeft || top != projectTop);
    })) << "the key editor opens";
    runCommand("xdotool sleep 1");
    ASSERT_TRUE(playUntil(editedPitch, 4)) << contentsOf(errors);
    EXPECT_EQ(countOf(markerPitch), 0);

    runCommand("xdotool key ctrl+a sleep 0.5");
    ASSERT_TRUE(choose({ "MIDI", "Fixed Velocity" }));
    runCommand("xdotool sleep 0.5");
    keep("stopped-edits-velocity.png");
    ASSERT_TRUE(playUntil(editedPitch, 8)) << "the play goes on from where it stood";
    std::vector<int> velocities;
    for (const auto& bytes : noteOns)
        if (bytes[1] == editedPitch) velocities.push_back(bytes[2]);
    EXPECT_EQ(velocities, std::vector<int>(velocities.size(), PMidiEditor::defaultInsertVelocity))
        << "every note at its new velocity, the first second's too";

    runCommand("xdotool key ctrl+a sleep 0.5 key Delete sleep 0.5");
    keep("stopped-edits-deleted.png");
    ASSERT_TRUE(playUntil(markerPitch, 1)) << "the play reaches the markers";
    EXPECT_EQ(countOf(editedPitch), 0) << "the deleted notes are not sent";
    quit(program);
}

// A note drawn with the pencil while the transport stands at its start, dragged to half a
// second before the button is let go, sounds half a second long on the first Play, as long
// as the saved note of half a second beside it, and so again on the second.
TEST_F(StoppedMidiEditsPeerTest, APencilNoteDraggedToItsLengthWhileStoppedSoundsThatLongOnTheFirstPlay) {
    ASSERT_TRUE(makeProject(&addSteps));
    peer::Program program;
    int projectLeft = 0;
    int projectTop = 0;
    startOnProject(program, file, projectLeft, projectTop);
    if (HasFatalFailure()) return;
    int left = 0;
    int top = 0;
    ASSERT_TRUE(pressUntil("ctrl+a sleep 0.5 key Return", [&] {
        return findActiveCaption(left, top) && (left != projectLeft || top != projectTop);
    })) << "the key editor opens";
    runCommand("xdotool sleep 1");
    // The third note's width is half a second; half a second on the editor lies two seconds
    // before its start.
    ASSERT_TRUE(screenshot());
    const int thirdX = left + thirdStepX;
    const int rowY = top + thirdStepY;
    const std::uint32_t noteColour = shot.pixel(thirdX, rowY);
    int noteLeft = thirdX;
    int noteRight = thirdX;
    while (noteLeft > thirdX - 200 && shot.pixel(noteLeft - 1, rowY) == noteColour) --noteLeft;
    while (noteRight < thirdX + 200 && shot.pixel(noteRight + 1, rowY) == noteColour) ++noteRight;
    const int secondsWidth = 2 * (noteRight - noteLeft + 1);
    ASSERT_GT(secondsWidth, 16) << "the third note is drawn where the editor opens";
    // A pixel inside the half second on either end: the start snaps down to the grid, the
    // length up.
    const int drawX = noteLeft - 2 * secondsWidth + 1;
    const int releaseX = noteLeft - 2 * secondsWidth + secondsWidth / 2 - 1;
    // The draw tool is the second; the pencil goes down and is dragged to the length.
    runCommand("xdotool key 2 sleep 0.3 mousemove " + std::to_string(drawX) + " " + std::to_string(rowY) +
               " sleep 0.3 mousedown 1");
    for (int step = 1; step <= 4; ++step)
        runCommand("xdotool mousemove " + std::to_string(drawX + step * (releaseX - drawX) / 4) + " " +
                   std::to_string(rowY) + " sleep 0.1");
    runCommand("xdotool sleep 0.3 mouseup 1 sleep 0.5 key 1 sleep 0.5");
    keep("stopped-edits-drawn.png");
    // The pencil sounds the note it draws: that is not the play.
    logger->received();

    const Sounded first = playSteps();
    const Sounded second = playSteps();
    ASSERT_GT(first.saved, 0) << contentsOf(errors);
    // Two periods of the server are what two notes of one length may differ by.
    const long period = 2 * testsupport::JackServer::period;
    EXPECT_NEAR(first.drawn, first.saved, period) << "the first Play sends the drawn note at its dragged length";
    EXPECT_NEAR(second.drawn, second.saved, period) << "and so does the second";
    quit(program);
}
