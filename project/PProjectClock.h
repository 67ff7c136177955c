#pragma once

// The active project's clock as audio files see it: broadcast time references count
// samples at the project's rate, and the origin times of info texts show in the
// project's display format. The project document installs it whenever it applies its
// setup, and takes it back when the project closes.

#include "audiofile/AudioProjectClock.h"

#include <atomic>
#include <cstdint>

class PProjectClock : public AudioProjectClock {
public:
    // The program's one project clock.
    static PProjectClock& program();

    // Installs the clock for that project (any object that stands for it).
    void follow(const void* project, double sampleRate, std::int32_t displayFormat);
    // Takes the clock back when it follows that project.
    void forget(const void* project);
    bool isFollowing(const void* project) const { return following.load(std::memory_order_acquire) == project; }

    double getSampleRate() const override { return rate.load(std::memory_order_acquire); }
    std::int32_t getDisplayFormat() const { return displayFormat.load(std::memory_order_acquire); }
    // A time of day in the project's display format.
    void formatTime(double seconds, CmText& text) const override;

private:
    std::atomic<double> rate { defaultSampleRate };
    std::atomic<std::int32_t> displayFormat { 1 };
    std::atomic<const void*> following { nullptr };
};
