// The real FFT's forward and inverse transform of one block, per size, beside
// numpy's rfft and irfft of the same size (timed inside python3 with timeit,
// so the interpreter's start is not counted).

#include "audioprocess/dsp/MRiscFFT.h"
#include "testsupport/RunCommand.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Microseconds numpy takes for one rfft and irfft of the size, or 0 without numpy.
double numpyMicroseconds(int size) {
    std::ostringstream program;
    program << "import numpy, timeit\nx = numpy.random.default_rng(1).uniform(-1, 1, " << size
            << ").astype(numpy.float32)\nn = max(1, 2000000 // " << size
            << ")\nprint(timeit.timeit(lambda: numpy.fft.irfft(numpy.fft.rfft(x)), number=n) / n * 1e6)";
    std::istringstream answer(testsupport::runCommand("/usr/bin/python3 -c '" + program.str() + "' 2>/dev/null"));
    double microseconds = 0.0;
    answer >> microseconds;
    return microseconds;
}

void BM_RiscForwardInverse(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<std::size_t>(size));
    for (float& sample : samples) sample = value(generator);
    MRiscFFT fft(size);
    for (auto _ : state) {
        fft.transform(true, samples.data(), samples.data(), size);
        fft.transform(false, samples.data(), samples.data(), size);
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["numpy_us"] = numpyMicroseconds(size);
}
BENCHMARK(BM_RiscForwardInverse)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
