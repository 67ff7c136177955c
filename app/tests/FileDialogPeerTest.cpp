// The program's file dialog on an X server of the test's own: File > Open... shows
// a dialog whose button reads "Open", a typed name of a file that is not there is
// refused with a message (an alert with its "OK"), and the dialog stays open on its
// folder until Escape. The dialog shows its caption and folder, climbs with Up and
// Backspace, takes a path typed from the home folder, sorts by date at a click on the
// column's title, and Save As starts in the project's folder, where New Folder makes a
// folder and goes into it.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UFileDialogWindow.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class FileDialogPeerTest : public peer::ProgramScreenTest {
protected:
    bool makeProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    bool showsText(const char* text) {
        const peer::TextProbe probe(text);
        int x = 0;
        int y = 0;
        return screenshot() && shot.find(probe, x, y, 0, menuBarHeight() + 1);
    }

    bool showsText(const peer::TextProbe& probe, int& x, int& y) {
        return screenshot() && shot.find(probe, x, y, 0, menuBarHeight() + 1);
    }
    // The dialog's window title: its caption, then the folder it shows.
    static bool dialogShows(const std::string& caption, const std::string& folder) {
        return shows("^" + caption + " - \\[" + escaped(folder) + "\\]$");
    }
    static std::string escaped(const std::string& text) {
        return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    }
    // The first visible view of the class in the front file dialog with the title and value
    // (empty: any); its rectangle on the screen, empty when none shows.
    static peer::ShownRect dialogView(const std::string& className, const std::string& title = "",
                                      const std::string& value = "") {
        peer::ProgramState state;
        if (!state.ask()) return {};
        for (const peer::ShownWindow& window : state.getWindows()) {
            if (window.frameworkClass != "UFileDialogWindow") continue;
            std::vector<peer::ShownView> views;
            if (!peer::ProgramState::askViews(window.id, views)) return {};
            for (const peer::ShownView& view : views)
                if (view.visible && view.className == className && (title.empty() || view.title == title) &&
                    (value.empty() || view.value == value))
                    return view.rect;
        }
        return {};
    }
    static bool dialogViewShows(const std::string& className, const std::string& title, const std::string& value) {
        return !dialogView(className, title, value).isEmpty();
    }
    // The list's rows are drawn black on white.
    static peer::TextProbe rowText(const char* text) { return peer::TextProbe::inColors(text, 0x000000, 0xFFFFFF); }

    const std::string projects { temporary.file("Projects") };
};

}  // namespace

TEST_F(FileDialogPeerTest, TheOpenDialogRefusesANameThatIsNotThereAndStaysOpen) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));

    ASSERT_TRUE(choose({ "File", "Open..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Open Project"); })) << "the open dialog";
    EXPECT_TRUE(peer::waitUntil([&] { return showsText("Open") && showsText("Cancel"); })) << "its buttons";
    EXPECT_FALSE(showsText("OK")) << "no button of the dialog reads OK";
    keep("file-dialog-open.png");

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    runCommand("xdotool type 'Missing.tpr' && xdotool key Return");
    EXPECT_TRUE(peer::waitUntil([&] { return showsText("OK"); })) << "the alert's button";
    keep("file-dialog-refused.png");
    ASSERT_TRUE(pressUntil("Return", [&] { return !showsText("OK"); })) << "the alert closes";
    EXPECT_TRUE(shows("^Open Project")) << "the dialog stays open";
    ASSERT_TRUE(pressUntil("Escape", [] { return !shows("^Open Project"); })) << "Escape closes the dialog";

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
}

TEST_F(FileDialogPeerTest, TheDialogClimbsTakesAHomePathSortsByDateAndMakesAFolderInSaveAs) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    // Name order and date order differ.
    runCommand("cd '" + projects +
               "' && mkdir Takes && cp Song.tpr a-new.tpr && cp Song.tpr b-old.tpr && "
               "touch -d '2024-05-01 12:00' a-new.tpr && touch -d '2019-02-01 08:00' b-old.tpr");
    const testsupport::EnvironmentScope home("HOME", temporary.getPath().c_str());
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));

    ASSERT_TRUE(choose({ "File", "Open..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Open Project - \\[/"); })) << "the title names the folder";
    const std::string folder = std::filesystem::current_path().string();
    EXPECT_TRUE(peer::waitUntil([&] { return dialogViewShows("ULabel", "Open Project", ""); })) << "its caption";
    EXPECT_TRUE(dialogViewShows("ULabel", "Look in:", "")) << "the folder's menu has its label";
    EXPECT_TRUE(peer::waitUntil([&] { return dialogViewShows("UOptionMenu", "", folder); })) << "and shows it";

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    runCommand("xdotool type '~/Projects' && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return dialogShows("Open Project", projects); })) << "a path from home";
    int newY = 0;
    int oldY = 0;
    int x = 0;
    const auto rowsAt = [&] {
        return showsText(rowText("a-new.tpr"), x, newY) && showsText(rowText("b-old.tpr"), x, oldY);
    };
    ASSERT_TRUE(peer::waitUntil(rowsAt)) << "the project files are listed";
    EXPECT_LT(newY, oldY) << "by name first";
    EXPECT_TRUE(dialogViewShows("UOptionMenu", "", projects)) << "the folder's menu follows";
    // The date is the last column: the name column takes what the others leave of the list.
    peer::ShownRect header;
    peer::ShownRect list;
    ASSERT_TRUE(peer::waitUntil([&] {
        header = dialogView("UColumnView");
        list = dialogView("UMatrixView");
        return !header.isEmpty() && !list.isEmpty();
    }));
    const int dateLeft =
        header.left + (list.right - list.left) - UFileDialogWindow::dateColumnWidth - UFileDialogWindow::scrollRoom;
    // The pointer rests on the title first, so that the header knows which title it is on.
    runCommand("xdotool mousemove " + std::to_string(dateLeft + UFileDialogWindow::dateColumnWidth / 2) + " " +
               std::to_string((header.top + header.bottom) / 2) + " sleep 0.3 click 1");
    EXPECT_TRUE(peer::waitUntil([&] { return rowsAt() && oldY < newY; })) << "by date after the click";
    keep("filedialog-sorted-by-date.png");

    ASSERT_TRUE(pressUntil("BackSpace", [&] { return dialogShows("Open Project", temporary.getPath()); }))
        << "Backspace goes up";
    // The keys went to the list with the click on its header: a click in the name field takes them back.
    const peer::ShownRect field = dialogView("UTextEdit");
    ASSERT_FALSE(field.isEmpty());
    runCommand("xdotool mousemove " + std::to_string((field.left + field.right) / 2) + " " +
               std::to_string((field.top + field.bottom) / 2) + " click 1 sleep 0.3 type 'Projects/Takes'");
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return dialogShows("Open Project", projects + "/Takes"); }));
    ASSERT_TRUE(clickText("Up", menuBarHeight(), -1));
    EXPECT_TRUE(peer::waitUntil([&] { return dialogShows("Open Project", projects); })) << "Up goes up";
    ASSERT_TRUE(pressUntil("Escape", [] { return !shows("^Open Project"); }));

    ASSERT_TRUE(choose({ "File", "Save As..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return dialogShows("Save As", projects); })) << "in the project's folder";
    keep("filedialog-save-as.png");
    ASSERT_TRUE(clickText("New Folder", menuBarHeight(), -1));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^New Folder$"); })) << "the new folder's name is asked";
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    runCommand("xdotool key ctrl+a && xdotool type 'Mixes' && xdotool key Return");
    EXPECT_TRUE(peer::waitUntil([&] { return dialogShows("Save As", projects + "/Mixes"); })) << "and gone into";
    EXPECT_TRUE(std::filesystem::is_directory(projects + "/Mixes"));
    keep("filedialog-new-folder.png");
    // The proposed name stayed: Save saves the project in the new folder.
    const peer::ShownRect save = dialogView("UTextButton", "Save");
    ASSERT_FALSE(save.isEmpty());
    runCommand("xdotool mousemove " + std::to_string((save.left + save.right) / 2) + " " +
               std::to_string((save.top + save.bottom) / 2) + " sleep 0.3 click 1");
    EXPECT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(projects + "/Mixes/Song.tpr"); }));
    ASSERT_TRUE(peer::waitUntil([] { return !shows("^Save As"); }));

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
}
