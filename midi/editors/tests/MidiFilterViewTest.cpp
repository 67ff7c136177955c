// The filter's editing view: it loads and stores the type bits, channels and
// controllers, adds a controller once, removes the selected rows, and its
// default action leaves the controller list alone.

#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiFilterSetup.h"
#include "midi/editors/PMidiFilterView.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class MidiFilterViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        filter.setTypeFlags(0x2041);
        filter.setChannelFiltered(9, true);
        filter.storeControllers({ 64, 7 });
        view = new PMidiFilterView(&filter);
    }
    void TearDown() override {
        view->release();
        WindowTest::TearDown();
    }
    void addController(int number) {
        view->getControllerValue()->setValue(number);
        view->addController();
    }

    PMidiFilterSetup filter;
    PMidiFilterView* view { nullptr };
};

}  // namespace

TEST_F(MidiFilterViewTest, TheViewShowsTheFilterAndStoresItsEdits) {
    EXPECT_EQ(view->getWidth(), PMidiFilterView::viewWidth);
    EXPECT_EQ(view->getTypeValue(0)->getValue(), 1);
    EXPECT_EQ(view->getTypeValue(13)->getValue(), 1);
    EXPECT_EQ(view->getTypeValue(7)->getValue(), 0);
    EXPECT_EQ(view->getChannelValue(9)->getValue(), 1);
    EXPECT_EQ(view->getControllers(), (std::vector<int> { 7, 64 }));
    EXPECT_STREQ(view->getControllerList()->getString(1), "Damper Ped");

    filter.setTypeFlags(filter.getTypeFlags() | 0x10000);
    view->getTypeValue(0)->setValue(0);
    view->getTypeValue(7)->setValue(1);
    view->getChannelValue(0)->setValue(1);
    addController(10);
    EXPECT_EQ(filter.getFilteredControllers(), (std::vector<int> { 7, 64 })) << "nothing before store";
    view->store();
    EXPECT_EQ(filter.getTypeFlags(), 0x10000u | 0x2040u | 0x80u) << "bits beyond the fourteen stay";
    EXPECT_EQ(filter.getChannelMask(), (1u << 9) | 1u);
    EXPECT_EQ(filter.getFilteredControllers(), (std::vector<int> { 7, 10, 64 }));
}

TEST_F(MidiFilterViewTest, AddIsOnceAndRemoveTakesTheSelectedRows) {
    addController(64);
    EXPECT_EQ(view->getControllers().size(), 2u) << "a listed controller is not added again";
    for (int number : { 1, 2, 11 }) addController(number);
    ASSERT_EQ(view->getControllerList()->getCount(), 5);
    UStringList* list = view->getControllerList();
    list->deselectAll();
    for (int row : { 0, 2, 4 }) list->UMatrixView::selectRow(row);
    view->removeSelected();
    EXPECT_EQ(view->getControllers(), (std::vector<int> { 64, 2 }));
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_STREQ(list->getString(0), "Damper Ped");
    EXPECT_STREQ(list->getString(1), "Breath");
}

TEST_F(MidiFilterViewTest, TheDefaultActionResetsTypesAndChannelsButNotTheControllers) {
    view->loadDefaults();
    for (int bit = 0; bit < PMidiFilterView::typeBitCount; ++bit)
        EXPECT_EQ(view->getTypeValue(bit)->getValue(), bit == 6 || bit == 13 ? 1 : 0) << bit;
    for (int channel = 0; channel < PMidiFilterView::channelCount; ++channel)
        EXPECT_EQ(view->getChannelValue(channel)->getValue(), 0) << channel;
    EXPECT_EQ(view->getControllers(), (std::vector<int> { 7, 64 }));
}
