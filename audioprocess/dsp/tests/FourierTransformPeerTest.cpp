// The transforms against numpy's rfft of the same samples.

#include "audioprocess/dsp/MClassicFFT.h"
#include "audioprocess/dsp/MHartleyFFT.h"
#include "audioprocess/dsp/MRiscFFT.h"
#include "engine/tests/ScipyPeer.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int smallestLog2 { 3 };
constexpr int largestLog2 { 19 };

std::string inputFile(const testsupport::TemporaryFolder& folder, int log2) {
    return folder.file("in" + std::to_string(log2) + ".f32");
}

// numpy's rfft of the float samples in each input file, written beside it as
// Re, Im pairs of doubles for bins 0 .. N/2, in one run of the interpreter.
void runNumpy(const testsupport::TemporaryFolder& folder) {
    testsupport::runCommand(std::string(scipypeer::interpreter) +
                            " -c 'import numpy, sys\nfor name in sys.argv[1:]:\n"
                            "    x = numpy.fromfile(name, dtype=numpy.float32).astype(numpy.float64)\n"
                            "    numpy.fft.rfft(x).view(numpy.float64).tofile(name + \".out\")' " +
                            folder.getPath() + "/in*.f32 2>&1");
}

std::vector<double> spectrumOf(const std::string& input, std::size_t size) {
    std::ifstream file(input + ".out", std::ios::binary);
    std::vector<double> spectrum(size + 2);
    file.read(reinterpret_cast<char*>(spectrum.data()), static_cast<std::streamsize>(spectrum.size() * sizeof(double)));
    if (file.gcount() != static_cast<std::streamsize>(spectrum.size() * sizeof(double))) return {};
    return spectrum;
}

}  // namespace

TEST(FourierTransformPeer, EveryKindEqualsNumpysRealTransform) {
    if (!scipypeer::interpreterPresent()) GTEST_SKIP() << "no python3 with numpy";
    testsupport::TemporaryFolder folder;
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<std::vector<float>> inputs;
    for (int log2 = smallestLog2; log2 <= largestLog2; ++log2) {
        std::vector<float> samples(static_cast<std::size_t>(1) << log2);
        for (float& sample : samples) sample = value(generator);
        std::ofstream(inputFile(folder, log2), std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * sizeof(float)));
        inputs.push_back(std::move(samples));
    }
    runNumpy(folder);
    for (int log2 = smallestLog2; log2 <= largestLog2; ++log2) {
        const int size = 1 << log2;
        const std::vector<float>& samples = inputs[static_cast<std::size_t>(log2 - smallestLog2)];
        const std::vector<double> expected = spectrumOf(inputFile(folder, log2), samples.size());
        ASSERT_EQ(expected.size(), samples.size() + 2) << "numpy did not answer for size " << size;
        // Float rounding grows with the size and with the spectrum's total energy.
        const double tolerance = 2e-6 * std::sqrt(static_cast<double>(size)) * log2;
        const auto re = [&](int k) { return expected[static_cast<std::size_t>(2 * k)]; };
        const auto im = [&](int k) { return expected[static_cast<std::size_t>(2 * k + 1)]; };

        std::vector<float> risc = samples;
        ASSERT_TRUE(MRiscFFT(size).transform(true, risc.data(), risc.data(), size));
        std::vector<float> classic = samples;
        ASSERT_TRUE(MClassicFFT().transform(true, classic.data(), classic.data(), size));
        std::vector<float> hartley = samples;
        ASSERT_TRUE(MHartleyFFT().transform(true, hartley.data(), hartley.data(), size));

        double worst = 0.0;
        const auto check = [&](float ours, double theirs) { worst = std::max(worst, std::abs(ours - theirs)); };
        check(risc[0], re(0));
        check(risc[1], re(size / 2));
        check(classic[0], re(0));
        check(classic[1], re(size / 2));
        check(hartley[0], re(0));
        check(hartley[static_cast<std::size_t>(size / 2)], re(size / 2));
        for (int k = 1; k < size / 2; ++k) {
            const auto at = [](const std::vector<float>& v, int i) { return v[static_cast<std::size_t>(i)]; };
            check(at(risc, 2 * k), re(k));
            check(at(risc, 2 * k + 1), im(k));
            check(at(classic, 2 * k), re(k));
            check(at(classic, 2 * k + 1), -im(k));
            check(at(hartley, k), re(k) - im(k));
            check(at(hartley, size - k), re(k) + im(k));
        }
        EXPECT_LT(worst, tolerance) << "size " << size;
    }
}
