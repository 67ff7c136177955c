// The project's track sheet and browser windows in the real program on an X
// server of the test's own: Project > Track Sheet and Project > Browser each
// open their window over the project window, its controls drawn, and the
// program ends cleanly with both open. Screenshots are kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class ProjectWindowsMenuPeerTest : public peer::ProgramScreenTest {
protected:
    bool makeProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    // Opens the Project menu's item and waits for a window of that title.
    // Opens the Project menu's item: a window comes up that shows the control's text.
    void openFromProjectMenu(const char* item, const char* shownText) {
        const peer::TextProbe probe(shownText);
        int x = 0;
        int y = 0;
        ASSERT_FALSE(screenshot() && shot.find(probe, x, y)) << shownText << " before the window opens";
        ASSERT_TRUE(clickText("Project", 0, menuBarHeight())) << "the menu bar's Project";
        runCommand("sleep 0.3");
        ASSERT_TRUE(clickText(item, menuBarHeight(), -1)) << item;
        EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y); })) << shownText;
    }

    const std::string projects { temporary.file("Projects") };
};

}  // namespace

TEST_F(ProjectWindowsMenuPeerTest, TheTrackSheetAndTheBrowserOpenFromTheProjectMenu) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));

    ASSERT_NO_FATAL_FAILURE(openFromProjectMenu("Track Sheet", "Repeat Time Column")) << contentsOf(errors);
    runCommand("sleep 0.5");
    keep("track-sheet-window.png");
    ASSERT_NO_FATAL_FAILURE(openFromProjectMenu("Browser", "Sync Selection")) << contentsOf(errors);
    runCommand("sleep 0.5");
    keep("browser-window.png");

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
