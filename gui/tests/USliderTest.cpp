#include "testsupport/gui/ControlFixture.h"

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USlider.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"

namespace {

class SliderTest : public PressTest {
protected:
    void setMode(int mode) { defaults->setInt(USlider::modeSection, USlider::modeKey, mode); }
    // A shown slider on a value 0..maximum whose client records.
    USlider* openSlider(const URect& frame, std::uint32_t style, int maximum, int start) {
        TestWindow* window = openWindow(URect(100, 100, 500, 400));
        value.reset(new UIntValue(0, maximum));
        value->setValue(start);
        client.setBackend(backend);
        value->setClient(&client, 1);
        auto* slider = new USlider(frame, style, value.get());
        window->addSubview(slider);
        pump();
        return slider;
    }
    void TearDown() override {
        if (value) value->setClient(nullptr, 0);
        PressTest::TearDown();
    }

    FSharedHolder<UIntValue> value;
    RecordingClient client { nullptr };
};

// Records the background strips a slider repaints.
class StripSlider : public USlider {
public:
    using USlider::USlider;
    void drawBackground(UDrawPort& port, const URect& rect, bool partial) override {
        if (partial) strips.push_back(rect);
        USlider::drawBackground(port, rect, partial);
    }
    std::vector<URect> strips;
};

TEST_F(SliderTest, ThumbsLieByOrientationStyleAndKind) {
    struct Case {
        const char* name;
        URect frame;
        std::uint32_t style;
        std::uint32_t kind;
        int start;
        URect thumb;
    };
    const Case cases[] {
        { "horizontal middle", URect(0, 0, 116, 20), 0, UValue::kindNumeric, 50, URect(50, 0, 66, 20) },
        { "vertical minimum at the bottom", URect(0, 0, 20, 116), 1, UValue::kindNumeric, 0, URect(0, 100, 20, 116) },
        { "style 0x4 minimum at the top", URect(0, 0, 20, 116), 4, UValue::kindNumeric, 0, URect(0, 0, 20, 10) },
        { "reversed kind at the top", URect(0, 0, 20, 116), 1, UValue::kindReversed, 0, URect(0, 0, 20, 16) },
        { "0x20 keeps the bottom", URect(0, 0, 20, 116), 0x21, UValue::kindReversed, 0, URect(0, 100, 20, 116) },
        { "reversed horizontal at the right", URect(0, 0, 116, 20), 0, UValue::kindReversed, 0,
          URect(100, 0, 116, 20) },
        { "framed", URect(0, 0, 120, 24), 0x8000, UValue::kindNumeric, 100, URect(100, 0, 116, 20) },
    };
    for (const Case& c : cases) {
        FSharedHolder<UIntValue> own(new UIntValue(0, 100));
        own->setKind(c.kind);
        own->setValue(c.start);
        FSharedHolder<USlider> slider(new USlider(c.frame, c.style, own.get()));
        URect thumb;
        slider->getThumbRect(thumb, own->getNormalized());
        EXPECT_EQ(thumb, c.thumb) << c.name;
    }
    FSharedHolder<USlider> made(new USlider(URect(0, 0, 116, 20), 0, 7, 10, 31));
    EXPECT_EQ(made->getDefaultValue(), 20) << "half the range above the minimum";
}

TEST_F(SliderTest, CtrlClickReturnsToTheDefaultInOneLock) {
    USlider* slider = openSlider(URect(10, 10, 126, 30), 0, 100, 20);
    holdKey(win::VK_CONTROL, true);
    pressAndHold(slider, UPoint(90, 10), 20);
    EXPECT_EQ(client.values, (std::vector<int> { 20, 50 }));
    EXPECT_EQ(client.locked, (std::vector<bool> { true, true }));
    EXPECT_FALSE(value->isUserEditLocked());
    client.clear();
    pressAndHold(slider, UPoint(10, 10), 20);
    holdKey(win::VK_CONTROL, false);
    EXPECT_TRUE(client.values.empty()) << "at the default nothing happens";
}

TEST_F(SliderTest, TouchRefusesAClickBesideTheThumbAndAltJumps) {
    setMode(USlider::modeTouch);
    USlider* slider = openSlider(URect(10, 10, 126, 30), 0, 100, 50);
    pressAndHold(slider, UPoint(20, 10), 30);
    EXPECT_EQ(value->getValue(), 50);
    EXPECT_TRUE(client.values.empty());
    holdKey(win::VK_MENU, true);
    pressAndHold(slider, UPoint(20, 10), 30);
    holdKey(win::VK_MENU, false);
    EXPECT_EQ(value->getValue(), 13) << "the thumb centres one pixel right of the pointer";
}

TEST_F(SliderTest, JumpFollowsThePointerAndShiftDragsAtATenth) {
    USlider* slider = openSlider(URect(10, 10, 126, 30), 0, 100, 50);
    const UPoint start = onScreen(slider, UPoint(58, 10));
    backend->moveMouse({ start.x, start.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ start.x + 20, start.y }, 50 * ms);
    backend->pressKey(win::VK_SHIFT, 0, false, 100 * ms);
    backend->moveMouse({ start.x + 40, start.y }, 150 * ms);
    backend->releaseKey(win::VK_SHIFT, false, 200 * ms);
    backend->moveMouse({ start.x + 30, start.y }, 250 * ms);
    backend->releaseButton(win::MouseButton::left, 300 * ms);
    pump();
    pump();
    EXPECT_EQ(client.changes(), (std::vector<int> { 50, 70, 72, 90, 80 }))
        << "Shift moves a tenth; without it the value jumps back under the pointer";
    EXPECT_FALSE(value->isUserEditLocked());
}

TEST_F(SliderTest, RampStepsAtOnceAfterHalfASecondThenEvery50ms) {
    setMode(USlider::modeRamp);
    struct Case {
        const char* name;
        std::uint32_t style;
        int clickY;
        bool shift;
        int step;
    };
    const Case cases[] { { "above the thumb", 1, 20, false, 6 },
                         { "with Shift", 1, 20, true, 2 },
                         { "below the thumb, minimum at the top", 4, 180, false, 6 } };
    for (const Case& c : cases) {
        USlider* slider = openSlider(URect(10, 10, 30, 226), c.style, 600, 0);
        if (c.shift) holdKey(win::VK_SHIFT, true);
        const std::int64_t pressed = backend->now() / ms;
        pressAndHold(slider, UPoint(10, c.clickY), 700);
        if (c.shift) holdKey(win::VK_SHIFT, false);
        std::vector<std::int64_t> stepTimes;
        std::vector<int> stepValues;
        for (std::size_t i = 1; i < client.values.size(); ++i) {
            if (client.values[i] == client.values[i - 1]) continue;
            stepTimes.push_back(client.times[i] - pressed);
            stepValues.push_back(client.values[i]);
        }
        ASSERT_GE(stepTimes.size(), 4u) << c.name;
        EXPECT_EQ(stepValues[0], c.step) << c.name;
        EXPECT_EQ(stepValues[1], 2 * c.step) << c.name;
        EXPECT_LT(stepTimes[0], 20) << c.name;
        EXPECT_GT(stepTimes[1] - stepTimes[0], 500) << c.name;
        EXPECT_LE(stepTimes[1] - stepTimes[0], 520) << c.name;
        EXPECT_GT(stepTimes[2] - stepTimes[1], 50) << c.name;
        EXPECT_LE(stepTimes[2] - stepTimes[1], 70) << c.name;
        value->setClient(nullptr, 0);
        client.clear();
        slider->getWindow()->close();
        pump();
    }
}

TEST_F(SliderTest, RampStopsWhenTheThumbReachesThePointer) {
    setMode(USlider::modeRamp);
    USlider* slider = openSlider(URect(10, 10, 30, 116), 1, 100, 0);
    pressAndHold(slider, UPoint(10, 60), 3000);
    URect thumb;
    slider->getThumbRect(thumb, value->getNormalized());
    EXPECT_LE(thumb.bottom - 8, 60) << "the centre has passed the pointer";
    EXPECT_GT(thumb.bottom - 8, 50) << "and stopped there";
}

TEST_F(SliderTest, KeysStepOnlyWhenTheSliderTakesTheFocus) {
    USlider* slider = openSlider(URect(10, 10, 126, 30), 0, 100, 50);
    EXPECT_FALSE(slider->keyDown(UKeyCode(0, UKeyCode::codeHome, 0))) << "no focus wanted";
    slider->setWantsFocus(true);
    struct Case {
        std::uint8_t key;
        int result;
    };
    const Case cases[] { { UKeyCode::codeHome, 100 },   { UKeyCode::codeEnd, 0 },   { UKeyCode::codePageUp, 10 },
                         { UKeyCode::codeUp, 11 },      { UKeyCode::codeLeft, 10 }, { UKeyCode::codeSpace, 50 },
                         { UKeyCode::codePageDown, 40 } };
    for (const Case& c : cases) {
        EXPECT_TRUE(slider->keyDown(UKeyCode(0, c.key, 0)));
        EXPECT_EQ(value->getValue(), c.result) << int(c.key);
    }
    value->setEnabled(false);
    EXPECT_TRUE(slider->keyDown(UKeyCode(0, UKeyCode::codeHome, 0))) << "a disabled value swallows keys";
    EXPECT_EQ(value->getValue(), 40);
}

TEST_F(SliderTest, AMovedThumbRepaintsOnlyTheStripItLeft) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    FSharedHolder<UIntValue> own(new UIntValue(0, 128));
    own->setValue(128);
    auto* slider = new StripSlider(URect(10, 10, 30, 154), 1, own.get());
    window->addSubview(slider);
    pump();
    slider->strips.clear();
    own->setValue(124);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(slider->strips.size(), 1u);
    EXPECT_EQ(slider->strips[0], URect(0, 0, 20, 4)) << "between the old and the new top";
    slider->strips.clear();
    own->setValue(128);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(slider->strips.size(), 1u);
    EXPECT_EQ(slider->strips[0], URect(0, 4, 20, 20)) << "moving up repaints the whole old thumb";
}

// A bitmap slider with the keep-left anchor leaves its background bitmap to
// the repaints of a moved thumb; without it every paint draws the bitmap.
TEST_F(SliderTest, ABitmapSliderWithTheKeepLeftAnchorDrawsItsBackgroundOnlyBehindAMovedThumb) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    FSharedHolder<UBitmap> handle(new UBitmap(UPoint(20, 10)));
    FSharedHolder<UBitmap> background(new UBitmap(UPoint(20, 144)));
    handle->getHandle()->fill(drawOpaque(0x00FF00));
    background->getHandle()->fill(drawOpaque(0x0000FF));
    const std::uint32_t backgroundPixel = background->getHandle()->getPixel(0, 0);
    struct Case {
        bool keepLeft;
        int left;
    };
    for (const Case& c : { Case { true, 10 }, Case { false, 60 } }) {
        FSharedHolder<UIntValue> level(new UIntValue(0, 128));
        level->setValue(128);
        auto* slider = new UBitmapSlider(URect(c.left, 10, c.left + 20, 154), 1, level.get(), handle.get(),
                                         background.get(), UPoint());
        EXPECT_EQ(slider->getThumbSize(), 10) << "the handle's height";
        EXPECT_FALSE(slider->getFlags() & UView::AutosizeKeepLeft) << "the constructors clear the anchor";
        if (c.keepLeft) slider->setAutosizeFlags(UView::AutosizeKeepLeft);
        window->addSubview(slider);
        window->invalidate();
        pump();
        const int x = c.left + 10;
        EXPECT_EQ(pixelAt(window, x, 10 + 100) == backgroundPixel, !c.keepLeft)
            << "a whole paint draws the bitmap only without the anchor";
        level->setValue(64);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
        EXPECT_EQ(pixelAt(window, x, 10 + 5), backgroundPixel) << "the strip the thumb left shows the bitmap";
        EXPECT_EQ(pixelAt(window, x, 10 + 100) == backgroundPixel, !c.keepLeft) << "the rest is as it was";
    }
}

}  // namespace
