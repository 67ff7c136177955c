// The application bar: made by class name, its picture and buttons, what
// each button executes, and the windows browser it opens only once.

#include "program/PApplicationBar.h"

#include "collect/CmLinkedList.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "graphed/GWindowsBrowserWindow.h"
#include "gui/controls/UTextButton.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/views/UImage.h"
#include "gui/views/URowColumn.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/gui/WindowFixture.h"

#include <algorithm>
#include <string>
#include <vector>

extern const UResModule programTestResources;

namespace {

// Takes every submitted action and notes "category/name".
class SubmittedActions : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isId(GAction::submitMessage)) return 0;
        auto* action = static_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action) taken.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
        return 1;
    }
    std::vector<std::string> taken;
};

class ApplicationBarTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedResources = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&programTestResources);
        bar = static_cast<PApplicationBar*>(FClassRegistry::newInstance("PApplicationBar"));
        ASSERT_NE(bar, nullptr);
        column = static_cast<URowColumn*>(bar->getSubviews()->at(0));
    }

    // The bar's views in their order: the picture, then the buttons.
    std::vector<UView*> columnViews() const {
        std::vector<UView*> views;
        CmLinkedList* list = column->getSubviews();
        for (int i = 0; i < list->getCount(); ++i) views.push_back(static_cast<UView*>(list->at(i)));
        return views;
    }

    UTextButton* buttonTagged(std::int32_t tag) const {
        for (UView* view : columnViews()) {
            auto* button = dynamic_cast<UTextButton*>(view);
            if (button && button->getValueObject()->getTag() == tag) return button;
        }
        return nullptr;
    }

    int openBrowsers() const {
        CmLinkedList browsers;
        desktop->collectWindows("GWindowsBrowserWindow", &browsers);
        return browsers.getCount();
    }

    void TearDown() override {
        WindowTest::TearDown();
        UResLoader::getDefault()->setModule(savedResources);
    }

    PApplicationBar* bar { nullptr };
    URowColumn* column { nullptr };
    const UResModule* savedResources { nullptr };
};

TEST_F(ApplicationBarTest, MadeByNameItShowsThePictureAndElevenButtonsInTheirOrder) {
    EXPECT_TRUE(bar->isKindOf("UPanel"));
    EXPECT_EQ(bar->getProgram(), nullptr);
    EXPECT_TRUE(bar->isVisible());
    const std::vector<UView*> views = columnViews();
    ASSERT_EQ(views.size(), 12u);
    EXPECT_TRUE(views[0]->isKindOf("UImage"));
    EXPECT_GT(views[0]->getFrame().getWidth(), 0) << "the program's picture loaded";
    for (int i = 0; i < PApplicationBar::buttonCount; ++i) {
        const PApplicationBar::Button& expected = PApplicationBar::buttons[i];
        auto* button = dynamic_cast<UTextButton*>(views[static_cast<std::size_t>(i) + 1]);
        ASSERT_NE(button, nullptr) << expected.title;
        EXPECT_STREQ(button->getTitle().getChars(), expected.title);
        EXPECT_EQ(button->getValueObject()->getTag(), 1000 + i);
        EXPECT_EQ(button->getValueObject()->getClient(), bar);
        EXPECT_EQ(button->getFrame().getWidth(), 100);
        EXPECT_EQ(button->getFrame().getHeight(), 24);
    }
    EXPECT_STREQ(PApplicationBar::buttons[9].title, "Windows");
    UPoint size;
    bar->getSize(size);
    EXPECT_EQ(size, UPoint(column->getFrame().getWidth(), column->getFrame().getHeight()));
    bar->close();
    pump();
}

TEST_F(ApplicationBarTest, EachCommandButtonSubmitsItsCommandAsItsMenuItemWould) {
    SubmittedActions actions;
    GCommandManager::getGlobal()->addCommandTarget(&actions);
    for (const PApplicationBar::Button& button : PApplicationBar::buttons)
        if (button.tag != 1009) buttonTagged(button.tag)->press();
    GCommandManager::getGlobal()->removeCommandTarget(&actions);
    EXPECT_EQ(actions.taken,
              (std::vector<std::string> { "File/New", "File/New Library", "File/Open", "File/Open Library",
                                          "File/Import OMF", "File/Import MIDI File", "File/Key Commands",
                                          "File/Preferences", "Devices/Setup", "File/Quit" }));
    EXPECT_EQ(openBrowsers(), 0);
    bar->close();
    pump();
}

TEST_F(ApplicationBarTest, WindowsTwiceOpensOneBrowserAndBringsItToTheFront) {
    SubmittedActions actions;
    GCommandManager::getGlobal()->addCommandTarget(&actions);
    UTextButton* windows = buttonTagged(1009);
    ASSERT_NE(windows, nullptr);
    windows->press();
    pump();
    EXPECT_EQ(openBrowsers(), 1);
    auto* browser = static_cast<UWindow*>(desktop->findWindow("GWindowsBrowserWindow", nullptr));
    ASSERT_NE(browser, nullptr);
    TestWindow* other = openWindow(URect(40, 40, 240, 200), TestWindow::defaultStyle, "Other");
    other->select();
    pump();
    ASSERT_NE(desktop->getFrontDocumentWindow(), browser);
    windows->press();
    pump();
    EXPECT_EQ(openBrowsers(), 1);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), browser);
    EXPECT_TRUE(actions.taken.empty()) << "the browser is no command of the table";
    GCommandManager::getGlobal()->removeCommandTarget(&actions);
    browser->close();
    bar->close();
    pump();
}

// The bar on an Xvfb screen: two real clicks on "Windows" leave one browser
// window on the screen.
class ApplicationBarPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        savedResources = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&programTestResources);
    }

    void TearDown() override {
        SdlScreenFixture::TearDown();
        UResLoader::getDefault()->setModule(savedResources);
    }

    static int visibleBrowsers() {
        const std::string found =
            testsupport::runCommand("timeout 10 xdotool search --onlyvisible --name '^Windows$' 2>/dev/null");
        return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
    }

    const UResModule* savedResources { nullptr };
};

TEST_F(ApplicationBarPeerTest, ClickingWindowsTwiceShowsOneBrowser) {
    auto* bar = static_cast<PApplicationBar*>(FClassRegistry::newInstance("PApplicationBar"));
    ASSERT_NE(bar, nullptr);
    auto* column = static_cast<URowColumn*>(bar->getSubviews()->at(0));
    auto* windows = static_cast<UView*>(column->getSubviews()->at(10));
    ASSERT_STREQ(windows->getTitle().getChars(), "Windows");
    pumpFor(300);
    EXPECT_EQ(visibleBrowsers(), 0);
    for (int click = 1; click <= 2; ++click) {
        UPoint middle(PApplicationBar::buttonWidth / 2, PApplicationBar::buttonHeight / 2);
        windows->localToScreen(middle);
        ASSERT_TRUE(runBeside("timeout 10 xdotool mousemove " + std::to_string(middle.x) + " " +
                              std::to_string(middle.y) + " sleep 0.2 click 1"));
        ASSERT_TRUE(pumpUntil([] { return visibleBrowsers() >= 1; })) << "click " << click;
        pumpFor(300);
        EXPECT_EQ(visibleBrowsers(), 1) << "click " << click;
    }
    if (UWindow* browser = UDesktop::get()->findWindow("GWindowsBrowserWindow", nullptr)) browser->close();
    bar->close();
}

}  // namespace
