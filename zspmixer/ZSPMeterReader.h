#pragma once

// Reads the engine's level meters for every audio channel, submixer channel and output
// bus, turns them into falling display levels and held peaks, and delays what the mixer
// shows by the audio output latency so that the meters move with what is heard. One
// program-wide instance, polled on the GUI thread's idle tick.

#include <cstdint>
#include <vector>

class ZSPMeterReader {
public:
    static constexpr int channelSlots { 630 };
    static constexpr int busSlots { 128 };
    static constexpr int firstSubmixer { 502 };
    static constexpr int initialFallRate { 26 };
    static constexpr int fullScale { 32767 };
    static constexpr double intervalNanoseconds { 25000000.0 };
    static constexpr double shortestDelay { 60000000.0 };
    static constexpr double longestDelay { 2000000000.0 };
    static constexpr double defaultSampleRate { 44100.0 };
    static constexpr int busCountWithoutHost { 2 };

    // What poll answers.
    enum PollResult : int { reconfigured = 0, read = 1, tooEarly = 256 };

    static ZSPMeterReader& instance();
    ZSPMeterReader();
    virtual ~ZSPMeterReader() = default;
    ZSPMeterReader(const ZSPMeterReader&) = delete;
    ZSPMeterReader& operator=(const ZSPMeterReader&) = delete;

    // Reads the engine once an interval has passed since the last read.
    int poll();
    // The display fall in 1/32767 of full scale per millisecond.
    void setFallRate(int rate) { fallRate = rate; }
    // Display levels 0..1 by engine channel (submixers from 502) and by bus; 0 beyond the count.
    float level(int engineChannel) const;
    float busLevel(int bus) const;
    // The held peak (1.0 full scale); the read clears the slot's live peak.
    float peak(int engineChannel);
    float busPeak(int bus);
    // Rows of the delay ring; 0 when the meters are not delayed.
    int getRingLength() const { return ringLength; }
    // Every level, bus level and channel peak the reader shows is nought (a stopped program
    // with nothing sounding): showing them again changes no meter that already shows them.
    // Bus peaks, which no meter shows, are left out.
    bool quiet() const { return ringLength > 0 ? quietRows >= ringLength : readQuiet; }

protected:
    // A steady clock in milliseconds.
    virtual std::int64_t tickMilliseconds() const;

private:
    struct Configuration {
        int outputLatency { -1 };
        int sampleRate { 0 };
        int slotCount { 0 };
        int busCount { 0 };
        bool operator==(const Configuration&) const = default;
    };

    Configuration readConfiguration() const;
    void rebuildRing(double delayNanoseconds, double now);
    void readChannels(float fall);
    void readBusses(float fall);
    static void follow(float raw, float& display, float& peakHeld, float fall);
    void storeRows(double previousPoll, double now);
    bool nothingRead() const;
    int slotOf(int engineChannel) const;
    // From the ring row a reader sees, the oldest one.
    float shown(int pairIndex, int part) const;

    double lastPoll { 0.0 };
    int fallRate { initialFallRate };
    int audioChannels { 0 };
    Configuration seen;
    std::vector<float> levels = std::vector<float>(channelSlots);
    std::vector<float> peaks = std::vector<float>(channelSlots);
    std::vector<float> busLevels = std::vector<float>(busSlots);
    std::vector<float> busPeaks = std::vector<float>(busSlots);
    // Rows of (display level, peak) pairs: the channel slots, then the busses.
    std::vector<float> ring;
    int ringLength { 0 };
    int rowSize { 0 };
    int writeRow { 0 };
    // The last read found nothing but noughts; so many of the ring's newest rows hold only noughts.
    bool readQuiet { false };
    int quietRows { 0 };
};
