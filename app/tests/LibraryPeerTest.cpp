// A library made and reopened in the real program on an X server and a jackd of the
// test's own: File > New Library... in a folder, the sox tone imported through the
// pool's Import Medium..., File > Save Library... as "Drums", the window closed, and
// File > Open Library... of the saved file shows the tone in its Audio folder again.

#include "app/tests/AudioRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class LibraryPeerTest : public peer::AudioRoadTest {
protected:
    // The pool window's Audio folder row and its box, from the caption's top-left; rows below it.
    static constexpr int expanderX { 18 };
    static constexpr int folderY { 81 };
    static constexpr int rowPitch { 18 };
    // The plus or minus sign in the box of a folder that holds something: five black pixels
    // at least; the grey box and dotted lines are not dark.
    static constexpr int boxPixels { 3 };

    // Waits for the dialog, types the text and confirms it; true once the dialog went.
    bool answer(const std::string& title, const std::string& text) {
        if (!peer::waitUntil([&] { return windowShows(title); })) return false;
        runCommand("xdotool type '" + text + "' && xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(title); });
    }
    // The front pool window's Audio folder holds a medium: it shows its box, and opened (by
    // its box, unless it is open already) its rows push the Video folder (the third row) down.
    bool audioFolderHoldsAMedium() {
        int left = 0;
        int top = 0;
        // Found again on every look: the window may still be placing itself.
        const auto box = [&] {
            return findActiveCaption(left, top) && shot.darkPixels(left + expanderX - 4, top + folderY - 4,
                                                                   left + expanderX + 5, top + folderY + 5) > boxPixels;
        };
        if (!peer::waitUntil(box)) return false;
        const int movedY = top + folderY + 3 * rowPitch;
        const auto videoMoved = [&] {
            return screenshot() && shot.darkPixels(left + 50, movedY - 6, left + 100, movedY + 6) > 0;
        };
        // An import may leave the folder open already.
        if (videoMoved()) return true;
        runCommand("xdotool mousemove " + std::to_string(left + expanderX) + " " + std::to_string(top + folderY) +
                   " sleep 0.3 click 1");
        const bool moved = peer::waitUntil(videoMoved);
        if (!moved) ADD_FAILURE() << "the pool window's caption at " << left << ", " << top;
        return moved;
    }
    std::string savedLibrary() {
        std::string found = runCommand("find '" + temporary.getPath() + "' -name Drums.tpl | head -1");
        if (!found.empty()) found.pop_back();
        return found;
    }

    peer::Program program;
};

}  // namespace

TEST_F(LibraryPeerTest, ANewLibrarySavedClosedAndOpenedAgainShowsItsMedium) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);

    ASSERT_TRUE(choose({ "File", "New Library..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Set Project Folder"); })) << "the folder dialog";
    runCommand("xdotool key Return");
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the library's window";

    ASSERT_TRUE(choose({ "Pool", "Import Medium..." }));
    ASSERT_TRUE(answer("^Import Medium", temporary.file("tone.wav"))) << "the import dialog";
    // The import options, when the settings ask for them, take their defaults.
    if (peer::waitUntil([] { return windowShows("^Import Options") || !windowShows("^Import"); }) &&
        windowShows("^Import Options"))
        runCommand("xdotool key Return");
    const bool imported = audioFolderHoldsAMedium();
    keep("library-imported.png");
    ASSERT_TRUE(imported) << "the tone in the Audio folder\n" << contentsOf(errors);

    ASSERT_TRUE(choose({ "File", "Save Library..." }));
    ASSERT_TRUE(answer("^Save As", "Drums")) << "the save dialog";
    std::string saved;
    ASSERT_TRUE(peer::waitUntil([&] { return !(saved = savedLibrary()).empty(); })) << "Drums.tpl written";
    EXPECT_NE(runCommand("grep -c tone.wav '" + saved + "'"), "0\n") << "the file names the medium";

    ASSERT_TRUE(choose({ "File", "Close" }));
    ASSERT_TRUE(peer::waitUntil([&] { return !findActiveCaption(left, top); })) << "no window left";

    ASSERT_TRUE(choose({ "File", "Open Library..." }));
    ASSERT_TRUE(answer("^Open Library", saved)) << "the open dialog";
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the library's window again";
    const bool reopened = audioFolderHoldsAMedium();
    keep("library-reopened.png");
    EXPECT_TRUE(reopened) << "the tone in the Audio folder of the opened library\n" << contentsOf(errors);
    quit(program);
}
