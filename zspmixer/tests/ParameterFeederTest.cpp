#include "devices/PAutomation.h"
#include "devices/PController.h"
#include "devices/PEventQueueLocked.h"
#include "devices/PParamEvent.h"
#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPRampQueues.h"
#include "zspmixer/ZSPRampSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t firstEffectInputLevel = 0x4D465830;
constexpr int rate = 48000;

struct Step {
    double time { 0.0 };
    std::int32_t tag { 0 };
    float value { 0.0f };
};

// Keeps every step the queues send it.
class StepRecorder : public PController {
public:
    void scheduleParameter(double time, std::int32_t tag, float value) override {
        steps.push_back({ time, tag, value });
    }
    std::vector<Step> steps;
};

PParamEvent* makeRamp(double start, double length, float from, float to, std::int32_t tag = 9) {
    auto* event = new PParamEvent(start, tag, from);
    event->setLength(length);
    event->setEndValue(to);
    return event;
}

// Plays the ramp through the queues window by window, as the feeder does block by block.
std::vector<Step> playInWindows(PParamEvent* ramp, double window, double until) {
    PEventQueueLocked engine;
    PEventQueue display;
    EXPECT_TRUE(ZSPRampQueues::queue(*ramp, engine, display));
    ramp->release();
    StepRecorder recorder;
    for (double end = window; end < until + window; end += window) ZSPRampQueues::sendSteps(recorder, engine, end);
    EXPECT_TRUE(engine.isEmpty());
    display.removeAll();
    return recorder.steps;
}

TEST(RampSteps, CountsFollowTheSizeOfTheChange) {
    const struct {
        float from, to;
        int steps;
    } cases[] { { 0.2f, 0.8f, 51 }, { 0.8f, 0.2f, 51 }, { 0.5f, 0.51f, 11 }, { 0.5f, 0.5f, 1 } };
    for (const auto& c : cases) EXPECT_EQ(ZSPRampSteps::stepCount(1.0, c.from, c.to), c.steps) << c.from << c.to;
}

// Whatever the block size, a ramp keeps its own steps: each grid point once, 19.6 ms apart.
TEST(RampSteps, BlocksOfAnySizeSendEachStepOnce) {
    for (const double window : { 64.0 / rate, 512.0 / rate, 0.1, 1.0 / 51.0, 1.0 }) {
        const std::vector<Step> steps = playInWindows(makeRamp(0.5, 1.0, 0.2f, 0.8f), window, 2.0);
        ASSERT_EQ(steps.size(), 51u) << window;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_NEAR(steps[k].time, 0.5 + static_cast<double>(k) / 51.0, 1e-9) << window << " step " << k;
            EXPECT_NEAR(steps[k].value, 0.2 + 0.6 * static_cast<double>(k) / 51.0, 1e-5) << window << " step " << k;
        }
        EXPECT_NEAR(steps[1].time - steps[0].time, 0.0196, 1e-4);
    }
}

TEST(RampSteps, AnUnchangingRampAndAStepAreSentOnce) {
    const std::vector<Step> flat = playInWindows(makeRamp(0.25, 1.0, 0.5f, 0.5f), 64.0 / rate, 2.0);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_DOUBLE_EQ(flat[0].time, 0.25);
    const std::vector<Step> step = playInWindows(makeRamp(0.0, 0.0, 0.75f, 0.75f), 64.0 / rate, 1.0);
    ASSERT_EQ(step.size(), 1u) << "a step at the very first sample is not lost";
    EXPECT_DOUBLE_EQ(step[0].time, 0.0);
    EXPECT_FLOAT_EQ(step[0].value, 0.75f);
}

// The display queue moves a value along the line and keeps the rest of the ramp.
TEST(RampSteps, TheDisplayTakesTheValueAtItsTime) {
    PEventQueue display;
    FSharedHolder<PParamEvent> ramp(makeRamp(1.0, 2.0, 0.0f, 1.0f, 4));
    display.insertSorted(ramp.get());
    std::int32_t tag = 0;
    float value = -1.0f;
    EXPECT_FALSE(ZSPRampQueues::takeDue(display, 1.0, tag, value)) << "not due before its start";
    ASSERT_TRUE(ZSPRampQueues::takeDue(display, 2.0, tag, value));
    EXPECT_EQ(tag, 4);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(display.getCount(), 1) << "the rest of the ramp waits";
    ASSERT_TRUE(ZSPRampQueues::takeDue(display, 5.0, tag, value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(display.isEmpty());
}

struct MixerFeeder : ::testing::Test {
    static testsupport::EngineSession::Options options() {
        testsupport::EngineSession::Options chosen;
        chosen.rate = rate;
        return chosen;
    }
    ~MixerFeeder() override { mixer->release(); }

    // Runs the transport from the start for that many seconds of blocks.
    void play(double seconds) {
        VE_locateParamFeeder(0);
        VE_startNow();
        session.render(static_cast<int>(seconds * rate / options().blockSize));
    }

    static std::vector<zsp::VeCallLog::Call> gainsScheduled(const zsp::VeCallLog& log, int channel) {
        std::vector<zsp::VeCallLog::Call> found;
        for (const auto& call : log.callsTo("VE_scheduleParam"))
            if (call.integer(1) == channel && call.integer(2) == VE_ParamGains) found.push_back(call);
        return found;
    }

    testsupport::EngineSession session { options() };
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
};

TEST_F(MixerFeeder, AnEventOfKindOneReachesTheEngineAndTheValueAtOnce) {
    FSharedHolder<PParamEvent> event(new PParamEvent(3.0, firstEffectInputLevel + 2, 0.5f));
    event->setKind(ZSPMixerDevice::applyAtOnceKind);
    zsp::VeCallLog log;
    mixer->playEvent(event.get());
    const auto sent = log.callsTo("VE_setParam");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].integer(0), -1);
    EXPECT_EQ(sent[0].integer(1), ZSPMixerDevice::engineSendEffectLevel);
    EXPECT_EQ(sent[0].integer(2), 16383);
    EXPECT_EQ(sent[0].integer(4), 2);
    EXPECT_NEAR(mixer->getParameter(firstEffectInputLevel + 2)->getNormalized(), 0.5f, 1e-3f);
    EXPECT_TRUE(mixer->getRampQueue().isEmpty());
    EXPECT_TRUE(mixer->getScheduledQueue().isEmpty());
}

TEST_F(MixerFeeder, AHeldValueIsNeitherSentNorMoved) {
    UValue& level = *mixer->getParameter(firstEffectInputLevel + 1);
    const int before = level.getValue();
    level.lockUserEdit();
    FSharedHolder<PParamEvent> event(new PParamEvent(0.0, firstEffectInputLevel + 1, 0.1f));
    event->setKind(ZSPMixerDevice::applyAtOnceKind);
    zsp::VeCallLog log;
    mixer->playEvent(event.get());
    EXPECT_TRUE(log.callsTo("VE_setParam").empty());
    EXPECT_EQ(level.getValue(), before);
}

TEST_F(MixerFeeder, ParametersGoToEngineOrSubmixerChannelsByNumber) {
    for (int i = 0; i < 40; ++i) mixer->createChannel(i, false, false);
    ASSERT_EQ(mixer->getAudioChannelCount(), 40);
    const struct {
        std::int64_t time;
        int channel;
        const char* call;
        std::int64_t target;
    } cases[] {
        { -1, 600, "VE_setSubmixerParam", 98 },
        { 100, 600, "VE_scheduleSubmixerParam", 98 },
        { -1, 300, nullptr, 0 },
        { -1, 40, nullptr, 0 },
        { -1, 39, "VE_setParam", 39 },
        { -1, -1, "VE_setParam", -1 },
        { 0, 12, "VE_scheduleParam", 12 },
    };
    for (const auto& c : cases) {
        zsp::VeCallLog log;
        mixer->sendParameter(c.time, c.channel, 9, 1000, 0, 3);
        const auto calls = log.calls();
        if (c.call == nullptr) {
            EXPECT_TRUE(calls.empty()) << c.channel;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.channel;
        EXPECT_EQ(calls[0].name, c.call);
        const std::size_t channelArgument = c.time < 0 ? 0 : 1;
        EXPECT_EQ(calls[0].integer(channelArgument), c.target) << c.channel;
        if (c.time >= 0) {
            EXPECT_EQ(calls[0].integer(0), c.time);
        }
    }
}

// A volume ramp on a channel reaches the engine as 51 scheduled gains at their samples,
// each block's feeder call closing with a time stamp of -1.
TEST_F(MixerFeeder, AChannelRampReachesTheEngineAtItsSamples) {
    ZSPChannel* channel = mixer->createChannel(0, false, false);
    channel->refreshParameters();
    FSharedHolder<PAutomation> automation(new PAutomation);
    channel->setAutomation(automation.get());
    mixer->installParameterFeeder();
    FSharedHolder<PParamEvent> ramp(makeRamp(0.1, 1.0, 0.2f, 0.8f, ZSPChannel::volumeId));
    channel->playEvent(ramp.get());
    EXPECT_EQ(channel->getDisplayRamps().getCount(), 1);

    zsp::VeCallLog log;
    play(1.3);
    const auto gains = gainsScheduled(log, 0);
    ASSERT_EQ(gains.size(), 51u);
    for (std::size_t k = 0; k < gains.size(); ++k) {
        const auto expected = static_cast<std::int64_t>((0.1 + static_cast<double>(k) / 51.0) * rate);
        EXPECT_NEAR(static_cast<double>(gains[k].integer(0)), static_cast<double>(expected), 1.0) << k;
    }
    EXPECT_LT(gains.front().integer(3), gains.back().integer(3)) << "the gain rises";
    bool stamped = false;
    for (const auto& call : log.callsTo("VE_setTimeStamp")) stamped = stamped || call.integer(0) == -1;
    EXPECT_TRUE(stamped);

    mixer->playDueEvents(0.6);
    EXPECT_NEAR(channel->getParameter(ZSPChannel::volumeId)->getNormalized(), 0.5f, 1e-3f);
}

TEST_F(MixerFeeder, NothingQueuedReachesTheEngineAfterTheTransportStops) {
    ZSPChannel* channel = mixer->createChannel(0, false, false);
    channel->refreshParameters();
    FSharedHolder<PAutomation> automation(new PAutomation);
    channel->setAutomation(automation.get());
    mixer->setAutomation(automation.get());
    mixer->installParameterFeeder();
    FSharedHolder<PParamEvent> ramp(makeRamp(0.1, 1.0, 0.2f, 0.8f, ZSPChannel::volumeId));
    channel->playEvent(ramp.get());
    FSharedHolder<PParamEvent> level(makeRamp(0.1, 1.0, 0.2f, 0.8f, firstEffectInputLevel));
    mixer->playEvent(level.get());
    mixer->clearParameterQueues();
    EXPECT_TRUE(channel->getDisplayRamps().isEmpty());
    EXPECT_TRUE(mixer->getScheduledQueue().isEmpty());

    zsp::VeCallLog log;
    play(1.3);
    EXPECT_TRUE(gainsScheduled(log, 0).empty());
    EXPECT_TRUE(log.callsTo("VE_scheduleParam").empty());
}

TEST_F(MixerFeeder, AGoneMixerIsNoLongerFed) {
    ZSPMixerDevice* other = new ZSPMixerDevice;
    other->installParameterFeeder();
    other->release();
    zsp::VeCallLog log;
    EXPECT_EQ(ZSPMixerDevice::parameterFeeder(0, 64), 1);
    EXPECT_EQ(log.callsTo("VE_setTimeStamp").size(), 1u);
}

}  // namespace
