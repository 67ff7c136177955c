#pragma once

// The interface of the block transforms of the spectrum analyses (the real
// FFT and its relatives). Every operation does nothing here; an implementation
// overrides those it offers and reads the mode it was made with.

#include <cstdint>

class MSpectrumTransform {
public:
    MSpectrumTransform() = default;
    explicit MSpectrumTransform(std::int32_t mode) : mode(mode) { }
    virtual ~MSpectrumTransform() = default;

    // True when the count values of input were transformed into output.
    virtual bool transform(const float* /*input*/, float* /*output*/, std::int32_t /*count*/) { return true; }
    // The magnitudes of a transformed block into output; answers their largest.
    virtual float getMagnitudes(const float* /*input*/, float* /*output*/, std::int32_t /*count*/) { return 0.0f; }
    // The levels of a transformed block into output; answers their largest.
    virtual float getLevels(const float* /*input*/, float* /*output*/, std::int32_t /*count*/) { return 0.0f; }
    virtual void getBin(std::int32_t /*index*/, double& /*real*/, double& /*imaginary*/) { }
    virtual void setBin(std::int32_t /*index*/, double /*real*/, double /*imaginary*/) { }

    void setMode(std::int32_t newMode) { mode = newMode; }
    std::int32_t getMode() const { return mode; }

private:
    std::int32_t mode { 0 };
};
