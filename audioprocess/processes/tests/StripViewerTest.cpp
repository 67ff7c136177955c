// The threshold viewer of Detect Silence: the lines of both thresholds in
// every channel's lane, the regions under and around the waveform, the
// handles, and the detection view that feeds it.

#include "audio/MRegionMarker.h"
#include "audio/PDbValue.h"
#include "audioprocess/processes/PEvtDetectionView.h"
#include "audioprocess/processes/PEvtdetection.h"
#include "audioprocess/processes/PStripAudioClipViewer.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "testsupport/gui/WindowFixture.h"

namespace {

FSharedHolder<PDbValue> thresholdOf(float gain) {
    FSharedHolder<PDbValue> value(new PDbValue(-144.0f, 0.0f));
    value->setGain(gain);
    return value;
}

class StripViewerDrawingTest : public WindowTest {
protected:
    // The colour drawn at a point of the viewer.
    std::uint32_t shownAt(const UWindow* window, const UView* view, int x, int y) {
        UPoint point(x, y);
        view->localToWindow(point);
        return clientPixelAt(window, point.x, point.y) & 0xFFFFFFu;
    }
    static std::uint32_t schemeColour(int index) { return UScheme::getCurrent()->getColor(index).getRgb(); }
};

class StripViewerTest : public ProcessPeerTest { };

}  // namespace

TEST_F(StripViewerDrawingTest, LinesRegionsAndHandlesAreDrawnInTheirColours) {
    FSharedHolder<PDbValue> open = thresholdOf(0.5f);
    FSharedHolder<PDbValue> close = thresholdOf(0.25f);
    TestWindow* window = openWindow(URect(50, 50, 450, 350));
    auto* viewer = new PStripAudioClipViewer(URect(0, 0, 200, 100), nullptr, open.get(), close.get());
    viewer->setLength(1000);
    window->addSubview(viewer);
    FSharedHolder<MRegionMarker> region(new MRegionMarker("Region 1"));
    region->setStart(500);
    region->setLength(250);
    viewer->addRegion(region.get());
    EXPECT_EQ(viewer->getRegionCount(), 1);
    pump();

    // One lane without a clip: o = (1 - gain) * H / 2.
    EXPECT_EQ(viewer->thresholdLine(open.get()), 25);
    EXPECT_EQ(viewer->openHandle(), URect(0, 20, 10, 30));
    EXPECT_EQ(viewer->closeHandle(), URect(190, 32, 200, 42));
    struct Spot {
        int x;
        int y;
        int colour;
        const char* what;
    };
    for (const Spot& s : { Spot { 150, 25, PStripAudioClipViewer::openColour, "open, upper" },
                           Spot { 150, 75, PStripAudioClipViewer::openColour, "open, lower" },
                           Spot { 150, 37, PStripAudioClipViewer::closeColour, "close, upper" },
                           Spot { 150, 63, PStripAudioClipViewer::closeColour, "close, lower" },
                           Spot { 110, 10, PStripAudioClipViewer::regionColour, "inside the region" },
                           Spot { 100, 10, PStripAudioClipViewer::regionFrameColour, "the region's outline" },
                           Spot { 170, 10, PStripAudioClipViewer::backgroundColour, "outside" },
                           Spot { 5, 24, PStripAudioClipViewer::openColour, "the open handle" },
                           Spot { 195, 40, PStripAudioClipViewer::closeColour, "the close handle" } })
        EXPECT_EQ(shownAt(window, viewer, s.x, s.y), schemeColour(s.colour)) << s.what;

    // A threshold's change moves its lines at once.
    open->setGain(0.9f);
    pump();
    EXPECT_EQ(shownAt(window, viewer, 150, 5), schemeColour(PStripAudioClipViewer::openColour));
    EXPECT_EQ(shownAt(window, viewer, 150, 25), schemeColour(PStripAudioClipViewer::backgroundColour));

    viewer->addRegion(nullptr);
    EXPECT_EQ(viewer->getRegionCount(), 0) << "null clears";
    pump();
    EXPECT_EQ(shownAt(window, viewer, 110, 10), schemeColour(PStripAudioClipViewer::backgroundColour));
    window->close();
}

TEST_F(StripViewerTest, EveryChannelHasALaneWithBothLinesOfEachThreshold) {
    FSharedHolder<PDbValue> open = thresholdOf(0.5f);
    FSharedHolder<PDbValue> close = thresholdOf(0.0f);
    struct Case {
        int channels;
        int openLine;
        int closeLine;
    };
    for (const Case& c : { Case { 1, 25, 49 }, Case { 2, 12, 24 } }) {
        SCOPED_TRACE(c.channels);
        openClip(
            floatWave("lanes.wav", std::vector<float>(static_cast<std::size_t>(100 * c.channels), 0.1f), c.channels));
        FSharedHolder<PStripAudioClipViewer> viewer(
            new PStripAudioClipViewer(URect(0, 0, 200, 100), clip.get(), open.get(), close.get()));
        EXPECT_EQ(viewer->thresholdLine(open.get()), c.openLine);
        EXPECT_EQ(viewer->thresholdLine(close.get()), c.closeLine) << "-144 dB sits just above the centre";
        EXPECT_EQ(viewer->openHandle(), URect(0, c.openLine - 5, 10, c.openLine + 5));
    }
    FSharedHolder<PStripAudioClipViewer> single(
        new PStripAudioClipViewer(URect(0, 0, 200, 100), clip.get(), open.get(), nullptr));
    EXPECT_EQ(single->closeHandle(), URect()) << "no close value, no handle";
    EXPECT_FALSE(single->mouseDown(UPoint(100, 50))) << "a press outside the handles is not taken";
}

TEST_F(StripViewerTest, TheDetectionViewShowsTheRangeAndTheRegionsFound) {
    std::vector<float> samples(1000, 0.0f);
    std::fill(samples.begin() + 300, samples.begin() + 400, 0.5f);
    openClip(floatWave("burst.wav", samples, 1));
    FSharedHolder<PEvtdetection> work(new PEvtdetection);
    work->setDetectionRange(clip.get(), 100, 800);
    PEvtDetectionSettings& s = work->getSettings();
    s.openThreshold = 175;
    s.closeThreshold = 75;
    s.minOpen = 1;
    s.minClose = 0;
    s.preRoll = s.postRoll = 0;
    FSharedHolder<PEvtDetectionView> view(static_cast<PEvtDetectionView*>(work->createView(0)));
    PStripAudioClipViewer* viewer = view->getClipViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getClip(), clip.get());
    EXPECT_EQ(viewer->getStart(), 100);
    EXPECT_EQ(viewer->getLength(), 800);
    EXPECT_EQ(viewer->thresholdLine(view->getOpenValue()), static_cast<int>((1.0 - 0.175) * viewer->getHeight() / 2));

    for (int press = 0; press < 2; ++press) {
        view->getDetectValue()->userSetValue(1);
        EXPECT_EQ(viewer->getRegionCount(), 1) << "a new detection clears what the last one showed";
    }
    EXPECT_STREQ(view->getCountText(), "1 Regions Detected");
    const int before = viewer->thresholdLine(view->getCloseValue());
    view->getCloseValue()->userSetFloat(-3.0f);
    EXPECT_LT(viewer->thresholdLine(view->getCloseValue()), before) << "the viewer follows the box";
}
