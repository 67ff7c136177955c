// Bitmap displays, bitmap scales and bar scales: what each draws for its
// value and peak, and dragging a scale with the mouse.

#include "collect/FSharedHolder.h"
#include "gui/controls/UBarScale.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class MeterTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = openWindow(URect(100, 100, 400, 300));
        lit.reset(new UBitmap(UPoint(100, 40)));
        unlit.reset(new UBitmap(UPoint(100, 40)));
    }

    FSharedHolder<UIntValue> value(int min, int max, int current) {
        FSharedHolder<UIntValue> made(new UIntValue(min, max));
        made->setValue(current);
        return made;
    }

    TestWindow* window { nullptr };
    FSharedHolder<UBitmap> lit;
    FSharedHolder<UBitmap> unlit;
    // The controls do not own their bitmaps: these outlive the window.
    FSharedHolder<UBitmap> strip;
};

TEST_F(MeterTest, ADisplayShowsTheFilmStripFrameOfItsValue) {
    strip.reset(new UBitmap(UPoint(20, 100)));
    auto level = value(0, 3, 2);
    auto* display = new UBitmapDisplay(URect(0, 0, 20, 25), level.get(), strip.get());
    window->addSubview(display);
    EXPECT_EQ(display->sourceRect(), URect(0, 50, 20, 75)) << "frames 25 high";
    level->setValue(0);
    EXPECT_EQ(display->sourceRect(), URect(0, 0, 20, 25));
}

TEST_F(MeterTest, AVerticalScaleIsAllUnlitAtItsMinimumAndAllLitAtItsMaximum) {
    auto level = value(0, 10, 0);
    auto* scale = new UBitmapScale(URect(0, 0, 100, 40), level.get(), UBitmapScale::vertical, lit.get(), unlit.get(),
                                   UPoint(0, 0));
    window->addSubview(scale);
    EXPECT_TRUE(scale->litRect().isEmpty());
    EXPECT_EQ(scale->unlitRect(scale->litRect()), URect(0, 0, 100, 40));
    level->setValue(10);
    EXPECT_EQ(scale->litRect(), URect(0, 0, 100, 40));
    EXPECT_TRUE(scale->unlitRect(scale->litRect()).isEmpty());
    level->setValue(5);
    EXPECT_EQ(scale->litRect(), URect(0, 20, 100, 40));
}

TEST_F(MeterTest, APeakOfZeroOrADestroyedPeakDrawsNoMarker) {
    auto level = value(0, 100, 30);
    auto* peak = new UIntValue(0, 100);
    auto* scale = new UBitmapScale(URect(0, 0, 100, 40), level.get(), peak, 0, lit.get(), unlit.get(), UPoint());
    auto* bar = new UBarScale(URect(0, 50, 100, 60), 0, nullptr, level.get(), peak);
    window->addSubview(scale);
    window->addSubview(bar);
    EXPECT_TRUE(scale->peakRect().isEmpty()) << "a peak of 0 wherever it stands";
    peak->setValue(50);
    EXPECT_EQ(scale->peakRect(), URect(50, 0, 52, 40));
    EXPECT_EQ(bar->peakRect(), URect(48, 0, 50, 10)) << "a bar's marker ends at the peak";
    peak->setValue(100);
    EXPECT_EQ(scale->peakRect(), URect(100, 0, 100, 40)) << "kept inside the bitmap";
    peak->release();
    EXPECT_EQ(scale->getPeakValue(), nullptr);
    EXPECT_EQ(bar->getPeakValue(), nullptr);
    EXPECT_TRUE(scale->peakRect().isEmpty());
    EXPECT_TRUE(bar->peakRect().isEmpty());
    window->redraw();
}

TEST_F(MeterTest, DraggingAHundredPixelScaleOverZeroTo127ToFiftyGives64) {
    auto level = value(0, 127, 0);
    auto* scale =
        new UBitmapScale(URect(0, 0, 100, 40), level.get(), UBitmapScale::draggable, lit.get(), unlit.get(), UPoint());
    window->addSubview(scale);
    pump();
    UPoint press(50, 20);
    scale->localToScreen(press);
    backend->moveMouse({ press.x, press.y });
    backend->click({ press.x, press.y }, win::MouseButton::left, ms);
    runFor(100 * ms);
    EXPECT_EQ(level->getValue(), 64);
    EXPECT_FALSE(level->isUserEditLocked());

    // With Shift the value moves a tenth of the way from the last coarse position.
    UPoint far(90, 20);
    scale->localToScreen(far);
    backend->pressKey(win::VK_LSHIFT);
    backend->moveMouse({ press.x, press.y }, ms);
    backend->pressButton(win::MouseButton::left, 2 * ms);
    backend->moveMouse({ far.x, far.y }, 30 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    backend->releaseKey(win::VK_LSHIFT, false, 70 * ms);
    runFor(200 * ms);
    EXPECT_EQ(level->getValue(), 64 + (114 - 64) / 10);

    scale->getValueObject()->setEnabled(false);
    EXPECT_FALSE(scale->mouseDown(UPoint(10, 10)));
}

}  // namespace
