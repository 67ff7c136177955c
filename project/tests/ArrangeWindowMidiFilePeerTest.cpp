// The project window's MIDI file commands: "Import MIDI File" asks whether a
// new project should take the file and imports into this one as one undo
// step, tells when the file is no MIDI file and leaves the project as it was
// when the user aborts; "Export MIDI File" writes the MIDI tracks to the file
// the user chooses (read back by midicsv), tells when there are none, and
// leaves a file already there as it was when the export fails.

#include "testsupport/project/ArrangeWindowFixture.h"

#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using testsupport::runCommand;

// The fixture's user, who also picks the files the test names.
class FilePickingUser : public ScriptedUser {
public:
    FNPath* chooseFileToOpen(const char* title, const FFileType*, FNPath*) override {
        titles.emplace_back(title);
        return toOpen.empty() ? nullptr : new FNPath(toOpen.c_str(), FNPath::fileKind);
    }
    FNPath* chooseFileToSave(const char* title, const FFileType*, FNPath*) override {
        titles.emplace_back(title);
        return toSave.empty() ? nullptr : new FNPath(toSave.c_str(), FNPath::fileKind);
    }
    void beginAbortableProgress(const char* title, const char* text, long long) override {
        progress.push_back(std::string(title) + " " + text);
    }
    // The Abort button, pressed as soon as the dialog shows.
    bool progressAborted() override { return abortProgress; }

    std::string toOpen;
    std::string toSave;
    std::vector<std::string> titles;
    std::vector<std::string> progress;
    bool abortProgress { false };
};

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ArrangeWindowMidiFilePeerTest : public ArrangeWindowTest {
protected:
    void SetUp() override {
        ArrangeWindowTest::SetUp();
        fixtureUser = PProjectInteraction::install(&picker);
    }
    void TearDown() override {
        PProjectInteraction::install(fixtureUser);
        ArrangeWindowTest::TearDown();
    }
    int countMidiTracks() const {
        const MDataNode* tracks = document->getRoot()->getNode();
        int count = 0;
        for (int at = 0; at < tracks->getEventCount(); ++at)
            count += tracks->getEventAt(at)->isKindOf("MMidiTrackEvent") ? 1 : 0;
        return count;
    }
    MMidiTrackEvent* addMidiTrack() {
        MRoot* root = document->getRoot();
        auto* track = static_cast<MMidiTrackEvent*>(MMidiTrackKind::createTrackType(root));
        track->setName("Keys");
        auto* part = new MMidiPartEvent("Keys", track->getNode()->getTimeDomain());
        part->setStart(0.0);
        part->setLength(1920.0);
        auto* note = new MMidiNote();
        note->setData1(60);
        note->setData2(100);
        note->setStart(0.0);
        note->setLength(480.0);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        return track;
    }

    FilePickingUser picker;
    PProjectInteraction* fixtureUser { nullptr };
};

}  // namespace

TEST_F(ArrangeWindowMidiFilePeerTest, ImportAsksForANewProjectThenTakesTheFileAsOneStep) {
    ASSERT_NE(openProject(), nullptr);
    const std::string csv = folder.file("song.csv");
    picker.toOpen = folder.file("song.mid");
    std::ofstream(csv) << "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Title_t, \"Bass\"\n"
                          "1, 0, Note_on_c, 0, 40, 90\n1, 480, Note_off_c, 0, 40, 0\n1, 480, End_track\n"
                          "0, 0, End_of_file\n";
    runCommand("timeout 20 csvmidi " + csv + " " + picker.toOpen);
    EXPECT_EQ(command("File", "Import MIDI File", true), 1);
    picker.answer = 1;  // "Create": the application's to make
    EXPECT_EQ(command("File", "Import MIDI File", false), 0);
    ASSERT_FALSE(picker.questions.empty());
    EXPECT_EQ(picker.questions.back(), "Do you want to create a new project?");
    picker.answer = 3;  // "Cancel"
    EXPECT_EQ(command("File", "Import MIDI File", false), -1);
    EXPECT_EQ(countMidiTracks(), 0);
    const int steps = undoCount();
    picker.answer = 2;  // "No": into this project
    EXPECT_EQ(command("File", "Import MIDI File", false), 1);
    ASSERT_FALSE(picker.titles.empty());
    EXPECT_EQ(picker.titles.back(), "Import MIDI");
    EXPECT_EQ(countMidiTracks(), 1);
    EXPECT_EQ(undoCount(), steps + 1);
    picker.toOpen.clear();
    EXPECT_EQ(command("File", "Import MIDI File", false), -1) << "no file chosen";
}

// A file cut in its header, with a chunk before it, of no time division or of an SMPTE
// frame rate that does not exist, is refused aloud with its reason and imports nothing.
TEST_F(ArrangeWindowMidiFilePeerTest, ImportTellsWhyAFileIsRefused) {
    ASSERT_NE(openProject(), nullptr);
    picker.answer = 2;  // "No": into this project
    const std::string header("MThd\0\0\0\6\0\1\0\1\1\xE0", 14);
    const std::string track("MTrk\0\0\0\4\0\xFF\x2F\0", 12);
    const auto divided = [&](const char* division) { return header.substr(0, 12) + std::string(division, 2) + track; };
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } files[] {
        { "cut.mid", header.substr(0, 10), "Its header is damaged or cut short." },
        { "riff.mid", std::string("RIFF\0\0\0\4RMID", 12) + header,
          "It does not begin with the header of a MIDI file." },
        { "zero.mid", divided("\0\0"), "Its time division of 0 ticks gives no time to its events." },
        { "rate.mid", divided("\xE0\x28"),
          "Its SMPTE time division has a frame rate other than 24, 25, 29.97 and 30 frames per second." },
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        picker.toOpen = folder.file(file.name);
        testsupport::writeFile(picker.toOpen, file.bytes);
        const int steps = undoCount();
        EXPECT_EQ(command("File", "Import MIDI File", false), -1);
        ASSERT_FALSE(picker.questions.empty());
        EXPECT_EQ(picker.questions.back(), "Invalid MIDI file \"" + std::string(file.name) + "\" !\n" + file.reason);
        EXPECT_EQ(countMidiTracks(), 0);
        EXPECT_EQ(undoCount(), steps);
    }
}

// A file whose second track chunk the file cuts short imports what was read of it, in one
// step, and says the file is damaged towards its end; an SMPTE file imports without a word.
TEST_F(ArrangeWindowMidiFilePeerTest, ImportKeepsWhatWasReadOfACutFileAndSaysSo) {
    ASSERT_NE(openProject(), nullptr);
    picker.answer = 2;  // "No": into this project
    const std::string csv = folder.file("song.csv");
    const std::string whole = folder.file("whole.mid");
    std::ofstream(csv) << "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
                          "2, 0, Start_track\n2, 0, Note_on_c, 0, 40, 90\n2, 480, Note_off_c, 0, 40, 0\n"
                          "2, 480, Note_on_c, 0, 42, 90\n2, 960, Note_off_c, 0, 42, 0\n2, 960, End_track\n"
                          "0, 0, End_of_file\n";
    runCommand("timeout 20 csvmidi " + csv + " " + whole);
    const std::string bytes = testsupport::contentsOf(whole);
    ASSERT_GT(bytes.size(), 40u) << "csvmidi made the file";
    picker.toOpen = folder.file("cut.mid");
    // Cut in the second note-off: the first note stays.
    testsupport::writeFile(picker.toOpen, bytes.substr(0, bytes.size() - 6));
    const int steps = undoCount();
    EXPECT_EQ(command("File", "Import MIDI File", false), 1);
    ASSERT_FALSE(picker.questions.empty());
    EXPECT_EQ(picker.questions.back(), "The MIDI file \"cut.mid\" is damaged towards its end: what comes before the "
                                       "damage was imported, the rest is lost.");
    EXPECT_EQ(countMidiTracks(), 1);
    EXPECT_EQ(undoCount(), steps + 1);

    picker.questions.clear();
    picker.toOpen = folder.file("smpte.mid");
    testsupport::writeFile(picker.toOpen, bytes.substr(0, 12) + std::string("\xE7\x28", 2) + bytes.substr(14));
    EXPECT_EQ(command("File", "Import MIDI File", false), 1);
    EXPECT_EQ(countMidiTracks(), 2);
    EXPECT_TRUE(picker.questions.empty() || picker.questions.back() == "Do you want to create a new project?")
        << picker.questions.back();
}

// The import shows its progress with Abort, named after the file; aborted, it leaves the project's
// tracks, undo steps and tempo as they were, and is not reported as done.
TEST_F(ArrangeWindowMidiFilePeerTest, AnAbortedImportLeavesTheProjectAsItWas) {
    ASSERT_NE(openProject(), nullptr);
    const std::string csv = folder.file("song.csv");
    picker.toOpen = folder.file("song.mid");
    std::ofstream(csv) << "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 600000\n1, 0, End_track\n"
                          "2, 0, Start_track\n2, 0, Note_on_c, 0, 40, 90\n2, 480, Note_off_c, 0, 40, 0\n"
                          "2, 480, End_track\n0, 0, End_of_file\n";
    runCommand("timeout 20 csvmidi " + csv + " " + picker.toOpen);
    picker.answer = 2;  // "No": into this project
    picker.abortProgress = true;
    const int steps = undoCount();
    const std::size_t questions = picker.questions.size();
    EXPECT_EQ(command("File", "Import MIDI File", false), -1);
    EXPECT_EQ(picker.progress, std::vector<std::string> { "Import MIDI song.mid" });
    EXPECT_EQ(picker.questions.size(), questions + 1) << "the new-project question, and no alert after it";
    EXPECT_EQ(countMidiTracks(), 0);
    EXPECT_EQ(undoCount(), steps);
    EXPECT_NEAR(document->getRoot()->getTempoTrack()->getTempoAt(0.0), 120.0, 1e-3);

    picker.abortProgress = false;
    EXPECT_EQ(command("File", "Import MIDI File", false), 1);
    EXPECT_EQ(countMidiTracks(), 1);
    EXPECT_NEAR(document->getRoot()->getTempoTrack()->getTempoAt(0.0), 100.0, 1e-3);
}

TEST_F(ArrangeWindowMidiFilePeerTest, ExportWritesTheMidiTracksOrTellsThereAreNone) {
    ASSERT_NE(openProject(), nullptr);
    picker.toSave = folder.file("out.mid");
    EXPECT_EQ(command("File", "Export MIDI File", true), -1);
    EXPECT_TRUE(picker.questions.empty()) << "a question of the menu tells nothing";
    EXPECT_EQ(command("File", "Export MIDI File", false), -1);
    ASSERT_FALSE(picker.questions.empty());
    EXPECT_EQ(picker.questions.back(), "This project contains no MIDI track!");
    EXPECT_FALSE(std::filesystem::exists(picker.toSave));

    addMidiTrack();
    EXPECT_EQ(command("File", "Export MIDI File", true), 1);
    EXPECT_EQ(command("File", "Export MIDI File", false), 1);
    EXPECT_EQ(picker.titles.back(), "Export MIDI File");
    const std::string csv = runCommand("timeout 20 midicsv " + picker.toSave + " 2>&1");
    EXPECT_NE(csv.find("2, 0, Title_t, \"Keys\"\n2, 0, Note_on_c, 0, 60, 100"), std::string::npos) << csv;
}

TEST_F(ArrangeWindowMidiFilePeerTest, AFailedExportLeavesTheFileThereAsItWas) {
    ASSERT_NE(openProject(), nullptr);
    picker.toSave = folder.file("kept.mid");
    std::ofstream(picker.toSave) << "the earlier file";
    // Muted, the only MIDI track leaves nothing to write.
    addMidiTrack()->setMuted(true);
    EXPECT_EQ(command("File", "Export MIDI File", false), -1);
    EXPECT_EQ(contentsOf(picker.toSave), "the earlier file");
    for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
        EXPECT_NE(entry.path().extension(), ".part") << "a replacement left behind: " << entry.path();
}
