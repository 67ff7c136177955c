#pragma once

// A mixer device a test owns for its length, released when the test ends.

#include "zspmixer/ZSPMixerDevice.h"

struct Mixer {
    ~Mixer() { device->release(); }
    ZSPMixerDevice* device { new ZSPMixerDevice };
};
