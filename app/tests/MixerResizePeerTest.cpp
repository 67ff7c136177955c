// The mixer window in the real program on an X server of the test's own: F3 opens it, and
// xdotool drags its lower-right corner as a user would. The window grows by the drag's width
// but keeps its height, and the row of strips stretches from the control strip to the new
// right edge. Screenshots are kept beside the test.

#include "app/tests/ProgramScreenTest.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class MixerResizePeerTest : public peer::ProgramScreenTest {
protected:
    // The control strip takes the row's first 60 pixels; the row's empty ground is probed
    // this far below the caption's top.
    static constexpr int controlStripWidth { 60 };
    static constexpr int probeDepth { 200 };
    static constexpr int dragRight { 240 };
    static constexpr int dragDown { 60 };

    // The mixer window's outline as the screen shows it: the caption's first row from its
    // top-left pixel, and the bottom where the desktop's ground shows again below it.
    struct Outline {
        int left { 0 };
        int top { 0 };
        int captionRight { 0 };
        int bottom { 0 };
    };
    bool outline(Outline& out) {
        if (!findActiveCaption(out.left, out.top)) return false;
        const std::uint32_t caption = shot.pixel(out.left, out.top);
        out.captionRight = out.left;
        while (out.captionRight < shot.getWidth() && shot.pixel(out.captionRight, out.top) == caption)
            ++out.captionRight;
        const std::uint32_t ground = shot.pixel(out.left - 3 * border(), out.top + probeDepth);
        out.bottom = out.top;
        while (out.bottom < shot.getHeight() && shot.pixel(out.left + 10, out.bottom) != ground) ++out.bottom;
        return out.bottom < shot.getHeight();
    }
    static int border() { return win::SystemMetrics::get(win::SM_CXFRAME, {}); }
};

}  // namespace

TEST_F(MixerResizePeerTest, DraggingTheCornerWidensTheWindowAndStretchesTheRowOfStrips) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
        << contentsOf(errors);
    // A key pressed while the program still starts up is lost: F3 is pressed again until the
    // mixer window shows.
    Outline before;
    int presses = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (presses++ % 30 == 0) runCommand("xdotool key F3");
        return outline(before);
    })) << "the mixer window";
    keep("mixer-resize-before.png");
    const int probeY = before.top + probeDepth;
    const std::uint32_t row = shot.pixel(before.left + controlStripWidth + 20, probeY);

    const int cornerX = before.captionRight + border() - 2;
    const int cornerY = before.bottom - 2;
    runCommand("xdotool mousemove " + std::to_string(cornerX) + " " + std::to_string(cornerY) +
               " sleep 0.3 mousedown 1 sleep 0.3 mousemove " + std::to_string(cornerX + dragRight / 2) + " " +
               std::to_string(cornerY + dragDown / 2) + " sleep 0.3 mousemove " + std::to_string(cornerX + dragRight) +
               " " + std::to_string(cornerY + dragDown) + " sleep 0.5 mouseup 1");
    Outline after;
    EXPECT_TRUE(peer::waitUntil([&] {
        return outline(after) && after.captionRight == before.captionRight + dragRight &&
               shot.pixel(after.captionRight - 20, probeY) == row;
    })) << "caption from "
        << after.left << " to " << after.captionRight << " (before " << before.captionRight << ")";
    keep("mixer-resize-after.png");
    EXPECT_EQ(after.left, before.left) << "the left edge stays";
    EXPECT_EQ(after.bottom, before.bottom) << "the height stays";
    for (const int x :
         { after.left + controlStripWidth + 20, (after.left + after.captionRight) / 2, after.captionRight - 20 })
        EXPECT_EQ(shot.pixel(x, probeY), row)
            << "the row's ground at " << x << " of " << after.left << "-" << after.captionRight;
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
