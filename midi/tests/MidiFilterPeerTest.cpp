// The MIDI file filter on files csvmidi made: tracks, parts split on bar
// lines, channels and the tempo map of an import; exports read back by
// midicsv and python3-mido, and rendered by FluidSynth with the TimGM6mb
// bank, loud where the notes are.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MTrackList.h"
#include "graphed/GActionProcessor.h"
#include "midi/MMidiFilter.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "midi/tests/MidiFileLog.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoEntry.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace miditest {
namespace {

using testsupport::runCommand;

constexpr const char* python = "/usr/bin/python3";
constexpr const char* soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string csvHeader(int format, int tracks, int division) {
    return "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks) + ", " + std::to_string(division) +
           "\n";
}

// midicsv's text split into its comma-separated fields, spaces trimmed.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) {
        const auto first = field.find_first_not_of(' ');
        fields.push_back(first == std::string::npos ? "" : field.substr(first));
    }
    return fields;
}

// What a file says in time, as midicsv prints it: the channel events of each
// named track and the tempo map, each as "tick kind values" at 480 ticks per
// quarter (the file's ticks scaled by 480 / its division), sorted within a
// track so that the order of events on one tick does not count. A note-on of
// velocity 0 and a note-off are one "off".
std::map<std::string, std::vector<std::string>> timeline(const std::string& csv) {
    std::map<std::string, std::vector<std::string>> lines;
    std::map<std::string, std::string> names;
    double scale = 1.0;
    std::istringstream text(csv);
    for (std::string line; std::getline(text, line);) {
        const std::vector<std::string> field = fieldsOf(line);
        if (field.size() < 4) continue;
        const std::string& kind = field[2];
        if (kind == "Header") scale = 480.0 / std::stod(field[5]);
        if (kind == "Title_t") {
            names[field[0]] = field[3];
            std::erase(names[field[0]], '"');
        }
        const std::string tick = std::to_string(std::stod(field[1]) * scale);
        if (kind == "Tempo") {
            lines["tempo"].push_back(tick + " tempo " + field[3]);
            continue;
        }
        std::string event;
        if (kind == "Note_off_c" || (kind == "Note_on_c" && field[5] == "0")) {
            event = "off " + field[3] + " " + field[4];
        } else if (kind == "Note_on_c" || kind == "Control_c" || kind == "Pitch_bend_c" || kind == "Program_c") {
            event = kind;
            for (std::size_t at = 3; at < field.size(); ++at) event += " " + field[at];
        }
        if (!event.empty()) lines[field[0]].push_back(tick + " " + event);
    }
    std::map<std::string, std::vector<std::string>> named;
    for (auto& [track, events] : lines) {
        std::sort(events.begin(), events.end());
        named[track == "tempo" ? track : names[track]] = events;
    }
    return named;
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
    // A MIDI track of the project (or of a folder's list), counting in its bars, with one part from tick 0.
    MMidiPartEvent* addTrack(const char* name, MDataNode* list = nullptr) {
        auto* track = static_cast<MMidiTrackEvent*>(MMidiTrackKind::createTrackType(root.get()));
        track->setName(name);
        auto* part = new MMidiPartEvent(name, track->getNode()->getTimeDomain());
        part->setStart(0.0);
        part->setLength(7680.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        static_cast<MListNode*>(list ? list : tracks())->insertEvent(track);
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

TEST_F(MidiFilterPeer, EightTracksKeepTheirOrderInTheProjectAndTheExport) {
    const std::vector<std::string> names { "Legato",   "Doubles",  "Transp", "Veloc",
                                           "DelNotes", "Dissolve", "QEnds",  "FixLen" };
    std::string csv = csvHeader(1, static_cast<int>(names.size()), 480);
    for (std::size_t at = 0; at < names.size(); ++at) {
        const std::string track = std::to_string(at + 1) + ", ";
        const std::string key = std::to_string(60 + at);
        csv += track + "0, Start_track\n" + track + "0, Title_t, \"" + names[at] + "\"\n" + track +
               "0, Note_on_c, 0, " + key + ", 90\n" + track + "480, Note_off_c, 0, " + key + ", 0\n" + track +
               "480, End_track\n";
    }
    ASSERT_TRUE(import(csv + "0, 0, End_of_file\n"));
    ASSERT_EQ(tracks()->getEventCount(), static_cast<int>(names.size()));
    std::string expected;
    for (const std::string& name : names) expected += name + " ";
    std::string imported;
    for (std::size_t at = 0; at < names.size(); ++at)
        imported += std::string(trackAt(static_cast<int>(at))->getName()->getChars()) + " ";
    EXPECT_EQ(imported, expected);
    std::string exported;
    std::istringstream lines(midicsv(exportBytes()));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> field = fieldsOf(line);
        if (field.size() > 3 && field[2] == "Title_t" && field[0] != "1") exported += field[3] + " ";
    }
    std::erase(exported, '"');
    EXPECT_EQ(exported, expected);
}

// Import then export: every note, controller, program change and tempo lands
// on its own tick, whatever the file's division and tempo changes, and every
// tempo keeps its microseconds.
TEST_F(MidiFilterPeer, ARoundTripMovesNoEventByATick) {
    struct Case {
        int division;
        // Tempo changes: tick, microseconds per quarter.
        std::vector<std::pair<int, int>> tempi;
        // Note starts and lengths step by these; odd ones catch a rounding down.
        int step;
        int length;
    };
    const Case cases[] = {
        { 96, { { 0, 500000 }, { 193, 400000 } }, 37, 23 },
        { 480, { { 0, 600000 }, { 965, 400000 }, { 3001, 750000 } }, 241, 139 },
        { 960, { { 0, 500000 }, { 1922, 750000 } }, 482, 302 },
        // Tempi of no whole number of microseconds in single precision keep their digits.
        { 480, { { 0, 666666 }, { 1441, 333333 }, { 2883, 428571 }, { 3500, 857142 } }, 241, 139 },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE("division " + std::to_string(item.division));
        std::string csv = csvHeader(1, 2, item.division) + "1, 0, Start_track\n";
        for (const auto& [tick, tempo] : item.tempi)
            csv += "1, " + std::to_string(tick) + ", Tempo, " + std::to_string(tempo) + "\n";
        csv += "1, " + std::to_string(item.tempi.back().first) +
               ", End_track\n2, 0, Start_track\n2, 0, Title_t, \"Keys\"\n";
        // Even ticks only at 960 per quarter: the export counts 480.
        std::vector<std::pair<int, std::string>> events { { 0, "Program_c, 3, 17" },
                                                          { item.step * 5 + 4, "Pitch_bend_c, 3, 9000" } };
        for (int note = 0; note < 28; ++note) {
            const int start = item.step * note;
            const std::string key = std::to_string(48 + note);
            events.emplace_back(start, "Note_on_c, 3, " + key + ", " + std::to_string(40 + note));
            events.emplace_back(start + item.length + 2 * note, "Note_off_c, 3, " + key + ", 0");
            if (note % 7 == 3) events.emplace_back(start + 2, "Control_c, 3, 7, " + std::to_string(note));
        }
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [tick, text] : events) csv += "2, " + std::to_string(tick) + ", " + text + "\n";
        csv += "2, " + std::to_string(events.back().first) + ", End_track\n0, 0, End_of_file\n";
        root.reset(new MRoot("Song"));
        const Bytes original = csvmidi(csv);
        ASSERT_FALSE(original.empty()) << csv;
        ASSERT_TRUE(importBytes(original));
        const Bytes exported = exportBytes();
        ASSERT_FALSE(exported.empty());
        const auto before = timeline(midicsv(original));
        const auto after = timeline(midicsv(exported));
        ASSERT_TRUE(after.count("Keys") && after.count("tempo")) << midicsv(exported);
        EXPECT_EQ(after.at("Keys"), before.at("Keys"));
        EXPECT_EQ(after.at("tempo"), before.at("tempo"));
    }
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

// 25 frames of 40 ticks (0xE728) count milliseconds: a note from 500 to 750 lies at
// 480 + 240 ticks of the project's 120 BPM. No division, or 32 frames a second, is refused.
TEST_F(MidiFilterPeer, ReadsSmpteDivisionsBySecondsAndRefusesZeroDivisionsAndUnknownRates) {
    const std::string notes = "1, 0, Start_track\n1, 500, Note_on_c, 0, 60, 90\n1, 750, Note_off_c, 0, 60, 0\n"
                              "1, 750, End_track\n0, 0, End_of_file\n";
    ASSERT_TRUE(import(csvHeader(1, 1, 0xE728) + notes));
    ASSERT_EQ(tracks()->getEventCount(), 1);
    EXPECT_EQ(partsOf(trackAt(0)), "0-1920: 60@480+240");
    root.reset(new MRoot("Song"));
    EXPECT_FALSE(import(csvHeader(1, 1, 0) + notes));
    EXPECT_FALSE(import(csvHeader(1, 1, 0xE028) + notes));
    EXPECT_EQ(tracks()->getEventCount(), 0);
}

// A controller on the bar line where a part's last note ends, then a gap that
// splits the part there (7104 ticks at 96 per quarter, as in a real file of the
// openttd-openmsx set): the first part reaches over the controller, and the round
// trip gives midicsv every event on its tick, the controller's too.
TEST_F(MidiFilterPeer, AControllerOnTheBarLineBeforeALongGapSurvivesTheRoundTrip) {
    // 96 ticks per quarter: a bar of 4/4 is 384 ticks; 21120 is the start of bar 56.
    std::string csv = csvHeader(1, 2, 96) + "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n" +
                      "2, 0, Start_track\n2, 0, Title_t, \"Strings\"\n2, 0, Control_c, 7, 7, 100\n";
    for (int bar = 0; bar < 55; ++bar) {
        const std::string on = std::to_string(bar * 384);
        const std::string off = std::to_string(bar * 384 + 384);
        csv += "2, " + on + ", Note_on_c, 7, 60, 80\n2, " + off + ", Note_off_c, 7, 60, 0\n";
    }
    csv += "2, 21120, Control_c, 7, 7, 96\n"  // on the bar line the last note ends on
           "2, 28224, Note_on_c, 7, 64, 80\n2, 28608, Note_off_c, 7, 64, 0\n"  // 7104 ticks later
           "2, 28608, Control_c, 7, 7, 90\n2, 28608, End_track\n0, 0, End_of_file\n";
    const Bytes original = csvmidi(csv);
    ASSERT_FALSE(original.empty()) << csv;
    ASSERT_TRUE(importBytes(original));
    ASSERT_EQ(tracks()->getEventCount(), 1);
    const MDataNode* parts = trackAt(0)->getNode();
    ASSERT_EQ(parts->getEventCount(), 2) << partsOf(trackAt(0));
    // 21120 file ticks are 105600 of the project's; the first part ends a bar past them.
    EXPECT_EQ(parts->getEventAt(0)->getStart() + parts->getEventAt(0)->getLength(), 105600.0 + 1920.0);
    const Bytes exported = exportBytes();
    ASSERT_FALSE(exported.empty());
    const auto before = timeline(midicsv(original));
    const auto after = timeline(midicsv(exported));
    ASSERT_TRUE(after.count("Strings")) << midicsv(exported);
    EXPECT_EQ(after.at("Strings"), before.at("Strings"));
    EXPECT_EQ(after.at("Strings").size(), 2u * 56 + 3) << "every note's on and off and the three controllers";
}

// A folder track's MIDI tracks are exported in their place (a muted folder's
// are not), and a track's bank and program open its chunk as the track sends
// them when it starts: bank select's low byte, its high byte, the program.
TEST_F(MidiFilterPeer, FolderTracksAndEachTracksBankAndProgramAreExported) {
    addNote(addTrack("Keys"), 0.0, 480.0, 60);
    trackAt(0)->setBank(130);
    trackAt(0)->setProgram(5);
    const auto addFolder = [&](const char* name, bool muted) {
        auto* list = new MTrackList(name);
        auto* folder = new MTrackEvent(list, nullptr);
        list->release();
        folder->setMuted(muted);
        static_cast<MListNode*>(tracks())->insertEvent(folder);
        return folder->getNode();
    };
    addNote(addTrack("Inner", addFolder("Folder", false)), 480.0, 480.0, 62);
    addNote(addTrack("Hidden", addFolder("Muted Folder", true)), 0.0, 480.0, 64);
    addNote(addTrack("After"), 960.0, 480.0, 65);

    const Bytes file = exportBytes();
    ASSERT_FALSE(file.empty());
    const std::string csv = midicsv(file);
    EXPECT_NE(csv.find("2, 0, Title_t, \"Keys\"\n2, 0, Control_c, 0, 32, 2\n2, 0, Control_c, 0, 0, 1\n"
                       "2, 0, Program_c, 0, 5\n2, 0, Note_on_c, 0, 60, 100"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("3, 0, Title_t, \"Inner\"\n3, 480, Note_on_c, 0, 62, 100"), std::string::npos) << csv;
    EXPECT_NE(csv.find("4, 0, Title_t, \"After\""), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Hidden"), std::string::npos) << csv;
    EXPECT_NE(csv.find("0, 0, Header, 1, 4, 480"), std::string::npos) << "the header counts the tracks written";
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
    // The notes keep their lengths: the player's length correction is for devices, not files.
    EXPECT_NE(csv.find("2, 480, Note_on_c, 0, 60, 0"), std::string::npos) << csv;
    EXPECT_NE(hex(file.data(), static_cast<int>(file.size())).find("90 3C 64 83 60 3C 00"), std::string::npos);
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
        return std::to_string(std::lround(60.0 / tempi->getTempoAt(tick) * 1e6));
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
