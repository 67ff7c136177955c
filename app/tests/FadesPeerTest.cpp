// Fades as the user sets, hears and exports them, in the real program on an X server and a
// jackd of the test's own: a new project, a stereo track and a sox-made float tone imported
// on it; the event's Fade In and then its Fade Out typed into the info line, the fade-out
// three times in a row. After each edit jack_capture of the first output holds the tone
// faded at the lengths typed last, as sox's linear "fade" gives it (over the frames the fade
// files hold), and File > Export > Audio Mixdown of the event (P puts the locators around
// it) holds the same, within -90 dB; a double-click on the fade-in opens its editor, whose shape
// button and OK change how it plays. Two crossfaded events play and mix down as sox fades and
// mixes the two, and the crossfade editor's shape buttons and Return change how they play.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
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
// Two crossfaded events overlap by this much.
constexpr long overlapFrames { rate / 2 };
// The residual a mixdown or a play may keep against sox's fades.
constexpr double residualDb { -90.0 };

// A curve's points, x and y from 0 to 100.
using Curve = std::vector<std::pair<double, double>>;

// The curve's value from 0 to 1 at x, straight between its points.
double along(const Curve& curve, double x) {
    if (x <= curve.front().first) return curve.front().second / 100.0;
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (x <= curve[i].first) {
            const auto& [x0, y0] = curve[i - 1];
            const auto& [x1, y1] = curve[i];
            return (y0 + (y1 - y0) * (x - x0) / (x1 - x0)) / 100.0;
        }
    return curve.back().second / 100.0;
}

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
    static constexpr int startFieldX { 182 };
    // A point of the lane above the fade-in's curve near the event's start.
    static constexpr int fadeHandleX { 3 };
    static constexpr int fadeHandleY { 8 };
    // The fade editor, from its caption's top-left pixel: the third shape button and the
    // room its buttons lie in.
    static constexpr int fadeShapeX { 104 };
    static constexpr int fadeShapeY { 180 };
    // The next shape button, the fourth: the straight line.
    static constexpr int fadeShapeStep { 40 };
    static constexpr int fadeEditorWidth { 440 };
    static constexpr int fadeEditorHeight { 240 };
    // The crossfade editor's rows of shape buttons, from its caption's top-left pixel: the
    // falling row, the rising one below it, eight buttons each.
    static constexpr int shapeRowY { 299 };
    static constexpr int shapeRowStep { 32 };
    static constexpr int shapeChosen { 2 };
    static int shapeX(int index) { return 161 + index * 220 / 7; }
    static constexpr int fieldY { infoFieldY };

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
    // The tone's left side crossfaded into itself over its last overlapFrames, as sox fades its
    // end out and its start in along straight lines and mixes the two.
    Samples soxCrossfaded() {
        const std::string tone = temporary.file("tone.wav");
        const std::string out = temporary.file("out.wav");
        const std::string in = temporary.file("in.wav");
        const std::string mixed = temporary.file("crossfaded.wav");
        const long length = 2 * toneFrames - overlapFrames;
        runCommand("sox -D '" + tone + "' -e floating-point -b 32 '" + out + "' remix 1 fade t 0 " +
                   frames(toneFrames) + " " + frames(overlapFrames) + " pad 0 " + frames(length - toneFrames) +
                   " 2>&1");
        runCommand("sox -D '" + tone + "' -e floating-point -b 32 '" + in + "' remix 1 fade t " +
                   frames(overlapFrames) + " pad " + frames(toneFrames - overlapFrames) + " 0 2>&1");
        runCommand("sox -D -m -v 1 '" + out + "' -v 1 '" + in + "' -e floating-point -b 32 '" + mixed + "' 2>&1");
        return testsupport::soxSamples(mixed);
    }
    // The tone's left side crossfaded into itself over its last overlapFrames along the two
    // curves, straight between their points (x and y from 0 to 100), as the editor's shape
    // buttons put them.
    Samples shapedCrossfade(const Curve& falling, const Curve& rising) {
        const Samples tone = testsupport::soxSamples(temporary.file("tone.wav"));
        const long second = toneFrames - overlapFrames;
        Samples mixed(static_cast<std::size_t>(2 * toneFrames - overlapFrames), 0.0);
        for (long i = 0; i < static_cast<long>(mixed.size()); ++i) {
            const double x = 100.0 * static_cast<double>(i - second) / overlapFrames;
            const double out = i < second ? 1.0 : along(falling, x);
            const double in = i < toneFrames ? along(rising, x) : 1.0;
            if (i < toneFrames) mixed[i] += tone[i] * out;
            if (i >= second) mixed[i] += tone[i - second] * in;
        }
        return mixed;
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
    void typeInto(int fieldX, const std::string& text) { typeIntoInfoLine(left, top, fieldX, text); }
    // In the info line's own format, hours to the millisecond.
    static std::string timeOf(long samples) {
        const long milliseconds = samples * 1000 / rate;
        const auto digits = [](long value, std::size_t width) {
            const std::string text = std::to_string(value);
            return std::string(width - std::min(width, text.size()), '0') + text;
        };
        return digits(milliseconds / 3600000, 2) + ":" + digits(milliseconds / 60000 % 60, 2) + ":" +
               digits(milliseconds / 1000 % 60, 2) + "." + digits(milliseconds % 1000, 3);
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

    // A double-click above the fade-in's curve opens its editor; the third rising shape and
    // the editor's OK give the fade-in that curve: the play follows it.
    peer::click(left + laneLeft + fadeHandleX, top + laneTop + fadeHandleY, 2);
    int editorLeft = 0;
    int editorTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(editorLeft, editorTop) && (editorLeft != left || editorTop != top);
    })) << "the fade editor comes to the front";
    runCommand("sleep 1");
    peer::click(editorLeft + fadeShapeX, editorTop + fadeShapeY);
    keep("fade-editor.png");
    ASSERT_TRUE(clickText("OK", editorLeft, editorTop, editorLeft + fadeEditorWidth, editorTop + fadeEditorHeight));
    ASSERT_TRUE(peer::waitUntil([&] {
        int x = 0;
        int y = 0;
        return findActiveCaption(x, y) && x == left && y == top;
    })) << "the editor closes";
    // The fade renders again before it plays.
    runCommand("sleep 2");
    Samples shaped = expected;
    const Samples tone = testsupport::soxSamples(temporary.file("tone.wav"));
    const Curve rising { { 0, 0 }, { 25, 38.268343236 }, { 50, 70.7106767811 }, { 75, 92.387953251 }, { 100, 100 } };
    for (long i = 0; i < fadeInFrames; ++i) shaped[i] = tone[i] * along(rising, 100.0 * i / fadeInFrames);
    const Samples replayed = playedFromStart(4, "played-shaped-fade.wav");
    ASSERT_FALSE(replayed.empty()) << "jack_capture did not connect";
    const std::size_t again = firstSound(replayed) - firstSound(shaped);
    const double shapedFade = residual(replayed, again, shaped);
    EXPECT_LE(shapedFade, residualDb) << "the play against the fade-in's new curve";
    std::cout << "[ figure ] the fade-in shaped in its editor: the play against its curve: " << shapedFade << " dB\n";
    quit(program);
}

// The tone duplicated behind itself and moved onto its last half second, Audio > Crossfade
// over the two: the play and the mixdown hold the two events crossfaded along the default
// straight curves, as sox fades the tone's end out and its start in over that half second
// and mixes them.
TEST_F(FadesPeerTest, TwoCrossfadedEventsPlayAndMixDownAsSoxCrossfadesThem) {
    ASSERT_TRUE(projectWithStereoTone()) << contentsOf(errors);
    ASSERT_TRUE(choose({ "Edit", "Duplicate" }));
    // The copy lies behind the tone and comes selected: its start is typed half a second earlier.
    ASSERT_TRUE(selectAt(toneSeconds + 0.5)) << "the info line of the copy";
    typeInto(startFieldX, timeOf(toneFrames - overlapFrames));
    runCommand("xdotool key ctrl+a");
    ASSERT_TRUE(choose({ "Audio", "Crossfade" }));
    runCommand("sleep 1");
    keep("crossfaded.png");

    const Samples expected = soxCrossfaded();
    const Samples played = playedFromStart(5, "played-crossfade.wav");
    ASSERT_FALSE(played.empty()) << "jack_capture did not connect";
    // The play starts where its first sound meets the crossfade's.
    const std::size_t first = firstSound(played) - firstSound(expected);
    ASSERT_LT(first + expected.size(), played.size()) << "the play was heard whole";
    const Samples heardThere(played.begin() + static_cast<long>(first),
                             played.begin() + static_cast<long>(first + expected.size()));
    // Both events selected again: P puts the locators around them.
    runCommand("xdotool key ctrl+a sleep 0.5");
    const Samples mixdown = mixdownOfSelection("crossfade.wav");
    ASSERT_EQ(mixdown.size(), expected.size()) << "the locators around the two events";
    const double playAgainstSox = residual(heardThere, 0, expected);
    const double mixdownAgainstSox = residual(mixdown, 0, expected);
    const double mixdownAgainstPlay = residual(mixdown, 0, heardThere);
    EXPECT_LE(playAgainstSox, residualDb) << "the play against sox's crossfade";
    EXPECT_LE(mixdownAgainstSox, residualDb) << "the mixdown against sox's crossfade";
    EXPECT_LE(mixdownAgainstPlay, residualDb) << "the mixdown against the play";
    std::cout << "[ figure ] two crossfaded events: the play against sox's crossfade: " << playAgainstSox
              << " dB, the mixdown against sox: " << mixdownAgainstSox
              << " dB, against the play: " << mixdownAgainstPlay << " dB\n";

    // Crossfade over the two again opens the editor of their crossfade; the third shapes of
    // both rows replace the straight curves and Return applies them: the play follows.
    runCommand("xdotool key ctrl+a");
    ASSERT_TRUE(choose({ "Audio", "Crossfade" }));
    int editorLeft = 0;
    int editorTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(editorLeft, editorTop) && (editorLeft != left || editorTop != top);
    })) << "the crossfade editor comes to the front";
    runCommand("sleep 1");
    for (const int row : { 0, 1 })
        peer::click(editorLeft + shapeX(shapeChosen), editorTop + shapeRowY + row * shapeRowStep);
    keep("crossfade-editor.png");
    runCommand("xdotool sleep 0.5 key Return");
    ASSERT_TRUE(peer::waitUntil([&] {
        int x = 0;
        int y = 0;
        return findActiveCaption(x, y) && x == left && y == top;
    })) << "the editor closes";
    // The crossfade renders again before it plays.
    runCommand("sleep 2");
    const Samples shaped =
        shapedCrossfade({ { 0, 100 }, { 25, 61.7316567 }, { 50, 29.2893218 }, { 75, 7.61204674 }, { 100, 0 } },
                        { { 0, 0 }, { 25, 38.268343236 }, { 50, 70.7106767811 }, { 75, 92.387953251 }, { 100, 100 } });
    const Samples replayed = playedFromStart(5, "played-shaped.wav");
    ASSERT_FALSE(replayed.empty()) << "jack_capture did not connect";
    const std::size_t again = firstSound(replayed) - firstSound(shaped);
    ASSERT_LT(again + shaped.size(), replayed.size()) << "the play was heard whole";
    const double shapedAgainstCurves = residual(replayed, again, shaped);
    EXPECT_LE(shapedAgainstCurves, residualDb) << "the play against the curves applied";
    std::cout << "[ figure ] the crossfade shaped in its editor: the play against its curves: " << shapedAgainstCurves
              << " dB\n";
    quit(program);
}

// In the fade editor Return is OK also after a click on Apply: the third rising shape applied
// with Apply, then the straight line chosen and Return pressed close the editor and give the
// fade-in the line, which plays as sox's linear fade.
TEST_F(FadesPeerTest, ReturnAfterApplyInTheFadeEditorIsOk) {
    ASSERT_TRUE(projectWithStereoTone()) << contentsOf(errors);
    ASSERT_TRUE(selectAt(1.0)) << "the info line of the event";
    typeInto(fadeInFieldX, timeOf(fadeInFrames));
    peer::click(left + laneLeft + fadeHandleX, top + laneTop + fadeHandleY, 2);
    int editorLeft = 0;
    int editorTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(editorLeft, editorTop) && (editorLeft != left || editorTop != top);
    })) << "the fade editor comes to the front";
    runCommand("sleep 1");
    peer::click(editorLeft + fadeShapeX, editorTop + fadeShapeY);
    ASSERT_TRUE(clickText("Apply", editorLeft, editorTop, editorLeft + fadeEditorWidth, editorTop + fadeEditorHeight));
    runCommand("sleep 1");
    peer::click(editorLeft + fadeShapeX + fadeShapeStep, editorTop + fadeShapeY);
    keep("fade-editor-after-apply.png");
    runCommand("sleep 0.5; xdotool key Return");
    const bool closed = peer::waitUntil([&] {
        int x = 0;
        int y = 0;
        return findActiveCaption(x, y) && x == left && y == top;
    });
    keep("fade-editor-after-return.png");
    ASSERT_TRUE(closed) << "Return closes the editor";
    runCommand("sleep 2");
    const Samples line = soxFaded(fadeInFrames, 0, 0, "line.wav");
    const Samples played = playedFromStart(4, "played-line.wav");
    ASSERT_FALSE(played.empty()) << "jack_capture did not connect";
    const std::size_t first = firstSound(played);
    ASSERT_LT(first, played.size()) << "the play was silent";
    const double heard = residual(played, first - 1, line);
    EXPECT_LE(heard, residualDb) << "the play against sox's linear fade-in";
    std::cout << "[ figure ] Return after Apply: the play against the line OK applied: " << heard << " dB\n";
    quit(program);
}
