#include "zspmixer/ZSPDeck.h"

#include "devices/PPort.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPreviewer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double nanoseconds { 1e9 };
constexpr double slowestFollowedSpeed { 0.8 };
constexpr double fastestFollowedSpeed { 1.2 };
constexpr double slowestSpeed { 0.5 };
constexpr double fastestSpeed { 2.0 };
constexpr std::int32_t clockCallbackId { 0 };
constexpr std::int32_t linearTime { 1 };

}  // namespace

bool ZSPDeck::start() {
    if (previewState.load() != previewNone) previewer->stop();
    if (playMode == engineStill) return true;
    if (autoMonitoring == tapeMachine) monitorArmedChannels(false);
    const TGTransport* transport = TGTransport::get();
    if (const TRefClock* clock = transport ? transport->getRefClock() : nullptr)
        VE_startAt(clock->getReferenceStart() * nanoseconds);
    else
        VE_startNow();
    running.store(true);
    recordErrorShown.store(false);
    return true;
}

bool ZSPDeck::stop() {
    if (previewState.load() != previewNone) return false;
    VE_stop();
    running.store(false);
    if (ZSPMixerDevice* device = mixer()) {
        device->automationStopped();
        device->clearParameterQueues();
    }
    if (recordedSinceStart.exchange(false)) refreshPending.store(true);
    if (autoMonitoring == tapeMachine) monitorArmedChannels(true);
    return true;
}

bool ZSPDeck::locate(const TTime& position) {
    if (previewState.load() != previewNone) return false;
    const TGTransport* transport = TGTransport::get();
    if (TRefClock* clock = transport ? transport->getRefClock() : nullptr) {
        const double speed = clock->getSpeed();
        if (speed < slowestFollowedSpeed || speed > fastestFollowedSpeed) clock->setSpeed(1.0);
    }
    const double rate = getSampleRate();
    // The engine and its feeders start at the song's start: a position before it (or none
    // at all) locates there.
    const double seconds = position.getValueIn(TTimeDomain::secondsDomain);
    const auto samples =
        seconds > 0.0 && std::isfinite(seconds) ? static_cast<std::int64_t>(std::min(seconds * rate, 0x1p53)) : 0;
    locatedPosition.store(samples);
    const double stopTime = transport ? transport->getAutoStopTime() : -1.0;
    segments.setFeedLimit(stopTime < 0.0 ? ZSPSegmentFeeder::noLimit : static_cast<std::int64_t>(stopTime * rate));
    if (playMode == scrubPlay) {
        VE_scrubFeedSetTime(samples);
        return true;
    }
    segments.locate(samples);
    if (playMode != engineStill) VE_posit(samples);
    VE_locateParamFeeder(samples);
    return true;
}

double ZSPDeck::getStartDelay() {
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    const double rate = getSampleRate();
    return rate > 0.0 ? output / rate : 0.0;
}

bool ZSPDeck::setPlayMode(std::int32_t mode) {
    if (mode == playMode) return true;
    if (previewState.load() != previewNone) previewer->stop();
    playMode = mode;
    if (mode == scrubPlay) {
        const int preview = layout.getPreviewChannel();
        VE_setRampIn(preview, 0);
        VE_setRampIn(preview + 1, 0);
        VE_scrubFeedStart(preview, 0, &ZSPDeck::feeder);
    } else {
        VE_scrubFeedEnd();
    }
    return true;
}

double ZSPDeck::transportSeconds() const {
    const double rate = getSampleRate();
    if (rate <= 0.0) return 0.0;
    if (!running.load()) return static_cast<double>(locatedPosition.load()) / rate;
    return static_cast<double>(VE_samplePosAtNanoSeconds(VE_getNanoSeconds())) / rate;
}

int ZSPDeck::feeder(std::int64_t first, std::int64_t end, int channel) {
    ZSPDeck* deck = global();
    return deck ? deck->feed(first, end, channel) : 0;
}

int ZSPDeck::feed(std::int64_t first, std::int64_t end, int channel) {
    const FLockHolder hold(driverLock);
    if (channel == layout.getPreviewChannel() && previewState.load() != previewNone) {
        feedPreview(first, end);
        return 1;
    }
    segments.feed(segmentSource(channel), channel, first, end);
    return 1;
}

PPort* ZSPDeck::segmentSource(int number) const {
    if (number < 0 || number >= ZSPChannelLayout::tableSize) return nullptr;
    const ZSPChannel* channel = table[static_cast<std::size_t>(number)];
    return channel ? channel->getInputPort() : nullptr;
}

void ZSPDeck::activateClock(bool on) {
    TGTransport* transport = TGTransport::get();
    if (!transport || on == (clockCallback != nullptr)) return;
    if (on) {
        clockCallback = transport->addScheduledCallback(this, clockCallbackId, clockFollowPeriod, linearTime, true);
        return;
    }
    transport->removeScheduledCallback(clockCallback);
    clockCallback = nullptr;
    if (TRefClock* clock = transport->getRefClock()) clock->setSpeed(1.0);
}

void ZSPDeck::onTransportTime(std::int32_t id, double) {
    if (id == clockCallbackId) followEngineClock();
}

void ZSPDeck::followEngineClock() {
    const TGTransport* transport = TGTransport::get();
    TRefClock* clock = transport ? transport->getRefClock() : nullptr;
    const double rate = getSampleRate();
    if (!clock || rate <= 0.0) return;
    const double now = transport->getClockNow();
    const std::int64_t position = VE_samplePosAtNanoSeconds(now * nanoseconds);
    const std::int64_t located = locatedPosition.load();
    const auto second = static_cast<std::int64_t>(rate);
    if (position < (located < 0 ? second : located + second)) return;
    // A song start at or past the engine's position would divide by nothing or turn the speed round.
    const double played = static_cast<double>(position) / rate - clock->getSongStart();
    if (played <= 0.0) return;
    const double ratio = (now - clock->getReferenceStart()) / played;
    clock->setSpeed(std::clamp((ratio + clock->getSpeed()) * 0.5, slowestSpeed, fastestSpeed));
}
