#pragma once

// The project's time base as audio files see it: broadcast time references
// count samples at the project's sample rate, and info texts show times in the
// project's display format. The transport installs the project's clock; until
// one is installed a default clock runs at 44100 Hz.

class CmText;

class AudioProjectClock {
public:
    static constexpr double defaultSampleRate = 44100.0;

    AudioProjectClock() = default;
    AudioProjectClock(const AudioProjectClock&) = delete;
    AudioProjectClock& operator=(const AudioProjectClock&) = delete;
    virtual ~AudioProjectClock() = default;

    virtual double getSampleRate() const { return defaultSampleRate; }
    // The default shows "hh:mm:ss.mmm".
    virtual void formatTime(double seconds, CmText& text) const;

    // The installed clock, else the default one.
    static const AudioProjectClock& current();
    // Not owned: the installer keeps it alive while installed; null restores the default.
    static void install(const AudioProjectClock* clock);
};
