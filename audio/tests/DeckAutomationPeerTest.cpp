// Automation written while the transport runs is heard as written when read: the deck's
// fixture plays a sox tone through a dummy jackd and jack_capture records what the engine plays.

#include "audio/tests/DeckPlaybackFixture.h"

namespace {

// Root mean square of the samples from `from` for `count`.
double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

}  // namespace

// With Write on, the user's fader moves while the transport runs become automation points;
// with Read on, the player, the feeder and the engine play them back: the fader follows and
// every half second after a point is heard at its written level.
TEST_F(DeckPlaybackPeerTest, VolumeWrittenWhilePlayingIsHeardWhenRead) {
    constexpr double toneStart { 0.25 };
    constexpr double firstPoint { 0.4 };
    constexpr double heldPoint { 1.3 };
    constexpr double lowerPoint { 1.4 };
    constexpr double end { 2.6 };
    constexpr int lowered { 16000 };
    const std::string tone = sox("long.wav", "-r 48000 -b 16 -c 1", "synth 3 sine 440 vol 0.5");
    FSharedHolder<PAudioClip> clip = clipOf(tone);
    trackFolder = addTrack(clip.get(), { toneStart });
    // The automation player is there before the tracks, as the program's start-up makes it.
    if (!MAutomationPlayer::get()) MAutomationPlayer::startUp();
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    ZSPChannel* channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr);

    // The track's own automation follows its channel.
    MAutomationTrackEvent* lane = trackFolder->getAutomationTrackEvent();
    ASSERT_NE(lane, nullptr);
    MAutomationTrack& track = *lane->getAutomationTrack();
    ASSERT_EQ(channel->getAutomation(), &track.getAutomation());
    UValue* volume = channel->getParameter(ZSPChannel::volumeId);
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_NE(mixer, nullptr);

    // Write: the user sets the fader at three moments of the running transport.
    track.getAutomation().setWrite(true);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    const auto at = [&](double seconds) {
        return testsupport::waitUntil([&] { return deck->transportSeconds() >= seconds; }, std::chrono::seconds(30),
                                      std::chrono::milliseconds(2));
    };
    const struct {
        double time;
        int level;
    } moves[] { { firstPoint, ZSPGainTable::defaultVolume },
                { heldPoint, ZSPGainTable::defaultVolume },
                { lowerPoint, lowered } };
    for (const auto& move : moves) {
        ASSERT_TRUE(at(move.time)) << move.time;
        volume->userSetValue(move.level);
    }
    ASSERT_TRUE(at(end));
    transport.stop();
    transport.waitForCommands();
    track.getAutomation().setWrite(false);
    const std::vector<MParamEvent*> points = MAutoReduction::pointsOf(*lane->getPointList(), ZSPChannel::volumeId);
    ASSERT_GE(points.size(), 2u) << "the moves were written";
    EXPECT_NEAR(points.front()->getStart(), firstPoint, 0.2);
    EXPECT_NEAR(points.back()->getStart(), lowerPoint, 0.2);

    std::vector<std::pair<double, float>> written;
    for (const MParamEvent* point : points) written.emplace_back(point->getStart(), point->getValue());

    // Saved and reopened: the reopened track's automation holds the same points and drives the channel.
    trackFolder = reopen(trackFolder, clip.get());
    ASSERT_NE(trackFolder, nullptr);
    deck->idleTick();
    channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr);
    lane = trackFolder->getAutomationTrackEvent();
    ASSERT_NE(lane, nullptr);
    MAutomationTrack& reopened = *lane->getAutomationTrack();
    ASSERT_EQ(channel->getAutomation(), &reopened.getAutomation());
    std::vector<std::pair<double, float>> read;
    for (const MParamEvent* point : MAutoReduction::pointsOf(*lane->getPointList(), ZSPChannel::volumeId))
        read.emplace_back(point->getStart(), point->getValue());
    EXPECT_EQ(read, written) << "the written points survive the stored form";
    volume = channel->getParameter(ZSPChannel::volumeId);

    // Read: the fader starts elsewhere; only the automation can bring the levels back.
    volume->userSetValue(2000);
    reopened.getAutomation().setRead(true);
    JackCapture capture(server.name(), JackServer::rate * 60);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    ASSERT_TRUE(at((firstPoint + heldPoint) / 2));
    auto* tick = new FMessage(ZSPMixerDevice::idleMessage);
    mixer->handleMessage(tick);
    EXPECT_EQ(volume->getValue(), ZSPGainTable::defaultVolume) << "the fader follows the automation";
    ASSERT_TRUE(at(end));
    mixer->handleMessage(tick);
    tick->release();
    EXPECT_NEAR(volume->getValue(), lowered, 2) << "and moves with it";
    ASSERT_TRUE(heardFor(capture, end - toneStart)) << "captured " << capture.captured() << " samples";
    transport.stop();
    transport.waitForCommands();

    // The capture's first sound is the tone's start; each half second after a point holds its level.
    const std::vector<float> got = capture.samples();
    const std::size_t heard = firstSound(got);
    ASSERT_LT(heard, got.size());
    const double sourceRms = 0.5 / std::sqrt(2.0);
    const auto gainOf = [](int level) {
        const ZSPGainTable::Gains gains =
            ZSPGainTable::instance().panLaw(level, ZSPGainTable::centrePan, ZSPGainTable::panZero);
        return gains.left / 16384.0;
    };
    const struct {
        double from;
        int level;
    } windows[] { { firstPoint + 0.1, ZSPGainTable::defaultVolume },
                  { lowerPoint + 0.1, lowered },
                  { lowerPoint + 0.6, lowered } };
    const auto half = static_cast<std::size_t>(JackServer::rate / 2);
    for (const auto& window : windows) {
        const auto from = heard + static_cast<std::size_t>((window.from - toneStart) * JackServer::rate);
        ASSERT_LE(from + half, got.size()) << window.from;
        const double level = decibels(rmsOf(got, from, half) / sourceRms);
        EXPECT_NEAR(level, decibels(gainOf(window.level)), 0.5) << "half a second from " << window.from << " s";
    }
}

namespace {

// Three levels written as the mixer's fader writes them, each held about a second, the
// first set on the fader before the transport starts. A drag is a touch: the value locked,
// the level it starts from reported, the moves, and at the release the level it ends on.
// The track is then read from zero with Read switched on while the transport stands and
// the fader back at its rest position: every stretch must be heard at its written level
// within a tenth of a decibel (the RMS of a steady sine), from its start, in its middle
// and up to its end, the first from the first sample of the written range.
class HeldLevelsPeerTest : public DeckPlaybackPeerTest {
protected:
    static constexpr double end { 3.8 };
    static constexpr double moveSeconds { 0.05 };
    static constexpr int moves { 5 };
    static constexpr double window { 0.2 };
    // Past a drag's last move, for the engine's block in which it was made.
    static constexpr double settle { 0.03 };

    struct Held {
        double from;
        int level;
    };

    static int faderAt(double db) { return ZSPVolumeScale::gainToFader(std::pow(10.0, db / 20.0)); }
    static double decibelsOf(int level) {
        const ZSPGainTable::Gains gains =
            ZSPGainTable::instance().panLaw(level, ZSPGainTable::centrePan, ZSPGainTable::panZero);
        return decibels(gains.left / 16384.0);
    }
    bool at(double seconds) const {
        return testsupport::waitUntil([&] { return deck->transportSeconds() >= seconds; }, std::chrono::seconds(30),
                                      std::chrono::milliseconds(2));
    }
    // With one touch the mouse stays down from the first level to the end.
    void writeAndRead(bool oneTouch);

    const Held held[3] { { 0.0, faderAt(-6.0) }, { 1.0, faderAt(-30.0) }, { 2.4, faderAt(0.0) } };
};

void HeldLevelsPeerTest::writeAndRead(bool oneTouch) {
    FSharedHolder<PAudioClip> clip = clipOf(sox("held.wav", "-r 48000 -b 16 -c 1", "synth 4 sine 440 vol 0.5"));
    trackFolder = addTrack(clip.get(), { 0.0 });
    if (!MAutomationPlayer::get()) MAutomationPlayer::startUp();
    ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
    ASSERT_TRUE(trackFolder->activate());
    deck->idleTick();
    ZSPChannel* channel = deck->channelOnNumber(0);
    ASSERT_NE(channel, nullptr);
    MAutomationTrackEvent* lane = trackFolder->getAutomationTrackEvent();
    ASSERT_NE(lane, nullptr);
    MAutomationTrack& track = *lane->getAutomationTrack();
    UValue* volume = channel->getParameter(ZSPChannel::volumeId);

    // Write: the first level stands on the fader before the start.
    track.getAutomation().setWrite(true);
    volume->userSetValue(held[0].level);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    transport.start();
    const auto press = [&] {
        volume->lockUserEdit();
        volume->userSetValue(volume->getValue());
    };
    const auto release = [&] {
        volume->unlockUserEdit();
        volume->userSetValue(volume->getValue());
    };
    if (oneTouch) {
        ASSERT_TRUE(at(held[1].from / 2));
        press();
    }
    for (std::size_t k = 1; k < std::size(held); ++k) {
        ASSERT_TRUE(at(held[k].from)) << held[k].from;
        if (!oneTouch) press();
        const int from = volume->getValue();
        for (int step = 1; step <= moves; ++step) {
            ASSERT_TRUE(at(held[k].from + moveSeconds * step / moves));
            volume->userSetValue(from + (held[k].level - from) * step / moves);
        }
        const bool last = k + 1 == std::size(held);
        if (oneTouch && !last) continue;
        ASSERT_TRUE(at((last ? end : held[k + 1].from) - 0.2));
        release();
    }
    ASSERT_TRUE(at(end));
    transport.stop();
    transport.waitForCommands();
    deck->idleTick();
    track.getAutomation().setWrite(false);
    std::ostringstream written;
    for (const MParamEvent* point : MAutoReduction::pointsOf(*lane->getPointList(), ZSPChannel::volumeId))
        written << " (" << point->getStart() << ", " << point->getValue() * ZSPVolumeValue::maxPosition << ")";

    // Read: back at zero with the fader at rest, Read on while the transport stands, start.
    volume->userSetValue(ZSPGainTable::defaultVolume);
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    track.getAutomation().setRead(true);
    JackCapture capture(server.name(), JackServer::rate * 60);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    transport.start();
    ASSERT_TRUE(at(end));
    ASSERT_TRUE(heardFor(capture, end)) << "captured " << capture.captured() << " samples";
    transport.stop();
    transport.waitForCommands();

    const std::vector<float> got = capture.samples();
    const std::size_t heard = firstSound(got);
    ASSERT_LT(heard, got.size());
    const double sourceRms = 0.5 / std::sqrt(2.0);
    const auto count = static_cast<std::size_t>(window * JackServer::rate);
    for (std::size_t k = 0; k < std::size(held); ++k) {
        const double start = k == 0 ? 0.0 : held[k].from + moveSeconds + settle;
        const double stop = (k + 1 < std::size(held) ? held[k + 1].from : end) - settle;
        for (const double from : { start, (start + stop - window) / 2, stop - window }) {
            const auto sample = heard + static_cast<std::size_t>(from * JackServer::rate);
            ASSERT_LE(sample + count, got.size()) << from;
            EXPECT_NEAR(decibels(rmsOf(got, sample, count) / sourceRms), decibelsOf(held[k].level), 0.1)
                << "level " << k << ", " << window << " s from " << from << " s; written:" << written.str();
        }
    }
}

}  // namespace

TEST_F(HeldLevelsPeerTest, LevelsWrittenByATouchEachAreHeardAtTheirLevelsWhenRead) {
    writeAndRead(false);
}

TEST_F(HeldLevelsPeerTest, LevelsHeldWithinOneTouchAreHeardAtTheirLevelsWhenRead) {
    writeAndRead(true);
}
