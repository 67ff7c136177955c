// The marker lane and the marker window in the real program on an X server of the test's
// own: a saved project whose marker track is in its tree opens with the marker lane first,
// an Alt-click there adds a marker (a blue bar at the click), Project > Markers opens the
// marker window, its "Add" button adds a marker at the transport position with its
// description open, and the typed description is in the saved project. Screenshots are
// kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/drawing/UColor.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerTrackView.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* markerOldTime = "1577836800\n";
// The first lane, relative to the top-left pixel of the project window's caption.
constexpr int markerLaneLeft { 176 };
constexpr int markerLaneTop { 119 };
constexpr int markerLaneBottom { 146 };
// The marker window's "Add" button in its client area: the scheme's margin, button width and height.
constexpr int addButtonX { 8 + 40 };
constexpr int addButtonY { 8 + 11 };

struct SavedMarker {
    std::int32_t id { 0 };
    std::string name;
};

class MarkerPeerTest : public peer::ProgramScreenTest {
protected:
    // A new project saved in this process with its marker track in its tree, dated in the past.
    bool makeProject(const std::string& file) {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            auto* markers = document ? dynamic_cast<PMarkerDevice*>(document->getRoot()->getMarkerDevice()) : nullptr;
            if (!markers) return false;
            markers->getTrack()->retain();
            static_cast<MListNode*>(document->getRoot()->getNode())->insertEvent(markers->getTrack());
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return false;
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'") ==
               markerOldTime;
    }
    std::vector<SavedMarker> readMarkers(const std::string& file) {
        std::vector<SavedMarker> found;
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        auto* markers = document ? dynamic_cast<PMarkerDevice*>(document->getRoot()->getMarkerDevice()) : nullptr;
        if (!markers || !markers->getTrack()) return found;
        auto* node = static_cast<MListNode*>(markers->getTrack()->getNode());
        for (int i = 0; i < node->getEventCount(); ++i) {
            const auto* marker = dynamic_cast<const MMarkerEvent*>(node->getEventAt(i));
            if (marker) found.push_back({ marker->getId(), marker->getName()->getChars() });
        }
        return found;
    }
    // Columns of the first lane that show the colour.
    int columnsOf(std::uint32_t rgb, int left, int top) const {
        int columns = 0;
        for (int x = left + markerLaneLeft; x < left + markerLaneLeft + 600; ++x) {
            bool seen = false;
            for (int y = top + markerLaneTop + 4; y < top + markerLaneBottom - 4 && !seen; ++y)
                seen = shot.pixel(x, y) == rgb;
            columns += seen ? 1 : 0;
        }
        return columns;
    }

    const std::string projects { temporary.file("Projects") };
};

}  // namespace

TEST_F(MarkerPeerTest, AltClickAddsAMarkerAndTheMarkerWindowAddsOneWithItsDescription) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));

    // Alt-click in the marker lane: a blue bar where there was none.
    const std::uint32_t blue = UColor(PMarkerTrackView::markerColorIndex).getRgb();
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("marker-lane.png");
    ASSERT_EQ(columnsOf(blue, left, top), 0);
    const int clickX = left + markerLaneLeft + 300;
    const int clickY = top + (markerLaneTop + markerLaneBottom) / 2;
    runCommand("xdotool mousemove " + std::to_string(clickX) + " " + std::to_string(clickY) +
               " sleep 0.3 keydown alt click 1 keyup alt sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && columnsOf(blue, left, top) >= 2; }))
        << "a marker's bar" << contentsOf(errors);
    keep("marker-lane-alt-click.png");

    // Project > Markers: the marker window comes to the front, its caption the active one.
    ASSERT_TRUE(clickText("Project", 0, menuBarHeight())) << contentsOf(errors);
    ASSERT_TRUE(clickText("Markers", menuBarHeight(), -1)) << contentsOf(errors);
    int windowLeft = left;
    int windowTop = top;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(windowLeft, windowTop) && (windowLeft != left || windowTop != top);
    })) << contentsOf(errors);
    runCommand("sleep 0.5");
    keep("marker-window-opened.png");

    // "Add" opens the new marker's description, where the typed text goes.
    const int clientY = windowTop + win::SystemMetrics::get(win::SM_CYCAPTION, {});
    peer::click(windowLeft + addButtonX, clientY + addButtonY);
    runCommand("sleep 0.8; xdotool type --delay 50 Verse; xdotool key Return sleep 0.5");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("marker-window-described.png");

    // Back in the project window, Ctrl+S (again now and then: a key sent before the window
    // has the focus is lost) until the file changes, then quit.
    peer::click(left + 60, top + 5);
    int presses = 0;
    const bool saved = peer::waitUntil([&] {
        if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
        return runCommand("stat -c %Y '" + file + "'") != markerOldTime;
    });
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    ASSERT_TRUE(saved) << output;

    const std::vector<SavedMarker> markers = readMarkers(file);
    int users = 0;
    bool described = false;
    for (const SavedMarker& marker : markers) {
        users += marker.id >= 3 ? 1 : 0;
        described = described || marker.name == "Verse";
    }
    EXPECT_EQ(users, 2) << "the Alt-click's and the Add button's";
    EXPECT_TRUE(described);
}
