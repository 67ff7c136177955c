// The time scale's pure tables: zoom limits, time and columns, the grid
// chosen for each display format, and the lines a musical grid draws.
#include "timeedit/PTimeScale.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/tests/TestCanvas.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace {

class PTimeScaleTest : public testing::Test {
protected:
    PTimeScaleTest() : scale(new PTimeScale) { }

    // The display domain of a linear kind (kind 10 at the sample rate).
    void display(int kind, double sampleRate = 44100.0) { scale->setDisplayDomain(TTimeDomain(kind, sampleRate)); }

    TGTransport transport;
    FSharedHolder<PTimeScale> scale;
};

TEST_F(PTimeScaleTest, ZoomIsHeldBetweenTheRangeLimitAndTheLargestZoom) {
    scale->setZoom(250000.0);
    EXPECT_DOUBLE_EQ(scale->getZoom(), PTimeScale::largestZoom);
    scale->setRangeEnd(seconds(2147483.647));
    scale->setZoom(1e-9);
    EXPECT_DOUBLE_EQ(scale->getZoom(), 0.001);
    const double before = scale->getZoom();
    scale->setZoom(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(scale->getZoom(), before) << "a NaN zoom is refused";
    scale->setMinZoomFloor(0.5);
    EXPECT_DOUBLE_EQ(scale->getZoom(), 0.5) << "a floor above the zoom raises it";
    scale->setMaxZoom(0.25);
    EXPECT_DOUBLE_EQ(scale->getMaxZoom(), PTimeScale::largestZoom) << "a largest zoom below the floor is ignored";
}

TEST_F(PTimeScaleTest, ColumnsRoundHalfUpAndSaturateAtBothEnds) {
    scale->setZoom(1.0);
    scale->setRangeStart(seconds(10.0));
    const struct {
        double time;
        std::int32_t column;
    } cases[] {
        { 10.0, 0 },
        { 11.4, 1 },
        { 11.5, 2 },
        { 9.4, -1 },
        { 1e12, PTimeScale::maxColumn },
        { -1e12, PTimeScale::minColumn },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), PTimeScale::maxColumn },
    };
    for (const auto& c : cases) {
        std::int32_t column = 12345;
        EXPECT_TRUE(scale->timeToPixel(seconds(c.time), column));
        EXPECT_EQ(column, c.column) << c.time;
    }
    TTime back;
    scale->pixelToTime(25, back);
    EXPECT_DOUBLE_EQ(back.getValue(), 35.0);
}

// The lanes' seconds forms skip the time objects; each answers to the bit what the time
// forms answer, on a scale in seconds and on one in ticks over a tempo change, with the
// range started away from 0.
TEST_F(PTimeScaleTest, TheSecondsFormsAnswerWhatTheTimeFormsAnswer) {
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    ASSERT_TRUE(tempo->insertStepTempo(90.0f, 4.0 * TTimeDomain::ticksPerQuarter));
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack(4, 4));
    const struct {
        bool musical;
        double zoom;
        double rangeStart;
    } scales[] { { false, 0.01, 0.0 }, { false, 0.37, 10.0 }, { true, 7.5, 0.0 }, { true, 0.3, 3.25 } };
    const double times[] { 0.0,
                           0.004,
                           1.9999,
                           2.0,
                           2.005,
                           10.0,
                           17.77,
                           -3.3,
                           1e12,
                           -1e12,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity() };
    const std::int32_t columns[] { 0, 1, -1, 7, 200, 1920, -4000, PTimeScale::maxColumn, PTimeScale::minColumn };
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    for (const auto& s : scales) {
        FSharedHolder<PTimeScale> tested(new PTimeScale);
        if (s.musical) tested->setBarsBeatsLinear(tempo.get(), signatures.get());
        tested->setZoom(s.zoom);
        tested->setRangeStart(seconds(s.rangeStart));
        ASSERT_EQ(tested->isBarsBeatsLinear(), s.musical);
        for (const double t : times) {
            std::int32_t column = 12345;
            tested->timeToPixel(seconds(t), column);
            EXPECT_EQ(tested->columnOfSeconds(t), column) << s.musical << " " << s.zoom << " at " << t;
        }
        const TTimeDomain samples(TTimeDomain::samples, 48000.0);
        for (const std::int32_t c : columns) {
            TTime time;
            tested->pixelToTime(c, time);
            EXPECT_EQ(bits(tested->secondsAtColumn(c)), bits(time.getValue()))
                << s.musical << " " << s.zoom << " column " << c;
            // Into a time of another domain the value is the scale's own, converted once.
            TTime inSamples(samples, 0.0);
            tested->pixelToTime(c, inSamples);
            const double scaleValue = c * tested->getZoom() + tested->scaleValueOf(tested->getRangeStart());
            EXPECT_EQ(bits(inSamples.getValue()), bits(TTime(tested->getScaleDomain(), scaleValue).getValueIn(samples)))
                << s.musical << " column " << c;
            EXPECT_EQ(inSamples.getKind(), TTimeDomain::samples);
        }
    }
}

TEST_F(PTimeScaleTest, TheGridStepFollowsTheSpanOfTenColumnsInEachFormat) {
    const struct {
        int kind;
        double zoom;
        double step;
        std::int32_t division;
        std::int32_t halfDivision;
    } cases[] {
        { TTimeDomain::seconds, 0.01, 1.0, 10, 5 },
        { TTimeDomain::seconds, 0.0001, 0.01, 10, 5 },
        { TTimeDomain::seconds, 5.0, 60.0, 10, 5 },
        { TTimeDomain::frames25, 0.002, 1.0, 25, 5 },
        { TTimeDomain::frames25, 0.16, 50.0, 5, 0 },
        { TTimeDomain::frames24, 0.0001, 0.1, 10, 5 },
        { TTimeDomain::frames30, 0.03, 10.0, 3, 1 },
        { TTimeDomain::samples, 300.0 / 44100.0 / 10.0, 500.0, 5, 0 },
        { TTimeDomain::samples, 150.0 / 44100.0 / 10.0, 200.0, 5, 0 },
        { TTimeDomain::samples, 0.5 / 44100.0 / 10.0, 1.0, 10, 5 },
        { TTimeDomain::seconds, 1000.0, 0.0, 0, 0 },
    };
    for (const auto& c : cases) {
        display(c.kind);
        scale->setZoom(c.zoom);
        EXPECT_NEAR(scale->getGridStep(), c.step, 1e-9) << c.kind << " at " << c.zoom;
        EXPECT_EQ(scale->getGridDivision(), c.division) << c.kind << " at " << c.zoom;
        EXPECT_EQ(scale->getGridHalfDivision(), c.halfDivision) << c.kind << " at " << c.zoom;
    }
}

TEST_F(PTimeScaleTest, LineKindsMarkDivisionsAndHalfDivisions) {
    display(TTimeDomain::seconds);
    scale->setZoom(0.01);
    EXPECT_EQ(scale->getGridKind(0), 3);
    EXPECT_EQ(scale->getGridKind(10), 3);
    EXPECT_EQ(scale->getGridKind(5), 2);
    EXPECT_EQ(scale->getGridKind(3), 1);
    std::int32_t column = 0;
    int kind = 0;
    scale->getGridLine(2, column, kind);
    EXPECT_EQ(column, 200);
    EXPECT_EQ(kind, 1);
    std::int64_t index = 0;
    scale->getGridIndex(seconds(-2.5), index);
    EXPECT_EQ(index, -2) << "truncated toward zero";
}

// A grid without step, or a zero-width one, draws nothing and ends.
TEST_F(PTimeScaleTest, AGridWithoutStepDrawsNothing) {
    display(TTimeDomain::seconds);
    scale->setZoom(1000.0);
    ASSERT_EQ(scale->getGridStep(), 0.0);
    constexpr DrawColor background = 0x123456;
    TestCanvas canvas(50, 10, background);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 50, 10));
    scale->drawGrid(port, URect(0, 0, 50, 10), 1);
    EXPECT_TRUE(canvas.other(background).empty());
}

// At 2 s a bar (120 bpm, 4/4) and 0.04 s per column one bar is 50 columns
// wide: too narrow for sixteenths (50/16 < 7), wide enough for beats.
TEST_F(PTimeScaleTest, AFiftyColumnBarDrawsBeatAndBarLinesOnly) {
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack(4, 4));
    scale->setDisplayDomain(TTimeDomain(tempo.get(), signatures.get()));
    scale->setZoom(0.04);
    EXPECT_EQ(scale->getLabelSpacing(), 1);
    // A background no scheme colour has, so that every line shows.
    constexpr DrawColor background = 0x123456;
    TestCanvas canvas(100, 6, background);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 100, 6));
    scale->drawGrid(port, URect(0, 0, 100, 6), 1);
    std::set<int> columns;
    for (const auto& [x, y] : canvas.other(background)) columns.insert(x);
    EXPECT_EQ(columns, (std::set<int> { 0, 13, 25, 38, 50, 63, 75, 88 }));
}

TEST_F(PTimeScaleTest, NarrowBarsAreLabelledInDoublingSteps) {
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack(4, 4));
    scale->setDisplayDomain(TTimeDomain(tempo.get(), signatures.get()));
    scale->setZoom(0.4);
    EXPECT_EQ(scale->getLabelSpacing(), 8) << "5-column bars: 8 of them span 40 columns";
}

TEST_F(PTimeScaleTest, TheZoomValueRunsTheCurveBothWays) {
    scale->setRangeEnd(seconds(100.0));
    scale->setZoom(0.05);
    const double position = scale->positionOfZoom(0.05);
    EXPECT_NEAR(scale->zoomOfPosition(position), 0.05, 1e-9);
    EXPECT_NEAR(scale->zoomOfPosition(0.0), PTimeScale::largestZoom, 1e-6);
    EXPECT_NEAR(scale->zoomOfPosition(1.0), scale->getMinZoom(), 1e-12);
}

}  // namespace
