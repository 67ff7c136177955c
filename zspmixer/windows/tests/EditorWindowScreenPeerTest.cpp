// A plug-in's own editor on a real screen: the SDL backend on an Xvfb server of the suite's
// own. The fixture draws its editor as an X window of one colour inside the window the
// editor view hands it; xwininfo, xprop and ImageMagick's import see what a person would.

#include "gui/tests/SdlScreenFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "gui/geometry/UPoint.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/RunCommand.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/windows/ZSPFXEditor.h"
#include "zspmixer/windows/ZSPFXEditorView.h"
#include "zspmixer/windows/ZSPFXHeaderView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

using testsupport::EngineSession;
using testsupport::runCommand;

namespace zsp::test {

namespace {

// The application whose data folder PluginFolder fills.
constexpr const char* screenProgramName { "Tarvex" };

class EditorWindowScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        // The manager looks for plug-ins in the program's folder before the screen's fixture
        // sets up a program of its own, whose folder holds none.
        // The plug-in folder is the program's, named after the application: a suite on the
        // screen before this one may have left another name.
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(screenProgramName);
        // A manager a suite before this one left would stand for this suite's own.
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ColourEditor" });
        manager.emplace(&mixer);
        SdlScreenFixture::SetUp();
    }
    void TearDown() override {
        if (window != nullptr) window->close();
        pumpFor(50);
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        SdlScreenFixture::TearDown();
    }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
    ZSPFXEditor* window { nullptr };
};

}  // namespace

TEST_F(EditorWindowScreenPeerTest, ThePluginDrawsItsColourInAChildOfTheReportedSizeBelowTheHeader) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("ColourEditor")), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    window = new ZSPFXEditor(URect(20, 20, 100, 100), "ColourEditor", effect, nullptr, 0);
    window->show();
    pumpFor(300);
    auto* view = dynamic_cast<ZSPFXEditorView*>(window->getContent());
    ASSERT_NE(view, nullptr);
    const std::uint32_t child = view->getNativeId();
    ASSERT_NE(child, 0u) << "an X window for the plug-in";
    const std::vector<std::string> calls = folder->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "window " + std::to_string(child)), calls.end())
        << "opcode 14 hands over the X window's number";

    const std::string id = std::to_string(child);
    const std::string info = runCommand("timeout 10 xwininfo -id " + id);
    EXPECT_NE(info.find("Width: 4000"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 300"), std::string::npos) << info;
    const std::string tree = runCommand("timeout 10 xwininfo -tree -id " + id);
    EXPECT_NE(tree.find("1 child"), std::string::npos) << "the plug-in's own window inside: " << tree;
    EXPECT_NE(tree.find("4000x300+0+0"), std::string::npos) << tree;
    EXPECT_NE(runCommand("timeout 10 xprop -id " + id + " WM_CLASS").find("\"ZSPPluginEditor\""), std::string::npos);

    UPoint below(20, view->getHeaderHeight() + 20);
    view->localToScreen(below);
    const std::string pixel = runCommand("timeout 20 import -window root -crop 1x1+" + std::to_string(below.x) + "+" +
                                         std::to_string(below.y) + " txt:-");
    EXPECT_NE(pixel.find("srgb(51,170,85)"), std::string::npos)
        << "the plug-in's colour under the header at " << below.x << "," << below.y << ": " << pixel << tree;

    window->close();
    window = nullptr;
    pumpFor(100);
    const std::string gone = runCommand("timeout 10 xwininfo -id " + id + " 2>&1");
    EXPECT_NE(gone.find("No such window"), std::string::npos) << "the X window goes with the editor: " << gone;
}

// The fixture resizes the X window it was given on the key 'r', as a plug-in opening a panel
// of its own does: the server's configure event makes the editor window follow. A key typed
// on the real keyboard reaches the plug-in as opcode 59 with its character and the modifier
// bits (Shift 1, Control 8).
TEST_F(EditorWindowScreenPeerTest, TheWindowFollowsTheChildThePluginResizedAndKeysReachThePlugin) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("ColourEditor")), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    window = new ZSPFXEditor(URect(20, 20, 100, 100), "ColourEditor", effect, nullptr, 0);
    window->show();
    pumpFor(300);
    auto* view = dynamic_cast<ZSPFXEditorView*>(window->getContent());
    ASSERT_NE(view, nullptr);
    const int header = view->getHeaderHeight();
    const std::string id = std::to_string(view->getNativeId());

    effect->dispatch(ZspOpKeyPressed, 'r', 0, nullptr, 0.0f);
    const auto clientIs = [this](int width, int height) {
        UPoint size;
        window->getSize(size);
        return size.x == width && size.y == height;
    };
    EXPECT_TRUE(pumpUntil([&] { return clientIs(300, 200 + header); }))
        << "the window takes the resized child and its header";
    EXPECT_EQ(view->getFrame().getWidth(), 300);
    EXPECT_EQ(view->getFrame().getHeight(), 200 + header);
    const std::string info = runCommand("timeout 10 xwininfo -id " + id);
    EXPECT_NE(info.find("Width: 300"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 200"), std::string::npos) << info;

    std::string top = runCommand("timeout 10 xdotool search --name 'ColourEditor' | head -n 1");
    top.erase(top.find_last_not_of(" \n") + 1);
    ASSERT_FALSE(top.empty()) << "the editor window on the screen";
    folder->clearCalls();
    ASSERT_TRUE(runBeside("timeout 10 xdotool windowfocus --sync " + top + " key ctrl+shift+a"));
    pumpFor(300);
    bool reached = false;
    std::string seen;
    for (const std::string& call : folder->calls()) {
        seen += call + "; ";
        reached = reached || (call.rfind("59 97 ", 0) == 0 && call.size() > 2 && call.substr(call.size() - 2) == " 9");
    }
    EXPECT_TRUE(reached) << "opcode 59 with 'a' and Control and Shift: " << seen;
}

}  // namespace zsp::test
