// Files that are not projects, given to the real program on an X server and a jackd of
// the test's own, over an open project. File > Open... of a WAV file (made by sox) imports
// it into that project's pool, which its saved file then names. File > Import > MIDI
// File... answered "Create" asks for the file and a folder and opens a new project that
// holds the file's tracks (made by csvmidi), which Save As writes; a file whose header is
// cut short is refused with an alert on both of that command's roads, a file of an SMPTE
// frame rate that does not exist with an alert that says so, and a file whose second track
// chunk is cut short opens with a notice that names it and says its end is damaged.

#include "app/tests/AudioRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class ForeignFilesPeerTest : public peer::AudioRoadTest {
protected:
    // Waits for the dialog, types the text and confirms it; true once the dialog went.
    bool answer(const std::string& title, const std::string& text) {
        if (!peer::waitUntil([&] { return windowShows(title); })) return false;
        runCommand("xdotool type '" + text + "' && xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(title); });
    }
    // Confirms the dialog with its default button; true once it went.
    bool confirm(const std::string& title) {
        if (!peer::waitUntil([&] { return windowShows(title); })) return false;
        runCommand("xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(title); });
    }
    std::string found(const std::string& name) {
        std::string path = runCommand("find '" + temporary.getPath() + "' -name '" + name + "' | head -1");
        if (!path.empty()) path.pop_back();
        return path;
    }
    void makeMidiFile(const std::string& file) {
        const std::string csv = temporary.file("song.csv");
        testsupport::writeFile(csv, "0, 0, Header, 1, 2, 480\n"
                                    "1, 0, Start_track\n1, 0, Title_t, \"Bassline\"\n1, 0, Note_on_c, 0, 40, 90\n"
                                    "1, 480, Note_off_c, 0, 40, 0\n1, 480, End_track\n"
                                    "2, 0, Start_track\n2, 0, Title_t, \"Keyboards\"\n2, 0, Note_on_c, 1, 60, 90\n"
                                    "2, 960, Note_off_c, 1, 60, 0\n2, 960, End_track\n0, 0, End_of_file\n");
        runCommand("timeout 20 csvmidi '" + csv + "' '" + file + "'");
    }

    // The project windows the program says it has.
    static int projectWindows() {
        peer::ProgramState state;
        if (!state.ask()) return -1;
        return static_cast<int>(
            std::count_if(state.getWindows().begin(), state.getWindows().end(),
                          [](const peer::ShownWindow& window) { return window.frameworkClass == "PArrangeWindow"; }));
    }
    // Waits for the alert, keeps a screenshot of it and confirms it; false when it did not show.
    bool confirmAlert(const std::string& words, const std::string& shot) {
        if (!peer::waitUntil([&] { return alertSaying(words) != 0; })) return false;
        keep(shot);
        return answerAlert(words, "Return");
    }

    // File > New Project with the dialogs' defaults; false where the road stops.
    bool newProject() {
        if (!choose({ "File", "New Project" }) || !confirm("^New Project$") || !confirm("^Set Project Folder"))
            return false;
        int left = 0;
        int top = 0;
        return peer::waitUntil([&] { return findActiveCaption(left, top); });
    }

    peer::Program program;
};

}  // namespace

TEST_F(ForeignFilesPeerTest, ImportMidiFileAnsweredCreateANewProjectHoldsTheFilesTracks) {
    const std::string midiFile = temporary.file("song.mid");
    makeMidiFile(midiFile);
    ASSERT_FALSE(contentsOf(midiFile).empty()) << "csvmidi wrote the file";
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(newProject()) << "the first project's window";

    ASSERT_TRUE(choose({ "File", "Import", "MIDI File..." }));
    // The question is an alert over the frame; its first button, "Create", is its default.
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the new-project question";
    keep("import-midi-question.png");
    runCommand("xdotool key Return");
    ASSERT_TRUE(answer("^Import MIDI", midiFile)) << "the MIDI file dialog\n" << contentsOf(errors);
    ASSERT_TRUE(confirm("^Set Project Folder")) << "the new project's folder";
    runCommand("sleep 1");
    keep("import-midi-created.png");

    // The project in front is the new one: Save As names it, and its file holds both tracks.
    ASSERT_TRUE(choose({ "File", "Save As..." }));
    ASSERT_TRUE(answer("^Save As", "FromMidi")) << "the save dialog";
    std::string saved;
    ASSERT_TRUE(peer::waitUntil([&] { return !(saved = found("FromMidi.tpr")).empty(); })) << "FromMidi.tpr written";
    ASSERT_TRUE(peer::waitUntil([&] { return runCommand("grep -ac Keyboards '" + saved + "'") != "0\n"; }))
        << "the file's second track in the new project";
    EXPECT_NE(runCommand("grep -ac Bassline '" + saved + "'"), "0\n") << "the file's first track";
    quit(program);
}

TEST_F(ForeignFilesPeerTest, ImportMidiFileOfACutHeaderSaysItIsNoMidiFileOnBothRoads) {
    const std::string cut = temporary.file("cut.mid");
    testsupport::writeFile(cut, std::string("MThd\0\0\0\6\0\1", 10));
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(newProject()) << "the first project's window";
    const int projects = projectWindows();
    ASSERT_GE(projects, 1);
    const std::string refused = "Invalid MIDI file \"cut.mid\"";

    // Into the open project: the question's second button, "No".
    ASSERT_TRUE(choose({ "File", "Import", "MIDI File..." }));
    ASSERT_TRUE(answerAlert("create a new project", "Tab Return")) << "the new-project question";
    ASSERT_TRUE(answer("^Import MIDI", cut)) << "the MIDI file dialog\n" << contentsOf(errors);
    ASSERT_TRUE(confirmAlert(refused, "import-midi-refused.png")) << contentsOf(errors);

    // As a new project: "Create", then the file and the new project's folder.
    ASSERT_TRUE(choose({ "File", "Import", "MIDI File..." }));
    ASSERT_TRUE(answerAlert("create a new project", "Return")) << "the new-project question";
    ASSERT_TRUE(answer("^Import MIDI", cut)) << "the MIDI file dialog\n" << contentsOf(errors);
    ASSERT_TRUE(confirm("^Set Project Folder")) << "the new project's folder";
    ASSERT_TRUE(confirmAlert(refused, "import-midi-refused-new-project.png")) << contentsOf(errors);
    EXPECT_EQ(projectWindows(), projects) << "no project of the refused file";
    quit(program);
}

TEST_F(ForeignFilesPeerTest, ImportMidiFileSaysWhyItRefusesAFileAndWhenItsEndIsDamaged) {
    const std::string whole = temporary.file("song.mid");
    makeMidiFile(whole);
    const std::string bytes = contentsOf(whole);
    ASSERT_GT(bytes.size(), 40u) << "csvmidi wrote the file";
    // 32 frames per second, a rate no timecode has.
    testsupport::writeFile(temporary.file("rate.mid"), bytes.substr(0, 12) + "\xE0\x28" + bytes.substr(14));
    // Cut in the second track's note-off: its note-on was read.
    testsupport::writeFile(temporary.file("cut.mid"), bytes.substr(0, bytes.size() - 6));
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(newProject()) << "the first project's window";
    const int projects = projectWindows();

    ASSERT_TRUE(choose({ "File", "Import", "MIDI File..." }));
    ASSERT_TRUE(answerAlert("create a new project", "Tab Return")) << "the new-project question";
    ASSERT_TRUE(answer("^Import MIDI", temporary.file("rate.mid"))) << "the MIDI file dialog\n" << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return alertSaying("frame rate other than 24, 25, 29.97 and 30") != 0; }))
        << contentsOf(errors);
    EXPECT_EQ(alertSaying("Invalid MIDI file \"rate.mid\""), alertSaying("frame rate other than"))
        << "one alert names the file and the reason";
    ASSERT_TRUE(confirmAlert("frame rate other than", "import-midi-unknown-rate.png"));

    // Into the open project: what was read comes in, and the notice says the rest is lost.
    ASSERT_TRUE(choose({ "File", "Import", "MIDI File..." }));
    ASSERT_TRUE(answerAlert("create a new project", "Tab Return")) << "the new-project question";
    ASSERT_TRUE(answer("^Import MIDI", temporary.file("cut.mid"))) << "the MIDI file dialog\n" << contentsOf(errors);
    ASSERT_TRUE(confirmAlert("The MIDI file \"cut.mid\" is damaged towards its end", "import-midi-damaged-end.png"))
        << contentsOf(errors);
    EXPECT_EQ(projectWindows(), projects) << "no project of its own";
    quit(program);
}

TEST_F(ForeignFilesPeerTest, FileOpenOfAWavFileImportsItIntoTheProjectsPool) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(newProject()) << "the project's window";
    ASSERT_TRUE(choose({ "File", "Save As..." }));
    ASSERT_TRUE(answer("^Save As", "WithTone")) << "the save dialog";
    std::string saved;
    ASSERT_TRUE(peer::waitUntil([&] { return !(saved = found("WithTone.tpr")).empty(); })) << "WithTone.tpr written";
    EXPECT_EQ(runCommand("grep -ac tone.wav '" + saved + "'"), "0\n") << "no medium before the open";

    ASSERT_TRUE(choose({ "File", "Open..." }));
    ASSERT_TRUE(answer("^Open Project", temporary.file("tone.wav"))) << "the open dialog\n" << contentsOf(errors);
    // The import options, when the settings ask for them, take their defaults.
    if (peer::waitUntil([] { return windowShows("^Import Options") || !windowShows("^Import"); }) &&
        windowShows("^Import Options"))
        runCommand("xdotool key Return");
    runCommand("sleep 1");
    keep("open-wav-imported.png");
    EXPECT_FALSE(windowShows("^tone")) << "no window named after the file";
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_TRUE(pressUntil("ctrl+s", [&] { return runCommand("grep -ac tone.wav '" + saved + "'") != "0\n"; }))
        << "the saved project's pool names the file\n"
        << contentsOf(errors);
    quit(program);
}
