// ReWire devices found while the real program runs, on a jackd of the test's own: a JACK
// client started after the program joins it as a device (its ReWire window opens from the
// Devices menu), and a second start on the settings the first one stored, without that
// client, comes up as any start does, without a word about the device that has gone.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::runCommand;

namespace {

class ReWireRestartPeerTest : public peer::AudioRoadTest {
protected:
    void startProgram() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << "the main window; " << testsupport::contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] {
            return runCommand("timeout 5 jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos;
        })) << "the engine deck on the test's server";
    }
    // Ctrl+Q with no project open: the program saves its settings and ends by itself.
    void quitProgram() {
        runCommand("xdotool key ctrl+q");
        EXPECT_EQ(program.wait(), 0) << testsupport::contentsOf(errors);
        const std::string output = testsupport::contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    peer::Program program;
};

}  // namespace

TEST_F(ReWireRestartPeerTest, AClientFoundWhileRunningIsStoredAndGoneWithoutTroubleAtTheNextStart) {
    startProgram();
    {
        testsupport::BackgroundProcess simple({ "jack_simple_client" }, temporary.file("simple.log"));
        ASSERT_TRUE(simple.started());
        ASSERT_TRUE(peer::waitUntil([] {
            return runCommand("timeout 5 jack_lsp 2>/dev/null").find("jack_simple_client:output1") != std::string::npos;
        }));
        // The program looks for new devices once a second at its idle time.
        bool found = false;
        for (int attempt = 0; attempt < 5 && !found; ++attempt) {
            runCommand("sleep 1");
            found = choose({ "Devices", "jack_simple_client" }) &&
                    peer::waitUntil([] { return windowShows("^jack_simple_client$"); });
            if (!found) runCommand("xdotool key Escape Escape");
        }
        ASSERT_TRUE(found) << "the device's ReWire window from the Devices menu";
        keep("rewire-restart-found.png");
        // Closed as a window manager's close button does, so that Ctrl+Q reaches the main window.
        std::string window = runCommand("xdotool search --name '^jack_simple_client$' 2>/dev/null | head -1");
        window.erase(window.find_last_not_of(" \n") + 1);
        ASSERT_FALSE(window.empty());
        runCommand(std::string(WM_CLOSE_TOOL) + " " + window + " 2>&1");
        ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^jack_simple_client$"); })) << "the window closes";
        quitProgram();
        if (HasFatalFailure()) return;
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
