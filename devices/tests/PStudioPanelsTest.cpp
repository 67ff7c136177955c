#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PPanelMaker.h"
#include "devices/PPanelStrip.h"
#include "devices/PPanelStripFactory.h"
#include "devices/PPortValue.h"
#include "devices/PStudio.h"
#include "devices/tests/RecordingDevice.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UPanel.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What a test's panel maker makes: a view, a panel, a document window or nothing.
struct PanelRecipe {
    enum Kind { view, panel, document, none } kind { view };
    int made { 0 };
    bool refuseClose { false };
};

class RefusingPanel : public UPanel {
public:
    RefusingPanel(PanelRecipe* recipe) : UPanel(URect(10, 10, 110, 60), 0, "Refusing"), recipe(recipe) { }
    bool canClose() override { return !recipe->refuseClose; }

private:
    PanelRecipe* recipe;
};

CmObject* makePanel(void* data) {
    auto* recipe = static_cast<PanelRecipe*>(data);
    ++recipe->made;
    switch (recipe->kind) {
    case PanelRecipe::view: return new UView(URect(5, 7, 125, 87), "Panel View");
    case PanelRecipe::panel: return new RefusingPanel(recipe);
    case PanelRecipe::document: return new UDocWindow(URect(30, 30, 230, 130), 255, "Own Window");
    case PanelRecipe::none: return nullptr;
    }
    return nullptr;
}

std::vector<std::string> makerNames(const PStudio& studio) {
    std::vector<std::string> names;
    CmText name;
    for (int i = 0; studio.getPanelMakerName(i, name); ++i) names.emplace_back(name.getChars());
    return names;
}

// A GAction request as the command table sends it.
int sendAction(PStudio& studio, const char* category, const char* name, bool perform) {
    FSharedHolder<GAction> action(new GAction(category, name));
    FSharedHolder<FMessage> message(new FMessage(perform ? GAction::submitMessage : GAction::canPerformMessage));
    message->addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return studio.handleMessage(message.get());
}

int sendMenu(PStudio& studio, std::int32_t id, std::int32_t tag) {
    FSharedHolder<FMessage> message(new FMessage(id));
    message->addIntAttribute(UController::tagAttribute, tag);
    return studio.handleMessage(message.get());
}

class StudioPanels : public WindowTest {
protected:
    // A project window stays open: closing the last document window would end the program.
    void SetUp() override {
        WindowTest::SetUp();
        auto* project = new UDocWindow(URect(500, 500, 600, 600), 255, "Project");
        project->show();
        desktop->addOwnedWindow(project);
    }
    void TearDown() override {
        studio.reset();
        WindowTest::TearDown();
    }

    UWindow* panelOf(int index) const { return studio->getPanelMaker(index)->getPanel(); }

    std::unique_ptr<PStudio> studio { std::make_unique<PStudio>() };
    PanelRecipe mixer, inputs, outputs;
};

}  // namespace

TEST_F(StudioPanels, MakersAreKeptInNameOrderAsCommandsAndMenuItems) {
    ChangeWatcher watcher;
    studio->addDependent(&watcher);
    EXPECT_TRUE(studio->addPanelMaker("VST Mixer", &mixer, &makePanel));
    EXPECT_TRUE(studio->addPanelMaker("Inputs", &inputs, &makePanel));
    EXPECT_TRUE(studio->addPanelMaker("Outputs", &outputs, &makePanel));
    studio->removeDependent(&watcher);
    EXPECT_EQ(makerNames(*studio), (std::vector<std::string> { "Inputs", "Outputs", "VST Mixer" }));
    EXPECT_EQ(watcher.heard.size(), 3u) << "each addition tells the dependents";
    CmText name;
    EXPECT_FALSE(studio->getPanelMakerName(3, name));
    EXPECT_FALSE(studio->getPanelMakerName(-1, name));

    ASSERT_NE(GCommandManager::getGlobal(), nullptr);
    for (const char* command : { "VST Mixer", "Inputs", "Outputs" })
        EXPECT_NE(GCommandManager::getGlobal()->findCommand("Devices", command), nullptr) << command;

    FSharedHolder<UMenu> menu(new UMenu("Devices"));
    studio->fillPanelMenu(menu.get());
    std::vector<std::string> items;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        UMenuItem* item = menu->getItemAt(i);
        EXPECT_EQ(item->getTarget(), studio.get());
        items.push_back(std::string(item->getText().getChars()) + "=" + std::to_string(item->getTag()));
    }
    EXPECT_EQ(items, (std::vector<std::string> { "Inputs=73728", "Outputs=73729", "VST Mixer=73730" }))
        << "commands 0x12000 + index";
    EXPECT_EQ(mixer.made + inputs.made + outputs.made, 0) << "nothing opens by registering";
}

TEST_F(StudioPanels, OpeningAPanelTakesAWindowAsItIsAndPutsAViewInADocumentWindow) {
    struct Case {
        PanelRecipe::Kind kind;
        bool show;
        const char* windowClass;
        URect frame;
        const char* title;
    };
    const Case cases[] {
        { PanelRecipe::view, true, "UDocWindow", URect(100, 100, 220, 180), "Panel View" },
        { PanelRecipe::view, false, "UDocWindow", URect(100, 100, 220, 180), "Panel View" },
        { PanelRecipe::panel, true, "UPanel", URect(10, 10, 110, 60), "Refusing" },
        { PanelRecipe::document, true, "UDocWindow", URect(30, 30, 230, 130), "Own Window" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(c.show ? " shown" : " hidden"));
        PanelRecipe recipe { c.kind };
        studio->addPanelMaker("Panel", &recipe, &makePanel);
        PPanelMaker* maker = studio->getPanelMaker(0);
        UWindow* panel = studio->openPanel(maker, c.show);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(maker->getPanel(), panel);
        EXPECT_EQ(panel->isVisible(), c.show);
        EXPECT_TRUE(panel->isKindOf(c.windowClass)) << panel->getClassName();
        EXPECT_EQ(panel->getTitle(), CmText(c.title));
        if (c.kind == PanelRecipe::view) {
            UPoint size;
            panel->getSize(size);
            EXPECT_EQ(size, UPoint(c.frame.getWidth(), c.frame.getHeight())) << "the view's size";
            const URect outer = panel->getFrame();
            EXPECT_EQ(UPoint((outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2), UPoint(160, 140))
                << "the client area at (100, 100) inside the window's border";
            ASSERT_EQ(panel->getSubviewCount(), 1);
            EXPECT_EQ(static_cast<UView*>(panel->getSubviews()->at(0))->getFrame(), URect(0, 0, 120, 80))
                << "the view moves to the corner";
        }
        EXPECT_TRUE(desktop->getOwnedWindows().includes(panel)) << "the frame owns the panel";
        CmText key;
        EXPECT_TRUE(maker->describeWindow(panel, key));
        EXPECT_EQ(key, CmText("Panel")) << "kept in layouts under its name";
        EXPECT_EQ(UWindowManager::getInstance()->findFactoryForWindow(panel), maker);
        EXPECT_TRUE(studio->removePanelMaker("Panel", &recipe));
    }

    PanelRecipe nothing { PanelRecipe::none };
    studio->addPanelMaker("Nothing", &nothing, &makePanel);
    EXPECT_EQ(studio->openPanel(studio->getPanelMaker(0), true), nullptr);
    EXPECT_EQ(studio->togglePanel(0), nullptr);
    EXPECT_EQ(nothing.made, 2);
    EXPECT_EQ(studio->getPanelMaker(0)->getPanel(), nullptr) << "a maker that makes nothing opens nothing";
    EXPECT_EQ(studio->openPanel(nullptr, true), nullptr);
}

TEST_F(StudioPanels, TogglingOpensAndThenClosesOrBringsToTheFront) {
    struct Case {
        const char* name;
        PanelRecipe::Kind kind;
        bool otherWindowInFront;
        bool refuseClose;
        bool openAfterSecondToggle;
    };
    const Case cases[] {
        { "document window in front closes", PanelRecipe::view, false, false, false },
        { "document window behind comes to the front", PanelRecipe::view, true, false, true },
        { "panel closes even behind", PanelRecipe::panel, true, false, false },
        { "panel that refuses stays", PanelRecipe::panel, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRecipe recipe { c.kind };
        recipe.refuseClose = c.refuseClose;
        studio->addPanelMaker("Panel", &recipe, &makePanel);
        UWindow* panel = studio->togglePanel(0);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        controller->activateWindow(panel);
        pump();
        TestWindow* other = c.otherWindowInFront ? openWindow(URect(300, 300, 400, 400)) : nullptr;
        if (other) {
            controller->activateWindow(other);
            pump();
        }
        ChangeWatcher watcher;
        panel->addDependent(&watcher);
        ASSERT_FALSE(controller->isQuitting()) << "while quitting no panel is asked";
        UWindow* after = studio->togglePanel(0);
        pump();
        EXPECT_EQ(panelOf(0) != nullptr, c.openAfterSecondToggle);
        if (c.openAfterSecondToggle) {
            EXPECT_EQ(after, panel);
            panel->removeDependent(&watcher);
            if (c.kind == PanelRecipe::view) {
                EXPECT_TRUE(panel->isActive()) << "brought to the front";
            }
        } else {
            EXPECT_EQ(after, nullptr);
            EXPECT_EQ(watcher.heard, std::vector<FChangeMessage> { UView::viewDestroyed });
        }
        EXPECT_EQ(recipe.made, 1);
        recipe.refuseClose = false;
        studio->removePanelMaker("Panel", &recipe);
        if (other) other->destroy();
    }
    EXPECT_EQ(studio->togglePanelByName("Nobody"), nullptr);
    EXPECT_EQ(studio->togglePanel(0), nullptr);
}

TEST_F(StudioPanels, RemovingAMakerClosesItsPanelAndLeavesTheWindowFactories) {
    PanelRecipe other;
    studio->addPanelMaker("Mixer", &mixer, &makePanel);
    studio->addPanelMaker("Mixer", &other, &makePanel);
    UWindow* panel = studio->togglePanelByName("Mixer");
    ASSERT_NE(panel, nullptr);
    PPanelMaker* maker = studio->getPanelMaker(0);
    ASSERT_EQ(maker->getPanel(), panel);
    ChangeWatcher panelWatcher, studioWatcher;
    panel->addDependent(&panelWatcher);
    studio->addDependent(&studioWatcher);

    EXPECT_FALSE(studio->removePanelMaker("Mixer", &inputs)) << "the user data must match too";
    EXPECT_FALSE(studio->removePanelMaker("Inputs", &mixer));
    EXPECT_EQ(studio->getPanelMakerCount(), 2);
    EXPECT_TRUE(panelWatcher.heard.empty());

    const void* firstUserData = maker->getUserData();
    EXPECT_TRUE(studio->removePanelMaker("Mixer", const_cast<void*>(firstUserData)));
    studio->removeDependent(&studioWatcher);
    EXPECT_EQ(panelWatcher.heard, std::vector<FChangeMessage> { UView::viewDestroyed }) << "the panel is closed";
    EXPECT_EQ(studio->getPanelMakerCount(), 1);
    EXPECT_NE(studio->getPanelMaker(0)->getUserData(), firstUserData);
    EXPECT_EQ(studioWatcher.heard.size(), 3u) << "the Devices menu hears of every request";
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryByName("Mixer"), studio->getPanelMaker(0))
        << "the removed maker is no window factory any more";
    studio->removePanelMaker("Mixer", studio->getPanelMaker(0)->getUserData());
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryByName("Mixer"), nullptr);
}

TEST_F(StudioPanels, AClosedPanelIsForgottenAndALayoutReopensItHidden) {
    studio->addPanelMaker("Mixer", &mixer, &makePanel);
    PPanelMaker* maker = studio->getPanelMaker(0);
    UWindow* panel = studio->togglePanel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(maker->createWindow(nullptr), panel) << "an open panel is reused";
    EXPECT_TRUE(panel->close());
    pump();
    EXPECT_EQ(maker->getPanel(), nullptr);
    EXPECT_FALSE(maker->handlesWindow(panel));

    UWindowFactory* factory = UWindowManager::getInstance()->findFactoryByName("Mixer");
    ASSERT_EQ(factory, maker);
    UWindow* restored = factory->createWindow(nullptr);
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->isVisible()) << "the layout shows it when it has placed it";
    EXPECT_EQ(maker->getPanel(), restored);
    EXPECT_EQ(mixer.made, 2);
}

TEST_F(StudioPanels, MenuCommandsAndDevicesActionsReachThePanels) {
    studio->addPanelMaker("Inputs", &inputs, &makePanel);
    studio->addPanelMaker("Outputs", &outputs, &makePanel);
    struct Case {
        std::int32_t tag;
        int answer;
    };
    for (const Case c : { Case { 0x12000, 1 }, Case { 0x12001, 1 }, Case { 0x12002, 0 }, Case { 0x11FFF, 0 } })
        EXPECT_EQ(sendMenu(*studio, UController::menuEnableMessage, c.tag), c.answer) << c.tag;
    EXPECT_EQ(outputs.made, 0) << "asking opens nothing";

    EXPECT_EQ(sendMenu(*studio, UController::menuChosenMessage, 0x12001), 1);
    EXPECT_NE(panelOf(1), nullptr) << "0x12001 toggles the second panel";
    EXPECT_EQ(panelOf(0), nullptr);
    controller->activateWindow(panelOf(1));
    EXPECT_EQ(sendMenu(*studio, UController::menuChosenMessage, 0x12001), 1);
    pump();
    EXPECT_EQ(panelOf(1), nullptr);

    EXPECT_EQ(sendAction(*studio, "Devices", "Inputs", false), 1);
    EXPECT_EQ(panelOf(0), nullptr);
    EXPECT_EQ(sendAction(*studio, "Devices", "Inputs", true), 1);
    EXPECT_NE(panelOf(0), nullptr);
    EXPECT_EQ(sendAction(*studio, "Devices", "Setup", true), 0) << "the application answers Setup";
    EXPECT_EQ(sendAction(*studio, "Devices", "Nobody", true), 0);
    EXPECT_EQ(sendAction(*studio, "Transport", "Inputs", true), 0);

    EXPECT_EQ(studio->getPanelStrip(), nullptr);
    EXPECT_EQ(sendAction(*studio, "Devices", "Show Panels", true), 1);
    ASSERT_NE(studio->getPanelStrip(), nullptr);
    EXPECT_TRUE(studio->getPanelStrip()->isVisible());
}

TEST_F(StudioPanels, ThePanelStripFollowsTheMakersAndOpensTheirPanels) {
    studio->addPanelMaker("Outputs", &outputs, &makePanel);
    studio->showPanelStrip();
    auto* strip = dynamic_cast<PPanelStrip*>(studio->getPanelStrip());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getButtonCount(), 1);
    EXPECT_EQ(strip->getTitle(), CmText("Devices"));
    UPoint location, size;
    strip->getLocation(location);
    strip->getSize(size);
    const URect screen = UDesktop::getScreenRect();
    EXPECT_EQ(location.y, screen.top + PPanelStrip::screenTopOffset);
    EXPECT_EQ(size.y, PPanelStrip::buttonHeight) << "the strip takes its column's size";

    ChangeWatcher watcher;
    strip->addDependent(&watcher);
    studio->addPanelMaker("Inputs", &inputs, &makePanel);
    EXPECT_EQ(watcher.heard, std::vector<FChangeMessage> { UView::viewDestroyed }) << "the old strip went";
    strip = dynamic_cast<PPanelStrip*>(studio->getPanelStrip());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getButtonCount(), 2);

    // The buttons stand in name order: the second opens "Outputs".
    auto* column = static_cast<UView*>(strip->getSubviews()->at(0));
    ASSERT_EQ(column->getSubviewCount(), 2);
    auto* second = dynamic_cast<UTextButton*>(column->getSubviews()->at(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTitle(), CmText("Outputs"));
    second->press();
    pump();
    EXPECT_NE(panelOf(1), nullptr);
    EXPECT_EQ(panelOf(0), nullptr);
    second->press();
    pump();
    EXPECT_NE(panelOf(1), nullptr) << "the strip opens; it does not close";
    EXPECT_EQ(outputs.made, 1);

    strip->close();
    pump();
    EXPECT_EQ(studio->getPanelStrip(), nullptr) << "the studio forgets a closed strip";
    studio->showPanelStrip();
    EXPECT_NE(studio->getPanelStrip(), nullptr);
}

TEST_F(StudioPanels, APortValueShowsAndFollowsThePortsConnection) {
    auto* device = new RecordingDevice("Interface");
    studio->addDevice(device, 0);
    device->release();
    auto* first = new TestOutput(device, "MIDI 1");
    auto* audio = new TestOutput(device, "Audio", nullptr, "PAudioSegment");
    auto* second = new TestOutput(device, "MIDI 2");
    auto* input = new TestInput(device, "MIDI In");
    device->addOutput(first, true);
    device->addOutput(audio, true);
    device->addOutput(second, true);
    device->addInput(input, true);
    input->connect(second);

    FSharedHolder<PPortValue> value(studio->createPortValue(input, "PMidiEvent"));
    EXPECT_EQ(value->getMax(), 2) << "the outputs carrying the class";
    EXPECT_EQ(value->getValue(), 2) << "the second matching output";
    CmText text;
    value->toString(text);
    EXPECT_EQ(text, CmText("MIDI 2"));

    // A list collecting its choices' texts runs the value through them with notifications off.
    value->setNotifyEnabled(false);
    std::vector<std::string> choices;
    for (int i = 0; i <= value->getMax(); ++i) {
        value->setValue(i);
        value->toString(text);
        choices.emplace_back(text.getChars());
    }
    value->setValue(2);
    value->setNotifyEnabled(true);
    EXPECT_EQ(choices, (std::vector<std::string> { "Not Connected", "MIDI 1", "MIDI 2" }));

    input->disconnectAll();
    EXPECT_EQ(value->getValue(), 0) << "the port's change reaches the value";
    value->toString(text);
    EXPECT_EQ(text, CmText("Not Connected"));
    input->connect(first);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(input->getRefCount(), 2) << "the value holds the port";
    value.reset();
    EXPECT_EQ(input->getRefCount(), 1);
}

TEST_F(StudioPanels, TheStripFactoryRestoresTheStripThroughTheStudio) {
    ASSERT_TRUE(PPanelStripFactory::startUp());
    PPanelStripFactory* factory = PPanelStripFactory::get();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryByName("PPanelStrip"), factory);
    EXPECT_FALSE(factory->matchesName("Devices"));

    UWindow* strip = factory->createWindow(nullptr);
    ASSERT_NE(strip, nullptr) << "the studio shows a strip when none is open";
    EXPECT_EQ(strip, studio->getPanelStrip());
    EXPECT_EQ(factory->createWindow(nullptr), strip) << "an open strip is reused";
    CmText key;
    EXPECT_TRUE(factory->describeWindow(strip, key));
    EXPECT_EQ(key, CmText("PPanelStrip"));
    EXPECT_TRUE(factory->isInScope(strip, nullptr));
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryForWindow(strip), factory);
    TestWindow* other = openWindow(URect(0, 0, 50, 50));
    EXPECT_FALSE(factory->handlesWindow(other));
}
