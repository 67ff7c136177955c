// The help key and the Help buttons in the real program on an X server of the
// test's own: F1 in the project window, the marker window and the windows
// browser, and the Help button of the Preferences and Key Commands dialogs each
// hand the desktop's opener the page of their own topic. The opener is the
// system's xdg-open, which without a desktop hands the page to $BROWSER: here
// a script that records the address it was given.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class HelpPagesPeerTest : public peer::ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (IsSkipped()) return;
        testsupport::writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
        ::chmod(browser.c_str(), 0755);
        browserScope = std::make_unique<testsupport::EnvironmentScope>("BROWSER", browser.c_str());
    }

    bool makeProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    // The addresses handed to the browser so far, one a line.
    std::string openedSoFar() const { return std::filesystem::exists(opened) ? contentsOf(opened) : std::string(); }
    // Waits for one more address and checks that it is the page's, and that the page
    // exists and names the window or dialog.
    void expectPageOpened(const std::string& before, const std::string& page, const std::string& title) {
        std::string now;
        ASSERT_TRUE(peer::waitUntil([&] {
            now = openedSoFar();
            return now.size() > before.size() && now.back() == '\n';
        })) << page
            << " opened; " << contentsOf(errors);
        const std::string url = now.substr(before.size(), now.size() - before.size() - 1);
        const std::string prefix = "file://";
        ASSERT_EQ(url.rfind(prefix, 0), 0U) << url;
        std::string path = url.substr(prefix.size());
        path.resize(std::min(path.size(), path.find('#')));
        EXPECT_EQ(std::filesystem::path(path).filename(), page) << url;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_NE(contentsOf(path).find("<title>" + title + "</title>"), std::string::npos) << path;
    }
    void pressHelpKey(const std::string& page, const std::string& title) {
        const std::string before = openedSoFar();
        ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
        runCommand("xdotool key F1");
        expectPageOpened(before, page, title);
    }
    // Opens the dialog from the menu, presses its Help button and closes it again.
    void pressDialogsHelp(std::initializer_list<const char*> menu, const std::string& page, const std::string& title) {
        ASSERT_TRUE(choose(menu)) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([&] { return shows("^" + title + "$"); })) << title;
        const std::string before = openedSoFar();
        ASSERT_TRUE(clickText("Help", menuBarHeight() + 1, -1)) << "the dialog's Help button";
        expectPageOpened(before, page, title);
        ASSERT_TRUE(pressUntil("Escape", [&] { return !shows("^" + title + "$"); })) << title << " closes";
    }

    const std::string projects { temporary.file("Projects") };
    const std::string browser { temporary.file("browser.sh") };
    const std::string opened { temporary.file("opened.txt") };
    std::unique_ptr<testsupport::EnvironmentScope> browserScope;
};

}  // namespace

TEST_F(HelpPagesPeerTest, TheHelpKeyAndTheHelpButtonsOpenTheirWindowsPages) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));

    ASSERT_NO_FATAL_FAILURE(pressHelpKey("project-window.html", "The project window"));
    ASSERT_NO_FATAL_FAILURE(pressDialogsHelp({ "File", "Preferences..." }, "preferences.html", "Preferences"));
    ASSERT_NO_FATAL_FAILURE(pressDialogsHelp({ "File", "Key Commands..." }, "key-commands.html", "Key Commands"));

    // The marker window comes to the front inside the frame, its caption the active one.
    ASSERT_TRUE(choose({ "Project", "Markers" })) << contentsOf(errors);
    int markerLeft = left;
    int markerTop = top;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(markerLeft, markerTop) && (markerLeft != left || markerTop != top);
    })) << "the marker window; "
        << contentsOf(errors);
    ASSERT_NO_FATAL_FAILURE(pressHelpKey("marker-window.html", "Marker"));
    ASSERT_TRUE(choose({ "Window", "Windows..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Windows"); }));
    ASSERT_NO_FATAL_FAILURE(pressHelpKey("windows-browser.html", "Windows"));
    keep("help-windows-browser.png");
    ASSERT_TRUE(pressUntil("Escape", [] { return !shows("^Windows"); }));

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
}
