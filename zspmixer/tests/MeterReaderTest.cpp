#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPVolumeScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace {

constexpr int rate = 48000;
std::atomic<float> amplitude { 0.0f };

float steady(int port, std::int64_t) {
    return port == 0 ? amplitude.load() : 0.0f;
}

// A reader whose clock the test sets.
class ClockedReader : public ZSPMeterReader {
public:
    std::int64_t now { 1000 };

protected:
    std::int64_t tickMilliseconds() const override { return now; }
};

// The engine meters a channel after its gains: unity fader, centre pan at -3 dB.
constexpr float centreGain = 11597.0f / 16384.0f;

float displayOf(float input) {
    const float raw = input * centreGain;
    return static_cast<float>(ZSPVolumeScale::instance().meterPosition(static_cast<int>(raw * 32767))) / 32767.0f;
}

// Channel 0 hears input port 0 and is monitored, so the engine meters it.
struct MeterReader : ::testing::Test {
    static testsupport::EngineSession::Options options(int outputLatency = 0) {
        testsupport::EngineSession::Options chosen;
        chosen.rate = rate;
        chosen.input = steady;
        chosen.outputLatency = outputLatency;
        return chosen;
    }
    MeterReader() {
        amplitude = 0.5f;
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
        VE_monitor(1, 0);
    }
    ~MeterReader() override {
        ZSPGainTable::instance().setMute(-1, 0, false);
        mixer->release();
    }
    // The clock moves on, the engine plays a few blocks, the reader polls.
    int pollAfter(int milliseconds) {
        session.render(4);
        reader.now += milliseconds;
        return reader.poll();
    }

    testsupport::EngineSession session { options() };
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    ZSPChannel* channel { nullptr };
    ClockedReader reader;
};

TEST_F(MeterReader, ASecondPollWithinAnIntervalChangesNothing) {
    EXPECT_EQ(reader.poll(), ZSPMeterReader::reconfigured);
    EXPECT_EQ(pollAfter(25), ZSPMeterReader::read);
    const float shown = reader.level(0);
    EXPECT_NEAR(shown, displayOf(0.5f), 1e-3f);
    amplitude = 0.0f;
    EXPECT_EQ(pollAfter(24), ZSPMeterReader::tooEarly);
    EXPECT_EQ(reader.level(0), shown);
}

TEST_F(MeterReader, LevelsFallByTheRateAndAMutedChannelShowsNothingAtOnce) {
    reader.poll();
    pollAfter(25);
    const float loud = reader.level(0);
    ASSERT_GT(loud, 0.5f);
    amplitude = 0.0f;
    pollAfter(100);
    EXPECT_NEAR(reader.level(0), loud - 100.0f * 26.0f / 32767.0f, 1e-4f);
    reader.setFallRate(52);
    pollAfter(50);
    EXPECT_NEAR(reader.level(0), loud - 200.0f * 26.0f / 32767.0f, 1e-4f);

    amplitude = 0.5f;
    pollAfter(25);
    ASSERT_NEAR(reader.level(0), loud, 1e-3f);
    ZSPGainTable::instance().setMute(-1, 0, true);
    pollAfter(25);
    EXPECT_EQ(reader.level(0), 0.0f);
}

// Once everything the reader shows has fallen to nought, a sound that comes after a still
// while reaches the reader at its next look, on whichever meter the engine raises: a
// channel after its gains, a channel's input meter, an output bus.
TEST_F(MeterReader, AMeterRisingAfterALongRestIsReadAtTheNextPoll) {
    struct Riser {
        const char* what;
        bool inputMeter;
        float (*shown)(ZSPMeterReader&);
        float expected;
    };
    const Riser risers[] {
        { "a channel", false, [](ZSPMeterReader& r) { return r.level(0); }, displayOf(0.5f) },
        { "an input meter", true, [](ZSPMeterReader& r) { return r.level(0); }, displayOf(0.5f / centreGain) },
        { "an output bus", false, [](ZSPMeterReader& r) { return r.busLevel(0); }, displayOf(0.5f) },
    };
    reader.poll();
    for (const Riser& riser : risers) {
        SCOPED_TRACE(riser.what);
        VE_enableInputVu(0, riser.inputMeter ? 1 : 0);
        amplitude = 0.0f;
        int polls = 0;
        for (; polls < 400 && !reader.quiet(); ++polls) pollAfter(25);
        ASSERT_TRUE(reader.quiet());
        for (int still = 0; still < 5; ++still) {
            EXPECT_EQ(pollAfter(100), ZSPMeterReader::read);
            EXPECT_EQ(riser.shown(reader), 0.0f);
        }
        amplitude = 0.5f;
        EXPECT_EQ(pollAfter(100), ZSPMeterReader::read);
        EXPECT_FALSE(reader.quiet());
        EXPECT_NEAR(riser.shown(reader), riser.expected, 2e-3f);
        reader.peak(0);
    }
}

TEST_F(MeterReader, ReadingAPeakClearsItAndUnknownSlotsReadNothing) {
    reader.poll();
    pollAfter(25);
    EXPECT_NEAR(reader.peak(0), 0.5f * centreGain, 1e-3f);
    EXPECT_EQ(reader.peak(0), 0.0f) << "the read took the peak";
    amplitude = 0.25f;
    pollAfter(25);
    EXPECT_NEAR(reader.peak(0), 0.25f * centreGain, 1e-3f) << "only the newer peak";
    for (int slot : { 4, 600, -3 }) {
        EXPECT_EQ(reader.level(slot), 0.0f) << slot;
        EXPECT_EQ(reader.peak(slot), 0.0f) << slot;
    }
    EXPECT_EQ(reader.busLevel(2), 0.0f);
}

// A mixer that reads its meters through a reader on the test's clock.
class ReadingMixer : public ZSPMixerDevice {
public:
    mutable ClockedReader reader;

protected:
    ZSPMeterReader& meterReader() const override { return reader; }
    std::int64_t tickCount() const override { return reader.now; }
};

// Channel 0 of such a mixer, monitored, its meters shown; a tick plays a few blocks of the
// input level and lets the idle tick read the meters.
struct MixerMeters : ::testing::Test {
    MixerMeters() {
        channel->refreshParameters();
        VE_monitor(1, 0);
        mixer->enableChannelMeters(true);
    }
    ~MixerMeters() override {
        mixer->enableChannelMeters(false);
        mixer->release();
    }
    void tick(float input) {
        amplitude = input;
        session.render(4);
        mixer->reader.now += 25;
        mixer->idleTick();
    }

    testsupport::EngineSession session { MeterReader::options() };
    ReadingMixer* mixer { new ReadingMixer };
    ZSPChannel* channel { mixer->createChannel(0, false, false) };
};

TEST_F(MixerMeters, TheIdleTickShowsLevelsPeaksAndClipsOfEachChannel) {
    tick(0.5f);
    tick(0.5f);
    const int shown = channel->getParameterValue(ZSPChannel::meterId);
    EXPECT_NEAR(shown, displayOf(0.5f) * 32767, 1.0);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterMaxId), 0) << "without hold the hold stays down";
    const auto* peak = dynamic_cast<ZSPMeterFloatValue*>(channel->getParameter(ZSPChannel::peakId));
    ASSERT_NE(peak, nullptr);
    EXPECT_NEAR(peak->getFloat(), 0.5f * centreGain, 1e-3f);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::clipId), 0);
    mixer->getParameter(ZSPMixerDevice::meterHoldTag)->userSetValue(1);
    tick(2.0f);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::clipId), 1);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterMaxId), channel->getParameterValue(ZSPChannel::meterId));
}

TEST(MeterReaderLatency, TheDelayFollowsTheOutputLatencyWithinItsBounds) {
    const struct {
        int frames;
        int rows;
    } cases[] { { rate / 20, 0 }, { rate / 10, 4 }, { rate * 3, 80 } };
    for (const auto& c : cases) {
        testsupport::EngineSession session { MeterReader::options(c.frames) };
        ClockedReader reader;
        EXPECT_EQ(reader.poll(), ZSPMeterReader::reconfigured);
        EXPECT_EQ(reader.getRingLength(), c.rows) << c.frames;
    }
}

// With 100 ms of output latency the meters show what was read four polls earlier.
TEST(MeterReaderLatency, TheRingShowsLevelsOneRingLengthLate) {
    testsupport::EngineSession session { MeterReader::options(rate / 10) };
    ZSPMixerDevice* mixer = new ZSPMixerDevice;
    mixer->createChannel(0, false, false)->refreshParameters();
    VE_monitor(1, 0);
    amplitude = 0.5f;
    ClockedReader reader;
    reader.poll();
    ASSERT_EQ(reader.getRingLength(), 4);
    for (int poll = 1; poll <= 4; ++poll) {
        session.render(4);
        reader.now += 25;
        ASSERT_EQ(reader.poll(), ZSPMeterReader::read);
        if (poll < 4)
            EXPECT_EQ(reader.level(0), 0.0f) << poll;
        else
            EXPECT_NEAR(reader.level(0), displayOf(0.5f), 1e-3f);
    }
    // A gap of two intervals writes two rows: the level moves on by two.
    amplitude = 0.0f;
    session.render(4);
    reader.now += 50;
    reader.poll();
    EXPECT_NEAR(reader.level(0), displayOf(0.5f), 1e-3f) << "rows 3 and 4 of the loud time";
    // The reader is quiet only once the level has fallen to nought and the ring holds nothing else.
    EXPECT_FALSE(reader.quiet());
    int polls = 0;
    for (; polls < 200 && !reader.quiet(); ++polls) {
        session.render(4);
        reader.now += polls % 3 == 0 ? 75 : 25;
        ASSERT_EQ(reader.poll(), ZSPMeterReader::read);
        const bool quiet = reader.quiet();
        const float level = reader.level(0);
        // A peak not yet taken keeps the reader from quiet: the meters would still show it.
        const float peak = reader.peak(0);
        if (quiet) {
            EXPECT_EQ(level + peak, 0.0f) << polls;
        }
    }
    EXPECT_TRUE(reader.quiet());
    amplitude = 0.5f;
    session.render(4);
    reader.now += 25;
    reader.poll();
    EXPECT_FALSE(reader.quiet()) << "a sound ends the quiet before the meters show it";
    mixer->release();
}

// A quiet reader leaves the meters as the last pass showed them: at nought once the level
// has fallen, and a new sound is shown at the next tick.
TEST_F(MixerMeters, AQuietReaderLeavesTheMetersAtNoughtUntilTheNextSound) {
    tick(0.5f);
    tick(0.5f);
    const int loud = channel->getParameterValue(ZSPChannel::meterId);
    ASSERT_GT(loud, 0);
    int ticks = 0;
    tick(0.0f);
    EXPECT_GT(channel->getParameterValue(ZSPChannel::meterId), 0) << "the level falls at its rate";
    for (; ticks < 200 && !mixer->reader.quiet(); ++ticks) tick(0.0f);
    ASSERT_TRUE(mixer->reader.quiet());
    EXPECT_GT(ticks, 10) << "the meter fell over many ticks";
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterId), 0);
    tick(0.0f);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterId), 0);
    tick(0.5f);
    EXPECT_NEAR(channel->getParameterValue(ZSPChannel::meterId), displayOf(0.5f) * 32767, 1.0);
}

// A held peak stays for the hold time set, then falls to the level.
TEST_F(MixerMeters, AHeldPeakFallsAfterTheHoldTime) {
    mixer->getParameter(ZSPMixerDevice::meterHoldTag)->userSetValue(1);
    tick(0.0f);
    mixer->setMeterHoldTime(1000);
    EXPECT_EQ(mixer->getMeterHoldTime(), 1000);
    const std::int64_t start = mixer->reader.now;
    tick(1.0f);
    const int loud = channel->getParameterValue(ZSPChannel::meterMaxId);
    ASSERT_GT(loud, 0);
    float quiet = 0.1f;
    while (mixer->reader.now + 25 < start + 1000) {
        tick(quiet);
        quiet = quiet == 0.1f ? 0.05f : 0.1f;
        ASSERT_EQ(channel->getParameterValue(ZSPChannel::meterMaxId), loud) << mixer->reader.now - start;
    }
    for (int round = 0; round < 4; ++round) {
        tick(quiet);
        quiet = quiet == 0.1f ? 0.05f : 0.1f;
    }
    EXPECT_LT(channel->getParameterValue(ZSPChannel::meterMaxId), loud) << "the hold fell after 1 s";
    for (const auto& [asked, kept] : { std::pair { 100, 500 }, std::pair { 40000, 30000 } }) {
        mixer->setMeterHoldTime(asked);
        EXPECT_EQ(mixer->getMeterHoldTime(), kept);
    }
}

}  // namespace

// Standing quiet, the reader leaves the engine's configuration alone until a meter rises: a
// channel added meanwhile (a track made while stopped) must not hold back the first sound,
// which the next tick shows as it would have had the change been seen when it was made.
TEST_F(MixerMeters, ASoundAfterAChannelWasAddedWhileQuietShowsAtTheNextTick) {
    tick(0.5f);
    for (int ticks = 0; ticks < 200 && !mixer->reader.quiet(); ++ticks) tick(0.0f);
    ASSERT_TRUE(mixer->reader.quiet());
    ASSERT_EQ(channel->getParameterValue(ZSPChannel::meterId), 0);
    VE_addChannels(2);
    ZSPChannel* added = mixer->createChannel(1, false, false);
    added->refreshParameters();
    for (int still = 0; still < 3; ++still) {
        tick(0.0f);
        EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterId), 0);
        EXPECT_EQ(added->getParameterValue(ZSPChannel::meterId), 0) << "the new channel's meter shows nought";
    }
    tick(0.5f);
    EXPECT_NEAR(channel->getParameterValue(ZSPChannel::meterId), displayOf(0.5f) * 32767, 1.0);
    EXPECT_FALSE(mixer->reader.quiet());
}

// With a ring the first sound after such a change shows one ring length late, as always.
TEST(MeterReaderLatency, ASoundAfterAChangeWhileQuietShowsOneRingLengthLate) {
    testsupport::EngineSession session { MeterReader::options(rate / 10) };
    ZSPMixerDevice* mixer = new ZSPMixerDevice;
    mixer->createChannel(0, false, false)->refreshParameters();
    VE_monitor(1, 0);
    amplitude = 0.0f;
    ClockedReader reader;
    reader.poll();
    ASSERT_EQ(reader.getRingLength(), 4);
    const auto pollAfter = [&](int milliseconds) {
        session.render(4);
        reader.now += milliseconds;
        return reader.poll();
    };
    for (int polls = 0; polls < 50 && !reader.quiet(); ++polls) pollAfter(25);
    ASSERT_TRUE(reader.quiet());
    VE_addChannels(1);
    pollAfter(100);
    amplitude = 0.5f;
    for (int poll = 1; poll <= 4; ++poll) {
        ASSERT_EQ(pollAfter(25), ZSPMeterReader::read) << poll;
        if (poll < 4)
            EXPECT_EQ(reader.level(0), 0.0f) << poll;
        else
            EXPECT_NEAR(reader.level(0), displayOf(0.5f), 1e-3f);
    }
    mixer->release();
}
