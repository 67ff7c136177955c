#pragma once

// The interface of the block transforms of the spectrum analyses (the real
// FFTs and their relatives). Every operation does nothing here; an
// implementation overrides those it offers and reads the mode it was made
// with. Buffers are single-precision arrays of `size` entries; what a bin
// means depends on the implementation's spectrum layout.

#include <cstdint>

class MSpectrumTransform {
public:
    MSpectrumTransform() = default;
    explicit MSpectrumTransform(std::int32_t mode) : mode(mode) { }
    virtual ~MSpectrumTransform() = default;

    // True when the size values of source were transformed into destination,
    // forward when the flag is set, else back.
    virtual bool transform(bool /*forward*/, float* /*source*/, float* /*destination*/, std::int32_t /*size*/) {
        return true;
    }
    // The magnitudes of a transformed block into destination; answers their largest.
    virtual float getMagnitudes(const float* /*buffer*/, float* /*destination*/, std::int32_t /*size*/) { return 0.0f; }
    // The levels of a transformed block into destination; answers their largest.
    virtual float getLevels(const float* /*buffer*/, float* /*destination*/, std::int32_t /*size*/) { return 0.0f; }
    // One bin of a transformed buffer as two values.
    virtual void getBin(const float* /*buffer*/, std::int32_t /*index*/, double& /*first*/, double& /*second*/) { }
    virtual void setBin(float* /*buffer*/, std::int32_t /*index*/, double /*first*/, double /*second*/) { }

    void setMode(std::int32_t newMode) { mode = newMode; }
    std::int32_t getMode() const { return mode; }
    std::int32_t getSize() const { return size; }
    void setSize(std::int32_t newSize) { size = newSize; }

private:
    std::int32_t mode { 0 };
    std::int32_t size { 0 };
};
