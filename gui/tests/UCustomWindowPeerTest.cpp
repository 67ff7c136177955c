// Panels from a description file in custom windows on a real X server:
// the window types X clients see, layouts cycled by double clicks and the
// layout menu of the caption bar, driven by xdotool.

#include "testsupport/gui/SdlScreenFixture.h"

#include "collect/FMessenger.h"
#include "gui/controls/UTitleBar.h"
#include "gui/description/UBaseView.h"
#include "gui/description/UIWizard.h"
#include "gui/description/UIWizardClient.h"
#include "gui/windows/UCustomWindow.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>

using testsupport::runCommand;

namespace {

class QuietPanelClient : public UIWizardClient {
public:
    int windowMessage(FMessage*) override { return 0; }
    UValue* getValueForName(const char*) override { return nullptr; }
    UView* createView(UIViewElement*, UIDescription*) override { return nullptr; }
};

std::string screenAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// The X window type of the first window with the title.
std::string windowTypeOf(const std::string& title) {
    const std::string id = runCommand("xdotool search --name '^" + title + "$' | head -1");
    if (id.empty()) return "no window";
    return runCommand("xprop -id " + id.substr(0, id.size() - 1) + " _NET_WM_WINDOW_TYPE");
}

class UCustomWindowPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        testsupport::writeFile(folder.file("panels.xml"),
                               "<template name=\"mixer:small\" title=\"Small mixer\" size=\"0,0,240,120\"><titlebar/>"
                               "<button name=\"a\" size=\"20,40,80,22\" title=\"One\"/></template>"
                               "<template name=\"mixer:medium\" title=\"Medium mixer\" size=\"0,0,260,140\"><titlebar/>"
                               "<button name=\"a\" size=\"20,40,80,22\" title=\"Two\"/></template>"
                               "<template name=\"mixer:large\" title=\"Large mixer\" size=\"0,0,280,160\"><titlebar/>"
                               "<button name=\"a\" size=\"20,40,80,22\" title=\"Three\"/></template>");
        ASSERT_TRUE(wizard.load(FNPath(folder.file("panels.xml").c_str(), FNPath::fileKind)));
        UBaseView::setWizard(&wizard);
    }
    void TearDown() override {
        UBaseView::setWizard(nullptr);
        SdlScreenFixture::TearDown();
    }

    void deliver() {
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
        pumpFor(100);
    }

    testsupport::TemporaryFolder folder;
    UIWizard wizard;
    QuietPanelClient client;
};

TEST_F(UCustomWindowPeerTest, ToolAndApplicationWindowsAsXSeesThem) {
    auto* tool = new UCustomWindow(URect(50, 50, 250, 150), 0, "Tool panel");
    auto* application = new UCustomWindow(URect(300, 50, 500, 150), 1, "Application panel");
    tool->show();
    application->show();
    ASSERT_TRUE(pumpUntil([&] { return tool->isVisible() && application->isVisible(); }));
    pumpFor(300);
    EXPECT_NE(windowTypeOf("Tool panel").find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos)
        << windowTypeOf("Tool panel");
    EXPECT_NE(windowTypeOf("Application panel").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos)
        << windowTypeOf("Application panel");
    tool->destroy();
    application->destroy();
}

TEST_F(UCustomWindowPeerTest, DoubleClicksCycleThreeLayouts) {
    UBaseView* view = wizard.buildByName("mixer:small", &client, nullptr);
    ASSERT_NE(view, nullptr);
    view->openInWindow(UBaseView::customWindow, false);
    ASSERT_TRUE(pumpUntil([&] { return view->getWindow() != nullptr && view->getWindow()->isVisible(); }));
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        pumpFor(300);
        UPoint point(150, 100);
        view->localToScreen(point);
        const auto switched = [&] {
            deliver();
            return titles.empty() ? view->getTitle() != CmText("Small mixer")
                                  : view->getTitle() != CmText(titles.back().c_str());
        };
        // On a loaded machine the two clicks can reach the program too far apart to
        // count as a double click: the pair is tried again then.
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
            ASSERT_TRUE(runBeside("xdotool mousemove " + screenAt(point) + " click --repeat 2 --delay 80 1"));
            for (int waited = 0; waited < 5000 && !(moved = switched()); waited += 100) { }
        }
        ASSERT_TRUE(moved);
        titles.emplace_back(view->getTitle().getChars());
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "Medium mixer", "Large mixer", "Small mixer" }));
    view->openInWindow(UBaseView::noWindow, false);
    view->release();
}

TEST_F(UCustomWindowPeerTest, ARightClickOnTheCaptionOpensTheLayoutMenu) {
    UBaseView* view = wizard.buildByName("mixer:small", &client, nullptr);
    ASSERT_NE(view, nullptr);
    view->openInWindow(UBaseView::customWindow, false);
    ASSERT_TRUE(pumpUntil([&] { return view->getWindow() != nullptr && view->getWindow()->isVisible(); }));
    pumpFor(300);
    auto* bar = static_cast<UTitleBar*>(view->getFirstSubview());
    ASSERT_TRUE(bar->isKindOf("UTitleBar"));
    UPoint caption(20, 8);
    bar->localToScreen(caption);
    // A left click opens nothing; the right click's menu is answered by choosing
    // its last entry with the keyboard.
    ASSERT_TRUE(runBeside("xdotool mousemove " + screenAt(caption) + " click 1"));
    pumpFor(300);
    deliver();
    EXPECT_EQ(view->getTitle(), CmText("Small mixer"));
    std::future<void> user = std::async(std::launch::async, [caption] {
        runCommand("xdotool mousemove " + screenAt(caption) + " click 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        runCommand("xdotool key Up key Return");
    });
    ASSERT_TRUE(pumpUntil([&] {
        deliver();
        return view->getTitle() == CmText("Large mixer");
    }));
    user.get();
    view->openInWindow(UBaseView::noWindow, false);
    view->release();
}

}  // namespace
