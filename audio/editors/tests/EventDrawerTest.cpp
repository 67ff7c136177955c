// The audio event drawer against real waveforms: columns of a sox-made
// file at the lane's zoom, the choice of exact drawing, the volume line and
// its handle, fade handles of locked events, and the error texts.

#include "audio/MAudioTrackEvent.h"
#include "audio/MFadeModifier.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FJobThread.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/tests/TestCanvas.h"
#include "timeedit/PTimeEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DrawColor white { 0xFFFFFF };

// A port on a canvas that notes the texts drawn.
class NotingPort : public UDrawPort {
public:
    NotingPort(TestCanvas& canvas, int width, int height)
        : UDrawPort(canvas.device, UPoint(0, 0), URect(0, 0, width, height)) { }
    void drawTextInRect(const char* text, const URect& rect, int flags, int margin) override {
        texts.push_back(text);
        UDrawPort::drawTextInRect(text, rect, flags, margin);
    }
    std::vector<std::string> texts;
};

DrawColor rgb(int named) {
    return UColor(named).getRgb();
}

// Rows of column x that hold the colour.
std::vector<int> rowsOf(const TestCanvas& canvas, int x, DrawColor color, int height) {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y)
        if (canvas.at(x, y) == color) rows.push_back(y);
    return rows;
}

class EventDrawerTest : public AudioLaneTest {
protected:
    static constexpr int canvasWidth { 1000 };
    static constexpr int canvasHeight { 60 };

    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
    }

    // The visible range of the lane, so that the zoom is about spp samples per pixel.
    void zoomTo(double samplesPerPixel) {
        const double seconds = samplesPerPixel * viewportWidth / sampleRate;
        editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), seconds), true);
        settle();
    }

    URect eventRect(MAudioEvent* event) const {
        PAudioTrackView* view = audioLane(0);
        return URect(view->columnOf(view->eventStart(event)), 0, view->columnOf(view->eventEnd(event)), canvasHeight);
    }

    MAudioTrackFolder* track { nullptr };
};

TEST_F(EventDrawerTest, ColumnsFollowThePeaksOfTheFileSoxWrote) {
    PAudioClip* clip = soxClip("rise.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300 fade q 1");
    const std::vector<std::int16_t> samples = soxSamples(file("rise.wav"));
    ASSERT_EQ(samples.size(), 44100u);
    MAudioEvent* event = addAudioEvent(track, clip, 0.0);
    for (const double zoom : { 100.0, 441.0 }) {
        zoomTo(zoom);
        TestCanvas canvas(canvasWidth, canvasHeight);
        NotingPort port(canvas, canvasWidth, canvasHeight);
        port.setPenColorIndex(UColor::Named::blue);
        const URect box = eventRect(event);
        PAEventDrawer drawer(&port, audioLane(0), event, false, URect(0, 0, canvasWidth, canvasHeight), nullptr);
        drawer.computeFadeGeometry(&box, false);
        drawer.drawBody(box, box, 1.0, false);
        drawer.releaseCurves();
        const double spp = drawer.samplesPerPixel();
        ASSERT_NEAR(spp, zoom, zoom * 0.02);
        const int centre = canvasHeight / 2;
        int compared = 0;
        for (int x = box.left + 2; x < std::min(box.right, canvasWidth) - 2; x += 3) {
            const auto first = static_cast<std::size_t>((x - box.left) * spp);
            const auto last = std::min(samples.size(), static_cast<std::size_t>((x - box.left + 1) * spp));
            int peak = 0;
            for (std::size_t i = first; i < last; ++i) peak = std::max(peak, static_cast<int>(samples[i]));
            const int expected = static_cast<int>(centre - (peak >> 7) * canvasHeight / 510.0);
            const std::vector<int> rows = rowsOf(canvas, x, rgb(UColor::Named::blue), canvasHeight);
            if (expected >= centre - 1) continue;
            ASSERT_FALSE(rows.empty()) << "column " << x << " at " << zoom;
            EXPECT_NEAR(rows.front(), expected, 2) << "column " << x << " at " << zoom;
            ++compared;
        }
        EXPECT_GT(compared, 20) << zoom;
    }
}

// The lane hands the drawer a body wider than the event (the waveform margin on each side):
// the file's columns still begin at the event's first pixel, at the lane's left edge (where
// the clip cuts the body) as well as inside it.
TEST_F(EventDrawerTest, AWiderBodyKeepsTheWaveformUnderTheEvent) {
    PAudioClip* clip = soxClip("rise.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300 fade q 1");
    zoomTo(2400.0);
    for (const double start : { 0.0, 0.5 }) {
        MAudioEvent* event = addAudioEvent(track, clip, start);
        settle();
        const URect box = eventRect(event);
        URect wide = box;
        wide.insetXY(-PAudioTrackView::waveformMargin, 0);
        std::vector<std::vector<int>> columns[2];
        for (int drawn = 0; drawn < 2; ++drawn) {
            TestCanvas canvas(canvasWidth, canvasHeight);
            NotingPort port(canvas, canvasWidth, canvasHeight);
            port.setPenColorIndex(UColor::Named::blue);
            PAEventDrawer drawer(&port, audioLane(0), event, false, URect(0, 0, canvasWidth, canvasHeight), nullptr);
            drawer.computeFadeGeometry(&box, false);
            drawer.drawBody(drawn == 0 ? box : wide, box, 1.0, false);
            drawer.releaseCurves();
            for (int x = box.left; x < box.right; ++x)
                columns[drawn].push_back(rowsOf(canvas, x, rgb(UColor::Named::blue), canvasHeight));
        }
        ASSERT_GT(box.getWidth(), 10) << start;
        for (std::size_t x = 0; x < columns[0].size(); ++x)
            EXPECT_EQ(columns[1][x], columns[0][x]) << "column " << x << " of the event at " << start << " s";
    }
}

TEST(EventDrawerDecisionTest, EveryPeakIsDrawnUpTo250SamplesPerPixelAndInTallWideEventsAbove) {
    struct Case {
        double samplesPerPixel;
        int width;
        int height;
        int channels;
        bool exact;
    };
    for (const Case& c :
         { Case { 250.0, 5, 20, 2, true }, Case { 251.0, 100, 20, 2, false }, Case { 251.0, 100, 22, 2, true },
           Case { 251.0, 9, 60, 1, false }, Case { 251.0, 10, 60, 1, true }, Case { 4410.0, 100, 11, 1, true } })
        EXPECT_EQ(PAEventDrawer::usesExactDrawing(c.samplesPerPixel, c.width, c.height, c.channels), c.exact)
            << c.samplesPerPixel << " " << c.width << "x" << c.height << "/" << c.channels;
}

TEST_F(EventDrawerTest, TheVolumeLineStandsAtTheLevelAndIsAbsentAtFullVolume) {
    PAudioClip* clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    MAudioEvent* event = addAudioEvent(track, clip, 0.0);
    zoomTo(441.0);
    struct Case {
        float volume;
        int row;  // -1: no line
    };
    const URect body(0, 10, canvasWidth, 50);
    for (const Case& c :
         { Case { 1.0f, -1 }, Case { 1.5f, -1 }, Case { 0.5f, 30 }, Case { 0.25f, 40 }, Case { -0.5f, 50 } }) {
        event->setVolume(c.volume);
        TestCanvas canvas(canvasWidth, canvasHeight);
        NotingPort port(canvas, canvasWidth, canvasHeight);
        const URect box = eventRect(event);
        PAEventDrawer drawer(&port, audioLane(0), event, false, URect(0, 0, canvasWidth, canvasHeight), nullptr);
        drawer.computeFadeGeometry(&box, false);
        drawer.drawFadesAndVolume(body, box);
        const std::vector<int> rows = rowsOf(canvas, box.left + 40, rgb(UColor::Named::lightBlue), canvasHeight);
        if (c.row < 0)
            EXPECT_TRUE(rows.empty()) << c.volume;
        else
            EXPECT_EQ(rows, std::vector<int> { c.row }) << c.volume;
    }
}

TEST_F(EventDrawerTest, TheVolumeHandleNeedsMoreThan28PixelsAndNoHandleShowsWhenLocked) {
    PAudioClip* clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    MAudioEvent* event = addAudioEvent(track, clip, 0.0);
    event->setVolume(0.5f);
    list->getSelection()->add(event);
    zoomTo(441.0);
    struct Case {
        int width;
        bool locked;
        bool handle;
    };
    for (const Case& c : { Case { 28, false, false }, Case { 29, false, true }, Case { 60, true, false } }) {
        event->setFlag(MEvent::lockedForOthersFlag, c.locked);
        TestCanvas canvas(200, canvasHeight);
        NotingPort port(canvas, 200, canvasHeight);
        const URect box(50, 10, 50 + c.width, 50);
        PAEventDrawer drawer(&port, audioLane(0), event, true, URect(0, 0, 200, canvasHeight), nullptr);
        drawer.computeFadeGeometry(&box, false);
        ASSERT_EQ(drawer.getFadeInEnd(), box.left);
        ASSERT_EQ(drawer.getFadeOutStart(), box.right);
        drawer.drawFadesAndVolume(box, box);
        const int middle = (box.left + box.right) / 2;
        EXPECT_EQ(canvas.at(middle, 31) == rgb(UColor::Named::blue), c.handle) << c.width << " locked " << c.locked;
        EXPECT_EQ(canvas.at(box.left + 1, 31) == rgb(UColor::Named::blue), !c.locked)
            << "the fade-in handle, width " << c.width;
        EXPECT_EQ(canvas.at(box.right - 2, 31) == rgb(UColor::Named::blue), !c.locked)
            << "the fade-out handle, width " << c.width;
        EXPECT_EQ(canvas.at(box.left + 10, 30), rgb(UColor::Named::lightBlue)) << "the line stays";
    }
}

// The render of the first event's fade waits on a paused job thread; the second's fade was never queued.
TEST_F(EventDrawerTest, AFadeWhoseRenderIsStillQueuedIsDrawnRed) {
    root->setProjectFolder(nativePath(folder.getPath() + "/").get());
    root->getProjectFolder()->setKind(FNPath::folderKind);
    auto* jobs = new FJobThread();
    jobs->pause();
    PAudioClip* clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 300");
    MAudioEvent* queued = addAudioEvent(track, clip, 0.0, 44100.0);
    MAudioEvent* plain = addAudioEvent(track, clip, 2.0, 44100.0);
    for (MAudioEvent* event : { queued, plain }) {
        event->setFadeInLength(11025.0);
        event->setVolume(0.5f);
        list->getSelection()->add(event);
    }
    queued->renderFades(audioLane(0)->getContext());
    ASSERT_TRUE(queued->isFadeInPending());
    ASSERT_FALSE(plain->isFadeInPending());
    zoomTo(441.0);
    for (MAudioEvent* event : { queued, plain }) {
        TestCanvas canvas(canvasWidth, canvasHeight);
        NotingPort port(canvas, canvasWidth, canvasHeight);
        const URect box = eventRect(event);
        PAEventDrawer drawer(&port, audioLane(0), event, true, URect(0, 0, canvasWidth, canvasHeight), nullptr);
        drawer.computeFadeGeometry(&box, false);
        EXPECT_EQ(drawer.hasState(PAEventDrawer::startFadePending), event == queued);
        EXPECT_EQ(drawer.getFadeInEnd(), box.left + 25) << "a quarter second at 100 pixels a second";
        drawer.drawFadesAndVolume(box, box);
        const int handle = event == queued ? UColor::Named::red : UColor::Named::blue;
        EXPECT_EQ(canvas.at(drawer.getFadeInEnd() + 1, canvasHeight / 2 + 1), rgb(handle)) << "the fade-in handle";
        const int curve = event == queued ? UColor::Named::red : UColor::Named::lightBlue;
        bool curved = false;
        for (int y = 0; y < canvasHeight; ++y) curved = curved || canvas.at(box.left + 12, y) == rgb(curve);
        EXPECT_TRUE(curved) << "the fade-in curve";
    }
    jobs->stop();
    MFadeModifier::get().clear();
}

TEST_F(EventDrawerTest, AnEventThatCannotBeShownSaysWhyExceptForAMissingFile) {
    MAudioTrackFolder* stereo = addAudioTrack("Stereo", true);
    PAudioClip* mono = soxClip("mono.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    PAudioClip* both = soxClip("stereo.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 300");
    FSharedHolder<PAudioClip> missing(new PAudioClip(nativePath(file("gone.wav")).get()));
    missing->setRoot(root.get());
    FSharedHolder<PAudioClip> unfiled(new PAudioClip);
    unfiled->setRoot(root.get());
    auto* noClip = new MAudioEvent;
    noClip->setLength(44100.0);
    stereo->getAudioTrackEvent()->getNode()->insertEvent(noClip);
    struct Case {
        MAudioEvent* event;
        const char* text;  // null: none
        bool drawsWaveform;
    };
    const Case cases[] = {
        { addAudioEvent(stereo, mono, 0.0), PAEventDrawer::channelMismatchText, false },
        { addAudioEvent(track, both, 0.0), PAEventDrawer::channelMismatchText, false },
        { addAudioEvent(stereo, both, 0.0), nullptr, true },
        { addAudioEvent(stereo, missing.get(), 0.0, 44100.0), nullptr, false },
        { addAudioEvent(stereo, unfiled.get(), 0.0, 44100.0), PAEventDrawer::invalidFileText, false },
        { noClip, PAEventDrawer::invalidEventText, false },
    };
    zoomTo(441.0);
    for (const Case& c : cases) {
        TestCanvas canvas(200, canvasHeight);
        NotingPort port(canvas, 200, canvasHeight);
        port.setPenColorIndex(UColor::Named::blue);
        const bool onStereo = c.event->getParent() == stereo->getAudioTrackEvent()->getNode();
        MEditContext* context = audioLane(onStereo ? 1 : 0)->getContext();
        PAEventDrawer drawer(&port, audioLane(onStereo ? 1 : 0), c.event, false, URect(0, 0, 200, canvasHeight),
                             context);
        const URect box(0, 0, 200, canvasHeight);
        drawer.computeFadeGeometry(&box, false);
        drawer.drawBody(box, box, 1.0, false);
        const std::vector<std::string> expected =
            c.text ? std::vector<std::string> { c.text, c.text } : std::vector<std::string> {};
        EXPECT_EQ(port.texts, expected) << (c.text ? c.text : "no text");
        const Pixels drawn = canvas.other(white);
        bool red = false;
        bool blue = false;
        for (const auto& [x, y] : drawn) {
            const DrawColor at = canvas.at(x, y);
            red = red || (((at >> 16) & 0xFF) > 0xA0 && ((at >> 8) & 0xFF) < 0x60 && (at & 0xFF) < 0x60);
            blue = blue || canvas.at(x, y) == rgb(UColor::Named::blue);
        }
        EXPECT_EQ(blue, c.drawsWaveform) << (c.text ? c.text : "no text");
        EXPECT_EQ(red, c.text != nullptr) << "the text's red shadow";
        if (!c.text && !c.drawsWaveform) {
            EXPECT_TRUE(drawn.empty()) << "a missing file draws nothing";
        }
    }
}

TEST(EventDrawerStyleTest, TheWaveStylePreferenceSetsTheLookBits) {
    struct Case {
        int style;
        int flags;
    };
    for (const Case& c : { Case { PAEventDrawer::solid, 0x21 }, Case { PAEventDrawer::framed, 0x10 },
                           Case { PAEventDrawer::solidAndFramed, 0x31 } }) {
        PAEventDrawer::setWaveStyle(c.style);
        PWaveDrawStyle style(1.0, 1);
        PAEventDrawer::applyWaveStyle(style);
        EXPECT_EQ(style.flags, c.flags) << c.style;
    }
    PAEventDrawer::setWaveStyle(PAEventDrawer::solid);
}

}  // namespace
