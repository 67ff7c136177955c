#include "testsupport/gui/WindowFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UScrollBar.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UKeySelector.h"
#include "gui/views/UKeySelectorSource.h"
#include "platform/win/Keys.h"
#include "platform/win/ScrollBarControl.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

namespace {

// A client that counts the user changes it hears.
class Client : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++told; }
    int told { 0 };
};

TEST(UValueTest, IntegerValuesClampNotifyOnceAndReadTypedArithmetic) {
    FSharedHolder<UIntValue> value(new UIntValue(0, 100));
    ChangeWatcher watcher;
    value->addDependent(&watcher);
    value->setValue(150);
    value->setValue(100);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(value->getValue(), 100);
    EXPECT_EQ(watcher.heard.size(), 1u);
    Client client;
    value->setClient(&client, 3);
    struct Case {
        int start;
        const char* text;
        int result;
    };
    const Case cases[] { { 2, "7,5*", 15 }, { 8, "0/", 8 }, { 8, "", 0 },
                         { 8, "10+", 18 },  { 8, "5-", 3 }, { 8, "12", 12 } };
    for (const Case& c : cases) {
        value->setValue(c.start);
        value->fromString(c.text);
        EXPECT_EQ(value->getValue(), c.result) << c.text;
    }
    EXPECT_EQ(client.told, 6) << "typed text is a user change, also when it changes nothing";
    value->setMax(-5);
    EXPECT_EQ(value->getValue(), -5);
    value->setClient(nullptr, 0);
    value->removeDependent(&watcher);
}

TEST(UValueTest, ScrollValuesKeepStepsOfAtLeastOne) {
    UScrollValue value;
    EXPECT_EQ(value.getPageSize(), -1);
    EXPECT_EQ(value.getMax(), 0);
    value.setSmallStep(0);
    value.setLargeStep(-4);
    EXPECT_EQ(value.getSmallStep(), 1);
    EXPECT_EQ(value.getLargeStep(), 1);
}

TEST(UScaleTest, PositionsAndIndexesWithSizedItems) {
    UScale scale;
    int position = 0;
    int index = 0;
    scale.getItemEnd(5, position);
    EXPECT_EQ(position, 100);
    EXPECT_FALSE(scale.getItemAt(45, index));
    EXPECT_EQ(index, 2);
    scale.setItemSize(3, 50);
    scale.getItemEnd(3, position);
    EXPECT_EQ(position, 90) << "item 3 ends where index 3 starts";
    scale.getItemEnd(4, position);
    EXPECT_EQ(position, 110);
    EXPECT_TRUE(scale.getItemAt(60, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(scale.getItemAt(95, index));
    EXPECT_EQ(index, 3);
    scale.setItemSize(5, 30);
    scale.setItemSize(3, 60);
    EXPECT_EQ(scale.getSizedItemCount(), 2) << "a known item only changes its size";
    scale.getItemEnd(1000000, position);
    EXPECT_EQ(position, 20 * 1000000 + 40 + 10);
}

class ListSource : public UKeySelectorSource {
public:
    int getCurrentIndex() override { return current; }
    void selectIndex(int index) override { current = index; }
    const char* getItemText(int index) override {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)] : nullptr;
    }
    std::vector<const char*> items { "Apple", "Banana", "Berry", "Cherry" };
    int current { 0 };
};

TEST(UKeySelectorTest, PrefixesSelectWrapAndEndWithAModifier) {
    ListSource source;
    FSharedHolder<UKeySelector> selector(new UKeySelector(&source));
    EXPECT_TRUE(selector->keyTyped(UKeyCode('b', 0, 0)));
    EXPECT_EQ(source.current, 1);
    EXPECT_TRUE(selector->keyTyped(UKeyCode('e', 0, 0)));
    EXPECT_EQ(source.current, 2);
    EXPECT_FALSE(selector->keyTyped(UKeyCode('x', 0, 0)));
    EXPECT_EQ(selector->getPrefix(), "be") << "a miss keeps the prefix";
    EXPECT_FALSE(selector->keyTyped(UKeyCode('b', 0, UKeyCode::controlModifier)));
    EXPECT_FALSE(selector->isActive());
    source.current = 0;
    EXPECT_FALSE(selector->keyTyped(UKeyCode('a', 0, 0))) << "a new prefix never matches the current entry";
    source.current = 3;
    EXPECT_TRUE(selector->keyTyped(UKeyCode('b', 0, 0)));
    EXPECT_EQ(source.current, 1) << "wrapped to the start";
}

class ControlTest : public WindowTest { };

// The pauses run on the controller's virtual clock, its idle tick ending a prefix.
TEST_F(ControlTest, TypeAheadPausesStartNewPrefixesAndCycle) {
    ListSource source;
    source.items = { "Apple", "Banana", "Berry", "Blue", "Cherry" };
    FSharedHolder<UKeySelector> selector(new UKeySelector(&source));
    const auto type = [&](char c) { return selector->keyTyped(UKeyCode(c, 0, 0)); };

    EXPECT_TRUE(type('b'));
    runFor(900 * ms);
    EXPECT_TRUE(type('e')) << "a pause of a second or less goes on with the prefix";
    EXPECT_EQ(source.current, 2);
    runFor(1100 * ms);
    EXPECT_FALSE(selector->isActive()) << "the idle tick ended the prefix";
    EXPECT_EQ(selector->getPrefix(), "");
    const int cycle[] { 3, 1, 2, 3 };
    for (int expected : cycle) {
        EXPECT_TRUE(type('b'));
        EXPECT_EQ(source.current, expected) << "the same letter after a pause moves on, wrapping";
        runFor(1100 * ms);
    }
    EXPECT_TRUE(type('b'));
    EXPECT_FALSE(type('b')) << "at once it extends the prefix to bb";
    EXPECT_EQ(source.current, 1);

    runFor(1100 * ms);
    source.current = -1;
    EXPECT_FALSE(type('x')) << "without a selection a miss does not wrap around forever";
    EXPECT_TRUE(type('a'));
    EXPECT_EQ(source.current, 0) << "without a selection the first entry is tested too";
}

// Counts the idle messages that reach it.
class IdleCounter : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (message->isId(UKeySelector::idleMessage)) ++heard;
        return 1;
    }
    int heard { 0 };
};

// A selector that stayed among the idle tasks would be sent the idle message
// at its old address: an object put there after it hears it instead.
TEST_F(ControlTest, ATypeAheadSelectorLeavesTheIdleTasksWhenDestroyed) {
    ListSource source;
    alignas(std::max_align_t) unsigned char place[std::max(sizeof(UKeySelector), sizeof(IdleCounter))];
    auto* selector = new (place) UKeySelector(&source);
    EXPECT_TRUE(selector->keyTyped(UKeyCode('c', 0, 0)));
    ASSERT_TRUE(selector->isActive());
    selector->~UKeySelector();
    auto* counter = new (place) IdleCounter;
    runFor(100 * ms);
    EXPECT_EQ(counter->heard, 0);
    counter->~IdleCounter();
}

TEST_F(ControlTest, ScrollBarRequestsStepWithinTheRange) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* value = new UScrollValue;
    value->setMax(100);
    value->setPageSize(20);
    value->setSmallStep(5);
    value->setLargeStep(30);
    auto* bar = new UScrollBar(URect(10, 10, 11, 210), UScrollBar::vertical, value);
    window->addSubview(bar);
    pump();
    EXPECT_EQ(bar->getFrame().getWidth(), UScheme::getCurrent()->getMetric(UScrollBar::thicknessMetric));
    win::ScrollInfo info;
    info.mask = win::SIF_ALL;
    system->sendMessage(bar->getNativeWindow(), win::SBM_GETSCROLLINFO, 0, reinterpret_cast<win::LParam>(&info));
    EXPECT_EQ(std::make_pair(info.min, info.max), std::make_pair(0, 119));
    EXPECT_EQ(info.page, 20u);
    struct Case {
        int start;
        int request;
        int result;
    };
    const Case cases[] { { 98, win::SB_LINEDOWN, 100 },
                         { 10, win::SB_PAGEUP, 0 },
                         { 50, win::SB_TOP, 0 },
                         { 50, win::SB_BOTTOM, 100 },
                         { 50, win::SB_ENDSCROLL, 50 } };
    for (const Case& c : cases) {
        value->setValue(c.start);
        bar->notifyScroll(c.request, 0);
        EXPECT_EQ(value->getValue(), c.result) << "request " << c.request;
    }
    auto* plain = new UScrollBar(URect(40, 10, 41, 210), UScrollBar::vertical, new UIntValue(0, 10));
    plain->getValueObject()->release();
    window->addSubview(plain);
    EXPECT_EQ(plain->getSmallStep(), 1);
    EXPECT_EQ(plain->getLargeStep(), 5);
    EXPECT_EQ(plain->getPageSize(), 1);
    FMessage* wheel = new FMessage(UControl::wheelMessage);
    wheel->addIntAttribute(UControl::distanceAttribute, 1);
    value->setMax(1000);
    value->setValue(500);
    bar->handleMessage(wheel);
    EXPECT_EQ(value->getValue(), 490) << "away from the user a vertical bar moves towards its minimum";
    wheel->release();
    value->release();
}

TEST_F(ControlTest, ATextEditConvertsTypedTextThroughItsValue) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* value = new UIntValue(0, 1000);
    auto* edit = new UTextEdit(URect(10, 10, 110, 30), 0, value, nullptr);
    value->release();
    window->addSubview(edit);
    Client client;
    value->setClient(&client, 1);
    controller->focusView(edit);
    pump();
    ASSERT_TRUE(edit->isEditing());
    EXPECT_EQ(system->getFocus(), edit->getField());
    for (char32_t c : std::u32string(U"12,5")) {
        backend->pressKey(c == ',' ? 0xBC : static_cast<int>(c), c);
        backend->releaseKey(c == ',' ? 0xBC : static_cast<int>(c));
    }
    backend->pressKey(win::VK_RETURN);
    backend->releaseKey(win::VK_RETURN);
    pump();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(value->getValue(), 12);
    EXPECT_EQ(client.told, 1);
    CmText shown;
    edit->getText(shown);
    EXPECT_EQ(shown, "12");
    value->setClient(nullptr, 0);
    // Escape ends an edit without taking what was typed.
    controller->focusView(edit);
    pump();
    backend->pressKey('9', U'9');
    backend->releaseKey('9');
    backend->pressKey(win::VK_ESCAPE);
    backend->releaseKey(win::VK_ESCAPE);
    pump();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(value->getValue(), 12);
    EXPECT_TRUE(value->isEnabled());
}

}  // namespace
