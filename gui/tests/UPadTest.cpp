#include "testsupport/gui/ControlFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapJoyPad.h"
#include "gui/controls/UJoyPad.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UTexture.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UImage.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"

namespace {

class PadTest : public PressTest {
protected:
    TestWindow* window() {
        if (!shown) shown = openWindow(URect(100, 100, 500, 400));
        return shown;
    }
    FSharedHolder<UIntValue> ranged(int minimum, int maximum, int start) {
        FSharedHolder<UIntValue> value(new UIntValue(minimum, maximum));
        value->setValue(start);
        return value;
    }
    TestWindow* shown { nullptr };
};

TEST_F(PadTest, APadPressSetsBothValuesAndCtrlClickTheDefaults) {
    auto x = ranged(0, 100, 50);
    auto y = ranged(0, 100, 50);
    auto* pad = new UJoyPad(URect(10, 10, 126, 126), x.get(), y.get(), 0);
    window()->addSubview(pad);
    pump();
    URect handle;
    pad->getHandleRect(handle, x->getNormalized(), y->getNormalized());
    EXPECT_EQ(handle, URect(50, 50, 67, 67));
    RecordingClient xs(backend);
    RecordingClient ys(backend);
    x->setClient(&xs, 1);
    y->setClient(&ys, 2);
    pressAndHold(pad, UPoint(58, 30), 30);
    EXPECT_EQ(x->getValue(), 50);
    EXPECT_EQ(y->getValue(), 22) << "the vertical value grows downwards";
    EXPECT_FALSE(x->isUserEditLocked());
    x->setClient(nullptr, 0);
    y->setClient(nullptr, 0);

    auto wide = ranged(10, 110, 90);
    auto tall = ranged(10, 110, 20);
    auto* other = new UJoyPad(URect(150, 10, 266, 126), wide.get(), tall.get(), 0);
    window()->addSubview(other);
    pump();
    holdKey(win::VK_CONTROL, true);
    pressAndHold(other, UPoint(5, 5), 20);
    holdKey(win::VK_CONTROL, false);
    EXPECT_EQ(wide->getValue(), 50) << "half the range, without the minimum";
    EXPECT_EQ(tall->getValue(), 50);
}

TEST_F(PadTest, TheWheelMovesOneValueOfThePad) {
    auto x = ranged(0, 100, 50);
    auto y = ranged(0, 1000, 500);
    FSharedHolder<UJoyPad> pad(new UJoyPad(URect(0, 0, 116, 116), x.get(), y.get(), 0));
    FSharedHolder<FMessage> wheel(new FMessage(UControl::wheelMessage));
    wheel->addIntAttribute(UControl::distanceAttribute, 1);
    EXPECT_EQ(pad->handleMessage(wheel.get()), 1);
    EXPECT_EQ(x->getValue(), 49);
    holdKey(win::VK_CONTROL, true);
    holdKey(win::VK_SHIFT, true);
    pad->handleMessage(wheel.get());
    holdKey(win::VK_SHIFT, false);
    holdKey(win::VK_CONTROL, false);
    EXPECT_EQ(y->getValue(), 498) << "Ctrl moves the vertical value, Shift by 0.2 % of the range";
}

TEST_F(PadTest, UpDownBoxesRepeatAt200And50ms) {
    auto value = ranged(0, 100, 0);
    RecordingClient client(backend);
    value->setClient(&client, 1);
    auto* box = new UUpDownBox(URect(10, 10, 26, 42), UUpDownBox::stacked, value.get());
    window()->addSubview(box);
    pump();
    const std::int64_t start = backend->now() / ms;
    const UPoint upper = onScreen(box, UPoint(8, 4));
    const UPoint lower = onScreen(box, UPoint(8, 28));
    backend->moveMouse({ upper.x, upper.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ lower.x, lower.y }, 320 * ms);
    backend->moveMouse({ upper.x + 40, upper.y }, 420 * ms);
    backend->releaseButton(win::MouseButton::left, 520 * ms);
    pump();
    pump();
    std::vector<std::int64_t> times;
    for (std::int64_t t : client.times) times.push_back(t - start);
    EXPECT_EQ(client.values, (std::vector<int> { 1, 2, 3, 4, 3, 2 }));
    ASSERT_EQ(times.size(), 6u);
    EXPECT_LT(times[0], 10);
    EXPECT_GE(times[1] - times[0], 200);
    EXPECT_LT(times[1] - times[0], 210);
    EXPECT_GE(times[2] - times[1], 50);
    EXPECT_LT(times[2] - times[1], 60);
    value->setClient(nullptr, 0);

    auto side = ranged(0, 10, 5);
    auto* sideBox = new UUpDownBox(URect(40, 10, 72, 26), UUpDownBox::sideBySide | UUpDownBox::invisible, side.get());
    window()->addSubview(sideBox);
    pump();
    pressAndHold(sideBox, UPoint(4, 8), 20);
    EXPECT_EQ(side->getValue(), 4) << "the left half steps down, drawn or not";
}

TEST_F(PadTest, ASingleButtonIsOnWhilePressedAndPulses) {
    FSharedHolder<UValue> on(new UValue);
    RecordingClient client(backend);
    on->setClient(&client, 1);
    auto* button = new UUpDownBox(URect(10, 10, 30, 30), UUpDownBox::pointsDown | UUpDownBox::pulsing, on.get());
    window()->addSubview(button);
    pump();
    pressAndHold(button, UPoint(5, 5), 390);
    ASSERT_GE(client.values.size(), 4u);
    EXPECT_EQ(client.values.front(), 1);
    EXPECT_EQ(client.values.back(), 0) << "off after the release";
    EXPECT_EQ(client.values[1], 0) << "the first pulse";
    EXPECT_EQ(client.values[2], 1);
    EXPECT_GE(client.times[1] - client.times[0], 300);
    on->setClient(nullptr, 0);
}

TEST_F(PadTest, AnOptionToggleCyclesThroughItsRange) {
    auto value = ranged(0, 2, 0);
    auto* toggle = new UOptionToggle(URect(10, 10, 80, 30), 0, value.get(), nullptr, 0);
    window()->addSubview(toggle);
    pump();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        pressAndHold(toggle, UPoint(5, 5), 10);
        seen.push_back(value->getValue());
    }
    EXPECT_EQ(seen, (std::vector<int> { 1, 2, 0, 1 }));
    FSharedHolder<UOptionToggle> own(new UOptionToggle(URect(0, 0, 40, 20), 0, nullptr, nullptr, 0));
    EXPECT_EQ(own->getValueObject()->getKind(), UValue::kindBoolean);
}

// Keeps the messages an image sends.
class MouseReceiver : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        auto* where = static_cast<UPoint*>(message->getObjectAttribute(UImage::whereAttribute));
        heard.push_back(message->isNamed(UImage::mouseDownMessage) ? "MouseDown"
                        : message->isNamed(UImage::mouseUpMessage) ? "MouseUp"
                                                                   : "?");
        if (where) points.push_back(*where);
        view = message->getObjectAttribute(UImage::viewAttribute);
        return 1;
    }
    std::vector<std::string> heard;
    std::vector<UPoint> points;
    CmObject* view { nullptr };
};

TEST_F(PadTest, ImagesSizeToTheirPictureAndReportPresses) {
    FSharedHolder<UBitmap> picture(new UBitmap(UPoint(64, 32)));
    FSharedHolder<UBitmap> other(new UBitmap(UPoint(8, 8)));
    auto* image = new UImage(URect(10, 10, 10, 10), picture.get());
    EXPECT_EQ(image->getFrame(), URect(10, 10, 74, 42));
    image->addBitmap(other.get());
    window()->addSubview(image);
    pump();
    image->selectBitmap(0);
    EXPECT_EQ(image->getShownBitmap(), picture.get());
    image->selectBitmap(1);
    EXPECT_EQ(image->getShownBitmap(), other.get());
    MouseReceiver receiver;
    image->setMouseReceiver(&receiver);
    clickAt(onScreen(image, UPoint(5, 6)));
    EXPECT_EQ(receiver.heard, (std::vector<std::string> { "MouseDown", "MouseUp" }));
    ASSERT_FALSE(receiver.points.empty());
    EXPECT_EQ(receiver.points[0], UPoint(5, 6));
    EXPECT_EQ(receiver.view, image);
    image->setMouseReceiver(nullptr);
    FSharedHolder<UTexture> texture(new UTexture);
    EXPECT_TRUE(texture->isKindOf("UBitmap"));
    EXPECT_FALSE(texture->isKindOf("UBitmapResource"));
}

// A bitmap pad with the keep-left anchor draws its background bitmap only
// where the handle was; without it every paint draws the bitmap.
TEST_F(PadTest, ABitmapPadWithTheKeepLeftAnchorDrawsItsBackgroundOnlyWhereTheHandleWas) {
    FSharedHolder<UBitmap> handle(new UBitmap(UPoint(16, 16)));
    FSharedHolder<UBitmap> background(new UBitmap(UPoint(116, 116)));
    handle->getHandle()->fill(drawOpaque(0x00FF00));
    background->getHandle()->fill(drawOpaque(0x0000FF));
    const std::uint32_t backgroundPixel = background->getHandle()->getPixel(0, 0);
    const std::uint32_t handlePixel = handle->getHandle()->getPixel(0, 0);
    struct Case {
        bool keepLeft;
        int left;
    };
    for (const Case& c : { Case { true, 10 }, Case { false, 150 } }) {
        auto x = ranged(0, 100, 50);
        auto y = ranged(0, 100, 50);
        auto* pad = new UBitmapJoyPad(URect(c.left, 10, c.left + 116, 126), x.get(), y.get(), handle.get(),
                                      background.get(), UPoint());
        EXPECT_EQ(pad->getHandleSize(), 16) << "the handle's width";
        if (c.keepLeft) pad->setAutosizeFlags(UView::AutosizeKeepLeft);
        window()->addSubview(pad);
        window()->invalidate();
        pump();
        EXPECT_EQ(pixelAt(window(), c.left + 5, 10 + 5) == backgroundPixel, !c.keepLeft)
            << "a whole paint draws the bitmap only without the anchor";
        EXPECT_EQ(pixelAt(window(), c.left + 55, 10 + 55), handlePixel);
        x->setValue(0);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(pixelAt(window(), c.left + 55, 10 + 55), backgroundPixel) << "where the handle was, drawn at once";
        EXPECT_EQ(pixelAt(window(), c.left + 5, 10 + 55), handlePixel) << "the handle at its new place";
        EXPECT_EQ(pixelAt(window(), c.left + 5, 10 + 5) == backgroundPixel, !c.keepLeft) << "the rest as it was";
    }
}

}  // namespace
