#pragma once

// One real-time time and pitch stretcher over planar 32-bit float channels, the
// engine under the built-in stretcher library and the time and pitch kit. The
// first output frames are aligned with the first input frame: the engine feeds
// its preferred lead-in of silence itself and drops the frames of its start delay.
// The output is the input's length times the time ratio (as it was at each block),
// whatever the stretcher flushes beyond that at the end. The stretcher is fed in
// blocks of feedBlock frames however the caller cuts its input, so that the output
// does not depend on the caller's blocks and no short block ends the input (a short
// last block leaves a spike behind where the input stops).
// Not for the engine thread: it allocates when made and when ratios change.

#include <cstdint>
#include <memory>

class StretchEngine {
public:
    // The largest block that may be handed to process() at once.
    static constexpr std::int32_t maxBlock { 8192 };
    // The blocks the stretcher itself is given (the rubberband tool's in real time).
    static constexpr std::int32_t feedBlock { 1024 };
    static constexpr int maxQuality { 2 };
    static constexpr int minAccuracy { -5 };
    static constexpr int maxAccuracy { 5 };

    // Quality 0 is the faster engine, 1 the faster one with its better pitch
    // shifter, 2 the finer engine. Accuracy runs from sound to rhythm: -5..-3 smooths
    // transients over a long window, -2..-1 resets phases at transients above about
    // 1 kHz only, 0..2 resets them all (the stretcher's own default: a partial reset
    // shifts the harmonics of a tone against each other and raises its peaks), 3..5
    // does so over a short window.
    struct Settings {
        double sampleRate { 44100.0 };
        int channels { 1 };
        int quality { 0 };
        int accuracy { 0 };
        bool keepFormants { false };
        double timeRatio { 1.0 };
        double pitchScale { 1.0 };
    };

    explicit StretchEngine(const Settings& settings);
    ~StretchEngine();
    StretchEngine(const StretchEngine&) = delete;
    StretchEngine& operator=(const StretchEngine&) = delete;

    // The option word of the underlying stretcher for the settings (real-time mode).
    static std::uint32_t optionsFor(int quality, int accuracy, bool keepFormants);

    int getChannelCount() const { return channels; }
    void setTimeRatio(double ratio);
    void setPitchScale(double scale);
    double getTimeRatio() const { return timeRatio; }
    double getPitchScale() const { return pitchScale; }
    // Input frames that complete the block the stretcher is given next.
    std::int32_t getSamplesRequired() const;
    // Frames at most maxBlock; last ends the input, after which everything comes out.
    void process(const float* const* planes, std::int32_t frames, bool last);
    bool hasEnded() const { return ended; }
    // Output frames ready to be taken (the start delay left out); -1 once all is taken after the end.
    std::int64_t available();
    // Takes up to frames output frames into the planes; answers how many.
    std::int32_t retrieve(float* const* planes, std::int32_t frames);

private:
    void feedLeadIn();
    void feedPending(bool last);
    void dropStartDelay();

    struct Stretcher;
    std::unique_ptr<Stretcher> stretcher;
    int channels { 1 };
    double timeRatio { 1.0 };
    double pitchScale { 1.0 };
    bool started { false };
    std::int32_t pendingFrames { 0 };
    std::int64_t delayLeft { 0 };
    double expectedOutput { 0.0 };
    std::int64_t delivered { 0 };
    bool ended { false };
};
