#include "testsupport/gui/ControlFixture.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/URationalValueBox.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UIntValue.h"
#include "gui/values/URationalValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UPopupSlider.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"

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

// The popup sliders open on the screen.
int openPopupSliders() {
    int count = 0;
    for (win::WindowHandle handle : win::WindowSystem::get()->getTopLevelWindows()) {
        const UWindow* window = UWindow::fromHandle(handle);
        if (window && window->isKindOf("UPopupSlider")) ++count;
    }
    return count;
}

// Opens the other box's popup slider the first time its value changes, as a
// second box would while the first popup still tracks.
class SecondPopupOpener : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override {
        if (!other || opened) return;
        opened = true;
        before = openPopupSliders();
        other->openPopupSlider(screenY);
    }
    UValueBox* other { nullptr };
    int screenY { 0 };
    bool opened { false };
    int before { 0 };
};

// Counts the popup sliders each time the second box's value changes.
class PopupCounter : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { seen.push_back(openPopupSliders()); }
    std::vector<int> seen;
};

TEST_F(ValueBoxTest, ASecondPopupSliderReplacesTheFirst) {
    UValueBox* first = openBox(0, 100, 50);
    FSharedHolder<UIntValue> otherValue(new UIntValue(0, 100));
    otherValue->setValue(50);
    auto* second = new UValueBox(URect(10, 50, 110, 70), 0, otherValue.get(), nullptr, 0);
    first->getWindow()->addSubview(second);
    pump();
    const UPoint field = onScreen(first, UPoint(20, 10));
    SecondPopupOpener opener;
    opener.other = second;
    opener.screenY = field.y;
    value->setClient(&opener, 1);
    PopupCounter counter;
    otherValue->setClient(&counter, 2);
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
    value->setClient(nullptr, 0);
    otherValue->setClient(nullptr, 0);
    ASSERT_TRUE(opener.opened);
    EXPECT_EQ(opener.before, 1) << "the first popup was open when the second box asked for one";
    ASSERT_FALSE(counter.seen.empty()) << "the second popup tracked the mouse";
    for (int count : counter.seen) EXPECT_EQ(count, 1) << "the second popup replaced the first";
    EXPECT_EQ(otherValue->getValue(), 0) << "the second popup took the drag to its bottom";
    EXPECT_EQ(openPopupSliders(), 0) << "both are gone after the release";
}

TEST_F(ValueBoxTest, ATitledBoxFitsItsTitleBesideFieldAndArrowsAndOnlyFramedBoxesMarkTheFocus) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    const UScheme* scheme = UScheme::getCurrent();
    ASSERT_NE(scheme, nullptr);
    const int frame = scheme->getMetric(UTextDisplay::frameMetric);
    const char* title = "Gain";
    struct Case {
        std::uint16_t flags;
        int fontIndex;
        int arrows;
        int extra;
        bool marksFocus;
    };
    const Case cases[] {
        { UTextDisplay::framed, UTextDisplay::titleFontIndex, UValueBox::arrowWidth, 2 * frame + 10, true },
        { 0, UTextDisplay::titleFontIndex, UValueBox::arrowWidth, 2 * frame + 10, false },
        { UTextDisplay::framed | UTextDisplay::flatStyle, UTextDisplay::flatFontIndex, UValueBox::flatArrowWidth, 6,
          false },
    };
    int top = 10;
    for (const Case& c : cases) {
        auto* box = new UValueBox(URect(10, top, 200, top + 20), c.flags, 0, 0, 100, title, -1);
        window->addSubview(box);
        top += 40;
        pump();
        const int field = box->getWidth();
        EXPECT_EQ(field, UTextDisplay::defaultIndent - c.arrows) << "the field is the indent less the arrows";
        const int titleWidth = measureTextWidth(scheme->getFont(c.fontIndex), title);
        EXPECT_EQ(box->getFrame().getWidth(), titleWidth + field + 4 + c.extra) << c.flags;
        const URect strip = box->getArrowStrip();
        const bool sunkenFrame = (c.flags & UTextDisplay::framed) && !(c.flags & UTextDisplay::flatStyle);
        EXPECT_EQ(box->getFieldRect().right, strip.right + (sunkenFrame ? frame : 0))
            << "the field takes in the arrow strip";
        const std::vector<std::uint32_t> before = allPixelsOf(window);
        box->drawFocusMark(true);
        const win::SurfaceBuffer after = pixelsOf(window);
        const int width = after.width;
        int changed = 0;
        int leftmost = width;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(width));
            if (before[i] == after.pixelAt(x, y)) continue;
            ++changed;
            leftmost = std::min(leftmost, x);
        }
        UPoint stripEnd(strip.right, strip.top);
        box->frameLocalToWindow(stripEnd);
        if (!c.marksFocus) {
            EXPECT_EQ(changed, 0) << "no focus mark, flags " << c.flags;
            continue;
        }
        EXPECT_GT(changed, 0) << "a framed box marks its focus";
        EXPECT_GE(leftmost, stripEnd.x) << "the mark surrounds the title right of the arrows";
    }
}

// A title left of its field shows as a label right-aligned in the same room shows it: the
// focus mark that every view taking the focus draws or takes away once it has drawn stands
// around the title, not on its first column (the faint edge of its M).
TEST_F(ValueBoxTest, ALeftTitleShowsWholeBesideTheFocusMark) {
    // The title's place is measured; the device is left as the test found it.
    const bool startedMeasuring = measureTextWidth(UFont(), "") == unmeasuredTextWidth;
    startTextMeasure();
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    const char* title = "Maximum Undo";
    auto* box =
        new UValueBox(URect(150, 10, 350, 30), UTextDisplay::framed | UTextDisplay::titleLeft, 0, 0, 100, title, -1);
    window->addSubview(box);
    pump();
    // The box has grown leftward to fit its title.
    const int left = box->getFrame().left;
    const int room = box->getFieldRect().left - 2;
    window->addSubview(new ULabel(URect(left, 50, left + room, 70), title, ULabel::alignRight, 0));
    pump();
    for (const bool focused : { false, true }) {
        box->drawFocusMark(focused);
        box->drawFocusMark(false);
        const win::SurfaceBuffer shown = pixelsOf(window);
        int differing = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < left + room; ++x) differing += shown.pixelAt(x, 10 + y) != shown.pixelAt(x, 50 + y);
        EXPECT_EQ(differing, 0) << (focused ? "after the mark came and went" : "as drawn");
    }
    if (startedMeasuring) stopTextMeasure();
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
