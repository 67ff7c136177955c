// The file dialog in each of its modes, laid out in the program's own fonts on the headless
// window system and read as a user reads it: every title, label and button whole, no view
// over another, every text readable on its ground; the folder holds long names.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/LayoutInspector.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class FileDialogLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        program = std::make_unique<peer::HeadlessProgram>(folder.getPath());
        (*program)->loadLook();
        startTextMeasure();
    }
    void TearDown() override { program.reset(); }

    void pump() { (*program)->getController()->processPendingMessages(); }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<peer::HeadlessProgram> program;
};

TEST_F(FileDialogLayoutTest, EveryModeShowsWhole) {
    testsupport::runCommand("cd '" + folder.getPath() +
                            "' && mkdir 'Drum Takes of the Second Session' && truncate -s 123456789 "
                            "'Final Mixdown of the Whole Album in 24 Bit.wav' && touch short.wav");
    const FFileType wave { "Wave", "WAVE", "wav" };
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    const peer::LayoutInspector inspector;
    for (const int mode : { UFileSelectorFilter::openOne, UFileSelectorFilter::openSeveral, UFileSelectorFilter::save,
                            UFileSelectorFilter::chooseFolder, UFileSelectorFilter::chooseOrCreateFolder }) {
        UFileSelector selector(mode, "Export Audio Mixdown", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->show();
        pump();
        window->redraw();
        pump();
        const std::vector<peer::LayoutFault> faults = inspector.inspect(window.get());
        EXPECT_TRUE(faults.empty()) << "mode " << mode << "\n" << peer::describe(faults);
        window->close();
        pump();
    }
}

}  // namespace
