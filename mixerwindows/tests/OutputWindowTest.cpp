// The output window: one strip per pair of driver output ports, a fixed size up to three
// busses and a scrolling row beyond, no bus switch on bus 0, and the output meters counted.

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "mixerwindows/JQMasterWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/JQOutputStrip.h"
#include "mixerwindows/JQOutputWindow.h"
#include "mixerwindows/ZSPPerformanceWindow.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace outputwindow {

// A driver with that many output ports, all active.
class PortsHostLink : public ZSPHostLink {
public:
    explicit PortsHostLink(int ports) : ports(ports) { install(this); }
    ~PortsHostLink() override { install(nullptr); }
    int countOutputPorts() const override { return ports; }
    bool isOutputPortActive(int port) const override { return port < ports; }

private:
    int ports { 0 };
};

class OutputWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
    }
    void TearDown() override {
        for (UWindow* window : desktop->getAllWindows())
            if (dynamic_cast<JQOutputWindow*>(window) || dynamic_cast<JQMasterWindow*>(window)) window->close();
        pump();
        mixer->release();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    std::vector<JQOutputStrip*> stripsOf(UView& view) const {
        std::vector<JQOutputStrip*> found;
        for (UView* child = view.getFirstSubview(); child != nullptr; child = view.getNextSubview(child)) {
            if (auto* strip = dynamic_cast<JQOutputStrip*>(child)) found.push_back(strip);
            for (JQOutputStrip* inner : stripsOf(*child)) found.push_back(inner);
        }
        return found;
    }
    static USwitch* busSwitchOf(JQOutputStrip& strip) {
        for (UView* child = strip.getFirstSubview(); child != nullptr; child = strip.getNextSubview(child))
            if (auto* control = dynamic_cast<USwitch*>(child); control && control->getFrame().top == 22) return control;
        return nullptr;
    }

    testsupport::EngineSession session;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    const UResModule* savedModule { nullptr };
};

}  // namespace outputwindow

using namespace outputwindow;

TEST_F(OutputWindowTest, ThreeBussesMakeAFixed273By340WindowWithoutASwitchOnBusZero) {
    PortsHostLink ports(6);
    auto* window = new JQOutputWindow(mixer);
    pump();
    EXPECT_EQ(window->getBusCount(), 3);
    UPoint size;
    window->getSize(size);
    EXPECT_EQ(size.x, 273);
    EXPECT_EQ(size.y, 340);
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits, URect(273, 340, 273, 340)) << "it cannot be resized";
    const std::vector<JQOutputStrip*> strips = stripsOf(*window);
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_EQ(busSwitchOf(*strips[0]), nullptr) << "bus 0 has no switch";
    ASSERT_NE(busSwitchOf(*strips[1]), nullptr);
    EXPECT_EQ(busSwitchOf(*strips[1])->getValueObject(), mixer->getMasterOutputs().getPairActive(1));
    EXPECT_EQ(strips[2]->getFrame().left, 182);
    EXPECT_STREQ(strips[0]->getSpeakerLabel(0)->getTitle().getChars(), "L");
    EXPECT_STREQ(strips[0]->getSpeakerLabel(1)->getTitle().getChars(), "R");
    EXPECT_STREQ(strips[1]->getSpeakerLabel(0)->getTitle().getChars(), "") << "a stereo arrangement names one pair";
    EXPECT_EQ(mixer->getOutputMeterUsers(), 1);
    window->close();
    pump();
    EXPECT_EQ(mixer->getOutputMeterUsers(), 0);
}

TEST_F(OutputWindowTest, ANewSpeakerArrangementRenamesTheOpenWindowsSpeakers) {
    PortsHostLink ports(4);
    auto* window = new JQOutputWindow(mixer);
    pump();
    std::vector<JQOutputStrip*> strips = stripsOf(*window);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_STREQ(strips[1]->getSpeakerLabel(0)->getTitle().getChars(), "") << "two speakers name one pair";
    FSharedHolder<ZSPSpeakerArrangement> quad(
        static_cast<ZSPSpeakerArrangement*>(mixer->getMasterOutputs().getSpeakerArrangement().clone()));
    quad->setSpeakerCount(4);
    const char* names[] { "Lf", "Rf", "Ls", "Rs" };
    for (int speaker = 0; speaker < 4; ++speaker) quad->getSpeaker(speaker)->setShortName(names[speaker]);
    mixer->setSpeakerArrangement(*quad);
    pump();
    strips = stripsOf(*window);
    ASSERT_EQ(strips.size(), 2u);
    for (int bus = 0; bus < 2; ++bus)
        for (int side = 0; side < 2; ++side)
            EXPECT_STREQ(strips[static_cast<std::size_t>(bus)]->getSpeakerLabel(side)->getTitle().getChars(),
                         names[2 * bus + side])
                << "bus " << bus << " side " << side;
    window->close();
    pump();
}

TEST_F(OutputWindowTest, ThePerformancePanelOpensOnceMeasuresWhileOpenAndReopensWhereItWas) {
    ZSPMixerDevice::setPerformanceWindowMaker(&ZSPPerformanceWindow::open);
    zsp::VeCallLog log;
    const auto timetests = [&log] {
        std::vector<std::int64_t> switched;
        for (const zsp::VeCallLog::Call& call : log.calls())
            if (call.name == "VE_SetTimetest") switched.push_back(call.integer(0));
        return switched;
    };
    auto* first = dynamic_cast<ZSPPerformanceWindow*>(mixer->openWindow(ZSPMixerDevice::performanceWindow));
    ASSERT_NE(first, nullptr);
    pump();
    EXPECT_STREQ(first->getTitle().getChars(), "ZSP Performance");
    UPoint size;
    first->getSize(size);
    EXPECT_EQ(size.x, 250);
    EXPECT_EQ(size.y, 50);
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::performanceWindow), first) << "a second open raises the first";
    EXPECT_EQ(timetests(), std::vector<std::int64_t> { 1 });
    // Processing above disk: the meters and lamps are bound to the device's load values.
    std::vector<UValue*> meters;
    std::vector<UValue*> lamps;
    for (UView* child = first->getFirstSubview(); child != nullptr; child = first->getNextSubview(child)) {
        if (auto* meter = dynamic_cast<UBitmapScale*>(child)) meters.push_back(meter->getValueObject());
        if (auto* lamp = dynamic_cast<USwitch*>(child)) lamps.push_back(lamp->getValueObject());
    }
    EXPECT_EQ(meters, (std::vector<UValue*> { mixer->getParameter(ZSPMixerDevice::loadATag),
                                              mixer->getParameter(ZSPMixerDevice::loadBTag) }));
    EXPECT_EQ(lamps, (std::vector<UValue*> { mixer->getParameter(ZSPMixerDevice::overloadLampATag),
                                             mixer->getParameter(ZSPMixerDevice::overloadLampBTag) }));

    first->setLocation(UPoint(321, 123));
    UPoint placed;
    first->getLocation(placed);
    first->close();
    pump();
    EXPECT_EQ(timetests(), (std::vector<std::int64_t> { 1, 0 })) << "closing switches the measurement off";
    auto* second = dynamic_cast<ZSPPerformanceWindow*>(mixer->openWindow(ZSPMixerDevice::performanceWindow));
    ASSERT_NE(second, nullptr);
    UPoint again;
    second->getLocation(again);
    EXPECT_EQ(again.x, placed.x) << "reopened where it was";
    EXPECT_EQ(again.y, placed.y);
    second->close();
    pump();
    ZSPMixerDevice::setPerformanceWindowMaker(nullptr);
}

TEST_F(OutputWindowTest, FourBussesScrollBetweenOneAndFourStripsWide) {
    PortsHostLink ports(9);
    auto* window = new JQOutputWindow(mixer);
    pump();
    EXPECT_EQ(window->getBusCount(), 4) << "the odd port has no strip";
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.left, 91);
    EXPECT_EQ(limits.right, 4 * 91);
    UPoint size;
    window->getSize(size);
    EXPECT_EQ(size.x, 300) << "it opens as wide as it was made";
    EXPECT_EQ(stripsOf(*window).size(), 4u);
    bool scrolls = false;
    for (UView* child = window->getFirstSubview(); child != nullptr; child = window->getNextSubview(child))
        scrolls = scrolls || dynamic_cast<UScrollView*>(child) != nullptr;
    EXPECT_TRUE(scrolls);
}

TEST_F(OutputWindowTest, WithoutBussesItIsNotShownButCounted) {
    PortsHostLink ports(1);
    auto* window = new JQOutputWindow(mixer);
    pump();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mixer->getOutputMeterUsers(), 1);
    window->close();
    pump();
    EXPECT_EQ(mixer->getOutputMeterUsers(), 0);
}

TEST_F(OutputWindowTest, TheMasterWindowCountsAmongTheOutputViews) {
    PortsHostLink ports(2);
    auto* master = dynamic_cast<UWindow*>(JQMasterWindow::open(mixer));
    pump();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(mixer->getOutputMeterUsers(), 1);
    ZSPMixerDevice::setOutputsWindowMaker(&JQOutputWindow::open);
    CmObject* outputs = mixer->openWindow(ZSPMixerDevice::outputsWindow);
    pump();
    EXPECT_NE(outputs, nullptr);
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::outputsWindow), outputs) << "an open one comes to the front";
    ZSPMixerDevice::setOutputsWindowMaker(nullptr);
    EXPECT_EQ(mixer->getOutputMeterUsers(), 2);
}

namespace outputwindow {

std::atomic<bool> sinePlaying { false };

float sineOnPortZero(int port, std::int64_t frame) {
    return port == 0 && sinePlaying ? static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * frame / 48000.0)) : 0.0f;
}

// A meter reader on the test's clock.
class TestClockReader : public ZSPMeterReader {
public:
    std::int64_t now { 1000 };

protected:
    std::int64_t tickMilliseconds() const override { return now; }
};

class TestClockMixer : public ZSPMixerDevice {
public:
    mutable TestClockReader reader;

protected:
    ZSPMeterReader& meterReader() const override { return reader; }
    std::int64_t tickCount() const override { return reader.now; }
};

}  // namespace outputwindow

// A sine played through the first channel moves the output meters while an output window,
// a master window or a mixer window's master section is open, and only then.
TEST_F(WindowTest, ASineThroughTheFirstChannelMovesTheOutputMetersOfEveryOutputView) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
    testsupport::EngineSession::Options options;
    options.rate = 48000;
    options.input = sineOnPortZero;
    testsupport::EngineSession session(options);
    PStudio studio;
    PortsHostLink ports(2);
    auto* mixer = new TestClockMixer;
    ZSPChannel* channel = mixer->createChannel(0, false, false);
    channel->refreshParameters();
    VE_monitor(1, 0);
    // The test's driver offers no output choices: the channel plays into the first pair directly.
    VE_setChannelBus(0, 0);
    UValue* meter = mixer->getMasterOutputs().getOutputMeter(0);
    ASSERT_NE(meter, nullptr);
    const auto playAndTick = [&](bool playing) {
        sinePlaying = playing;
        for (int i = 0; i < 3; ++i) {
            session.render(8);
            mixer->reader.now += 25;
            mixer->idleTick();
        }
        return meter->getValue();
    };
    EXPECT_EQ(playAndTick(true), 0) << "no output view: the meters stand still";
    const std::function<UWindow*()> openers[] {
        [&] { return new JQOutputWindow(mixer); },
        [&] { return dynamic_cast<UWindow*>(JQMasterWindow::open(mixer)); },
        [&] {
            auto* window = new JQMixerWindow(mixer);
            window->showMaster(JQMixerWindow::addMaster);
            return window;
        },
    };
    const char* names[] { "output window", "master window", "master section" };
    for (int i = 0; i < 3; ++i) {
        playAndTick(false);
        UWindow* window = openers[i]();
        pump();
        EXPECT_GT(playAndTick(true), 0) << names[i];
        window->close();
        pump();
        EXPECT_EQ(mixer->getOutputMeterUsers(), 0) << names[i];
    }
    sinePlaying = false;
    mixer->release();
    JQMixerBitmaps::releaseAll();
    UResLoader::getDefault()->setModule(saved);
}
