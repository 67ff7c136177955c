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
        ASSERT_TRUE(panel.chooseFormat(c.keys)) << "the format menu offers it";
        runCommand("sleep 0.5");
        using peer::TransportPanelPlace;
        EXPECT_TRUE(panel.typeTime(TransportPanelPlace::locatorFieldX, TransportPanelPlace::leftLocatorY, c.left))
            << "the panel takes the keys";
        EXPECT_TRUE(panel.typeTime(TransportPanelPlace::locatorFieldX, TransportPanelPlace::rightLocatorY, c.right))
            << "the panel takes the keys";
        keep(std::string("locators-") + std::to_string(made) + ".png");
        const double seconds = mixdownSeconds("mixdown" + std::to_string(++made) + ".wav");
        EXPECT_NEAR(seconds, c.seconds, 1.0 / testsupport::JackServer::rate)
            << "the mixdown runs from " << c.left << " to " << c.right;
    }
    quit(program);
}
