#include "zspmixer/ZSPMonitorState.h"

#include "zspdll/VE.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPRecordState.h"

#include <algorithm>

ZSPMonitorState& ZSPMonitorState::instance() {
    static ZSPMonitorState state;
    return state;
}

int ZSPMonitorState::channelCount() {
    return std::clamp(VE_getNumChannels(), 0, audioChannels);
}

bool ZSPMonitorState::portActive(int channel) const {
    return ports != nullptr && ports->hasActivePort(channel);
}

bool ZSPMonitorState::setMonitor(int channel, bool on, bool force) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= audioChannels) return false;
    const int port = ports != nullptr ? ports->portOf(channel) : -1;
    if (on) {
        const int count = channelCount();
        for (int i = 0; i < count; ++i)
            if (i != channel && monitored.isSet(i) && !keeps(i, channel, port)) switchOff(i);
    }
    if (!portActive(channel)) on = false;
    if (on == monitored.isSet(channel) && !force) return true;
    if (VE_monitor(on, channel) == 0) return false;
    monitored.setTo(channel, on);
    if (stereo.isSet(channel)) monitored.setTo(channel ^ 1, on);
    return true;
}

// Another channel on an active port of its own keeps monitoring, unless the two are
// stereo pairs that overlap on the port after it.
bool ZSPMonitorState::keeps(int other, int channel, int port) const {
    const int otherPort = ports != nullptr ? ports->portOf(other) : -1;
    if (otherPort < 0 || !ports->isPortActive(otherPort) || otherPort == port) return false;
    const bool overlaps =
        (stereo.isSet(other) && port == otherPort + 1) || (stereo.isSet(channel) && otherPort == port + 1);
    return !overlaps;
}

bool ZSPMonitorState::switchOff(int channel) {
    VE_monitor(false, channel);
    forget(channel);
    if (stereo.isSet(channel)) forget(channel ^ 1);
    return true;
}

void ZSPMonitorState::forget(int channel) {
    monitored.clear(channel);
    enableInputMeter(channel, false);
}

bool ZSPMonitorState::isMonitored(int channel) const {
    std::lock_guard guard(lock);
    return channel >= 0 && channel < audioChannels && monitored.isSet(channel);
}

int ZSPMonitorState::enableInputMeter(int channel, bool on) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= audioChannels) return 0;
    inputMeters.setTo(channel, on);
    return VE_enableInputVu(channel, on);
}

bool ZSPMonitorState::isInputMeterEnabled(int channel) const {
    std::lock_guard guard(lock);
    return channel >= 0 && channel < audioChannels && inputMeters.isSet(channel);
}

bool ZSPMonitorState::isStereoLinked(int channel) const {
    std::lock_guard guard(lock);
    return channel >= 0 && channel < audioChannels && stereo.isSet(channel);
}

bool ZSPMonitorState::setStereoLinked(int channel, bool on) {
    std::lock_guard guard(lock);
    if (channel < 0 || channel >= channelCount()) return false;
    if (stereo.isSet(channel) == on) return true;
    const int left = channel & ~1;
    stereo.setTo(left, on);
    stereo.setTo(left | 1, on);
    if (on && !linkInputs(channel)) return false;
    const bool state = monitored.isSet(channel);
    setMonitor(left, state, false);
    setMonitor(left | 1, state, false);
    revalidate();
    return true;
}

// A pair on one input gets the input after it for its second side.
bool ZSPMonitorState::linkInputs(int channel) {
    if (ports == nullptr) return true;
    const int left = channel & ~1;
    const int n = ports->inputOf(left);
    if (n < 0 || n != ports->inputOf(left | 1)) return true;
    return ports->setInput((n & 1) == 0 ? (left | 1) : left, n + 1);
}

bool ZSPMonitorState::inputChanged(int channel, int input) {
    std::lock_guard guard(lock);
    if ((record != nullptr && record->isRecording()) || input < 0 || ports == nullptr) return false;
    if (input >= ports->activeInputCount() || channel < 0 || channel >= audioChannels) return false;
    bool ok = true;
    if (monitored.isSet(channel)) {
        const int port = ports->portOfInput(input);
        const int count = channelCount();
        for (int i = 0; i < count; ++i) {
            if (i == channel || !monitored.isSet(i)) continue;
            const int otherPort = ports->portOf(i);
            if (otherPort != port && otherPort >= 0 && ports->isPortActive(otherPort)) continue;
            if (VE_monitor(false, i) != 0)
                forget(i);
            else
                ok = false;
        }
    }
    VE_enableInputVu(channel, inputMeters.isSet(channel));
    revalidate();
    return ok;
}

void ZSPMonitorState::revalidate() {
    std::lock_guard guard(lock);
    if (record == nullptr) return;
    ChannelMask armed = record->enabledSet();
    const int count = channelCount();
    for (int c = 0; c < count; ++c) {
        if (monitored.isSet(c) && !portActive(c)) {
            VE_monitor(false, c);
            forget(c);
        }
        if (!armed.isSet(c)) continue;
        if (!portActive(c)) {
            armed.clear(c);
            continue;
        }
        const int port = ports->portOf(c);
        for (int j = 0; j < count; ++j)
            if (j != c && armed.isSet(j) && ports->portOf(j) == port) armed.clear(j);
    }
    if (!armed.equals(record->enabledSet())) record->setRecordEnabled(armed);
}

void ZSPMonitorState::silenceAll() {
    const int count = channelCount();
    for (int c = 0; c < count; ++c) VE_monitor(false, c);
}

void ZSPMonitorState::reapplyAll() {
    std::lock_guard guard(lock);
    const int count = channelCount();
    for (int c = 0; c < count; ++c) setMonitor(c, monitored.isSet(c), true);
}
