// The "Routing" window in the real program on an X server and a jackd of the test's own:
// Devices > Routing opens the operator graph beside its prototypes; xdotool drags a rubber
// line from a free output node of the "Sends" box to a free input node of the fourth
// "Virtual Bus" box, and the line between them shows on the canvas where there was none.
// Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class RoutingWindowPeerTest : public peer::AudioRoadTest {
protected:
    // Relative to the top-left pixel of the window's caption, in a fresh program's graph: the
    // centre of the fifth output node of "Sends" and of the first input node of the fourth
    // "Virtual Bus", and the middle of the line between them.
    static constexpr int fromX { 179 };
    static constexpr int fromY { 85 };
    static constexpr int toX { 279 };
    static constexpr int toY { 321 };
    static constexpr int reach { 3 };

    // Pixels darker than mid grey around the middle of the line.
    int darkAroundMiddle() {
        if (!screenshot()) return -1;
        const int x = left + (fromX + toX) / 2;
        const int y = top + (fromY + toY) / 2;
        return shot.darkPixels(x - reach, y - reach, x + reach + 1, y + reach + 1);
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(RoutingWindowPeerTest, ARubberLineConnectsTwoNodesOfTheGraph) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(choose({ "Devices", "Routing" })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the Routing window";
    runCommand("sleep 1");
    keep("routing-window.png");
    ASSERT_EQ(darkAroundMiddle(), 0) << "no line yet at " << left << "," << top;

    runCommand("xdotool mousemove " + std::to_string(left + fromX) + " " + std::to_string(top + fromY) +
               " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + std::to_string(left + (fromX + toX) / 2) + " " +
               std::to_string(top + (fromY + toY) / 2) + " sleep 0.2 mousemove " + std::to_string(left + toX) + " " +
               std::to_string(top + toY) + " sleep 0.3 mouseup 1 sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return darkAroundMiddle() > 0; })) << "the new connection's line";
    keep("routing-connected.png");

    ASSERT_TRUE(choose({ "File", "Quit" }));
    // Without a project there is nothing to save: no question comes.
    runCommand("sleep 1");
    if (windowsNamed("^Tarvex$") == 2) runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
