// The save question of the real program on an X server of the test's own, asked when Ctrl+Q
// reaches the Quantize Setup panel floating over the project window: the question comes in
// front of the panel, and a mouse click on its buttons answers it.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class SaveQuestionPeerTest : public peer::ProgramScreenTest {
protected:
    static int windowsNamed(const std::string& title) {
        return std::stoi("0" + runCommand("xdotool search --name '" + title + "' 2>/dev/null | wc -l"));
    }
    // File > New Project with the offered template and folder, and a MIDI track in it, so that
    // the project has something to save.
    bool changedProject() {
        if (!choose({ "File", "New Project" })) return false;
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            if (!peer::waitUntil([&] { return shows(dialog); })) return false;
            runCommand("xdotool key Return");
            if (!peer::waitUntil([&] { return !shows(dialog); })) return false;
        }
        int left = 0;
        int top = 0;
        return peer::waitUntil([&] { return findActiveCaption(left, top); }) &&
               choose({ "Project", "Add Track", "MIDI" });
    }
    // Where a button's title shows on the screen, below the menu bar.
    bool findButton(const char* title, int& x, int& y) {
        const peer::TextProbe probe(title, win::COLOR_BTNTEXT, win::COLOR_BTNFACE);
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, 0, menuBarHeight()); })) return false;
        x += probe.getWidth() / 2;
        y += probe.getHeight() / 2;
        return true;
    }
};

}  // namespace

TEST_F(SaveQuestionPeerTest, TheQuestionOnQuitShowsAboveTheQuantizePanelAndTakesAClick) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    ASSERT_TRUE(changedProject()) << contentsOf(errors);
    ASSERT_TRUE(choose({ "MIDI", "Quantize Setup" })) << "the MIDI menu";
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Quantize Setup$"); })) << contentsOf(errors);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(findButton("Apply", x, y)) << "the panel shows";
    keep("save-question-panel.png");

    // The panel is the active window when the program is asked to quit by its key.
    const peer::TextProbe label("Non Quantize", win::COLOR_BTNTEXT, win::COLOR_BTNFACE);
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(label, x, y, 0, menuBarHeight()); }));
    // An empty place of the panel, right of its presets and above its value boxes.
    peer::click(x + 150, y - 60);
    ASSERT_TRUE(pressUntil("ctrl+q", [] { return windowsNamed("^Tarvex$") == 2; })) << "the save question";
    // Both windows are centred on the screen: the buttons show only when the question is in front.
    ASSERT_TRUE(findButton("Don't Save", x, y)) << "the question's buttons are covered";
    keep("save-question-asked.png");
    runCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1");
    EXPECT_TRUE(peer::waitUntil([&] { return !program.running(); })) << "the click answered the question";
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
