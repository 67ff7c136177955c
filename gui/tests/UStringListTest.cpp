#include "testsupport/gui/ControlFixture.h"

#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UStringList.h"
#include "gui/views/USeparatorView.h"
#include "platform/win/Keys.h"

namespace {

class ListTest : public PressTest {
protected:
    UStringList* openList(const char* title) {
        TestWindow* window = openWindow(URect(100, 100, 500, 400));
        auto* list = new UStringList(URect(10, 10, 210, 110), UMatrixView::singleSelection, title);
        window->addSubview(list);
        pump();
        return list;
    }
};

TEST_F(ListTest, TheSelectionFollowsTheRows) {
    UStringList* list = openList(nullptr);
    EXPECT_EQ(list->getSelection(), -1);
    list->getSelectionValue()->setValue(0);
    EXPECT_EQ(list->getSelection(), -1) << "no other value without strings";
    RecordingClient client(backend);
    list->setClient(&client, 5);
    for (const char* text : { "Apple", "Banana", "Cherry" }) list->addString(text);
    EXPECT_EQ(list->getSelectionValue()->getMin(), -1);
    EXPECT_EQ(list->getSelectionValue()->getMax(), 2);
    list->selectRow(1);
    EXPECT_EQ(list->getSelection(), 1);
    EXPECT_EQ(client.values, (std::vector<int> { 1 })) << "the client hears the row";
    list->removeAt(0);
    EXPECT_EQ(list->getSelection(), 1) << "the number stays and now names Cherry";
    EXPECT_STREQ(list->getString(1), "Cherry");
    client.clear();
    list->removeAt(1);
    EXPECT_EQ(list->getSelection(), -1);
    EXPECT_EQ(client.values, (std::vector<int> { -1 })) << "removing the selected row tells the client -1";
    list->addStringSorted("Apricot");
    list->addStringSorted("Aardvark");
    EXPECT_STREQ(list->getString(0), "Aardvark");
    EXPECT_STREQ(list->getString(2), "Banana");
    EXPECT_EQ(list->getString(3), nullptr);
    list->setString(7, "ignored");
    list->setString(1, "Avocado");
    EXPECT_STREQ(list->getString(1), "Avocado");
    CmLinkedList replacement;
    replacement.setOwnership(CmContainer::Ownership::owns);
    replacement.append(new CmString("One"));
    replacement.append(new CmString("Two"));
    list->setStrings(&replacement);
    EXPECT_EQ(list->getCount(), 2);
    list->selectRow(1);
    client.clear();
    list->removeAll();
    EXPECT_EQ(client.values, (std::vector<int> { -1 }));
    EXPECT_EQ(list->getSelectionValue()->getMax(), -1);
    list->setClient(nullptr, 0);
}

// A list as dialogs build it (no grid flags): between a text field and a
// button, reached by clicks, Tab and the arrow keys, each told to the client.
TEST_F(ListTest, AClickTabAndTheArrowsSelectRowsOfAPlainListAndTellTheClient) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* field = new UTextEdit(URect(10, 10, 210, 30), 0, "", nullptr, 0);
    window->addSubview(field);
    auto* list = new UStringList(URect(10, 40, 210, 140), 0, "Devices");
    window->addSubview(list);
    window->addSubview(new UTextButton(URect(10, 150, 90, 172), 0, nullptr, "Add"));
    RecordingClient client(backend);
    list->setClient(&client, 1005);
    for (const char* text : { "MIDI Input", "Generic Remote", "Mixer" }) list->addString(text);
    pump();
    const auto rowPoint = [&](int row) {
        URect cell;
        EXPECT_TRUE(list->getCellRect(0, row, cell));
        return onScreen(list->getCellArea(), UPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
    };
    const auto key = [&](int virtualKey) {
        const bool extended = virtualKey >= win::VK_PRIOR && virtualKey <= win::VK_DOWN;
        backend->pressKey(virtualKey, virtualKey == win::VK_TAB ? U'\t' : 0, extended);
        backend->releaseKey(virtualKey, extended);
        pump();
    };
    const UPoint second = rowPoint(1);
    backend->click(win::Point { second.x, second.y });
    pump();
    EXPECT_EQ(list->getSelection(), 1) << "a click selects its row";
    EXPECT_EQ(client.changes(), (std::vector<int> { 1 }));
    controller->focusView(field);
    pump();
    key(win::VK_TAB);
    EXPECT_EQ(controller->getFocusView(), list->getCellArea()) << "Tab goes from the field to the list";
    // Each arrow ends with the client told of the row it selected.
    for (const auto& [arrow, row] : { std::pair { win::VK_DOWN, 2 }, { win::VK_UP, 1 }, { win::VK_UP, 0 } }) {
        client.clear();
        key(arrow);
        EXPECT_EQ(list->getSelection(), row);
        ASSERT_FALSE(client.values.empty());
        EXPECT_EQ(client.values.back(), row);
    }
    key(win::VK_TAB);
    EXPECT_NE(controller->getFocusView(), list->getCellArea()) << "Tab goes on from the list";
    list->setClient(nullptr, 0);
}

TEST_F(ListTest, ATitledListWidensItsColumnForLongTexts) {
    startTextMeasure();
    UStringList* titled = openList("Ports");
    const int before = titled->getColumnList()->getTotalWidth();
    titled->addString("short");
    EXPECT_EQ(titled->getColumnList()->getTotalWidth(), before);
    const char* longText = "A rather long name of a MIDI port on a sound card";
    titled->addString(longText);
    const int wanted = measureTextWidth(UScheme::getCurrent()->getFont(UStringList::measureFontIndex), longText) +
                       UStringList::widthMargin;
    EXPECT_EQ(titled->getColumnList()->getTotalWidth(), wanted);
    const int rowHeight = UScheme::getCurrent()->getMetric(UStringList::rowHeightMetric);
    auto* plain = new UStringList(URect(0, 0, 100, 100 + rowHeight - 4), 0, nullptr);
    EXPECT_EQ(plain->getFrame().getHeight() % rowHeight, 0) << "shortened to whole rows";
    plain->release();
    stopTextMeasure();
}

// Records the manipulation messages the window hears.
class ManipulatedWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    int handleMessage(FMessage* message) override {
        if (message->isNamed(USeparatorView::beginMessage)) heard.push_back("begin");
        if (message->isNamed(USeparatorView::endMessage)) heard.push_back("end:" + std::to_string(right()));
        return TestWindow::handleMessage(message);
    }
    int right() const { return first ? first->getFrame().right : 0; }
    std::vector<std::string> heard;
    UView* first { nullptr };
};

TEST_F(ListTest, SeparatorsTrimTheirViewsAndDragWithinLimits) {
    struct Case {
        URect first;
        URect second;
        URect firstAfter;
        URect secondAfter;
        URect separator;
    };
    const Case cases[] {
        { URect(0, 0, 100, 50), URect(102, 0, 200, 50), URect(0, 0, 99, 50), URect(103, 0, 200, 50),
          URect(99, 0, 103, 50) },
        { URect(0, 0, 110, 50), URect(100, 0, 200, 50), URect(0, 0, 103, 50), URect(107, 0, 200, 50),
          URect(103, 0, 107, 50) },
        { URect(0, 0, 100, 50), URect(110, 0, 200, 60), URect(0, 0, 100, 50), URect(110, 0, 200, 60),
          URect(100, 0, 110, 60) },
    };
    for (const Case& c : cases) {
        FSharedHolder<UView> first(new UView(c.first, "first"));
        FSharedHolder<UView> second(new UView(c.second, "second"));
        FSharedHolder<USeparatorView> separator(new USeparatorView(first.get(), second.get(), 0));
        EXPECT_EQ(first->getFrame(), c.firstAfter);
        EXPECT_EQ(second->getFrame(), c.secondAfter);
        EXPECT_EQ(separator->getFrame(), c.separator);
    }
    FSharedHolder<UView> a(new UView(URect(0, 0, 100, 50), "a"));
    FSharedHolder<UView> b(new UView(URect(104, 0, 200, 50), "b"));
    FSharedHolder<USeparatorView> bounded(new USeparatorView(a.get(), b.get(), USeparatorView::boundFirst));
    bounded->setSecondMinimum(10);
    EXPECT_EQ(bounded->getSecondLimit(), 100) << "a bound first view keeps its width as the limit";
    bounded->setFirstMinimum(20);
    EXPECT_EQ(bounded->getFirstLimit(), 20);

    auto* window = new ManipulatedWindow(URect(100, 100, 500, 400));
    window->show();
    pump();
    auto* left = new UView(URect(0, 0, 100, 50), "left");
    auto* right = new UView(URect(104, 0, 200, 50), "right");
    window->addSubview(left);
    window->addSubview(right);
    auto* bar = new USeparatorView(left, right, 0);
    window->addSubview(bar);
    window->first = left;
    pump();
    int low = 0;
    int high = 0;
    bar->getDragRange(low, high);
    EXPECT_EQ(low, 35);
    EXPECT_EQ(high, 165);
    const UPoint grab = onScreen(bar, UPoint(1, 10));
    backend->moveMouse({ grab.x, grab.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ grab.x + 300, grab.y }, 30 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    pump();
    pump();
    EXPECT_EQ(window->heard, (std::vector<std::string> { "begin", "end:165" }))
        << "the bar stops at the limit and the views move before the end is told";
    EXPECT_EQ(bar->getFrame().left, 165);
    EXPECT_EQ(right->getFrame().left, 169);
}

}  // namespace
