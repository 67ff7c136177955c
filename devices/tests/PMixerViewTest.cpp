#include "devices/PMixerView.h"
#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PChannelView.h"
#include "devices/PMixerChannel.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerGroup.h"
#include "devices/PMixerSet.h"
#include "devices/PMixerSetView.h"
#include "devices/PMixerWindow.h"
#include "graphed/GAction.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int mixerStripWidth { 50 };
constexpr int mixerStripHeight { 200 };
constexpr std::uint32_t mixerWindowStyle { 0x31F3 };

// A mixer channel whose strip is a plain channel view of fixed size, with the selection
// switch the grouping reads.
class StripChannel : public PMixerChannel {
public:
    StripChannel(const char* name, PDevice* device, std::uint32_t position, bool makesStrip)
        : PMixerChannel(name, device, 0), makesStrip(makesStrip) {
        PMixerChannel::setPositionNumber(position);
        select->setClient(this, PMixerDevice::selectTag);
    }
    ~StripChannel() override { select->release(); }
    CmObject* openWindow(int kind) override {
        if (kind != PMixerStripRow::stripKind || !makesStrip) return nullptr;
        return new PChannelView(this, URect(0, 0, mixerStripWidth, mixerStripHeight), getNameText().getChars());
    }
    int getNumParameters() const override { return 1; }
    std::int32_t getParameterId(int) const override { return PMixerDevice::selectTag; }
    UValue* getParameter(std::int32_t id) const override { return id == PMixerDevice::selectTag ? select : nullptr; }

    bool makesStrip;
    UValue* select { new UValue };
};

class MixerViews : public WindowTest {
protected:
    void TearDown() override {
        if (window != nullptr) window->close();
        pump();
        device->release();
        WindowTest::TearDown();
    }
    StripChannel* channel(const char* name, std::uint32_t position = 0, bool makesStrip = true) {
        return new StripChannel(name, device, position, makesStrip);
    }
    // Channels named by letters, in that order, positions 10 apart.
    void fill(const std::string& names) {
        for (char name : names) {
            const std::string text(1, name);
            const auto position = static_cast<std::uint32_t>(10 * (device->getNumChannels() + 1));
            device->insertChannel(channel(text.c_str(), position), device->getNumChannels());
        }
    }
    std::string deviceOrder() const {
        std::string names;
        for (int i = 0; i < device->getNumChannels(); ++i) names += device->getChannel(i)->getNameText().getChars();
        return names;
    }
    PMixerWindow* openMixerWindow() {
        window = new PMixerWindow(URect(100, 100, 400, 400), mixerWindowStyle, device);
        window->show();
        device->changed(1);
        pump();
        return window;
    }

    PMixerDevice* device { new PMixerDevice("Mixer") };
    PMixerWindow* window { nullptr };
};

// The channels the row's strips show, left to right, after checking that the row holds the
// listed strips in the listed order, side by side from its left edge. Views and windows alike.
template <class Shower>
std::string shownOrder(const Shower& shower) {
    std::string names;
    const CmLinkedList* views = shower.getRow()->getSubviews();
    const int inRow = views != nullptr ? views->getCount() : 0;
    EXPECT_EQ(inRow, shower.getStripCount()) << "the row and the list hold as many";
    for (int i = 0; i < shower.getStripCount(); ++i) {
        PChannelView* strip = shower.getStripAt(i);
        EXPECT_EQ(strip->getChannel(), shower.getShownChannel(i)) << i;
        if (i < inRow) {
            EXPECT_EQ(views->at(i), strip) << "row place " << i;
        }
        EXPECT_EQ(strip->getFrame().left, i * mixerStripWidth) << i;
        names += strip->getChannel()->getNameText().getChars();
    }
    return names;
}

// Only the listed (folder, channel) entries shown; new folders show every channel.
void showOnly(PMixerSet& set, const std::vector<std::pair<int, int>>& shown) {
    for (int folder = 0; folder < set.getFolderCount(); ++folder)
        for (int index = 0; index < set.getFolderChannelCount(folder); ++index) {
            const bool listed = std::find(shown.begin(), shown.end(), std::make_pair(folder, index)) != shown.end();
            set.setChannelShown(folder, index, listed);
        }
}

// A view that counts its fits.
class FittingMixerView : public PMixerView {
public:
    using PMixerView::PMixerView;
    void fit() override { ++fits; }
    int fits { 0 };
};

TEST_F(MixerViews, ADeviceGainingAChannelAddsOneStripAtItsDeviceIndex) {
    const struct {
        int index;
        const char* after;
    } cases[] { { 0, "XABC" }, { 1, "AXBC" }, { 2, "ABXC" }, { 3, "ABCX" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        while (device->getNumChannels() > 0) device->removeChannel(0);
        fill("ABC");
        FSharedHolder<FittingMixerView> view(new FittingMixerView(URect(0, 0, 400, 300), device));
        device->changed(1);
        ASSERT_EQ(shownOrder(*view), "ABC");
        const int fits = view->fits;
        device->insertChannel(channel("X"), c.index);
        device->changed(1);
        EXPECT_EQ(shownOrder(*view), c.after);
        EXPECT_EQ(view->fits, fits + 1);
        device->changed(1);
        EXPECT_EQ(shownOrder(*view), c.after) << "told again, it adds nothing";
    }
}

TEST_F(MixerViews, ADestroyedChannelRemovesExactlyItsStrip) {
    const struct {
        int index;
        const char* after;
    } cases[] { { 0, "BCD" }, { 1, "ACD" }, { 3, "ABC" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        while (device->getNumChannels() > 0) device->removeChannel(0);
        fill("ABCD");
        FSharedHolder<FittingMixerView> view(new FittingMixerView(URect(0, 0, 400, 300), device));
        device->changed(1);
        const int fits = view->fits;
        device->removeChannel(c.index);
        EXPECT_EQ(shownOrder(*view), c.after);
        EXPECT_EQ(view->fits, fits + 1);
        EXPECT_EQ(deviceOrder(), c.after);
    }
}

// A channel that makes no strip is not listed: the list and the row stay alike.
TEST_F(MixerViews, AChannelWithoutAStripIsNotListed) {
    fill("AB");
    device->insertChannel(channel("N", 0, false), 1);
    FSharedHolder<PMixerView> view(new PMixerView(URect(0, 0, 400, 300), device));
    device->changed(1);
    EXPECT_EQ(shownOrder(*view), "AB");
    EXPECT_EQ(view->indexOfShown(device->getChannel(1)), -1);
}

TEST_F(MixerViews, TheRowSitsInsideAScrollViewThatFollowsTheView) {
    FSharedHolder<PMixerView> view(new PMixerView(URect(0, 0, 400, 300), device));
    UScrollView* scroller = view->getScrollView();
    EXPECT_EQ(scroller->getFrame(), URect(0, 0, 400, 300));
    EXPECT_EQ(scroller->getAutosizeFlags(), UView::AutosizeMask);
    EXPECT_EQ(scroller->getHorizontalUnit(), 40);
    EXPECT_EQ(scroller->getVerticalUnit(), 1);
    EXPECT_NE(scroller->getHorizontalBar(), nullptr);
    EXPECT_EQ(scroller->getVerticalBar(), nullptr);
    EXPECT_EQ(scroller->getContentView(), view->getRow());
}

// Folders of 2 and 3 channels over device channels A..E: each set shows its marked ones.
TEST_F(MixerViews, ASetViewShowsTheChannelsTheSetMarks) {
    fill("ABCDE");
    const struct {
        std::vector<std::pair<int, int>> shown;
        const char* strips;
    } cases[] {
        { {}, "" },
        { { { 0, 0 }, { 1, 2 } }, "AE" },
        { { { 1, 0 }, { 0, 1 } }, "BC" },
        { { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 1, 2 } }, "ABCDE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strips);
        FSharedHolder<PMixerSet> set(new PMixerSet);
        set->addFolder(2, "Inputs");
        set->addFolder(3, "Groups");
        showOnly(*set, c.shown);
        FSharedHolder<PMixerSetView> view(new PMixerSetView(URect(0, 0, 400, 300), device, set.get()));
        EXPECT_EQ(shownOrder(*view), c.strips);
        if (c.shown.empty()) {
            EXPECT_EQ(view->getRow()->getSubviewCount(), 0) << "an empty row";
        }
    }
}

// The set changing its marks, the device changing, or another set reporting: the view
// shows what the set it follows marks.
TEST_F(MixerViews, ASetViewFollowsAChangedSet) {
    fill("ABCD");
    FSharedHolder<PMixerSet> set(new PMixerSet);
    set->addFolder(4, "All");
    showOnly(*set, { { 0, 1 } });
    FSharedHolder<PMixerSetView> view(new PMixerSetView(URect(0, 0, 400, 300), device, set.get()));
    ASSERT_EQ(shownOrder(*view), "B");

    set->setChannelShown(0, 3, true);
    EXPECT_EQ(shownOrder(*view), "BD");
    set->setChannelShown(0, 1, false);
    EXPECT_EQ(shownOrder(*view), "D");

    FSharedHolder<PMixerSet> other(new PMixerSet("Other"));
    other->addFolder(1, "First");
    other->addFolder(3, "Rest");
    showOnly(*other, { { 0, 0 }, { 1, 1 } });
    view->update(other.get(), PMixerSet::changeMessage);
    EXPECT_EQ(view->getSet(), other.get());
    EXPECT_EQ(shownOrder(*view), "AC");
    set->setChannelShown(0, 1, true);
    EXPECT_EQ(shownOrder(*view), "AC") << "the old set is no longer followed";
    other->setChannelShown(1, 2, true);
    EXPECT_EQ(shownOrder(*view), "ACD");

    device->removeChannel(2);
    EXPECT_EQ(shownOrder(*view), "AD") << "a shown channel going";
    set.reset();
    EXPECT_EQ(view->getSet(), other.get());
}

// One channel more, or one hidden, costs one strip: the strips of the channels still shown
// are those the view had (held here, so that a strip made again cannot take an old one's place).
TEST_F(MixerViews, ASetViewKeepsTheStripsOfTheChannelsStillShown) {
    fill("ABC");
    FSharedHolder<PMixerSet> set(new PMixerSet);
    set->addFolder(5, "All");
    FSharedHolder<PMixerSetView> view(new PMixerSetView(URect(0, 0, 400, 300), device, set.get()));
    ASSERT_EQ(shownOrder(*view), "ABC");
    std::vector<FSharedHolder<PChannelView>> before;
    for (int i = 0; i < view->getStripCount(); ++i) {
        view->getStripAt(i)->retain();
        before.emplace_back(view->getStripAt(i));
    }

    fill("D");
    device->changed(1);
    ASSERT_EQ(shownOrder(*view), "ABCD");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->getStripAt(i), before[static_cast<std::size_t>(i)].get()) << i;
    set->setChannelShown(0, 1, false);
    ASSERT_EQ(shownOrder(*view), "ACD");
    EXPECT_EQ(view->getStripAt(0), before[0].get());
    EXPECT_EQ(view->getStripAt(1), before[2].get());
}

TEST_F(MixerViews, AfterAResortTheWindowsStripsFollowTheDeviceAndAreRenumbered) {
    const struct {
        char moved;
        std::uint32_t position;
        const char* after;
    } cases[] { { 'A', 35, "BCAD" }, { 'D', 5, "DABC" }, { 'B', 25, "ABCD" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        if (window != nullptr) window->close();
        pump();
        while (device->getNumChannels() > 0) device->removeChannel(0);
        fill("ABCD");
        openMixerWindow();
        ASSERT_EQ(shownOrder(*window), "ABCD");
        const std::string name(1, c.moved);
        device->findChannelByName(name.c_str())->setPositionNumber(c.position);
        device->sortChannels();
        EXPECT_EQ(deviceOrder(), c.after);
        EXPECT_EQ(shownOrder(*window), c.after);
        for (int i = 0; i < window->getStripCount(); ++i)
            EXPECT_EQ(window->getStripAt(i)->getViewTag(), static_cast<std::uint32_t>(i)) << i;
    }
}

// New channels take their place by position number; a destroyed one's strip goes and the
// others are numbered again.
TEST_F(MixerViews, TheWindowAddsByPositionAndRenumbersAfterARemoval) {
    fill("ABC");
    openMixerWindow();
    auto* added = channel("X", 25);
    device->insertChannelSorted(added);
    device->changed(1);
    EXPECT_EQ(shownOrder(*window), "ABXC");
    device->removeChannel(0);
    EXPECT_EQ(shownOrder(*window), "BXC");
    for (int i = 0; i < window->getStripCount(); ++i)
        EXPECT_EQ(window->getStripAt(i)->getViewTag(), static_cast<std::uint32_t>(i)) << i;
}

TEST_F(MixerViews, GroupAskedIsEnabledAndGroupsNothingPerformedItGroups) {
    fill("ABC");
    openMixerWindow();
    for (const char* name : { "A", "C" })
        device->findChannelByName(name)->setParameterValue(PMixerDevice::selectTag, 1);
    const struct {
        std::int32_t message;
        const char* command;
        int groups;
    } steps[] {
        { GAction::canPerformMessage, "Group", 0 },
        { GAction::submitMessage, "Group", 1 },
        { GAction::canPerformMessage, "Ungroup", 1 },
        { GAction::submitMessage, "Ungroup", 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + std::to_string(step.message));
        FSharedHolder<GAction> action(new GAction("Edit", step.command));
        FSharedHolder<FMessage> message(new FMessage(step.message));
        message->addObjectAttribute(GAction::actionAttribute, action.get(), false);
        EXPECT_EQ(window->handleMessage(message.get()), 1);
        EXPECT_EQ(device->getNumGroups(), step.groups);
    }
}

// The zoom reaches the row's right edge in the window, or the desktop's when that is
// nearer; the width ranges from the row's left edge to its right.
TEST_F(MixerViews, TheFitZoomsToTheStripsWithinTheDesktop) {
    const int desktopWidth = UDesktop::getScreenRect().getWidth();
    ASSERT_GT(desktopWidth, 0);
    const struct {
        int left;
        int strips;
    } cases[] { { 0, 2 }, { 60, 3 }, { 60, desktopWidth / mixerStripWidth + 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strips);
        if (window != nullptr) window->close();
        pump();
        while (device->getNumChannels() > 0) device->removeChannel(0);
        openMixerWindow();
        URect frame = window->getScrollView()->getFrame();
        frame.left = c.left;
        window->getScrollView()->setFrame(frame, true);
        for (int i = 0; i < c.strips; ++i)
            device->insertChannel(channel("S", static_cast<std::uint32_t>(i)), device->getNumChannels());
        device->changed(1);
        const int right = c.left + c.strips * mixerStripWidth;
        const int height = window->getClientRect().getHeight();
        URect zoom;
        window->getZoomRect(zoom);
        EXPECT_EQ(zoom.getWidth(), std::min(right, desktopWidth));
        EXPECT_EQ(zoom.getHeight(), height);
        URect limits;
        window->getSizeLimits(limits);
        EXPECT_EQ(limits, URect(c.left, height, right, height));
    }
}

}  // namespace
