#include "DriverNames.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/engine/EngineSession.h"

#include "zspdll/DriverRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using testsupport::EngineSession;
using testsupport::EnvironmentScope;

namespace zsp::test {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Points the JACK drivers at a server that does not run, for one test.
class AbsentServer {
public:
    std::string serverName { "tarvex-absent-" + std::to_string(getpid()) };

private:
    const EnvironmentScope defaultServer { "JACK_DEFAULT_SERVER", serverName.c_str() };
};

}  // namespace

TEST(DriverFallback, WithoutServerOrDeviceTheEngineOpensOnTheNullDriverInRealTime) {
    AbsentServer absent;
    const std::vector<std::string> names = driverNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Null");
    bool devices = false;
    for (const std::string& name : names) {
        EXPECT_FALSE(startsWith(name, "JACK/")) << name;
        devices |= startsWith(name, "PortAudio/");
    }

    ASSERT_EQ(VE_setQORNDriver(("JACK/" + absent.serverName).c_str(), 0), 1) << "chosen now, opened with the engine";
    VE_OpenBlock block;
    ASSERT_EQ(VE_open(&block), 1);
    EXPECT_NE(std::string(VE_getQORNError()).find("not running"), std::string::npos) << VE_getQORNError();
    const std::string running = currentDriver();
    if (!devices) {
        EXPECT_EQ(running, "Null");
    } else {
        EXPECT_TRUE(running == "Null" || startsWith(running, "PortAudio/")) << running;
    }
    // Clocked in real time: the block clock moves by itself. A loaded machine
    // may hold the driver's thread back for a while, so wait for it.
    const double first = VE_getCurrentBlockNanoSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (VE_getCurrentBlockNanoSeconds() <= first + 20e6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(VE_getCurrentBlockNanoSeconds(), first + 20e6);
    VE_close();
}

TEST(DriverFallback, SwitchingToADriverThatCannotOpenKeepsTheRunningOne) {
    AbsentServer absent;
    EngineSession session;
    EXPECT_EQ(VE_setQORNDriver(("JACK/" + absent.serverName).c_str(), 0), 0);
    EXPECT_NE(std::string(VE_getQORNError()).find(absent.serverName), std::string::npos) << VE_getQORNError();
    EXPECT_EQ(VE_setQORNDriver("PortAudio/ALSA/no such device", 0), 0);
    EXPECT_NE(std::string(VE_getQORNError()).find("not present"), std::string::npos) << VE_getQORNError();
    EXPECT_EQ(VE_setQORNDriver("Bogus", 0), 0);
    EXPECT_EQ(currentDriver(), "Null");

    ASSERT_EQ(NullDriver::current(), session.driver) << "the step-mode driver was opened again";
    VE_monitor(1, 0);
    EXPECT_EQ(session.render(2).size(), 128u);
    EXPECT_EQ(VE_resetQORNDriver(), 1);
    EXPECT_EQ(currentDriver(), "Null");
}

TEST(DriverFallback, WithoutHardwareMonitoringOrControlPanelTheAnswersAreNo) {
    EngineSession session;
    EXPECT_EQ(VE_canQORNMonitor(), 0);
    EXPECT_EQ(VE_setQORNMonitor(1), 0);
    EXPECT_EQ(VE_callQORNControlPanel(), 0);
    EXPECT_EQ(VE_canQORNTimeCodeRead(), 0);
    VE_ClockSource sources[16];
    ASSERT_EQ(VE_getClockSources(sources, 16), 1);
    EXPECT_STREQ(sources[0].name, "Internal");
    EXPECT_EQ(VE_setClockSource(0), 1);
    EXPECT_EQ(VE_setClockSource(1), 0);
}

TEST(DriverRegistry, NamesAreCutToTheirFieldBetweenCharacters) {
    // "é" is two bytes: a cut after 31 bytes would split the ninth.
    std::string name = "PortAudio/OSS/";
    for (int i = 0; i < 12; ++i) name += "\xc3\xa9";
    const std::string shortName = DriverRegistry::shorten(name);
    EXPECT_EQ(shortName.size(), 30u);
    EXPECT_EQ(shortName, name.substr(0, 30));
    EXPECT_EQ(DriverRegistry::shorten("Null"), "Null");
    for (const std::string& listed : driverNames()) EXPECT_LE(listed.size(), DriverRegistry::nameLimit) << listed;
}

}  // namespace zsp::test
