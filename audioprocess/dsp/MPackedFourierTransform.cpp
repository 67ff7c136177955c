#include "audioprocess/dsp/MPackedFourierTransform.h"

#include <cmath>
#include <limits>

float MPackedFourierTransform::getMagnitudes(const float* buffer, float* destination, std::int32_t size) {
    float largest = std::numeric_limits<float>::lowest();
    if (size < 1) return largest;
    destination[0] = buffer[0];
    for (std::int32_t k = 1; k < size / 2; ++k) {
        const float magnitude = std::sqrt(buffer[2 * k] * buffer[2 * k] + buffer[2 * k + 1] * buffer[2 * k + 1]);
        destination[k] = magnitude;
        if (magnitude > largest) largest = magnitude;
    }
    return largest;
}

void MPackedFourierTransform::getBin(const float* buffer, std::int32_t index, double& first, double& second) {
    if (index < 0 || (getSize() > 0 && index >= getSize() / 2)) {
        first = 0.0;
        second = 0.0;
        return;
    }
    first = buffer[2 * index];
    second = buffer[2 * index + 1];
}

void MPackedFourierTransform::setBin(float* buffer, std::int32_t index, double first, double second) {
    if (index < 0 || (getSize() > 0 && index >= getSize() / 2)) return;
    buffer[2 * index] = static_cast<float>(first);
    buffer[2 * index + 1] = static_cast<float>(second);
}
