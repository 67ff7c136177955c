// Point editing, ranges, values and notices of the curve interpolators, and
// the numeric helpers they share with the program.

#include "engine/MConstantInterpolator.h"
#include "engine/MCurveMath.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPowerInterpolator.h"
#include "engine/MSpline.h"
#include "engine/MStepInterpolator.h"
#include "engine/tests/TestCurves.h"
#include "gui/geometry/UPoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace {

const PointList hump { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
constexpr std::array<double, 4> unitFrame { 0.0, 1.0, 0.0, 1.0 };

TEST(InterpolatorEditTest, AddingKeepsXAscendingAndRefusesAnXThatIsTaken) {
    struct Case {
        PointList added;
        std::vector<int> answers;
        PointList after;
    };
    const Case cases[] = {
        { { { 0.5, 1.0 } }, { 0 }, { { 0.5, 1.0 } } },
        { { { 0.5, 1.0 }, { 0.2, 2.0 } }, { 0, 0 }, { { 0.2, 2.0 }, { 0.5, 1.0 } } },
        { { { 0.2, 0.0 }, { 0.8, 0.0 }, { 0.5, 0.0 } }, { 0, 1, 1 }, { { 0.2, 0.0 }, { 0.5, 0.0 }, { 0.8, 0.0 } } },
        { { { 0.2, 0.0 }, { 0.8, 0.0 }, { 0.9, 3.0 } }, { 0, 1, 2 }, { { 0.2, 0.0 }, { 0.8, 0.0 }, { 0.9, 3.0 } } },
        { { { 0.2, 0.0 }, { 0.8, 0.0 }, { 0.8, 5.0 } }, { 0, 1, -1 }, { { 0.2, 0.0 }, { 0.8, 0.0 } } },
        { { { 0.2, 0.0 }, { 0.8, 0.0 }, { 0.2, 5.0 } }, { 0, 1, -1 }, { { 0.2, 0.0 }, { 0.8, 0.0 } } },
        { { { -0.0, 1.0 }, { 0.0, 2.0 } }, { 0, -1 }, { { 0.0, 1.0 } } },
    };
    for (const Case& test : cases) {
        MLinearInterpolator curve;
        std::vector<int> answers;
        for (const auto& [x, y] : test.added) answers.push_back(curve.addPoint(MPoint(x, y)));
        EXPECT_EQ(answers, test.answers) << test.added.size() << " points";
        EXPECT_EQ(pointsOf(curve), test.after) << test.added.size() << " points";
    }
}

TEST(InterpolatorEditTest, ReplacingMovesThePointOrRestoresTheOldOne) {
    using Replace = std::function<int(MInterpolator&)>;
    struct Case {
        const char* what;
        Replace replace;
        int answer;
        PointList after;
    };
    const Case cases[] = {
        { "by index, to a free x",
          [](MInterpolator& c) { return c.replacePointAt(0, MPoint(0.75, 2.0)); },
          1,
          { { 0.5, 1.0 }, { 0.75, 2.0 }, { 1.0, 0.0 } } },
        { "by index, to a taken x", [](MInterpolator& c) { return c.replacePointAt(0, MPoint(1.0, 2.0)); }, -1, hump },
        { "by index, none there", [](MInterpolator& c) { return c.replacePointAt(3, MPoint(0.3, 2.0)); }, -1, hump },
        { "by index, to its own x",
          [](MInterpolator& c) { return c.replacePointAt(1, MPoint(0.5, 4.0)); },
          1,
          { { 0.0, 0.0 }, { 0.5, 4.0 }, { 1.0, 0.0 } } },
        { "by point",
          [](MInterpolator& c) { return c.replacePoint(MPoint(0.5, 1.0), MPoint(0.25, 3.0)); },
          1,
          { { 0.0, 0.0 }, { 0.25, 3.0 }, { 1.0, 0.0 } } },
        { "by point, y differs", [](MInterpolator& c) { return c.replacePoint(MPoint(0.5, 0.9), MPoint(0.25, 3.0)); },
          -1, hump },
        { "by point, to a taken x", [](MInterpolator& c) { return c.replacePoint(MPoint(1.0, 0.0), MPoint(0.0, 3.0)); },
          -1, hump },
        { "by x",
          [](MInterpolator& c) { return c.replacePointAtX(1.0, MPoint(-1.0, 3.0)); },
          0,
          { { -1.0, 3.0 }, { 0.0, 0.0 }, { 0.5, 1.0 } } },
        { "by x, none there", [](MInterpolator& c) { return c.replacePointAtX(0.4, MPoint(0.3, 3.0)); }, -1, hump },
    };
    for (const Case& test : cases) {
        FSharedHolder<MLinearInterpolator> curve = curveThrough<MLinearInterpolator>(hump);
        EXPECT_EQ(test.replace(*curve), test.answer) << test.what;
        EXPECT_EQ(pointsOf(*curve), test.after) << test.what;
    }
}

TEST(InterpolatorEditTest, PointsAreCopiedNotTakenOver) {
    MStepInterpolator curve;
    MPoint point(0.5, 1.0);
    ASSERT_EQ(curve.addPoint(point), 0);
    EXPECT_NE(curve.getPoint(0), &point);
    point.y = 7.0;
    EXPECT_EQ(curve.getPoint(0)->y, 1.0);
    EXPECT_TRUE(curve.setPointY(MPoint(0.5, 2.0)));
    EXPECT_FALSE(curve.setPointY(MPoint(0.25, 2.0)));
    EXPECT_EQ(pointsOf(curve), (PointList { { 0.5, 2.0 } }));
    EXPECT_EQ(curve.getPoint(1), nullptr);
    EXPECT_EQ(curve.getPoint(-1), nullptr);
    EXPECT_EQ(curve.addPoint(MPoint(UPoint(2, -3))), 1);
    EXPECT_EQ(pointsOf(curve), (PointList { { 0.5, 2.0 }, { 2.0, -3.0 } }));
}

TEST(InterpolatorEditTest, CopyingMirroringAndOffsettingKeepTheRanges) {
    FSharedHolder<MLinearInterpolator> source = curveThrough<MLinearInterpolator>({ { 0.0, 0.25 }, { 0.25, 1.0 } });
    MStepInterpolator copy;
    copy.setRanges(0.0, 2.0, -1.0, 1.0);
    copy.addPoint(MPoint(0.75, 0.75));
    copy.copyPoints(source.get());
    EXPECT_EQ(pointsOf(copy), pointsOf(*source));
    copy.copyPoints(nullptr);
    EXPECT_EQ(pointsOf(copy), pointsOf(*source));

    copy.mirrorX();
    EXPECT_EQ(pointsOf(copy), (PointList { { 1.75, 1.0 }, { 2.0, 0.25 } }));
    copy.mirrorY();
    EXPECT_EQ(pointsOf(copy), (PointList { { 1.75, -1.0 }, { 2.0, -0.25 } }));
    EXPECT_TRUE(copy.isRising());
    copy.mirrorBoth();
    EXPECT_EQ(pointsOf(copy), (PointList { { 0.0, 0.25 }, { 0.25, 1.0 } }));
    EXPECT_TRUE(copy.offset(1.0, -0.25));
    EXPECT_EQ(pointsOf(copy), (PointList { { 1.0, 0.0 }, { 1.25, 0.75 } }));
    EXPECT_EQ(copy.getMaxX(), 2.0);
    EXPECT_EQ(copy.getMinY(), -1.0);

    MLinearInterpolator single;
    single.addPoint(MPoint(0.25, 0.5));
    single.mirrorBoth();
    EXPECT_EQ(pointsOf(single), (PointList { { 0.25, 0.5 } })) << "one point is not mirrored";
    EXPECT_FALSE(single.isRising());
    single.clearPoints();
    EXPECT_EQ(single.getPointCount(), 0);
}

TEST(InterpolatorRangeTest, SetXRangeRefusesUnchangedAndEmptySpans) {
    struct Case {
        const char* what;
        double newMin;
        double newMax;
        bool collapsedFirst;
        bool answer;
        PointList after;
    };
    const PointList points { { 0.0, 0.0 }, { 0.5, 1.0 } };
    const Case cases[] = {
        { "the current range", 0.0, 1.0, false, false, points },
        { "a new span of 0", 2.0, 2.0, false, false, points },
        { "a current span of 0", 0.0, 1.0, true, false, { { 0.5, 1.0 } } },
        { "stretched and moved", 2.0, 4.0, false, true, { { 2.0, 0.0 }, { 3.0, 1.0 } } },
        { "reversed", 1.0, 0.0, false, true, { { 1.0, 0.0 }, { 0.5, 1.0 } } },
        { "only the end moves", 0.0, 2.0, false, true, { { 0.0, 0.0 }, { 1.0, 1.0 } } },
    };
    for (const Case& test : cases) {
        FSharedHolder<MLinearInterpolator> curve = curveThrough<MLinearInterpolator>(points);
        if (test.collapsedFirst) {
            curve->clearPoints();
            curve->addPoint(MPoint(0.5, 1.0));
            curve->updateBounds();
        }
        const double minBefore = curve->getMinX();
        EXPECT_EQ(curve->setXRange(test.newMin, test.newMax), test.answer) << test.what;
        EXPECT_EQ(pointsOf(*curve), test.after) << test.what;
        EXPECT_EQ(curve->getMinX(), test.answer ? test.newMin : minBefore) << test.what;
    }
}

TEST(InterpolatorRangeTest, YRangesSpansAndBoundsFollowTheSameRules) {
    FSharedHolder<MLinearInterpolator> curve = curveThrough<MLinearInterpolator>({ { 0.0, 0.5 }, { 1.0, 1.0 } });
    EXPECT_TRUE(curve->setYRange(-1.0, 1.0));
    EXPECT_EQ(pointsOf(*curve), (PointList { { 0.0, 0.0 }, { 1.0, 1.0 } }));
    EXPECT_FALSE(curve->setYRange(-1.0, 1.0));
    EXPECT_FALSE(curve->setYRange(3.0, 3.0));
    EXPECT_TRUE(curve->setRanges(0.0, 1.0, -1.0, 3.0)) << "the y range changed, the x range did not";
    EXPECT_FALSE(curve->setRanges(0.0, 1.0, -1.0, 3.0));
    EXPECT_TRUE(curve->setSpans(2.0, 4.0));
    EXPECT_EQ(pointsOf(*curve), (PointList { { 0.0, 1.0 }, { 2.0, 3.0 } }));
    MStepInterpolator other;
    EXPECT_TRUE(other.setRangesFrom(curve.get()));
    EXPECT_EQ(other.getMaxX(), 2.0);
    EXPECT_EQ(other.getMinY(), -1.0);
    EXPECT_EQ(other.getMaxY(), 3.0);

    curve->offsetX(-3.0);
    curve->updateBounds();
    EXPECT_EQ(curve->getMinX(), -3.0);
    EXPECT_EQ(curve->getMaxX(), -1.0);
    EXPECT_EQ(curve->getMinY(), 1.0);
    EXPECT_EQ(curve->getMaxY(), 3.0);
    MLinearInterpolator empty;
    empty.updateBounds();
    EXPECT_EQ(empty.getMinX(), DBL_MAX);
    EXPECT_EQ(empty.getMinY(), DBL_MAX);
    EXPECT_EQ(empty.getMaxX(), -DBL_MAX);
    EXPECT_EQ(empty.getMaxY(), -DBL_MAX);
}

template <class Curve>
std::function<FSharedHolder<MInterpolator>(const PointList&)> maker() {
    return [](const PointList& points) {
        FSharedHolder<Curve> curve = curveThrough<Curve>(points);
        return FSharedHolder<MInterpolator>(curve.take());
    };
}

TEST(InterpolatorValueTest, ValuesInsideAndOutsideThePointsPerKind) {
    struct Case {
        const char* kind;
        std::function<FSharedHolder<MInterpolator>(const PointList&)> make;
        PointList points;
        double x;
        double value;
    };
    const PointList rising { { 0.25, 0.25 }, { 0.5, 1.0 }, { 0.75, 0.5 } };
    const Case cases[] = {
        { "linear, left of the first", maker<MLinearInterpolator>(), rising, 0.0, 0.0 },
        { "linear, at the first", maker<MLinearInterpolator>(), rising, 0.25, 0.25 },
        { "linear, between", maker<MLinearInterpolator>(), rising, 0.375, 0.625 },
        { "linear, at the last", maker<MLinearInterpolator>(), rising, 0.75, 0.5 },
        { "linear, right of the last", maker<MLinearInterpolator>(), rising, 0.875, 0.25 },
        { "linear, one point", maker<MLinearInterpolator>(), { { 0.5, 0.75 } }, -4.0, 0.75 },
        { "linear, no point", maker<MLinearInterpolator>(), {}, 0.5, 0.0 },
        { "step, left of the first", maker<MStepInterpolator>(), rising, 0.125, 0.0 },
        { "step, between", maker<MStepInterpolator>(), rising, 0.7, 1.0 },
        { "step, at a point", maker<MStepInterpolator>(), rising, 0.5, 1.0 },
        { "step, right of the last", maker<MStepInterpolator>(), rising, 9.0, 0.5 },
        { "step, one point", maker<MStepInterpolator>(), { { 0.5, 0.75 } }, 0.0, 0.75 },
        { "constant, no point", maker<MConstantInterpolator>(), {}, 0.5, 0.0 },
        { "spline, no point", maker<MSpline>(), {}, 0.3, 0.3 },
        { "spline, one point", maker<MSpline>(), { { 0.5, 0.75 } }, -2.0, -2.0 },
        { "spline, two points, left", maker<MSpline>(), { { 0.25, 0.0 }, { 0.75, 1.0 } }, 0.0, -0.5 },
        { "spline, two points, right", maker<MSpline>(), { { 0.25, 0.0 }, { 0.75, 1.0 } }, 1.25, 2.0 },
        { "spline, left of the first", maker<MSpline>(), rising, 0.0, 0.0 },
        { "framed spline, left of the first, in range", maker<MFramedSpline>(), rising, 0.0, 0.0 },
        { "power, left of the frame",
          maker<MPowerInterpolator>(),
          { { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } },
          -1.0,
          0.0 },
        { "power, right of the frame",
          maker<MPowerInterpolator>(),
          { { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } },
          3.0,
          1.0 },
    };
    for (const Case& test : cases) {
        FSharedHolder<MInterpolator> curve = test.make(test.points);
        EXPECT_DOUBLE_EQ(curve->getValue(test.x), test.value) << test.kind << " at " << test.x;
    }
    MConstantInterpolator constant(0.625);
    EXPECT_EQ(constant.getValue(-100.0), 0.625);
    constant.addPoint(MPoint(0.0, 1.0));
    EXPECT_EQ(constant.getValue(0.0), 0.625);
}

TEST(InterpolatorValueTest, SweepingBackAndForthFindsTheSameSegments) {
    FSharedHolder<MLinearInterpolator> curve =
        curveThrough<MLinearInterpolator>({ { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 1.0 }, { 1.0, 0.0 } });
    const double xs[] = { 0.1, 0.9, 0.3, 0.25, 0.75, 0.6, 0.0, 1.0, 0.4, -0.5, 0.55 };
    for (double x : xs) {
        const double phase = std::fmod(x, 0.5);
        const double expected = x < 0.0 ? 0.0 : (phase <= 0.25 ? phase * 4.0 : (0.5 - phase) * 4.0);
        EXPECT_NEAR(curve->getValue(x), expected, 1e-12) << x;
    }
    FSharedHolder<MStepInterpolator> steps =
        curveThrough<MStepInterpolator>({ { 0.0, 1.0 }, { 0.5, 2.0 }, { 1.0, 3.0 } });
    for (double from : { 0.1, 0.9, 0.0, 1.0, 0.5 }) {
        steps->getValue(from);
        EXPECT_EQ(steps->getValue(0.5), 2.0) << "after " << from;
        EXPECT_EQ(steps->getValue(1.0), 3.0) << "after " << from;
    }
    std::int32_t hint = 3;
    EXPECT_TRUE(curve->findSegment(0.25, hint));
    EXPECT_EQ(hint, 1) << "stepping down stops on the point at x";
    hint = 0;
    EXPECT_TRUE(curve->findSegment(0.25, hint));
    EXPECT_EQ(hint, 0) << "stepping up stops before the point at x";
    hint = 17;
    EXPECT_TRUE(curve->findSegment(2.0, hint));
    EXPECT_EQ(hint, 4);
    EXPECT_FALSE(curve->findSegment(-0.1, hint));
}

TEST(InterpolatorValueTest, ZeroWidthSegmentsOfReadCurvesAnswerTheirLeftY) {
    MLinearInterpolator linear;
    ASSERT_TRUE(readStoredPoints(linear, { { 0.0, 0.0 }, { 1.0, 2.0 }, { 1.0, 5.0 } }));
    EXPECT_EQ(linear.getValue(3.0), 2.0) << "the last segment, extended, has no width";
    EXPECT_DOUBLE_EQ(linear.getValue(0.5), 1.0);
    ASSERT_TRUE(readStoredPoints(linear, { { 0.5, 0.25 }, { 0.5, 0.75 } }));
    for (double x : { 0.5, 0.75, 2.0 }) EXPECT_EQ(linear.getValue(x), 0.25) << x;

    MSpline spline;
    ASSERT_TRUE(readStoredPoints(spline, { { 0.5, 0.25 }, { 0.5, 0.75 } }));
    EXPECT_EQ(spline.getValue(0.9), 0.25);
}

TEST(PowerInterpolatorTest, TheMiddlePointSetsTheBendAndTheEndsTheDirection) {
    struct Case {
        PointList points;
        double exponent;
        bool falling;
        double x;
        double value;
    };
    const Case cases[] = {
        { { { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } }, 2.0, false, 0.25, 0.0625 },
        { { { 0.0, 0.0 }, { 0.25, 0.5 }, { 1.0, 1.0 } }, 0.5, false, 0.0625, 0.25 },
        { { { 0.0, 1.0 }, { 0.5, 0.25 }, { 1.0, 0.0 } }, 2.0, true, 0.25, 0.5625 },
        { { { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 0.0 } }, 1.0, false, 0.75, 0.75 },
    };
    for (const Case& test : cases) {
        FSharedHolder<MPowerInterpolator> curve = curveThrough<MPowerInterpolator>(test.points);
        EXPECT_NEAR(curve->getExponent(), test.exponent, 1e-12) << test.points[1].first;
        EXPECT_EQ(curve->isFalling(), test.falling) << test.points[1].first;
        EXPECT_NEAR(curve->getValue(test.x), test.value, 1e-12) << test.points[1].first;
    }
}

TEST(PowerInterpolatorTest, OtherPointCountsKeepTheExponentAndSendNoNotice) {
    FSharedHolder<MPowerInterpolator> curve = curveThrough<MPowerInterpolator>({ { 0.0, 0.0 }, { 1.0, 1.0 } });
    EXPECT_EQ(curve->getExponent(), 0.0);
    EXPECT_EQ(curve->getValue(0.3), 1.0) << "exponent 0: every value is the top of the frame";
    ChangeRecorder recorder;
    recorder.watched = curve.get();
    curve->addDependent(&recorder);
    curve->addPoint(MPoint(0.5, 0.25));
    curve->update();
    EXPECT_EQ(curve->getExponent(), 2.0);
    curve->addPoint(MPoint(0.75, 0.5));
    curve->update();
    EXPECT_EQ(curve->getExponent(), 2.0);
    EXPECT_EQ(recorder.heard, std::vector<FChangeMessage> { MInterpolator::curveChanged });

    curve->clearPoints();
    for (const auto& [x, y] : PointList { { 0.0, 1.0 }, { 0.5, 0.25 }, { 1.0, 0.0 } }) curve->addPoint(MPoint(x, y));
    curve->update();
    curve->mirrorY();
    curve->update();
    EXPECT_TRUE(curve->isFalling()) << "once falling, always falling";
    curve->removeDependent(&recorder);
}

TEST(PowerInterpolatorTest, MiddlePointsOnOrOutsideTheFrameGiveFiniteValues) {
    struct Case {
        const char* what;
        PointList points;
        std::array<double, 4> frame;
        double exponent;
    };
    const Case cases[] = {
        { "on the frame's floor",
          { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } },
          unitFrame,
          MPowerInterpolator::maxExponent },
        { "below the frame", { { 0.0, 0.0 }, { 0.5, -0.5 }, { 1.0, 1.0 } }, unitFrame, 1.0 },
        { "above the frame", { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 1.0 } }, unitFrame, 0.0 },
        { "at the frame's right edge", { { 0.0, 0.0 }, { 1.0, 0.5 }, { 1.5, 1.0 } }, unitFrame, 0.0 },
        { "at the top right corner", { { 0.0, 0.0 }, { 1.0, 1.0 }, { 1.5, 1.0 } }, unitFrame, 1.0 },
        { "a frame of no height", { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, { 0.0, 1.0, 0.5, 0.5 }, 1.0 },
        { "a frame of no width", { { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }, { 0.5, 0.5, 0.0, 1.0 }, 1.0 },
    };
    for (const Case& test : cases) {
        MPowerInterpolator curve;
        ASSERT_TRUE(readStoredPoints(curve, test.points, test.frame)) << test.what;
        EXPECT_EQ(curve.getExponent(), test.exponent) << test.what;
        for (double x : { -1.0, 0.0, 0.25, 0.5, 1.0, 2.0 })
            EXPECT_TRUE(std::isfinite(curve.getValue(x))) << test.what << " at " << x;
    }
}

TEST(InterpolatorNoticeTest, UpdateTellsTheDependentsOnceWithCodeOne) {
    FSharedHolder<MSpline> spline = curveThrough<MSpline>(hump);
    FSharedHolder<MLinearInterpolator> linear = curveThrough<MLinearInterpolator>(hump);
    FSharedHolder<MConstantInterpolator> constant(new MConstantInterpolator(0.5));
    for (MInterpolator* curve : std::initializer_list<MInterpolator*> { spline.get(), linear.get(), constant.get() }) {
        ChangeRecorder recorder;
        recorder.watched = curve;
        curve->addDependent(&recorder);
        curve->addPoint(MPoint(0.75, 0.5));
        curve->setXRange(0.0, 2.0);
        EXPECT_TRUE(recorder.heard.empty()) << curve->getClassName() << ": edits send nothing";
        curve->update();
        EXPECT_EQ(recorder.heard, std::vector<FChangeMessage> { MInterpolator::curveChanged }) << curve->getClassName();
        curve->removeDependent(&recorder);
    }
}

TEST(InterpolatorEqualityTest, SameClassAndPointsWithinTheReceiversTolerance) {
    FSharedHolder<MLinearInterpolator> curve = curveThrough<MLinearInterpolator>(hump);
    struct Case {
        const char* what;
        std::function<FSharedHolder<MInterpolator>()> other;
        bool equal;
    };
    const auto shifted = [](double dy) {
        return [dy] {
            FSharedHolder<MLinearInterpolator> other = curveThrough<MLinearInterpolator>(hump);
            other->getPoint(1)->y += dy;
            return FSharedHolder<MInterpolator>(other.take());
        };
    };
    const Case cases[] = {
        { "the same points", shifted(0.0), true },
        { "y off by less than the tolerance", shifted(0.5e-10), true },
        { "y off by twice the tolerance", shifted(2e-10), false },
        { "another class", [] { return FSharedHolder<MInterpolator>(curveThrough<MStepInterpolator>(hump).take()); },
          false },
        { "a point less",
          [] {
              return FSharedHolder<MInterpolator>(curveThrough<MLinearInterpolator>({ { 0.0, 0.0 } }).take());
          },
          false },
    };
    for (const Case& test : cases) EXPECT_EQ(curve->isEqual(test.other().get()), test.equal) << test.what;
    EXPECT_FALSE(curve->isEqual(nullptr));
    EXPECT_FALSE(curveThrough<MSpline>(hump)->isEqual(curveThrough<MFramedSpline>(hump).get()))
        << "a subclass is another class";

    FSharedHolder<CmObject> copy(curve->clone());
    EXPECT_TRUE(curve->isEqual(copy.get()));
    curve->getPoint(0)->y = 0.5;
    EXPECT_FALSE(curve->isEqual(copy.get())) << "a clone's points are its own";
}

TEST(CurveMathTest, HelpersAnswerAsTheProgramExpects) {
    EXPECT_EQ(roundToNearest(2.5), 3.0);
    EXPECT_EQ(roundToNearest(-2.5), -2.0);
    EXPECT_EQ(roundToNearest(-0.2), -0.0);
    EXPECT_EQ(amplitudeToDecibels(0.0), -1000.0);
    EXPECT_EQ(amplitudeToDecibels(-1.0), -1000.0);
    EXPECT_DOUBLE_EQ(amplitudeToDecibels(10.0), 20.0);
    EXPECT_DOUBLE_EQ(decibelsToAmplitude(-20.0), 0.1);
    EXPECT_NEAR(decibelsToAmplitude(amplitudeToDecibels(0.5)), 0.5, 1e-15);
    struct Nearer {
        double a, b, c, answer;
    };
    for (const Nearer& test : { Nearer { 1, 3, 2, 1 }, Nearer { 1, 3, 2.5, 3 }, Nearer { 1, 3, -5, 1 } })
        EXPECT_EQ(chooseNearerValue(test.a, test.b, test.c), test.answer) << test.c;
    EXPECT_EQ(chooseNearerInt(1, 3, 2), 1);
    EXPECT_EQ(chooseNearerInt(1, 3, 3), 3);
    EXPECT_EQ(chooseNearerInt(INT32_MIN, INT32_MAX, 0), INT32_MAX) << "the distances differ by one";
    EXPECT_EQ(chooseNearerInt(INT32_MAX, INT32_MIN, -1), INT32_MIN);
    EXPECT_TRUE(isNearlyEqual(1.0, 1.0, 0.0));
    EXPECT_TRUE(isNearlyEqual(1.0, 1.05, 0.1));
    EXPECT_FALSE(isNearlyEqual(1.0, 1.5, 0.5)) << "the tolerance is strict";
    double slope = 0.0;
    double intercept = 0.0;
    lineThrough(1.0, 3.0, 3.0, 7.0, slope, intercept);
    EXPECT_EQ(slope, 2.0);
    EXPECT_EQ(intercept, 1.0);
}

}  // namespace
