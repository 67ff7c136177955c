// The transport display while an audio event's content is slipped: where the
// sync point lies, sent once for each new position, and only in edit mode
// while the transport stands.

#include "audio/editors/PAESlipEditModeHook.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "graphed/GSelectTool.h"
#include "gui/values/UValue.h"
#include "platform/win/Keys.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CountingHook : public PAESlipEditModeHook {
public:
    using PAESlipEditModeHook::PAESlipEditModeHook;
    std::vector<double> shown;

protected:
    void show(double seconds) override { shown.push_back(seconds); }
};

// Lets the content slip anywhere in the clip's first second.
class FreeSlip : public MEventEditHandler {
public:
    bool getOffsetLimits(MContext*, MEvent*, double& minimum, double& maximum) override {
        minimum = 0.0;
        maximum = 0.5;
        return true;
    }
};

class SlipPositionHookTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
        clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
        // Half a second from 0.5 s of the clip at 2 s; the sync point 0.1 s into it.
        event = addAudioEvent(track, clip, 2.0, 0.5 * sampleRate, 0.5 * sampleRate);
        event->setStoredSnapPoint(0.6 * sampleRate);
    }
    void setEditMode(bool on) { device->getParameter(TransportDevice::tagEditMode)->setValue(on ? 1 : 0); }
    double displayedSeconds() const { return device->getDisplayTime().getValueIn(TTimeDomain()); }
    void slipLeftByTwoColumns() {
        auto* tool = new GSelectTool;
        list->setTool(tool);
        tool->release();
        holding(win::VK_LCONTROL, [&] {
            holding(win::VK_LSHIFT, [&] {
                gesture({ onScreen(0, 22, 10), onScreen(0, 23, 10), onScreen(0, 24, 10) });
            });
        });
    }

    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
    MAudioEvent* event { nullptr };
};

}  // namespace

TEST_F(SlipPositionHookTest, TheHookSendsOnlyWhenTheSyncPointsPositionChanges) {
    CountingHook hook(lane(0)->getContext(), event);
    for (int i = 0; i < 3; ++i) hook.onPhase(nullptr, UPoint());
    ASSERT_EQ(hook.shown.size(), 1u) << "a slip that leaves the sync point where it was sends once";
    EXPECT_NEAR(hook.shown.back(), 2.1, 1e-9);
    event->setOffset(0.55 * sampleRate);
    hook.onPhase(nullptr, UPoint());
    hook.onPhase(nullptr, UPoint());
    ASSERT_EQ(hook.shown.size(), 2u);
    EXPECT_NEAR(hook.shown.back(), 2.05, 1e-9);
}

TEST_F(SlipPositionHookTest, ASyncPointBeforeTheContentShowsTheEventsStartAndOneBeyondItsEnd) {
    const struct {
        double syncSeconds;
        double shown;
    } cases[] { { 0.2, 2.0 }, { 0.5, 2.0 }, { 0.75, 2.25 }, { 1.2, 2.5 } };
    for (const auto& c : cases) {
        event->setStoredSnapPoint(c.syncSeconds * sampleRate);
        CountingHook hook(lane(0)->getContext(), event);
        hook.onPhase(nullptr, UPoint());
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_NEAR(hook.shown.front(), c.shown, 1e-9) << c.syncSeconds;
    }
}

TEST_F(SlipPositionHookTest, ASlipInEditModeShowsWhereTheSyncPointWentInTheTransportDisplay) {
    lane(0)->getContext()->setEditHandler(std::make_unique<FreeSlip>());
    setEditMode(true);
    settle();
    slipLeftByTwoColumns();
    EXPECT_NEAR(event->getOffset(), 0.3 * sampleRate, 1e-6) << "the content moved with the mouse";
    EXPECT_NEAR(displayedSeconds(), 2.3, 1e-6);
}

TEST_F(SlipPositionHookTest, OutsideEditModeTheDisplayKeepsItsTime) {
    lane(0)->getContext()->setEditHandler(std::make_unique<FreeSlip>());
    setEditMode(false);
    settle();
    const double before = displayedSeconds();
    slipLeftByTwoColumns();
    EXPECT_NEAR(event->getOffset(), 0.3 * sampleRate, 1e-6);
    EXPECT_DOUBLE_EQ(displayedSeconds(), before);
}
