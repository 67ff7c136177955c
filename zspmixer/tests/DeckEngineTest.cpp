#include "zspdll/AudioDriver.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPDeckEngine.h"
#include "zspmixer/ZSPDeckSettings.h"
#include "zspmixer/ZSPHostLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A driver family whose interface never opens, with the reason the test sets.
std::string brokenReason;

class BrokenDriver : public zsp::AudioDriver {
public:
    std::string name() const override { return "Broken"; }
    bool open(int, int) override { return false; }
    void close() override { }
    bool start(zsp::DriverHost*) override { return false; }
    void stop() override { }
    int sampleRate() const override { return 48000; }
    int blockSize() const override { return 64; }
    bool supportsRate(int) const override { return true; }
    int inputPorts() const override { return 0; }
    int outputPorts() const override { return 0; }
    std::string portName(bool, int) const override { return {}; }
    std::string lastError() const override { return brokenReason; }
};

const bool brokenRegistered = zsp::DriverRegistry::add(
    "Broken", 900, [](const std::string&) { return std::unique_ptr<zsp::AudioDriver>(new BrokenDriver); },
    [] { return std::vector<std::string> { "Broken" }; });

// Counts what the plug-in host hears and the latencies the engine reports when it does.
struct HeardLink : ZSPHostLink {
    int opened { 0 };
    int closing { 0 };
    std::int32_t outputLatency { -1 };
    void engineOpened() override {
        ++opened;
        VE_getLatencies(nullptr, &outputLatency);
    }
    void engineClosing() override { ++closing; }
};

struct DeckEngine : ::testing::Test {
    DeckEngine() {
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.inputLatency = 256;
        null.outputLatency = 512;
        zsp::NullDriver::configure(null);
        VE_setQORNDriver("Null", 0);
        ZSPHostLink::install(&link);
        brokenReason = "device busy";
    }
    ~DeckEngine() override {
        deck.close();
        ZSPHostLink::install(nullptr);
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
    }

    HeardLink link;
    ZSPDeckSettings settings;
    ZSPDeckEngine deck;
};

}  // namespace

TEST_F(DeckEngine, OpensOnTheChosenDriverAndMeasuresItsLatencies) {
    ASSERT_TRUE(brokenRegistered);
    deck.setDriverChoice("Null");
    ASSERT_TRUE(deck.open(settings, 2, 0));
    EXPECT_TRUE(deck.getAlertText().empty());
    EXPECT_EQ(deck.currentDriverName(), "Null");
    EXPECT_EQ(VE_getNumChannels(), 2);
    EXPECT_EQ(deck.getInputLatency(), 256);
    EXPECT_EQ(deck.getOutputLatency(), 512);
    EXPECT_EQ(link.opened, 1);
    EXPECT_EQ(link.outputLatency, 512) << "the host hears of the driver once its latencies are known";
    deck.close();
    EXPECT_FALSE(deck.isOpen());
    EXPECT_EQ(link.closing, 1);
}

TEST_F(DeckEngine, AChosenDriverThatFailsFallsBackWithAnAlert) {
    const struct {
        const char* choice;
        const char* reason;
        const char* alert;
    } cases[] = {
        { "Broken", "device busy", "device busy" },
        { "Broken", "", "The audio driver could not be opened" },
        { "Nowhere", "", "Audio Engine Error: Could not activate QORN Driver Nowhere." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        brokenReason = c.reason;
        VE_setQORNDriver("Null", 0);
        deck.setDriverChoice(c.choice);
        ASSERT_TRUE(deck.open(settings, 2, 0)) << "the engine runs on a fallback";
        EXPECT_NE(deck.currentDriverName(), c.choice);
        EXPECT_EQ(deck.getAlertText(), c.alert);
        deck.close();
    }
}

TEST_F(DeckEngine, NoDriverAtAllLeavesTheEngineClosed) {
    zsp::NullDriver::settings().refuseOpen = true;
    deck.setDriverChoice("Broken");
    const bool opened = deck.open(settings, 2, 0);
    if (opened && deck.currentDriverName() != "Null")
        GTEST_SKIP() << "a sound device of this machine opened: " << deck.currentDriverName();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(deck.isOpen());
    EXPECT_EQ(deck.getAlertText(), ZSPDeckEngine::notStartedText);
    EXPECT_EQ(link.opened, 0) << "the host builds no busses without an engine";
}

TEST_F(DeckEngine, SwitchingDriversReportsTheOneThatRuns) {
    deck.setDriverChoice("Null");
    ASSERT_TRUE(deck.open(settings, 2, 0));

    EXPECT_FALSE(deck.switchDriver("Broken", 0));
    EXPECT_EQ(deck.getAlertText(), "device busy");
    EXPECT_TRUE(deck.isOpen());
    EXPECT_EQ(deck.currentDriverName(), "Null") << "the engine keeps the driver it had";
    EXPECT_EQ(link.closing, 1);
    EXPECT_EQ(link.opened, 2) << "the host rebuilds its busses on whatever driver runs";

    zsp::NullDriver::settings().outputLatency = 1024;
    EXPECT_TRUE(deck.switchDriver("Null", 0));
    EXPECT_TRUE(deck.getAlertText().empty());
    EXPECT_EQ(deck.getOutputLatency(), 1024);
    EXPECT_TRUE(deck.switchDriver("", 0)) << "no name opens the current choice again";
    EXPECT_EQ(deck.getDriverChoice(), "Null");
}
