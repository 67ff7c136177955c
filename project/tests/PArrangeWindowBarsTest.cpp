// The project window's tool bar (the tools with their options, the snap and
// quantize menus, the tips), the sliders beside the lanes' scroll bars, and
// the factory that keeps the window in its project's window layouts.

#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/FMemoryStream.h"
#include "engine/MRoot.h"
#include "graphed/GMultiToolButton.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GToolGroup.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UScrollView.h"
#include "midi/MQuantizePresetValue.h"
#include "program/PStdButton.h"
#include "project/MArrangeWindowFactory.h"
#include "project/PArrangeWindow.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackViewList.h"
#include "timeedit/PZeroCrossingValue.h"
#include "tools/PNudgePalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void collectTips(UView* view, std::vector<std::string>& tips) {
    if (!view->getTooltip().isEmpty()) tips.emplace_back(view->getTooltip().getChars());
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) collectTips(sub, tips);
}

GToolGroup* toolGroupIn(UView* view) {
    if (auto* group = dynamic_cast<GToolGroup*>(view)) return group;
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub))
        if (GToolGroup* group = toolGroupIn(sub)) return group;
    return nullptr;
}

}  // namespace

class PArrangeWindowBarsTest : public ArrangeWindowTest { };

TEST_F(PArrangeWindowBarsTest, TheToolBarOffersTheToolsWithOptionsTheSnapAndQuantizeMenusAndTheirTips) {
    ASSERT_NE(openProject(), nullptr);
    UView* bar = window->getToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> tips;
    collectTips(bar, tips);
    for (const char* tip : { "Activate Project", "Snap On/Off", "Snap Mode" })
        EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;

    GToolGroup* group = toolGroupIn(bar);
    ASSERT_NE(group, nullptr);
    // Select, range, split, glue, erase, zoom, mute, draw with line, scrub with play.
    ASSERT_EQ(group->countToolButtons(), 9);
    auto* select = dynamic_cast<GOptionToolButton*>(group->getButton(0));
    auto* range = dynamic_cast<GOptionToolButton*>(group->getButton(1));
    ASSERT_NE(select, nullptr);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(select->getOptionCount(), 2);
    EXPECT_EQ(range->getOptionCount(), 2);
    EXPECT_NE(dynamic_cast<GMultiToolButton*>(group->getButton(7)), nullptr) << "draw, with line as its second tool";
    EXPECT_NE(dynamic_cast<GMultiToolButton*>(group->getButton(8)), nullptr) << "scrub, with play as its second tool";
    // The object tool's second option reaches the lanes as their sizing mode.
    ASSERT_TRUE(group->selectToolAt(0));
    select->selectOption(1, true);
    EXPECT_EQ(window->getTrackViewList()->getSizeMode(), 1);
    select->selectOption(0, true);
    EXPECT_EQ(window->getTrackViewList()->getSizeMode(), 0);

    PSnapper* snapper = window->getSnapper();
    ASSERT_NE(snapper, nullptr);
    ASSERT_NE(window->getSnapModeMenu(), nullptr);
    EXPECT_EQ(window->getSnapModeMenu()->getValueObject(), snapper->getModeValue());
    window->getSnapModeMenu()->getValueObject()->userSetValue(2);
    EXPECT_EQ(snapper->getMode(), 2) << "the menu sets the snapper's mode";

    ASSERT_NE(window->getQuantizeMenu(), nullptr);
    EXPECT_EQ(window->getQuantizeMenu()->getTitle(), CmText("Quantize"));
    EXPECT_NE(dynamic_cast<MQuantizePresetValue*>(window->getQuantizeMenu()->getValueObject()), nullptr);
}

TEST_F(PArrangeWindowBarsTest, TheSlidersBesideTheScrollBarsSetTheTrackHeightAndTheLanesZoom) {
    ASSERT_NE(openProject(), nullptr);
    USlider* height = window->getHeightSlider();
    USlider* zoom = window->getZoomSlider();
    ASSERT_NE(height, nullptr);
    ASSERT_NE(zoom, nullptr);
    UIntValue* heights = window->getTrackList()->getHeightZoom();
    EXPECT_EQ(height->getValueObject(), heights);
    EXPECT_EQ(heights->getMin(), 10);
    EXPECT_EQ(heights->getMax(), 200);
    height->getValueObject()->userSetValue(120);
    EXPECT_EQ(heights->getValue(), 120);

    UScale* lanesZoom = window->getTrackViewList()->getTrackZoom();
    EXPECT_EQ(zoom->getValueObject(), lanesZoom->getPositionValue());
    zoom->getValueObject()->userSetValue(UScale::positionRange);
    EXPECT_DOUBLE_EQ(lanesZoom->getFactor(), lanesZoom->getMaximumFactor());

    // Both sit in the lanes' pane, clear of the scroll bars.
    UScrollView* pane = window->findScrollViewOf(window->getTrackViewList());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(height->getSuperview(), pane);
    EXPECT_EQ(zoom->getSuperview(), pane);
    URect horizontal;
    URect vertical;
    pane->getHorizontalBarFrame(horizontal);
    pane->getVerticalBarFrame(vertical);
    EXPECT_GE(height->getFrame().left, horizontal.right);
    EXPECT_EQ(height->getFrame().top, horizontal.top);
    EXPECT_LE(zoom->getFrame().bottom, vertical.top);
    EXPECT_EQ(zoom->getFrame().left, vertical.left);
}

TEST_F(PArrangeWindowBarsTest, TheFactoryKeepsOnlyItsProjectsWindowAndNeverMakesASecondOne) {
    ASSERT_NE(openProject(), nullptr);
    // The window made the program's one factory for project windows.
    auto* registered = dynamic_cast<MArrangeWindowFactory*>(
        UWindowManager::getInstance()->findFactoryByName(MArrangeWindowFactory::windowClass));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryForWindow(window), registered);
    MArrangeWindowFactory& factory = *registered;
    FSharedHolder<MRoot> other(new MRoot("Other"));
    MRoot* root = document->getRoot();
    CmText key;
    EXPECT_TRUE(factory.describeWindow(window, key));
    EXPECT_EQ(key, CmText("PArrangeWindow"));
    EXPECT_TRUE(factory.matchesName("PArrangeWindow"));
    EXPECT_FALSE(factory.matchesName("PArrangeWindowX"));
    EXPECT_TRUE(factory.isInScope(window, root));
    EXPECT_FALSE(factory.isInScope(window, other.get()));

    FSharedHolder<FMemoryStream> foreign(new FMemoryStream);
    EXPECT_FALSE(factory.saveWindow(window, foreign.get(), other.get()));
    EXPECT_EQ(foreign->getLength(), 0) << "nothing written for another project";
    FSharedHolder<FMemoryStream> own(new FMemoryStream);
    EXPECT_TRUE(factory.saveWindow(window, own.get(), root));
    EXPECT_GT(own->getLength(), 0);

    EXPECT_EQ(factory.createWindow(root), window) << "the open window, not a new one";
    EXPECT_EQ(factory.createWindow(other.get()), nullptr);
    own->rewind();
    EXPECT_EQ(factory.restoreWindow(own.get(), root), window);
}

TEST_F(PArrangeWindowBarsTest, ToggleRangeSelectionIsOfferedOnlyWithTheRangeToolAndSwitchesItsOption) {
    ASSERT_NE(openProject(), nullptr);
    GToolGroup* group = toolGroupIn(window->getToolBar());
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->selectToolAt(0));
    EXPECT_EQ(command("Tool", "Toggle Range Selection", true), 0) << "not with the object selection tool";
    EXPECT_EQ(command("Tool", "Toggle Range Selection"), 1);
    ASSERT_TRUE(group->selectToolAt(1));
    auto* range = dynamic_cast<GOptionToolButton*>(group->getButton(1));
    ASSERT_NE(range, nullptr);
    ASSERT_EQ(range->getCurrentOption(), 0);
    EXPECT_EQ(command("Tool", "Toggle Range Selection", true), 1);
    EXPECT_EQ(command("Tool", "Toggle Range Selection"), 1);
    EXPECT_EQ(range->getCurrentOption(), 1) << "Selection B";
    EXPECT_EQ(command("Tool", "Toggle Range Selection"), 1);
    EXPECT_EQ(range->getCurrentOption(), 0) << "Selection A";
}

TEST_F(PArrangeWindowBarsTest, TheZeroCrossingButtonShowsTheProgramsSwitchThatSnappingAsks) {
    FSharedHolder<PZeroCrossingValue> program(new PZeroCrossingValue);
    PZeroCrossingValue::setProgramValue(program.get());
    ASSERT_NE(openProject(), nullptr);
    PStdButton* button = nullptr;
    PNudgePalette* palette = nullptr;
    for (UView* sub = window->getToolBar()->getFirstSubview(); sub; sub = window->getToolBar()->getNextSubview(sub)) {
        if (auto* found = dynamic_cast<PStdButton*>(sub); found && found->getValueObject() == program.get())
            button = found;
        if (auto* found = dynamic_cast<PNudgePalette*>(sub)) palette = found;
    }
    ASSERT_NE(button, nullptr);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(button->getFrame().left, palette->getFrame().left + PArrangeWindow::zeroCrossingOffset);
    for (const bool on : { true, false }) {
        button->getValueObject()->userSetValue(on ? 1 : 0);
        EXPECT_EQ(PSnapper::isSnapToZeroCrossing(), on);
    }
    PSnapper::setSnapToZeroCrossing(true);
    EXPECT_EQ(button->getValue(), 1) << "the button follows what snapping is told";
    PSnapper::setSnapToZeroCrossing(false);
    PZeroCrossingValue::setProgramValue(nullptr);
}

TEST_F(PArrangeWindowBarsTest, ANewWindowIsWideEnoughForEveryToolAndANarrowerOneHidesWhatItCannotHold) {
    ASSERT_NE(openProject(), nullptr);
    UView* bar = window->getToolBar();
    ASSERT_NE(bar, nullptr);
    const auto everyToolShows = [bar] {
        for (UView* tool = bar->getFirstSubview(); tool; tool = bar->getNextSubview(tool))
            if (!(tool->getFlags() & UView::Visible) || tool->getFrame().right > bar->getWidth()) return false;
        return true;
    };
    EXPECT_TRUE(everyToolShows()) << "the bar is " << bar->getWidth() << " px wide";
    UPoint size;
    window->getSize(size);
    window->setSize(UPoint(size.x / 2, size.y));
    EXPECT_FALSE(everyToolShows());
    for (UView* tool = bar->getFirstSubview(); tool; tool = bar->getNextSubview(tool))
        if (tool->getFlags() & UView::Visible) {
            EXPECT_LE(tool->getFrame().right, bar->getWidth());
        }
    window->setSize(size);
    EXPECT_TRUE(everyToolShows()) << "the tools come back when the window is widened again";
}
