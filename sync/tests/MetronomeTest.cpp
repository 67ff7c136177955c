// The metronome on a running transport (fake clock), read through the log of
// its engine calls: the beat grid and its high first beats, 6/8, the precount
// before the punch-in, the count-in before the start at the left locator, and
// the clicks across a cycle jump.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "midi/PMidiDriverOutSocket.h"
#include "sync/TMetronome.h"
#include "sync/tests/GeneratorFixture.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "zspdll/VeCallLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

struct Click {
    std::int64_t kind;
    std::int64_t position;
};

class MetronomeTest : public generatortest::GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        metronome = new TMetronome();
        studio->addDevice(metronome, 0);
        metronome->release();
        // Settings outlive a studio: each test starts from the defaults.
        setting(TMetronome::inPlayKey, 1);
        setting(TMetronome::inRecordKey, 1);
    }
    void TearDown() override {
        metronome->deactivate();
        GeneratorTest::TearDown();
    }
    void setting(const char* key, std::int32_t value) {
        studio->writeIntSetting(metronome->getNameText().getChars(), key, value);
    }
    void switchOn() {
        ASSERT_TRUE(metronome->activate());
        FMessage on(TMetronome::activateMessage);
        ASSERT_EQ(metronome->handleMessage(&on), 1);
        ASSERT_TRUE(metronome->isSwitchedOn());
    }
    // The clicks in play, without the stop's.
    std::vector<Click> clicks() const {
        std::vector<Click> made;
        for (const auto& call : log.callsTo("VE_click"))
            if (call.integer(0) >= 0) made.push_back({ call.integer(0), call.integer(1) });
        return made;
    }
    static std::vector<std::int64_t> kindsOf(const std::vector<Click>& made) {
        std::vector<std::int64_t> kinds;
        for (const Click& click : made) kinds.push_back(click.kind);
        return kinds;
    }

    zsp::VeCallLog log;
    TMetronome* metronome { nullptr };
};

TEST_F(MetronomeTest, FourFourAt120ClicksEveryHalfSecondTheFirstOfEachBarHigh) {
    switchOn();
    const std::vector<std::string> onCalls { log.calls().at(0).name, log.calls().at(1).name };
    EXPECT_EQ(onCalls, (std::vector<std::string> { "VE_makeClick", "VE_setClickVolume" }));
    EXPECT_EQ(log.callsTo("VE_setClickVolume").at(0).integer(0), 16383);
    locateTo(0.0);
    startRunning();
    run(3.0);
    const std::vector<Click> made = clicks();
    ASSERT_GE(made.size(), 6u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].position, static_cast<std::int64_t>(i) * 22050) << "click " << i;
        EXPECT_EQ(made[i].kind, i % 4 == 0 ? TMetronome::highClick : TMetronome::lowClick) << "click " << i;
    }
    transport->stop();
    run(0.04);
    const auto stops = log.callsTo("VE_click");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().integer(0), -1) << "the stop silences the click";
}

// Switched on while the transport stands, and started where it stands with no locate
// between: the clicks begin where playing begins, on the beat there when the position lies on
// one, else on the next.
TEST_F(MetronomeTest, SwitchedOnWhileStoppedTheClicksBeginWherePlayBegins) {
    const struct {
        double from;
        std::int64_t firstPosition;
        std::int64_t firstKind;
    } cases[] { { 0.0, 0, TMetronome::highClick },
                { 0.5, 22050, TMetronome::lowClick },
                { 0.3, 22050, TMetronome::lowClick },
                { 1.8, 88200, TMetronome::highClick } };
    for (const auto& c : cases) {
        locateTo(c.from);
        log.clear();
        switchOn();
        startRunning();
        run(0.6);
        const std::vector<Click> made = clicks();
        ASSERT_FALSE(made.empty()) << "from " << c.from;
        EXPECT_EQ(made[0].position, c.firstPosition) << "from " << c.from;
        EXPECT_EQ(made[0].kind, c.firstKind) << "from " << c.from;
        transport->stop();
        run(0.04);
        FMessage off(TMetronome::deactivateMessage);
        metronome->handleMessage(&off);
    }
}

TEST_F(MetronomeTest, TheMidiClickIsANoteOnChannel10HighThenLowAsMidoReadsIt) {
    PMidiDevice::storePort(metronome->getNameText().getChars(), PMidiDevice::outputDeviceKey,
                           PMidiDevice::outputPortKey, loopback->getOutSocket(0));
    switchOn();
    locateTo(0.0);
    startRunning();
    run(0.6);
    const std::vector<generatortest::Sent> notes = sent();
    ASSERT_GE(notes.size(), 4u);
    const std::vector<std::string> decoded = generatortest::decodedByMido(notes);
    EXPECT_EQ(decoded[0], "note_on channel=9 note=60 velocity=100");
    EXPECT_NEAR(transport->toTransportTime(notes[0].due), 0.0, 1e-9);
    EXPECT_EQ(decoded[1].rfind("note_off channel=9 note=60", 0), 0u) << decoded[1];
    EXPECT_NEAR(notes[1].due - notes[0].due, TMetronome::noteLength, 1e-9);
    EXPECT_EQ(decoded[2], "note_on channel=9 note=60 velocity=80");
    EXPECT_NEAR(transport->toTransportTime(notes[2].due), 0.5, 1e-9);
}

TEST_F(MetronomeTest, SixEightClicksSixEighthNotesABar) {
    transport->setSignature(0, 6, 8);
    switchOn();
    locateTo(0.0);
    startRunning();
    run(2.0);
    const std::vector<Click> made = clicks();
    ASSERT_GE(made.size(), 7u);
    const std::vector<std::int64_t> kinds = kindsOf(made);
    EXPECT_EQ(std::vector<std::int64_t>(kinds.begin(), kinds.begin() + 7),
              (std::vector<std::int64_t> { 0, 1, 1, 1, 1, 1, 0 }));
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i].position, static_cast<std::int64_t>(i) * 11025) << "click " << i;
}

// A project activated while the clicks run replaces the transport's signature
// track: the metronome lets the old one go and places the clicks by the new one.
TEST_F(MetronomeTest, ASignatureTrackReplacedWhileRunningPlacesTheFollowingClicks) {
    switchOn();
    locateTo(0.0);
    startRunning();
    run(1.0);
    FSharedHolder<TSignatureTrack> threeFour(new TSignatureTrack(3, 4));
    transport->setSignatureTrack(threeFour.get());
    EXPECT_EQ(metronome->getSignatureTrack(), threeFour.get());
    run(3.5);
    std::vector<Click> later;
    for (const Click& click : clicks())
        if (click.position > 55125) later.push_back(click);
    ASSERT_GE(later.size(), 6u);
    for (const Click& click : later) {
        const bool barStart = click.position % 66150 == 0;
        EXPECT_EQ(click.kind, barStart ? TMetronome::highClick : TMetronome::lowClick) << "at " << click.position;
    }
    transport->setSignatureTrack(nullptr);
    EXPECT_EQ(metronome->getSignatureTrack(), transport->getSignatureTrack()) << "the stand-in track is followed too";
}

TEST_F(MetronomeTest, ALocateBetweenBeatsClicksFirstOnTheNextBeat) {
    switchOn();
    locateTo(0.7);
    startRunning();
    run(1.0);
    const std::vector<Click> made = clicks();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].position, 44100) << "beat 2 of bar 1, at 1 s";
    EXPECT_EQ(made[0].kind, TMetronome::lowClick);
}

TEST_F(MetronomeTest, WithoutInPlayThePrecountStartsTwoBarsBeforeThePunchInBar) {
    setting(TMetronome::inPlayKey, 0);
    setting(TMetronome::inRecordKey, 0);
    // Bar 8 starts at 16 s; the punch-in lies inside it.
    transport->setPunchInTime(TTime(TTimeDomain::secondsDomain, 17.0));
    transport->setPunchIn(true);
    switchOn();
    locateTo(0.0);
    startRunning();
    run(18.0);
    const std::vector<Click> made = clicks();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.front().position, 12 * 44100) << "two bars before bar 8";
    EXPECT_EQ(made.front().kind, TMetronome::highClick);
    EXPECT_EQ(made.back().position, 16 * 44100 + 22050) << "the last before the punch-in";
    EXPECT_EQ(made.size(), 10u);
}

TEST_F(MetronomeTest, ACountInIn34At60GivesSixClicksASecondApartThenStartsAtTheLeftLocator) {
    auto* slow = new TTempoTrack(60.0f);
    transport->setTempoTrack(slow);
    slow->release();
    transport->setSignature(0, 3, 4);
    transport->setLocators(TTime(TTimeDomain::secondsDomain, 3.0), TTime(TTimeDomain::secondsDomain, 9.0));
    switchOn();
    log.clear();
    auto asked = std::async(std::launch::async, [&] {
        FMessage countIn(TMetronome::countInMessage);
        return metronome->handleMessage(&countIn);
    });
    while (asked.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) run(0.02);
    ASSERT_EQ(asked.get(), 1);
    EXPECT_EQ(metronome->getState(), TMetronome::countingIn);
    run(8.0);
    const auto at = log.callsTo("VE_samplePosAtNanoSeconds");
    const auto inStop = log.callsTo("VE_clickInStop");
    ASSERT_EQ(at.size(), 6u);
    ASSERT_EQ(inStop.size(), 6u);
    const double first = at[0].real(0) / 1e9;
    std::vector<std::int64_t> kinds;
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(at[i].real(0) / 1e9 - first, static_cast<double>(i), 1e-9) << "count-in click " << i;
        kinds.push_back(inStop[i].integer(0));
    }
    EXPECT_EQ(kinds, (std::vector<std::int64_t> { 0, 1, 1, 0, 1, 1 }));
    ASSERT_EQ(transport->getRunState(), TGTransport::running);
    EXPECT_NEAR(transport->toReferenceTime(3.0), first + 6.0, 1e-9) << "the left locator plays six seconds on";
    const std::vector<Click> made = clicks();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].position, 3 * 44100) << "the song clicks go on from the left locator";
}

TEST_F(MetronomeTest, CycleClicksGoOnSeamlesslyAcrossTheJump) {
    transport->setLocators(TTime(TTimeDomain::secondsDomain, 0.0), TTime(TTimeDomain::secondsDomain, 2.0));
    transport->setCycle(true);
    switchOn();
    locateTo(0.0);
    startRunning();
    run(5.0);
    const std::vector<Click> made = clicks();
    ASSERT_GE(made.size(), 9u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].position, static_cast<std::int64_t>(i) * 22050) << "click " << i;
        EXPECT_EQ(made[i].kind, i % 4 == 0 ? TMetronome::highClick : TMetronome::lowClick) << "click " << i;
    }
}

}  // namespace
