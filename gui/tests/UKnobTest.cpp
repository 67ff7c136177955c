#include "testsupport/gui/ControlFixture.h"

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/controls/UKnob.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"

#include <initializer_list>

namespace {

class KnobTest : public PressTest {
protected:
    void setMode(int mode) { defaults->setInt(UKnob::modeSection, UKnob::modeKey, mode); }
    // A shown 40-pixel knob (radius 20) on a value 0..maximum whose client records.
    UKnob* openKnob(int maximum, int start) {
        TestWindow* window = openWindow(URect(100, 100, 400, 300));
        value.reset(new UIntValue(0, maximum));
        value->setValue(start);
        client.setBackend(backend);
        client.clear();
        value->setClient(&client, 1);
        auto* knob = new UKnob(URect(10, 10, 50, 50), 0, value.get());
        window->addSubview(knob);
        pump();
        return knob;
    }
    // Presses at a knob point, moves through the others 50 ms apart and releases.
    void drag(UKnob* knob, const UPoint& press, std::initializer_list<UPoint> moves) {
        const UPoint start = onScreen(knob, press);
        backend->moveMouse({ start.x, start.y });
        backend->pressButton(win::MouseButton::left);
        std::int64_t at = 0;
        for (const UPoint& move : moves) {
            at += 50;
            const UPoint screen = onScreen(knob, move);
            backend->moveMouse({ screen.x, screen.y }, at * ms);
        }
        backend->releaseButton(win::MouseButton::left, (at + 50) * ms);
        pump();
        pump();
    }
    void closeKnob(UKnob* knob) {
        value->setClient(nullptr, 0);
        knob->getWindow()->close();
        pump();
    }
    void TearDown() override {
        if (value) value->setClient(nullptr, 0);
        PressTest::TearDown();
    }

    FSharedHolder<UIntValue> value;
    RecordingClient client { nullptr };
};

TEST_F(KnobTest, TheIndicatorSweepsFromDownLeftOverTheTopToDownRight) {
    FSharedHolder<UKnob> knob(new UKnob(URect(0, 0, 40, 40), 0, 0, 0, 100));
    EXPECT_EQ(knob->getRadius(), 20);
    EXPECT_EQ(knob->getDefaultValue(), 50);
    EXPECT_EQ(knob->getIndicatorPosition(), UPoint(-1, -1));
    const std::pair<int, UPoint> cases[] { { 0, UPoint(5, 34) }, { 50, UPoint(19, 0) }, { 100, UPoint(34, 34) } };
    for (const auto& [at, end] : cases) {
        knob->setValue(at);
        UPoint point;
        knob->getIndicatorPoint(point);
        EXPECT_EQ(point, end) << at;
    }
    FSharedHolder<UKnob> flat(new UKnob(URect(0, 0, 40, 40), 0, 7, 7, 7));
    UPoint kept(3, 4);
    flat->getIndicatorPoint(kept);
    EXPECT_EQ(kept, UPoint(3, 4)) << "a value without range keeps the indicator where it was";
    EXPECT_EQ(flat->valueAtPoint(UPoint(20, 0)), 7) << "and turning it gives the minimum";
}

// Every way of turning, as the client of the value hears it.
TEST_F(KnobTest, DragsTurnTheValueInEachModeAndItsModifierSwitches) {
    struct Case {
        const char* name;
        int mode;
        int key;
        int maximum;
        int start;
        UPoint press;
        std::initializer_list<UPoint> moves;
        std::vector<int> heard;
    };
    const Case cases[] {
        { "circular at the top", UKnob::modeCircular, 0, 100, 30, UPoint(20, 0), {}, { 30, 50 } },
        { "circular at the left", UKnob::modeCircular, 0, 100, 30, UPoint(0, 20), {}, { 30, 16 } },
        { "circular at the right", UKnob::modeCircular, 0, 100, 30, UPoint(39, 20), {}, { 30, 83 } },
        { "circular straight below", UKnob::modeCircular, 0, 100, 30, UPoint(20, 39), {}, { 30, 100 } },
        { "circular in the gap left of down", UKnob::modeCircular, 0, 100, 30, UPoint(15, 38), {}, { 30, 0 } },
        { "circular across the gap holds the maximum until the pointer comes back",
          UKnob::modeCircular,
          0,
          100,
          100,
          UPoint(34, 34),
          { UPoint(6, 34), UPoint(2, 28), UPoint(34, 34), UPoint(39, 20) },
          { 100, 83 } },
        { "relative: no jump at the press, 90 degrees turn a third",
          UKnob::modeRelative,
          0,
          100,
          50,
          UPoint(39, 20),
          { UPoint(20, 0) },
          { 50, 16 } },
        { "linear: 10 right and 10 up",
          UKnob::modeLinear,
          0,
          200,
          100,
          UPoint(20, 20),
          { UPoint(30, 10) },
          { 100, 120 } },
        { "linear with Shift from the start",
          UKnob::modeLinear,
          win::VK_SHIFT,
          200,
          100,
          UPoint(20, 20),
          { UPoint(30, 10) },
          { 100, 113 } },
        { "circular with Shift turns relative",
          UKnob::modeCircular,
          win::VK_SHIFT,
          100,
          50,
          UPoint(39, 20),
          { UPoint(20, 0) },
          { 50, 16 } },
        { "linear with Alt turns circular", UKnob::modeLinear, win::VK_MENU, 100, 30, UPoint(20, 0), {}, { 30, 50 } },
        { "circular with Alt turns linear",
          UKnob::modeCircular,
          win::VK_MENU,
          100,
          30,
          UPoint(20, 20),
          { UPoint(30, 10) },
          { 30, 40 } },
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        UKnob* knob = openKnob(c.maximum, c.start);
        if (c.key) holdKey(c.key, true);
        drag(knob, c.press, c.moves);
        if (c.key) holdKey(c.key, false);
        EXPECT_EQ(client.changes(), c.heard) << c.name;
        ASSERT_FALSE(client.locked.empty()) << c.name;
        EXPECT_TRUE(client.locked.front()) << c.name << ": the value is told again inside the lock";
        EXPECT_FALSE(client.locked.back()) << c.name << ": and once more after it";
        EXPECT_FALSE(value->isUserEditLocked()) << c.name;
        closeKnob(knob);
    }
}

TEST_F(KnobTest, CtrlClickTellsTheValueThenTheDefaultInOneLock) {
    UKnob* knob = openKnob(100, 30);
    holdKey(win::VK_CONTROL, true);
    pressAndHold(knob, UPoint(38, 20), 20);
    EXPECT_EQ(client.values, (std::vector<int> { 30, 50 }));
    EXPECT_EQ(client.locked, (std::vector<bool> { true, true }));
    client.clear();
    pressAndHold(knob, UPoint(38, 20), 20);
    holdKey(win::VK_CONTROL, false);
    EXPECT_TRUE(client.values.empty()) << "at the default nothing happens";
}

// A client that closes the knob's window as soon as the value moves.
class ClosingClient : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        if (static_cast<UValue*>(sender)->getValue() == start || !window) return;
        UWindow* closing = window;
        window = nullptr;
        closing->close();
    }
    UWindow* window { nullptr };
    int start { 0 };
};

TEST_F(KnobTest, ClosingTheWindowMidTurnEndsTheTurnWhileTheButtonIsHeld) {
    setMode(UKnob::modeLinear);
    TestWindow* window = openWindow(URect(100, 100, 400, 300));
    FSharedHolder<UIntValue> own(new UIntValue(0, 200));
    own->setValue(100);
    ClosingClient closer;
    closer.window = window;
    closer.start = 100;
    own->setClient(&closer, 1);
    auto* knob = new UKnob(URect(10, 10, 50, 50), 0, own.get());
    window->addSubview(knob);
    pump();
    const UPoint start = onScreen(knob, UPoint(20, 20));
    backend->moveMouse({ start.x, start.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ start.x + 10, start.y }, 50 * ms);
    runFor(500 * ms);
    EXPECT_EQ(closer.window, nullptr) << "the window was closed by the turn";
    EXPECT_FALSE(own->isUserEditLocked()) << "the turn ended with the button still down";
    own->setClient(nullptr, 0);
    backend->releaseButton(win::MouseButton::left);
    pump();
}

// Records the face repaints of a bitmap knob.
class FaceKnob : public UBitmapKnob {
public:
    using UBitmapKnob::UBitmapKnob;
    void drawBackground(UDrawPort& port, bool partial) override {
        faces.push_back(partial);
        UBitmapKnob::drawBackground(port, partial);
    }
    std::vector<bool> faces;
};

TEST_F(KnobTest, ABitmapKnobWithTheKeepLeftAnchorRepaintsOnlyUnderTheOldIndicator) {
    TestWindow* window = openWindow(URect(100, 100, 400, 300));
    FSharedHolder<UBitmap> indicator(new UBitmap(UPoint(6, 6)));
    FSharedHolder<UBitmap> background(new UBitmap(UPoint(46, 46)));
    indicator->getHandle()->fill(drawOpaque(0x00FF00));
    background->getHandle()->fill(drawOpaque(0x0000FF));
    const std::uint32_t face = background->getHandle()->getPixel(0, 0);
    const std::uint32_t mark = indicator->getHandle()->getPixel(0, 0);
    FSharedHolder<UIntValue> level(new UIntValue(0, 100));
    level->setValue(50);
    auto* knob = new FaceKnob(URect(10, 10, 56, 56), 0, level.get(), indicator.get(), background.get(), UPoint());
    EXPECT_EQ(knob->getRadius(), 20) << "the indicator's width is left out";
    knob->setAutosizeFlags(UView::AutosizeKeepLeft);
    window->addSubview(knob);
    window->invalidate();
    pump();
    const UPoint top = knob->getIndicatorPosition();
    EXPECT_EQ(top, UPoint(19, 0));
    EXPECT_NE(clientPixelAt(window, 10 + 30, 10 + 30), face) << "a whole paint leaves the face alone";
    EXPECT_EQ(clientPixelAt(window, 10 + top.x + 2, 10 + top.y + 2), mark);
    knob->faces.clear();
    level->setValue(100);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    EXPECT_EQ(knob->faces, std::vector<bool> {}) << "with an indicator only its old place is repainted";
    EXPECT_EQ(knob->getIndicatorPosition(), UPoint(34, 34));
    EXPECT_EQ(clientPixelAt(window, 10 + top.x + 2, 10 + top.y + 2), face) << "the old indicator is covered";
    EXPECT_NE(clientPixelAt(window, 10 + 30, 10 + 30 - 10), face) << "the rest of the face is as it was";
    EXPECT_EQ(clientPixelAt(window, 10 + 36, 10 + 36), mark);
}

}  // namespace
