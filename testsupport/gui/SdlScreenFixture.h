#pragma once

// Real SDL windows on an Xvfb server the suite starts for itself, with the window
// system, scheme, controller and application the program has: the base of the tests
// that drive the screen with xdotool as a person would.

#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class UScheme;
class UWindow;

namespace testsupport {
class XvfbServer;
}

class SdlScreenFixture : public testing::Test {
protected:
    static constexpr int timeoutMs { 20'000 };

    // A suite with another screen size starts its own server in its SetUpTestSuite.
    static void startServer(int width, int height);
    static void stopServer();
    static void SetUpTestSuite() { startServer(1024, 768); }
    static void TearDownTestSuite() { stopServer(); }

    void SetUp() override;
    void TearDown() override;

    // Runs the loop until the condition holds; false after the timeout.
    bool pumpUntil(const std::function<bool()>& condition);
    // Lets the windows paint what changed.
    void pumpFor(int milliseconds);
    // Runs the loop until the X server shows the window on top at its centre, where it
    // stands: a gesture played before then (the window shown to the loop, not yet to the
    // server, or another window still above it) reaches whatever the server shows there.
    bool shownOnScreen(const UWindow& window);
    // Runs the command beside the loop (which tracks the mouse while xdotool plays) until it has ended.
    bool runBeside(const std::string& command);

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    TestApplication* application { nullptr };

private:
    static testsupport::XvfbServer* server;
    static std::string serverError;
};
