// Natural cubic splines and their framed form, checked against scipy's
// natural CubicSpline where a peer can tell.

#include "engine/MFramedSpline.h"
#include "engine/MSpline.h"
#include "engine/tests/TestCurves.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// The Debian python3 that python3-scipy installs into.
constexpr const char* python = "/usr/bin/python3";

const PointList hump { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
const PointList zigzag { { 0.0, 0.0 }, { 0.1, 0.8 }, { 0.35, 0.2 }, { 0.5, 0.9 }, { 0.8, 0.1 }, { 1.0, 0.6 } };
const PointList fourPoints { { 0.0, 1.0 }, { 0.25, 0.0 }, { 0.5, 0.5 }, { 2.0, 1.0 } };

// x from -0.25 to 1.5 in steps of 1/64, left of, through and right of the points.
std::vector<double> sweep() {
    std::vector<double> xs;
    for (int i = -16; i <= 96; ++i) xs.push_back(i / 64.0);
    return xs;
}

TEST(SplineTest, PassesThroughEveryPoint) {
    for (const PointList& points : { hump, zigzag, fourPoints }) {
        FSharedHolder<MSpline> spline = curveThrough<MSpline>(points);
        EXPECT_EQ(spline->getSegmentCount(), static_cast<int>(points.size()) - 1);
        for (const auto& [x, y] : points) EXPECT_NEAR(spline->getValue(x), y, 1e-12) << points.size() << " at " << x;
    }
}

TEST(SplineTest, TheThreePointHumpBulgesAsANaturalSpline) {
    FSharedHolder<MSpline> spline = curveThrough<MSpline>(hump);
    EXPECT_DOUBLE_EQ(spline->getValue(0.25), 0.6875);
    EXPECT_DOUBLE_EQ(spline->getValue(0.75), 0.6875);
    EXPECT_EQ(spline->getValue(-0.01), 0.0) << "left of the first point";
    EXPECT_DOUBLE_EQ(spline->getValue(1.5), -1.0) << "right of the last, the last cubic goes on";
}

TEST(SplinePeerTest, ValuesMatchScipysNaturalCubicSpline) {
    for (const PointList& points : { hump, zigzag, fourPoints }) {
        std::ostringstream program;
        program.precision(17);
        program << "import numpy, scipy.interpolate as si\n"
                << "x = [" << points[0].first;
        for (size_t i = 1; i < points.size(); ++i) program << ", " << points[i].first;
        program << "]\ny = [" << points[0].second;
        for (size_t i = 1; i < points.size(); ++i) program << ", " << points[i].second;
        program << "]\ns = si.CubicSpline(x, y, bc_type='natural')\n"
                << "for i in range(0, 97): print(repr(float(s(i / 64.0))))\n";
        const std::string answer = testsupport::runCommand(std::string(python) + " -c \"" + program.str() + "\"");
        std::istringstream lines(answer);
        FSharedHolder<MSpline> spline = curveThrough<MSpline>(points);
        int compared = 0;
        for (double expected = 0.0; lines >> expected; ++compared) {
            const double x = compared / 64.0;
            EXPECT_NEAR(spline->getValue(x), expected, 1e-9) << points.size() << " points, at " << x;
        }
        EXPECT_EQ(compared, 97) << "python3 with scipy did not answer";
    }
}

TEST(SplineTest, AFramedSplineStaysInItsRangeWhereTheCubicOvershoots) {
    for (const PointList& points : { hump, zigzag }) {
        FSharedHolder<MSpline> plain = curveThrough<MSpline>(points);
        FSharedHolder<MFramedSpline> framed = curveThrough<MFramedSpline>(points);
        bool overshoots = false;
        for (double x : sweep()) {
            const double value = framed->getValue(x);
            EXPECT_GE(value, 0.0) << x;
            EXPECT_LE(value, 1.0) << x;
            const double cubic = plain->getValue(x);
            overshoots = overshoots || cubic < 0.0 || cubic > 1.0;
            const double clamped = cubic < 0.0 ? 0.0 : (cubic > 1.0 ? 1.0 : cubic);
            EXPECT_EQ(value, clamped) << x;
        }
        EXPECT_TRUE(overshoots) << points.size() << " points: the sweep shows no clamping";
    }
    FSharedHolder<MFramedSpline> raised = curveThrough<MFramedSpline>(zigzag);
    raised->setYRange(0.25, 1.0);
    raised->update();
    EXPECT_EQ(raised->getValue(-0.5), 0.25) << "the 0.0 left of the first point, clamped";
}

TEST(SplineTest, AClonePutsOutTheSameValuesBeforeAnyUpdate) {
    for (const PointList& points : { hump, zigzag, PointList { { 0.25, 0.0 }, { 0.75, 1.0 } } }) {
        FSharedHolder<MSpline> spline = curveThrough<MSpline>(points);
        FSharedHolder<CmObject> copy(spline->clone());
        auto* cloned = static_cast<MSpline*>(copy.get());
        EXPECT_EQ(cloned->getSegmentCount(), spline->getSegmentCount());
        for (double x : sweep()) EXPECT_EQ(cloned->getValue(x), spline->getValue(x)) << points.size() << " at " << x;
    }
}

TEST(SplineTest, EditsBeforeTheNextUpdateKeepTheOldCoefficientsSafely) {
    FSharedHolder<MSpline> spline = curveThrough<MSpline>(zigzag);
    spline->getValue(1.2);
    spline->clearPoints();
    spline->addPoint(MPoint(0.0, 0.5));
    spline->addPoint(MPoint(0.5, 0.5));
    for (double x : sweep()) EXPECT_TRUE(std::isfinite(spline->getValue(x))) << x;
    spline->clearPoints();
    for (double x : sweep()) EXPECT_EQ(spline->getValue(x), 0.0) << x;
    spline->update();
    EXPECT_EQ(spline->getSegmentCount(), 0);
    EXPECT_EQ(spline->getValue(0.3), 0.3);
}

TEST(SplineTest, ReadPointsThatShareAnXOrRunBackwardsGiveFiniteValues) {
    struct Case {
        const char* what;
        PointList points;
    };
    const Case cases[] = {
        { "a shared x inside", { { 0.0, 0.0 }, { 0.5, 1.0 }, { 0.5, 0.2 }, { 1.0, 0.0 } } },
        { "a shared x at the end", { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.2 }, { 1.0, 0.8 } } },
        { "two shared x in a row", { { 0.0, 0.0 }, { 0.5, 1.0 }, { 0.5, 0.2 }, { 0.5, 0.7 }, { 1.0, 0.0 } } },
        { "three points at one x", { { 0.5, 0.0 }, { 0.5, 1.0 }, { 0.5, 0.2 } } },
        { "descending x", { { 1.0, 0.0 }, { 0.0, 1.0 }, { 0.5, 0.5 } } },
    };
    for (const Case& test : cases) {
        MFramedSpline spline;
        ASSERT_TRUE(readStoredPoints(spline, test.points)) << test.what;
        EXPECT_EQ(pointsOf(spline), test.points) << test.what << ": kept as stored";
        for (double x : sweep()) EXPECT_TRUE(std::isfinite(spline.MSpline::getValue(x))) << test.what << " at " << x;
    }
    MSpline twoShared;
    ASSERT_TRUE(readStoredPoints(twoShared, cases[2].points));
    EXPECT_NEAR(twoShared.getValue(0.5), 1.0, 1e-12) << "the segments around the shared x still meet their points";
    EXPECT_NEAR(twoShared.getValue(1.0), 0.0, 1e-12) << "the segments around the shared x still meet their points";
    MSpline endingFlat;
    ASSERT_TRUE(readStoredPoints(endingFlat, cases[1].points));
    for (double x : { 1.5, 8.0 }) EXPECT_EQ(endingFlat.getValue(x), 0.2) << "the last segment has no width, at " << x;
    EXPECT_NEAR(endingFlat.getValue(0.5), 1.0, 1e-12);
}

}  // namespace
