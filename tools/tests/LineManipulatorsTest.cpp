// The line and curve manipulators on a recording time view: what their
// inverted lines put on the screen halfway through a drag, the rising curve
// copies, and the line action they end with.

#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "graphed/GManipulationHook.h"
#include "tools/PCurveManipulator.h"
#include "tools/PMultiLineManipulator.h"
#include "tools/tests/ToolsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

std::pair<int, int> keyOf(const UPoint& point) {
    return { point.x, point.y };
}

// Reads the given view points from the window at every move of the drag.
class PixelProbe : public GManipulationHook {
public:
    using Pixels = std::map<std::pair<int, int>, std::uint32_t>;

    PixelProbe(std::function<std::uint32_t(const UPoint&)> read, std::vector<UPoint> points, Pixels* seen)
        : read(std::move(read)), points(std::move(points)), seen(seen) { }
    void onPhase(GManipulator* manipulator, const UPoint&) override {
        if (manipulator->getPhase() != GManipulator::phaseMove) return;
        for (const UPoint& point : points) (*seen)[keyOf(point)] = read(point);
    }

    std::function<std::uint32_t(const UPoint&)> read;
    std::vector<UPoint> points;
    // The pixels at the latest move; the manipulator owns the probe, the test the pixels.
    Pixels* seen { nullptr };
};

class LineManipulatorsTest : public ToolsTest {
protected:
    std::uint32_t pixel(const UPoint& local) const {
        UPoint point(local);
        view->localToWindow(point);
        return clientPixelAt(editor, point.x, point.y);
    }
    // The points whose pixels the drag inverted, of those probed.
    std::vector<UPoint> changedDuringDrag(const std::vector<UPoint>& path, const std::vector<UPoint>& probed,
                                          std::function<GLineManipulator*(const UPoint&)> make) {
        std::map<std::pair<int, int>, std::uint32_t> before;
        for (const UPoint& point : probed) before[keyOf(point)] = pixel(point);
        PixelProbe::Pixels seen;
        view->makeManipulator = [&](EventRowView*, const UPoint& press) {
            GLineManipulator* manipulator = make(press);
            manipulator->addHook(new PixelProbe([this](const UPoint& p) { return pixel(p); }, probed, &seen));
            return manipulator;
        };
        std::vector<UPoint> onScreen;
        for (const UPoint& point : path) onScreen.push_back(at(point.x, point.y));
        gesture(onScreen);
        std::vector<UPoint> changed;
        EXPECT_FALSE(seen.empty()) << "the drag moved";
        for (const UPoint& point : probed)
            if (seen.count(keyOf(point)) && seen[keyOf(point)] != before[keyOf(point)]) changed.push_back(point);
        for (const UPoint& point : probed) EXPECT_EQ(pixel(point), before[keyOf(point)]) << "erased at the end";
        return changed;
    }

    // A fade-out shape: falling from 1 to 0.
    FSharedHolder<MLinearInterpolator> fadeOut { MLinearInterpolator::makeRamp(1.0, 0.0) };
    MLinearInterpolator* curve { fadeOut.get() };
};

// Columns x-2..x+2 of the rows from y1 to y2 in steps, or rows around y of columns.
std::vector<UPoint> band(int x1, int y1, int x2, int y2, int step) {
    std::vector<UPoint> points;
    for (int x = x1; x <= x2; x += step)
        for (int y = y1; y <= y2; y += step) points.emplace_back(x, y);
    return points;
}

bool contains(const std::vector<UPoint>& points, int x, int y) {
    for (const UPoint& point : points)
        if (point.x == x && point.y == y) return true;
    return false;
}

TEST_F(LineManipulatorsTest, StraightUpDownOrSidewaysACurveIsAStraightLine) {
    struct Case {
        const char* name;
        UPoint to;
        // Points on the line, and points beside it that must stay.
        std::vector<UPoint> on;
        std::vector<UPoint> beside;
    };
    const Case cases[] = {
        { "down", UPoint(300, 150), band(300, 70, 300, 130, 10), band(310, 70, 310, 130, 10) },
        { "up", UPoint(300, 20), band(300, 25, 300, 45, 5), band(292, 25, 292, 45, 5) },
        { "sideways", UPoint(450, 50), band(320, 50, 430, 50, 10), band(320, 58, 430, 58, 10) },
    };
    for (const Case& c : cases) {
        std::vector<UPoint> probed = c.on;
        probed.insert(probed.end(), c.beside.begin(), c.beside.end());
        const UPoint mid((300 + c.to.x) / 2, (50 + c.to.y) / 2);
        const std::vector<UPoint> changed =
            changedDuringDrag({ UPoint(300, 50), mid, c.to }, probed,
                              [&](const UPoint& p) { return new PCurveManipulator(view, p, curve); });
        // A width-2 line covers its column or row and one neighbour: probe both.
        for (const UPoint& point : c.on) {
            const bool hit = contains(changed, point.x, point.y);
            EXPECT_TRUE(hit) << c.name << ": the line passes " << point.x << "," << point.y;
        }
        for (const UPoint& point : c.beside)
            EXPECT_FALSE(contains(changed, point.x, point.y)) << c.name << ": nothing at " << point.x << "," << point.y;
    }
}

TEST_F(LineManipulatorsTest, ACurveCopyAlwaysRisesFromItsAnchor) {
    FSharedHolder<MLinearInterpolator> rising(MLinearInterpolator::makeRamp(0.0, 1.0));
    FSharedHolder<MLinearInterpolator> bent(new MLinearInterpolator);
    for (const MPoint& point : { MPoint(0.0, 1.0), MPoint(0.2, 0.1), MPoint(1.0, 0.0) }) bent->addPoint(point);
    bent->updateBounds();

    PCurveManipulator manipulator(view, UPoint(10, 10), bent.get());
    manipulator.addCurve(view, UPoint(0, 0), UPoint(0, 0), rising.get());
    manipulator.addCurve(view, UPoint(0, 0), UPoint(0, 0), curve);
    ASSERT_EQ(manipulator.getCurveCount(), 3);
    MInterpolator* copy = manipulator.getCurve(0);
    ASSERT_NE(copy, bent.get());
    EXPECT_TRUE(copy->isRising()) << "a falling bent curve is mirrored";
    EXPECT_NEAR(copy->getPoint(1)->x, 0.8, 1e-12) << "its bend moves from x 0.2 to 0.8";
    EXPECT_NEAR(copy->getPoint(1)->y, 0.1, 1e-12);
    EXPECT_FALSE(bent->isRising()) << "the given curve stays as it was";
    EXPECT_TRUE(manipulator.getCurve(1)->isEqual(rising.get())) << "a rising curve is copied as it is";
    EXPECT_TRUE(manipulator.getCurve(2)->isRising()) << "the fade-out ramp is mirrored";
}

TEST_F(LineManipulatorsTest, AFurtherLineFollowsTheMovementFromItsOwnStart) {
    const std::vector<UPoint> extraLine = band(120, 200, 180, 200, 20);
    const std::vector<UPoint> changed =
        changedDuringDrag({ UPoint(300, 50), UPoint(350, 50), UPoint(400, 50) }, extraLine, [&](const UPoint& p) {
            auto* lines = new PMultiLineManipulator(view, p);
            lines->addLine(view, UPoint(100, 200));
            return lines;
        });
    for (const UPoint& point : extraLine)
        EXPECT_TRUE(contains(changed, point.x, point.y)) << "the second band spans 100-200 at row 200: " << point.x;
}

TEST_F(LineManipulatorsTest, TheActionNamesTheLeftPointFirstAndReleasingAtTheStartSendsNone) {
    const std::function<GLineManipulator*(const UPoint&)> makers[] = {
        [&](const UPoint& p) { return new PMultiLineManipulator(view, p); },
        [&](const UPoint& p) { return new PCurveManipulator(view, p, curve); },
    };
    for (const auto& make : makers) {
        std::vector<UPoint> ends;
        view->submitted.clear();
        GLineManipulator* made = nullptr;
        view->makeManipulator = [&](EventRowView*, const UPoint& press) {
            made = make(press);
            made->retain();
            return made;
        };
        gesture({ at(400, 60), at(400, 60) });
        EXPECT_TRUE(view->submitted.empty()) << made->getClassName() << ": a release where it started";

        made->release();
        gesture({ at(400, 60), at(350, 80), at(300, 90) });
        ASSERT_EQ(view->submitted.size(), 1u) << made->getClassName();
        EXPECT_EQ(view->submitted[0].first, "LineManipulation");
        EXPECT_EQ(made->getLeftPoint(), UPoint(300, 90));
        EXPECT_EQ(made->getRightPoint(), UPoint(400, 60));
        made->release();
    }
}

TEST_F(LineManipulatorsTest, BothAreMadeByClassName) {
    for (const char* name : { "PMultiLineManipulator", "PCurveManipulator" }) {
        CmObject* made = FClassRegistry::newInstance(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isKindOf("GLineManipulator"));
        static_cast<FShared*>(made)->release();
    }
}

}  // namespace
