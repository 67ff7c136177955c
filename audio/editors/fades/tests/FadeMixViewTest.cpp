// The crossfade mix view: the mixed columns (weighted, added, limited to
// 255, none for clips of different channel counts) and the sum lines that
// stay at half height for equal gain and equal power pairs.

#include "audio/editors/fades/MEqualPowerInterpolator.h"
#include "audio/editors/fades/PAudioClipViewer.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeMixView.h"
#include "audio/editors/fades/tests/FadeClipFixture.h"
#include "audio/tests/RecordingDevice.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int width { 100 };
constexpr int height { 70 };

template <class Curve>
MInterpolator* newCurve(const std::vector<MPoint>& points) {
    auto* curve = new Curve();
    for (const MPoint& point : points) curve->addPoint(point);
    curve->updateBounds();
    curve->update();
    return curve;
}

FSharedHolder<PCurveLink> mirroredLines() {
    return FSharedHolder<PCurveLink>(new PCurveLink(newCurve<MLinearInterpolator>({ { 0, 100 }, { 100, 0 } }),
                                                    newCurve<MLinearInterpolator>({ { 0, 0 }, { 100, 100 } })));
}

FSharedHolder<PCurveLink> equalPowerPair() {
    return FSharedHolder<PCurveLink>(
        new PCurveLink(newCurve<MEqualPowerInterpolator>({ { 0, 100 }, { 50, 50 }, { 100, 0 } }),
                       newCurve<MEqualPowerInterpolator>({ { 0, 0 }, { 50, 50 }, { 100, 100 } })));
}

class FadeMixViewTest : public FadeClipFixture {
protected:
    // Viewers over both clips with their columns read at the mix view's width.
    void showClips(PAudioClip* left, PAudioClip* right) {
        leftViewer = FSharedHolder<PAudioClipViewer>(new PAudioClipViewer(URect(0, 0, width, height), left));
        rightViewer = FSharedHolder<PAudioClipViewer>(new PAudioClipViewer(URect(0, 0, width, height), right));
        RecordingCanvas canvas(width + 10, height + 10);
        for (auto* viewer : { leftViewer.get(), rightViewer.get() })
            viewer->drawWaveform(canvas.port, URect(width, height), 0);
    }
    // The pixels the sum line adds to the picture of the view.
    static std::set<std::pair<int, int>> sumLinePixels(PFadeMixView& view) {
        auto pixelsIn = [&](int mode) {
            view.setSumLineMode(mode);
            RecordingCanvas canvas(width, height);
            view.paint(*canvas.port);
            std::vector<DrawColor> all;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) all.push_back(canvas.device->pixels()->getColor(x, y));
            return all;
        };
        const int mode = view.getSumLineMode();
        const std::vector<DrawColor> without = pixelsIn(2);
        const std::vector<DrawColor> with = pixelsIn(mode);
        std::set<std::pair<int, int>> added;
        for (int i = 0; i < width * height; ++i)
            if (with[static_cast<std::size_t>(i)] != without[static_cast<std::size_t>(i)])
                added.insert({ i % width, i / width });
        return added;
    }

    FSharedHolder<PAudioClipViewer> leftViewer;
    FSharedHolder<PAudioClipViewer> rightViewer;
};

TEST_F(FadeMixViewTest, SumLinesOfConstantLevelPairsAreStraightAtHalfHeight) {
    struct Case {
        const char* name;
        FSharedHolder<PCurveLink> link;
        int mode;
    };
    Case cases[] = {
        { "mirrored lines, average", mirroredLines(), PFadeMixView::averageLine },
        { "equal power pair, power sum", equalPowerPair(), PFadeMixView::powerLine },
    };
    for (Case& c : cases) {
        PFadeMixView view(URect(0, 0, width + 2, height + 2), c.link.get(), nullptr, nullptr);
        ASSERT_EQ(view.getWidth(), width) << "the frame line takes one pixel on each side";
        view.setSumLineMode(c.mode);
        const auto added = sumLinePixels(view);
        ASSERT_FALSE(added.empty()) << c.name;
        std::set<int> rows;
        for (const auto& [x, y] : added) rows.insert(y);
        EXPECT_EQ(rows, (std::set<int> { height / 2 })) << c.name;
    }
    // The other sum of each pair is not straight: the lines tell the pairs apart.
    PFadeMixView power(URect(0, 0, width + 2, height + 2), equalPowerPair().get(), nullptr, nullptr);
    power.setSumLineMode(PFadeMixView::averageLine);
    std::set<int> rows;
    for (const auto& [x, y] : sumLinePixels(power)) rows.insert(y);
    EXPECT_GT(rows.size(), 3U);
}

TEST_F(FadeMixViewTest, MixedColumnsAreWeightedAddedAndLimited) {
    auto loud = clipWithPeaks(sox("loud.wav", "-r 44100 -b 16 -c 1", "synth 44100s square 441 vol 0.95"));
    auto quiet = clipWithPeaks(sox("quiet.wav", "-r 44100 -b 16 -c 1", "synth 44100s square 441 vol 0.3"));
    showClips(loud.get(), quiet.get());
    auto link = mirroredLines();
    PFadeMixView view(URect(0, 0, width + 2, height + 2), link.get(), leftViewer.get(), rightViewer.get());
    view.mixColumns();
    const auto& left = leftViewer->getPeakCache();
    const auto& right = rightViewer->getPeakCache();
    const auto& mix = view.getMixCache();
    ASSERT_EQ(mix.size(), left.size());
    for (std::size_t x = 0; x < width; x += 9)
        for (std::size_t byte = 0; byte < 2; ++byte) {
            const std::size_t at = 2 * x + byte;
            const double expected = right[at] * (x / 100.0) + left[at] * (1 - x / 100.0);
            EXPECT_NEAR(mix[at], expected, 1.0) << x;
        }

    // Two gains of 1.0 over loud material: 255, not wrapped round.
    auto full = FSharedHolder<PCurveLink>(new PCurveLink(newCurve<MLinearInterpolator>({ { 0, 100 }, { 100, 100 } }),
                                                         newCurve<MLinearInterpolator>({ { 0, 100 }, { 100, 100 } })));
    showClips(loud.get(), loud.get());
    PFadeMixView saturated(URect(0, 0, width + 2, height + 2), full.get(), leftViewer.get(), rightViewer.get());
    saturated.mixColumns();
    ASSERT_FALSE(saturated.getMixCache().empty());
    ASSERT_GT(leftViewer->getPeakCache()[0] * 2, 255);
    for (std::uint8_t byte : saturated.getMixCache()) EXPECT_EQ(byte, 255);
}

TEST_F(FadeMixViewTest, ClipsOfDifferentChannelCountsMixNothingButKeepTheLines) {
    auto mono = clipWithPeaks(sine("mono.wav", 44100));
    auto stereo = clipWithPeaks(sine("stereo.wav", 44100, 2));
    showClips(mono.get(), stereo.get());
    auto link = mirroredLines();
    PFadeMixView view(URect(0, 0, width + 2, height + 2), link.get(), leftViewer.get(), rightViewer.get());
    view.mixColumns();
    EXPECT_TRUE(view.getMixCache().empty());
    EXPECT_FALSE(sumLinePixels(view).empty()) << "the sum line is drawn still";
}

}  // namespace
