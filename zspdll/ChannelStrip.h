#pragma once

// The settings and state of one mono strip of the block core (an audio channel or a
// submixer channel): gains into its output bus, equaliser, eight sends, routing,
// inserts, monitoring and its meter. Stereo channels are two strips of a pair.

#include "zspdll/CacheLines.h"
#include "zspdll/EqBand.h"
#include "zspdll/PeakMeter.h"

#include <cmath>
#include <cstdint>

struct ZspEffect;

namespace zsp {

class alignas(cacheLineBytes) ChannelStrip {
public:
    struct Send {
        bool enabled { false };
        bool pre { false };
        float gain { 0.0f };
        int target { 0 };
    };

    static constexpr int bands = 4;
    static constexpr int sendCount = 8;
    static constexpr int insertCount = 4;

    void reset(int number, double sampleRate);
    void setSampleRate(double sampleRate);
    // Applies engine parameter param (see VE.h); false for one the strip does not know.
    bool applyParam(int param, std::intptr_t value, int argument, int slot);
    // Whether an enabled band runs (the equaliser is not bypassed).
    bool equalising() const { return bandsRunning; }
    bool isEqBypassed() const { return eqBypass; }
    const EqBand& getBand(int slot) const { return band[slot]; }
    // Names the strip's equaliser settings (bands, their coefficients and the bypass) as they
    // stand: every change of them, here or in any strip, gives a number never given before,
    // never 0, so that filters keeping coefficients know them by it (see EqLanes). A strip
    // copied or swapped takes its number along with its settings.
    std::uint64_t equaliserSettings() const { return settingsNumber; }
    // The same for what the strip mixes into and how loud: the gains, the sends and the
    // output bus (see Mixer::targetsOf). Their fields change only through applyParam, reset
    // and the two setters below.
    std::uint64_t mixSettings() const { return mixNumber; }
    void setOutputBus(int bus) {
        outputBus = bus;
        mixNumber = newSettingsNumber();
    }
    void setSendTarget(int slot, int target) {
        send[slot].target = target;
        mixNumber = newSettingsNumber();
    }
    // The filter state of a band is the equaliser lanes' to keep; its settings change only
    // through applyParam, which numbers them anew.
    void keepBandState(int slot, float s1, float s2) {
        band[slot].s1 = s1;
        band[slot].s2 = s2;
    }
    void resetFilters() {
        for (EqBand& b : band) b.reset();
    }
    // Whether param changes the equaliser rather than the gains, sends or routing.
    static bool isEqualiserParam(int param);
    // Gain of post-fader sends: the power of the two output gains.
    float sendScale() const { return std::sqrt(gainLeft * gainLeft + gainRight * gainRight); }
    // Latency of the inserts, in samples.
    int insertLatency() const;
    // Whether an insert slot holds an effect: most strips have none, and the block asks
    // every strip twice.
    bool hasInserts() const {
        static_assert(insertCount == 4);
        return (insert[0] != nullptr) | (insert[1] != nullptr) | (insert[2] != nullptr) | (insert[3] != nullptr);
    }

    // What a block standing still asks of every channel lies in this first cache line, the
    // only one of the strip it then reads: whether the channel may sound by itself.
    int number { 0 };
    float gainLeft { 1.0f };
    float gainRight { 1.0f };
    int input { 0 };
    int outputBus { 0 };
    bool stereo { false };
    bool monitored { false };
    bool inputMeter { false };
    bool recording { false };
    bool triggerPending { false };
    bool accessed { false };

private:
    bool eqBypass { false };
    // Not eqBypass and a band enabled, kept at each change of either: a still block asks it
    // of every channel, and the bands lie on four other lines.
    bool bandsRunning { false };

public:
    ZspEffect* insert[insertCount] {};
    int rampIn { 0 };
    bool sendBypass { false };
    Send send[sendCount];
    PeakMeter meter;

private:
    void keepBandsRunning();
    static std::uint64_t newSettingsNumber();

    std::uint64_t settingsNumber { newSettingsNumber() };
    std::uint64_t mixNumber { newSettingsNumber() };
    EqBand band[bands];
};

}  // namespace zsp
