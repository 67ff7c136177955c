// Window tables of the spectrum analyses: their shape, their rebuilding, and
// the six kinds against scipy's symmetric windows.

#include "engine/MWindowFilter.h"
#include "engine/tests/ScipyPeer.h"

#include "collect/FClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<float> windowOfOnes(MWindowFilter& filter, int count) {
    std::vector<float> samples(static_cast<std::size_t>(count), 1.0f);
    EXPECT_TRUE(filter.apply(samples.data(), samples.data(), count));
    return samples;
}

TEST(WindowFilterTest, HannAndTriangularOfFiveSamplesRiseToOneInTheMiddle) {
    for (std::uint32_t kind : { MWindowFilter::Hann, MWindowFilter::Triangular }) {
        MWindowFilter filter(kind, 5);
        const std::vector<float> factors = windowOfOnes(filter, 5);
        const std::vector<float> expected { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f };
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(factors[i], expected[i], 1e-7) << "kind " << kind << " at " << i;
    }
}

TEST(WindowFilterTest, ApplyingANewLengthRebuildsTheTableForIt) {
    MWindowFilter filter(MWindowFilter::Hann, 2048);
    std::vector<float> source { 2.0f, 2.0f, 2.0f, 2.0f, 2.0f };
    std::vector<float> destination(5, -1.0f);
    EXPECT_TRUE(filter.apply(source.data(), destination.data(), 5));
    EXPECT_EQ(filter.getSize(), 5);
    EXPECT_EQ(filter.getTable().size(), 5u);
    EXPECT_EQ(source, std::vector<float>(5, 2.0f)) << "the source is only read";
    EXPECT_NEAR(destination[1], 1.0f, 1e-6);
    EXPECT_NEAR(destination[2], 2.0f, 1e-6);
    EXPECT_TRUE(filter.apply(source.data(), destination.data(), 5));
    EXPECT_EQ(filter.getSize(), 5) << "the same length keeps its table";
    EXPECT_TRUE(filter.apply(source.data(), destination.data(), 0));
    EXPECT_EQ(filter.getSize(), 5) << "an empty block changes nothing";
}

TEST(WindowFilterTest, SetKindAnswersWhetherItRebuilt) {
    MWindowFilter filter(MWindowFilter::Hamming, 8);
    const std::vector<float> hamming = filter.getTable();
    EXPECT_FALSE(filter.setKind(MWindowFilter::Hamming)) << "the current kind";
    EXPECT_FALSE(filter.setKind(6)) << "no window has kind 6";
    EXPECT_EQ(filter.getKind(), MWindowFilter::Hamming);
    EXPECT_EQ(filter.getTable(), hamming);
    EXPECT_TRUE(filter.setKind(MWindowFilter::Rectangular));
    EXPECT_EQ(filter.getTable(), std::vector<float>(8, 1.0f));
    EXPECT_TRUE(filter.setKind(MWindowFilter::Hamming));
    EXPECT_EQ(filter.getTable(), hamming);
}

TEST(WindowFilterTest, BlocksShorterThanTwoSamplesPassUnchanged) {
    for (std::uint32_t kind = 0; kind <= MWindowFilter::highestKind; ++kind) {
        MWindowFilter filter(kind, 2048);
        EXPECT_EQ(windowOfOnes(filter, 1), std::vector<float> { 1.0f }) << "kind " << kind;
        EXPECT_EQ(MWindowFilter(kind, 0).getTable().size(), 0u);
    }
}

TEST(WindowFilterTest, ADefaultFilterIsAHammingWindowOf2048AndIsMadeByName) {
    MWindowFilter filter;
    EXPECT_EQ(filter.getKind(), MWindowFilter::Hamming);
    EXPECT_EQ(filter.getSize(), 2048);
    EXPECT_NEAR(filter.getTable().front(), 0.08f, 1e-7);
    EXPECT_STREQ(filter.getClassName(), "MWindowFilter");
    std::unique_ptr<CmObject> made(filter.getClass()->getFactory()());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<MWindowFilter*>(made.get())->getTable(), filter.getTable());
}

TEST(WindowFilterTest, ACloneKeepsItsOwnTable) {
    MWindowFilter filter(MWindowFilter::Blackman, 16);
    std::unique_ptr<CmObject> copy(filter.clone());
    auto* cloned = static_cast<MWindowFilter*>(copy.get());
    EXPECT_EQ(cloned->getKind(), MWindowFilter::Blackman);
    EXPECT_EQ(cloned->getTable(), filter.getTable());
    filter.setKind(MWindowFilter::Rectangular);
    EXPECT_NE(cloned->getTable(), filter.getTable());
    EXPECT_EQ(cloned->getTable(), MWindowFilter(MWindowFilter::Blackman, 16).getTable());
}

TEST(WindowFilterPeerTest, EveryKindEqualsScipysSymmetricWindow) {
    if (!scipypeer::interpreterPresent()) GTEST_SKIP() << "no " << scipypeer::interpreter << " to run scipy";
    struct Case {
        std::uint32_t kind;
        const char* scipyCall;
    };
    const Case cases[] {
        { MWindowFilter::Rectangular, "boxcar(2048, sym=True)" },
        { MWindowFilter::Hamming, "hamming(2048, sym=True)" },
        { MWindowFilter::Hann, "hann(2048, sym=True)" },
        { MWindowFilter::Triangular, "bartlett(2048, sym=True)" },
        { MWindowFilter::Blackman, "blackman(2048, sym=True)" },
        { MWindowFilter::BlackmanHarris, "blackmanharris(2048, sym=True)" },
    };
    std::string program = "import scipy.signal.windows as w\n";
    for (const Case& c : cases) program += std::string("for v in w.") + c.scipyCall + ": print(repr(float(v)))\n";
    const std::vector<double> expected = scipypeer::numbersPrintedBy(program);
    ASSERT_EQ(expected.size(), std::size(cases) * 2048) << "python3 with scipy did not answer";
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const MWindowFilter filter(cases[k].kind, 2048);
        const std::vector<float>& table = filter.getTable();
        int off = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const double scipy = expected[k * 2048 + i];
            if (std::abs(table[i] - scipy) > 1e-6 && ++off <= 3)
                ADD_FAILURE() << cases[k].scipyCall << " at " << i << ": " << table[i] << " against " << scipy;
        }
        EXPECT_EQ(off, 0) << cases[k].scipyCall;
    }
}

}  // namespace
