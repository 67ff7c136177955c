#include "automation/MAutoListNode.h"
#include "automation/MAutomationPlayer.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/tests/MixerParameters.h"
#include "collect/FSharedHolder.h"
#include "devices/PController.h"
#include "devices/PDeviceLink.h"
#include "devices/PParamEvent.h"
#include "engine/MPlayContext.h"
#include "engine/tests/TestTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A controller that keeps the events its automation plays.
class PlayedController : public PController {
public:
    struct Played {
        double start;
        double length;
        std::int32_t tag;
        float from;
        float to;
        std::int32_t kind;
    };
    void playEvent(PEvent* event) override {
        auto* ramp = static_cast<PParamEvent*>(event);
        played.push_back({ ramp->getStart(), ramp->getLength(), ramp->getTag(), ramp->getStartValue(),
                           ramp->getEndValue(), ramp->getKind() });
    }
    std::vector<Played> played;
};

struct Playback : ::testing::Test {
    Playback() {
        top.reset(new MPlayContext(&root));
        context.reset(new MPlayContext(top.get(), event.get()));
        track().getAutomation().setController(&controller);
        track().getAutomation().setRead(true);
    }
    ~Playback() override {
        track().clearQueue();
        track().getAutomation().setController(nullptr);
    }
    MAutomationTrack& track() { return *event->getAutomationTrack(); }
    MParamEvent* point(double start, std::int32_t tag, float value) {
        auto* p = new MParamEvent(start, tag, value, false);
        event->getPointList()->insertEvent(p);
        return p;
    }
    // A ramp the player made, handed to the track as the walk does (kind word: chase or not).
    void hand(MParamEvent* source, std::int32_t kind) {
        FSharedHolder<PEvent> item(player.createPlayItem(context.get(), source));
        item->setWord1(kind);
        track().queueEvent(item.get());
    }

    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> event { new MAutomationTrackEvent(&root, deviceLink()) };
    FSharedHolder<MPlayContext> top;
    FSharedHolder<MPlayContext> context;
    PlayedController controller;
    MAutomationPlayer player;
};

TEST_F(Playback, APointRampsToTheNextAndTheLastHoldsForAWeek) {
    MParamEvent* first = point(1.0, volume, 0.2f);
    MParamEvent* last = point(3.0, volume, 0.8f);
    FSharedHolder<PEvent> ramp(player.createPlayItem(context.get(), first));
    auto* r = static_cast<PParamEvent*>(ramp.get());
    EXPECT_DOUBLE_EQ(r->getStart(), 1.0);
    EXPECT_DOUBLE_EQ(r->getLength(), 2.0);
    EXPECT_FLOAT_EQ(r->getStartValue(), 0.2f);
    EXPECT_FLOAT_EQ(r->getEndValue(), 0.8f);
    FSharedHolder<PEvent> hold(player.createPlayItem(context.get(), last));
    auto* h = static_cast<PParamEvent*>(hold.get());
    EXPECT_DOUBLE_EQ(h->getEnd(), MAutomationPlayer::holdEnd);
    EXPECT_FLOAT_EQ(h->getEndValue(), 0.8f);
}

// The feeder's block plays what starts before its end, in order, and nothing later.
TEST_F(Playback, ABlockPlaysTheDueRamps) {
    MParamEvent* a = point(1.0, volume, 0.2f);
    MParamEvent* b = point(2.0, volume, 0.4f);
    hand(b, 0);
    hand(a, 0);
    track().getAutomation().playRange(0.0, 1.5);
    ASSERT_EQ(controller.played.size(), 1u);
    EXPECT_DOUBLE_EQ(controller.played[0].start, 1.0);
    track().getAutomation().playRange(1.5, 2.0);
    EXPECT_EQ(controller.played.size(), 1u) << "a ramp starting at the block's end waits";
    track().getAutomation().playRange(2.0, 2.5);
    EXPECT_EQ(controller.played.size(), 2u);
    track().getAutomation().setRead(false);
    hand(a, 0);
    track().getAutomation().playRange(2.5, 3.0);
    EXPECT_EQ(controller.played.size(), 2u) << "Read off plays nothing";
}

// A locate into a ramp plays its value there at once, then the rest of the ramp.
TEST_F(Playback, ALocateIntoARampPlaysItsValueThenTheRest) {
    MParamEvent* a = point(1.0, volume, 0.0f);
    point(3.0, volume, 1.0f);
    hand(a, 1);
    track().chase(2.0);
    ASSERT_EQ(controller.played.size(), 1u);
    EXPECT_DOUBLE_EQ(controller.played[0].start, 2.0);
    EXPECT_NEAR(controller.played[0].from, 0.5f, 1e-6);
    track().getAutomation().playRange(2.0, 2.1);
    ASSERT_EQ(controller.played.size(), 2u);
    EXPECT_DOUBLE_EQ(controller.played[1].start, 2.0);
    EXPECT_DOUBLE_EQ(controller.played[1].length, 1.0);
    EXPECT_FLOAT_EQ(controller.played[1].to, 1.0f);
}

// Before a parameter's first point the chase plays its entry value; a later chase event of a
// parameter replaces an earlier one.
TEST_F(Playback, ALocateBeforeTheFirstPointPlaysTheEntryValue) {
    track().addParameter(volume, 0.3f);
    track().setParameterValue(volume, 0.3f);
    MParamEvent* early = point(0.5, mute, 0.0f);
    MParamEvent* later = point(0.8, mute, 1.0f);
    hand(early, 1);
    hand(later, 1);
    track().chase(1.0);
    ASSERT_EQ(controller.played.size(), 2u);
    for (const auto& played : controller.played) {
        if (played.tag == volume) {
            EXPECT_FLOAT_EQ(played.from, 0.3f);
            EXPECT_DOUBLE_EQ(played.start, 1.0);
        } else {
            EXPECT_EQ(played.tag, mute);
            EXPECT_FLOAT_EQ(played.from, 1.0f) << "the last chase event before the position";
        }
    }
}

// A chase sets each parameter at once, whether or not the transport runs after it: its
// event has the kind controllers apply at once (the engine mixer's channels send it to the
// engine there and then); the rest of a ramp it stands in is queued as an ordinary ramp.
TEST_F(Playback, AChaseIsAppliedAtOnceAndTheRestOfItsRampIsNot) {
    constexpr std::int32_t appliedAtOnce { 1 };
    track().addParameter(pan, 0.3f);
    MParamEvent* a = point(1.0, volume, 0.0f);
    point(3.0, volume, 1.0f);
    hand(a, 1);
    track().chase(2.0);
    ASSERT_EQ(controller.played.size(), 2u);
    for (const auto& played : controller.played) EXPECT_EQ(played.kind, appliedAtOnce) << played.tag;
    track().getAutomation().playRange(2.0, 2.1);
    ASSERT_EQ(controller.played.size(), 3u);
    EXPECT_EQ(controller.played[2].kind, 0) << "the rest of the ramp plays at its time";
}

// Read switched on while the transport stands plays every parameter's value due at the
// transport's position there and then: a start without a locate must not leave the
// parameters where they rested until their next points.
TEST_F(Playback, SwitchingReadOnPlaysTheValuesDueAtOnce) {
    track().getAutomation().setRead(false);
    track().addParameter(volume, 0.3f);
    track().addParameter(pan, 0.7f);
    controller.played.clear();
    track().getAutomation().setRead(true);
    ASSERT_EQ(controller.played.size(), 2u);
    EXPECT_EQ(controller.played[0].tag, volume);
    EXPECT_FLOAT_EQ(controller.played[0].from, 0.3f);
    EXPECT_EQ(controller.played[1].tag, pan);
    EXPECT_FLOAT_EQ(controller.played[1].from, 0.7f);
    for (const auto& played : controller.played) EXPECT_EQ(played.kind, 1) << "applied at once";
}

TEST_F(Playback, AMutedParameterPlaysNothing) {
    track().addParameter(volume, 0.5f);
    track().setParameterMuted(volume, true);
    MParamEvent* loud = point(1.0, volume, 1.0f);
    MParamEvent* on = point(1.0, mute, 1.0f);
    hand(loud, 0);
    hand(on, 0);
    hand(loud, 1);
    track().getAutomation().playRange(0.0, 1.5);
    track().chase(1.2);
    for (const auto& played : controller.played) EXPECT_NE(played.tag, volume);
    EXPECT_FALSE(controller.played.empty());
}

}  // namespace
