#include "audioprocess/dsp/MClassicFFT.h"

#include "audioprocess/dsp/RealFourierKernel.h"

#include <vector>

namespace {

void negateImaginaryParts(float* data, std::int32_t size) {
    for (std::int32_t k = 1; k < size / 2; ++k) data[2 * k + 1] = -data[2 * k + 1];
}

}  // namespace

bool MClassicFFT::transform(bool forward, float* source, float* destination, std::int32_t size) {
    if (source != destination) return false;
    // A size that is not a power of two would run the kernel past the buffer.
    if (size < 2 || !RealFourierKernel::isPowerOfTwo(size)) return false;
    std::vector<float> table(static_cast<std::size_t>(size / 4 + 1));
    RealFourierKernel::fillCosineTable(table.data(), size);
    const RealFourierKernel kernel(table.data(), size);
    if (forward) {
        kernel.forward(destination);
        negateImaginaryParts(destination, size);
    } else {
        negateImaginaryParts(destination, size);
        kernel.inverse(destination);
    }
    return true;
}
