#include "zspmixer/ZSPGainTable.h"

#include "zspdll/VE.h"
#include "zspmixer/ZSPVolumeScale.h"

namespace {

constexpr int centreFrom { 0x3f00 };
constexpr int centreTo { 0x4100 };
constexpr int hardLeftBelow { 256 };
constexpr int hardRightFrom { 0x7e00 };
constexpr int full { 32767 };
constexpr double centreScale { 1073709056.0 };
constexpr int snapFrom { 16000 };
constexpr int snapTo { 16767 };
constexpr int unity { 16384 };

int snapped(int gain) {
    return gain >= snapFrom && gain <= snapTo ? unity : gain;
}

int product(std::int64_t a, std::int64_t b) {
    return static_cast<int>(static_cast<std::int32_t>(a * b) >> 16);
}

}  // namespace

ZSPGainTable& ZSPGainTable::instance() {
    static ZSPGainTable table;
    return table;
}

ZSPGainTable::ZSPGainTable() {
    for (int c = 0; c < channelCount; ++c) entries[c].channel = c;
}

int ZSPGainTable::setVolume(std::int64_t time, int channel, int volume) {
    if (!valid(channel)) return 0;
    if (time < 0) {
        entries[channel].volume.store(volume, std::memory_order_release);
        return apply(channel);
    }
    entries[channel].scheduledVolume.store(volume, std::memory_order_release);
    return applyAt(time, channel);
}

int ZSPGainTable::setPan(std::int64_t time, int channel, int pan) {
    if (!valid(channel)) return 0;
    if (time < 0) {
        entries[channel].pan.store(pan, std::memory_order_release);
        return apply(channel);
    }
    entries[channel].scheduledPan.store(pan, std::memory_order_release);
    return applyAt(time, channel);
}

int ZSPGainTable::setMute(std::int64_t time, int channel, bool mute) {
    if (!valid(channel)) return 0;
    if (time < 0) {
        entries[channel].mute.store(mute, std::memory_order_release);
        return apply(channel);
    }
    entries[channel].scheduledMute.store(mute ? 1 : 0, std::memory_order_release);
    return applyAt(time, channel);
}

int ZSPGainTable::setAll(int channel, int volume, int pan, bool mute) {
    if (!valid(channel)) return 0;
    entries[channel].volume.store(volume, std::memory_order_release);
    entries[channel].pan.store(pan, std::memory_order_release);
    entries[channel].mute.store(mute, std::memory_order_release);
    return apply(channel);
}

void ZSPGainTable::setStereo(int channel, bool on) {
    if (!valid(channel)) return;
    entries[channel & ~1].stereo.store(on, std::memory_order_release);
    if ((channel | 1) < channelCount) entries[channel | 1].stereo.store(on, std::memory_order_release);
}

void ZSPGainTable::setPanMode(int mode) {
    if (mode < panMinus6 || mode > panZero) mode = panMinus6;
    if (panMode.exchange(mode, std::memory_order_acq_rel) == mode) return;
    for (int c = 0; c < channelCount; ++c) {
        if ((c & 1) != 0 && entries[c].stereo.load(std::memory_order_acquire)) continue;
        applyAt(0, c);
        apply(c);
    }
}

bool ZSPGainTable::isMuted(int channel) const {
    if (!valid(channel)) return false;
    if ((channel & 1) != 0 && entries[channel].stereo.load(std::memory_order_acquire))
        return entries[channel & ~1].mute.load(std::memory_order_acquire);
    return entries[channel].mute.load(std::memory_order_acquire);
}

void ZSPGainTable::clearScheduled(int channel) {
    if (!valid(channel)) return;
    entries[channel].scheduledVolume.store(none, std::memory_order_release);
    entries[channel].scheduledPan.store(none, std::memory_order_release);
    entries[channel].scheduledMute.store(none, std::memory_order_release);
}

void ZSPGainTable::resetAll() {
    for (Entry& e : entries) {
        e.volume.store(defaultVolume);
        e.pan.store(centrePan);
        e.scheduledVolume.store(none);
        e.scheduledPan.store(none);
        e.mute.store(false);
        e.stereo.store(false);
        e.scheduledMute.store(none);
    }
}

ZSPGainTable::Gains ZSPGainTable::panLaw(int fader, int pan, int mode) const {
    const double g = ZSPVolumeScale::faderToGain(fader);
    if (pan >= centreFrom && pan <= centreTo) return centreGains(g, mode);
    if (pan < hardLeftBelow) return { static_cast<int>(g * 16383), 0 };
    if (pan >= hardRightFrom) return { 0, static_cast<int>(g * 16383) };
    return sloped(pan, static_cast<int>(g * full), mode);
}

ZSPGainTable::Gains ZSPGainTable::centreGains(double g, int mode) const {
    const std::int32_t h = static_cast<std::int32_t>(g * centreScale);
    int side = h >> 17;
    if (mode == panMinus3)
        side = centreSwitch.load(std::memory_order_acquire) ? static_cast<std::int32_t>(0.75 * h) >> 16
                                                            : static_cast<std::int32_t>(0.7079 * h) >> 16;
    else if (mode == panZero)
        side = h >> 16;
    return { side, side };
}

ZSPGainTable::Gains ZSPGainTable::sloped(int pan, int k, int mode) {
    if (mode == panMinus3) {
        const double f = pan / 32767.0;
        const double right = f < 0.5 ? 1.4158 * f : 1 - 0.5842 * (1 - f);
        const double left = f < 0.5 ? 1 - 0.5842 * f : 1.4158 * (1 - f);
        return { product(static_cast<int>(left * full), k), product(static_cast<int>(right * full), k) };
    }
    if (mode == panZero) {
        if (pan < centrePan) return { product(full, k), product(2 * pan, k) };
        return { product(2 * (full - pan), k), product(full, k) };
    }
    return { product(full - pan, k), product(pan, k) };
}

int ZSPGainTable::apply(int channel) {
    const Entry& e = entries[channel];
    Gains gains;
    if (!e.mute.load(std::memory_order_acquire)) {
        const bool stereo = e.stereo.load(std::memory_order_acquire);
        gains = panLaw(e.volume.load(std::memory_order_acquire), e.pan.load(std::memory_order_acquire),
                       stereo ? panZero : getPanMode());
        gains = { snapped(gains.left), snapped(gains.right) };
    }
    return send(-1, channel, gains);
}

int ZSPGainTable::applyAt(std::int64_t time, int channel) {
    const Entry& e = entries[channel];
    const int scheduledMute = e.scheduledMute.load(std::memory_order_acquire);
    const bool silent = scheduledMute == 1 || (scheduledMute == none && e.mute.load(std::memory_order_acquire));
    Gains gains;
    if (!silent) {
        const int sv = e.scheduledVolume.load(std::memory_order_acquire);
        const int sp = e.scheduledPan.load(std::memory_order_acquire);
        const bool stereo = e.stereo.load(std::memory_order_acquire);
        gains = panLaw(sv != none ? sv : e.volume.load(std::memory_order_acquire),
                       sp != none ? sp : e.pan.load(std::memory_order_acquire), stereo ? panZero : getPanMode());
    }
    return send(time, channel, gains);
}

int ZSPGainTable::send(std::int64_t time, int channel, Gains gains) {
    if (!entries[channel].stereo.load(std::memory_order_acquire))
        return sendOne(time, channel, gains.left, gains.right);
    const int left = sendOne(time, channel & ~1, gains.left, 0);
    const int right = sendOne(time, channel | 1, 0, gains.right);
    return left != 0 && right != 0 ? 1 : 0;
}

int ZSPGainTable::sendOne(std::int64_t time, int channel, int left, int right) {
    const bool submixer = channel >= audioChannels;
    const int index = submixer ? channel - audioChannels : channel;
    if (time > 0)
        return submixer ? VE_scheduleSubmixerParam(time, index, VE_ParamGains, left, right, 0)
                        : VE_scheduleParam(time, index, VE_ParamGains, left, right, 0);
    return submixer ? VE_setSubmixerParam(index, VE_ParamGains, left, right, 0)
                    : VE_setParam(index, VE_ParamGains, left, right, 0);
}
