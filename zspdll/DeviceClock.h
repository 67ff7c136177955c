#pragma once

// Maps a device's clock (JACK's microseconds, a PortAudio stream's seconds) to the
// engine clock by a smoothed offset, measured on the audio thread from pairs of
// readings taken together. Audio thread only.

namespace zsp {

class DeviceClock {
public:
    // deviceNanoseconds and engineNanoseconds name the same instant.
    void observe(double deviceNanoseconds, double engineNanoseconds);
    bool known() const { return measured; }
    double toEngine(double deviceNanoseconds) const { return deviceNanoseconds + offset; }
    void reset() { measured = false; }

    // Share of a new reading in the offset: follows a slow drift between the two
    // clocks, evens out the jitter of single readings.
    static constexpr double smoothing = 0.05;

private:
    double offset { 0 };
    bool measured { false };
};

}  // namespace zsp
