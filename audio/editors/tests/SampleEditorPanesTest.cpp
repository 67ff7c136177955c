// The panes around the sample editor's waveform: the information line's
// exact texts and the typed selection box, the level scale's marks, the
// region list's buttons and typed times, and the overview strip's cache
// and selection band.

#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/sample/PAudioScaleView.h"
#include "audio/editors/sample/PClipInfo.h"
#include "audio/editors/sample/PDomainInfo.h"
#include "audio/editors/sample/PEditorInfo.h"
#include "audio/editors/sample/PFrameValue.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PRegionView.h"
#include "audio/editors/sample/PSampleInformation.h"
#include "audio/editors/sample/PSampleOverview.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "engine/MInsertCommand.h"
#include "gui/drawing/UColor.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UScale.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UFrame.h"
#include "platform/win/Keys.h"
#include "testsupport/RunCommand.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

class SampleEditorPanesTest : public SampleEditorTest {
protected:
    PSampleEditor* openTwoSeconds() {
        PAudioClip* clip = poolClip("two.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
        PSampleEditor* window = clip ? openClip(clip) : nullptr;
        if (window) showInFrames(window);
        return window;
    }
    static void showInFrames(PSampleEditor* window) {
        PSampleViewer* viewer = window->getViewer();
        viewer->getTimeScale()->setDisplayDomain(TTimeDomain(TTimeDomain::samples, viewer->getSampleRate()));
    }
    static std::string textOf(const PSampleInfoField& field) {
        std::string text;
        field.makeText(text);
        return text;
    }
    static PRegionView* regionList(PSampleEditor* window) {
        return dynamic_cast<PRegionView*>(window->getRegionView());
    }
    void press(PRegionView* list, std::int32_t tag) {
        list->getButtonValue(tag)->userSetValue(1);
        list->getButtonValue(tag)->setValue(0);
        settle();
    }
    // As another window would add it: one undoable insertion.
    MRegionMarker* addRegion(PAudioClip* clip, const char* name, double start, double length) {
        auto* region = new MRegionMarker(name);
        region->setStart(start);
        region->setLength(length);
        FSharedHolder<MInsertCommand> insert(new MInsertCommand(region, clip));
        insert->perform("Add Region", root.get());
        settle();
        return region;
    }
};

// ---- Information line and selection box ---------------------------------------------------

TEST_F(SampleEditorPanesTest, InformationLineTextsAreExact) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    auto* line = dynamic_cast<PSampleInformation*>(window->getInfoLine());
    ASSERT_NE(line, nullptr);
    PSampleViewer* viewer = window->getViewer();
    EXPECT_EQ(textOf(*line->getClipInfo()), "44.100 kHz - 16 bits - Length: 88200");

    PEditorInfo info(URect(0, 0, 300, 20), viewer);
    const std::string tail = "Edits: 0     Zoom: " + PEditorInfo::zoomText(viewer->getFramesPerPixel());
    viewer->setRange(-1, 0, true);
    EXPECT_EQ(textOf(info), "Selected: -      " + tail);
    viewer->setRange(0, 1, true);
    EXPECT_EQ(textOf(info), "Selected: 1 Frame [ 1 ]       " + tail);
    viewer->setRange(99, 100, true);
    EXPECT_EQ(textOf(info), "Selected: 100 [ 100 - 199 ]       " + tail);
    viewer->setRange(500, 0, true);
    EXPECT_EQ(textOf(info), "Selected Between: [ 500 - 501 ]      " + tail);
    close(window);
}

TEST_F(SampleEditorPanesTest, ZoomTextsShowFractionsBelowOneFramePerPixel) {
    const struct {
        double framesPerPixel;
        const char* text;
    } cases[] { { 1.0, "1 / 1.00" }, { 0.25, "1 / 4.00" }, { 2.0, "2.00" }, { 512.0, "512.00" }, { 0.0, "0.00" } };
    for (const auto& c : cases) EXPECT_EQ(PEditorInfo::zoomText(c.framesPerPixel), c.text) << c.framesPerPixel;
}

TEST_F(SampleEditorPanesTest, SelectionFieldsFollowAndSetTheRange) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    PSelectionEdit* box = window->getSelectionEdit();
    ASSERT_NE(box, nullptr);
    PFrameValue* first = box->getStartValue();
    PFrameValue* last = box->getEndValue();
    EXPECT_EQ(last->getMaxFrame(), 88200);

    viewer->setRange(-1, 0, true);
    settle();
    EXPECT_EQ(first->getFrame(), 0);
    EXPECT_EQ(last->getFrame(), 0);

    viewer->setRange(1000, 0, true);
    settle();
    EXPECT_EQ(first->getFrame(), 1001);
    EXPECT_EQ(last->getFrame(), 0) << "a position shows no end";

    last->fromString("1");
    settle();
    std::int64_t start = 0;
    std::int64_t count = 0;
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(count, 1) << "1 as the end over a position selects one frame";

    last->fromString("5000");
    settle();
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(count, 4000);
    last->fromString("10");
    settle();
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(count, 0) << "an end before the start collapses the range to its start";

    last->fromString("300");
    settle();
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 300) << "with a position an earlier end moves the position";
    EXPECT_EQ(count, 0);

    first->fromString("200");
    settle();
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_EQ(start, 199) << "the first field counts from 1";
    close(window);
}

TEST_F(SampleEditorPanesTest, FrameValueKeepsPositionsPastTheIntRange) {
    PFrameValue value(0, 6000000000LL);
    value.fromString("5000000000");
    EXPECT_EQ(value.getFrame(), 5000000000LL);
    EXPECT_EQ(value.getValue(), 2147483647) << "the integer face saturates";
    value.fromString("9e12");
    EXPECT_EQ(value.getFrame(), 6000000000LL);
    value.setMaxFrame(100);
    EXPECT_EQ(value.getFrame(), 100);
}

// ---- Level scale ----------------------------------------------------------------------------

struct ScaleCase {
    std::int32_t mode;
    int halfLane;
    std::vector<std::string> upper;  // the texts above the centre, top first, after the centre mark
    std::string centre;
};

class LevelScaleTest : public SampleEditorPanesTest, public testing::WithParamInterface<ScaleCase> { };

TEST_P(LevelScaleTest, MarksFollowTheHalfLaneAndTheMode) {
    const ScaleCase& c = GetParam();
    FSharedHolder<UScale> zoom(new UScale);
    zoom->setFactor(1.0);
    FSharedHolder<UScrollValue> scroll(new UScrollValue);
    // The client area is the frame inset by 2 pixels.
    FSharedHolder<PAudioScaleView> scale(
        new PAudioScaleView(URect(0, 0, 35, 2 * c.halfLane + 4), 1, zoom.get(), scroll.get(), c.mode));
    ASSERT_DOUBLE_EQ(scale->getVerticalZoom(), 1.0);
    const std::vector<PAudioScaleView::Mark> marks = scale->collectMarks(10);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].text, c.centre);
    EXPECT_EQ(marks[0].y, c.halfLane);
    ASSERT_EQ(marks.size(), 1 + 2 * c.upper.size());
    for (std::size_t k = 0; k < c.upper.size(); ++k) {
        const PAudioScaleView::Mark& above = marks[1 + 2 * k];
        const PAudioScaleView::Mark& below = marks[2 + 2 * k];
        EXPECT_EQ(above.text, c.upper[k]);
        EXPECT_EQ(below.text, c.mode == PAudioScaleView::percentMode ? "-" + c.upper[k] : c.upper[k]);
        EXPECT_EQ(above.y + below.y, 2 * c.halfLane) << "mirrored around the centre";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, LevelScaleTest,
    testing::Values(ScaleCase { PAudioScaleView::percentMode, 20, {}, "0" },
                    ScaleCase { PAudioScaleView::decibelMode, 20, {}, "-oo" },
                    ScaleCase { PAudioScaleView::percentMode, 125, { "100", "80", "60", "40", "20" }, "0" },
                    ScaleCase { PAudioScaleView::decibelMode, 100, { "0", "-2.5", "-6.0", "-12.0" }, "-oo" }));

TEST_F(SampleEditorPanesTest, LevelScaleMenuCommandsSetTheModeOrHide) {
    FSharedHolder<PAudioScaleView> scale(new PAudioScaleView(URect(0, 0, 35, 200), 2, nullptr, nullptr, 0));
    auto command = [&](std::int32_t tag) {
        FMessage message(PAudioScaleView::menuCommandMessage);
        message.addIntAttribute(PAudioScaleView::tagAttribute, tag);
        return scale->handleMessage(&message);
    };
    EXPECT_EQ(command(PAudioScaleView::hideTag), 0) << "without a show value there is nothing to hide";
    EXPECT_EQ(command(PAudioScaleView::decibelTag), 1);
    EXPECT_EQ(scale->getScaleMode(), PAudioScaleView::decibelMode);
    UValue* shown = scale->getShowValue();
    EXPECT_EQ(shown->getValue(), 1);
    EXPECT_EQ(command(PAudioScaleView::hideTag), 1);
    EXPECT_EQ(shown->getValue(), 0);
    EXPECT_EQ(command(77), 0);
    scale->setScaleMode(7);
    EXPECT_TRUE(scale->collectMarks(10).empty()) << "an unknown mode draws no marks";
}

TEST_F(SampleEditorPanesTest, LevelScaleDragAreaNeedsAScrollRange) {
    FSharedHolder<UScrollValue> scroll(new UScrollValue);
    FSharedHolder<PAudioScaleView> scale(new PAudioScaleView(URect(0, 0, 35, 200), 1, nullptr, scroll.get(), 0));
    scale->setTopMargin(20);
    scale->setBottomMargin(16);
    scale->trackMouseArea(10);
    EXPECT_EQ(scale->getMouseArea(), PAudioScaleView::topArea);
    scale->trackMouseArea(100);
    EXPECT_EQ(scale->getMouseArea(), PAudioScaleView::topArea) << "an empty scroll range leaves the area as it was";
    scroll->setMin(-50);
    scroll->setMax(50);
    scale->trackMouseArea(100);
    EXPECT_EQ(scale->getMouseArea(), PAudioScaleView::dragArea);
    scale->trackMouseArea(190);
    EXPECT_EQ(scale->getMouseArea(), PAudioScaleView::noArea);
}

TEST_F(SampleEditorPanesTest, EditorHidesItsLevelScaleFromTheScalesMenu) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    auto* scale = dynamic_cast<PAudioScaleView*>(window->getLevelScale());
    ASSERT_NE(scale, nullptr);
    window->getLevelScaleShownValue()->setValue(1);
    settle();
    ASSERT_TRUE(window->isLevelScaleShown());
    FMessage hide(PAudioScaleView::menuCommandMessage);
    hide.addIntAttribute(PAudioScaleView::tagAttribute, PAudioScaleView::hideTag);
    EXPECT_EQ(scale->handleMessage(&hide), 1);
    settle();
    EXPECT_FALSE(window->isLevelScaleShown());
    window->getLevelScaleShownValue()->setValue(1);
    settle();
    EXPECT_TRUE(window->isLevelScaleShown());
    EXPECT_EQ(scale->getShowValue()->getValue(), 1);
    close(window);
}

// ---- Region list ---------------------------------------------------------------------------

TEST_F(SampleEditorPanesTest, RegionListAddsNamedRegionsAndRefusesEmptyOrEqualSelections) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    window->getShowRegionsValue()->setValue(1);
    settle();
    PRegionView* list = regionList(window);
    ASSERT_NE(list, nullptr);
    PSampleViewer* viewer = window->getViewer();
    PAudioClip* clip = window->getClip();

    press(list, PRegionView::addTag);
    ASSERT_EQ(user.texts.size(), 1u);
    EXPECT_EQ(user.texts.back(), "Please make a selection first!");
    viewer->setRange(100, 0, true);
    press(list, PRegionView::addTag);
    EXPECT_EQ(user.texts.back(), "Please make a selection first!") << "a position is no selection";
    EXPECT_TRUE(PRegionListDef::regionsOf(clip).empty());

    const int steps = undoSteps();
    viewer->setRange(100, 200, true);
    press(list, PRegionView::addTag);
    ASSERT_EQ(PRegionListDef::regionsOf(clip).size(), 1u);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_STREQ(PRegionListDef::regionsOf(clip)[0]->getName()->getChars(), "Region 1");

    viewer->setRange(1000, 50, true);
    press(list, PRegionView::addTag);
    list->getGrid()->deselectAll();
    viewer->setRange(100, 200, true);
    user.buttons.push_back(2);
    press(list, PRegionView::addTag);
    EXPECT_EQ(user.texts.back(), "A region equal to the current selection already exists!");
    EXPECT_EQ(PRegionListDef::regionsOf(clip).size(), 2u);
    EXPECT_EQ(list->getSelectedRegion(), PRegionListDef::regionsOf(clip)[0]) << "\"Show\" selects its row";

    addRegion(clip, "Region 4", 5000, 10);
    viewer->setRange(7000, 10, true);
    press(list, PRegionView::addTag);
    const std::vector<MRegionMarker*> regions = PRegionListDef::regionsOf(clip);
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_EQ(std::count_if(regions.begin(), regions.end(),
                            [](MRegionMarker* r) { return std::string(r->getName()->getChars()) == "Region 4"; }),
              2)
        << "names follow the row count even when the name is taken";
    close(window);
}

TEST_F(SampleEditorPanesTest, RegionListClampsTypedTimesAndKeepsARowAfterRemoving) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    window->getShowRegionsValue()->setValue(1);
    settle();
    PRegionView* list = regionList(window);
    ASSERT_NE(list, nullptr);
    PAudioClip* clip = window->getClip();
    PSampleViewer* viewer = window->getViewer();
    MRegionMarker* first = addRegion(clip, "A", 100, 100);
    addRegion(clip, "B", 1000, 500);
    ASSERT_EQ(list->getGrid()->getRowCount(), 2);

    PRegionListDef* def = list->getListDef();
    URect cell(0, 0, 70, 16);
    auto typeTime = [&](int column, std::int32_t tag, double frames) {
        def->cellClicked(nullptr, cell, column, 0, false);
        FSharedHolder<TTimeValue> time(new TTimeValue(viewer->getSampleDomain(), false));
        time->setMaxValue(1e9);
        time->setTime(TTime(viewer->getSampleDomain(), frames));
        time->setTag(tag);
        def->update(time.get(), UValue::valueChanged);
        list->getGrid()->setEditControl(nullptr);
        settle();
    };
    const int steps = undoSteps();
    typeTime(PRegionListDef::startColumn, PRegionListDef::startTag, 100);
    EXPECT_EQ(undoSteps(), steps) << "the current start makes no command";
    typeTime(PRegionListDef::startColumn, PRegionListDef::startTag, 5000);
    EXPECT_DOUBLE_EQ(first->getStart(), 200) << "a start past the end stops at the end";
    EXPECT_DOUBLE_EQ(first->getLength(), 0);
    typeTime(PRegionListDef::endColumn, PRegionListDef::endTag, 1e6);
    EXPECT_DOUBLE_EQ(first->getStart() + first->getLength(), 88200) << "an end past the clip stops at its end";

    list->getGrid()->deselectAll();
    list->getGrid()->selectRow(1);
    settle();
    press(list, PRegionView::removeTag);
    ASSERT_EQ(list->getGrid()->getRowCount(), 1);
    EXPECT_TRUE(list->getGrid()->isRowSelected(0)) << "removing leaves row 0 selected";
    EXPECT_EQ(viewer->getSelectedRegion(), first);
    close(window);
}

// ---- Overview -----------------------------------------------------------------------------

// An overview that records what it redraws.
class RecordingOverview : public PSampleOverview {
public:
    using PSampleOverview::PSampleOverview;
    bool redrawRect(const URect& rect) override {
        redrawn.push_back(rect);
        return PSampleOverview::redrawRect(rect);
    }
    std::vector<URect> redrawn;
};

TEST_F(SampleEditorPanesTest, OverviewKeepsItsCacheForRegionChangesAndRedrawsAMargin) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    PAudioClip* clip = window->getClip();
    UFrame* frame = window->getOverviewFrame();
    auto* strip = new RecordingOverview(URect(0, 0, 441, frame->getHeight()), clip, window);
    frame->addSubview(strip);
    clip->addDependent(strip);
    strip->redraw();
    settle();
    ASSERT_EQ(strip->getViewer(), window->getViewer());
    ASSERT_GT(strip->getPeakCache().getLength(), 0u) << "the first drawing fills the cache";
    const std::vector<std::uint8_t> before(strip->getPeakCache().getData(),
                                           strip->getPeakCache().getData() + strip->getPeakCache().getLength());
    strip->redrawn.clear();
    ASSERT_DOUBLE_EQ(strip->framesPerPixel(), 200.0);
    addRegion(clip, "R", 10000, 1000);  // columns 50 to 55
    const std::vector<std::uint8_t> after(strip->getPeakCache().getData(),
                                          strip->getPeakCache().getData() + strip->getPeakCache().getLength());
    EXPECT_EQ(before, after);
    ASSERT_FALSE(strip->redrawn.empty());
    EXPECT_EQ(strip->redrawn.front().left, 40);
    EXPECT_EQ(strip->redrawn.front().right, 65);
    clip->removeDependent(strip);
    close(window);
}

TEST_F(SampleEditorPanesTest, OverviewDrawsACollapsedSelectionAsALine) {
    PAudioClip* clip = poolClip("quiet.wav", "-r 44100 -b 16 -c 1", "trim 0 2");
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    auto* strip = dynamic_cast<PSampleOverview*>(window->getOverview());
    ASSERT_NE(strip, nullptr);
    const double spp = strip->framesPerPixel();
    ASSERT_GT(spp, 1.0);
    auto pixel = [&](int x) {
        UPoint point(x, 4);
        strip->localToWindow(point);
        return clientPixelAt(window, point.x, point.y) & 0xFFFFFFu;
    };
    window->getViewer()->setRange(static_cast<std::int64_t>(100 * spp), 0, true);
    settle();
    EXPECT_EQ(pixel(100), PSampleOverview::rangeSelectionColor);
    EXPECT_NE(pixel(101), PSampleOverview::rangeSelectionColor) << "a position is one line";
    window->getViewer()->setRange(static_cast<std::int64_t>(100 * spp), static_cast<std::int64_t>(20 * spp), true);
    settle();
    EXPECT_EQ(pixel(101), PSampleOverview::rangeSelectionColor);
    EXPECT_EQ(pixel(110), PSampleOverview::rangeSelectionColor);
    close(window);
}

TEST_F(SampleEditorPanesTest, OverviewOfAnEmptyClipDrawsNoVisibleRangeBox) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    auto* strip = dynamic_cast<PSampleOverview*>(window->getOverview());
    ASSERT_NE(strip, nullptr);
    const std::uint32_t box = UColor(PTimeOverview::outerColour).getRgb() & 0xFFFFFFu;
    auto boxPixels = [&] {
        int found = 0;
        for (int x = 0; x < strip->getWidth(); x += 1) {
            UPoint point(x, 0);
            strip->localToWindow(point);
            if ((clientPixelAt(window, point.x, point.y) & 0xFFFFFFu) == box) ++found;
        }
        return found;
    };
    strip->redraw();
    settle();
    ASSERT_GT(boxPixels(), 0) << "the visible range's box along the top";
    const std::string path = file("project/Audio/empty.wav");
    testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' trim 0 0 2>/dev/null");
    FSharedHolder<PAudioClip> empty(new PAudioClip(nativePath(path).get()));
    ASSERT_EQ(empty->getFrameCount(), 0);
    strip->setClip(empty.get());
    settle();
    EXPECT_EQ(boxPixels(), 0) << "no frames: the background only";
    strip->setClip(window->getClip());
    close(window);
}

// A press on the format field opens the ruler's format menu; the format
// chosen there (the first, by keys) is what the field then names.
TEST_F(SampleEditorPanesTest, TheFormatFieldsMenuChangesTheDisplayFormat) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    window->show();
    settle();
    auto* line = dynamic_cast<PSampleInformation*>(window->getInfoLine());
    ASSERT_NE(line, nullptr);
    PDomainInfo* field = nullptr;
    for (UView* view = line->getFirstSubview(); view && !field; view = line->getNextSubview(view))
        field = dynamic_cast<PDomainInfo*>(view);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(textOf(*field), "Samples");
    TTimeDomainValue first;
    first.setValue(first.getMin());
    ASSERT_NE(first.getDomain().getKind(), TTimeDomain::samples);
    CmText firstName;
    first.toString(firstName);

    backend->pressKey(win::VK_DOWN, 0, true, 50 * ms);
    backend->pressKey(win::VK_RETURN, 0, false, 100 * ms);
    field->mouseDown(UPoint(10, 5));
    settle();
    PTimeScale* scale = window->getViewer()->getTimeScale();
    EXPECT_EQ(scale->getDisplayDomain().getKind(), first.getDomain().getKind());
    EXPECT_EQ(textOf(*field), firstName.getChars());
    FMessage contextMenu(2005);
    EXPECT_EQ(field->handleMessage(&contextMenu), -1) << "no context menu over the field";
    close(window);
}

}  // namespace

// ---- Resizing -------------------------------------------------------------------------------

// The waveform's pane follows the window's height: enlarged, maximised or made smaller again, the
// waveform starts where it started, under the overview, and reaches down to the information line,
// with the level scale beside it all the way; no empty band is left above it.
TEST_F(SampleEditorPanesTest, ThePanesFillTheWindowWhenItIsResizedOrMaximised) {
    PSampleEditor* window = openTwoSeconds();
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    UView* scale = window->getLevelScale();
    UView* info = window->getInfoLine();
    ASSERT_TRUE(window->isLevelScaleShown() && window->isInfoLineShown());
    // A view's top and bottom edges in the window's client coordinates.
    const auto edges = [](const UView* view) {
        UPoint top(0, 0);
        UPoint bottom(0, view->getHeight());
        view->localToWindow(top);
        view->localToWindow(bottom);
        return std::pair<int, int>(top.y, bottom.y);
    };
    const int viewerTop = edges(viewer).first;
    const int gapBelow = edges(info).first - edges(viewer).second;
    const int infoMargin = window->getClientRect().getHeight() - edges(info).second;
    UPoint size;
    window->getSize(size);
    struct Case {
        const char* name;
        UPoint size;
        bool maximised;
    };
    const Case cases[] { { "enlarged", UPoint(size.x + 200, size.y + 300), false },
                         { "maximised", size, true },
                         { "back at its size", size, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.maximised) {
            window->maximize(true);
        } else {
            if (window->isMaximized()) window->maximize(false);
            window->setSize(c.size);
        }
        settle();
        EXPECT_EQ(edges(viewer).first, viewerTop) << "the waveform starts under the overview";
        EXPECT_EQ(edges(info).first - edges(viewer).second, gapBelow) << "and reaches the information line";
        EXPECT_EQ(window->getClientRect().getHeight() - edges(info).second, infoMargin)
            << "the information line keeps to the window's bottom";
        EXPECT_LE(edges(scale).first, viewerTop) << "the level scale spans the waveform";
        EXPECT_GE(edges(scale).second, edges(viewer).second);
    }
    close(window);
}
