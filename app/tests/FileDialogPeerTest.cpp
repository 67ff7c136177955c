// The program's file dialog on an X server of the test's own: File > Open... shows
// a dialog whose button reads "Open", a typed name of a file that is not there is
// refused with a message (an alert with its "OK"), and the dialog stays open on its
// folder until Escape.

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
