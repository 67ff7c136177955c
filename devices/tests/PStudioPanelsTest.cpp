// The studio's device panels on the headless window system: makers in name order with
// their commands, the "Devices" actions and the Devices menu's items that open, raise and
// close a panel, and a panel window that goes away by itself.

#include "devices/PStudio.h"

#include "collect/CmArray.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PPanelMaker.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/tests/WindowFixture.h"
#include "gui/windows/UDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PStudioPanelsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        studio = std::make_unique<PStudio>();
        studio->activateDevices();
    }
    void TearDown() override {
        studio.reset();
        WindowTest::TearDown();
    }

    // A maker whose panel is a test window, made anew whenever none is open.
    void addPanel(const char* name, const void* owner = nullptr) {
        studio->addPanelMaker(name, owner, [this, name] {
            ++made;
            return new TestWindow(URect(100, 100, 300, 200), TestWindow::defaultStyle, name);
        });
    }
    std::vector<std::string> panelNames() const {
        std::vector<std::string> names;
        CmText name;
        for (int i = 0; studio->getPanelMakerName(i, name); ++i) names.emplace_back(name.getChars());
        return names;
    }
    // The action as the Devices menu and its keys submit it; true when a target took it.
    static bool submitted(const char* name, std::int32_t id = GAction::submitMessage) {
        FSharedHolder<GAction> action(new GAction("Devices", name));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return PStudio::get()->handleMessage(&message) > 0;
    }
    UWindow* panelNamed(const char* name) const {
        CmArray open;
        desktop->collectWindows("TestWindow", &open);
        for (int i = 0; i < open.getCount(); ++i)
            if (static_cast<UWindow*>(open.at(i))->getTitle() == name) return static_cast<UWindow*>(open.at(i));
        return nullptr;
    }

    std::unique_ptr<PStudio> studio;
    int made { 0 };
};

TEST_F(PStudioPanelsTest, MakersKeepNameOrderAndAddTheirCommands) {
    GCommandManager table;
    ChangeWatcher watcher;
    studio->addDependent(&watcher);
    int owner = 0;
    for (const char* name : { "ZSP Mixer", "Time Display", "ZSP Inputs" }) addPanel(name, &owner);
    EXPECT_EQ(panelNames(), (std::vector<std::string> { "Time Display", "ZSP Inputs", "ZSP Mixer" }));
    EXPECT_EQ(watcher.heard.size(), 3u);
    for (const char* name : { "ZSP Mixer", "Time Display", "ZSP Inputs" })
        EXPECT_NE(table.findCommand("Devices", name), nullptr) << name;

    UMenu* menu = new UMenu("Devices");
    studio->fillPanelMenu(menu);
    ASSERT_EQ(menu->getItemCount(), 3);
    EXPECT_STREQ(menu->getItemAt(2)->getText().getChars(), "ZSP Mixer");
    EXPECT_EQ(menu->getItemAt(2)->getTag(), PStudio::firstPanelTag + 2);
    EXPECT_EQ(menu->getItemAt(2)->getTarget(), studio.get());
    menu->release();

    EXPECT_FALSE(studio->removePanelMaker("ZSP Inputs", nullptr)) << "another owner's maker stays";
    EXPECT_TRUE(studio->removePanelMaker("ZSP Inputs", &owner));
    EXPECT_EQ(panelNames(), (std::vector<std::string> { "Time Display", "ZSP Mixer" }));
    studio->removeDependent(&watcher);
}

// Opening counts as handled; raising a panel behind another and closing the active one
// leave the action to other targets. "Setup" and names without a panel are not the panels'.
TEST_F(PStudioPanelsTest, ActionsOpenRaiseAndClosePanels) {
    addPanel("ZSP Mixer");
    addPanel("ZSP Outputs");
    EXPECT_TRUE(submitted("ZSP Mixer", GAction::canPerformMessage));
    EXPECT_FALSE(submitted("Setup", GAction::canPerformMessage));
    EXPECT_FALSE(submitted("No Such Panel"));

    EXPECT_TRUE(submitted("ZSP Mixer"));
    UWindow* mixer = panelNamed("ZSP Mixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->isVisible());
    pump();
    EXPECT_TRUE(submitted("ZSP Outputs"));
    pump();
    ASSERT_NE(panelNamed("ZSP Outputs"), nullptr);
    EXPECT_FALSE(mixer->isActive());

    EXPECT_FALSE(submitted("ZSP Mixer")) << "brought to the front";
    pump();
    EXPECT_EQ(panelNamed("ZSP Mixer"), mixer);
    EXPECT_TRUE(mixer->isActive());
    EXPECT_FALSE(submitted("ZSP Mixer")) << "the active panel closes";
    pump();
    EXPECT_EQ(panelNamed("ZSP Mixer"), nullptr);
    EXPECT_EQ(made, 2);

    EXPECT_TRUE(submitted("ZSP Mixer")) << "opened again";
    EXPECT_EQ(made, 3);
}

// The Devices menu's items toggle the panel of their tag; a panel the user closed is
// made anew, and a maker that gives no window opens nothing.
TEST_F(PStudioPanelsTest, MenuItemsTogglePanelsAndAClosedPanelIsForgotten) {
    addPanel("ZSP Mixer");
    studio->addPanelMaker("ZSP Send Effects", nullptr, [] { return nullptr; });
    UMenu* menu = new UMenu("Devices");
    studio->fillPanelMenu(menu);
    const auto choose = [&](int index) {
        FMessage message(UController::menuChosenMessage);
        message.addObjectAttribute(UController::menuItemAttribute, menu->getItemAt(index), false);
        return studio->handleMessage(&message);
    };
    EXPECT_EQ(choose(0), 1);
    UWindow* mixer = panelNamed("ZSP Mixer");
    ASSERT_NE(mixer, nullptr);
    pump();
    mixer->close();
    pump();
    EXPECT_EQ(panelNamed("ZSP Mixer"), nullptr);
    EXPECT_EQ(choose(0), 1);
    EXPECT_NE(panelNamed("ZSP Mixer"), nullptr);
    EXPECT_EQ(made, 2) << "the maker forgot the closed panel";
    EXPECT_FALSE(studio->togglePanelByName("ZSP Send Effects"));
    menu->release();
}

// The studio's end closes the panels its makers opened.
TEST_F(PStudioPanelsTest, ClearingTheListsClosesOpenPanels) {
    addPanel("ZSP Mixer");
    ASSERT_TRUE(studio->togglePanelByName("ZSP Mixer"));
    ASSERT_NE(panelNamed("ZSP Mixer"), nullptr);
    studio->clearLists();
    pump();
    EXPECT_EQ(panelNamed("ZSP Mixer"), nullptr);
    EXPECT_EQ(studio->getPanelMakerCount(), 0);
}

}  // namespace
