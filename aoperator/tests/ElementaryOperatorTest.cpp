#include "aoperator/ADelayOp.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"
#include "devices/PController.h"
#include "devices/PParamEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int sliceLength { 1024 };

// One operator between a feeding splitter and a merger that catches its output, processed
// slice by slice without an engine.
class Elementary : public ::testing::Test {
protected:
    Elementary() {
        saved = graphSettings();
        graphSettings().sliceCount = 1;
        graphSettings().sliceLength = sliceLength;
        ASampleBufferPool::create();
        feed->createPorts();
        catcher->createPorts();
    }
    ~Elementary() override {
        for (AOperator* op : { static_cast<AOperator*>(feed), static_cast<AOperator*>(catcher), tested }) {
            if (op != nullptr) op->release();
        }
        ASampleBufferPool::destroy();
        graphSettings() = saved;
    }

    void wire(AOperator* op, int channel = 0) {
        tested = op;
        ASSERT_TRUE(op->createPorts());
        ASSERT_TRUE(feed->connect(feed, 0, op, channel));
        ASSERT_TRUE(op->connect(op, channel, catcher, 0));
    }

    // Runs one slice with the given input on the wired channel; answers its output.
    std::vector<float> run(const std::vector<float>& input, int channel = 0) {
        std::copy(input.begin(), input.end(), tested->getInputNode(channel)->getSlice(0));
        tested->selectSlice(0);
        tested->process(0);
        const float* out = catcher->getInputNode(0)->getSlice(0);
        return { out, out + sliceLength };
    }

    AGraphSettings saved;
    SplitIn2Op* feed { new SplitIn2Op };
    Merge2to1Op* catcher { new Merge2to1Op };
    AOperator* tested { nullptr };
};

}  // namespace

TEST_F(Elementary, AGainChangeRampsAcrossTheSlice) {
    auto* gain = new AGainOp;
    wire(gain);
    const std::vector<float> ones(sliceLength, 1.0f);
    EXPECT_EQ(run(ones), ones) << "unchanged unity gain";
    gain->setGain(0, 0.0f);
    const std::vector<float> ramp = run(ones);
    EXPECT_EQ(ramp[0], 1.0f);
    EXPECT_NEAR(ramp[512], 1.0f - 512.0f / 1023.0f, 1e-6);
    EXPECT_NEAR(ramp[1023], 0.0f, 1e-6);
    EXPECT_EQ(run(ones), std::vector<float>(sliceLength, 0.0f)) << "the next slice holds the new gain";
    gain->setGain(8, 0.5f);
    EXPECT_EQ(gain->getGain(8), 0.0f) << "no such channel";
}

TEST_F(Elementary, AGrownGainKeepsItsGains) {
    auto* gain = new AGainOp;
    wire(gain);
    gain->setGain(3, 0.25f);
    gain->setChannelCount(10);
    EXPECT_EQ(gain->getNumInputs(), 10);
    EXPECT_EQ(gain->getNumOutputs(), 10);
    EXPECT_EQ(gain->getGain(3), 0.25f);
    EXPECT_EQ(gain->getGain(9), 1.0f);
    gain->setChannelCount(2);
    EXPECT_EQ(gain->getNumInputs(), 8) << "never fewer than eight ports";
}

TEST_F(Elementary, DelaysLateByTheirFrames) {
    for (int frames : { 0, 100, 3000 }) {
        SCOPED_TRACE(frames);
        auto* old = tested;
        if (old != nullptr) old->release();
        tested = nullptr;
        auto* delay = new ADelayOp(1);
        wire(delay);
        delay->setDelay(frames);
        EXPECT_EQ(delay->getRingLength(), std::max(frames, sliceLength));
        EXPECT_EQ(delay->getLatency(), frames);
        std::vector<float> heard;
        for (int slice = 0; slice < 5; ++slice) {
            std::vector<float> input(sliceLength);
            for (int f = 0; f < sliceLength; ++f) input[f] = static_cast<float>(slice * sliceLength + f + 1);
            const auto out = run(input);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        for (int n = 0; n < static_cast<int>(heard.size()); ++n)
            ASSERT_EQ(heard[n], n < frames ? 0.0f : static_cast<float>(n - frames + 1)) << "frame " << n;
    }
}

TEST_F(Elementary, AnUnconnectedDelayChannelKeepsThePositions) {
    auto* delay = new ADelayOp(2);
    tested = delay;
    ASSERT_TRUE(delay->createPorts());
    delay->setDelay(100);
    delay->selectSlice(0);
    delay->process(0);
    EXPECT_EQ(delay->getWritePosition(), 0);
    ASSERT_TRUE(feed->connect(feed, 0, delay, 1));
    ASSERT_TRUE(delay->connect(delay, 1, catcher, 0));
    delay->selectSlice(0);
    delay->process(0);
    EXPECT_EQ(delay->getWritePosition(), 0) << "a ring of one slice wraps to where it began";
    delay->setDelay(3000);
    delay->process(0);
    EXPECT_EQ(delay->getWritePosition(), sliceLength);
}

TEST_F(Elementary, SplitAndMergeCopyAndSum) {
    auto* split = new SplitIn2Op;
    tested = split;
    ASSERT_TRUE(split->createPorts());
    ASSERT_TRUE(split->connect(split, 0, catcher, 0));
    ASSERT_TRUE(split->connect(split, 1, catcher, 1));
    std::fill_n(split->getInputNode(0)->getSlice(0), sliceLength, 0.5f);
    split->selectSlice(0);
    ASSERT_TRUE(split->process(0));
    ASSERT_TRUE(catcher->connect(catcher, 0, feed, 0));
    catcher->selectSlice(0);
    ASSERT_TRUE(catcher->process(0));
    EXPECT_EQ(feed->getInputNode(0)->getSlice(0)[7], 1.0f);
    EXPECT_FALSE(split->createPorts()) << "ports are made once";
}

namespace {

// The mixer device's side of the master gain's automation: what it was asked to schedule.
class ScheduleCatcher : public PController {
public:
    ScheduleCatcher() : PController("Mixer") { }
    void scheduleParameter(double time, std::int32_t id, float value) override {
        times.push_back(time);
        ids.push_back(id);
        values.push_back(value);
    }
    std::vector<double> times;
    std::vector<std::int32_t> ids;
    std::vector<float> values;
};

}  // namespace

TEST_F(Elementary, DueAutomationIsAppliedWhenItsSliceStarts) {
    auto* gain = new AGainOp;
    wire(gain);
    ScheduleCatcher mixer;
    gain->setParameterTarget(&mixer);
    PParamEvent due(0.01, 5, 0.25f);
    due.setEndValue(0.75f);
    PParamEvent later(1.0, 6, 0.5f);
    ASSERT_TRUE(gain->enqueueParameterEvent(due));
    ASSERT_TRUE(gain->enqueueParameterEvent(later));
    EXPECT_TRUE(gain->setAutomationPlaying(true));
    const std::vector<float> ones(sliceLength, 1.0f);
    run(ones);
    ASSERT_EQ(mixer.ids, (std::vector<std::int32_t> { 5 })) << "only what falls into the slice";
    EXPECT_EQ(mixer.times[0], -1.0);
    EXPECT_EQ(mixer.values[0], 0.75f);
    gain->setAutomationPlaying(false);
    gain->setAutomationPlaying(true);
    run(ones);
    EXPECT_EQ(mixer.ids.size(), 1u) << "stopping empties the queue";
}

TEST_F(Elementary, AFullQueueDropsNewEvents) {
    auto* gain = new AGainOp;
    wire(gain);
    PParamEvent event(5.0, 1, 0.5f);
    int taken = 0;
    for (int i = 0; i < AParamEventRing::defaultCapacity; ++i) taken += gain->enqueueParameterEvent(event) ? 1 : 0;
    EXPECT_EQ(taken, AParamEventRing::defaultCapacity - 1);
    gain->clearParameterEvents();
    EXPECT_TRUE(gain->enqueueParameterEvent(event));
}
