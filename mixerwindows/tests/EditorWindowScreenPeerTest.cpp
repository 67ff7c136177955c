// A plug-in's own editor on a real screen: the SDL backend on an Xvfb server of the suite's
// own. The fixture draws its editor as an X window of one colour inside the window the
// editor view hands it; xwininfo, xprop and ImageMagick's import see what a person would.

#include "testsupport/gui/SdlScreenFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "gui/geometry/UPoint.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "mixerwindows/ZSPFXNewWindow.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/RunCommand.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxProgramServices.h"
#include "zspinterfaces/ANEffect.h"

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

    // Opens the fixture's editor in send slot 0 and waits until the plug-in has its X window.
    ZSPFXEditorView* openEditor() {
        EXPECT_EQ((*manager)->setSendEffect(0, manager->index("ColourEditor")), 1);
        effect = (*manager)->getSendEffect(0);
        window = new ZSPFXEditor(URect(20, 20, 100, 100), "ColourEditor", effect, nullptr, 0);
        window->show();
        auto* view = dynamic_cast<ZSPFXEditorView*>(window->getContent());
        if (view == nullptr) return nullptr;
        const bool handed = pumpUntil(
            [&] { return view->getNativeId() != 0 && logged("window " + std::to_string(view->getNativeId())); });
        return handed ? view : nullptr;
    }
    bool logged(const std::string& prefix) const {
        for (const std::string& call : folder->calls())
            if (call.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Opcode 59 with 'a' and the bits of Control (8) and Shift (1).
    bool reachedControlShiftA() const {
        for (const std::string& call : folder->calls())
            if (call.rfind("59 97 ", 0) == 0 && call.size() > 2 && call.substr(call.size() - 2) == " 9") return true;
        return false;
    }
    std::string seenCalls() const {
        std::string seen;
        for (const std::string& call : folder->calls())
            if (call.rfind("19 ", 0) != 0) seen += call + "; ";
        return seen;
    }
    // The X window of the top-level window with that title; empty when there is none.
    static std::string topWindowNamed(const std::string& title) {
        std::string top = runCommand("timeout 10 xdotool search --name '" + title + "' | head -n 1");
        top.erase(top.find_last_not_of(" \n") + 1);
        return top;
    }
    static std::string at(const UPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
    ZSPFXEditor* window { nullptr };
    ANEffect* effect { nullptr };
};

}  // namespace

TEST_F(EditorWindowScreenPeerTest, ThePluginDrawsItsColourInAChildOfTheReportedSizeBelowTheHeader) {
    ZSPFXEditorView* view = openEditor();
    ASSERT_NE(view, nullptr) << seenCalls();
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
    std::string pixel;
    // The server shows the plug-in's drawing when it gets to it.
    EXPECT_TRUE(pumpUntil([&] {
        pixel = runCommand("timeout 20 import -window root -crop 1x1+" + std::to_string(below.x) + "+" +
                           std::to_string(below.y) + " txt:-");
        return pixel.find("srgb(51,170,85)") != std::string::npos;
    })) << "the plug-in's colour under the header at "
        << below.x << "," << below.y << ": " << pixel << tree;

    window->close();
    window = nullptr;
    std::string gone;
    EXPECT_TRUE(pumpUntil([&] {
        gone = runCommand("timeout 10 xwininfo -id " + id + " 2>&1");
        return gone.find("No such window") != std::string::npos;
    })) << "the X window goes with the editor: "
        << gone;
}

// The fixture resizes the X window it was given on the key 'r', as a plug-in opening a panel
// of its own does: the server's configure event makes the editor window follow. A key typed
// on the real keyboard reaches the plug-in as opcode 59 with its character and the modifier
// bits (Shift 1, Control 8).
TEST_F(EditorWindowScreenPeerTest, TheWindowFollowsTheChildThePluginResizedAndKeysReachThePlugin) {
    ZSPFXEditorView* view = openEditor();
    ASSERT_NE(view, nullptr) << seenCalls();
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

    const std::string top = topWindowNamed("ColourEditor");
    ASSERT_FALSE(top.empty()) << "the editor window on the screen";
    folder->clearCalls();
    ASSERT_TRUE(runBeside("timeout 10 xdotool windowfocus --sync " + top + " key ctrl+shift+a"));
    EXPECT_TRUE(pumpUntil([&] { return reachedControlShiftA(); }))
        << "opcode 59 with 'a' and Control and Shift: " << seenCalls();
}

// The plug-in gives the keyboard to a text field of its own when it is clicked: keys typed
// then are the field's (the server sends them there) and are not taken for the program's; a
// key the program gets all the same goes on to the field as the server would have sent it.
// A click on the program's part of the window takes the keyboard back for its keys.
TEST_F(EditorWindowScreenPeerTest, KeysGoToThePluginsFieldWhileItHoldsTheKeyboard) {
    ZSPFXEditorView* view = openEditor();
    ASSERT_NE(view, nullptr) << seenCalls();
    const std::uint32_t child = view->getNativeId();
    const int header = view->getHeaderHeight();
    // The fixture's field is 80 x 20 at (200, 100) of its editor.
    UPoint field(240, header + 110);
    view->localToScreen(field);
    ASSERT_TRUE(runBeside("timeout 10 xdotool mousemove --sync " + at(field) + " click 1"));
    ASSERT_TRUE(pumpUntil([&] { return ZSPFXEditorView::pluginHoldsKeyboard(child); }))
        << "the field took the keyboard: " << seenCalls();

    folder->clearCalls();
    ASSERT_TRUE(runBeside("timeout 10 xdotool key x"));
    EXPECT_TRUE(pumpUntil([&] { return logged("xkey field 120 0 0"); })) << "typed into the field: " << seenCalls();
    EXPECT_FALSE(logged("59 120 ")) << "not a key of the program's: " << seenCalls();

    // Sent to the program's window by another client, the key still is the field's.
    const std::string top = topWindowNamed("ColourEditor");
    ASSERT_FALSE(top.empty()) << "the editor window on the screen";
    ASSERT_TRUE(runBeside("timeout 10 xdotool key --window " + top + " y"));
    EXPECT_TRUE(pumpUntil([&] { return logged("xkey field 121 0 1"); }))
        << "passed on by the program as the server sends keys: " << seenCalls();
    EXPECT_FALSE(logged("59 121 ")) << seenCalls();

    UPoint headerPoint(300, 10);
    view->localToScreen(headerPoint);
    ASSERT_TRUE(runBeside("timeout 10 xdotool mousemove --sync " + at(headerPoint) + " click 1"));
    ASSERT_TRUE(pumpUntil([&] { return !ZSPFXEditorView::pluginHoldsKeyboard(child); }))
        << "the click on the header takes the keyboard back";
    folder->clearCalls();
    ASSERT_TRUE(runBeside("timeout 10 xdotool key ctrl+shift+a"));
    EXPECT_TRUE(pumpUntil([&] { return reachedControlShiftA(); }))
        << "the program's key again, handed to the plug-in as opcode 59: " << seenCalls();
    EXPECT_FALSE(logged("xkey field")) << seenCalls();
}

// A window the plug-in asks for is the plug-in's to type in: keys typed in it go on to the
// window it draws in as the server sends keys, not to the program.
TEST_F(EditorWindowScreenPeerTest, KeysTypedInAPluginsOwnWindowReachItsWindow) {
    // The program's services open the windows plug-ins ask for, through the window layer
    // its start-up hook installs (not run again for each test of the process).
    AFxProgramServices services;
    (*manager)->setServices(&services);
    ASSERT_TRUE(ZSPFXNewWindow::startUp());
    ZSPFXEditorView* view = openEditor();
    ASSERT_NE(view, nullptr) << seenCalls();
    effect->dispatch(ZspOpKeyPressed, 'w', 0, nullptr, 0.0f);
    ASSERT_TRUE(pumpUntil([&] { return logged("panel "); })) << "the host opened the window: " << seenCalls();
    const std::string top = topWindowNamed("Fixture Panel");
    ASSERT_FALSE(top.empty()) << "the plug-in's window on the screen";
    folder->clearCalls();
    // Away from the window, so that the server does not hand the key to the window under the
    // mouse itself.
    ASSERT_TRUE(runBeside("timeout 10 xdotool mousemove --sync 5 5 windowfocus --sync " + top + " key z"));
    EXPECT_TRUE(pumpUntil([&] { return logged("xkey panel 122 0 1"); }))
        << "the program passed the key on to the plug-in's window: " << seenCalls();
    EXPECT_FALSE(logged("59 122 ")) << seenCalls();
    (*manager)->setServices(nullptr);
}

}  // namespace zsp::test
