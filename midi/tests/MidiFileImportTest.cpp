// The MIDI file import on files made byte by byte: note-ons that no note-off
// closes end with the track or are dropped, note-offs close the newest open
// note of their key and channel, an import the user aborts at any report
// of its progress leaves the project as it was, SMPTE divisions place events
// by their seconds, a refused file tells why, and a damaged chunk keeps what
// came before the damage.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/UProgressTarget.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "midi/MMidiFilter.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "midi/MidiFileImportReader.h"
#include "midi/tests/MidiFileLog.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace miditest {
namespace {

constexpr std::uint8_t endOfTrack[] { 0xFF, 0x2F, 0x00 };

// One note-on at tick 0, then note-ons of running status every step ticks,
// their keys going round 48 keys so that each key holds many open notes.
Bytes openNotes(int runningNotes, std::uint8_t step) {
    Bytes data { 0x00, 0x90, 36, 100 };
    for (int note = 1; note <= runningNotes; ++note) {
        data.push_back(step);
        data.push_back(static_cast<std::uint8_t>(36 + note % 48));
        data.push_back(100);
    }
    return data;
}

Bytes withEndOfTrack(Bytes data, std::uint8_t delta) {
    data.push_back(delta);
    data.insert(data.end(), std::begin(endOfTrack), std::end(endOfTrack));
    return data;
}

class MidiFileImport : public MidiStudioTest {
protected:
    bool import(const Bytes& file, bool merge = false, UProgressTarget* progress = nullptr) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeBytes(file.data(), static_cast<int>(file.size()));
        FSharedHolder<MMidiFilter> filter(new MMidiFilter());
        filter->setOptions(merge ? MMidiFilter::mergeOption : 0);
        filter->setStream(stream.get());
        filter->setProgress(progress);
        const bool read = filter->read(root.get());
        aborted = filter->wasAborted();
        refusal = filter->getRefusal();
        damaged = filter->wasDamaged();
        return read;
    }
    int trackCount() const { return root->getNode()->getEventCount(); }
    MMidiTrackEvent* trackAt(int index) const {
        return index < trackCount() ? dynamic_cast<MMidiTrackEvent*>(root->getNode()->getEventAt(index)) : nullptr;
    }
    // Every note of the track as "key/channel@start+length", start from the project's start.
    static std::vector<std::string> notesOf(const MMidiTrackEvent* track) {
        std::vector<std::string> notes;
        const MDataNode* parts = track->getNode();
        for (int p = 0; p < parts->getEventCount(); ++p) {
            const MEvent* part = parts->getEventAt(p);
            const MDataNode* events = part->getNode();
            for (int e = 0; e < events->getEventCount(); ++e) {
                const auto* note = dynamic_cast<const MMidiNote*>(events->getEventAt(e));
                if (!note) continue;
                std::ostringstream text;
                text << int { note->getData1() } << "/" << note->getChannel() << "@"
                     << part->getStart() + note->getStart() << "+" << note->getLength();
                notes.push_back(text.str());
            }
        }
        return notes;
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    bool aborted { false };
    MidiFileRefusal refusal { MidiFileRefusal::none };
    bool damaged { false };
};

// The file with another division word in its header.
Bytes withDivision(Bytes file, std::uint16_t division) {
    file[12] = static_cast<std::uint8_t>(division >> 8);
    file[13] = static_cast<std::uint8_t>(division);
    return file;
}

// The project is at 120 BPM, 960 ticks a second; a file tick of an SMPTE
// division lasts 1 / (frames per second * ticks per frame) seconds. The
// file's tempo of 60 BPM does not move its events and leaves the map alone.
TEST_F(MidiFileImport, AnSmpteDivisionPlacesEventsByTheirSecondsOnTheProjectsTempo) {
    const struct {
        const char* name;
        std::uint16_t division;
        // Where a note starts and how long it lasts, in file ticks.
        std::uint16_t start;
        std::uint16_t length;
        double ticksPerSecond;
    } cases[] {
        { "25 frames of 40 ticks", 0xE728, 500, 250, 1000.0 },
        { "24 frames of 100 ticks", 0xE864, 1200, 600, 2400.0 },
        { "30 frames of 80 ticks", 0xE250, 1200, 600, 2400.0 },
        { "29.97 frames of 100 ticks", 0xE364, 1500, 750, 100.0 * 30000.0 / 1001.0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        root.reset(new MRoot("Song"));
        const Bytes track { 0x00,
                            0xFF,
                            0x51,
                            0x03,
                            0x0F,
                            0x42,
                            0x40,  // 60 BPM
                            static_cast<std::uint8_t>(0x80 | (row.start >> 7)),
                            static_cast<std::uint8_t>(row.start & 0x7F),
                            0x90,
                            60,
                            100,
                            static_cast<std::uint8_t>(0x80 | (row.length >> 7)),
                            static_cast<std::uint8_t>(row.length & 0x7F),
                            0x80,
                            60,
                            0,
                            0x00,
                            0xFF,
                            0x2F,
                            0x00 };
        ASSERT_TRUE(import(withDivision(midiFileOf({ trackChunk(track) }), row.division)));
        ASSERT_EQ(trackCount(), 1);
        const MDataNode* parts = trackAt(0)->getNode();
        ASSERT_EQ(parts->getEventCount(), 1);
        const MEvent* part = parts->getEventAt(0);
        ASSERT_EQ(part->getNode()->getEventCount(), 1);
        const MEvent* note = part->getNode()->getEventAt(0);
        constexpr double projectTicksPerSecond { 960.0 };
        EXPECT_NEAR(part->getStart() + note->getStart(), row.start / row.ticksPerSecond * projectTicksPerSecond, 1e-6);
        EXPECT_NEAR(note->getLength(), row.length / row.ticksPerSecond * projectTicksPerSecond, 1e-6);
        EXPECT_EQ(root->getTempoTrack()->getEntryCount(), 1);
        EXPECT_NEAR(root->getTempoTrack()->getTempoAt(0.0), 120.0, 1e-3);
    }
}

TEST_F(MidiFileImport, ARefusedFileSaysWhy) {
    const Bytes song = midiFileOf({ trackChunk({ 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00 }) });
    const struct {
        const char* name;
        Bytes file;
        MidiFileRefusal refusal;
    } cases[] {
        { "no header chunk", Bytes(song.begin() + 14, song.end()), MidiFileRefusal::notMidiFile },
        { "a header cut in its division", Bytes(song.begin(), song.begin() + 13), MidiFileRefusal::damagedHeader },
        { "0 ticks per quarter note", withDivision(song, 0x0000), MidiFileRefusal::zeroDivision },
        { "25 frames of 0 ticks", withDivision(song, 0xE700), MidiFileRefusal::zeroDivision },
        { "32 frames per second", withDivision(song, 0xE028), MidiFileRefusal::unknownFrameRate },
        { "23 frames per second", withDivision(song, 0xE928), MidiFileRefusal::unknownFrameRate },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(import(row.file));
        EXPECT_EQ(refusal, row.refusal);
        EXPECT_FALSE(damaged);
        EXPECT_EQ(trackCount(), 0);
    }
    EXPECT_TRUE(import(song));
    EXPECT_EQ(refusal, MidiFileRefusal::none);
}

// A master track, then a track whose chunk the file cuts short: its notes read
// before the cut stay (a note the cut leaves open is dropped, as at a chunk's end
// without its end-of-track event), and the import says the file was damaged.
TEST_F(MidiFileImport, AChunkCutShortKeepsWhatWasReadOfIt) {
    const Bytes master { 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00 };
    const Bytes notes { 0x00, 0x90, 60,   100, 0x83, 0x60, 0x80, 60, 0,  // 0 + 480
                        0x00, 0x90, 62,   100, 0x83, 0x60, 0x80, 62, 0,  // 480 + 480
                        0x00, 0x90, 64,   100, 0x83, 0x60, 0x80, 64, 0,  // 960 + 480
                        0x00, 0xFF, 0x2F, 0x00 };
    const auto cut = [](Bytes file, std::size_t dropped) {
        file.resize(file.size() - dropped);
        return file;
    };
    const Bytes whole = midiFileOf({ trackChunk(master), trackChunk(notes) });
    Bytes fiveBytesDelta = notes;
    fiveBytesDelta.insert(fiveBytesDelta.begin() + 18, { 0x81, 0x81, 0x81, 0x81, 0x81 });
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> notes;
    } cases[] {
        { "cut after the third note-on", cut(whole, 8), { "60/0@0+480", "62/0@480+480" } },
        { "cut in the second note-off", cut(whole, 15), { "60/0@0+480" } },
        { "a delta of five bytes in the chunk",
          midiFileOf({ trackChunk(master), trackChunk(fiveBytesDelta) }),
          { "60/0@0+480", "62/0@480+480" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        root.reset(new MRoot("Song"));
        ASSERT_TRUE(import(row.file));
        EXPECT_TRUE(damaged);
        ASSERT_EQ(trackCount(), 1);
        EXPECT_EQ(notesOf(trackAt(0)), row.notes);
    }
    // The file ends where a third chunk was announced: the two chunks are whole.
    Bytes announced = whole;
    announced[11] = 3;
    root.reset(new MRoot("Song"));
    ASSERT_TRUE(import(announced));
    EXPECT_TRUE(damaged);
    ASSERT_EQ(trackCount(), 1);
    EXPECT_EQ(notesOf(trackAt(0)).size(), 3u);
    root.reset(new MRoot("Song"));
    ASSERT_TRUE(import(whole));
    EXPECT_FALSE(damaged);
}

TEST_F(MidiFileImport, NoteOnsThatNoNoteOffClosesEndWithTheTrackOrAreDropped) {
    constexpr int runningNotes { 300 };
    constexpr std::uint8_t step { 5 };
    const Bytes notes = openNotes(runningNotes, step);
    const int lastStart = runningNotes * step;
    const struct {
        const char* name;
        Bytes track;
        // The tick every note ends at; -1: all are dropped.
        int end;
    } cases[] {
        { "an end of track after the last note", withEndOfTrack(notes, 120), lastStart + 120 },
        // The last note starts where the track ends: it is dropped, the others end there.
        { "an end of track at the last note", withEndOfTrack(notes, 0), lastStart },
        { "no end of track", notes, -1 },
        { "an end of track at tick 0", withEndOfTrack(openNotes(runningNotes, 0), 0), -1 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        root.reset(new MRoot("Song"));
        ASSERT_TRUE(import(midiFileOf({ trackChunk(row.track) })));
        if (row.end < 0) {
            EXPECT_EQ(trackCount(), 0) << "a track of dropped notes adds none";
            continue;
        }
        ASSERT_EQ(trackCount(), 1);
        std::vector<std::string> expected;
        for (int note = 0; note <= runningNotes; ++note) {
            const int start = note * step;
            if (start >= row.end) continue;
            expected.push_back(std::to_string(36 + note % 48) + "/0@" + std::to_string(start) + "+" +
                               std::to_string(row.end - start));
        }
        EXPECT_EQ(notesOf(trackAt(0)), expected);
    }
}

// Two notes of one key open at once, another channel's note of that key, note-ons
// of velocity 0 (one of running status) as note-offs, a note-off that finds no
// open note, and a damaged file's key above 127, which no other channel's note-off closes.
TEST_F(MidiFileImport, ANoteOffClosesTheNewestOpenNoteOfItsKeyAndChannel) {
    const Bytes track { 0x00, 0x90, 60,   100,  // A: channel 1, key 60
                        0x64, 0x90, 60,   100,  // B at 100: the same key
                        0x32, 0x91, 60,   100,  // C at 150: channel 2
                        0x32, 0x80, 60,   64,  // at 200 closes B, the newest of channel 1
                        0x64, 0x90, 60,   0,  // at 300 closes A
                        0x32, 0x90, 60,   0,  // at 350 finds no open note
                        0x32, 0x81, 60,   0,  // at 400 closes C
                        0x64, 0x90, 62,   80,  // D at 500
                        0x64, 62,   80,  // E at 600, running status
                        0x64, 62,   0,  // at 700 closes E, running status
                        0x32, 0x90, 200,  80,  // F at 750, key 200
                        0x32, 0x81, 72,   0,  // at 800: channel 2's key 72 is not F's
                        0x64, 0xFF, 0x2F, 0x00 };  // the end at 900 ends D and F
    ASSERT_TRUE(import(midiFileOf({ trackChunk(track) })));
    ASSERT_EQ(trackCount(), 1);
    EXPECT_EQ(notesOf(trackAt(0)), (std::vector<std::string> { "60/0@0+300", "60/0@100+100", "60/1@150+250",
                                                               "62/0@500+400", "62/0@600+100", "200/0@750+150" }));
    EXPECT_EQ(trackAt(0)->getChannel(), -1) << "notes on two channels";
}

// Counts its reports and, as the progress dialog's Abort button would, raises
// the abort flag at the one the test chose (0: never).
class AbortingProgress : public UProgressTarget {
public:
    explicit AbortingProgress(int abortAt = 0) : abortAt(abortAt) { }
    void setMax(int newMaximum) override { maximum = newMaximum; }
    void setValue(int position) override {
        ++reports;
        climbs = climbs && position >= last && position <= maximum;
        last = position;
        if (reports == abortAt) abort();
    }

    int abortAt { 0 };
    int maximum { 0 };
    int reports { 0 };
    int last { 0 };
    bool climbs { true };
};

// A master track of 100 BPM in 3/4 and three tracks of notes with their note-offs.
Bytes songOfThreeTracks() {
    const Bytes master { 0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,  // 600000 microseconds
                         0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00 };
    std::vector<Bytes> tracks;
    for (std::uint8_t channel = 0; channel < 3; ++channel) {
        Bytes data;
        for (int note = 0; note < 5000; ++note) {
            const auto key = static_cast<std::uint8_t>(40 + note % 40);
            for (const std::uint8_t byte : { std::uint8_t { 0x00 }, static_cast<std::uint8_t>(0x90 | channel), key,
                                             std::uint8_t { 90 }, std::uint8_t { 0x3C }, key, std::uint8_t { 0 } })
                data.push_back(byte);
        }
        tracks.push_back(trackChunk(withEndOfTrack(data, 0)));
    }
    return midiFileOf({ trackChunk(master), tracks[0], tracks[1], tracks[2] });
}

TEST_F(MidiFileImport, AnImportAbortedAtAnyReportLeavesTheProjectAsItWas) {
    const Bytes song = songOfThreeTracks();
    AbortingProgress whole;
    ASSERT_TRUE(import(song, false, &whole));
    ASSERT_EQ(trackCount(), 3);
    EXPECT_EQ(whole.maximum, static_cast<int>(song.size()));
    EXPECT_TRUE(whole.climbs) << "the position only climbs, to the file's size at most";
    EXPECT_EQ(whole.getUseCount(), 0);
    EXPECT_EQ(whole.getAbortFlag(), nullptr) << "the flag is the import's only while it runs";
    // The first report comes before the header is read, the last one while the last track's parts are built.
    const int reports = whole.reports;
    ASSERT_GT(reports, 4);
    for (const bool merge : { false, true }) {
        for (const int abortAt : { 1, 2, reports / 2, reports }) {
            SCOPED_TRACE((merge ? "merging, abort at report " : "abort at report ") + std::to_string(abortAt));
            root.reset(new MRoot("Song"));
            auto* kept = static_cast<MMidiTrackEvent*>(MMidiTrackKind::createTrackType(root.get()));
            static_cast<MListNode*>(root->getNode())->insertEvent(kept);
            const double length = root->getLength();
            AbortingProgress progress(abortAt);
            EXPECT_FALSE(import(song, merge, &progress));
            EXPECT_TRUE(aborted);
            EXPECT_EQ(progress.reports, abortAt) << "nothing more is reported";
            ASSERT_EQ(trackCount(), 1);
            EXPECT_EQ(trackAt(0), kept);
            EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
            EXPECT_EQ(root->getTempoTrack()->getEntryCount(), 1);
            EXPECT_NEAR(root->getTempoTrack()->getTempoAt(0.0), 120.0, 1e-3);
            ASSERT_EQ(root->getSignatureTrack()->getCount(), 1);
            EXPECT_EQ(root->getSignatureTrack()->getFirst()->numerator, 4);
            EXPECT_EQ(root->getLength(), length);
        }
    }
}

}  // namespace
}  // namespace miditest
