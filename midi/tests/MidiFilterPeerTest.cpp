// The MIDI file filter on files csvmidi made: tracks, parts split on bar
// lines, channels and the tempo map of an import; exports read back by
// midicsv and python3-mido, and rendered by FluidSynth with the TimGM6mb
// bank, loud where the notes are.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "midi/MMidiFilter.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "midi/tests/MidiFileLog.h"
#include "midi/tests/MidiSocketFixture.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoEntry.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace miditest {
namespace {

using testsupport::runCommand;

constexpr const char* python = "/usr/bin/python3";
constexpr const char* soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string csvHeader(int format, int tracks, int division) {
    return "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks) + ", " + std::to_string(division) +
           "\n";
}

class MidiFilterPeer : public MidiStudioTest {
protected:
    bool import(const std::string& csv, bool merge = false) {
        const Bytes file = csvmidi(csv);
        EXPECT_FALSE(file.empty()) << "csvmidi refused the fixture";
        return importBytes(file, merge);
    }
    bool importBytes(const Bytes& file, bool merge = false) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeBytes(file.data(), static_cast<int>(file.size()));
        FSharedHolder<MMidiFilter> filter(new MMidiFilter());
        filter->setOptions(merge ? MMidiFilter::mergeOption : 0);
        filter->setStream(stream.get());
        return filter->read(root.get());
    }
    Bytes exportBytes() {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        FSharedHolder<MMidiFilter> filter(new MMidiFilter());
        filter->setStream(stream.get());
        if (!filter->write(root.get())) return {};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream->getData());
        return Bytes(bytes, bytes + stream->getLength());
    }
    MDataNode* tracks() const { return root->getNode(); }
    MMidiTrackEvent* trackAt(int index) const {
        return index < tracks()->getEventCount() ? dynamic_cast<MMidiTrackEvent*>(tracks()->getEventAt(index))
                                                 : nullptr;
    }
    // Each part as "start-end:" and its events as "key@start+length" (part-local ticks).
    static std::string partsOf(const MMidiTrackEvent* track) {
        std::ostringstream text;
        const MDataNode* parts = track->getNode();
        for (int p = 0; p < parts->getEventCount(); ++p) {
            const MEvent* part = parts->getEventAt(p);
            text << (p ? " " : "") << part->getStart() << "-" << part->getStart() + part->getLength() << ":";
            const MDataNode* events = part->getNode();
            for (int e = 0; e < events->getEventCount(); ++e) {
                const auto* event = static_cast<const MMidiEvent*>(events->getEventAt(e));
                text << " " << int { event->getData1() } << "@" << event->getStart();
                if (dynamic_cast<const MMidiNote*>(event)) text << "+" << event->getLength();
            }
        }
        return text.str();
    }
    // A MIDI track of the project, counting in its bars, with one part from tick 0.
    MMidiPartEvent* addTrack(const char* name) {
        auto* track = static_cast<MMidiTrackEvent*>(MMidiTrackKind::createTrackType(root.get()));
        track->setName(name);
        auto* part = new MMidiPartEvent(name, track->getNode()->getTimeDomain());
        part->setStart(0.0);
        part->setLength(7680.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        static_cast<MListNode*>(tracks())->insertEvent(track);
        return part;
    }
    static void addNote(MMidiPartEvent* part, double start, double length, int key, int velocity = 100) {
        auto* note = new MMidiNote();
        note->setData1(static_cast<std::uint8_t>(key));
        note->setData2(static_cast<std::uint8_t>(velocity));
        note->setLength(length);
        note->setStart(start);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
};

TEST_F(MidiFilterPeer, A96PpqFileIsScaledTo480) {
    ASSERT_TRUE(import(csvHeader(1, 1, 96) + "1, 0, Start_track\n1, 96, Note_on_c, 0, 60, 90\n"
                                             "1, 192, Note_off_c, 0, 60, 0\n1, 192, End_track\n0, 0, End_of_file\n"));
    ASSERT_EQ(tracks()->getEventCount(), 1);
    EXPECT_EQ(partsOf(trackAt(0)), "0-1920: 60@480+480");
}

TEST_F(MidiFilterPeer, ALongGapSplitsThePartsOnBarLines) {
    // Bar n starts at (n - 1) x 1920 ticks; the file counts 480 per quarter.
    const auto fixture = [](long lastEnd) {
        return csvHeader(1, 1, 480) + "1, 0, Start_track\n1, 0, Title_t, \"Piano\"\n" +
               "1, 0, Note_on_c, 0, 60, 90\n1, 1920, Note_off_c, 0, 60, 0\n" +  // bar 1
               "1, 1920, Note_on_c, 0, 62, 90\n1, 2880, Note_off_c, 0, 62, 0\n" +  // to beat 3 of bar 2
               "1, 36480, Note_on_c, 0, 64, 90\n1, " + std::to_string(lastEnd) + ", Note_off_c, 0, 64, 0\n1, " +
               std::to_string(lastEnd) + ", End_track\n0, 0, End_of_file\n";
    };
    ASSERT_TRUE(import(fixture(38880)));  // to beat 2 of bar 21
    ASSERT_EQ(tracks()->getEventCount(), 1);
    EXPECT_EQ(trackAt(0)->getName()->getChars(), std::string("Piano"));
    EXPECT_EQ(partsOf(trackAt(0)), "0-3840: 60@0+1920 62@1920+960 36480-40320: 64@0+2400");
    root.reset(new MRoot("Song"));
    ASSERT_TRUE(import(fixture(40320)));  // to the start of bar 22
    EXPECT_EQ(partsOf(trackAt(0)), "0-3840: 60@0+1920 62@1920+960 36480-42240: 64@0+3840");
}

TEST_F(MidiFilterPeer, ChannelsOfTheTracks) {
    ASSERT_TRUE(import(csvHeader(0, 1, 480) + "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n"
                                              "1, 0, Note_on_c, 9, 36, 90\n1, 480, Note_off_c, 0, 60, 0\n"
                                              "1, 480, Note_off_c, 9, 36, 0\n1, 480, End_track\n0, 0, End_of_file\n"));
    ASSERT_EQ(tracks()->getEventCount(), 1);
    EXPECT_EQ(trackAt(0)->getChannel(), -1) << "a format 0 track on channels 1 and 10";
    root.reset(new MRoot("Song"));
    ASSERT_TRUE(import(csvHeader(1, 2, 480) + "1, 0, Start_track\n1, 0, Title_t, \"Name only\"\n1, 0, End_track\n" +
                       "2, 0, Start_track\n2, 0, Program_c, 2, 5\n2, 0, Note_on_c, 2, 60, 90\n" +
                       "2, 480, Note_off_c, 2, 60, 0\n2, 480, End_track\n0, 0, End_of_file\n"));
    ASSERT_EQ(tracks()->getEventCount(), 1) << "a track of just a name adds none";
    EXPECT_EQ(trackAt(0)->getChannel(), 2);
}

TEST_F(MidiFilterPeer, NotesStillSoundingAtTheEnd) {
    // Two notes of one key, both on before the first note-off: that closes the newer one.
    ASSERT_TRUE(import(csvHeader(1, 1, 480) + "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n" +
                       "1, 240, Note_on_c, 0, 60, 90\n1, 480, Note_off_c, 0, 60, 0\n1, 1920, End_track\n" +
                       "0, 0, End_of_file\n"));
    EXPECT_EQ(partsOf(trackAt(0)), "0-3840: 60@0+1920 60@240+240");
    // Without an end-of-track event the sounding note is dropped.
    root.reset(new MRoot("Song"));
    Bytes file = csvmidi(csvHeader(1, 1, 480) + "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n" +
                         "1, 100, Note_on_c, 0, 62, 90\n1, 200, Note_off_c, 0, 62, 0\n1, 200, End_track\n" +
                         "0, 0, End_of_file\n");
    ASSERT_GE(file.size(), 4u);
    file.resize(file.size() - 4);  // delta 0, FF 2F 00
    file[21] = static_cast<std::uint8_t>(file[21] - 4);
    ASSERT_TRUE(importBytes(file));
    EXPECT_EQ(partsOf(trackAt(0)), "0-1920: 62@100+100");
}

TEST_F(MidiFilterPeer, TheFileTakesOverTheTempoMapUnlessAMergeMeetsOne) {
    const std::string fixture =
        csvHeader(1, 2, 480) + "1, 0, Start_track\n1, 0, Tempo, 600000\n" +
        "1, 0, Time_signature, 3, 2, 24, 8\n1, 960, Tempo, 0\n1, 1440, Time_signature, 0, 2, 24, 8\n" +
        "1, 1920, Tempo, 400000\n1, 1920, End_track\n2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 90\n" +
        "2, 480, Note_off_c, 0, 60, 0\n2, 480, End_track\n0, 0, End_of_file\n";
    ASSERT_TRUE(import(fixture));
    EXPECT_NEAR(root->getTempoTrack()->getTempoAt(0.0), 100.0, 1e-3);
    EXPECT_NEAR(root->getTempoTrack()->getTempoAt(1000.0), 100.0, 1e-3) << "a tempo of 0 is ignored";
    EXPECT_NEAR(root->getTempoTrack()->getTempoAt(2000.0), 150.0, 1e-3);
    EXPECT_EQ(root->getSignatureTrack()->getCount(), 1) << "a signature of 0 beats is ignored";
    EXPECT_EQ(root->getSignatureTrack()->getFirst()->numerator, 3);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0) << "a new project's import is no undo step";

    root.reset(new MRoot("Song"));
    ASSERT_TRUE(root->getTempoTrack()->insertStepTempo(90.0f, 3840.0));
    ASSERT_TRUE(import(fixture, true));
    EXPECT_NEAR(root->getTempoTrack()->getTempoAt(0.0), 120.0, 1e-3);
    EXPECT_NEAR(root->getTempoTrack()->getTempoAt(4000.0), 90.0, 1e-3);
    EXPECT_EQ(root->getSignatureTrack()->getFirst()->numerator, 4);
    EXPECT_EQ(tracks()->getEventCount(), 1);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
}

TEST_F(MidiFilterPeer, RefusesSmpteAndZeroDivisions) {
    EXPECT_FALSE(import(csvHeader(1, 1, 59176) + "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n1, 0, End_track\n"
                                                 "0, 0, End_of_file\n"));
    EXPECT_FALSE(import(csvHeader(1, 1, 0) + "1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n1, 0, End_track\n"
                                             "0, 0, End_of_file\n"));
    EXPECT_EQ(tracks()->getEventCount(), 0);
}

TEST_F(MidiFilterPeer, AConstantTempoIsWrittenInTheMasterTrackOnly) {
    MMidiPartEvent* part = addTrack("Keys");
    addNote(part, 0.0, 480.0, 60);
    addNote(part, 480.0, 480.0, 64);
    addNote(part, 960.0, 960.0, 67);
    addTrack("Muted");
    trackAt(1)->setMuted(true);
    addNote(static_cast<MMidiPartEvent*>(trackAt(1)->getNode()->getEventAt(0)), 0.0, 480.0, 40);
    addTrack("Empty");
    const Bytes file = exportBytes();
    ASSERT_FALSE(file.empty());
    const std::string csv = midicsv(file);
    EXPECT_NE(csv.find("0, 0, Header, 1, 2, 480"), std::string::npos) << csv;
    EXPECT_NE(csv.find("1, 0, Title_t, \"Master Track\"\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8"),
              std::string::npos)
        << csv;
    EXPECT_EQ(csv.find("Tempo Track"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Muted"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2, 0, Title_t, \"Keys\"\n2, 0, Note_on_c, 0, 60, 100"), std::string::npos) << csv;
    // Each note-on has its note-on of velocity 0, written with running status.
    // The player's note length correction (2 ticks at 480 per second) shortens the notes.
    EXPECT_NE(csv.find("2, 476, Note_on_c, 0, 60, 0"), std::string::npos) << csv;
    EXPECT_NE(hex(file.data(), static_cast<int>(file.size())).find("90 3C 64 83 5C 3C 00"), std::string::npos);
}

TEST_F(MidiFilterPeer, ARampIsWrittenInQuarterSteps) {
    TTempoTrack* tempi = root->getTempoTrack();
    ASSERT_TRUE(tempi->insertTempo(60.0f, 1920.0, TTempoEntry::kLinear));
    ASSERT_TRUE(root->getSignatureTrack()->setSignature(3840, 3, 4) >= 0);
    addNote(addTrack("Keys"), 0.0, 480.0, 60);
    const Bytes file = exportBytes();
    ASSERT_FALSE(file.empty());
    const std::string csv = midicsv(file);
    std::string tempoTrack;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("2, ", 0) == 0 && line.find("Tempo,") != std::string::npos) tempoTrack += line + "\n";
    const auto microseconds = [&](double tick) {
        return std::to_string(static_cast<long>(std::trunc(60.0 / tempi->getTempoAt(tick) * 1e6)));
    };
    EXPECT_EQ(tempoTrack, "2, 0, Tempo, 500000\n2, 480, Tempo, " + microseconds(480) + "\n2, 960, Tempo, " +
                              microseconds(960) + "\n2, 1440, Tempo, " + microseconds(1440) +
                              "\n2, 1920, Tempo, 1000000\n")
        << csv;
    EXPECT_NE(csv.find("2, 0, Title_t, \"Tempo Track\""), std::string::npos) << csv;
}

TEST_F(MidiFilterPeer, AProjectWithoutPlayableMidiTracksExportsNothing) {
    EXPECT_TRUE(exportBytes().empty());
    addTrack("Muted");
    trackAt(0)->setMuted(true);
    EXPECT_TRUE(exportBytes().empty());
}

// The export as python3-mido reads it: note-ons with their times in seconds.
TEST_F(MidiFilterPeer, MidoReadsTheNotesAtTheirSeconds) {
    ASSERT_TRUE(root->getTempoTrack()->insertStepTempo(60.0f, 1920.0));
    MMidiPartEvent* part = addTrack("Keys");
    addNote(part, 0.0, 480.0, 60);
    addNote(part, 1920.0, 480.0, 62);
    addNote(part, 2400.0, 480.0, 64);
    const Bytes file = exportBytes();
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("out.mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::ofstream(folder.file("notes.py")) << "import sys, mido\nseconds = 0.0\n"
                                              "for message in mido.MidiFile(sys.argv[1]):\n"
                                              "    seconds += message.time\n"
                                              "    if message.type == 'note_on' and message.velocity > 0:\n"
                                              "        print(message.note, round(seconds, 4))\n";
    const std::string printed = runCommand("timeout 20 " + std::string(python) + " " + folder.file("notes.py") + " " +
                                           folder.file("out.mid") + " 2>&1");
    EXPECT_EQ(printed, "60 0.0\n62 2.0\n64 3.0\n");
}

// FluidSynth plays the export: sound while the notes play, silence after.
TEST_F(MidiFilterPeer, FluidSynthRendersTheExportLoudWhereTheNotesAre) {
    if (!std::ifstream(soundFont)) GTEST_SKIP() << "no TimGM6mb bank";
    MMidiPartEvent* part = addTrack("Keys");
    for (int i = 0; i < 4; ++i) addNote(part, 480.0 * i, 480.0, 60 + 4 * i, 120);  // two seconds of notes
    auto* last = new MMidiNote();
    last->setData1(40);
    last->setData2(1);
    last->setStart(7000.0);  // a quiet note at 7.3 s ends the file after a silence
    last->setLength(10.0);
    static_cast<MListNode*>(part->getNode())->insertEvent(last);
    const Bytes file = exportBytes();
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("out.mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    runCommand("timeout 60 fluidsynth -ni -g 1 -r 44100 -F " + folder.file("out.wav") + " " + soundFont + " " +
               folder.file("out.mid") + " >/dev/null 2>&1");
    const auto rms = [&](const char* range) {
        const std::string stat =
            runCommand("timeout 20 sox " + folder.file("out.wav") + " -n trim " + range + " stat 2>&1");
        const auto at = stat.find("RMS     amplitude:");
        return at == std::string::npos ? -1.0 : std::stod(stat.substr(at + 18));
    };
    const double notes = rms("0.1 1.5");
    const double silence = rms("5.5 1.5");
    EXPECT_GT(notes, 0.01) << midicsv(file);
    EXPECT_GE(silence, 0.0);
    EXPECT_LT(silence, notes / 100.0);
}

}  // namespace
}  // namespace miditest
