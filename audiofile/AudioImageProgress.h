#pragma once

// What a waveform build shows while it reads a lot of audio: the files of
// audio know no windows, so the editors install the window that shows it.
// The program-wide switch is off until the editors turn it on; background
// builds suppress it for their own thread only.

#include <atomic>
#include <cstdint>

class AudioImageProgress {
public:
    // Builds above this many bytes of audio show the window.
    static constexpr std::int64_t thresholdBytes { 2000000 };

    virtual ~AudioImageProgress() = default;
    // A build of frames frames of the named file starts; the count read so far follows.
    virtual void begin(const char* fileName, std::int64_t frames) = 0;
    virtual void advance(std::int64_t framesRead) = 0;
    virtual void end() = 0;

    // Not owned; answers the one it replaces.
    static AudioImageProgress* install(AudioImageProgress* progress);
    static AudioImageProgress* get() { return installed.load(); }
    static void setEnabled(bool on) { enabled.store(on); }
    static bool isEnabled() { return enabled.load(); }
    // The window to show for a build of that many bytes on this thread, or null.
    static AudioImageProgress* forBuild(std::int64_t bytes);

    // Keeps the window away from builds of this thread while it lives.
    class Suppressed {
    public:
        Suppressed() { ++depth; }
        ~Suppressed() { --depth; }
        Suppressed(const Suppressed&) = delete;
        Suppressed& operator=(const Suppressed&) = delete;
    };

private:
    static inline std::atomic<AudioImageProgress*> installed { nullptr };
    static inline std::atomic<bool> enabled { false };
    static inline thread_local int depth { 0 };
};
