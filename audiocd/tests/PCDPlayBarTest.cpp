#include "testsupport/gui/ControlFixture.h"

#include "audiocd/PCDPlayBar.h"
#include "audiocd/PCDPlayControls.h"
#include "collect/FMessage.h"
#include "gui/controls/UTextButton.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"

#include <optional>

namespace {

// The dialog's side of the bar: range notifications and "Restart" messages.
class BarOwner : public CmObject {
public:
    struct Restart {
        float position { 0.0F };
        bool playFrom { false };
        bool playTo { false };
    };
    void update(CmObject*, FChangeMessage message) override {
        if (message == PCDPlayBar::rangeChanged) ++rangeChanges;
    }
    int handleMessage(FMessage* message) override {
        if (!message->isNamed(PCDPlayBar::restartMessage)) return 0;
        restarts.push_back({ message->getFloatAttribute(PCDPlayBar::positionAttribute),
                             message->getIntAttribute(PCDPlayBar::playFromAttribute) != 0,
                             message->getIntAttribute(PCDPlayBar::playToAttribute) != 0 });
        return 1;
    }
    int rangeChanges { 0 };
    std::vector<Restart> restarts;
};

// Content of 400 x 20 pixels inside the 2-pixel inset.
constexpr int contentWidth = 400;
constexpr int contentHeight = 20;

class CDPlayBarTest : public PressTest {
protected:
    PCDPlayBar* openBar() {
        TestWindow* window = openWindow(URect(100, 100, 600, 300));
        auto* bar = new PCDPlayBar(URect(20, 20, 20 + contentWidth + 4, 20 + contentHeight + 4), &owner);
        bar->setDirectRestart(true);
        window->addSubview(bar);
        pump();
        return bar;
    }
    // Presses at a content point, moves through the others, releases at the last.
    void drag(PCDPlayBar* bar, const std::vector<UPoint>& path, int modifierKey = 0) {
        const auto screen = [&](const UPoint& p) {
            return onScreen(bar, UPoint(p.x + PCDPlayBar::inset, p.y + PCDPlayBar::inset));
        };
        UPoint first = screen(path.front());
        backend->moveMouse({ first.x, first.y });
        if (modifierKey) backend->pressKey(modifierKey);
        backend->pressButton(win::MouseButton::left);
        std::int64_t at = 0;
        for (const UPoint& p : path) {
            const UPoint s = screen(p);
            at += 20;
            backend->moveMouse({ s.x, s.y }, at * ms);
        }
        backend->releaseButton(win::MouseButton::left, (at + 20) * ms);
        pump();
        pump();
        if (modifierKey) holdKey(modifierKey, false);
    }

    BarOwner owner;
};

TEST_F(CDPlayBarTest, MarkerDragsKeepFivePixelsBetweenTheMarkers) {
    struct Case {
        const char* name;
        float startFrom;
        float startTo;
        int pressX;
        int releaseX;
        float from;
        float to;
    };
    const Case cases[] {
        { "play-from to the right end stops at 395", 0.0F, 1.0F, 0, 480, 0.9875F, 1.0F },
        { "play-to to the left end stops at 5", 0.0F, 1.0F, contentWidth, -50, 0.0F, 5.0F / contentWidth },
        { "play-from pushes play-to ahead", 0.0F, 0.5F, 0, 300, 0.75F, 305.0F / contentWidth },
        { "play-to pushes play-from back", 0.5F, 1.0F, contentWidth, 100, 95.0F / contentWidth, 0.25F },
        { "play-to at the middle", 0.0F, 1.0F, contentWidth, 200, 0.0F, 0.5F },
    };
    PCDPlayBar* bar = openBar();
    for (const Case& c : cases) {
        bar->setRange(c.startFrom, c.startTo, false);
        owner.rangeChanges = 0;
        drag(bar, { UPoint(c.pressX, 10), UPoint(c.releaseX, 10) });
        EXPECT_FLOAT_EQ(bar->getFrom(), c.from) << c.name;
        EXPECT_FLOAT_EQ(bar->getTo(), c.to) << c.name;
        EXPECT_GT(owner.rangeChanges, 0) << c.name;
        EXPECT_TRUE(owner.restarts.empty()) << c.name << ": no modifier, no restart";
        EXPECT_EQ(bar->getState() & (PCDPlayBar::dragFromFlag | PCDPlayBar::dragToFlag | PCDPlayBar::trackingFlag), 0)
            << c.name;
    }
}

TEST_F(CDPlayBarTest, APressNearAMarkerDragsItAndFartherPicksAPosition) {
    PCDPlayBar* bar = openBar();
    bar->setRange(0.5F, 1.0F, false);
    // Half the 20-pixel height is the reach of a marker.
    drag(bar, { UPoint(203, 5), UPoint(240, 5) });
    EXPECT_FLOAT_EQ(bar->getFrom(), 0.6F) << "3 pixels away drags the marker";
    EXPECT_TRUE(owner.restarts.empty());

    bar->setRange(0.5F, 1.0F, false);
    drag(bar, { UPoint(215, 5), UPoint(260, 5) });
    EXPECT_FLOAT_EQ(bar->getFrom(), 0.5F) << "15 pixels away leaves the marker";
    ASSERT_EQ(owner.restarts.size(), 1U);
    EXPECT_FLOAT_EQ(owner.restarts[0].position, 0.65F) << "the position where the button went up";
    EXPECT_FALSE(owner.restarts[0].playFrom || owner.restarts[0].playTo);
}

TEST_F(CDPlayBarTest, APickReleasedOutsideTheEnlargedBarSendsNothing) {
    struct Case {
        const char* name;
        UPoint release;
        bool sent;
        float position;
    };
    const Case cases[] {
        { "below, inside the 10-pixel slack", UPoint(100, contentHeight + 9), true, 0.25F },
        { "beyond the right end, inside the slack: limited to 1", UPoint(contentWidth + 8, 10), true, 1.0F },
        { "20 pixels below", UPoint(100, contentHeight + 20), false, 0.0F },
        { "left of the slack", UPoint(-30, 10), false, 0.0F },
    };
    PCDPlayBar* bar = openBar();
    bar->setRange(0.0F, 1.0F, false);
    for (const Case& c : cases) {
        owner.restarts.clear();
        drag(bar, { UPoint(120, 10), c.release });
        ASSERT_EQ(owner.restarts.size(), c.sent ? 1U : 0U) << c.name;
        if (c.sent) {
            EXPECT_FLOAT_EQ(owner.restarts[0].position, c.position) << c.name;
        }
    }
}

TEST_F(CDPlayBarTest, AMarkerReleasedWithAModifierRestartsFromItsEdge) {
    PCDPlayBar* bar = openBar();
    bar->setRange(0.0F, 1.0F, false);
    drag(bar, { UPoint(contentWidth, 10), UPoint(100, 10) }, win::VK_SHIFT);
    ASSERT_EQ(owner.restarts.size(), 1U);
    EXPECT_TRUE(owner.restarts[0].playTo);
    EXPECT_FALSE(owner.restarts[0].playFrom);
    EXPECT_FLOAT_EQ(owner.restarts[0].position, 0.25F);

    drag(bar, { UPoint(0, 10), UPoint(40, 10) }, win::VK_CONTROL);
    ASSERT_EQ(owner.restarts.size(), 2U);
    EXPECT_TRUE(owner.restarts[1].playFrom);
    EXPECT_FLOAT_EQ(owner.restarts[1].position, 0.1F);
}

TEST_F(CDPlayBarTest, ADisabledBarIgnoresPresses) {
    PCDPlayBar* bar = openBar();
    bar->setEnabled(false);
    drag(bar, { UPoint(0, 10), UPoint(200, 10) });
    EXPECT_FLOAT_EQ(bar->getFrom(), 0.0F);
    EXPECT_EQ(owner.rangeChanges, 0);
}

TEST_F(CDPlayBarTest, RangeNotifiesOnlyChangesAndOnlyWhenAsked) {
    FSharedHolder<PCDPlayBar> bar(new PCDPlayBar(URect(0, 0, 404, 24), &owner));
    bar->setRange(0.0F, 1.0F, true);
    EXPECT_EQ(owner.rangeChanges, 0) << "unchanged";
    bar->setRange(0.25F, 0.75F, false);
    EXPECT_EQ(owner.rangeChanges, 0) << "not asked";
    bar->setRange(0.25F, 0.5F, true);
    EXPECT_EQ(owner.rangeChanges, 1);
    bar->setPosition(-3.0F);
    EXPECT_EQ(bar->getPosition(), -1.0F);
    bar->setPosition(0.2F);
    bar->setPlayMode(true);
    EXPECT_EQ(bar->getPosition(), -1.0F) << "play mode starts without a position";
}

TEST_F(CDPlayBarTest, TheRulerSpansTheDurationAndGoesAtZero) {
    PCDPlayBar* bar = openBar();
    EXPECT_EQ(bar->getRuler(), nullptr) << "the length is unknown at first";
    bar->setDuration(180.0F);
    ASSERT_NE(bar->getRuler(), nullptr);
    PTimeScale* scale = bar->getRuler()->getTimeScale();
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->getZoom(), 180.0 / contentWidth) << "seconds per pixel";
    EXPECT_EQ(bar->getRuler()->getWidth(), contentWidth);
    pump();
    bar->setDuration(0.0F);
    EXPECT_EQ(bar->getRuler(), nullptr);
    EXPECT_EQ(bar->getSubviewCount(), 0);
    pump();
}

TEST_F(CDPlayBarTest, ArrowButtonsRestartFromTheRangeEdges) {
    TestWindow* window = openWindow(URect(100, 100, 600, 300));
    auto* controls = new PCDPlayControls(URect(10, 10, 460, 80), &owner);
    window->addSubview(controls);
    pump();
    PCDPlayBar* bar = controls->getBar();
    EXPECT_EQ(bar->getFrame().bottom, 70) << "the bar is the bottom strip";
    EXPECT_EQ(bar->getWidth(), 450);
    bar->setRange(0.25F, 0.75F, false);
    system->sendMessage(controls->getPlayFromButton()->getNativeWindow(), win::BM_CLICK, 0, 0);
    system->sendMessage(controls->getPlayToButton()->getNativeWindow(), win::BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(owner.restarts.size(), 2U);
    EXPECT_TRUE(owner.restarts[0].playFrom);
    EXPECT_FLOAT_EQ(owner.restarts[0].position, 0.25F);
    EXPECT_TRUE(owner.restarts[1].playTo);
    EXPECT_FLOAT_EQ(owner.restarts[1].position, 0.75F);
    controls->setTrackNumber(3);
    EXPECT_STREQ(controls->getTrackNumberText(), "03");
}

}  // namespace
