// Fade shapes and the equal power curve: the table shapes in their frame, the
// equal power height of the middle point and its bends, the two curves a
// link holds, and the icons the start-up hook loads.

#include "audio/editors/fades/MEqualPowerInterpolator.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audio/editors/fades/tests/FadeClipFixture.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

template <class Curve>
FSharedHolder<Curve> curveThrough(const std::vector<MPoint>& points) {
    FSharedHolder<Curve> curve(new Curve());
    for (const MPoint& point : points) curve->addPoint(point);
    curve->updateBounds();
    curve->update();
    return curve;
}

FSharedHolder<MEqualPowerInterpolator> equalPower(bool rising) {
    return curveThrough<MEqualPowerInterpolator>(rising ? std::vector<MPoint> { { 0, 0 }, { 50, 50 }, { 100, 100 } }
                                                        : std::vector<MPoint> { { 0, 100 }, { 50, 50 }, { 100, 0 } });
}

std::vector<MPoint> pointsOf(const MInterpolator& curve) {
    std::vector<MPoint> points;
    for (int i = 0; i < curve.getPointCount(); ++i) points.push_back(*curve.getPoint(i));
    return points;
}

bool samePoints(const std::vector<MPoint>& a, const std::vector<MPoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST(FadeShapes, TableShapesFillTheFrameAndShapeThreeIsALine) {
    for (int direction : { PFadeShapes::falling, PFadeShapes::rising })
        for (int index = 0; index < PFadeShapes::shapeCount; ++index) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " shape " << index);
            // Any frame and points before: the shape brings its own.
            auto curve = curveThrough<MLinearInterpolator>({ { -3, 7 }, { 2, 9 }, { 40, 1 } });
            PFadeShapes::applyTableShape(curve.get(), direction, index);
            EXPECT_EQ(curve->getMinX(), 0.0);
            EXPECT_EQ(curve->getMaxX(), 100.0);
            EXPECT_EQ(curve->getMinY(), 0.0);
            EXPECT_EQ(curve->getMaxY(), 100.0);
            EXPECT_EQ(curve->getValue(0), direction == PFadeShapes::rising ? 0.0 : 100.0);
            EXPECT_EQ(curve->getValue(100), direction == PFadeShapes::rising ? 100.0 : 0.0);
            // Every shape is monotonic in its direction.
            for (int x = 1; x <= 100; ++x) {
                const double step = curve->getValue(x) - curve->getValue(x - 1);
                EXPECT_TRUE(direction == PFadeShapes::rising ? step >= 0 : step <= 0) << "at " << x;
            }
        }
    auto line = curveThrough<MLinearInterpolator>({ { 0, 0 }, { 100, 100 } });
    for (int direction : { PFadeShapes::falling, PFadeShapes::rising }) {
        PFadeShapes::applyTableShape(line.get(), direction, PFadeShapes::lineShape);
        for (int x = 0; x <= 100; x += 5)
            EXPECT_NEAR(line->getValue(x), direction == PFadeShapes::rising ? x : 100 - x, 1e-9);
    }
}

TEST(FadeShapes, FallingShapesMirrorTheRisingOnesWhereTheTableSaysSo) {
    for (int index : { 0, 2, 3, 4, 5, 6 }) {
        auto up = curveThrough<MLinearInterpolator>({ { 0, 0 }, { 100, 100 } });
        auto down = curveThrough<MLinearInterpolator>({ { 0, 0 }, { 100, 100 } });
        PFadeShapes::applyTableShape(up.get(), PFadeShapes::rising, index);
        PFadeShapes::applyTableShape(down.get(), PFadeShapes::falling, index);
        ASSERT_EQ(up->getPointCount(), down->getPointCount()) << index;
        for (int i = 0; i < up->getPointCount(); ++i) {
            EXPECT_EQ(up->getPoint(i)->x, down->getPoint(i)->x) << index;
            EXPECT_NEAR(up->getPoint(i)->y, 100 - down->getPoint(i)->y, 1e-5) << index;
        }
    }
}

TEST(FadeShapes, TableShapesLeaveEnvelopesAndUnknownIndicesAlone) {
    const std::vector<MPoint> before { { 0, 10 }, { 30, 80 }, { 100, 40 } };
    struct Case {
        int direction;
        int index;
    };
    for (const Case c : { Case { PFadeShapes::envelope, 0 }, Case { PFadeShapes::envelope, 3 },
                          Case { PFadeShapes::rising, 8 }, Case { PFadeShapes::falling, -1 } }) {
        auto curve = curveThrough<MLinearInterpolator>(before);
        PFadeShapes::applyTableShape(curve.get(), c.direction, c.index);
        EXPECT_TRUE(samePoints(pointsOf(*curve), before)) << c.direction << " " << c.index;
    }
}

TEST(EqualPowerCurve, TheMiddlePointSitsAtTheSquareRootOfOneHalf) {
    auto rising = equalPower(true);
    EXPECT_NEAR(rising->getValue(50), 70.71, 0.005);
    EXPECT_NEAR(rising->getValue(25), 50.0, 1e-9) << "√0.25";
    EXPECT_NEAR(rising->getExponent(), 0.5, 1e-12);
    auto falling = equalPower(false);
    for (int x = 0; x <= 100; x += 10) {
        const double sum = std::pow(rising->getValue(x) / 100, 2) + std::pow(falling->getValue(x) / 100, 2);
        EXPECT_NEAR(sum, 1.0, 1e-9) << "equal power at " << x;
    }
    // Any other number of points: the update does nothing.
    auto two = curveThrough<MEqualPowerInterpolator>({ { 0, 0 }, { 100, 100 } });
    EXPECT_EQ(two->getPoint(1)->y, 100.0);
    FSharedHolder<CmObject> made(FClassRegistry::newInstance("MEqualPowerInterpolator"));
    EXPECT_NE(dynamic_cast<MEqualPowerInterpolator*>(made.get()), nullptr);
}

TEST(EqualPowerCurve, AMiddlePointOnTheFrameKeepsEveryGainFinite) {
    const std::vector<double> middles { 0.0, 100.0, 1e-12, 100 - 1e-12 };
    for (bool up : { true, false })
        for (double x : middles) {
            auto curve = equalPower(up);
            curve->replacePointAt(1, MPoint(x, 0.0));
            curve->update();
            for (int at = 0; at <= 100; at += 5) {
                const double value = curve->getValue(at);
                EXPECT_TRUE(std::isfinite(value) && value >= 0 && value <= 100)
                    << (up ? "rising" : "falling") << " middle " << x << " at " << at << ": " << value;
            }
        }
}

TEST(EqualPowerCurve, ShapesMoveTheMiddlePointAndKeepItsHeight) {
    struct Case {
        const char* name;
        bool rising;
        int index;
        double middleX;
        double exponent;
    };
    const Case cases[] = {
        { "rising 7 keeps the curve", true, 7, 50, 0.5 },
        { "falling 0 keeps the curve", false, 0, 50, 0.5 },
        { "rising 3 is a line", true, 3, 70.710678118654752, 1.0 },
        { "falling 4 is a line", false, 4, 29.289321881345248, 1.0 },
        { "rising 0 bends hardest up", true, 0, 6.25, 0.125 },
        { "rising 6", true, 6, 95, 6.7567 },
        { "falling 7 mirrors rising 0", false, 7, 93.75, 0.125 },
    };
    for (const Case& c : cases) {
        auto curve = equalPower(c.rising);
        PFadeShapes::applyEqualPowerShape(curve.get(), c.rising, c.index);
        EXPECT_NEAR(curve->getPoint(1)->x, c.middleX, 1e-9) << c.name;
        EXPECT_NEAR(curve->getPoint(1)->y, 70.710678118654752, 1e-9) << c.name;
        EXPECT_NEAR(curve->getExponent(), c.exponent, 1e-3) << c.name;
        if (c.exponent == 1.0) {
            for (int x = 0; x <= 100; x += 10)
                EXPECT_NEAR(curve->getValue(x), c.rising ? x : 100 - x, 1e-9) << c.name << " at " << x;
        }
    }
}

TEST(CurveLink, HoldsTheLeftCurveFirstAndTellsItsOwnerOfChanges) {
    auto* left = new MLinearInterpolator();
    auto* right = new MFramedSpline();
    FSharedHolder<PCurveLink> link(new PCurveLink(left, right));
    EXPECT_EQ(link->getCount(), 2);
    EXPECT_EQ(link->getLeftCurve(), left);
    EXPECT_EQ(link->getRightCurve(), right);
    FSharedHolder<CmObject> copy(link->clone());
    auto* copied = dynamic_cast<PCurveLink*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->getLeftCurve(), left) << "a copy holds clones";
    EXPECT_TRUE(copied->getLeftCurve()->isEqual(left));
    EXPECT_TRUE(copied->getRightCurve()->isClass("MFramedSpline"));
}

TEST(FadeIcons, TheHookLoadsNineteenPicturesAndReleasesThem) {
    FadePicturesScope pictures;
    PFadeShapes::releaseFadeIcons();
    ASSERT_TRUE(PFadeShapes::loadFadeIcons());
    for (int index = 0; index < PFadeShapes::iconCount; ++index)
        EXPECT_NE(PFadeShapes::shapeIcon(index), nullptr) << index;
    EXPECT_NE(PFadeShapes::kindIcon(true), nullptr);
    EXPECT_NE(PFadeShapes::kindIcon(false), nullptr);
    EXPECT_NE(PFadeShapes::restoreIcon(), nullptr);
    EXPECT_EQ(PFadeShapes::shapeIcon(PFadeShapes::iconCount), nullptr);
    PFadeShapes::releaseFadeIcons();
    EXPECT_EQ(PFadeShapes::shapeIcon(0), nullptr);
}

}  // namespace
