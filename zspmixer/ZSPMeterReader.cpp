#include "zspmixer/ZSPMeterReader.h"

#include "zspdll/VE.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPVolumeScale.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace {

constexpr double nanosecondsPerMillisecond { 1000000.0 };
constexpr double nanosecondsPerSecond { 1000000000.0 };
constexpr int levelPart { 0 };
constexpr int peakPart { 1 };

}  // namespace

ZSPMeterReader& ZSPMeterReader::instance() {
    static ZSPMeterReader reader;
    return reader;
}

ZSPMeterReader::ZSPMeterReader() {
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    seen.sampleRate = rate;
}

std::int64_t ZSPMeterReader::tickMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ZSPMeterReader::Configuration ZSPMeterReader::readConfiguration() const {
    Configuration now;
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    now.sampleRate = rate > 0 ? rate : static_cast<int>(defaultSampleRate);
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    now.outputLatency = output;
    const ZSPHostLink& host = ZSPHostLink::current();
    now.slotCount = std::clamp(VE_getNumChannels() + host.countSubmixerChannels(), 0, channelSlots);
    now.busCount = std::clamp(host.countMeteredBusses(), 0, busSlots);
    return now;
}

int ZSPMeterReader::poll() {
    const double now = static_cast<double>(tickMilliseconds()) * nanosecondsPerMillisecond;
    const double elapsed = now - lastPoll;
    if (elapsed >= 0.0 && elapsed < intervalNanoseconds) return tooEarly;
    const double previousPoll = lastPoll;
    // Showing noughts only (every row of the ring too), with no meter risen since: the read
    // would find noughts again and leave every level, peak and row as it is, whatever the
    // engine's channels, busses and latency are by now. They are looked at once a meter rises.
    const bool wasQuiet = quiet();
    if (wasQuiet && VE_vusRoseSinceReset() == 0) {
        lastPoll = now;
        return read;
    }
    const Configuration current = readConfiguration();
    if (!(current == seen)) {
        seen = current;
        audioChannels = std::clamp(VE_getNumChannels(), 0, seen.slotCount);
        const double delay = static_cast<double>(seen.outputLatency) * nanosecondsPerSecond / seen.sampleRate;
        rebuildRing(delay < shortestDelay ? 0.0 : std::min(delay, longestDelay), now);
        // A change made while the meters stood quiet is found only now that a meter rose: it
        // is read at once into the new ring, as it would have been had the ring been made at
        // the change (every row of either holds noughts).
        if (!wasQuiet) return reconfigured;
    }
    lastPoll = now;
    const double fallUnits =
        std::min(static_cast<double>(static_cast<std::int64_t>(elapsed / nanosecondsPerMillisecond)) * fallRate,
                 static_cast<double>(fullScale));
    const auto fall = static_cast<float>(std::max(fallUnits, 0.0) / fullScale);
    readChannels(fall);
    readBusses(fall);
    readQuiet = nothingRead();
    VE_resetVus();
    storeRows(previousPoll, now);
    return read;
}

// A new display position above the shown level replaces it; otherwise the level falls.
void ZSPMeterReader::follow(float raw, float& display, float& peakHeld, float fall) {
    const int scaled = raw >= 1.0f ? fullScale : static_cast<int>(std::max(raw, 0.0f) * fullScale);
    const float position = static_cast<float>(ZSPVolumeScale::instance().meterPosition(scaled)) / fullScale;
    if (position > display)
        display = position;
    else if (display > 0.0f)
        display = std::max(display - fall, 0.0f);
    if (raw > peakHeld) peakHeld = std::min(raw, 1.0f);
}

void ZSPMeterReader::readChannels(float fall) {
    const ZSPGainTable& table = ZSPGainTable::instance();
    for (int slot = 0; slot < seen.slotCount; ++slot) {
        const bool submixer = slot >= audioChannels;
        const int submixerIndex = slot - audioChannels;
        const float raw = submixer ? VE_getSubmixerFloatVu(submixerIndex) : VE_getFloatVu(slot);
        if (table.isMuted(submixer ? firstSubmixer + submixerIndex : slot)) {
            levels[slot] = 0.0f;
            continue;
        }
        follow(raw, levels[slot], peaks[slot], fall);
    }
}

void ZSPMeterReader::readBusses(float fall) {
    const ZSPHostLink& host = ZSPHostLink::current();
    for (int bus = 0; bus < seen.busCount; ++bus) follow(host.getBusLevel(bus), busLevels[bus], busPeaks[bus], fall);
}

bool ZSPMeterReader::nothingRead() const {
    const auto nought = [](float value) { return value == 0.0f; };
    const auto slots = static_cast<std::ptrdiff_t>(seen.slotCount);
    const auto busses = static_cast<std::ptrdiff_t>(seen.busCount);
    return std::all_of(levels.begin(), levels.begin() + slots, nought) &&
           std::all_of(peaks.begin(), peaks.begin() + slots, nought) &&
           std::all_of(busLevels.begin(), busLevels.begin() + busses, nought);
}

void ZSPMeterReader::rebuildRing(double delayNanoseconds, double now) {
    readQuiet = false;
    quietRows = 0;
    ring.clear();
    ring.shrink_to_fit();
    ringLength = static_cast<int>((delayNanoseconds + intervalNanoseconds / 2) / intervalNanoseconds);
    rowSize = seen.slotCount + seen.busCount;
    writeRow = 0;
    lastPoll = now;
    if (ringLength <= 0) {
        ringLength = 0;
        return;
    }
    try {
        ring.assign(static_cast<std::size_t>(ringLength) * static_cast<std::size_t>(rowSize) * 2, 0.0f);
    } catch (const std::bad_alloc&) {
        ringLength = 0;
    }
}

// A long gap rewrites every row at most once: older rows than the ring holds would only
// bring back what the meters showed before the gap.
void ZSPMeterReader::storeRows(double previousPoll, double now) {
    if (ringLength == 0) return;
    const auto intervals = static_cast<std::int64_t>((now - previousPoll) / intervalNanoseconds);
    if (intervals <= 0) return;
    const std::size_t pairs = static_cast<std::size_t>(rowSize) * 2;
    const auto rowAt = [&](int row) { return ring.begin() + static_cast<std::ptrdiff_t>(row * pairs); };
    const std::int64_t copies = std::min<std::int64_t>(intervals, ringLength) - 1;
    for (std::int64_t i = 0; i < copies; ++i) {
        const int previous = (writeRow + ringLength - 1) % ringLength;
        std::copy_n(rowAt(previous), pairs, rowAt(writeRow));
        writeRow = (writeRow + 1) % ringLength;
        quietRows = quietRows > 0 ? quietRows + 1 : 0;
    }
    quietRows = readQuiet ? quietRows + 1 : 0;
    auto row = rowAt(writeRow);
    for (int slot = 0; slot < seen.slotCount; ++slot) {
        row[slot * 2 + levelPart] = levels[slot];
        row[slot * 2 + peakPart] = peaks[slot];
    }
    for (int bus = 0; bus < seen.busCount; ++bus) {
        row[(seen.slotCount + bus) * 2 + levelPart] = busLevels[bus];
        row[(seen.slotCount + bus) * 2 + peakPart] = busPeaks[bus];
    }
    writeRow = (writeRow + 1) % ringLength;
}

int ZSPMeterReader::slotOf(int engineChannel) const {
    const int slot = engineChannel >= firstSubmixer ? engineChannel - firstSubmixer + audioChannels : engineChannel;
    return slot >= 0 && slot < seen.slotCount ? slot : -1;
}

float ZSPMeterReader::shown(int pairIndex, int part) const {
    return ring[(static_cast<std::size_t>(writeRow) * rowSize + pairIndex) * 2 + part];
}

float ZSPMeterReader::level(int engineChannel) const {
    const int slot = slotOf(engineChannel);
    if (slot < 0) return 0.0f;
    return ringLength > 0 ? shown(slot, levelPart) : levels[slot];
}

float ZSPMeterReader::busLevel(int bus) const {
    if (bus < 0 || bus >= seen.busCount) return 0.0f;
    return ringLength > 0 ? shown(seen.slotCount + bus, levelPart) : busLevels[bus];
}

float ZSPMeterReader::peak(int engineChannel) {
    const int slot = slotOf(engineChannel);
    if (slot < 0) return 0.0f;
    const float held = ringLength > 0 ? shown(slot, peakPart) : peaks[slot];
    peaks[slot] = 0.0f;
    return held;
}

float ZSPMeterReader::busPeak(int bus) {
    if (bus < 0 || bus >= seen.busCount) return 0.0f;
    const float held = ringLength > 0 ? shown(seen.slotCount + bus, peakPart) : busPeaks[bus];
    busPeaks[bus] = 0.0f;
    return held;
}
