#include "platform/stretch/StretchEngine.h"
#include "platform/stretch/MpexKit.h"
#include "platform/stretch/TimestretchRecord.h"

#include <gtest/gtest.h>

#include <rubberband/RubberBandStretcher.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using RB = RubberBand::RubberBandStretcher;

constexpr double rate = 44100.0;

std::vector<float> sine(std::int64_t frames, double hz) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return out;
}

// Runs a mono source through the kit the way a pass does; answers the frames written.
std::int64_t runKit(const std::vector<float>& source, float factor, std::int32_t capacity, std::int64_t limit,
                    std::int32_t* largestCall) {
    std::vector<unsigned char> state(mpexStateSize(), 0);
    std::vector<float> out(static_cast<std::size_t>(capacity));
    float* outPlane = out.data();
    MpexBlock call;
    call.timeFactor = factor;
    call.sampleRate = static_cast<float>(rate);
    call.workLength = static_cast<std::int64_t>(source.size());
    call.outputCapacity = capacity;
    std::int64_t position = 0;
    std::int32_t block = StretchEngine::maxBlock;
    std::int64_t written = 0;
    *largestCall = 0;
    while (call.workLength - position > 0) {
        call.framesRead = static_cast<std::int32_t>(std::min<std::int64_t>(block, call.workLength - position));
        const float* in = source.data() + position;
        const std::int32_t n = mpexScale(call, &position, &block, &in, &outPlane, state.data());
        EXPECT_GE(n, 0);
        if (n < 0) break;
        *largestCall = std::max(*largestCall, n);
        written += std::min<std::int64_t>(n, std::max<std::int64_t>(limit - written, 0));
    }
    mpexRelease(state.data());
    return written;
}

}  // namespace

TEST(StretchEngineTest, SettingsChooseTheEngineTheTransientsAndTheFormants) {
    struct Case {
        int quality;
        int accuracy;
        bool formants;
        std::uint32_t expected;
    };
    const Case cases[] = {
        { 0, 0, false, RB::OptionProcessRealTime | RB::OptionEngineFaster | RB::OptionTransientsCrisp },
        { 1, -5, false,
          RB::OptionProcessRealTime | RB::OptionEngineFaster | RB::OptionPitchHighQuality | RB::OptionTransientsSmooth |
              RB::OptionWindowLong },
        { 2, 5, true,
          RB::OptionProcessRealTime | RB::OptionEngineFiner | RB::OptionTransientsCrisp | RB::OptionWindowShort |
              RB::OptionFormantPreserved },
        { 0, -3, false, RB::OptionProcessRealTime | RB::OptionTransientsSmooth | RB::OptionWindowLong },
        { 0, -2, false, RB::OptionProcessRealTime | RB::OptionTransientsMixed },
        { 0, -1, false, RB::OptionProcessRealTime | RB::OptionTransientsMixed },
        { 0, 2, false, RB::OptionProcessRealTime | RB::OptionTransientsCrisp },
        { 0, 3, false, RB::OptionProcessRealTime | RB::OptionTransientsCrisp | RB::OptionWindowShort },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StretchEngine::optionsFor(c.quality, c.accuracy, c.formants), c.expected)
            << "quality " << c.quality << " accuracy " << c.accuracy;
}

TEST(StretchEngineTest, KitOutputFollowsTheFactorAndNeverPassesTheCapacity) {
    const std::vector<float> source = sine(88200, 1000.0);
    for (const float factor : { 0.5f, 1.0f, 1.2f, 4.0f }) {
        // Smaller output planes than a block times the factor: what does not fit comes in later calls.
        const std::int32_t capacity = mpexOutputCapacity(factor) / 4;
        std::int32_t largest = 0;
        const std::int64_t limit = static_cast<std::int64_t>(88200 * factor);
        const std::int64_t written = runKit(source, factor, capacity, limit, &largest);
        EXPECT_LE(largest, capacity) << factor;
        EXPECT_NEAR(static_cast<double>(written), static_cast<double>(limit), limit * 0.01) << factor;
    }
}

TEST(StretchEngineTest, KitRefusesMoreChannelsThanItCarries) {
    std::vector<unsigned char> state(mpexStateSize(), 0);
    MpexBlock call;
    call.channels = MpexBlock::maxChannels + 1;
    call.workLength = 100;
    std::int64_t position = 0;
    std::int32_t block = 0;
    EXPECT_EQ(mpexScale(call, &position, &block, nullptr, nullptr, state.data()), -1);
    mpexRelease(state.data());
}

namespace {

struct LibraryOutput {
    std::int64_t frames { 0 };
    int calls { 0 };
    const TimestretchRecord* seen { nullptr };
    bool sameRecord { true };
};

std::int32_t countOutput(TimestretchRecord* record, float* const*, std::int32_t frames) {
    auto* out = static_cast<LibraryOutput*>(record->sink);
    if (out->seen && out->seen != record) out->sameRecord = false;
    out->seen = record;
    out->frames += frames;
    ++out->calls;
    return 0;
}

}  // namespace

TEST(StretchEngineTest, LibraryDeliversAboutTheStretchedLengthThroughTheCallback) {
    std::vector<float> source = sine(44100, 440.0);
    LibraryOutput out;
    TimestretchRecord record;
    record.output = &countOutput;
    record.channels = 1;
    record.sampleRate = rate;
    record.frames = 44100;
    record.timeFactor = 1.5f;
    record.sink = &out;
    ASSERT_EQ(NewTimestretch(&record), 0);
    EXPECT_NE(NewTimestretch(&record), 0) << "a record already in use";
    std::int32_t scratch = 0;
    for (std::size_t done = 0; done < source.size(); done += 8192) {
        float* plane = source.data() + done;
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(8192, source.size() - done));
        ASSERT_EQ(ProcessTimestretch(&record, &plane, n, &scratch), 0);
    }
    ASSERT_EQ(DeleteTimestretch(&record), 0);
    EXPECT_NE(DeleteTimestretch(&record), 0) << "deleted once";
    EXPECT_TRUE(out.sameRecord);
    EXPECT_GT(out.calls, 1);
    EXPECT_NEAR(static_cast<double>(out.frames), 66150.0, 661.5);
}
