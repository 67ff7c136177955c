// Nudging and the zoom memory in the real program's project window on an X
// server of the test's own: a saved project with one MIDI part is opened, Ctrl+A
// selects the part, a typed Ctrl+Right trims its start by one grid step and the
// nudge palette's "Move Right" button moves it by one more; the zoom memory's "+"
// stores the visible range as "Zoom 1", its list's "Full" shows the whole project
// and "Zoom 1" that range again. What the saved project holds afterwards tells the
// rest. Screenshots are kept beside the test.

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
#include "timeedit/PZoomLocation.h"
#include "timeedit/PZoomLocations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* oldTime = "1577836800\n";
constexpr double partStart { 8.0 };
constexpr double partLength { 8.0 };

struct Saved {
    bool read { false };
    double start { 0.0 };
    double length { 0.0 };
    std::vector<std::string> zooms;
};

class NudgePalettePeerTest : public peer::ProgramScreenTest {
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
            part->setStart(partStart);
            part->setLength(partLength);
            static_cast<MListNode*>(keys->getNode())->insertEvent(part);
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return false;
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'") == oldTime;
    }
    Saved readProject() {
        Saved saved;
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (!document) return saved;
        MRoot* root = document->getRoot();
        auto* tracks = static_cast<MListNode*>(root->getNode());
        MEvent* keys = tracks->getEventCount() > 0 ? tracks->getEventAt(0) : nullptr;
        auto* parts = keys ? dynamic_cast<MListNode*>(keys->getNode()) : nullptr;
        if (!parts || parts->getEventCount() != 1) return saved;
        saved.start = parts->getEventAt(0)->getStart();
        saved.length = parts->getEventAt(0)->getLength();
        if (auto* zooms = dynamic_cast<PZoomLocations*>(root->getZoomLocations()))
            for (int index = 0; index < zooms->getCount(); ++index)
                saved.zooms.emplace_back(zooms->getAt(index)->getNameText().getChars());
        saved.read = true;
        return saved;
    }
    bool saveAndQuit(peer::Program& program) {
        int presses = 0;
        const bool saved = peer::waitUntil([&] {
            if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
            return runCommand("stat -c %Y '" + file + "'") != oldTime;
        });
        const int status = program.quitByKeys();
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
        return saved && status == 0;
    }
    // The ruler's pixels, as text to compare; empty without a screenshot.
    std::string rulerPixels(int left, int top) {
        std::string pixels;
        if (!screenshot()) return pixels;
        for (int y = top + rulerTop; y < top + rulerBottom; ++y)
            for (int x = left + rulerLeft; x < left + rulerRight; ++x) pixels += std::to_string(shot.pixel(x, y)) + ",";
        return pixels;
    }
    // The first lane's pixels, as text to compare; empty without a screenshot.
    std::string lanePixels(int left, int top) {
        std::string pixels;
        if (!screenshot()) return pixels;
        for (int y = top + laneTop; y < top + laneBottom; ++y)
            for (int x = left + rulerLeft; x < left + rulerRight; ++x) pixels += std::to_string(shot.pixel(x, y)) + ",";
        return pixels;
    }
    // Whether the lane looks other than it did, once it has painted whole (two looks alike);
    // what it shows then becomes the look to compare with next.
    bool changed(std::string& seen, int left, int top) {
        const std::string now = lanePixels(left, top);
        if (now.empty() || now == seen) return false;
        runCommand("sleep 0.3");
        if (lanePixels(left, top) != now) return false;
        seen = now;
        return true;
    }
    // Opens the zoom memory's list at its arrow and takes the entry the keys reach.
    void chooseZoom(int left, int top, const std::string& keys) {
        peer::click(left + zoomArrowX, top + storeZoomY);
        runCommand("xdotool sleep 0.5 key " + keys + " sleep 0.3 key Return sleep 0.8");
    }

    // From the active caption's top-left corner.
    static constexpr int rulerLeft { 176 };
    static constexpr int rulerRight { 850 };
    static constexpr int rulerTop { 98 };
    static constexpr int rulerBottom { 112 };
    static constexpr int laneTop { 119 };
    static constexpr int laneBottom { 146 };
    static constexpr int zoomArrowX { 291 };
    static constexpr int moveRightX { 584 };
    static constexpr int moveRightY { 39 };
    static constexpr int storeZoomX { 182 };
    static constexpr int storeZoomY { 515 };

    const std::string projects { temporary.file("Projects") };
    const std::string file { projects + "/Nudge.tpr" };
};

}  // namespace

TEST_F(NudgePalettePeerTest, CtrlRightTrimsThePartAndAPaletteButtonMovesItOneGridStep) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ file }, errors));
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top) && top > 2 * menuBarHeight(); }))
        << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    runCommand("xdotool sleep 2");
    keep("nudge-opened.png");
    // Ctrl+A selects the part; Ctrl+Right trims its start by one step of the snap value.
    // Each waits for the lane to show what it did: a loaded machine takes its time.
    std::string lane = lanePixels(left, top);
    ASSERT_TRUE(pressUntil("ctrl+a", [&] { return changed(lane, left, top); })) << "the part shows selected";
    ASSERT_TRUE(pressUntil("ctrl+Right", [&] { return changed(lane, left, top); })) << "the part shows trimmed";
    keep("nudge-trimmed.png");
    // The palette's "Move Right", its fourth button, and the zoom memory's "+" at the
    // left of the lanes' scroll bar.
    peer::click(left + moveRightX, top + moveRightY);
    ASSERT_TRUE(peer::waitUntil([&] { return changed(lane, left, top); })) << "the part shows moved";
    peer::click(left + storeZoomX, top + storeZoomY);
    runCommand("xdotool sleep 0.5");
    keep("nudge-moved.png");
    // "Full" from the zoom memory's list shows the whole project, and "Zoom 1" the stored range again.
    const std::string stored = rulerPixels(left, top);
    chooseZoom(left, top, "Down");
    const std::string full = rulerPixels(left, top);
    keep("nudge-zoom-full.png");
    chooseZoom(left, top, "Down Down");
    EXPECT_NE(full, stored) << "Full shows another range";
    EXPECT_EQ(rulerPixels(left, top), stored) << "Zoom 1 returns to the stored range";
    ASSERT_TRUE(saveAndQuit(program));
    const Saved saved = readProject();
    ASSERT_TRUE(saved.read);
    const double step = partLength - saved.length;
    EXPECT_GT(step, 0.0) << "the start was trimmed";
    EXPECT_NEAR(saved.start, partStart + 2 * step, 1e-6) << "trimmed by one step, then moved by one more";
    EXPECT_EQ(saved.zooms, std::vector<std::string>({ "Full", "Zoom 1" }));
}
