// A used medium deleted in the real program's pool window, to the trash with its event, is
// one step that either window's Edit > Undo takes back whole: the event plays on its lane
// again and the medium is back in the pool's Audio folder.

#include "app/tests/AudioRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class PoolUndoPeerTest : public peer::AudioRoadTest {
protected:
    // Where the pool window is put: below the project window's first lane.
    static constexpr int poolTop { 320 };
    // The pool window's Audio folder row and its box, from the caption's top-left; rows below it.
    static constexpr int expanderX { 18 };
    static constexpr int folderY { 81 };
    static constexpr int clipX { 90 };
    static constexpr int rowPitch { 18 };
    // The plus or minus sign in the box of a folder that holds something.
    static constexpr int boxPixels { 3 };

    void moveMouse(int x, int y) { runCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }
    // Dragged by its caption below the project window's first lanes.
    bool putPoolWindowDown() {
        if (!peer::waitUntil([&] { return findActiveCaption(poolX, poolY) && poolY != top; })) return false;
        runCommand("xdotool mousemove " + std::to_string(poolX + 100) + " " + std::to_string(poolY + 8) +
                   " sleep 0.3 mousedown 1");
        for (int step = 1; step <= 5; ++step)
            runCommand("xdotool mousemove " + std::to_string(poolX + 100) + " " +
                       std::to_string(poolY + 8 + (poolTop - poolY) * step / 5) + " sleep 0.1");
        runCommand("xdotool mouseup 1");
        return peer::waitUntil([&] { return findActiveCaption(poolX, poolY) && poolY > top + laneBottom; });
    }
    // The pool window's Audio folder shows the box of a folder that holds something.
    bool audioFolderHolds() {
        return screenshot() && shot.darkPixels(poolX + expanderX - 4, poolY + folderY - 4, poolX + expanderX + 5,
                                               poolY + folderY + 5) > boxPixels;
    }
    // Opened, the Audio folder's clip row pushes the Video folder (the third row) down to the fourth.
    bool audioFolderOpen() {
        const int movedY = poolY + folderY + 3 * rowPitch;
        return screenshot() && shot.darkPixels(poolX + 50, movedY - 6, poolX + 100, movedY + 6) > 0;
    }
    bool openAudioFolder() {
        if (!peer::waitUntil([&] { return audioFolderHolds(); })) return false;
        if (audioFolderOpen()) return true;
        runCommand("xdotool mousemove " + std::to_string(poolX + expanderX) + " " + std::to_string(poolY + folderY) +
                   " sleep 0.3 click 1");
        return peer::waitUntil([&] { return audioFolderOpen(); });
    }
    // The clip selected in the pool window and Edit > Delete: "Remove" its occurrences, then "Trash".
    void deleteClipInPoolWindow(const char* round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(openAudioFolder()) << "the clip's row";
        peer::click(poolX + clipX, poolY + folderY + rowPitch);
        ASSERT_TRUE(choose({ "Edit", "Delete" }));
        // Two alerts in a row at one place, both with the warning sign: told apart by what
        // they say and by the program's handles, not by the sign's colours on the screen.
        ASSERT_TRUE(answerAlert("is used", "Return")) << "the question about the used medium: Remove";
        ASSERT_TRUE(answerAlert("Move selection to the trash", "Tab Return")) << "the trash question: Trash";
        const bool lanesEmpty = peer::waitUntil([&] { return drawnColumns(left, top) == 0; });
        const bool audioEmpty = peer::waitUntil([&] { return !audioFolderHolds(); });
        keep(std::string("pool-undo-deleted-") + round + ".png");
        ASSERT_TRUE(lanesEmpty) << "the event left the lane";
        ASSERT_TRUE(audioEmpty) << "the medium left the Audio folder";
    }
    // One Undo brought back the event and the medium together.
    void expectBothBack(const char* round) {
        const bool event = peer::waitUntil([&] { return drawnColumns(left, top) > 0; });
        const bool medium = peer::waitUntil([&] { return audioFolderHolds(); });
        keep(std::string("pool-undo-undone-") + round + ".png");
        EXPECT_TRUE(event) << round << ": the event on its lane again\n" << contentsOf(errors);
        EXPECT_TRUE(medium) << round << ": the medium in the Audio folder again";
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
    int poolX { 0 };
    int poolY { 0 };
};

}  // namespace

TEST_F(PoolUndoPeerTest, DeletingAUsedMediumIsOneStepThatEitherWindowUndoes) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    ASSERT_TRUE(choose({ "Project", "Pool" }));
    ASSERT_TRUE(putPoolWindowDown()) << "the pool window below the lanes";

    deleteClipInPoolWindow("project");
    ASSERT_FALSE(HasFatalFailure());
    // The project window in front, its Edit > Undo.
    peer::click(left + 300, top + 8);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(x, y) && y == top; })) << "the project window";
    ASSERT_TRUE(choose({ "Edit", "Undo" }));
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) > 0; })) << "the event back";
    // The pool window in front again, where it was.
    ASSERT_TRUE(choose({ "Project", "Pool" }));
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(x, y) && y == poolY; })) << "the pool window";
    expectBothBack("project");

    deleteClipInPoolWindow("pool");
    ASSERT_TRUE(choose({ "Edit", "Undo" }));
    expectBothBack("pool");
    quit(program);
}
