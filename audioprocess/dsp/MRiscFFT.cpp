#include "audioprocess/dsp/MRiscFFT.h"

#include "audioprocess/dsp/RealFourierKernel.h"

#include <cmath>
#include <new>

MRiscFFT::MRiscFFT(std::int32_t size) {
    init(size);
}

void MRiscFFT::init(std::int32_t size) {
    ready = false;
    cosineTable.reset();
    setSize(0);
    if (size < (1 << smallestLog2) || size > (1 << largestLog2)) return;
    log2Size = static_cast<std::int32_t>(std::log(static_cast<double>(size)) / std::log(2.0) + 0.5);
    if ((1 << log2Size) != size) return;
    cosineTable.reset(new (std::nothrow) float[size / 4 + 1]);
    if (!cosineTable) return;
    RealFourierKernel::fillCosineTable(cosineTable.get(), size);
    ready = true;
    setSize(size);
}

bool MRiscFFT::transform(bool forward, float* source, float* destination, std::int32_t size) {
    if (source != destination) return false;
    if (size != getSize() || !ready) init(size);
    if (!ready) return false;
    const RealFourierKernel kernel(cosineTable.get(), size);
    if (forward)
        kernel.forward(destination);
    else
        kernel.inverse(destination);
    return true;
}
