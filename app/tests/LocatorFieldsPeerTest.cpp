// The transport panel's locator fields in the real program on an X server and a jackd of the
// test's own: the panel's format menu picks the display format, each locator field is
// clicked on its first field and typed as the field shows its text, and File > Export > Audio
// Mixdown then runs from the left locator to the right one: the mixdown is as long as the
// typed times say.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/TransportPanelPlace.h"
#include "sync/TransportWindowBuilder.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class LocatorFieldsPeerTest : public peer::AudioRoadTest {
protected:
    // The locator fields in the panel: the locators section follows the panel's left edge.
    static constexpr int sectionLeft { TransportWindowBuilder::cuts[1] };
    // A point on the hours (or bars) field of each, where typing starts.
    static constexpr int fieldX { sectionLeft + 4 + 8 };
    static constexpr int leftFieldY { 30 };
    static constexpr int rightFieldY { 48 };
    // The format menu beside the position display.
    static constexpr int formatX { TransportWindowBuilder::timeDisplayRight - 28 };
    static constexpr int formatY {
        (TransportWindowBuilder::timeDisplayTop + TransportWindowBuilder::timeDisplayBottom) / 2
    };
    // A point of the panel's ground right of the cycle and punch switches.
    static constexpr int groundX { sectionLeft + 106 };
    static constexpr int groundY { 10 };

    // A click on the panel's own ground brings it to the front: a click on a control of a
    // panel in the back may only do that.
    bool focusPanel() {
        peer::click(panel.left + groundX, panel.top + groundY);
        return peer::waitUntil(
            [] { return runCommand("xdotool getwindowfocus getwindowname 2>/dev/null") == "Transport\n"; });
    }
    // Picks the format from the panel's format menu by its underlined letter (the menu gives
    // each item the first letter no item above it took: "Samples" has the a), once the
    // program says the menu shows; a pixel of the screen may still show the menu after it
    // closed, or not yet when it opened.
    bool chooseFormat(const std::string& keys) {
        if (!focusPanel()) return false;
        peer::click(panel.left + formatX, panel.top + formatY);
        if (!peer::waitUntil([] { return menuShown() == true; })) return false;
        // A letter other items share only moves the highlight onto the next of them: Return
        // then takes it.
        runCommand("xdotool key " + keys);
        const auto closed = [] { return menuShown() == false; };
        if (testsupport::waitUntil(closed, std::chrono::seconds(3), std::chrono::milliseconds(100))) return true;
        runCommand("xdotool key Return");
        return peer::waitUntil(closed);
    }
    // Types the text into the locator field at y, as the field shows its text, and confirms it.
    void typeLocator(int y, const std::string& text) {
        EXPECT_TRUE(focusPanel()) << "the panel takes the keys";
        peer::click(panel.left + fieldX, panel.top + y);
        // In double quotes: the film formats' feet mark is a single quote.
        runCommand("xdotool sleep 0.5 type --delay 80 -- \"" + text + "\"");
        runCommand("xdotool sleep 0.3 key Return sleep 0.5");
    }
    // The length in seconds of the mixdown File > Export > Audio Mixdown writes under the
    // name; 0 when none is written.
    double mixdownSeconds(const std::string& name) {
        if (!choose({ "File", "Export", "Audio Mixdown..." })) return 0.0;
        if (!peer::waitUntil([] { return windowShows("^Export Audio Mixdown"); })) return 0.0;
        runCommand("xdotool type " + name + " && xdotool key Return");
        std::string mixdown;
        double seconds = 0.0;
        peer::waitUntil([&] {
            mixdown = runCommand("find '" + temporary.getPath() + "' -name " + name + " | head -1");
            if (mixdown.empty() || windowShows("^Export Audio Mixdown")) return false;
            mixdown.pop_back();
            return (seconds = std::stod("0" + runCommand("soxi -D '" + mixdown + "' 2>/dev/null"))) > 0.0;
        });
        // The export's progress ends before the file is closed: its length stays put once written.
        runCommand("sleep 1");
        return std::stod("0" + runCommand("soxi -D '" + mixdown + "' 2>/dev/null"));
    }

    peer::Program program;
    peer::TransportPanelPlace panel;
};

}  // namespace

TEST_F(LocatorFieldsPeerTest, TimesTypedIntoTheLocatorFieldsInEachFormatSetTheMixdownsRange) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    if (!panel.find()) {
        ASSERT_TRUE(choose({ "Transport", "Transport Panel" }));
    }
    ASSERT_TRUE(peer::waitUntil([&] { return panel.find(); })) << "the transport panel";
    struct Case {
        const char* format;
        const char* keys;
        const char* left;
        const char* right;
        double seconds;
    };
    // A new project runs at 120 beats a minute in 4/4: a bar lasts two seconds.
    const Case cases[] {
        { "Bars+Beats", "b", "0002.01.01.000", "0003.03.01.000", 3.0 },
        { "Seconds", "s", "00:00:01.000", "00:00:03.500", 2.5 },
        { "Bars+Beats", "b", "0001.02.01.000", "0001.04.03.000", 1.25 },
        // The samples field is one number, typed whole over the shown one.
        { "Samples", "a", "48000", "168000", 2.5 },
        // 16 mm film, 40 frames a foot at 24 frames a second, typed into the fields that
        // the samples time was typed in place into.
        { "16mm Film", "m", "000001'08", "000003'00", 3.0 },
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(chooseFormat(c.keys)) << "the format menu offers it";
        runCommand("sleep 0.5");
        typeLocator(leftFieldY, c.left);
        typeLocator(rightFieldY, c.right);
        keep(std::string("locators-") + std::to_string(made) + ".png");
        const double seconds = mixdownSeconds("mixdown" + std::to_string(++made) + ".wav");
        EXPECT_NEAR(seconds, c.seconds, 1.0 / testsupport::JackServer::rate)
            << "the mixdown runs from " << c.left << " to " << c.right;
    }
    quit(program);
}
