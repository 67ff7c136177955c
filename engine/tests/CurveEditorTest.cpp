// The curve view and editor on a headless window: picking points, scripted
// drags that move, add and remove points, pinned end points, and a second view
// on the same curve following every step.

#include "collect/FSharedHolder.h"
#include "engine/MCurveEditor.h"
#include "engine/MCurveView.h"
#include "engine/MLinearInterpolator.h"
#include "engine/tests/TestCurves.h"
#include "platform/draw/DrawSurface.h"
#include "program/PPresetPointerList.h"
#include "testsupport/gui/ControlFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Inner points at pixels 50 and 100 of a 200 x 100 editor; the ends at 0 and 200.
const PointList editedCurvePoints { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } };
constexpr int curveEditorWidth { 200 };
constexpr int curveEditorHeight { 100 };

std::string describeCurvePoints(const PointList& points) {
    std::string out;
    for (const auto& [x, y] : points) out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
    return out;
}

bool sameCurvePoints(const PointList& a, const PointList& b, double tolerance = 1e-9) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].first - b[i].first) > tolerance || std::abs(a[i].second - b[i].second) > tolerance)
            return false;
    }
    return true;
}

// The curve's points mapped into a view of that size, y upwards.
PointList curveInPixels(const MInterpolator& curve, int width, int height) {
    PointList out;
    for (const auto& [x, y] : pointsOf(curve)) {
        out.emplace_back((x - curve.getMinX()) * width / (curve.getMaxX() - curve.getMinX()),
                         (y - curve.getMinY()) * height / (curve.getMaxY() - curve.getMinY()));
    }
    return out;
}

// Records, at each notice of a view, the view's pixel curve and the shared curve in the view's pixels.
class ViewFollower : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage message) override {
        auto* view = static_cast<MCurveView*>(sender);
        codes.push_back(message);
        shown.push_back(pointsOf(*view->getPixelCurve()));
        expected.push_back(curveInPixels(*view->getModel(), view->getWidth(), view->getHeight()));
    }
    std::vector<FChangeMessage> codes;
    std::vector<PointList> shown;
    std::vector<PointList> expected;
};

class CurveEditorTest : public PressTest {
protected:
    void SetUp() override {
        PressTest::SetUp();
        curve = curveThrough<MLinearInterpolator>(editedCurvePoints);
    }
    // A 200 x 100 editor without border in a shown window.
    MCurveEditor* openEditor(std::uint16_t options = 0, std::int16_t endpointMode = 0) {
        TestWindow* window = openWindow(URect(100, 100, 500, 400));
        auto* editor =
            new MCurveEditor(URect(40, 40, 40 + curveEditorWidth, 40 + curveEditorHeight), curve.get(), 1, 0);
        editor->setOptions(editor->getOptions() | options);
        editor->setEndpointMode(endpointMode);
        window->addSubview(editor);
        pump();
        return editor;
    }
    // Presses at a client point of the view, moves through the others 50 ms apart and releases 50 ms after.
    void drag(const UView* view, const UPoint& press, std::initializer_list<UPoint> moves) {
        const UPoint start = onScreen(view, press);
        backend->moveMouse({ start.x, start.y });
        backend->pressButton(win::MouseButton::left);
        std::int64_t at = 0;
        for (const UPoint& move : moves) {
            at += 50;
            const UPoint screen = onScreen(view, move);
            backend->moveMouse({ screen.x, screen.y }, at * ms);
        }
        backend->releaseButton(win::MouseButton::left, (at + 50) * ms);
        pump();
        pump();
    }
    void TearDown() override {
        desktop->closeAllWindows();
        pump();
        curve.reset();
        PressTest::TearDown();
    }

    FSharedHolder<MLinearInterpolator> curve;
};

TEST_F(CurveEditorTest, APressPicksTheNearestPointInXAndWithAddingOnlyWithin15Pixels) {
    struct Case {
        const char* name;
        std::uint16_t options;
        int x;
        int picked;
    };
    const Case cases[] {
        { "far from every point, the nearest inner point", 0, 180, 2 },
        { "far, with adding on: none", MCurveView::optionAddOnClick, 180, -1 },
        { "14 px, with adding on", MCurveView::optionAddOnClick, 64, 1 },
        { "15 px, with adding on", MCurveView::optionAddOnClick, 65, 1 },
        { "16 px, with adding on: none", MCurveView::optionAddOnClick, 66, -1 },
        { "16 px, without adding", 0, 66, 1 },
        { "a tie keeps the earlier point", 0, 75, 1 },
        { "the first point only with end handles", 0, 2, 1 },
        { "end handles", MCurveView::optionEndHandles, 2, 0 },
        { "end handles, the last", MCurveView::optionEndHandles, 199, 3 },
        { "end handles and adding, 16 px from the last", MCurveView::optionEndHandles | MCurveView::optionAddOnClick,
          184, -1 },
    };
    FSharedHolder<MCurveEditor> editor(
        new MCurveEditor(URect(0, 0, curveEditorWidth, curveEditorHeight), curve.get(), 1, MCurveView::borderNone));
    for (const Case& c : cases) {
        editor->setOptions(MCurveView::optionShowHandles | c.options);
        EXPECT_EQ(editor->hitTest(UPoint(c.x, 30)), c.picked) << c.name;
    }
}

TEST_F(CurveEditorTest, DragsMoveAddAndRemovePointsOfTheSharedCurve) {
    struct Case {
        const char* name;
        std::uint16_t options;
        std::int16_t endpointMode;
        std::int16_t minimum;
        UPoint press;
        std::initializer_list<UPoint> moves;
        PointList after;
    };
    const Case cases[] {
        { "without adding, a far click drags the nearest point",
          0,
          0,
          2,
          UPoint(180, 50),
          {},
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.9, 0.5 }, { 1.0, 1.0 } } },
        { "with adding, a far click adds a point there",
          MCurveView::optionAddOnClick,
          0,
          2,
          UPoint(180, 50),
          {},
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 0.9, 0.5 }, { 1.0, 1.0 } } },
        { "with adding, a click 14 px away drags the point",
          MCurveView::optionAddOnClick,
          0,
          2,
          UPoint(64, 20),
          {},
          { { 0.0, 0.0 }, { 0.32, 0.8 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "a point follows the mouse, kept one pixel inside the side edges",
          0,
          0,
          2,
          UPoint(50, 50),
          { UPoint(120, 10), UPoint(-18, curveEditorHeight + 17) },
          { { 0.0, 0.0 }, { 0.005, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "19 columns left of the first removes the point",
          0,
          0,
          2,
          UPoint(50, 50),
          { UPoint(-19, 50) },
          { { 0.0, 0.0 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "19 rows below the last removes the point",
          0,
          0,
          2,
          UPoint(100, 75),
          { UPoint(100, curveEditorHeight + 18) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 1.0, 1.0 } } },
        { "not at the minimum count: the point stays at the edge",
          0,
          0,
          4,
          UPoint(50, 50),
          { UPoint(-19, 50) },
          { { 0.0, 0.0 }, { 0.005, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "back inside, the nearest point is picked and dragged",
          0,
          0,
          2,
          UPoint(50, 50),
          { UPoint(-19, 50), UPoint(120, 30), UPoint(120, 30) },
          { { 0.0, 0.0 }, { 0.6, 0.7 }, { 1.0, 1.0 } } },
        { "back inside with adding, 15 px from a point picks it",
          MCurveView::optionAddOnClick,
          0,
          2,
          UPoint(50, 50),
          { UPoint(-19, 50), UPoint(115, 30), UPoint(115, 30) },
          { { 0.0, 0.0 }, { 0.575, 0.7 }, { 1.0, 1.0 } } },
        { "back inside with adding, away from every point adds one",
          MCurveView::optionAddOnClick,
          0,
          2,
          UPoint(50, 50),
          { UPoint(-19, 50), UPoint(150, 40), UPoint(150, 40) },
          { { 0.0, 0.0 }, { 0.5, 0.25 }, { 0.75, 0.6 }, { 1.0, 1.0 } } },
        { "onto the x of another point: refused, the point stays",
          0,
          0,
          2,
          UPoint(50, 50),
          { UPoint(100, 10) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "the first point, pinned at the bottom left",
          MCurveView::optionEndHandles,
          0,
          2,
          UPoint(2, 99),
          { UPoint(30, 20) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "the last point, pinned at the top right",
          MCurveView::optionEndHandles,
          0,
          2,
          UPoint(198, 0),
          { UPoint(150, 60) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "the end points are never removed",
          MCurveView::optionEndHandles,
          0,
          2,
          UPoint(198, 0),
          { UPoint(240, -40) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "with endpoint y free, the first point's y follows, its x stays",
          0,
          MCurveEditor::endpointYFree,
          2,
          UPoint(2, 99),
          { UPoint(30, 20) },
          { { 0.0, 0.8 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } } },
        { "with endpoint y free, the last point's y follows, its x stays",
          0,
          MCurveEditor::endpointYFree,
          2,
          UPoint(198, 0),
          { UPoint(150, 60) },
          { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 0.4 } } },
    };
    for (const Case& c : cases) {
        curve.reset(curveThrough<MLinearInterpolator>(editedCurvePoints).take());
        MCurveEditor* editor = openEditor(c.options, c.endpointMode);
        editor->setMinPointCount(c.minimum);
        drag(editor, c.press, c.moves);
        EXPECT_TRUE(sameCurvePoints(pointsOf(*curve), c.after))
            << c.name << ": " << describeCurvePoints(pointsOf(*curve));
        EXPECT_TRUE(sameCurvePoints(pointsOf(*editor->getPixelCurve()),
                                    curveInPixels(*curve, curveEditorWidth, curveEditorHeight)))
            << c.name << ": the pixel curve " << describeCurvePoints(pointsOf(*editor->getPixelCurve()));
        editor->getWindow()->close();
        pump();
    }
}

TEST_F(CurveEditorTest, ASecondViewFollowsEveryStepAndTheEditorTellsItsOwnDependentsOnceAtTheEnd) {
    MCurveEditor* editor = openEditor(MCurveView::optionAddOnClick);
    auto* other = new MCurveView(URect(10, 200, 110, 250), curve.get(), 0, MCurveView::borderFramed);
    editor->getWindow()->addSubview(other);
    pump();
    ASSERT_EQ(other->getWidth(), 96) << "a framed view draws inside 2 pixels";
    ViewFollower follower;
    ViewFollower editorHeard;
    ChangeRecorder curveHeard;
    curveHeard.watched = curve.get();
    other->addDependent(&follower);
    editor->addDependent(&editorHeard);
    curve->addDependent(&curveHeard);
    // Down on point 1, two moves, out (removed), back (added), one move more.
    drag(editor, UPoint(50, 50), { UPoint(60, 40), UPoint(70, 30), UPoint(-19, 30), UPoint(150, 40), UPoint(160, 45) });
    other->removeDependent(&follower);
    editor->removeDependent(&editorHeard);
    curve->removeDependent(&curveHeard);
    EXPECT_EQ(curveHeard.heard.size(), 5u) << "two moves, a removal, an addition and one more move";
    ASSERT_EQ(follower.codes.size(), curveHeard.heard.size()) << "the second view hears each step";
    for (std::size_t i = 0; i < follower.shown.size(); ++i) {
        EXPECT_EQ(follower.codes[i], MCurveView::curveChanged);
        EXPECT_TRUE(sameCurvePoints(follower.shown[i], follower.expected[i]))
            << "step " << i << ": " << describeCurvePoints(follower.shown[i]) << "against "
            << describeCurvePoints(follower.expected[i]);
    }
    EXPECT_TRUE(sameCurvePoints(pointsOf(*curve), { { 0.0, 0.0 }, { 0.5, 0.25 }, { 0.8, 0.55 }, { 1.0, 1.0 } }))
        << describeCurvePoints(pointsOf(*curve));
    // The editor's own steps pass it by; the removal it hears like any owner.
    ASSERT_EQ(editorHeard.codes.size(), 2u);
    EXPECT_TRUE(sameCurvePoints(editorHeard.shown.back(), curveInPixels(*curve, curveEditorWidth, curveEditorHeight)));
}

TEST_F(CurveEditorTest, TheViewDrawsBackgroundCurveAndHandlesInsideItsBorder) {
    const std::uint32_t white = drawOpaque(0xFFFFFF);
    const std::uint32_t black = drawOpaque(0x000000);
    struct Case {
        const char* name;
        std::int32_t background;
        std::int32_t border;
        int clientWidth;
        // Client pixels: the inner point at (50, 50), beside it, and where the line frame would be.
        std::uint32_t handle;
        std::uint32_t beside;
        std::uint32_t edge;
    };
    const Case cases[] {
        { "white, no border", 1, MCurveView::borderNone, 200, black, white, white },
        { "white, a line frame", 1, MCurveView::borderLine, 200, black, white, black },
        { "black: white handles", 0, MCurveView::borderNone, 200, white, black, black },
        { "framed by the scheme: drawn 2 pixels in", 1, MCurveView::borderFramed, 196, black, white, white },
    };
    for (const Case& c : cases) {
        TestWindow* window = openWindow(URect(100, 100, 500, 400));
        auto* view = new MCurveView(URect(40, 40, 240, 140), curve.get(), c.background, c.border);
        window->addSubview(view);
        window->invalidate();
        pump();
        ASSERT_EQ(view->getWidth(), c.clientWidth) << c.name;
        UPoint origin;
        view->localToWindow(origin);
        const int inset = c.border == MCurveView::borderFramed ? MCurveView::frameInset : 0;
        EXPECT_EQ(origin, UPoint(40 + inset, 40 + inset)) << c.name;
        const MPoint* inner = view->getPixelCurve()->getPoint(1);
        const int x = origin.x + static_cast<int>(inner->x);
        const int y = origin.y + view->getHeight() - static_cast<int>(inner->y);
        EXPECT_EQ(clientPixelAt(window, x, y), c.handle) << c.name << ": the handle";
        EXPECT_EQ(clientPixelAt(window, x - 20, y), c.beside) << c.name << ": the background";
        EXPECT_EQ(clientPixelAt(window, origin.x, y), c.edge) << c.name << ": the left edge";
        if (c.border == MCurveView::borderFramed) {
            EXPECT_NE(clientPixelAt(window, 40, y), white) << c.name << ": the scheme's frame outside the client area";
        }
        window->close();
        pump();
    }
}

TEST_F(CurveEditorTest, ResizingRescalesThePixelCurveAndAChangedCurveIsCopiedAnew) {
    TestWindow* window = openWindow(URect(100, 100, 600, 400));
    auto* view = new MCurveView(URect(0, 0, 200, 100), curve.get(), 1, MCurveView::borderNone);
    window->addSubview(view);
    pump();
    const MInterpolator* before = view->getPixelCurve();
    view->setFrame(URect(0, 0, 400, 50), true);
    EXPECT_EQ(view->getPixelCurve(), before) << "a new size keeps the copy";
    EXPECT_TRUE(sameCurvePoints(pointsOf(*view->getPixelCurve()), curveInPixels(*curve, 400, 50)))
        << describeCurvePoints(pointsOf(*view->getPixelCurve()));
    curve->setPointY(MPoint(0.5, 0.75));
    curve->update();
    EXPECT_TRUE(sameCurvePoints(pointsOf(*view->getPixelCurve()), curveInPixels(*curve, 400, 50)))
        << describeCurvePoints(pointsOf(*view->getPixelCurve()));
    EXPECT_EQ(view->getPixelCurve()->getClassName(), std::string("MLinearInterpolator"));
}

// Closes the window of the view as soon as the shared curve changes.
class WindowCloser : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override {
        if (!window) return;
        UWindow* closing = window;
        window = nullptr;
        closing->close();
    }
    UWindow* window { nullptr };
};

TEST_F(CurveEditorTest, ClosingTheWindowMidDragEndsTheDragWhileTheButtonIsHeld) {
    MCurveEditor* editor = openEditor();
    // The test's own hold, so that the recorder can be taken off after the window went.
    editor->retain();
    FSharedHolder<MCurveEditor> held(editor);
    WindowCloser closer;
    closer.window = editor->getWindow();
    ChangeRecorder heard;
    heard.watched = editor;
    editor->addDependent(&heard);
    const UPoint start = onScreen(editor, UPoint(50, 50));
    backend->moveMouse({ start.x, start.y });
    curve->addDependent(&closer);
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ start.x + 10, start.y }, 50 * ms);
    runFor(500 * ms);
    curve->removeDependent(&closer);
    EXPECT_EQ(closer.window, nullptr) << "the drag's first step closed the window";
    EXPECT_EQ(heard.heard, std::vector<FChangeMessage> { MCurveView::curveChanged })
        << "the drag ended with the button still down";
    editor->removeDependent(&heard);
    backend->releaseButton(win::MouseButton::left);
    pump();
}

}  // namespace

TEST_F(CurveEditorTest, ReplacingTheSharedCurveEverywhereSwapsItInEveryViewAndRedrawsAllButTheExcluded) {
    TestWindow* window = openWindow(URect(100, 100, 600, 400));
    auto* told = new MCurveView(URect(0, 0, 200, 100), curve.get(), 1, MCurveView::borderNone);
    auto* excluded = new MCurveView(URect(0, 150, 200, 250), curve.get(), 1, MCurveView::borderNone);
    window->addSubview(told);
    window->addSubview(excluded);
    pump();
    const PointList replacementPoints { { 0.0, 1.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } };
    FSharedHolder<MLinearInterpolator> replacement = curveThrough<MLinearInterpolator>(replacementPoints);
    ViewFollower toldHeard;
    ViewFollower excludedHeard;
    told->addDependent(&toldHeard);
    excluded->addDependent(&excludedHeard);
    PPresetPointerList::get().replaceEverywhere(curve.get(), replacement.get(), excluded);
    told->removeDependent(&toldHeard);
    excluded->removeDependent(&excludedHeard);
    EXPECT_EQ(told->getModel(), replacement.get());
    EXPECT_EQ(excluded->getModel(), replacement.get()) << "the excluded view is swapped too, only not told";
    ASSERT_EQ(toldHeard.codes.size(), 1u) << "the told view copies the new curve and tells its dependents";
    EXPECT_EQ(toldHeard.codes[0], MCurveView::curveChanged);
    EXPECT_TRUE(sameCurvePoints(pointsOf(*told->getPixelCurve()), curveInPixels(*replacement, 200, 100)))
        << describeCurvePoints(pointsOf(*told->getPixelCurve()));
    EXPECT_TRUE(excludedHeard.codes.empty());
    // The old curve is no longer watched: its changes reach neither view.
    curve->setPointY(MPoint(0.5, 0.75));
    curve->update();
    EXPECT_TRUE(sameCurvePoints(pointsOf(*told->getPixelCurve()), curveInPixels(*replacement, 200, 100)));
    // The new one is: a change of it reaches both.
    replacement->setPointY(MPoint(0.5, 0.5));
    replacement->update();
    EXPECT_TRUE(sameCurvePoints(pointsOf(*excluded->getPixelCurve()), curveInPixels(*replacement, 200, 100)))
        << describeCurvePoints(pointsOf(*excluded->getPixelCurve()));
    window->close();
    pump();
}
