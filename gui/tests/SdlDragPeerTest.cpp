// The clipboard and drops from other programs through the SDL backend on an
// Xvfb server of the test's own: xclip reads what the program copied, and an
// XDND source (tests/tools/xdnd-drop.py, speaking the protocol as file
// managers do) drops files on a window.

#include "testsupport/gui/SdlScreenFixture.h"

#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/dragdrop/UDropTarget.h"

#include "collect/CmString.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A view that notes the paths dropped on it.
class DropPathsView : public UView {
public:
    explicit DropPathsView(const URect& frame) : UView(frame, "drop") { }
    bool dragEnter(const UPoint&, UDragPack* pack) override {
        return pack->testObject(UDataPackage::kindPath, -1, nullptr, nullptr);
    }
    int drop(const UPoint& point, UDragPack* pack) override {
        dropPoint = point;
        for (int i = 0; i < pack->getCount(); ++i) {
            auto* path = static_cast<FNPath*>(pack->getObjectAs(i, UDataPackage::nativePathClassName));
            if (path) paths.emplace_back(path->fullPath().getChars());
        }
        return UDragPack::resultCopied;
    }

    std::vector<std::string> paths;
    UPoint dropPoint;
};

class SdlDragPeerTest : public SdlScreenFixture {
protected:
    static void SetUpTestSuite() { startServer(1280, 1024); }
};

}  // namespace

TEST_F(SdlDragPeerTest, TextTheProgramCopiedIsWhatXclipReads) {
    const std::string text = "Take 3 \xE2\x80\x93 bar 17";
    auto* take = new CmString(text.c_str());
    UClipboard::getInstance()->addObject(take);
    take->release();
    // SDL answers xclip's request while the loop runs.
    std::future<std::string> pasted =
        std::async(std::launch::async, [] { return runCommand("xclip -o -selection clipboard"); });
    ASSERT_TRUE(pumpUntil([&] { return pasted.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(pasted.get(), text);
    UClipboard::getInstance()->removeAll();
}

TEST_F(SdlDragPeerTest, FilesDroppedByAnotherProgramReachTheViewUnderTheMouseAsPaths) {
    TemporaryFolder folder;
    const std::string first = folder.file("take one.wav");
    const std::string second = folder.file("t\xC3\xA4ke #2.aif");
    writeFile(first, "RIFF");
    writeFile(second, "FORM");
    auto* window = new TestWindow(URect(200, 150, 600, 450), TestWindow::defaultStyle, "Drop Peer");
    window->show();
    UDropTarget::registerDragDrop(window->getHandle(), UDropTarget::createDropTarget(window));
    auto* view = new DropPathsView(URect(40, 30, 240, 180));
    window->addSubview(view);
    std::string id;
    ASSERT_TRUE(pumpUntil([&] {
        id = firstLine(runCommand("xdotool search --onlyvisible --name '^Drop Peer$' 2>/dev/null"));
        return !id.empty();
    }));
    UPoint over(50, 40);
    view->localToScreen(over);
    runCommand("xdotool mousemove " + std::to_string(over.x) + " " + std::to_string(over.y));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMousePosition().equals(over); }));

    const std::string command = "python3 " TARVEX_SOURCE_DIR "/gui/tests/tools/xdnd-drop.py " + id + " " +
                                std::to_string(over.x) + " " + std::to_string(over.y) + " '" + first + "' '" + second +
                                "'; echo $?";
    std::future<std::string> dropped = std::async(std::launch::async, [command] { return runCommand(command); });
    ASSERT_TRUE(pumpUntil([&] { return dropped.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(firstLine(dropped.get()), "0") << "the XDND source finished";
    ASSERT_TRUE(pumpUntil([&] { return !view->paths.empty(); }));
    EXPECT_EQ(view->paths, (std::vector<std::string> { first, second }));
    EXPECT_EQ(view->dropPoint, UPoint(50, 40));
}
