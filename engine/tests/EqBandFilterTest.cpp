// The EQ curve's band model: flat bands, the peak's and shelves' gains at
// their frequencies, the pass filters' limits, and the response against
// scipy's freqz of the same coefficients.

#include "engine/MEqBandFilter.h"
#include "engine/tests/ScipyPeer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double eqTestRate = 44100.0;
constexpr int eqGridPoints = 512;

// Gain in dB as the band's control counts it, in steps of 6 dB.
float eqGainSteps(double db) {
    return static_cast<float>(db / MEqBandFilter::gainStepDb);
}

MEqBandFilter eqBandOf(int kind, float hz, double db, float width = 0.5f) {
    MEqBandFilter filter(MEqBandFilter::bandOrder, MEqBandFilter::bandOrder);
    filter.setSampleRate(eqTestRate);
    filter.setBand(kind, hz, eqGainSteps(db), width);
    return filter;
}

double eqMagnitudeAt(const MEqBandFilter& filter, double hz) {
    std::complex<double> value;
    double minimum = 0.0, maximum = 0.0;
    filter.getResponse(&value, hz / eqTestRate, 0.9, 1, minimum, maximum);
    EXPECT_EQ(minimum, std::abs(value));
    EXPECT_EQ(maximum, std::abs(value));
    return std::abs(value);
}

std::vector<std::complex<double>> eqResponseOverTheBand(const MEqBandFilter& filter) {
    std::vector<std::complex<double>> values(eqGridPoints);
    double minimum = 0.0, maximum = 0.0;
    filter.getResponse(values.data(), 0.0, 0.5, eqGridPoints, minimum, maximum);
    return values;
}

void expectFlatEqBand(const MEqBandFilter& filter, const std::string& what) {
    for (const std::complex<double>& value : eqResponseOverTheBand(filter)) {
        ASSERT_EQ(value, std::complex<double>(1.0, 0.0)) << what;
    }
}

TEST(EqBandFilterTest, QuietBandsTheResonatorAndAFreshFilterAreExactlyFlat) {
    struct Case {
        const char* what;
        int kind;
        double db;
    };
    const Case cases[] {
        { "peak at 0.7 dB", MEqBandFilter::Peak, 0.7 },
        { "peak at -0.7 dB", MEqBandFilter::Peak, -0.7 },
        { "high shelf at 0.25 dB", MEqBandFilter::HighShelf, 0.25 },
        { "low shelf at -0.25 dB", MEqBandFilter::LowShelf, -0.25 },
        { "resonator at 12 dB", MEqBandFilter::Resonator, 12.0 },
    };
    for (const Case& c : cases) expectFlatEqBand(eqBandOf(c.kind, 1000.0f, c.db), c.what);
    for (const int order : { MEqBandFilter::bandOrder, 4 })
        expectFlatEqBand(MEqBandFilter(order, order), "a filter before its first design");
    MEqBandFilter reused = eqBandOf(MEqBandFilter::Peak, 1000.0f, 12.0);
    reused.setBand(MEqBandFilter::Resonator, 1000.0f, eqGainSteps(12.0), 0.5f);
    expectFlatEqBand(reused, "a peak made a resonator");
}

TEST(EqBandFilterTest, APeakReachesItsGainAtItsFrequencyAndNinetyFivePercentAtItsEdge) {
    const float width = 0.5f;  // 18 after the scale of 36
    const double lowerEdge = 1000.0 / std::sqrt(1.0 + 1.0 / (width * 36.0));
    const double boost = std::pow(10.0, 6.0 / 20.0);
    const MEqBandFilter up = eqBandOf(MEqBandFilter::Peak, 1000.0f, 6.0, width);
    EXPECT_NEAR(eqMagnitudeAt(up, 1000.0), boost, 1e-9);
    EXPECT_NEAR(eqMagnitudeAt(up, lowerEdge), 0.95 * boost, 1e-9);
    EXPECT_NEAR(eqMagnitudeAt(up, 20.0), 1.0, 1e-3) << "far below the band";
    const MEqBandFilter down = eqBandOf(MEqBandFilter::Peak, 1000.0f, -6.0, width);
    for (double hz : { 20.0, lowerEdge, 1000.0, 5000.0 })
        EXPECT_NEAR(eqMagnitudeAt(down, hz), 1.0 / eqMagnitudeAt(up, hz), 1e-9) << hz;
    EXPECT_DOUBLE_EQ(down.getGainDb(), -6.0);
}

TEST(EqBandFilterTest, ShelvesAimAtTheirTargetAtTheBandFrequency) {
    const double g6 = std::pow(10.0, 6.0 / 20.0);
    const MEqBandFilter steep = eqBandOf(MEqBandFilter::HighShelf, 1000.0f, 6.0);
    EXPECT_NEAR(eqMagnitudeAt(steep, 1000.0), 1.402, 1e-9);
    EXPECT_NEAR(eqMagnitudeAt(steep, 1.0), 1.0, 1e-3);
    EXPECT_NEAR(eqMagnitudeAt(steep, 22049.0), g6, 0.01);
    const MEqBandFilter gentle = eqBandOf(MEqBandFilter::HighShelf, 1000.0f, 2.0);
    // 2 dB is a third of a gain step, not exact in a float.
    EXPECT_NEAR(eqMagnitudeAt(gentle, 1000.0), 0.98 * std::pow(10.0, gentle.getGainDb() / 20.0), 1e-9);
    const MEqBandFilter low = eqBandOf(MEqBandFilter::LowShelf, 1000.0f, 6.0);
    EXPECT_NEAR(eqMagnitudeAt(low, 1.0), g6, 1e-3);
    EXPECT_NEAR(eqMagnitudeAt(low, 22049.0), 1.0, 1e-3);
    EXPECT_EQ(eqBandOf(MEqBandFilter::HighShelf, 10.0f, 6.0).getNumerator(),
              eqBandOf(MEqBandFilter::HighShelf, 50.0f, 6.0).getNumerator())
        << "a high shelf starts at 50 Hz";
}

TEST(EqBandFilterTest, PassFiltersKeepTheirFrequencyInsideTheirLimits) {
    struct Case {
        const char* what;
        int kind;
        float asked;
        float designed;
    };
    const Case cases[] {
        { "low-pass above 12 kHz", MEqBandFilter::LowPass, 15000.0f, 12000.0f },
        { "high-pass below 50 Hz", MEqBandFilter::HighPass, 20.0f, 50.0f },
        { "high-pass beyond the top", MEqBandFilter::HighPass, 30000.0f, 22000.0f },
    };
    for (const Case& c : cases) {
        const MEqBandFilter asked = eqBandOf(c.kind, c.asked, 0.0);
        const MEqBandFilter designed = eqBandOf(c.kind, c.designed, 0.0);
        EXPECT_EQ(asked.getNumerator(), designed.getNumerator()) << c.what;
        EXPECT_EQ(asked.getDenominator(), designed.getDenominator()) << c.what;
    }
    const MEqBandFilter lowPass = eqBandOf(MEqBandFilter::LowPass, 15000.0f, 0.0);
    EXPECT_NEAR(eqMagnitudeAt(lowPass, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(eqMagnitudeAt(lowPass, 22050.0), 0.0, 1e-12);
    EXPECT_NE(lowPass.getDenominator()[0], 1.0) << "a pass filter keeps its a0";
}

TEST(EqBandFilterTest, ADesignThatIsNotFiniteLeavesTheBandFlat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int kind;
        float hz;
        float gain;
        float width;
        double rate;
    };
    const Case cases[] {
        { "peak of no width", MEqBandFilter::Peak, 1000.0f, 2.0f, nan, eqTestRate },
        { "peak of endless gain", MEqBandFilter::Peak, 1000.0f, infinity, 0.5f, eqTestRate },
        { "shelf at no frequency", MEqBandFilter::HighShelf, nan, 2.0f, 0.5f, eqTestRate },
        { "low-pass at no sample rate", MEqBandFilter::LowPass, 1000.0f, 0.0f, 0.5f, 0.0 },
        { "high-pass at no gain", MEqBandFilter::HighPass, 1000.0f, nan, 0.5f, eqTestRate },
    };
    for (const Case& c : cases) {
        MEqBandFilter filter = eqBandOf(MEqBandFilter::Peak, 1000.0f, 12.0);
        filter.setSampleRate(c.rate);
        filter.setBand(c.kind, c.hz, c.gain, c.width);
        expectFlatEqBand(filter, c.what);
    }
}

TEST(EqBandFilterTest, TheCoefficientsAreAsLongAsTheOrdersGivenAndTheDesignFillsTheBiquad) {
    struct Case {
        int numeratorOrder;
        int denominatorOrder;
    };
    const Case cases[] { { 2, 2 }, { 4, 2 }, { 3, 5 } };
    const std::vector<std::complex<double>> biquad = eqResponseOverTheBand(eqBandOf(MEqBandFilter::Peak, 1000.0f, 6.0));
    for (const Case& c : cases) {
        MEqBandFilter filter(c.numeratorOrder, c.denominatorOrder);
        filter.setSampleRate(eqTestRate);
        filter.setBand(MEqBandFilter::Peak, 1000.0f, eqGainSteps(6.0), 0.5f);
        ASSERT_EQ(filter.getNumerator().size(), static_cast<std::size_t>(c.numeratorOrder + 1));
        ASSERT_EQ(filter.getDenominator().size(), static_cast<std::size_t>(c.denominatorOrder + 1));
        for (std::size_t k = 3; k < filter.getNumerator().size(); ++k) EXPECT_EQ(filter.getNumerator()[k], 0.0);
        for (std::size_t k = 3; k < filter.getDenominator().size(); ++k) EXPECT_EQ(filter.getDenominator()[k], 0.0);
        const std::vector<std::complex<double>> values = eqResponseOverTheBand(filter);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(std::abs(values[i] - biquad[i]), 0.0, 1e-12)
                << c.numeratorOrder << "/" << c.denominatorOrder << " at point " << i;
    }
}

TEST(EqBandFilterTest, AnUnknownKindKeepsTheDesignButStoresTheValues) {
    MEqBandFilter filter = eqBandOf(MEqBandFilter::Peak, 1000.0f, 12.0);
    const auto numerator = filter.getNumerator();
    filter.setBand(6, 4000.0f, eqGainSteps(-6.0), 0.25f);
    EXPECT_EQ(filter.getNumerator(), numerator);
    EXPECT_EQ(filter.getKind(), 6);
    EXPECT_EQ(filter.getFrequency(), 4000.0f);
    EXPECT_DOUBLE_EQ(filter.getGainDb(), -6.0);
}

TEST(EqBandFilterTest, TheResponseGridRunsFromF0ToF1AndGivesItsBounds) {
    const MEqBandFilter filter = eqBandOf(MEqBandFilter::Peak, 1000.0f, 6.0);
    std::vector<std::complex<double>> values(3);
    double minimum = 0.0, maximum = 0.0;
    filter.getResponse(values.data(), 0.0, 2000.0 / eqTestRate, 3, minimum, maximum);
    EXPECT_EQ(values[1], filter.responseAt(1000.0 / eqTestRate));
    EXPECT_NEAR(maximum, std::pow(10.0, 6.0 / 20.0), 1e-9);
    EXPECT_NEAR(minimum, 1.0, 1e-9) << "at 0 Hz";
    filter.getResponse(values.data(), 0.0, 0.5, 0, minimum, maximum);
    EXPECT_EQ(minimum, FLT_MAX) << "an empty grid";
    EXPECT_EQ(maximum, -FLT_MAX);
}

TEST(EqBandFilterPeerTest, EveryKindsResponseEqualsScipysFreqz) {
    if (!scipypeer::interpreterPresent()) GTEST_SKIP() << "no " << scipypeer::interpreter << " to run scipy";
    struct Case {
        int kind;
        float hz;
        double db;
        float width;
    };
    const Case cases[] {
        { MEqBandFilter::Peak, 1000.0f, 6.0, 0.5f },      { MEqBandFilter::Peak, 250.0f, -18.0, 0.05f },
        { MEqBandFilter::HighShelf, 1000.0f, 6.0, 0.5f }, { MEqBandFilter::HighShelf, 3000.0f, -2.0, 0.5f },
        { MEqBandFilter::LowShelf, 400.0f, 12.0, 0.5f },  { MEqBandFilter::LowShelf, 400.0f, -2.0, 0.5f },
        { MEqBandFilter::HighPass, 120.0f, -12.0, 0.5f }, { MEqBandFilter::LowPass, 8000.0f, 18.0, 0.5f },
    };
    std::ostringstream program;
    program.precision(17);
    program << "import numpy, scipy.signal as s\nw = numpy.linspace(0.0, 0.5, " << eqGridPoints << ") * 2 * numpy.pi\n";
    for (const Case& c : cases) {
        const MEqBandFilter filter = eqBandOf(c.kind, c.hz, c.db, c.width);
        const auto& b = filter.getNumerator();
        const auto& a = filter.getDenominator();
        program << "for v in s.freqz([" << b[0] << ", " << b[1] << ", " << b[2] << "], [" << a[0] << ", " << a[1]
                << ", " << a[2] << "], worN=w)[1]: print(repr(float(abs(v))))\n";
    }
    const std::vector<double> expected = scipypeer::numbersPrintedBy(program.str());
    ASSERT_EQ(expected.size(), std::size(cases) * eqGridPoints) << "python3 with scipy did not answer";
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::vector<std::complex<double>> values =
            eqResponseOverTheBand(eqBandOf(cases[k].kind, cases[k].hz, cases[k].db, cases[k].width));
        int off = 0;
        for (int i = 0; i < eqGridPoints; ++i) {
            const double scipy = expected[k * eqGridPoints + static_cast<std::size_t>(i)];
            if (std::abs(std::abs(values[static_cast<std::size_t>(i)]) - scipy) > 1e-9 && ++off <= 3)
                ADD_FAILURE() << "kind " << cases[k].kind << " at point " << i << ": "
                              << std::abs(values[static_cast<std::size_t>(i)]) << " against " << scipy;
        }
        EXPECT_EQ(off, 0) << "kind " << cases[k].kind;
    }
}

}  // namespace
