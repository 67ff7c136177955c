// The bar range control on headless windows: how much of the bar a value
// fills, the range menu setting the value's maximum, the pointer setting the
// value, and a disabled value drawn grey and left alone.

#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/values/UIntValue.h"
#include "midi/PBarRange.h"
#include "midi/PRemoveNotesSetupDialog.h"
#include "testsupport/gui/WindowFixture.h"

namespace {

class BarRangeTest : public WindowTest {
protected:
    // A framed control whose bar is 160 pixels wide: the sixteenths lie every ten pixels.
    PBarRange* openBar(std::uint32_t flags, int range, int start) {
        TestWindow* window = openWindow(URect(100, 100, 500, 300));
        value.reset(new UIntValue(0, 100));
        const int menu = (flags & PBarRange::rangeMenuFlag) ? 80 : 0;
        auto* bar = new PBarRange(URect(20, 20, 184 + menu, 44), flags, value.get(), range);
        window->addSubview(bar);
        value->setValue(start);
        pump();
        return bar;
    }
    // A pixel of the bar, in its client coordinates.
    std::uint32_t barPixel(const PBarRange* bar, int x, int y) const {
        UPoint point(x, y);
        bar->localToWindow(point);
        return clientPixelAt(bar->getWindow(), point.x, point.y);
    }
    void drag(const PBarRange* bar, int fromX, int toX) {
        UPoint from(fromX, 10);
        UPoint to(toX, 10);
        bar->localToScreen(from);
        bar->localToScreen(to);
        backend->moveMouse({ from.x, from.y });
        backend->pressButton(win::MouseButton::left);
        backend->moveMouse({ to.x, to.y }, 20 * ms);
        backend->releaseButton(win::MouseButton::left, 40 * ms);
        pump();
        runFor(60 * ms);
        pump();
    }
    FSharedHolder<UIntValue> value;
};

TEST_F(BarRangeTest, TheRangeSetsTheMaximumAndTheValueFillsItsShare) {
    const struct Case {
        int range, ticks;
    } cases[] { { 0, 480 }, { 1, 1920 }, { 2, 3840 }, { 3, 7680 }, { 4, 0 }, { -1, 0 } };
    for (const Case& c : cases) {
        FSharedHolder<UIntValue> own(new UIntValue(5, 10));
        FSharedHolder<PBarRange> bar(new PBarRange(URect(0, 0, 100, 20), 0, own.get(), c.range));
        EXPECT_EQ(own->getMin(), 0) << c.range;
        EXPECT_EQ(own->getMax(), c.ticks) << c.range;
    }
    PBarRange* bar = openBar(PBarRange::framedFlag, 2, 960);
    EXPECT_EQ(bar->getBarWidth(), 160) << "the frame insets the client by two";
    EXPECT_EQ(bar->getRangeMenu(), nullptr) << "without the menu flag no menu is built";
    const std::uint32_t filled = barPixel(bar, 5, 10);
    const std::uint32_t empty = barPixel(bar, 155, 10);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(barPixel(bar, 35, 10), filled) << "960 of 3840 fills a quarter: 40 pixels";
    EXPECT_EQ(barPixel(bar, 45, 10), empty);
    EXPECT_NE(barPixel(bar, 40, 10), empty) << "the beat line at the quarter";
}

TEST_F(BarRangeTest, TheMenuChoosesTheRange) {
    PBarRange* bar = openBar(PBarRange::framedFlag | PBarRange::rangeMenuFlag, 1, 960);
    ASSERT_NE(bar->getRangeMenu(), nullptr);
    EXPECT_GT(bar->getMenuWidth(), PBarRange::menuTextPadding) << "the widest text and the padding";
    EXPECT_EQ(bar->getBarWidth(), bar->getClientRect().getWidth() - bar->getMenuWidth());
    EXPECT_EQ(bar->getRangeMenu()->getValueObject()->getValue(), 1);
    bar->getRangeMenu()->getValueObject()->userSetValue(3);
    EXPECT_EQ(bar->getRange(), 3);
    EXPECT_EQ(value->getMax(), 7680) << "\"4 Bars\"";
    bar->setRange(0);
    EXPECT_EQ(value->getMax(), 480);
    EXPECT_EQ(bar->getRangeMenu()->getValueObject()->getValue(), 0) << "the menu follows setRange";
}

TEST_F(BarRangeTest, ThePointerSetsTheValueAndADisabledValueIgnoresIt) {
    PBarRange* bar = openBar(PBarRange::framedFlag, 1, 960);
    drag(bar, 0, 400);
    EXPECT_EQ(value->getValue(), 1920) << "dragged past the right end: the maximum";
    drag(bar, 80, 0);
    EXPECT_EQ(value->getValue(), 0) << "pressed mid-way and dragged to the very left";
    drag(bar, 40, 40);
    EXPECT_EQ(value->getValue(), 480);
    const std::uint32_t enabledEmpty = barPixel(bar, 155, 10);
    value->setEnabled(false);
    pump();
    EXPECT_NE(barPixel(bar, 155, 10), enabledEmpty) << "the unfilled part turns grey";
    drag(bar, 120, 120);
    EXPECT_EQ(value->getValue(), 480) << "a disabled value takes no click";
}

TEST_F(BarRangeTest, DeleteNotesShowsTheLengthOnOneBar) {
    FSharedHolder<PRemoveNotesSetupDialog> dialog(new PRemoveNotesSetupDialog());
    PBarRange* bar = nullptr;
    for (UView* view = dialog->getFirstSubview(); view && !bar; view = dialog->getNextSubview(view))
        bar = dynamic_cast<PBarRange*>(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getValueObject(), dialog->getValue(PRemoveNotesSetupDialog::minimumTicksTag));
    EXPECT_EQ(bar->getBarFlags(), PBarRange::framedFlag | PBarRange::rangeMenuFlag);
    EXPECT_EQ(bar->getValueObject()->getMax(), 1920);
}

}  // namespace
