#pragma once

// The volume, pan and mute of every engine channel (audio 0..501, submixer 502..629),
// turned into the pair of engine gains with the chosen stereo pan law and sent to the
// engine now or at a scheduled engine time. Written from the GUI thread and the
// parameter-feeder thread, so every field is an atomic.

#include <atomic>
#include <cstdint>

class ZSPGainTable {
public:
    static constexpr int audioChannels { 502 };
    static constexpr int channelCount { 630 };
    static constexpr int defaultVolume { 25856 };
    static constexpr int centrePan { 16383 };
    static constexpr int none { -1 };
    enum PanMode { panMinus6 = 0, panMinus3 = 1, panZero = 2 };
    static constexpr int defaultPanMode { panMinus3 };

    struct Gains {
        int left { 0 };
        int right { 0 };
    };

    static ZSPGainTable& instance();
    ZSPGainTable();

    // time < 0: now; else at that engine time (0 sends at once without snapping).
    int setVolume(std::int64_t time, int channel, int volume);
    int setPan(std::int64_t time, int channel, int pan);
    int setMute(std::int64_t time, int channel, bool mute);
    int setAll(int channel, int volume, int pan, bool mute);
    void setStereo(int channel, bool on);
    void setPanMode(int mode);
    int getPanMode() const { return panMode.load(std::memory_order_acquire); }
    void setCentreSwitch(bool on) { centreSwitch.store(on, std::memory_order_release); }
    bool isMuted(int channel) const;
    void clearScheduled(int channel);
    void resetAll();

    // The engine gains of a fader and pan position under a pan mode.
    Gains panLaw(int fader, int pan, int mode) const;

private:
    struct Entry {
        std::atomic<std::int32_t> volume { defaultVolume };
        std::atomic<std::int32_t> pan { centrePan };
        std::atomic<std::int32_t> scheduledVolume { none };
        std::atomic<std::int32_t> scheduledPan { none };
        std::int32_t channel { 0 };
        std::atomic<bool> mute { false };
        std::atomic<bool> stereo { false };
        std::atomic<std::int8_t> scheduledMute { none };
    };

    static bool valid(int channel) { return channel >= 0 && channel < channelCount; }
    int apply(int channel);
    int applyAt(std::int64_t time, int channel);
    int send(std::int64_t time, int channel, Gains gains);
    static int sendOne(std::int64_t time, int channel, int left, int right);
    Gains centreGains(double gain, int mode) const;
    static Gains sloped(int pan, int k, int mode);

    Entry entries[channelCount];
    std::atomic<int> panMode { defaultPanMode };
    std::atomic<bool> centreSwitch { false };
};
