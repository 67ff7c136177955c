#include "audioprocess/dsp/MHartleyFFT.h"

#include "audioprocess/dsp/RealFourierKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

bool MHartleyFFT::transform(bool forward, float* source, float* destination, std::int32_t size) {
    // Rounding a size up to the next power of two would run past the buffers.
    if (size < 1 || !RealFourierKernel::isPowerOfTwo(size)) return false;
    setSize(size);
    if (source != destination) std::copy(source, source + size, destination);
    if (size >= 2) {
        std::vector<float> packed(destination, destination + size);
        std::vector<float> table(static_cast<std::size_t>(size / 4 + 1));
        RealFourierKernel::fillCosineTable(table.data(), size);
        RealFourierKernel(table.data(), size).forward(packed.data());
        // With X[k] = Re - i Im of the negative exponent, H[k] = Re X[k] - Im X[k]
        // and H[N - k] = Re X[k] + Im X[k].
        destination[0] = packed[0];
        destination[size / 2] = packed[1];
        for (std::int32_t k = 1; k < size / 2; ++k) {
            destination[k] = packed[2 * k] - packed[2 * k + 1];
            destination[size - k] = packed[2 * k] + packed[2 * k + 1];
        }
    }
    if (!forward) {
        const float scale = 1.0f / static_cast<float>(size);
        for (std::int32_t i = 0; i < size; ++i) destination[i] *= scale;
    }
    return true;
}

float MHartleyFFT::getMagnitudes(const float* buffer, float* destination, std::int32_t size) {
    float largest = std::numeric_limits<float>::lowest();
    if (size < 1) return largest;
    destination[0] = buffer[0];
    if (size < 4) return largest;
    for (std::int32_t k = 1; k < size / 2; ++k) {
        const float magnitude = std::sqrt(buffer[k] * buffer[k] + buffer[size - k] * buffer[size - k]);
        destination[k] = magnitude;
        largest = std::max(largest, magnitude);
    }
    return largest;
}

void MHartleyFFT::getBin(const float* buffer, std::int32_t index, double& first, double& second) {
    const std::int32_t size = getSize();
    if (index < 0 || index >= size) {
        first = 0.0;
        second = 0.0;
        return;
    }
    first = buffer[index];
    second = index == 0 ? 0.0 : buffer[size - index];
}

void MHartleyFFT::setBin(float* buffer, std::int32_t index, double first, double second) {
    const std::int32_t size = getSize();
    if (index < 0 || index >= size) return;
    buffer[index] = static_cast<float>(first);
    if (index > 0) buffer[size - index] = static_cast<float>(second);
}
