// The spectrogram's window on a real screen: a sox sweep from 200 Hz to
// 8 kHz is analysed, the window opens on the suite's X server, and in the
// screenshot the brightest pixel of the plot climbs from the left of the
// picture to its right, as the sweep does. The screenshot stays beside the test.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/analysis/MSpectroView.h"
#include "audioprocess/analysis/PSpectrogram.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// The root window's pixels, read from ImageMagick's PPM.
struct SpectrogramScreenShot {
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> bytes;

    bool take(const std::string& path) {
        runCommand("import -window root -depth 8 ppm:'" + path + "' 2>&1");
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return false;
        bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return in.good();
    }
    int brightness(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return bytes[at] + bytes[at + 1] + bytes[at + 2];
    }
};

class SpectrogramScreenPeerTest : public SdlScreenFixture { };

TEST_F(SpectrogramScreenPeerTest, ASweepsBrightestRowClimbsAcrossTheWindow) {
    registerAudioHandlers();
    PSpectrogram::seedDefaults();
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("sweep.wav");
    runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + path + "' synth 2 sine 200-8000 vol 0.5 2>&1");
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(path).get()));
    FSharedHolder<PSpectrogram> spectrogram(new PSpectrogram);
    spectrogram->setSource(clip.get());
    spectrogram->setLength(clip->getFrameCount());
    ASSERT_TRUE(spectrogram->analyze());

    UDocWindow* window = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (UWindow* open : UDesktop::get()->getAllWindows())
            if (auto* document = dynamic_cast<UDocWindow*>(open); document && document->getTitle() == "Spectrogram")
                window = document;
        return window != nullptr;
    }));
    ASSERT_TRUE(pumpUntil(
        [] { return !runCommand("xdotool search --onlyvisible --name '^Spectrogram$' 2>/dev/null").empty(); }));
    auto* picture = dynamic_cast<MSpectroView*>(window->findInSubtree(
        [](UView* view, void*) { return dynamic_cast<MSpectroView*>(view) != nullptr; }, nullptr));
    ASSERT_NE(picture, nullptr);
    pumpFor(500);
    runCommand("import -window root spectrogram-sweep.png 2>&1");
    SpectrogramScreenShot shot;
    ASSERT_TRUE(shot.take(folder.file("screen.ppm")));

    // The plot: 25 pixels of scale on the left and at the bottom, 10 at the top.
    UPoint origin(25, 10);
    picture->localToScreen(origin);
    const int plotWidth = picture->plotWidth();
    const int plotHeight = picture->plotHeight();
    ASSERT_GT(plotWidth, 100);
    ASSERT_LE(origin.x + plotWidth, shot.width);
    ASSERT_LE(origin.y + plotHeight, shot.height);
    const auto brightestRow = [&](int column) {
        const int x = origin.x + column;
        int best = -1;
        int row = -1;
        for (int y = origin.y; y < origin.y + plotHeight; ++y)
            if (shot.brightness(x, y) > best) {
                best = shot.brightness(x, y);
                row = y;
            }
        return row;
    };
    // 8 kHz of a 22.05 kHz scale is about a third of the plot's height: the
    // late column's peak lies well above the early one's.
    const int early = brightestRow(plotWidth / 10);
    const int middle = brightestRow(plotWidth / 2);
    const int late = brightestRow(plotWidth * 9 / 10);
    EXPECT_LT(middle, early);
    EXPECT_LT(late, middle);
    EXPECT_GT(early - late, plotHeight / 5);
    EXPECT_EQ(runCommand("identify -format '%wx%h' spectrogram-sweep.png 2>/dev/null"), "1024x768");
    window->close();
    pumpFor(100);
}

}  // namespace
