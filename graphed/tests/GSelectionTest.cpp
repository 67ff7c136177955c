// Selections and the layers of model views.

#include "collect/FSharedHolder.h"
#include "graphed/GSelectionList.h"
#include "graphed/GView.h"
#include "graphed/GViewLayer.h"
#include "gui/values/UValue.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

// An owner view that counts the delivered selection changes.
class OwnerView : public UView {
public:
    OwnerView() : UView(URect(0, 0, 10, 10), "owner") { }
    void update(CmObject*, FChangeMessage message) override { heard.push_back(message); }
    std::vector<FChangeMessage> heard;
};

using SelectionTest = WindowTest;

TEST_F(SelectionTest, AddingTwiceKeepsOneAndNotifiesOnce) {
    FSharedHolder<OwnerView> owner(new OwnerView);
    FSharedHolder<GSelectionList> selection(new GSelectionList(owner.get()));
    CmObject object;
    EXPECT_TRUE(selection->add(&object));
    EXPECT_FALSE(selection->add(&object));
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_EQ(selection->getKind(), GSelection::listKind);
    EXPECT_FALSE(selection->removeAtIndex(0));
    pump();
    EXPECT_EQ(owner->heard, (std::vector<FChangeMessage> { 1 })) << "deferred changes are delivered once";
}

TEST_F(SelectionTest, ACompoundChangeNotifiesOnceWhenNotificationIsSwitchedOnAgain) {
    FSharedHolder<OwnerView> owner(new OwnerView);
    FSharedHolder<GSelectionList> selection(new GSelectionList(owner.get()));
    CmObject a, b, c, stranger;
    selection->setNotify(false);
    selection->add(&a);
    selection->add(&b);
    selection->add(&c);
    selection->setNotify(false);
    EXPECT_TRUE(owner->heard.empty());
    selection->setNotify(true);
    EXPECT_EQ(owner->heard.size(), 1u) << "at once";
    pump();
    EXPECT_EQ(owner->heard.size(), 1u);
    EXPECT_FALSE(selection->removeObject(&stranger));
    EXPECT_EQ(selection->getCount(), 3);
    selection->removeAll();
    selection->removeAll();
    EXPECT_EQ(selection->getCount(), 0);
    pump();
    EXPECT_GE(owner->heard.size(), 2u) << "emptying an empty selection still notifies";
}

TEST_F(SelectionTest, AValueSwitchesTheLayerWhoseKeyIsItsTag) {
    TestWindow* window = openWindow(URect(100, 100, 300, 300));
    auto* view = new GView(URect(0, 0, 200, 200), nullptr);
    window->addSubview(view);
    view->registerEntry(new GViewLayer(URect(0, 0, 200, 200), 3, false));
    view->registerEntry(new GViewLayer(URect(0, 0, 200, 200), 5, true));
    FSharedHolder<UValue> value(new UValue);
    value->setTag(3);
    value->setValue(1);
    view->update(value.get(), UValue::valueChanged);
    EXPECT_TRUE(view->isEntryVisible(3));
    value->setTag(5);
    value->setValue(0);
    view->update(value.get(), UValue::valueChanged);
    EXPECT_FALSE(view->isEntryVisible(5));
    value->setTag(9);
    view->update(value.get(), UValue::valueChanged);
    EXPECT_TRUE(view->isEntryVisible(3)) << "a tag of no layer changes nothing";
    EXPECT_FALSE(view->hideEntry(9));
    view->removeEntryByKey(3);
    EXPECT_EQ(view->findEntry(3), nullptr);
    EXPECT_FALSE(view->isAnyEntryVisible());
}

}  // namespace
