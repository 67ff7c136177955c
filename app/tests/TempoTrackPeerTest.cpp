// The Tempo Track window in the real program on an X server of the test's own:
// a new project, Ctrl+T opens the window, an Alt-click in the tempo lane draws a
// new tempo point there and Ctrl+Z takes it away again; a stroke of the draw
// tool, a dragged signature and an undo end up in the saved project; the beat
// calculator's tap dialog measures the space bar. Screenshots are kept beside
// the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* tempoOldTime = "1577836800\n";

// What a saved project holds of its tempo and signatures.
struct TempoContent {
    int tempi { 0 };
    double firstTempo { 0.0 };
    std::vector<int> signatures;  // positions in ticks
    bool read { false };
};

class TempoTrackPeerTest : public peer::ProgramScreenTest {
protected:
    static bool shows(const std::string& title) {
        return !runCommand("xdotool search --name '" + title + "' 2>/dev/null").empty();
    }
    // Pixels of a square around the point that differ from the same square of another screenshot.
    int changedAround(const peer::Screenshot& before, int x, int y, int reach) const {
        int changed = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                changed += shot.pixel(x + dx, y + dy) != before.pixel(x + dx, y + dy);
        return changed;
    }
    // A new empty project saved in this process, dated in the past.
    bool makeProject(const std::string& file) {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            if (!document || !program->saveDocument(document, path.get())) return false;
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'") == tempoOldTime;
    }
    TempoContent readProject(const std::string& file) {
        TempoContent content;
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (!document) return content;
        MRoot* root = document->getRoot();
        content.read = true;
        content.tempi = root->getTempoTrack()->getEntryCount();
        content.firstTempo = root->getTempoTrack()->getTempoAt(0.0);
        TSignatureAccessor reader(root->getSignatureTrack(), TSignatureAccessor::readMode);
        for (reader.first(); const TTimeSignature* signature = reader.next();)
            content.signatures.push_back(signature->position);
        return content;
    }
    // Starts the program on the project and waits for its window in front.
    bool openProject(peer::Program& program, const std::string& file, int& left, int& top) {
        if (!program.start({ file }, errors)) return false;
        if (!peer::waitUntil([] { return shows("^Tarvex"); })) return false;
        return peer::waitUntil([&] { return findActiveCaption(left, top) && top > 2 * menuBarHeight(); });
    }
    // Saves with Ctrl+S (again now and then: a key sent before the window has the
    // focus is lost) until the file changes, then quits.
    bool saveAndQuit(peer::Program& program, const std::string& file) {
        int presses = 0;
        const bool saved = peer::waitUntil([&] {
            if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
            return runCommand("stat -c %Y '" + file + "'") != tempoOldTime;
        });
        const int status = program.quitByKeys();
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
        return saved && status == 0;
    }
    // The top-left corner of the shown window whose name matches.
    static bool windowPlace(const std::string& pattern, int& left, int& top) {
        const std::string shell = runCommand("xdotool search --onlyvisible --name '" + pattern +
                                             "' getwindowgeometry --shell %1 2>/dev/null");
        int width = 0;
        int height = 0;
        return std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &left, &top, &width, &height) == 4;
    }
    // The client area's top-left of the window whose caption starts at (left, top).
    static void clientOf(int left, int top, int& x, int& y) {
        x = left;
        y = top + win::SystemMetrics::get(win::SM_CYCAPTION, {});
    }

    const std::string projects { temporary.file("Projects") };
};

}  // namespace

TEST_F(TempoTrackPeerTest, CtrlTOpensTheTempoTrackWhereAltClickInsertsAndUndoRemoves) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    ASSERT_TRUE(choose({ "File", "New Project" })) << "the File menu";
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return shows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !shows(dialog); })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";

    runCommand("xdotool key ctrl+t");
    // The new window comes to the front: its caption is the active one.
    int windowLeft = left;
    int windowTop = top;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(windowLeft, windowTop) && (windowLeft != left || windowTop != top);
    })) << contentsOf(errors);
    // A point low in the tempo lane (the window's client area is 500 by 330 pixels under its
    // caption), well below the 120 BPM line and right of the first point.
    const int pointX = windowLeft + 330;
    const int pointY = windowTop + 300;
    runCommand("xdotool mousemove " + std::to_string(pointX) + " " + std::to_string(pointY) + " sleep 0.5");
    ASSERT_TRUE(settle(pointX - 6, pointY - 6, pointX + 7, pointY + 7));
    keep("tempo-track-opened.png");
    const peer::Screenshot opened = shot;
    runCommand("xdotool keydown alt click 1 keyup alt sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && changedAround(opened, pointX, pointY, 6) > 20; }))
        << "a tempo point at the click";
    keep("tempo-track-inserted.png");
    runCommand("xdotool key ctrl+z sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && changedAround(opened, pointX, pointY, 6) == 0; }))
        << "undone";
    keep("tempo-track-undone.png");
    // SIGTERM quits as the menu does: the changed project is asked about, and the second
    // button is "Don't Save".
    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_TRUE(peer::waitUntil([] {
        return runCommand("xdotool search --name '^Tarvex$' 2>/dev/null | wc -l") == "2\n";
    })) << "the save question";
    runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

TEST_F(TempoTrackPeerTest, AStrokeADraggedSignatureAndAnUndoEndUpInTheSavedProject) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_TRUE(openProject(program, file, left, top)) << contentsOf(errors);
    runCommand("xdotool key ctrl+t");
    int windowLeft = left;
    int windowTop = top;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(windowLeft, windowTop) && (windowLeft != left || windowTop != top);
    })) << contentsOf(errors);
    int x = 0;
    int y = 0;
    clientOf(windowLeft, windowTop, x, y);
    // The draw tool: the fourth button of the tool group at the tool bar's left.
    peer::click(x + 8 + 3 * 28 + 14, y + 8 + 15);
    runCommand("xdotool sleep 0.5");
    // A slow stroke across the tempo lane, rising from about 120 to 200 BPM, right of
    // the bars where the signature goes (the stroke shortens the bars after it).
    std::string stroke =
        "xdotool mousemove " + std::to_string(x + 300) + " " + std::to_string(y + 260) + " mousedown 1";
    for (int step = 1; step <= 20; ++step)
        stroke +=
            " sleep 0.05 mousemove " + std::to_string(x + 300 + 8 * step) + " " + std::to_string(y + 260 - 5 * step);
    runCommand(stroke + " sleep 0.3 mouseup 1 sleep 0.5");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("tempo-track-stroke.png");
    // Back to the select tool; an Alt-click under the ruler adds a signature, which is dragged on.
    peer::click(x + 8 + 14, y + 8 + 15);
    const int signatureY = y + 46 + 20 + 10;
    const int from = x + 200;
    const int to = x + 260;
    runCommand("xdotool mousemove " + std::to_string(from) + " " + std::to_string(signatureY) +
               " sleep 0.3 keydown alt click 1 keyup alt sleep 0.8");
    ASSERT_TRUE(settle(from - 8, signatureY - 8, to + 9, signatureY + 9));
    keep("tempo-track-signature-added.png");
    const peer::Screenshot added = shot;
    std::string drag =
        "xdotool mousemove " + std::to_string(from) + " " + std::to_string(signatureY) + " mousedown 1 sleep 0.3";
    for (int step = 1; step <= 6; ++step)
        drag += " mousemove " + std::to_string(from + 10 * step) + " " + std::to_string(signatureY) + " sleep 0.1";
    runCommand(drag + " sleep 0.3 mouseup 1 sleep 0.8");
    EXPECT_TRUE(peer::waitUntil([&] {
        return screenshot() && changedAround(added, to, signatureY, 8) > 10 &&
               changedAround(added, from, signatureY, 8) > 10;
    })) << "the signature left its bar for another"
        << contentsOf(errors);
    keep("tempo-track-signature-dragged.png");
    runCommand("xdotool key ctrl+z sleep 0.5");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("tempo-track-signature-undone.png");
    ASSERT_TRUE(saveAndQuit(program, file)) << contentsOf(errors);
    const TempoContent content = readProject(file);
    ASSERT_TRUE(content.read);
    // The stroke left a point every 8 pixels or so beside the first tempo.
    EXPECT_GE(content.tempi, 10) << content.tempi;
    // The undo took back the move, not the addition: the signature is back where it was added.
    ASSERT_EQ(content.signatures.size(), 2u);
    EXPECT_EQ(content.signatures[0], 0);
    EXPECT_GT(content.signatures[1], 0);
}

TEST_F(TempoTrackPeerTest, FiveSpacesHalfASecondApartInTheTapDialogGive120) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_TRUE(openProject(program, file, left, top)) << contentsOf(errors);
    // Project, Beat Calculator, from the program's menu bar.
    int x = 0;
    int y = 0;
    const peer::TextProbe project("Project");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(project, x, y, 0, 0, -1, menuBarHeight()); }));
    peer::click(x + project.getWidth() / 2, y + project.getHeight() / 2);
    const peer::TextProbe entry("Beat Calculator");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(entry, x, y, 0, menuBarHeight()); }));
    peer::click(x + entry.getWidth() / 2, y + entry.getHeight() / 2);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Beat Calculator$"); })) << contentsOf(errors);
    // The panel is a window of its own: its place on the screen.
    int panelLeft = 0;
    int panelTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return windowPlace("^Beat Calculator$", panelLeft, panelTop); }));
    runCommand("xdotool sleep 0.5");
    keep("beat-calculator.png");
    // Without a window manager the panel has no caption: its client area starts at its corner.
    const int cx = panelLeft;
    const int cy = panelTop;
    // "Tap Tempo..." is the left button of the second row (8-pixel margins, rows 22 high).
    peer::click(cx + 8 + 66, cy + 8 + 22 + 8 + 11);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tap Tempo$"); })) << contentsOf(errors);
    runCommand("xdotool search --name '^Tap Tempo$' windowfocus 2>/dev/null; xdotool sleep 0.5");
    runCommand("xdotool key --delay 500 space space space space space");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("tap-tempo.png");
    runCommand("xdotool key Escape");
    ASSERT_TRUE(peer::waitUntil([] { return !shows("^Tap Tempo$"); }));
    // "At Tempo Track Start", the left button under the "Insert into Tempo Track" label.
    peer::click(cx + 8 + 66, cy + 8 + 22 + 8 + 22 + 8 + 21 + 11);
    runCommand("xdotool sleep 0.5");
    keep("beat-calculator-inserted.png");
    runCommand("xdotool search --name '^Tarvex' windowfocus 2>/dev/null");
    ASSERT_TRUE(saveAndQuit(program, file)) << contentsOf(errors);
    const TempoContent content = readProject(file);
    ASSERT_TRUE(content.read);
    EXPECT_NEAR(content.firstTempo, 120.0, 2.0);
}

namespace {

// The views of the shown window of that title, as the program lists them.
std::vector<peer::ShownView> viewsOf(const std::string& title) {
    peer::ProgramState state;
    std::vector<peer::ShownView> views;
    if (!state.ask()) return views;
    for (const peer::ShownWindow& window : state.getWindows())
        if (window.title == title && state.isDrawn(window) && peer::ProgramState::askViews(window.id, views))
            return views;
    return {};
}

// What the transport panel's tempo field reads: the field left of the signature's; empty
// while the panel does not show.
std::string transportTempo() {
    std::string before;
    for (const peer::ShownView& view : viewsOf("Transport")) {
        if (view.className != "UTextEdit" || !view.visible) continue;
        if (view.value.find('/') != std::string::npos) return before;
        before = view.value;
    }
    return {};
}

}  // namespace

// The tempo typed into the Tempo Track window's box (the project uses its fixed tempo) is the
// transport panel's tempo at once, while the transport stands where it was: nothing else
// moved to make the panel show it.
TEST_F(TempoTrackPeerTest, TheTransportPanelsTempoFollowsATempoSetInTheTempoTrackWindow) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    ASSERT_TRUE(choose({ "File", "New Project" })) << "the File menu";
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return shows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !shows(dialog); })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    if (!shows("^Transport$")) {
        ASSERT_TRUE(choose({ "Transport", "Transport Panel" }));
    }
    ASSERT_TRUE(peer::waitUntil([] { return transportTempo() == "120.00"; })) << transportTempo();

    runCommand("xdotool key ctrl+t");
    // The window's tempo box, and its Master switch: a new project plays its tempo track, and
    // with the switch off the box sets the fixed tempo.
    peer::ShownRect box;
    peer::ShownRect master;
    std::string masterState;
    const auto findControls = [&] {
        for (const peer::ShownView& view : viewsOf("Tempo Track")) {
            if (!view.visible) continue;
            if (view.className == "UValueBox" && box.isEmpty()) box = view.rect;
            if (view.className == "UTextSwitch" && view.title == "Master") {
                master = view.rect;
                masterState = view.value;
            }
        }
        return !box.isEmpty() && !master.isEmpty();
    };
    ASSERT_TRUE(peer::waitUntil(findControls)) << "the Tempo Track window's tempo box and Master switch";
    ASSERT_EQ(masterState, "On");
    runCommand("xdotool mousemove " + std::to_string((master.left + master.right) / 2) + " " +
               std::to_string((master.top + master.bottom) / 2) + " click 1");
    ASSERT_TRUE(peer::waitUntil([&] { return findControls() && masterState == "Off"; }));
    keep("tempo-box-found.png");
    // A click in the box's text, its whole text selected and the new tempo typed, confirmed.
    peer::click(box.right - 20, (box.top + box.bottom) / 2);
    runCommand("sleep 0.5; xdotool key ctrl+a sleep 0.3 type 90");
    runCommand("xdotool sleep 0.3 key Return sleep 0.3");
    EXPECT_TRUE(peer::waitUntil([] { return transportTempo() == "90.00"; })) << transportTempo();
    keep("tempo-transport-follows.png");
    // A save question, if the program asks one, is answered "Don't Save".
    ASSERT_TRUE(program.signal(SIGTERM));
    const auto asked = [] { return runCommand("xdotool search --name '^Tarvex$' 2>/dev/null | wc -l") == "2\n"; };
    EXPECT_TRUE(peer::waitUntil([&] { return !program.running() || asked(); }));
    if (program.running()) runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
