#include "gui/tests/ControlFixture.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/URationalValueBox.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/URationalValue.h"
#include "gui/windows/UPopupSlider.h"
#include "platform/win/Keys.h"

namespace {

class ValueBoxTest : public PressTest {
protected:
    UValueBox* openBox(std::uint16_t flags, int maximum, int start) {
        TestWindow* window = openWindow(URect(100, 100, 500, 400));
        value.reset(new UIntValue(0, maximum));
        value->setValue(start);
        auto* box = new UValueBox(URect(10, 10, 110, 30), flags, value.get(), nullptr, 0);
        window->addSubview(box);
        pump();
        return box;
    }
    // The screen point of a frame-local point of the view.
    static UPoint frameOnScreen(const UView* view, UPoint point) {
        view->frameLocalToScreen(point);
        return point;
    }
    FSharedHolder<UIntValue> value;
};

TEST_F(ValueBoxTest, AHeldArrowRepeatsAt200And50msAndPausesOffTheArrow) {
    UValueBox* box = openBox(0, 100, 0);
    RecordingClient client(backend);
    value->setClient(&client, 1);
    const URect strip = box->getArrowStrip();
    ASSERT_EQ(strip.getWidth(), UValueBox::arrowWidth);
    const UPoint up = frameOnScreen(box, UPoint(strip.left + 5, strip.top + 3));
    const std::int64_t start = backend->now() / ms;
    backend->moveMouse({ up.x, up.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ up.x + 100, up.y }, 320 * ms);
    backend->moveMouse({ up.x, up.y }, 420 * ms);
    backend->releaseButton(win::MouseButton::left, 470 * ms);
    pump();
    pump();
    value->setClient(nullptr, 0);
    EXPECT_EQ(client.values, (std::vector<int> { 1, 2, 3, 4, 5 }));
    ASSERT_EQ(client.times.size(), 5u);
    EXPECT_LT(client.times[0] - start, 10);
    EXPECT_EQ(client.times[1] - client.times[0], 200);
    EXPECT_EQ(client.times[2] - client.times[1], 50);
    EXPECT_EQ(client.times[4] - client.times[3], 150) << "no steps off the arrow, the schedule goes on";
}

TEST_F(ValueBoxTest, TheWheelStepsNearTheMinimumAndSlidesAboveIt) {
    UValueBox* box = openBox(0, 1000, 0);
    struct Case {
        int start;
        int distance;
        int result;
    };
    const Case cases[] { { 500, 1, 510 }, { 50, 1, 51 }, { 99, 1, 109 }, { 99, -1, 98 }, { 500, -1, 490 } };
    FSharedHolder<FMessage> wheel;
    for (const Case& c : cases) {
        value->setValue(c.start);
        wheel.reset(new FMessage(UControl::wheelMessage));
        wheel->addIntAttribute(UControl::distanceAttribute, c.distance);
        EXPECT_EQ(box->handleMessage(wheel.get()), 1);
        EXPECT_EQ(value->getValue(), c.result) << c.start << " by " << c.distance;
    }
}

TEST_F(ValueBoxTest, KeysStepAndJumpToTheEnds) {
    UValueBox* box = openBox(0, 100, 50);
    struct Case {
        UKeyCode key;
        int result;
    };
    const Case cases[] {
        { UKeyCode(0, UKeyCode::codeHome, 0), 100 },        { UKeyCode(0, UKeyCode::codeEnd, 0), 0 },
        { UKeyCode('+', 0, UKeyCode::controlModifier), 1 }, { UKeyCode(0, UKeyCode::codePageUp, 0), 11 },
        { UKeyCode(0, UKeyCode::codePageDown, 0), 1 },      { UKeyCode('-', 0, UKeyCode::controlModifier), 0 }
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(box->keyDown(c.key));
        EXPECT_EQ(value->getValue(), c.result);
    }
}

// Tries to change the value from outside each time it hears of a change.
class IntruderClient : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        auto* value = static_cast<UValue*>(sender);
        if (inside) return;
        inside = true;
        value->userSetValueUnlessLocked(42);
        inside = false;
        seen.push_back(value->getValue());
    }
    bool inside { false };
    std::vector<int> seen;
};

TEST_F(ValueBoxTest, TheGestureLockKeepsOutsideChangesAwayDuringADrag) {
    UValueBox* box = openBox(UValueBox::lockEachGesture, 100, 10);
    IntruderClient intruder;
    value->setClient(&intruder, 1);
    const URect strip = box->getArrowStrip();
    const UPoint up = frameOnScreen(box, UPoint(strip.left + 5, strip.top + 3));
    backend->moveMouse({ up.x, up.y });
    backend->pressButton(win::MouseButton::left);
    backend->releaseButton(win::MouseButton::left, 20 * ms);
    pump();
    pump();
    EXPECT_EQ(intruder.seen, (std::vector<int> { 10, 11 })) << "the lock held the outside change back";
    value->setClient(nullptr, 0);
    value->userSetValueUnlessLocked(42);
    EXPECT_EQ(value->getValue(), 42) << "after the release it gets through";
}

TEST_F(ValueBoxTest, AltClickOpensAPopupSliderThatFollowsTheMouse) {
    UValueBox* box = openBox(0, 100, 50);
    const UPoint field = onScreen(box, UPoint(20, 10));
    backend->pressKey(win::VK_MENU);
    pump();
    backend->moveMouse({ field.x, field.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ field.x, field.y + 300 }, 50 * ms);
    backend->releaseButton(win::MouseButton::left, 100 * ms);
    pump();
    pump();
    backend->releaseKey(win::VK_MENU);
    pump();
    EXPECT_EQ(value->getValue(), 0) << "dragged to the bottom of the popup's slider";
    EXPECT_FALSE(box->hasFocus());
}

TEST_F(ValueBoxTest, RationalBoxesStepTheirTerms) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    FSharedHolder<URationalValue> fraction(new URationalValue);
    fraction->setRational(3, 8);
    RecordingClient client(backend);
    fraction->setClient(&client, 9);
    auto* box = new URationalValueBox(URect(10, 10, 90, 30), 0, nullptr, fraction.get());
    window->addSubview(box);
    pump();
    EXPECT_EQ(box->getNumeratorValue()->getValue(), 3);
    EXPECT_EQ(box->getDenominatorValue()->getValue(), 8);
    pressAndHold(box->getNumeratorStepper(), UPoint(4, 2), 20);
    EXPECT_EQ(fraction->getNumerator(), 4);
    EXPECT_EQ(fraction->getDenominator(), 8);
    EXPECT_EQ(client.values.size(), 1u) << "the rational value's client is told";
    fraction->setRational(1, 1);
    pump();
    UUpDownBox* denominator = box->getDenominatorStepper();
    pressAndHold(denominator, UPoint(4, denominator->getHeight() - 3), 20);
    EXPECT_EQ(fraction->getDenominator(), 1) << "the denominator stays at least 1";
    fraction->setClient(nullptr, 0);
}

}  // namespace
