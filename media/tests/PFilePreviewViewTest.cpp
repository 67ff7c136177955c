// The file preview's added view: its layout for each use, the description of
// the selection the file selector reports, the button title following the
// play value, and stopping a preview when the dialog is confirmed.

#include "media/PFilePreviewView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/windows/UFileSelector.h"
#include "media/PFilePreview.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class PFilePreviewViewTest : public WindowTest {
protected:
    void TearDown() override {
        PFilePreview::setDescriptorMaker(nullptr);
        WindowTest::TearDown();
    }
    // The selection as the file selector reports it to its added view.
    void select(PFilePreview& preview, const std::string& fullPath) {
        UFileSelector selector(0, "Import", nullptr);
        selector.setAddedView(preview.getView());
        selector.pathSelected(fullPath.c_str());
        selector.setAddedView(nullptr);
    }
    std::string textFile() {
        testsupport::writeFile(folder.file("notes.txt"), "not a medium\n");
        return folder.file("notes.txt");
    }

    testsupport::TemporaryFolder folder;
};

TEST_F(PFilePreviewViewTest, TheLayoutFollowsTheFlags) {
    struct Case {
        int flags;
        bool frame;
        int frameBottom;
        bool play;
        bool extract;
    };
    // Three rows of 20 and 10: 70 high; the frame leaves 5 below it, and a row and 5 more for "Extract Audio".
    for (const Case c :
         { Case { 3, true, 65, true, false }, Case { 6, true, 40, false, true }, Case { 11, true, 65, true, false } }) {
        PFilePreview preview(c.flags);
        PFilePreviewView* view = preview.getView();
        EXPECT_EQ(view, preview.getView()) << "made once";
        EXPECT_EQ(view->getFrame().getWidth(), 380);
        EXPECT_EQ(view->getFrame().getHeight(), 70);
        ASSERT_EQ(view->getInfoFrame() != nullptr, c.frame) << c.flags;
        EXPECT_EQ(view->getInfoFrame()->getFrame(), URect(0, 0, 290, c.frameBottom)) << c.flags;
        EXPECT_STREQ(view->getInfoFrame()->getTitle().getChars(), "Info");
        ASSERT_EQ(view->getPlayButton() != nullptr, c.play) << c.flags;
        ASSERT_EQ(view->getExtractAudioBox() != nullptr, c.extract) << c.flags;
        if (c.play) {
            const URect button = view->getPlayButton()->getFrame();
            EXPECT_EQ(button.left, 380 - 87);
            EXPECT_EQ(button.getWidth(), 75);
            EXPECT_EQ(button.getHeight(), 20);
            const int contentTop = view->getInfoFrame()->getClientRect().top;
            EXPECT_EQ(button.top, contentTop / 2 - 1) << "halfway to the frame's content, less one";
            EXPECT_EQ(view->getAutoPlayBox()->getFrame(), URect(293, button.bottom + 5, 293 + 78, button.bottom + 25));
            EXPECT_STREQ(view->getPlayButton()->getTitle().getChars(), "Play");
        }
        if (c.extract) {
            EXPECT_EQ(view->getExtractAudioBox()->getFrame(), URect(0, 50, 100, 70));
        }
    }
}

TEST_F(PFilePreviewViewTest, TheSelectionIsDescribedAndFoldersEmptyTheFrame) {
    const std::string notes = textFile();
    PFilePreview audioImport(3);
    select(audioImport, notes);
    PFilePreviewView* view = audioImport.getView();
    EXPECT_EQ(view->getShownText(), "Invalid or not supported file!");
    ASSERT_NE(view->getCurrentPath(), nullptr);
    EXPECT_EQ(std::string(view->getCurrentPath()->fullPath().getChars()), notes);
    EXPECT_FALSE(view->isTextScrolled());

    select(audioImport, folder.getPath());
    EXPECT_EQ(view->getShownText(), "") << "a folder";
    EXPECT_EQ(view->getCurrentPath(), nullptr);

    PFilePreview pluginFile(11);
    select(pluginFile, notes);
    EXPECT_EQ(pluginFile.getView()->getShownText(), "") << "flag 0x8: no text for a file that is no medium";
}

TEST_F(PFilePreviewViewTest, TextHigherThanTheFrameScrolls) {
    const std::string notes = textFile();
    PFilePreview preview(3);
    PFilePreviewView* view = preview.getView();
    view->setFrame(URect(0, 0, 150, 70), false);  // the frame follows: 60 wide, the text wraps
    select(preview, notes);
    EXPECT_TRUE(view->isTextScrolled());
    view->setFrame(URect(0, 0, 380, 70), false);
    select(preview, notes);
    EXPECT_FALSE(view->isTextScrolled()) << "the plain view again, the scrolling one taken out";
}

TEST_F(PFilePreviewViewTest, TheButtonFollowsThePlayValueAndOkStopsThePreview) {
    PStudio studio;
    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    studio.registerPreviewer(previewer.get(), "FNPath");
    PFilePreview::setDescriptorMaker([](FNPath* path) -> CmObject* {
        path->retain();
        return path;  // the path stands for a medium the previewer plays
    });
    PFilePreview preview(3);
    PFilePreviewView* view = preview.getView();
    UValue* play = preview.getValue(PFilePreview::playIndex);
    play->userSetValue(1);
    pump();
    EXPECT_STREQ(view->getPlayButton()->getTitle().getChars(), "Stop");
    play->userSetValue(0);
    pump();
    EXPECT_STREQ(view->getPlayButton()->getTitle().getChars(), "Play");

    FSharedHolder<FNPath> path(new FNPath(textFile().c_str(), FNPath::fileKind));
    ASSERT_TRUE(preview.togglePreview(path.get()));
    EXPECT_TRUE(previewer->isPlaying());
    UFileSelector selector(0, "Import", nullptr);
    selector.setAddedView(view);
    EXPECT_EQ(selector.notify(UFileSelector::cancelClickedEvent), 1) << "other notifications count as handled";
    EXPECT_TRUE(previewer->isPlaying());
    EXPECT_EQ(selector.notify(UFileSelector::okClickedEvent), 1);
    EXPECT_FALSE(previewer->isPlaying()) << "OK stops the preview";
    selector.setAddedView(nullptr);
    FMessage other("Other");
    EXPECT_EQ(view->handleMessage(&other), 0);
}

}  // namespace
