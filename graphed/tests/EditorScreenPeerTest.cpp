// The test editor and the file dialog in real windows: the SDL backend on an
// Xvfb server of the test's own, driven by xdotool as a user would, with
// screenshots (ImageMagick's import) kept beside the test for a look.

#include "collect/FFileType.h"
#include "graphed/GSelectTool.h"
#include "graphed/tests/ActionRecorder.h"
#include "graphed/tests/EditorFixture.h"
#include "gui/windows/UFileDialog.h"
#include "gui/windows/UFileSelector.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <fstream>
#include <functional>
#include <future>
#include <string>

using testsupport::runCommand;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

class EditorScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        processor.reset(new GActionProcessor);
        GActionProcessor::setApplicationProcessor(processor.get());
    }

    void TearDown() override {
        GActionProcessor::setApplicationProcessor(nullptr);
        SdlScreenFixture::TearDown();
        processor.reset();
    }

    bool waitForWindow(const std::string& title) {
        return pumpUntil(
            [&] { return !runCommand("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null").empty(); });
    }

    FSharedHolder<GActionProcessor> processor;
};

// A screenshot in the test's working folder; answers its size as identify reports it.
std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

TEST_F(EditorScreenPeerTest, TheRubberBandSelectsAndADragMovesTheBoxesInOneStep) {
    auto* editor = new TestEditor(URect(100, 100, 500, 400));
    editor->setTitle("Editor Peer");
    auto* viewer = new BoxViewer(URect(0, 50, 400, 300));
    UView* boxes[3] {};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new UView(URect(10 + 50 * i, 10, 40 + 50 * i, 30), "box");
        viewer->addSubview(boxes[i]);
    }
    editor->addSubview(viewer);
    editor->show();
    auto* tool = new GSelectTool;
    editor->setTool(tool);
    tool->release();
    ASSERT_TRUE(waitForWindow("^Editor Peer$"));
    const auto screen = [&](int x, int y) {
        UPoint point(x, y);
        viewer->localToScreen(point);
        return point;
    };
    std::string bandShot;
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(screen(2, 2)) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                          at(screen(80, 25)) + " sleep 0.3 mousemove " + at(screen(120, 40)) +
                          " sleep 0.5; import -window root editor-band.png; xdotool mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return viewer->getSelection()->getCount() == 3; }));
    EXPECT_EQ(runCommand("identify -format '%wx%h' editor-band.png 2>/dev/null"), "1024x768");

    ASSERT_TRUE(runBeside("xdotool mousemove " + at(screen(75, 20)) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                          at(screen(85, 30)) + " sleep 0.2 mousemove " + at(screen(95, 50)) + " sleep 0.3 mousemove " +
                          at(screen(95, 50)) + " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return processor->getUndoCount() == 1; }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->getFrame(), URect(30 + 50 * i, 40, 60 + 50 * i, 60)) << i;
    EXPECT_EQ(screenshot("editor-moved.png"), "1024x768");
}

TEST_F(EditorScreenPeerTest, TheFileDialogOpensAWaveChosenByTypingItsNameAndReturn) {
    testsupport::TemporaryFolder folder;
    for (const char* name : { "x.wav", "Y.WAV" }) {
        runCommand("sox -n -r 8000 -c 1 " + folder.file(name) + " trim 0 0.01 2>&1");
    }
    UFileDialog dialog;
    UFileSelector::setDialog(&dialog);
    const FFileType wave("Wave", "WAVE", "wav");
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open Peer", &wave, &start);
    std::future<std::string> typing = std::async(std::launch::async, [] {
        return runCommand("xdotool search --sync --onlyvisible --name '^Open Peer' windowfocus --sync "
                          "sleep 0.5; import -window root file-dialog.png; xdotool type --delay 50 x.wav; "
                          "xdotool key Return");
    });
    const int chosen = selector.run();
    typing.wait();
    UFileSelector::setDialog(nullptr);
    ASSERT_EQ(chosen, 1);
    EXPECT_EQ(selector.getPath(0)->fullPath(), folder.file("x.wav").c_str());
    EXPECT_EQ(runCommand("identify -format '%wx%h' file-dialog.png 2>/dev/null"), "1024x768");
}

TEST_F(EditorScreenPeerTest, DownInTheEditHistoryUndoesTheNewestAction) {
    ActionJournal actions;
    RecordingTarget target("T", &actions);
    for (const char* title : { "First", "Second" }) {
        FSharedHolder<GAction> action(targetedAction(&target, title));
        processor->record(action.get());
    }
    std::future<std::string> typing = std::async(std::launch::async, [] {
        return runCommand("xdotool search --sync --onlyvisible --name '^Edit History$' windowfocus --sync "
                          "sleep 0.5; xdotool key Down; sleep 0.5; import -window root edit-history.png; "
                          "xdotool key Return");
    });
    processor->showHistory();
    typing.wait();
    EXPECT_EQ(actions, (ActionJournal { "undo T" }));
    ASSERT_EQ(processor->getRedoCount(), 1);
    EXPECT_EQ(processor->getRedoAt(0)->getTitle(), "Second");
    EXPECT_EQ(runCommand("identify -format '%wx%h' edit-history.png 2>/dev/null"), "1024x768");
}

}  // namespace
