#include "zspdll/SampleKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace zsp::test {

namespace {

struct Case {
    int bits;
    int sampleType;
    bool bigEndian;
    std::vector<unsigned char> stored;  // two samples
    float first;
    float second;
};

}  // namespace

TEST(SampleKernels, DecodesAndEncodesEveryStoredFormat) {
    const Case cases[] = {
        { 8, 1, false, { 0x40, 0xc0 }, 0.5f, -0.5f },
        { 8, 0, false, { 0xc0, 0x40 }, 0.5f, -0.5f },
        { 16, 1, false, { 0x00, 0x40, 0x00, 0xc0 }, 0.5f, -0.5f },
        { 16, 1, true, { 0x40, 0x00, 0xc0, 0x00 }, 0.5f, -0.5f },
        { 24, 1, false, { 0x00, 0x00, 0x40, 0x00, 0x00, 0xc0 }, 0.5f, -0.5f },
        { 24, 1, true, { 0x40, 0x00, 0x00, 0xc0, 0x00, 0x00 }, 0.5f, -0.5f },
        { 32, 1, true, { 0x40, 0, 0, 0, 0xc0, 0, 0, 0 }, 0.5f, -0.5f },
        { 32, 2, false, { 0, 0, 0, 0x3f, 0, 0, 0, 0xbf }, 0.5f, -0.5f },
        { 32, 2, true, { 0x3f, 0, 0, 0, 0xbf, 0, 0, 0 }, 0.5f, -0.5f },
    };
    for (const Case& c : cases) {
        SampleKernels::StoredFormat format { c.bits, c.sampleType, c.bigEndian };
        ASSERT_TRUE(format.valid());
        float decoded[2];
        SampleKernels::decode(c.stored.data(), format, 2, 0, 1, 2.0f, decoded);
        SampleKernels::decode(c.stored.data(), format, 2, 1, 1, 1.0f, decoded + 1);
        EXPECT_EQ(decoded[0], 2.0f * c.first) << c.bits << " bits";
        EXPECT_EQ(decoded[1], c.second) << c.bits << " bits";
        std::vector<unsigned char> encoded(c.stored.size());
        const float samples[2] = { c.first, c.second };
        SampleKernels::encode(samples, 2, format, encoded.data());
        EXPECT_EQ(encoded, c.stored) << c.bits << " bits";
    }
}

TEST(SampleKernels, IntegerEncodingClipsAtFullScale) {
    SampleKernels::StoredFormat format { 16, 1, false };
    const float samples[3] = { 1.0f, -1.5f, 0.99999f };
    unsigned char stored[6];
    SampleKernels::encode(samples, 3, format, stored);
    EXPECT_EQ(stored[0] | stored[1] << 8, 0x7fff);
    EXPECT_EQ(stored[2] | stored[3] << 8, 0x8000);
    EXPECT_EQ(stored[4] | stored[5] << 8, 0x7fff);
}

TEST(SampleKernels, PeakAndMixing) {
    std::vector<float> a { 0.25f, -0.75f, 0.5f };
    const std::vector<float> b { 1.0f, 1.0f, 1.0f };
    EXPECT_EQ(SampleKernels::peak(a.data(), 3), 0.75f);
    SampleKernels::mixWithGain(a.data(), b.data(), 0.5f, 3);
    EXPECT_EQ(a, (std::vector<float> { 0.75f, -0.25f, 1.0f }));
}

}  // namespace zsp::test
