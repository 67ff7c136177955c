// The MIDI clock generator on a running transport (fake clock), sending to
// the loopback interface, each message read back by mido: the Song Position
// Pointer of a locate and the clock that follows, Start or Continue, the
// clock rate, bar-aligned starts, and a generator with no send ports.

#include "collect/FMessage.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "storage/FDefaultPool.h"
#include "sync/SyncSendPorts.h"
#include "sync/TMCLGenerator.h"
#include "sync/tests/GeneratorFixture.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using generatortest::Sent;

class MidiClockGeneratorTest : public generatortest::GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        TMCLGenerator::setAlwaysStart(false);
        storeSendPort(TMCLGenerator::sendPortsKey);
        generator = new TMCLGenerator();
        studio->addDevice(generator, 0);
        generator->release();
        FMessage activate(TMCLGenerator::clockActivateMessage);
        ASSERT_EQ(generator->handleMessage(&activate), 1);
        ASSERT_TRUE(generator->isSending());
    }
    void TearDown() override {
        generator->deactivate();
        TMCLGenerator::setAlwaysStart(false);
        syncsendports::storePairs(TMCLGenerator::sendPortsKey, nullptr, 0);
        GeneratorTest::TearDown();
    }
    double secondsOfTicks(double ticks) const { return transport->ticksToSeconds(ticks); }
    // The song tick a message was due at.
    double tickOf(const Sent& message) const {
        return transport->secondsToTicks(transport->toTransportTime(message.due));
    }
    static std::vector<Sent> clocksOf(const std::vector<Sent>& messages) {
        std::vector<Sent> clocks;
        for (const Sent& message : messages)
            if (message.bytes == std::vector<std::uint8_t> { TMCLGenerator::timingClock }) clocks.push_back(message);
        return clocks;
    }

    TMCLGenerator* generator { nullptr };
};

TEST_F(MidiClockGeneratorTest, ALocateToTick1000SendsSongPosition9AndTheNextClockFallsOnTick1080) {
    locateTo(secondsOfTicks(1000.0));
    const std::vector<Sent> located = sent();
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(generatortest::decodedByMido(located).at(0), "songpos pos=9");

    startRunning();
    run(0.5);
    const std::vector<Sent> playing = sent();
    ASSERT_GE(playing.size(), 2u);
    EXPECT_EQ(generatortest::decodedByMido({ playing[0] }).at(0), "continue");
    EXPECT_NEAR(tickOf(playing[0]), 1080.0, 1e-6);
    const std::vector<Sent> clocks = clocksOf(playing);
    ASSERT_FALSE(clocks.empty());
    EXPECT_NEAR(tickOf(clocks[0]), 1080.0, 1e-6);
    EXPECT_NEAR(tickOf(clocks[1]), 1100.0, 1e-6);
}

TEST_F(MidiClockGeneratorTest, StartFromTheTopIsStartElsewhereContinueUnlessAlwaysStart) {
    struct Case {
        const char* name;
        double ticks;
        bool alwaysStart;
        const char* first;
        double firstClockTick;
    };
    const Case cases[] {
        { "from tick 0", 0.0, false, "start", 0.0 },
        { "from tick 960", 960.0, false, "continue", 960.0 },
        { "from tick 960 with start always: the bar of a beat", 960.0, true, "start", 0.0 },
        { "from tick 2000 with start always: the next bar", 2000.0, true, "start", 3840.0 },
    };
    for (const Case& c : cases) {
        TMCLGenerator::setAlwaysStart(c.alwaysStart);
        locateTo(secondsOfTicks(c.ticks));
        const std::vector<Sent> located = sent();
        EXPECT_EQ(located.size(), c.alwaysStart ? 0u : 1u) << c.name << ": a song position only without start always";
        startRunning();
        const std::vector<Sent> playing = sentOnceAny();
        ASSERT_FALSE(playing.empty()) << c.name;
        EXPECT_EQ(generatortest::decodedByMido({ playing[0] }).at(0), c.first) << c.name;
        EXPECT_NEAR(tickOf(playing[0]), c.firstClockTick, 1e-6) << c.name;
        EXPECT_EQ(generator->getNextClockPosition() >= c.firstClockTick, true) << c.name;
        transport->stop();
        run(0.04);
        const std::vector<Sent> stopped = sent();
        ASSERT_FALSE(stopped.empty()) << c.name;
        EXPECT_EQ(generatortest::decodedByMido({ stopped.back() }).at(0), "stop") << c.name;
    }
}

TEST_F(MidiClockGeneratorTest, At120BpmFortyEightClocksASecondEvenlySpaced) {
    locateTo(0.0);
    sent();
    startRunning();
    run(2.0);
    const std::vector<Sent> clocks = clocksOf(sent());
    ASSERT_GE(clocks.size(), 60u);
    const double first = clocks[0].due;
    int inFirstSecond = 0;
    for (std::size_t i = 0; i < clocks.size(); ++i) {
        if (clocks[i].due < first + 1.0 - 1e-9) ++inFirstSecond;
        EXPECT_NEAR(clocks[i].due - first, static_cast<double>(i) / 48.0, 1e-9) << "clock " << i;
    }
    EXPECT_EQ(inFirstSecond, 48);
    const std::vector<std::string> decoded = generatortest::decodedByMido(clocks);
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), "clock"), static_cast<long>(clocks.size()));
}

TEST_F(MidiClockGeneratorTest, ClocksAreStampedNoMoreThanAQuarterSecondAhead) {
    locateTo(0.0);
    sent();
    startRunning();
    for (int step = 0; step < 50; ++step) {
        run(0.02);
        const double now = transport->getClockNow();
        for (const Sent& message : sent()) EXPECT_LE(message.due, now + TMCLGenerator::lookAhead + 1e-9);
    }
}

TEST_F(MidiClockGeneratorTest, ATempoEditThatPutsTheClockBehindSendsAtMostASecondAndGoesOnFromNow) {
    locateTo(0.0);
    startRunning();
    run(5.0);
    sent();
    // Twice the tempo: the ticks ahead now fall 2.5 s in the past.
    auto* faster = new TTempoTrack(240.0f);
    transport->setTempoTrack(faster);
    faster->release();
    run(0.02);
    const double now = transport->getClockNow();
    const std::vector<Sent> clocks = clocksOf(sent());
    ASSERT_FALSE(clocks.empty());
    EXPECT_LE(clocks.size(), static_cast<std::size_t>((TMCLGenerator::catchUpLimit + 0.3) * 96));
    EXPECT_GE(clocks.front().due, now - TMCLGenerator::catchUpLimit);
    run(1.0);
    const std::vector<Sent> after = clocksOf(sent());
    ASSERT_GT(after.size(), 90u);
    EXPECT_NEAR(after[1].due - after[0].due, 1.0 / 96.0, 1e-9) << "96 clocks a second at 240 BPM";
}

TEST_F(MidiClockGeneratorTest, ThePreferenceOnTheTransportPageSwitchesBarAlignedStarts) {
    auto* manager = new GPreferenceManager;
    ASSERT_TRUE(TMCLGenerator::addPreference());
    const char* const path[] { "Transport", "Always Use MIDI Clock Start", nullptr };
    auto* preference = dynamic_cast<GPreferenceValue*>(manager->getPreference(path));
    ASSERT_NE(preference, nullptr);
    FDefaultPool::getGlobal()->setInt("Transport", "Use MIDI Clock Start Always", 1);
    preference->loadDefault();
    EXPECT_TRUE(TMCLGenerator::isAlwaysStart());
    locateTo(secondsOfTicks(960.0));
    EXPECT_TRUE(sent().empty()) << "no song position with the preference on";
    startRunning();
    const std::vector<Sent> started = sentOnceAny();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(generatortest::decodedByMido({ started.at(0) }).at(0), "start");
    FDefaultPool::getGlobal()->setInt("Transport", "Use MIDI Clock Start Always", 0);
    preference->loadDefault();
    EXPECT_FALSE(TMCLGenerator::isAlwaysStart());
    manager->release();
}

TEST_F(MidiClockGeneratorTest, WithoutSendPortsTheGeneratorStaysSilent) {
    generator->deactivate();
    EXPECT_EQ(generatortest::decodedByMido(sent()), std::vector<std::string> { "stop" }) << "leaving stops the gear";
    syncsendports::storePairs(TMCLGenerator::sendPortsKey, nullptr, 0);
    ASSERT_TRUE(generator->activate());
    EXPECT_FALSE(generator->isSending());
    locateTo(1.0);
    startRunning();
    run(0.5);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
