// ZSPSynthDevice: the time-info record and the tempo plug-ins ask for.

#include "zspinterfaces/instruments/ZSPSynthDevice.h"

#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxHostServices.h"
#include "zspinterfaces/AFxManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int samplesTimeKind = 10;
constexpr std::int32_t timecodeKindBase = 2;

// The effects device's write and read switches, as the host services report them.
std::int32_t automationFlags() {
    AFxManager* manager = AFxManager::global();
    AFxHostServices* services = manager != nullptr ? manager->getServices() : nullptr;
    switch (services != nullptr ? services->automationState() : AFxHostServices::automationNone) {
    case AFxHostServices::automationWriting: return ZspTimeAutomationWriting;
    case AFxHostServices::automationReading: return ZspTimeAutomationReading;
    case AFxHostServices::automationReadingAndWriting: return ZspTimeAutomationWriting | ZspTimeAutomationReading;
    default: return 0;
    }
}

}  // namespace

ZspTimeInfo* ZSPSynthDevice::getTimeInfo() {
    TGTransport* transport = TGTransport::get();
    if (std::this_thread::get_id() != engineThread.load(std::memory_order_relaxed)) {
        // The program-wide record belongs to the engine's block.
        thread_local ZspTimeInfo own {};
        if (transport == nullptr || transport->getTempoTrack() == nullptr) return nullptr;
        computeTimeInfo(own, false);
        return &own;
    }
    if (timeInfoCurrent.load(std::memory_order_acquire)) return &timeInfo;
    if (transport == nullptr || transport->getTempoTrack() == nullptr) return nullptr;
    computeTimeInfo(timeInfo, true);
    timeInfoCurrent.store(true, std::memory_order_release);
    return &timeInfo;
}

void ZSPSynthDevice::computeTimeInfo(ZspTimeInfo& info, bool trackChanges) {
    TGTransport& transport = *TGTransport::get();
    TTempoTrack& tempo = *transport.getTempoTrack();
    const bool offline = transport.isOffline();
    std::int32_t rateWord = 0;
    VE_getSampleRates(&rateWord, 0);
    const double rate = rateWord > 0 ? rateWord : transport.getSampleRate();
    info.sampleRate = rate;
    std::int32_t flags = (isRunning() || offline) ? ZspTimePlaying : 0;
    if (transport.isCycleActive()) flags |= ZspTimeCycle;

    double position = static_cast<double>(std::max<std::int64_t>(VE_getPosition(), 0));
    info.nanoSeconds = VE_getNanoSeconds();
    flags |= 0x100;
    const double left = transport.getLeftLocator().getValue();
    const double right = transport.getRightLocator().getValue();
    if (!offline && transport.isCycleActive()) {
        const double song = transport.getPositionSeconds();
        if (left <= song && song < right) {
            const double first = left * rate;
            const double last = right * rate;
            // One sample more than the cycle's length: the engine's own step.
            while (position > last) position -= last - first + 1.0;
        }
    }
    info.samplePosition = position;

    const double ticks = tempo.secondsToTicks(position / rate);
    info.quarterPosition = ticks / ticksPerQuarter;
    info.tempo = tempo.getTempoAt(ticks);
    info.cycleStart = tempo.secondsToTicks(left) / ticksPerQuarter;
    info.cycleEnd = tempo.secondsToTicks(right) / ticksPerQuarter;
    flags |= 0x200 | 0x400 | 0x1000;

    if (TSignatureTrack* signature = transport.getSignatureTrack()) {
        TBarPosition bar;
        signature->ticksToBarBeat(static_cast<std::int32_t>(ticks), bar);
        info.barStart = static_cast<double>(bar.barStart) / ticksPerQuarter;
        info.signatureNumerator = bar.numerator;
        info.signatureDenominator = bar.denominator;
        flags |= ZspTimeSignatureTrack;
    }

    info.timecodeOffset =
        static_cast<std::int32_t>(transport.getStartTime().getValue() * transport.getFrameRate() * clockStepFactor);
    info.frameRate = transport.getTimecodeKind() - timecodeKindBase;

    const double clock = std::trunc(ticks / clockTicks) * clockTicks;
    info.samplesToNextClock = static_cast<std::int32_t>(tempo.ticksToSeconds(clock) * rate - position);

    flags |= 0x4000 | 0x8000;
    if (trackChanges) {
        if (flags != lastFlags) flags |= ZspTimeChanged;
        lastFlags = flags & ~ZspTimeChanged;
    }
    flags |= automationFlags();
    info.flags = flags;
}

double ZSPSynthDevice::getTempoAt(double samplePosition) {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr || transport->getTempoTrack() == nullptr) return 0.0;
    const TTime time(samplesTimeKind, transport->getSampleRate(), samplePosition);
    return transport->getTempoTrack()->getTempoAtTime(time);
}
