// The window of a plug-in's own editor on the headless window system: the sizes it takes
// from the plug-in, the header rows by width, the calls the plug-in gets (its window is
// number 0 here), keys, the plug-in resizing its editor, and what closing keeps.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "collect/FMessage.h"
#include "gui/application/UKeyCode.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "mixerwindows/ZSPFXNewWindow.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/Types.h"
#include "platform/win/WindowSystem.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxProgramServices.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// The application whose data folder PluginFolder fills.
constexpr const char* editorProgramName { "Tarvex" };

class EditorWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The plug-in folder is the program's, named after the application: a suite on the
        // screen before this one may have left another name.
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(editorProgramName);
        // A manager a suite before this one left would stand for this suite's own.
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "Editor240", "Editor220", "Editor200", "Editor5000" });
        manager.emplace(&mixer);
    }
    void TearDown() override {
        desktop->destroyWindowsOfClass("ZSPFXEditor");
        pump();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        WindowTest::TearDown();
    }

    ANEffect* send(const char* plugin, int slot = 0) {
        EXPECT_EQ((*manager)->setSendEffect(slot, manager->index(plugin)), 1);
        return (*manager)->getSendEffect(slot);
    }
    ANEffect* insert(const char* plugin, int slot = 0) {
        EXPECT_EQ((*manager)->setInsertEffect(0, slot, manager->index(plugin)), 1);
        return (*manager)->getInsertEffect(0, slot);
    }
    ZSPFXEditor* open(ANEffect* effect, std::uint32_t flags = 0, UValue* owner = nullptr) {
        auto* window = new ZSPFXEditor(URect(60, 60, 100, 100), effect->getName().c_str(), effect, owner, flags);
        window->show();
        pump();
        return window;
    }
    static ZSPFXEditorView* viewOf(const ZSPFXEditor* window) {
        return dynamic_cast<ZSPFXEditorView*>(window->getContent());
    }
    bool called(const std::string& line) const {
        const std::vector<std::string> calls = folder->calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
};

class EditorWindowMdiTest : public EditorWindowTest {
protected:
    EditorWindowMdiTest() { noMdi = 0; }
};

}  // namespace

// With MDI the plug-in's editor, its generic editor and a window the plug-in asks for stay
// windows of their own on the screen: the plug-in's native window inside could not be clipped
// in the MDI client. The plug-in's child stays a child of the editor window.
TEST_F(EditorWindowMdiTest, EditorWindowsStayWindowsOfTheirOwnWithMdi) {
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle mdiClient = controller->getMdiClientWindow();
    ASSERT_TRUE(mdiClient);
    ANEffect* effect = send("Editor240");
    auto* editor = new ZSPFXEditor(URect(260, 140, 300, 180), "Editor240", effect, nullptr, 0);
    auto* generic = new ZSPFXParamEditor(URect(300, 160, 500, 300), "Editor240", send("Editor200", 1), nullptr);
    auto* panel = new ZSPFXNewWindow(URect(320, 180, 520, 330), ZSPFXEditor::windowStyle, "Plug-in Panel");
    UWindow* windows[] { editor, generic, panel };
    for (UWindow* window : windows) {
        window->show();
        pump();
        const win::WindowHandle handle = window->getHandle();
        EXPECT_FALSE(window->isMdiChild()) << window->getTitle().getChars();
        EXPECT_NE(system->getParent(handle), mdiClient) << window->getTitle().getChars();
        EXPECT_FALSE(system->getWindowLongPtr(handle, win::GWL_EXSTYLE) & win::WS_EX_MDICHILD);
        EXPECT_TRUE(system->getWindowSurface(handle)) << window->getTitle().getChars();
    }
    win::Point origin;
    system->clientToScreen(editor->getHandle(), origin);
    EXPECT_EQ(origin.x, 260) << "placed on the screen, not in the client";
    EXPECT_EQ(origin.y, 140);
    ZSPFXEditorView* view = viewOf(editor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(system->getParent(view->getNativeWindow()), editor->getHandle());
    EXPECT_EQ(system->getParent(panel->getChild()), panel->getHandle());

    FSharedHolder<UValue> owner(new UValue);
    owner->setValue(1);
    ZSPFXEditor* owned = open(insert("Editor240"), 0, owner.get());
    const win::WindowHandle handle = owned->getHandle();
    owned->close();
    pump();
    EXPECT_FALSE(system->isWindow(handle)) << "closed as a window of its own";
    EXPECT_EQ(owner->getValue(), 0);
    panel->close();
    generic->close();
    pump();
}

TEST_F(EditorWindowTest, AnEditorOf5000By300GetsA4000By300AreaBelowItsHeader) {
    ZSPFXEditor* window = open(send("Editor5000"));
    ZSPFXEditorView* view = viewOf(window);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEditorOpen());
    EXPECT_EQ(view->getHeaderHeight(), ZSPFXHeaderView::oneRowHeight);
    EXPECT_EQ(view->getFrame().getWidth(), 4000);
    EXPECT_EQ(view->getFrame().getHeight(), 300 + ZSPFXHeaderView::oneRowHeight);
    win::Rect client;
    win::WindowSystem::get()->getClientRect(view->getNativeWindow(), client);
    EXPECT_EQ(client.width(), 4000);
    EXPECT_EQ(client.height(), 300);
}

TEST_F(EditorWindowTest, TheHeaderHasTwoRowsBelowItsWidthLimitAndNoneWithFlagFour) {
    const struct {
        const char* plugin;
        std::uint32_t flags;
        int header;
    } cases[] {
        { "Editor200", 0, ZSPFXHeaderView::twoRowsHeight },
        { "Editor240", 0, ZSPFXHeaderView::oneRowHeight },
        { "Editor220", 0, ZSPFXHeaderView::twoRowsHeight },
        { "Editor220", ZSPFXEditorView::narrowHeaderFlag, ZSPFXHeaderView::oneRowHeight },
        { "Editor200", ZSPFXEditorView::narrowHeaderFlag, ZSPFXHeaderView::twoRowsHeight },
        { "Editor200", ZSPFXEditorView::noHeaderFlag, 0 },
    };
    for (const auto& c : cases) {
        ZSPFXEditor* window = open(send(c.plugin), c.flags);
        ZSPFXEditorView* view = viewOf(window);
        ASSERT_NE(view, nullptr) << c.plugin;
        EXPECT_EQ(view->getHeaderHeight(), c.header) << c.plugin << " flags " << c.flags;
        EXPECT_EQ(view->getHeader() != nullptr, c.header > 0) << c.plugin;
        win::Point origin { 0, 0 };
        win::WindowSystem* system = win::WindowSystem::get();
        system->mapWindowPoints(view->getNativeWindow(), window->getHandle(), &origin, 1);
        EXPECT_EQ(origin.y, c.header) << "the plug-in draws below the header: " << c.plugin;
        window->close();
        pump();
    }
}

TEST_F(EditorWindowTest, ThePluginGetsItsWindowIdlesAndKeysWithItsModifierBits) {
    ANEffect* effect = send("Editor240");
    folder->clearCalls();
    ZSPFXEditor* window = open(effect);
    EXPECT_TRUE(called("window 0")) << "headless, the plug-in's window is number 0";
    std::vector<int> opcodes = folder->opcodes();
    const auto opened = std::find(opcodes.begin(), opcodes.end(), 14);
    ASSERT_NE(opened, opcodes.end());
    EXPECT_EQ(*(opened + 1), 20) << "brought to the top right after opening";
    EXPECT_NE(std::find(opened, opcodes.end(), 61), opcodes.end()) << "told the knob mode";

    folder->clearCalls();
    runFor(50 * ms);
    opcodes = folder->opcodes();
    EXPECT_GT(std::count(opcodes.begin(), opcodes.end(), 19), 0) << "idle calls from the idle tick";

    folder->clearCalls();
    const UKeyCode key('a', 0, UKeyCode::controlModifier | UKeyCode::shiftModifier);
    EXPECT_TRUE(window->keyDown(key)) << "the fixture takes keys";
    EXPECT_TRUE(called("59 97 0 9")) << "control goes to bit 3, shift stays bit 0";
    window->keyUp(UKeyCode('b', 0, UKeyCode::metaModifier | UKeyCode::altModifier));
    EXPECT_TRUE(called("60 98 0 6")) << "the fourth modifier goes to bit 2, alt stays bit 1";
}

TEST_F(EditorWindowTest, TheEditorSwitchOpensTheGenericEditorOnlyWithShiftAndControlAlone) {
    ZSPFXEditorWindows::startUp();
    ANEffect* effect = send("Editor240");
    UValue* editorSwitch = effect->getParameterValues()->getValue(ZSPContainerValue::editorTag);
    struct Case {
        std::vector<int> keys;
        bool generic;
    };
    const Case cases[] {
        { {}, false },
        { { win::VK_CONTROL }, false },
        { { win::VK_SHIFT }, false },
        { { win::VK_SHIFT, win::VK_CONTROL }, true },
        { { win::VK_SHIFT, win::VK_CONTROL, win::VK_MENU }, false },
    };
    for (const Case& c : cases) {
        for (int key : c.keys) backend->pressKey(key);
        editorSwitch->userSetValue(1);
        pump();
        for (int key : c.keys) backend->releaseKey(key);
        UWindow* window = effect->getEditorWindow();
        ASSERT_NE(window, nullptr) << c.keys.size() << " keys";
        EXPECT_EQ(dynamic_cast<ZSPFXParamEditor*>(window) != nullptr, c.generic) << c.keys.size() << " keys";
        EXPECT_EQ(dynamic_cast<ZSPFXEditor*>(window) != nullptr, !c.generic) << c.keys.size() << " keys";
        editorSwitch->userSetValue(0);
        pump();
        ASSERT_EQ(effect->getEditorWindow(), nullptr);
    }
    ZSPFXEditorWindows::shutDown();
}

TEST_F(EditorWindowTest, TheWindowFollowsThePluginResizingItsEditor) {
    ZSPFXEditor* window = open(send("Editor240"));
    ZSPFXEditorView* view = viewOf(window);
    ASSERT_NE(view, nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    system->setWindowPos(view->getNativeWindow(), {}, 0, view->getHeaderHeight(), 320, 180, 0);
    pump();
    EXPECT_EQ(view->getFrame().getWidth(), 320);
    EXPECT_EQ(view->getFrame().getHeight(), 180 + view->getHeaderHeight());
    EXPECT_EQ(window->getClientRect().getWidth(), 320);
    EXPECT_EQ(window->getClientRect().getHeight(), 180 + view->getHeaderHeight());
}

TEST_F(EditorWindowTest, ClosingSetsTheOwnerToZeroAndAnInsertReopensWhereItWas) {
    ANEffect* effect = insert("Editor240", 3);
    FSharedHolder<UValue> owner(new UValue);
    owner->setValue(1);
    ZSPFXEditor* window = open(effect, 0, owner.get());
    EXPECT_EQ(effect->getEditorWindow(), window);
    window->setLocation(UPoint(210, 130));
    UPoint before;
    window->getLocation(before);
    folder->clearCalls();
    window->close();
    pump();
    EXPECT_EQ(owner->getValue(), 0);
    EXPECT_EQ(effect->getEditorWindow(), nullptr);
    EXPECT_TRUE(called("15 0 0 0")) << "the editor was closed";
    ASSERT_NE(defaults->getObject("ZSPFXEditor Editor240 3", "Location", "UPoint"), nullptr);

    ZSPFXEditor* again = open(effect);
    UPoint after;
    again->getLocation(after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

// A window a plug-in asks for: a child "ZSPPluginWindow" over the client area to draw in, the
// handles the plug-in gets, and the plug-in's close request by handle.
TEST_F(WindowTest, APluginsOwnWindowHasItsDrawingChildAndClosesByItsHandle) {
    auto* window = new ZSPFXNewWindow(URect(50, 60, 350, 260), ZSPFXEditor::windowStyle, "Plug-in Panel");
    window->show();
    pump();
    win::WindowSystem* system = win::WindowSystem::get();
    ASSERT_TRUE(system->isWindow(window->getChild()));
    EXPECT_EQ(system->getClassName(window->getChild()), ZSPFXNewWindow::nativeClassName);
    win::Rect child;
    system->getClientRect(window->getChild(), child);
    const URect client = window->getClientRect();
    EXPECT_EQ(child.width(), client.getWidth()) << "the child covers the client area";
    EXPECT_EQ(child.height(), client.getHeight());
    EXPECT_STREQ(window->getTitle().getChars(), "Plug-in Panel");
    EXPECT_EQ(window->getDrawingId(), 0u) << "no host child without a screen";

    const std::uintptr_t handle = window->windowHandleOf();
    ASSERT_NE(handle, 0u);
    EXPECT_FALSE(ZSPFXNewWindow::closeByHandle(handle + 1000)) << "no such window";
    EXPECT_TRUE(ZSPFXNewWindow::closeByHandle(handle));
    pump();
    EXPECT_FALSE(ZSPFXNewWindow::closeByHandle(handle)) << "gone";
}

// A plug-in's host call for a window of its own goes through the program's services to
// this window, and its close request by the handle it got closes that window only.
TEST_F(WindowTest, APluginsWindowRequestOpensAndClosesThroughTheProgramsServices) {
    AFxProgramServices services;
    std::uintptr_t window = 0;
    std::uintptr_t drawing = 0;
    AFxProgramServices::setWindowFunctions(nullptr, nullptr);
    EXPECT_FALSE(services.openWindow("Panel", 50, 60, 300, 200, true, window, drawing)) << "no window layer";
    ASSERT_TRUE(ZSPFXNewWindow::startUp());
    ASSERT_TRUE(services.openWindow("Panel", 50, 60, 300, 200, true, window, drawing));
    pump();
    auto* made = dynamic_cast<ZSPFXNewWindow*>(
        UWindow::fromHandle(win::WindowHandle::fromParam(static_cast<win::LParam>(window))));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getTitle().getChars(), "Panel");
    EXPECT_EQ(drawing, static_cast<std::uintptr_t>(made->getChild().toParam())) << "headless: the child it draws in";
    EXPECT_EQ(made->getClientRect().getWidth(), 300) << "the asked width is the area the plug-in draws in";
    EXPECT_FALSE(services.closeWindow(window + 1000));
    EXPECT_TRUE(services.closeWindow(window));
    pump();
    EXPECT_FALSE(services.closeWindow(window)) << "gone";
    ZSPFXNewWindow::shutDown();
}

}  // namespace zsp::test
