// The windows browser: its tree follows the desktop's windows, its commands
// reach the selected windows (with "Cascaded" also the windows they own) or
// all of them, and closing happens only once the button handler has returned.

#include "collect/CmLinkedList.h"
#include "collect/FMessenger.h"
#include "graphed/GTree.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "graphed/GWindowsBrowserDialog.h"
#include "graphed/GWindowsBrowserView.h"
#include "graphed/GWindowsBrowserWindow.h"
#include "graphed/GWindowsInformer.h"
#include "gui/controls/UControl.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDocWindow.h"
#include "testsupport/gui/WindowFixture.h"

#include <string>
#include <vector>

namespace {

class GWindowsBrowserTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = openDocument("Owner", desktop);
        owned = openDocument("Owned", owner);
        browser = GWindowsBrowserWindow::open();
        pump();
    }

    UDocWindow* openDocument(const char* title, UWindow* ownedBy) {
        auto* window = new UDocWindow(URect(20, 20, 320, 220), UDocWindow::defaultStyle(), title);
        ownedBy->addOwnedWindow(window);
        window->show();
        pump();
        return window;
    }

    GWindowsBrowserView* view() const { return browser->getBrowserView(); }

    // Selects the windows' entries in the browser's tree.
    void selectInTree(const std::vector<UWindow*>& windows) {
        GTree* tree = view()->getInformer()->getTree();
        std::vector<GTreeEntry*> entries;
        for (UWindow* window : windows) {
            GTreeEntry* entry = tree->findEntry(window);
            ASSERT_NE(entry, nullptr) << window->getTitle().getChars();
            entries.push_back(entry);
        }
        view()->getTreeView()->getTreeViewer()->selectEntries(entries);
    }

    UDocWindow* owner { nullptr };
    UDocWindow* owned { nullptr };
    GWindowsBrowserWindow* browser { nullptr };
};

std::vector<std::string> titlesOf(const std::vector<UWindow*>& windows) {
    std::vector<std::string> titles;
    for (const UWindow* window : windows) titles.emplace_back(window->getTitle().getChars());
    return titles;
}

}  // namespace

TEST_F(GWindowsBrowserTest, TheTreeHoldsEveryWindowBelowItsOwnerAndFollowsTheDesktop) {
    GTree* tree = view()->getInformer()->getTree();
    ASSERT_NE(tree->findEntry(owned), nullptr);
    EXPECT_EQ(tree->findParentEntry(owned), tree->findEntry(owner));
    EXPECT_EQ(titlesOf(GWindowsInformer::allWindows()), (std::vector<std::string> { "Owner", "Owned", "Windows" }));

    UDocWindow* later = openDocument("Later", desktop);
    pump();
    EXPECT_NE(tree->findEntry(later), nullptr) << "a window opened meanwhile shows at once";
    later->close();
    pump();
    EXPECT_EQ(tree->findEntry(later), nullptr) << "a closed one goes";
}

TEST_F(GWindowsBrowserTest, ModeDecidesWhichWindowsMinimizeReaches) {
    struct Case {
        const char* name;
        int mode;
        bool selectOwner;
        bool ownerMinimized;
        bool ownedMinimized;
    };
    const Case cases[] {
        { "Selected: the owner alone", GWindowsBrowserView::selectedMode, true, true, false },
        { "Cascaded: the owned window follows", GWindowsBrowserView::cascadedMode, true, true, true },
        { "Selected with nothing selected: nothing", GWindowsBrowserView::selectedMode, false, false, false },
        { "All: every window", GWindowsBrowserView::allMode, false, true, true },
    };
    const bool followed = UWindow::getOwnedWindowsFollowMinimize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view()->getTreeView()->getTreeViewer()->selectAll(false);
        view()->getMode()->setValue(c.mode);
        if (c.selectOwner) selectInTree({ owner });
        view()->perform(GWindowsBrowserView::minimizeTag);
        pump();
        EXPECT_EQ(owner->isMinimized(), c.ownerMinimized);
        EXPECT_EQ(owned->isMinimized(), c.ownedMinimized);
        EXPECT_EQ(UWindow::getOwnedWindowsFollowMinimize(), followed) << "the program's flag is given back";

        view()->getMode()->setValue(GWindowsBrowserView::allMode);
        view()->perform(GWindowsBrowserView::restoreTag);
        pump();
        ASSERT_FALSE(owner->isMinimized());
        ASSERT_FALSE(owned->isMinimized());
    }
}

TEST_F(GWindowsBrowserTest, CloseWindowsClosesOnlyAfterTheButtonHandlerAndAllTakesTheBrowserToo) {
    view()->getMode()->setValue(GWindowsBrowserView::allMode);
    view()->perform(GWindowsBrowserView::closeTag);
    EXPECT_EQ(titlesOf(GWindowsInformer::allWindows()), (std::vector<std::string> { "Owner", "Owned", "Windows" }))
        << "nothing closes inside the handler";
    FMessenger::getGlobal()->dispatch();
    pump();
    EXPECT_TRUE(GWindowsInformer::allWindows().empty());
    EXPECT_EQ(desktop->findWindow("GWindowsBrowserWindow", nullptr), nullptr);
}

TEST_F(GWindowsBrowserTest, ASecondOpeningBringsTheSameWindowBackAndItsPlaceIsKept) {
    EXPECT_EQ(GWindowsBrowserWindow::open(), browser);
    UPoint size;
    browser->getSize(size);
    EXPECT_EQ(size, UPoint(350, 350)) << "first use";
    browser->setLocation(UPoint(40, 60));
    browser->setSize(UPoint(400, 380));
    browser->close();
    pump();
    GWindowsBrowserWindow* again = GWindowsBrowserWindow::open();
    ASSERT_NE(again, nullptr);
    UPoint location;
    again->getLocation(location);
    again->getSize(size);
    EXPECT_EQ(location, UPoint(40, 60));
    EXPECT_EQ(size, UPoint(400, 380));
}

TEST_F(GWindowsBrowserTest, TheWindowMenusWindowsItemOpensOneBrowserWindow) {
    browser->close();
    pump();
    auto* bar = new UMenuBar;
    bar->addWindowMenu();
    UMenuItem* item = bar->getWindowMenu()->findItemByTag(UWindowMenu::windowsBrowserTag);
    ASSERT_NE(item, nullptr);
    bar->getWindowMenu()->update();
    EXPECT_TRUE(item->isEnabled());
    for (int time = 0; time < 2; ++time) {
        item->choose();
        pump();
        CmLinkedList browsers;
        desktop->collectWindows("GWindowsBrowserWindow", &browsers);
        EXPECT_EQ(browsers.getCount(), 1) << "choice " << time + 1;
    }
    bar->release();
}

namespace {

class GWindowsBrowserDialogTest : public WindowTest {
protected:
    GWindowsBrowserDialogTest() { noMdi = 0; }

    // The button of the browser's column with that tag; null when it has none.
    static UControl* buttonOf(GWindowsBrowserView* view, std::int32_t tag) {
        for (UView* child = view->getFirstSubview(); child; child = view->getNextSubview(child)) {
            auto* control = dynamic_cast<UControl*>(child);
            if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(GWindowsBrowserDialogTest, OkBringsTheFirstSelectedWindowToTheFrontAfterTheDialogHasClosed) {
    auto* first = new UDocWindow(URect(20, 20, 320, 220), UDocWindow::defaultStyle(), "First");
    desktop->addOwnedWindow(first);
    first->show();
    auto* second = new UDocWindow(URect(40, 40, 340, 240), UDocWindow::defaultStyle(), "Second");
    desktop->addOwnedWindow(second);
    second->show();
    pump();
    ASSERT_EQ(controller->getActiveDocumentWindow(), second);

    auto* dialog = new GWindowsBrowserDialog("Windows");
    GWindowsBrowserView* view = dialog->getBrowserView();
    EXPECT_NE(buttonOf(view, GWindowsBrowserView::activateTag), nullptr) << "the dialog activates";
    GTreeEntry* entry = view->getInformer()->getTree()->findEntry(first);
    ASSERT_NE(entry, nullptr);
    view->getTreeView()->getTreeViewer()->selectEntries({ entry });
    UControl* ok = buttonOf(view, GWindowsBrowserView::okTag);
    ASSERT_NE(ok, nullptr);
    view->update(ok->getValueObject(), 0);
    EXPECT_EQ(controller->getActiveDocumentWindow(), second) << "posted, not yet delivered";
    FMessenger::getGlobal()->dispatch();
    pump();
    EXPECT_EQ(controller->getActiveDocumentWindow(), first);
    dialog->release();

    GWindowsBrowserWindow* window = GWindowsBrowserWindow::open();
    EXPECT_EQ(buttonOf(window->getBrowserView(), GWindowsBrowserView::activateTag), nullptr)
        << "the window of top-level mode has no Activate button";
    window->close();
    pump();
}
