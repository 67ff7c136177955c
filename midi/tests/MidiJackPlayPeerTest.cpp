// A MIDI track played by the global transport on its real clock into the
// "JACK MIDI" interface of a jackd with the dummy backend, heard by a JACK
// client of the test that keeps the frame each message arrived at: every
// note-on lands on its frame of the song and every note lasts its frames.
// Only frame stamps are compared: a dummy server on a busy machine runs its
// frames slower than the monotonic clock, which the notes must not follow.

#include "gui/values/UValue.h"
#include "midi/MMidiPartEvent.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiOutSocket.h"
#include "midi/PMidiSetup.h"
#include "midi/tests/MidiRecordedParts.h"
#include "midi/tests/MidiSongFixture.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiClock.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

using namespace miditest;
using namespace std::chrono_literals;
using testsupport::JackMidiPeer;
using testsupport::JackServer;
using testsupport::waitUntil;

namespace {

constexpr int noteCount { 50 };
// 120 beats a minute: an eighth note every quarter second, each note a little
// shorter than the gap, on keys that repeat so that note-offs and the next
// note-on of a key never share a frame.
constexpr double eighth { 0.25 };
constexpr double noteLength { 0.2 };
constexpr double firstNote { 0.5 };
constexpr std::int64_t rate { JackServer::rate };
constexpr std::int64_t period { JackServer::period };

std::int64_t framesOf(double seconds) {
    return std::llround(seconds * static_cast<double>(rate));
}

int keyOf(int index) {
    return 60 + index % 12;
}

// The recorder (a JACK client of the test) and the program's interface on one
// server; the track plays into the recorder's input.
class MidiJackPlayPeer : public MidiSongTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        recorder.emplace("tvxrecorder");
        ASSERT_TRUE(recorder->ready());
        MidiSongTest::SetUp();
        // Without the setup's length correction a note sounds for its whole length.
        PMidiSetup::startUp();
        PMidiSetup::getSetup()->lengthCorrection = 0;
        std::shared_ptr<JackMidiClient> client = JackMidiClient::open();
        ASSERT_TRUE(client);
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::vector<std::string> targets = client->listTargets();
                return std::find(targets.begin(), targets.end(), recorder->inputPort()) != targets.end();
            },
            30s, 20ms));
        device = new PJackMidiDevice(client);
        studio->addDevice(device, PJackMidiDevice::studioFlags);
        device->release();
        ASSERT_TRUE(device->activate());
        for (int index = 0; index < device->getNumInputs(); ++index)
            if (recorder->inputPort() == device->getInput(index)->getNameText().getChars())
                out = static_cast<PMidiOutSocket*>(device->getInput(index));
        ASSERT_NE(out, nullptr);
        track->getOutputPort()->disconnectAll();
        track->getOutputPort()->connect(out);
        ASSERT_TRUE(out->isOpen());
        transport = std::make_unique<TGTransport>();
        ASSERT_TRUE(transport->openClock());
    }
    void TearDown() override {
        if (transport) {
            transport->stop();
            transport->closeClock();
            transport.reset();
        }
        if (device) device->deactivate();
        PMidiSetup::shutDown();
        MidiSongTest::TearDown();
    }

    // The song's notes, every eighth from the first.
    void drawNotes() {
        MMidiPartEvent* notes = part(0.0, firstNote + eighth * noteCount + 1.0);
        for (int index = 0; index < noteCount; ++index)
            note(notes, firstNote + eighth * index, noteLength, keyOf(index));
    }

    // Plays until every note-off was heard (or a generous limit passed).
    std::vector<JackMidiPeer::Message> play() {
        track->activate();
        transport->start();
        std::vector<JackMidiPeer::Message> heard;
        const auto noteOffs = [&] {
            return std::count_if(heard.begin(), heard.end(), [](const JackMidiPeer::Message& message) {
                return message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x80;
            });
        };
        waitUntil(
            [&] {
                for (JackMidiPeer::Message& message : recorder->received()) heard.push_back(std::move(message));
                return noteOffs() >= noteCount;
            },
            120s, 20ms);
        transport->stop();
        return heard;
    }

    JackServer server;
    std::optional<JackMidiPeer> recorder;
    PJackMidiDevice* device { nullptr };
    PMidiOutSocket* out { nullptr };
    std::unique_ptr<TGTransport> transport;
};

struct HeardNote {
    std::int64_t on { -1 };
    std::int64_t off { -1 };
};

// The notes in the order they began, each with the frame of its note-off.
std::vector<HeardNote> notesOf(const std::vector<JackMidiPeer::Message>& heard) {
    std::vector<HeardNote> notes;
    std::map<int, std::size_t> sounding;
    for (const JackMidiPeer::Message& message : heard) {
        if (message.bytes.size() != 3) continue;
        const int kind = message.bytes[0] & 0xF0;
        const int key = message.bytes[1];
        if (kind == 0x90 && message.bytes[2] != 0) {
            sounding[key] = notes.size();
            notes.push_back({ message.frame, -1 });
        } else if ((kind == 0x80 || kind == 0x90) && sounding.count(key)) {
            notes[sounding[key]].off = message.frame;
            sounding.erase(key);
        }
    }
    return notes;
}

}  // namespace

TEST_F(MidiJackPlayPeer, FiftyNotesLeaveAtTheirFramesAndLastTheirLength) {
    drawNotes();
    const std::vector<HeardNote> notes = notesOf(play());
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(noteCount));
    std::ostringstream report;
    int misplaced = 0;
    for (int index = 0; index < noteCount; ++index) {
        const HeardNote& heard = notes[static_cast<std::size_t>(index)];
        const std::int64_t away = heard.on - (notes.front().on + framesOf(eighth * index));
        const std::int64_t length = heard.off - heard.on;
        report << "note " << index << ": " << away << " frames from its place, " << length << " frames long\n";
        if (std::llabs(away) > period || length != framesOf(noteLength)) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0) << report.str();
}

// Notes played by a JACK client into an armed track are recorded at the song
// times of the cycles they left the client in, within a period, and last as
// long as they were held.
TEST_F(MidiJackPlayPeer, NotesPlayedIntoAnArmedTrackAreRecordedWithinAPeriodOfTheirTimes) {
    // A client that only plays: a client both heard and played to would form a
    // loop in the graph, which JACK breaks by a period's delay.
    JackMidiPeer keyboard("tvxkeyboard");
    ASSERT_TRUE(keyboard.ready());
    device->deactivate();
    device = nullptr;
    std::shared_ptr<JackMidiClient> client = JackMidiClient::open("tvx-recording");
    ASSERT_TRUE(client);
    const auto listed = [&] {
        const std::vector<std::string> sources = client->listSources();
        return std::find(sources.begin(), sources.end(), keyboard.outputPort()) != sources.end();
    };
    ASSERT_TRUE(waitUntil(listed, 30s, 20ms));
    auto* inputs = new PJackMidiDevice(client);
    studio->addDevice(inputs, PJackMidiDevice::studioFlags);
    inputs->release();
    ASSERT_TRUE(inputs->activate());
    PPort* source = nullptr;
    for (int index = 0; index < inputs->getNumOutputs(); ++index)
        if (keyboard.outputPort() == inputs->getOutput(index)->getNameText().getChars())
            source = inputs->getOutput(index);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->connect(track->getInputPort()));
    track->activate();
    track->getRecordEnableValue()->userSetValue(1);
    ASSERT_TRUE(track->isArmed());
    transport->start();
    ASSERT_TRUE(waitUntil([&] { return transport->getRunState() == TGTransport::running; }, 30s, 5ms));
    transport->punchIn(transport->getClockPositionSeconds());
    ASSERT_TRUE(track->isRecording());
    std::this_thread::sleep_for(100ms);

    constexpr int notes = 4;
    for (int index = 0; index < notes; ++index) {
        const auto key = static_cast<std::uint8_t>(60 + index);
        ASSERT_TRUE(keyboard.send({ 0x90, key, 100 }));
        std::this_thread::sleep_for(120ms + 20ms * index);
        ASSERT_TRUE(keyboard.send({ 0x80, key, 0 }));
        std::this_thread::sleep_for(80ms);
    }
    std::vector<JackMidiPeer::Departure> departures;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const JackMidiPeer::Departure& time : keyboard.departures()) departures.push_back(time);
            return departures.size() == 2 * notes;
        },
        30s, 5ms));
    // The input thread hands on what a cycle read at once; give it a few periods.
    std::this_thread::sleep_for(100ms);
    // JACK's clock against the program's, read as the interface reads them.
    const jack_time_t before = jack_get_time();
    const double now = MidiClock::now();
    const jack_time_t after = jack_get_time();
    const double offset = now - static_cast<double>(before + after) * 0.5e-6;
    const double songZero = transport->toReferenceTime(0.0);
    transport->punchOut(transport->getClockPositionSeconds());
    transport->stop();
    track->getRecordEnableValue()->userSetValue(0);
    source->disconnect(track->getInputPort());
    inputs->deactivate();

    const std::vector<MMidiPartEvent*> parts = partsOf(trackEvent);
    ASSERT_EQ(parts.size(), 1u);
    const std::vector<Recorded> recorded = contentsOf(rootContext.get(), trackEvent, parts[0]);
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(notes));
    const double periodSeconds = static_cast<double>(period) / static_cast<double>(rate);
    const auto songTimeOf = [&](std::uint64_t jackTime) {
        return static_cast<double>(jackTime) * 1e-6 + offset - songZero;
    };
    // A note is stamped with the start of the cycle it arrived in: where JACK
    // places the cycle, or when its callback ran where that lies far off; that
    // callback ran before the keyboard's next one, however late a loaded machine let it run.
    for (int index = 0; index < notes; ++index) {
        const Recorded& note = recorded[static_cast<std::size_t>(index)];
        const JackMidiPeer::Departure& on = departures[static_cast<std::size_t>(2 * index)];
        const JackMidiPeer::Departure& off = departures[static_cast<std::size_t>(2 * index + 1)];
        EXPECT_EQ(note.data1, 60 + index);
        EXPECT_GE(note.start, songTimeOf(on.cycleStart) - periodSeconds) << "note " << index;
        EXPECT_LE(note.start, std::max(songTimeOf(on.callback) + periodSeconds, songTimeOf(on.nextCallback)))
            << "note " << index;
        const double end = note.start + note.length;
        EXPECT_GE(end, songTimeOf(off.cycleStart) - periodSeconds) << "note " << index;
        EXPECT_LE(end, std::max(songTimeOf(off.callback) + periodSeconds, songTimeOf(off.nextCallback)))
            << "note " << index;
    }
}

// A key held into an armed track whose JACK interface echoes the input itself
// (direct thru): the recorder hears the held note end when the transport punches
// out, and again when it stops while recording, not only when the key comes up.
TEST_F(MidiJackPlayPeer, AHeldNoteIsReleasedAtPunchOutAndAtStopUnderDirectThru) {
    JackMidiPeer keyboard("tvxheldkeys");
    ASSERT_TRUE(keyboard.ready());
    device->deactivate();
    device = nullptr;
    std::shared_ptr<JackMidiClient> client = JackMidiClient::open("tvx-held");
    ASSERT_TRUE(client);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<std::string> sources = client->listSources();
            return std::find(sources.begin(), sources.end(), keyboard.outputPort()) != sources.end();
        },
        30s, 20ms));
    auto* ports = new PJackMidiDevice(client);
    studio->addDevice(ports, PJackMidiDevice::studioFlags);
    ports->release();
    ASSERT_TRUE(ports->activate());
    PPort* source = nullptr;
    for (int index = 0; index < ports->getNumOutputs(); ++index)
        if (keyboard.outputPort() == ports->getOutput(index)->getNameText().getChars())
            source = ports->getOutput(index);
    PPort* sink = nullptr;
    for (int index = 0; index < ports->getNumInputs(); ++index)
        if (recorder->inputPort() == ports->getInput(index)->getNameText().getChars()) sink = ports->getInput(index);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(sink, nullptr);
    track->getOutputPort()->disconnectAll();
    ASSERT_TRUE(track->getOutputPort()->connect(sink));
    ASSERT_TRUE(source->connect(track->getInputPort()));
    track->activate();
    track->getRecordEnableValue()->userSetValue(1);
    ASSERT_TRUE(track->isArmed());
    EXPECT_TRUE(track->isDirectThru()) << "the interface echoes the keys itself";
    recorder->received();

    // Whether the recorder heard the key go up, waiting a little for it.
    const auto heardRelease = [&](std::uint8_t key) {
        bool released = false;
        waitUntil(
            [&] {
                for (const JackMidiPeer::Message& message : recorder->received())
                    released = released || (message.bytes.size() == 3 && message.bytes[1] == key &&
                                            ((message.bytes[0] & 0xF0) == 0x80 ||
                                             ((message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] == 0)));
                return released;
            },
            2s, 10ms);
        return released;
    };
    for (const bool byStop : { false, true }) {
        SCOPED_TRACE(byStop ? "stop while recording" : "punch out");
        const auto key = static_cast<std::uint8_t>(byStop ? 62 : 60);
        transport->start();
        ASSERT_TRUE(waitUntil([&] { return transport->getRunState() == TGTransport::running; }, 30s, 5ms));
        transport->punchIn(transport->getClockPositionSeconds());
        ASSERT_TRUE(track->isRecording());
        ASSERT_TRUE(keyboard.send({ 0x90, key, 100 }));
        std::this_thread::sleep_for(300ms);
        recorder->received();
        if (byStop) {
            transport->stop();
        } else {
            transport->punchOut(transport->getClockPositionSeconds());
        }
        // The transport stops on its own thread.
        EXPECT_TRUE(waitUntil([&] { return !track->isRecording(); }, 10s, 5ms));
        EXPECT_TRUE(heardRelease(key)) << "a note-off while the key is still down";
        ASSERT_TRUE(keyboard.send({ 0x80, key, 0 }));
        std::this_thread::sleep_for(100ms);
        if (!byStop) transport->stop();
        ASSERT_TRUE(waitUntil([&] { return transport->getRunState() != TGTransport::running; }, 30s, 5ms));
    }
    track->getRecordEnableValue()->userSetValue(0);
    source->disconnect(track->getInputPort());
    ports->deactivate();
}
