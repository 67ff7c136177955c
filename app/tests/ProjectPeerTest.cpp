// A project through the real program on an X server of the test's own: a
// project file with tracks and markers, made here, is handed to tarvex, which
// opens it in a window named after the file, saves it again with Ctrl+S and
// quits with Ctrl+Q; read back here, the project has the same tracks and
// markers, and nothing but the project file is left in its folder.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"

#include "application/PApplication.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The names of the root's tracks, then each marker's number, name and start.
std::string contentOf(const MRoot* root) {
    std::ostringstream out;
    const MDataNode* node = root->getNode();
    for (int i = 0; node && i < node->getEventCount(); ++i)
        out << "track " << node->getEventAt(i)->getName()->getChars() << '\n';
    const auto* markers = static_cast<const PMarkerDevice*>(root->getMarkerDevice());
    const MDataNode* markerNode = markers->getTrack()->getNode();
    for (int i = 0; i < markerNode->getEventCount(); ++i) {
        const auto* marker = static_cast<const MMarkerEvent*>(markerNode->getEventAt(i));
        out << "marker " << marker->getId() << ' ' << marker->getName()->getChars() << ' ' << marker->getStart()
            << '\n';
    }
    return out.str();
}

class ProjectPeerTest : public peer::ProgramScreenTest {
protected:
    // Made and saved in this process; the project's content.
    std::string makeProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return std::string();
        MRoot* root = document->getRoot();
        MCommandBatch batch(root, nullptr, false);
        for (const char* name : { "Gain", "Pan" }) {
            PDeviceLink link;
            link.kind = PDeviceLink::kindDevice;
            link.name = name;
            batch.addInsertTrack(new MAutomationTrackEvent(root, link), PArrangement::appendAtEnd, true);
        }
        batch.perform("Add Track");
        auto* markers = static_cast<PMarkerDevice*>(root->getMarkerDevice());
        markers->insertMarker(TTime(TTimeDomain::secondsDomain, 2.0), "Verse");
        markers->insertMarker(TTime(TTimeDomain::secondsDomain, 9.5), "Chorus");
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        if (!program->saveDocument(document, path.get())) return std::string();
        return contentOf(root);
    }
    // A new project saved in this process with its locators' markers at 2.5 and 10 s (the
    // process has no transport for them to follow); false when it could not be made.
    bool makeProjectWithLocators(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        auto* markers = document ? static_cast<PMarkerDevice*>(document->getRoot()->getMarkerDevice()) : nullptr;
        MMarkerEvent* left = markers ? markers->findMarker(1) : nullptr;
        MMarkerEvent* right = markers ? markers->findMarker(2) : nullptr;
        if (!left || !right) return false;
        left->setStart(savedLeft);
        right->setStart(savedRight);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    // Read back in this process; empty when the file is not a project.
    std::string readProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        return document ? contentOf(document->getRoot()) : std::string();
    }
    // Waits until the menu text shows at or below and right of (left, top) and clicks its middle.
    bool clickText(const std::string& text, int left, int top) {
        const peer::TextProbe probe(text);
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, left, top); })) {
            // What covered or kept the text, for the report.
            runCommand("import -window root project-text-missing.png 2>&1");
            ADD_FAILURE() << "no \"" << text << "\" at or below (" << left << ", " << top
                          << "); the windows: " << runCommand("xdotool search --name '.' getwindowname %@ 2>&1")
                          << contentsOf(errors);
            return false;
        }
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2);
        return true;
    }
    // The window on the screen: the program also keeps unmapped windows of the same name,
    // and one of those found first would be moved and sized in place of the one shown.
    static std::string windowId(const std::string& pattern) {
        const std::string found = runCommand("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null");
        return found.substr(0, found.find('\n'));
    }

    const std::string projects { temporary.file("Projects") };
    static constexpr double savedLeft { 2.5 };
    static constexpr double savedRight { 10.0 };
};

}  // namespace

TEST_F(ProjectPeerTest, TheProgramOpensSavesAndQuitsAndTheProjectKeepsItsTracksAndMarkers) {
    const std::string file = projects + "/Song.tpr";
    const std::string content = makeProject(file);
    ASSERT_NE(content.find("marker 4 Chorus 9.5"), std::string::npos) << content;
    ASSERT_EQ(runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'"), "1577836800\n");

    peer::Program program;
    ASSERT_TRUE(program.start({ "--no-mdi", file }, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("Project - Song$").empty(); }))
        << "the project's window; " << contentsOf(errors);
    // The window can carry its name before it is mapped and takes the focus, and a key sent
    // then is lost; the key is sent again every few seconds until the file changes (saving
    // twice is harmless).
    int presses = 0;
    EXPECT_TRUE(peer::waitUntil([&] {
        if (presses++ % 50 == 0)
            runCommand("xdotool search --name 'Project - Song$' windowfocus 2>/dev/null; xdotool key ctrl+s");
        return runCommand("stat -c %Y '" + file + "'") != "1577836800\n";
    })) << "saved again; "
        << contentsOf(errors);
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;

    EXPECT_EQ(readProject(file), content);
    // "Audio" is the record folder the active project gets.
    EXPECT_EQ(testsupport::namesIn(projects), (std::vector<std::string> { "Audio", "Song.tpr" }))
        << "no temporary file or backup stays behind";
}

// A fresh run of the program opens a saved project with the locators it was saved with: the
// mixdown export of an audio track, which wants them set, writes the 7.5 s between them.
TEST_F(ProjectPeerTest, AFreshRunExportsBetweenTheLocatorsTheProjectWasSavedWith) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProjectWithLocators(file));

    peer::Program program;
    ASSERT_TRUE(program.start({ file }, errors));
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }))
        << "the project's window; " << contentsOf(errors);
    // An audio track to export; the locators are the project's.
    ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
    ASSERT_TRUE(choose({ "File", "Export", "Audio Mixdown..." }));
    const bool dialog = peer::waitUntil([] { return !windowId("^Export Audio Mixdown").empty(); });
    runCommand("import -window root locators-export.png 2>&1");
    ASSERT_TRUE(dialog) << "the export dialog, not the alert about the locators";
    const std::string mixdown = temporary.file("range.wav");
    runCommand("xdotool type '" + mixdown + "' && xdotool key Return");
    EXPECT_TRUE(peer::waitUntil([] { return windowId("^Export Audio Mixdown").empty(); })) << "the dialog closes";
    double seconds = 0.0;
    EXPECT_TRUE(peer::waitUntil([&] {
        seconds = std::stod("0" + runCommand("soxi -D '" + mixdown + "' 2>/dev/null"));
        return seconds > 0.0;
    })) << "the mixdown; "
        << contentsOf(errors);
    runCommand("import -window root locators-exported.png 2>&1");
    EXPECT_NEAR(seconds, savedRight - savedLeft, 1e-4);
    // Saved with its added track, the project asks nothing when the program quits.
    const std::string before = runCommand("stat -c %Y.%y '" + file + "'");
    runCommand("xdotool key ctrl+s");
    EXPECT_TRUE(peer::waitUntil([&] { return runCommand("stat -c %Y.%y '" + file + "'") != before; }));
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
}

// Moved and sized by the X server's client (xdotool), saved with Ctrl+S and
// quit, the project opens again in a second run with its window where it was
// left and as large (xwininfo), not at the program's first cascade place;
// the window's own Project menu opens the project setup.
TEST_F(ProjectPeerTest, AReopenedProjectsWindowHasThePlaceAndSizeItWasSavedWith) {
    const std::string file = projects + "/Placed.tpr";
    ASSERT_FALSE(makeProject(file).empty());
    const auto geometryOf = [](const std::string& id) {
        return runCommand("xwininfo -id " + id +
                          " | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} "
                          "/Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'");
    };
    const std::string placed = "333 155 720 470\n";
    {
        ASSERT_EQ(runCommand("touch -d '2020-01-01 00:00:00' '" + file + "'"), "");
        peer::Program program;
        ASSERT_TRUE(program.start({ "--no-mdi", file }, errors));
        if (!peer::waitUntil([] { return !windowId("Project - Placed$").empty(); })) {
            runCommand("import -window root project-placed-missing.png 2>&1");
            FAIL() << "no project window; the windows: "
                   << runCommand("xdotool search --name '.' getwindowname %@ 2>&1") << contentsOf(errors);
        }
        const std::string id = windowId("Project - Placed$");
        // The program places and sizes a new window itself before it draws it: moved before
        // that, the window may go back, so it is moved once drawn, until it stays put.
        EXPECT_TRUE(peer::waitUntil([] { return windowDrawn("Tarvex Project - Placed"); })) << contentsOf(errors);
        EXPECT_TRUE(peer::waitUntil([&] {
            runCommand("xdotool windowmove " + id + " 333 155 windowsize " + id + " 720 470");
            if (geometryOf(id) != placed) return false;
            runCommand("sleep 1");
            return geometryOf(id) == placed;
        })) << geometryOf(id);
        // Project, Add Track, Audio from the window's own menus.
        for (const auto& [text, left, top] : { std::tuple<const char*, int, int> { "Project", 333, 155 },
                                               { "Add Track", 333, 175 },
                                               { "Audio", 480, 175 } })
            ASSERT_TRUE(clickText(text, left, top)) << text;
        runCommand("import -window root project-placed-first.png 2>&1");
        int presses = 0;
        EXPECT_TRUE(peer::waitUntil([&] {
            if (presses++ % 50 == 0) runCommand("xdotool windowfocus " + id + " 2>/dev/null; xdotool key ctrl+s");
            return runCommand("stat -c %Y '" + file + "'") != "1577836800\n";
        })) << "saved; "
            << contentsOf(errors);
        EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    }
    peer::Program again;
    ASSERT_TRUE(again.start({ "--no-mdi", file }, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("Project - Placed$").empty(); })) << contentsOf(errors);
    const std::string id = windowId("Project - Placed$");
    std::string shown;
    EXPECT_TRUE(peer::waitUntil([&] { return (shown = geometryOf(id)) == placed; })) << shown;

    // The window's own Project menu reaches the project setup; Escape cancels it.
    ASSERT_TRUE(clickText("Project", 333, 155)) << "the Project menu's title in the window's own menu bar";
    runCommand("import -window root project-placed-again.png 2>&1");
    ASSERT_TRUE(clickText("Project Setup...", 333, 175)) << "the Project menu";
    EXPECT_TRUE(peer::waitUntil([] { return !windowId("^Project Setup$").empty(); })) << contentsOf(errors);
    runCommand("import -window root project-placed-setup.png 2>&1");
    runCommand("xdotool key Escape");
    EXPECT_TRUE(peer::waitUntil([] { return windowId("^Project Setup$").empty(); }));
    runCommand("xdotool windowfocus " + id + " 2>/dev/null; xdotool key ctrl+q");
    EXPECT_EQ(again.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    const std::string content = readProject(file);
    EXPECT_NE(content.find("track Audio 01"), std::string::npos) << "the track the menu added; " << content;
}
