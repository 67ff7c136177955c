#include "audioprocess/dsp/MClassicFFT.h"
#include "audioprocess/dsp/MHartleyFFT.h"
#include "audioprocess/dsp/MRiscFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

std::vector<float> impulseAt(int size, int position) {
    std::vector<float> samples(static_cast<std::size_t>(size), 0.0f);
    samples[static_cast<std::size_t>(position)] = 1.0f;
    return samples;
}

std::vector<float> noise(int size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<std::size_t>(size));
    for (float& sample : samples) sample = value(generator);
    return samples;
}

enum class Kind { risc, classic, hartley };

std::unique_ptr<MSpectrumTransform> make(Kind kind, int size) {
    switch (kind) {
    case Kind::risc: return std::make_unique<MRiscFFT>(size);
    case Kind::classic: return std::make_unique<MClassicFFT>();
    case Kind::hartley: return std::make_unique<MHartleyFFT>();
    }
    return nullptr;
}

}  // namespace

TEST(FourierTransform, AnImpulseAtOneGivesTheFirstBinsTwiddle) {
    constexpr int size = 16;
    const float c = static_cast<float>(std::cos(std::numbers::pi / 8));
    const float s = static_cast<float>(std::sin(std::numbers::pi / 8));

    std::vector<float> risc = impulseAt(size, 1);
    MRiscFFT riscFft(size);
    ASSERT_TRUE(riscFft.transform(true, risc.data(), risc.data(), size));
    EXPECT_NEAR(risc[2], c, 1e-6f);
    EXPECT_NEAR(risc[3], -s, 1e-6f);

    std::vector<float> classic = impulseAt(size, 1);
    ASSERT_TRUE(MClassicFFT().transform(true, classic.data(), classic.data(), size));
    EXPECT_NEAR(classic[2], c, 1e-6f);
    EXPECT_NEAR(classic[3], s, 1e-6f);

    std::vector<float> hartley = impulseAt(size, 1);
    ASSERT_TRUE(MHartleyFFT().transform(true, hartley.data(), hartley.data(), size));
    EXPECT_NEAR(hartley[1], c + s, 1e-6f);
}

TEST(FourierTransform, ConstantAndAlternatingInputsFillOneEntry) {
    constexpr int size = 32;
    for (Kind kind : { Kind::risc, Kind::classic, Kind::hartley }) {
        std::vector<float> constant(size, 1.0f);
        std::vector<float> alternating(size);
        for (int n = 0; n < size; ++n) alternating[static_cast<std::size_t>(n)] = n % 2 == 0 ? 1.0f : -1.0f;
        auto fft = make(kind, size);
        ASSERT_TRUE(fft->transform(true, constant.data(), constant.data(), size));
        ASSERT_TRUE(fft->transform(true, alternating.data(), alternating.data(), size));
        const int nyquistEntry = kind == Kind::hartley ? size / 2 : 1;
        for (int i = 0; i < size; ++i) {
            EXPECT_NEAR(constant[static_cast<std::size_t>(i)], i == 0 ? size : 0.0f, 1e-5f) << int(kind) << " " << i;
            EXPECT_NEAR(alternating[static_cast<std::size_t>(i)], i == nyquistEntry ? size : 0.0f, 1e-5f)
                << int(kind) << " " << i;
        }
    }
}

TEST(FourierTransform, RiscAcceptsPowersOfTwoFromEightToTwoToTheNineteen) {
    struct Case {
        int size;
        bool accepted;
    };
    for (const Case c : { Case { 8, true }, Case { 1 << 19, true }, Case { 4, false }, Case { 1 << 20, false },
                          Case { 1000, false }, Case { 0, false }, Case { -8, false } }) {
        MRiscFFT fft(c.size);
        EXPECT_EQ(fft.isReady(), c.accepted) << c.size;
        EXPECT_EQ(fft.getSize(), c.accepted ? c.size : 0) << c.size;
        std::vector<float> samples(static_cast<std::size_t>(std::max(c.size, 8)), 0.5f);
        const std::vector<float> before = samples;
        EXPECT_EQ(fft.transform(true, samples.data(), samples.data(), c.size), c.accepted) << c.size;
        if (!c.accepted) {
            EXPECT_EQ(samples, before) << "a refused size touches nothing: " << c.size;
        }
    }
    MRiscFFT fft(1 << 20);
    std::vector<float> samples = noise(64, 1);
    EXPECT_TRUE(fft.transform(true, samples.data(), samples.data(), 64)) << "another size rebuilds the table";
    EXPECT_EQ(fft.getSize(), 64);
}

TEST(FourierTransform, PackedKindsRefuseTwoBuffersAndHartleyLeavesItsSourceAlone) {
    constexpr int size = 64;
    const std::vector<float> input = noise(size, 2);
    for (Kind kind : { Kind::risc, Kind::classic }) {
        std::vector<float> source = input;
        std::vector<float> destination(size, 7.0f);
        EXPECT_FALSE(make(kind, size)->transform(true, source.data(), destination.data(), size));
        EXPECT_EQ(source, input);
        EXPECT_EQ(destination, std::vector<float>(size, 7.0f));
    }
    std::vector<float> source = input;
    std::vector<float> apart(size);
    std::vector<float> inPlace = input;
    MHartleyFFT hartley;
    ASSERT_TRUE(hartley.transform(true, source.data(), apart.data(), size));
    ASSERT_TRUE(hartley.transform(true, inPlace.data(), inPlace.data(), size));
    EXPECT_EQ(source, input);
    EXPECT_EQ(apart, inPlace);
    std::vector<float> odd(24, 1.0f);
    EXPECT_FALSE(hartley.transform(true, odd.data(), odd.data(), 24)) << "rounding 24 up to 32 would overrun";
}

TEST(FourierTransform, ForwardThenBackReturnsTheInputForEveryKindAndSize) {
    for (Kind kind : { Kind::risc, Kind::classic, Kind::hartley }) {
        for (int log2 = 3; log2 <= 19; log2 += 2) {
            const int size = 1 << log2;
            const std::vector<float> input = noise(size, static_cast<unsigned>(log2));
            std::vector<float> samples = input;
            auto fft = make(kind, size);
            ASSERT_TRUE(fft->transform(true, samples.data(), samples.data(), size));
            ASSERT_TRUE(fft->transform(false, samples.data(), samples.data(), size));
            float worst = 0.0f;
            for (std::size_t i = 0; i < input.size(); ++i) worst = std::max(worst, std::abs(samples[i] - input[i]));
            EXPECT_LT(worst, 1e-5f) << int(kind) << " size " << size;
        }
    }
}

TEST(FourierTransform, MagnitudesAndBinsFollowEachLayout) {
    constexpr int size = 16;
    std::vector<float> packed(size, 0.0f);
    packed[0] = -3.0f;
    packed[1] = 9.0f;
    packed[4] = 3.0f;
    packed[5] = 4.0f;
    MRiscFFT risc(size);
    std::vector<float> magnitudes(size / 2, -1.0f);
    EXPECT_FLOAT_EQ(risc.getMagnitudes(packed.data(), magnitudes.data(), size), 5.0f);
    EXPECT_FLOAT_EQ(magnitudes[0], -3.0f) << "the signed DC value, the Nyquist value left out";
    EXPECT_FLOAT_EQ(magnitudes[2], 5.0f);
    double first = 0.0;
    double second = 0.0;
    risc.getBin(packed.data(), 0, first, second);
    EXPECT_EQ(first, -3.0);
    EXPECT_EQ(second, 9.0);
    risc.setBin(packed.data(), 3, 1.5, -2.5);
    EXPECT_EQ(packed[6], 1.5f);
    EXPECT_EQ(packed[7], -2.5f);
    risc.getBin(packed.data(), size / 2, first, second);
    EXPECT_EQ(first, 0.0) << "no packed bin beyond size / 2";

    std::vector<float> samples = noise(size, 3);
    std::vector<float> hartleyMagnitudes(size / 2);
    MHartleyFFT hartley;
    ASSERT_TRUE(risc.transform(true, samples.data(), samples.data(), size));
    std::vector<float> again = noise(size, 3);
    ASSERT_TRUE(hartley.transform(true, again.data(), again.data(), size));
    risc.getMagnitudes(samples.data(), magnitudes.data(), size);
    hartley.getMagnitudes(again.data(), hartleyMagnitudes.data(), size);
    for (int k = 1; k < size / 2; ++k)
        EXPECT_NEAR(hartleyMagnitudes[static_cast<std::size_t>(k)],
                    std::sqrt(2.0f) * magnitudes[static_cast<std::size_t>(k)], 1e-4f)
            << k;
    hartley.setBin(again.data(), 0, 4.0, 99.0);
    hartley.getBin(again.data(), 0, first, second);
    EXPECT_EQ(first, 4.0);
    EXPECT_EQ(second, 0.0);
    hartley.setBin(again.data(), 3, 1.0, 2.0);
    EXPECT_EQ(again[3], 1.0f);
    EXPECT_EQ(again[size - 3], 2.0f);
    std::vector<float> tiny(2, 1.0f);
    EXPECT_EQ(hartley.getMagnitudes(tiny.data(), magnitudes.data(), 2), std::numeric_limits<float>::lowest());
}
