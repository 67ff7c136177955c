#include "zspmixer/ZSPRecordState.h"

#include "zspdll/VE.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPMonitorState.h"

namespace {

constexpr int maskChannels { 32 };

bool activePort(const ZSPInputPorts* ports, int channel) {
    return ports != nullptr && ports->hasActivePort(channel);
}

// The program's two states consult each other: the monitoring refuses input changes while
// anything records and checks the arming again when inputs change, and the arming switches
// off the input meters of channels it disarms. Linked before the program starts.
const bool programStatesLinked = [] {
    ZSPRecordState& record = ZSPRecordState::instance();
    ZSPMonitorState& monitor = ZSPMonitorState::instance();
    record.setMonitorState(&monitor);
    monitor.setRecordState(&record);
    return true;
}();

}  // namespace

ZSPRecordState& ZSPRecordState::instance() {
    static ZSPRecordState state;
    return state;
}

ChannelMask ZSPRecordState::enabledSet() const {
    std::lock_guard guard(lock);
    return enabled;
}

ChannelMask ZSPRecordState::recordingSet() const {
    std::lock_guard guard(lock);
    return recording;
}

bool ZSPRecordState::hasFile(int channel) const {
    std::lock_guard guard(lock);
    return channel >= 0 && channel < audioChannels && files.isSet(channel);
}

bool ZSPRecordState::setRecordEnabled(ChannelMask& requested) {
    std::lock_guard guard(lock);
    lastResult.store(accepted, std::memory_order_release);
    if (requested.equals(enabled)) return true;
    const ChannelMask before = enabled;
    const int count = ZSPMonitorState::channelCount();
    linkRequestedPairs(requested);
    resolvePorts(requested, before, count);
    const ChannelMask armed = armInEngine(requested, count);
    enabled.assign(armed);
    requested.assign(armed);
    return lastResult.load(std::memory_order_acquire) == accepted;
}

void ZSPRecordState::linkRequestedPairs(ChannelMask& requested) const {
    for (int c = 0; c + 1 < audioChannels; c += 2)
        if (stereo.isSet(c)) requested.setTo(c + 1, requested.isSet(c));
}

// A newly armed channel takes its port from an armed channel that is not recording; one
// that is recording keeps it and the new request is dropped.
void ZSPRecordState::resolvePorts(ChannelMask& requested, const ChannelMask& before, int count) {
    for (int c = 0; c < count; ++c) {
        if (!activePort(ports, c)) {
            requested.clear(c);
        } else if (requested.isSet(c) && !before.isSet(c)) {
            const int port = ports->portOf(c);
            for (int j = 0; j < count; ++j) {
                if (j == c || !before.isSet(j) || ports->portOf(j) != port) continue;
                if (recording.isSet(j)) {
                    dropOther(requested, c);
                    lastResult.store(portRecording, std::memory_order_release);
                    break;
                }
                dropOther(requested, j);
                for (int k : { j, partnerOf(j) })
                    if ((k == j || isPaired(j)) && monitor != nullptr && !monitor->isMonitored(k))
                        monitor->enableInputMeter(k, false);
            }
        }
        if (!requested.isAnySet()) lastResult.store(noneEnabled, std::memory_order_release);
    }
}

void ZSPRecordState::dropOther(ChannelMask& requested, int channel) {
    requested.clear(channel);
    if (isPaired(channel)) requested.clear(partnerOf(channel));
}

// The right side of a pair follows its left side without an arming call of its own.
ChannelMask ZSPRecordState::armInEngine(const ChannelMask& requested, int count) {
    ChannelMask armed(audioChannels);
    for (int c = 0; c < count; ++c) {
        if (!requested.isSet(c)) {
            recording.clear(c);
            VE_record_enable(false, c);
        } else if (isPairedRight(c) && armed.isSet(c & ~1)) {
            armed.set(c);
        } else if (!files.isSet(c)) {
            lastResult.store(noRecordFile, std::memory_order_release);
        } else if (VE_record_enable(true, c) != 0) {
            armed.set(c);
        } else {
            lastResult.store(engineRefused, std::memory_order_release);
        }
    }
    publishRecording(recording);
    return armed;
}

bool ZSPRecordState::setRecordEnable(int channel, bool on) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= audioChannels) return false;
    ChannelMask request = enabled;
    request.setTo(channel, on);
    return setRecordEnabled(request);
}

void ZSPRecordState::setStereoPair(int channel, bool on) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= audioChannels) return;
    const int left = channel & ~1;
    const int right = left + 1;
    if (on && !stereo.isSet(left)) {
        stereo.set(left);
        stereo.set(right);
        enabled.setTo(right, enabled.isSet(left));
        files.setTo(right, files.isSet(left));
    } else if (!on && stereo.isSet(left)) {
        stereo.clear(left);
        stereo.clear(right);
        enabled.clear(right);
        files.clear(right);
    }
}

bool ZSPRecordState::setRecordFile(int channel, std::int64_t dataOffset, const char* path) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= audioChannels || recording.isSet(channel)) return false;
    if (path == nullptr || *path == '\0') return false;
    const bool paired = isPaired(channel);
    if (VE_set_recfile(path, dataOffset, channel) != 0) {
        files.set(channel);
        if (paired) files.set(channel | 1);
        return true;
    }
    for (int c : { channel, partnerOf(channel) }) {
        if (c != channel && !paired) continue;
        files.clear(c);
        enabled.clear(c);
    }
    return false;
}

bool ZSPRecordState::startRecording(ChannelMask& set, std::int64_t atSample) {
    std::lock_guard guard(lock);
    ChannelMask candidates = enabled;
    candidates.intersect(files);
    candidates.intersect(set);
    VE_setTimeStamp(atSample);
    const bool result = startTracks(candidates, ZSPMonitorState::channelCount());
    VE_setTimeStamp(-1);
    set.assign(recording);
    return result;
}

bool ZSPRecordState::startTracks(ChannelMask& candidates, int count) {
    if (!candidates.isAnySet()) return false;
    if (count > maskChannels) {
        const ChannelMask asked = candidates;
        VE_recordTracks(true, candidates.data());
        publishRecording(candidates);
        return candidates.equals(asked);
    }
    const std::uint32_t mask = candidates.data()[0];
    const std::uint32_t started = VE_record(true, mask);
    ChannelMask now(audioChannels);
    now.data()[0] = started;
    publishRecording(now);
    return started == mask;
}

bool ZSPRecordState::stopRecording(ChannelMask& set, std::int64_t atSample) {
    std::lock_guard guard(lock);
    ChannelMask stopping = recording;
    stopping.intersect(set);
    if (stopping.isAnySet()) {
        VE_getRecordTriggerSamples();
        ChannelMask words = stopping;
        VE_setTimeStamp(atSample);
        if (ZSPMonitorState::channelCount() > maskChannels)
            VE_recordTracks(false, words.data());
        else
            VE_record(false, words.data()[0]);
        VE_setTimeStamp(-1);
        ChannelMask left = recording;
        for (int c = 0; c < audioChannels; ++c) {
            if (!stopping.isSet(c)) continue;
            left.clear(c);
            enabled.clear(c);
        }
        publishRecording(left);
    }
    set.assign(recording);
    return true;
}

void ZSPRecordState::publishRecording(const ChannelMask& set) {
    recording.assign(set);
    anyRecording.store(recording.isAnySet(), std::memory_order_release);
}
