// Fades as the user sets, hears and exports them, in the real program on an X server and a
// jackd of the test's own: a new project, a stereo track and a sox-made float tone imported
// on it; the event's Fade In and then its Fade Out typed into the info line, the fade-out
// three times in a row. After each edit jack_capture of the first output holds the tone
// faded at the lengths typed last, as sox's linear "fade" gives it (over the frames the fade
// files hold), and File > Export > Audio Mixdown of the event (P puts the locators around
// it) holds the same, within -90 dB.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

using Samples = std::vector<double>;

// The rate of a new project, and of the test's server.
constexpr int rate { 44100 };
constexpr long toneFrames { 2 * rate };
// Fades of whole milliseconds, as the info line shows them.
constexpr long fadeInFrames { rate / 2 };
// A fade-out file holds two frames past the fade; its curve runs over all of it.
constexpr long fadeOutExtra { 2 };
// The residual a mixdown or a play may keep against sox's fades.
constexpr double residualDb { -90.0 };

std::string frames(long count) {
    return std::to_string(count) + "s";
}

// The largest difference of got from the expected samples, from got's offset on, in dB of full scale.
double residual(const Samples& got, std::size_t offset, const Samples& expected) {
    double largest = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double sample = offset + i < got.size() ? got[offset + i] : 0.0;
        largest = std::max(largest, std::fabs(sample - expected[i]));
    }
    return largest > 0.0 ? 20.0 * std::log10(largest) : -400.0;
}

std::size_t firstSound(const Samples& samples) {
    return std::find_if(samples.begin(), samples.end(), [](double s) { return s != 0.0; }) - samples.begin();
}

class FadesPeerTest : public peer::AudioRoadTest {
protected:
    FadesPeerTest() : AudioRoadTest(rate) { }
    // From the active caption's top-left pixel: the first lane's middle, and the info line's
    // Fade In and Fade Out values.
    static constexpr int laneMiddle { (laneTop + laneBottom) / 2 };
    static constexpr int fadeInFieldX { 670 };
    static constexpr int fadeOutFieldX { 750 };
    static constexpr int fieldY { 81 };
    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        runCommand("cd '" + temporary.getPath() + "' && sox -D -n -r " + std::to_string(rate) +
                   " -e floating-point -b 32 -c 2 tone.wav synth 2 sine 440 sine 660 vol 0.5 2>&1");
    }

    bool projectWithStereoTone() { return projectWithStereoFile(program, "tone.wav", left, top); }

    // The tone's left side as sox fades it: in over the first frames, out over the last ones of
    // a fade-out file as long as the fade and its extra frames, of which the event plays the fade.
    Samples soxFaded(long fadeIn, long fadeOut, long extra, const std::string& name) {
        const std::string made = temporary.file(name);
        const long padded = toneFrames + extra;
        std::string fade = "fade t " + frames(fadeIn);
        if (fadeOut > 0) fade += " " + frames(padded) + " " + frames(fadeOut + extra);
        runCommand("sox -D '" + temporary.file("tone.wav") + "' -e floating-point -b 32 '" + made + "' remix 1 pad 0 " +
                   frames(extra) + " " + fade + " trim 0 " + frames(toneFrames) + " 2>&1");
        return testsupport::soxSamples(made);
    }
    // The event's left side faded in and out, as sox makes it.
    Samples expectedFaded(long fadeOut) { return soxFaded(fadeInFrames, fadeOut, fadeOutExtra, "faded.wav"); }
    // The first output while the program plays from the start for the seconds; empty when
    // jack_capture did not connect.
    Samples playedFromStart(int seconds, const std::string& name) {
        const std::string path = temporary.file(name);
        // Return to Zero.
        runCommand("xdotool key comma");
        if (!captureOutput(seconds, path, [] { runCommand("xdotool key space"); })) return {};
        runCommand("xdotool key space");
        return testsupport::soxSamples(path);
    }
    // Types the text into the info line's field at x and confirms it.
    void typeInto(int fieldX, const std::string& text) {
        peer::click(left + fieldX, top + fieldY);
        runCommand("xdotool sleep 0.5 type --delay 80 -- '" + text + "'");
        runCommand("xdotool sleep 0.3 key Return sleep 1");
    }
    // In the info line's own format, hours to milliseconds.
    // In the info line's own format, seconds to the millisecond.
    static std::string timeOf(long samples) {
        return "00:00:00." + std::string(3 - std::to_string(samples * 1000 / rate).size(), '0') +
               std::to_string(samples * 1000 / rate);
    }
    // Selects the event under the lane's point at that time; false when the info line does
    // not come to show its fades (their values' light text on the line's black).
    bool selectAt(double seconds) {
        // The imported event comes selected, and the info line shows what a click selects: an
        // empty place of the lane first.
        peer::click(left + laneLeft + static_cast<int>(10.0 * pixelsPerSecond), top + laneMiddle);
        runCommand("sleep 0.5");
        peer::click(left + laneLeft + static_cast<int>(seconds * pixelsPerSecond) + 6, top + laneMiddle);
        return peer::waitUntil([&] {
            if (!screenshot()) return false;
            for (int x = left + fadeInFieldX - 20; x < left + fadeOutFieldX + 20; ++x)
                for (int y = top + fieldY - 5; y <= top + fieldY + 5; ++y)
                    if ((shot.pixel(x, y) & 0x808080) == 0x808080) return true;
            return false;
        });
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(FadesPeerTest, TypedFadesPlayAtTheirLatestLengthsAndTheMixdownEqualsThePlayAndSoxsFades) {
    ASSERT_TRUE(projectWithStereoTone()) << contentsOf(errors);
    const bool selected = selectAt(1.0);
    keep("fades-selected.png");
    ASSERT_TRUE(selected) << "the info line of the event";
    typeInto(fadeInFieldX, timeOf(fadeInFrames));
    Samples played;
    // The fade-out typed three times in a row: each play has the fades at their latest lengths.
    for (const long fadeOut : { rate * 3 / 10, rate * 2 / 5, rate / 5 }) {
        SCOPED_TRACE("fade-out of " + std::to_string(fadeOut) + " frames");
        typeInto(fadeOutFieldX, timeOf(fadeOut));
        keep("fades-typed-" + std::to_string(fadeOut) + ".png");
        played = playedFromStart(4, "played-" + std::to_string(fadeOut) + ".wav");
        ASSERT_FALSE(played.empty()) << "jack_capture did not connect";
        const std::size_t first = firstSound(played);
        ASSERT_LT(first, played.size()) << "the play was silent";
        // The first sound is the event's second frame: the fade-in's first is its ramp's zero.
        const double heard = residual(played, first - 1, expectedFaded(fadeOut));
        EXPECT_LE(heard, residualDb) << "the play against sox's fades";
        std::cout << "[ figure ] fade-out typed as " << fadeOut << " frames: the play against sox's fades: " << heard
                  << " dB\n";
    }
    // The mixdown of the event (P puts the locators around it) holds what played last.
    const Samples expected = expectedFaded(rate / 5);
    const Samples mixdown = mixdownOfSelection("mixdown.wav");
    ASSERT_EQ(mixdown.size(), expected.size()) << "the locators around the event";
    const std::size_t first = firstSound(played);
    const Samples heardThere(played.begin() + static_cast<long>(first - 1),
                             played.begin() + static_cast<long>(first - 1 + expected.size()));
    const double againstSox = residual(mixdown, 0, expected);
    const double againstPlay = residual(mixdown, 0, heardThere);
    EXPECT_LE(againstSox, residualDb) << "the mixdown against sox's fades";
    EXPECT_LE(againstPlay, residualDb) << "the mixdown against the play";
    std::cout << "[ figure ] the mixdown against sox's fades: " << againstSox
              << " dB, against the play: " << againstPlay << " dB\n";
    quit(program);
}
