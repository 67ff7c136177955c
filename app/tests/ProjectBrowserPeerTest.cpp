// The project browser in the real program on an X server of the test's own, each window
// of the project a window of the server's (--no-mdi): Project > Browser opens it on a
// saved project with one MIDI part, a click on the track's box collapses and expands the
// track, the part's Start cell shows its start, a click on it edits it, the new start typed
// there is in the saved project, and Ctrl+Z in the project window takes it back. With the
// browser and the marker window moved and sized by xdotool, the project saved and the
// program ended, the project opens again in a new run with both windows where they were
// left (xwininfo). Screenshots are kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* browserOldTime = "1577836800\n";
constexpr double browserPartStart { 8.0 };
constexpr double browserPartLength { 8.0 };

class ProjectBrowserPeerTest : public peer::ProgramScreenTest {
protected:
    bool makeProject() {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            if (!document) return false;
            MRoot* root = document->getRoot();
            auto* keys = new MMidiTrackEvent("Keys", new MMidiTrack);
            keys->setLength(root->getLength());
            static_cast<MListNode*>(root->getNode())->insertEvent(keys);
            auto* part = new MMidiPartEvent("Riff", TTimeDomain());
            part->setStart(browserPartStart);
            part->setLength(browserPartLength);
            static_cast<MListNode*>(keys->getNode())->insertEvent(part);
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return false;
        }
        return dateBack();
    }
    // Dates the file in the past, so that the program's next save shows.
    bool dateBack() const {
        return runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'") ==
               browserOldTime;
    }
    // The part's start in the saved project; -1 when it cannot be read.
    double savedStart() {
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        MDataNode* tracks = document ? document->getRoot()->getNode() : nullptr;
        MEvent* keys = tracks && tracks->getEventCount() > 0 ? tracks->getEventAt(0) : nullptr;
        MDataNode* parts = keys ? keys->getNode() : nullptr;
        return parts && parts->getEventCount() == 1 ? parts->getEventAt(0)->getStart() : -1.0;
    }
    // The shown window whose name matches; the program also keeps unmapped windows.
    static std::string windowId(const std::string& pattern) {
        const std::string found = runCommand("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null");
        return found.substr(0, found.find('\n'));
    }
    // "x y width height" of the window.
    static std::string geometryOf(const std::string& id) {
        return runCommand("xwininfo -id " + id +
                          " | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} "
                          "/Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'");
    }
    // Clicks the text where it shows right of and below the point, once it shows.
    bool clickTextFrom(const char* text, int left, int top) {
        const peer::TextProbe probe(text);
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, left, top); })) return false;
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2);
        return true;
    }

    struct Place {
        int x { 0 };
        int y { 0 };
        int width { 0 };
        int height { 0 };
    };
    static Place placeOf(const std::string& id) {
        Place place;
        std::sscanf(geometryOf(id).c_str(), "%d %d %d %d", &place.x, &place.y, &place.width, &place.height);
        return place;
    }
    // Text of the browser's panes: black on white.
    static peer::TextProbe treeText(const char* text) { return peer::TextProbe::inColors(text, 0x000000, 0xFFFFFF); }
    // Ctrl+S in the window (again now and then: a key sent before the window has the focus
    // is lost) until the file's time changes.
    bool saveFrom(const std::string& id) const {
        int presses = 0;
        return peer::waitUntil([&] {
            if (presses++ % 50 == 0) runCommand("xdotool windowfocus " + id + " sleep 0.3 key ctrl+s");
            return runCommand("stat -c %Y '" + file + "'") != browserOldTime;
        });
    }

    // Ctrl+Q once a click in the track list's empty part has activated the project window;
    // the program's exit status.
    static int quitFrom(const Place& project, peer::Program& program) {
        peer::click(project.x + trackListX, project.y + trackListY);
        runCommand("sleep 0.5");
        return program.quitByKeys();
    }
    // Whether two "x y width height" places differ by a few pixels at most.
    static bool near(const std::string& shown, const std::string& wanted) {
        int a[4] {};
        int b[4] {};
        if (std::sscanf(shown.c_str(), "%d %d %d %d", &a[0], &a[1], &a[2], &a[3]) != 4 ||
            std::sscanf(wanted.c_str(), "%d %d %d %d", &b[0], &b[1], &b[2], &b[3]) != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (std::abs(a[i] - b[i]) > placeSlack) return false;
        return true;
    }

    // In the browser's client area: the first track's row in the tree, its box and its name,
    // and the name in the folder pane's first row.
    static constexpr int markX { 20 };
    static constexpr int trackNameX { 52 };
    static constexpr int firstTrackY { 78 };
    static constexpr int folderRowX { 236 };
    static constexpr double typedStart { 12.0 };
    // The part's start as the browser's Start cell shows it.
    static constexpr const char* oldStartText { "00:00:08:00" };
    // In the project window: the empty part of the track list.
    static constexpr int trackListX { 40 };
    static constexpr int trackListY { 300 };
    static constexpr int placeSlack { 3 };

    const std::string projects { temporary.file("Projects") };
    const std::string file { projects + "/Song.tpr" };
};

}  // namespace

TEST_F(ProjectBrowserPeerTest, AStartTypedIntoThePartsStartCellIsSaved) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ "--no-mdi", file }, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("Project - Song$").empty(); })) << contentsOf(errors);
    const std::string projectId = windowId("Project - Song$");
    runCommand("sleep 1");
    const Place project = placeOf(projectId);
    ASSERT_TRUE(clickTextFrom("Project", project.x, project.y)) << "the window's own menu bar";
    ASSERT_TRUE(clickTextFrom("Browser", project.x, project.y + menuBarHeight())) << "the Project menu";
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Browse Project - ").empty(); })) << contentsOf(errors);
    const std::string browserId = windowId("^Browse Project - ");
    runCommand("sleep 1");
    const Place browser = placeOf(browserId);
    keep("browser-opened.png");

    // The browser opens with the tracks expanded: a click on the track's box collapses it, the
    // part's row goes, and a second click brings it back.
    const peer::TextProbe riff = treeText("Riff");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(riff, x, y, browser.x, browser.y); }));
    peer::click(browser.x + markX, browser.y + firstTrackY);
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && !shot.find(riff, x, y, browser.x, browser.y); }))
        << "collapsed";
    peer::click(browser.x + markX, browser.y + firstTrackY);
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(riff, x, y, browser.x, browser.y); }))
        << "expanded";
    keep("browser-expanded.png");

    // The track's name shows its parts on the right, each column's cell drawn: the part's
    // Start cell shows its start. A click on it starts the edit of the start.
    peer::click(browser.x + trackNameX, browser.y + firstTrackY);
    const peer::TextProbe oldStart = treeText(oldStartText);
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(oldStart, x, y, browser.x, browser.y); }))
        << "the Start cell's text";
    keep("browser-start-cell.png");
    EXPECT_GT(x, browser.x + folderRowX) << "in the folder pane, right of the name";
    peer::click(x + oldStart.getWidth() / 2, y + oldStart.getHeight() / 2);
    runCommand("xdotool sleep 0.8");
    runCommand("xdotool type --delay 80 '00:00:12:00'");
    runCommand("xdotool sleep 0.3 key Return sleep 0.8");
    keep("browser-start-typed.png");
    ASSERT_TRUE(saveFrom(projectId)) << contentsOf(errors);
    EXPECT_DOUBLE_EQ(savedStart(), typedStart);

    // Ctrl+Z in the project window takes the edit back; the browser's cell follows.
    ASSERT_TRUE(dateBack());
    runCommand("xdotool windowfocus " + projectId + " sleep 0.5 key ctrl+z sleep 0.8");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(oldStart, x, y, browser.x, browser.y); }))
        << "the old start shows again";
    keep("browser-start-undone.png");
    ASSERT_TRUE(saveFrom(projectId)) << contentsOf(errors);
    EXPECT_DOUBLE_EQ(savedStart(), browserPartStart);

    EXPECT_EQ(quitFrom(project, program), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

TEST_F(ProjectBrowserPeerTest, TheBrowserAndTheMarkerWindowReturnInPlaceWhenTheProjectOpensAgain) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ "--no-mdi", file }, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("Project - Song$").empty(); })) << contentsOf(errors);
    const std::string projectId = windowId("Project - Song$");
    runCommand("sleep 1");
    const Place project = placeOf(projectId);
    ASSERT_TRUE(clickTextFrom("Project", project.x, project.y)) << "the window's own menu bar";
    ASSERT_TRUE(clickTextFrom("Browser", project.x, project.y + menuBarHeight())) << "the Project menu";
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Browse Project - ").empty(); })) << contentsOf(errors);
    const std::string browserId = windowId("^Browse Project - ");
    runCommand("xdotool windowfocus " + projectId + " sleep 0.5");
    // Project > Markers opens the marker window; both windows are moved and sized elsewhere.
    ASSERT_TRUE(clickTextFrom("Project", project.x, project.y)) << "the window's own menu bar";
    ASSERT_TRUE(clickTextFrom("Markers", project.x, project.y + menuBarHeight())) << "the Project menu";
    runCommand("sleep 1");
    keep("browser-markers.png");
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Marker").empty(); }))
        << runCommand("xdotool search --name '.' getwindowname %@ 2>&1") << contentsOf(errors);
    const std::string markerId = windowId("^Marker");
    const std::string browserPlace = "420 300 700 420\n";
    const std::string markerPlace = "60 380 330 260\n";
    for (const auto& [id, place] : { std::pair { browserId, browserPlace }, std::pair { markerId, markerPlace } }) {
        int x = 0, y = 0, w = 0, h = 0;
        std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &w, &h);
        EXPECT_TRUE(peer::waitUntil([&] {
            runCommand("xdotool windowmove " + id + " " + std::to_string(x) + " " + std::to_string(y) + " windowsize " +
                       id + " " + std::to_string(w) + " " + std::to_string(h));
            return geometryOf(id) == place;
        })) << geometryOf(id);
    }
    keep("browser-placed.png");
    ASSERT_TRUE(dateBack());
    ASSERT_TRUE(saveFrom(projectId)) << contentsOf(errors);
    ASSERT_EQ(quitFrom(project, program), 0) << contentsOf(errors);

    // A new run on the project brings both windows back where they were.
    peer::Program again;
    ASSERT_TRUE(again.start({ "--no-mdi", file }, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("Project - Song$").empty(); })) << contentsOf(errors);
    std::string shownBrowser;
    std::string shownMarkers;
    EXPECT_TRUE(peer::waitUntil([&] {
        const std::string browserAgain = windowId("^Browse Project - ");
        const std::string markersAgain = windowId("^Marker");
        shownBrowser = browserAgain.empty() ? "none" : geometryOf(browserAgain);
        shownMarkers = markersAgain.empty() ? "none" : geometryOf(markersAgain);
        return near(shownBrowser, browserPlace) && near(shownMarkers, markerPlace);
    })) << "the browser at "
        << shownBrowser << ", the marker window at " << shownMarkers;
    keep("browser-reopened.png");
    EXPECT_EQ(quitFrom(placeOf(windowId("Project - Song$")), again), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
