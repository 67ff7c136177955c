// ReWire devices found while the real program runs, on a jackd of the test's own: a JACK
// client started after the program joins it as a device (its item shows in the Devices
// menu), and a second start on the settings the first one stored, without that
// client, comes up as any start does, without a word about the device that has gone.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::runCommand;
using testsupport::runJackClient;

namespace {

class ReWireRestartPeerTest : public peer::AudioRoadTest {
protected:
    void startProgram() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << "the main window; " << testsupport::contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] {
            return runJackClient("jack_lsp 2>/dev/null", 5).find("Tarvex:out_1") != std::string::npos;
        })) << "the engine deck on the test's server";
    }
    void quitProgram() { quitByKey(program); }

    peer::Program program;
};

}  // namespace

TEST_F(ReWireRestartPeerTest, AClientFoundWhileRunningIsStoredAndGoneWithoutTroubleAtTheNextStart) {
    startProgram();
    {
        testsupport::BackgroundProcess simple({ "jack_simple_client" }, temporary.file("simple.log"));
        ASSERT_TRUE(simple.started());
        ASSERT_TRUE(peer::waitUntil([] {
            return runJackClient("jack_lsp 2>/dev/null", 5).find("jack_simple_client:output1") != std::string::npos;
        }));
        // The program looks for new devices once a second at its idle time; the device's
        // item joins the Devices menu. Its text is looked for without its first letter, whose
        // descender the mnemonic's underline meets.
        const peer::TextProbe item("ack_simple_client");
        bool listed = false;
        for (int attempt = 0; attempt < 5 && !listed; ++attempt) {
            runCommand("sleep 1");
            if (!choose({ "Devices" })) continue;
            int x = 0;
            int y = 0;
            listed = peer::waitUntil([&] { return screenshot() && shot.find(item, x, y, 0, menuBarHeight(), -1, -1); });
            keep("rewire-restart-found.png");
            // The first closes the menu, the second leaves the menu bar.
            runCommand("xdotool key Escape Escape");
        }
        ASSERT_TRUE(listed) << "the device's item in the Devices menu";
        runCommand("sleep 0.5");
        quitProgram();
        if (HasFailure()) return;
    }

    // The client has gone: the second start shows its main window and nothing else.
    startProgram();
    if (HasFatalFailure()) return;
    runCommand("sleep 2");
    EXPECT_EQ(windowsNamed("^Tarvex$"), 1) << "no alert over the main window";
    EXPECT_FALSE(windowShows("^jack_simple_client$"));
    keep("rewire-restart-second-start.png");
    quitProgram();
}
