// A group channel as a submix bus, through the real program on an X server and a jackd of
// the test's own: two audio tracks with sox sines of their own pitch and level, Project >
// Add Track > Group Channel, and in the mixer window (F3) each track's Output menu set to
// the group. jack_capture of the program's first output holds the sum of both sines (each
// found in it at one and the same gain), and with the group's Mute switch on, silence.

#include "app/tests/AudioRoadTest.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class GroupChannelPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr int rate { testsupport::JackServer::rate };
    static constexpr int playSeconds { 4 };
    // The channel strips, relative to the top-left pixel of the mixer window's caption: the
    // control strip takes the first 60 pixels of the row, each strip 60 more.
    static constexpr int stripLeft { 60 };
    static constexpr int stripTop { 20 };
    static constexpr int stripWidth { 60 };
    // Inside a strip: the middles of the Output menu and of the Mute switch.
    static constexpr int outputX { 30 };
    static constexpr int outputY { 330 };
    static constexpr int muteX { 44 };
    static constexpr int muteY { 44 };
    // From the project window's caption: a blank point in the second track's header.
    static constexpr int headerX { 89 };
    static constexpr int secondHeaderY { 140 + 34 };
    // The first group channel's name.
    static constexpr const char* groupName { "Group 01" };

    void clickStrip(int strip, int x, int y) const {
        peer::click(mixerLeft + stripLeft + strip * stripWidth + x, mixerTop + stripTop + y);
    }
    // The strip's Output menu popped up and the group chosen in it.
    bool routeToGroup(int strip) {
        clickStrip(strip, outputX, outputY);
        const int top = mixerTop + stripTop + outputY - 400;
        const bool chosen = clickText(groupName, mixerLeft, std::max(top, menuBarHeight()), -1, -1);
        keep("group-channel-output-" + std::to_string(strip) + ".png");
        return chosen;
    }
    // Adds an audio track and imports the file of the test's folder on it at the cursor.
    bool trackWithFile(const std::string& name) {
        int left = 0;
        int top = 0;
        if (!choose({ "Project", "Add Track", "Audio" }) || !findActiveCaption(left, top)) return false;
        // The new track's header, one track below the first, takes the import.
        peer::click(left + headerX, top + secondHeaderY);
        keep("group-channel-second-track.png");
        if (!choose({ "File", "Import", "Audiofile..." })) return false;
        if (!peer::waitUntil([] { return windowShows("^Import Audio"); })) return false;
        runCommand("xdotool type '" + temporary.file(name) + "' && xdotool key Return");
        if (!peer::waitUntil([] { return windowShows("^Import Options"); })) return false;
        runCommand("xdotool key Return");
        return peer::waitUntil([] { return !windowShows("^Import Options"); });
    }
    // Plays from the start into the file.
    bool playInto(const std::string& file) {
        runCommand("xdotool key comma");
        const bool connected = captureOutput(playSeconds, file, [] { runCommand("xdotool sleep 0.3 key space"); });
        runCommand("xdotool key space");
        return connected;
    }

    // Drags the mixer window's right edge to the right until a third strip shows.
    bool widenMixer() {
        const std::uint32_t caption = shot.pixel(mixerLeft, mixerTop);
        int right = mixerLeft;
        while (right < shot.getWidth() && shot.pixel(right, mixerTop) == caption) ++right;
        const int edgeX = right + border() - 2;
        const int edgeY = mixerTop + edgeDepth;
        runCommand("xdotool mousemove " + std::to_string(edgeX) + " " + std::to_string(edgeY) +
                   " sleep 0.3 mousedown 1 sleep 0.3 mousemove " + std::to_string(edgeX + widening / 2) + " " +
                   std::to_string(edgeY) + " sleep 0.3 mousemove " + std::to_string(edgeX + widening) + " " +
                   std::to_string(edgeY) + " sleep 0.5 mouseup 1");
        return peer::waitUntil([&] {
            if (!screenshot()) return false;
            int now = mixerLeft;
            while (now < shot.getWidth() && shot.pixel(now, mixerTop) == caption) ++now;
            return now >= right + widening;
        });
    }
    static int border() { return win::SystemMetrics::get(win::SM_CXFRAME, {}); }
    static constexpr int edgeDepth { 150 };
    static constexpr int widening { 2 * stripWidth };

    int mixerLeft { 0 };
    int mixerTop { 0 };
};

// Least squares of the recording on the two sources: the gain each is heard at and what is
// left over, against the recording's own level.
struct Fit {
    double first { 0.0 };
    double second { 0.0 };
    double residual { 1.0 };
};

// The first tenth of a second is left out: a track's start may be faded in.
constexpr std::size_t fitFrom { 4800 };

Fit fitSum(const std::vector<double>& got, std::size_t zero, const std::vector<double>& a,
           const std::vector<double>& b) {
    double aa = 0, bb = 0, ab = 0, ga = 0, gb = 0, gg = 0;
    const std::size_t count = std::min({ a.size(), b.size(), got.size() - std::min(got.size(), zero) });
    for (std::size_t i = fitFrom; i < count; ++i) {
        const double g = got[zero + i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
        ab += a[i] * b[i];
        ga += g * a[i];
        gb += g * b[i];
        gg += g * g;
    }
    Fit fit;
    const double determinant = aa * bb - ab * ab;
    if (count == 0 || determinant <= 0 || gg <= 0) return fit;
    fit.first = (ga * bb - gb * ab) / determinant;
    fit.second = (gb * aa - ga * ab) / determinant;
    double left = 0;
    for (std::size_t i = fitFrom; i < count; ++i) {
        const double e = got[zero + i] - fit.first * a[i] - fit.second * b[i];
        left += e * e;
    }
    fit.residual = std::sqrt(left / gg);
    return fit;
}

}  // namespace

TEST_F(GroupChannelPeerTest, TwoTracksRoutedToAGroupAreItsSumAndItsMuteSilencesThem) {
    runCommand("cd '" + temporary.getPath() +
               "' && sox -n -r 48000 -b 16 -c 1 low.wav synth 3 sine 440 vol 0.3 2>&1 && "
               "sox -n -r 48000 -b 16 -c 1 high.wav synth 3 sine 660 vol 0.2 2>&1");
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("low.wav")) << contentsOf(errors);
    ASSERT_TRUE(trackWithFile("high.wav")) << contentsOf(errors);
    ASSERT_TRUE(choose({ "Project", "Add Track", "Group Channel" })) << contentsOf(errors);
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(findActiveCaption(projectLeft, projectTop));

    runCommand("xdotool key F3");
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(mixerLeft, mixerTop) && (mixerLeft != projectLeft || mixerTop != projectTop);
    })) << "the mixer window";
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    ASSERT_TRUE(widenMixer()) << "the mixer window widened to show the group's strip";
    keep("group-channel-mixer.png");
    ASSERT_TRUE(routeToGroup(0)) << "the first track's Output menu offers the group";
    ASSERT_TRUE(routeToGroup(1)) << "the second track's Output menu offers the group";

    const std::string summed = temporary.file("summed.wav");
    ASSERT_TRUE(playInto(summed)) << "jack_capture did not connect";
    clickStrip(2, muteX, muteY);
    keep("group-channel-muted.png");
    const std::string muted = temporary.file("muted.wav");
    ASSERT_TRUE(playInto(muted)) << "jack_capture did not connect";
    quit(program);

    const std::vector<double> low = testsupport::soxSamples(temporary.file("low.wav"));
    const std::vector<double> high = testsupport::soxSamples(temporary.file("high.wav"));
    const std::vector<double> got = testsupport::soxSamples(summed);
    const auto sounding = [](double s) { return s != 0.0; };
    const std::size_t heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
    const std::size_t written = std::find_if(low.begin(), low.end(), sounding) - low.begin();
    ASSERT_LT(heard + rate, got.size()) << "the group played nothing";
    ASSERT_GE(heard, written);
    // The first sample heard may be a quiet one: the best of the places around it.
    Fit fit;
    for (std::size_t start = heard - std::min(heard - written, std::size_t { 2 }); start <= heard + 2; ++start) {
        const Fit at = fitSum(got, start - written, low, high);
        if (at.residual < fit.residual) fit = at;
    }
    RecordProperty("first_track_gain", std::to_string(fit.first));
    RecordProperty("second_track_gain", std::to_string(fit.second));
    RecordProperty("residual", std::to_string(fit.residual));
    EXPECT_GT(fit.first, 0.1) << "the first track is heard through the group";
    EXPECT_NEAR(fit.second, fit.first, 0.01 * fit.first) << "both at the group's one gain";
    EXPECT_LT(fit.residual, 0.01) << "nothing but the two tracks";

    const std::vector<double> silence = testsupport::soxSamples(muted);
    ASSERT_GE(silence.size(), static_cast<std::size_t>(rate)) << "the muted play was recorded";
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](double s) { return s == 0.0; }))
        << "the muted group silences both tracks";
}
