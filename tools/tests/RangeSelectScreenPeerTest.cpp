// The range tool in a real window: the SDL backend on an Xvfb server of the
// suite's own, a drag by xdotool across two rows, checked in the selection
// and in a screenshot (ImageMagick's import) kept beside the test.
#include "collect/FSharedHolder.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UScale.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "tools/PRangeSelectTool.h"
#include "transport/TGTransport.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

// Paints its range selection under the grid, as the program's lanes do.
class RowsView : public SpanView {
public:
    explicit RowsView(const URect& frame) : SpanView(frame, 100.0) { }
    GSelection* createSelection() override { return new PRangeSelection(this, getVerticalScale()); }
    bool drawSubviews(const URect& updateRect) override {
        UDrawPort port(this);
        port.setClipRect(updateRect);
        drawBackground(port, updateRect);
        drawGrid(port, updateRect);
        return true;
    }
};

std::string pixelOf(const std::string& shot, const UPoint& point) {
    return runCommand("convert " + shot + " -format '%[pixel:p{" + std::to_string(point.x) + "," +
                      std::to_string(point.y) + "}]' info: 2>/dev/null");
}

// Six 20-pixel rows over 0 to 5 s on a 517-pixel pane.
class RangeSelectScreenPeerTest : public SdlScreenFixture {
protected:
    static constexpr int rowHeight { 20 };

    void SetUp() override {
        SdlScreenFixture::SetUp();
        transport = std::make_unique<TGTransport>();
        editor = new PTimeEditor(URect(20, 20, 620, 320), 0);
        editor->setTitle("Range Tool Peer");
        editor->setSize(UPoint(560, 300));
        editor->createTimeScale(URect(10, 20, 527, 240));
        rows->setCount(6);
        view = new RowsView(URect(0, 0, 100, 6 * rowHeight));
        view->setVerticalScale(rows.get());
        editor->installTimeView(view, URect(0, 0, 517, 6 * rowHeight + 4), 0);
        editor->attachTimeContext();
        editor->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^Range Tool Peer$' 2>/dev/null").empty(); }));
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(5.0), true));
        FSharedHolder<PRangeSelectTool> tool(new PRangeSelectTool);
        view->setTool(tool.get());
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        transport.reset();
    }
    UPoint screenPoint(int x, int y) const {
        UPoint point(x, y);
        view->localToScreen(point);
        return point;
    }
    std::string at(int x, int y) const {
        const UPoint point = screenPoint(x, y);
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }
    double columnSeconds(int column) const {
        TTime time;
        view->pixelToTime(column, time);
        return time.getValue();
    }
    PRangeSelection* range() const { return static_cast<PRangeSelection*>(view->getSelection()); }

    std::unique_ptr<TGTransport> transport;
    FSharedHolder<UScale> rows { new UScale };
    PTimeEditor* editor { nullptr };
    RowsView* view { nullptr };
};

TEST_F(RangeSelectScreenPeerTest, ADragAcrossTwoRowsMarksThem) {
    const int top = rowHeight + rowHeight / 2;
    const int bottom = 2 * rowHeight + rowHeight / 2;
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(100, top) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          at(200, bottom) + " sleep 0.2 mousemove " + at(300, bottom) +
                          " sleep 0.3 mouseup 1 sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return range()->getCount() == PRangeSelection::spanRange && range()->isNotifying(); }));
    EXPECT_NEAR(range()->getStart().getValue(), columnSeconds(100), 0.02);
    EXPECT_NEAR(range()->getEnd().getValue(), columnSeconds(300), 0.02);
    EXPECT_EQ(range()->getFirstRow(), 1);
    EXPECT_EQ(range()->getLastRow(), 2);
    EXPECT_FALSE(range()->isRowSelected(0));
    EXPECT_FALSE(range()->isRowSelected(3));
    pumpFor(400);
    const std::string shot = "range-tool-two-rows.png";
    runCommand("import -window root " + shot + " 2>&1");
    const std::string inside = pixelOf(shot, screenPoint(200, top));
    ASSERT_FALSE(inside.empty()) << "ImageMagick read the screenshot";
    EXPECT_EQ(pixelOf(shot, screenPoint(200, bottom)), inside) << "both rows are marked alike";
    EXPECT_NE(pixelOf(shot, screenPoint(200, 3 * rowHeight + rowHeight / 2)), inside) << "the row below is not";
    EXPECT_NE(pixelOf(shot, screenPoint(200, rowHeight / 2)), inside) << "the row above is not";
    EXPECT_NE(pixelOf(shot, screenPoint(400, top)), inside) << "nor the time after the range";
}

}  // namespace
