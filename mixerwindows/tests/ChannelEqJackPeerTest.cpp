// The channel's equaliser on a real screen and a real sound server: the SDL backend on an
// Xvfb server of the suite's own, the engine on a jackd with the dummy backend. xdotool opens
// the channel settings window from the mixer strip's EQ Active switch and drags a handle of
// the EQ curve; jack_capture records a sine played through the channel before and after the
// drag, and sox's RMS of the two recordings changes as the curve's gain at the sine does.

#include "devices/PStudio.h"
#include "engine/MEqBandFilter.h"
#include "gui/application/UController.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQEQWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/ZSPEqDisplay.h"
#include "mixerwindows/ZSPEqPreset.h"
#include "mixerwindows/ZSPEqStrip.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/JackCaptureProgram.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/engine/MemorySource.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cmath>
#include <complex>
#include <memory>
#include <string>

using testsupport::runCommand;

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

constexpr double eqPeerTone { 1000.0 };
constexpr double eqPeerAmplitude { 0.1 };
constexpr int eqPeerBand { 1 };
constexpr int eqPeerFullScale { 32767 };

std::string eqPeerAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// The RMS amplitude sox reports for the left channel of a recording, leaving out its first
// half second (jack_capture's start) and its end.
double eqPeerLeftRms(const std::string& path) {
    const std::string out = runCommand("timeout 30 sox '" + path + "' -n remix 1 trim 0.5 1.5 stat 2>&1");
    const std::size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 18));
}

class ChannelEqJackPeer : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        ASSERT_TRUE(server.running()) << "jackd did not start";
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        ZSPEqPreset::startUp();
        transport.setSampleRate(static_cast<float>(server.sampleRate()));
        ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
        VE_OpenBlock block;
        block.channels = 2;
        ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
        engineOpen = true;
        mixer = new ZSPMixerDevice;
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
        mixer->createChannel(1, false, false)->refreshParameters();
        window = new JQMixerWindow(mixer);
        window->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^ZSP Mixer$' 2>/dev/null").empty(); }));
        pumpFor(300);
    }
    void TearDown() override {
        feed.reset();
        if (engineOpen) VE_stop();
        SdlScreenFixture::TearDown();
        if (mixer != nullptr) mixer->release();
        if (engineOpen) VE_close();
        JQMixerBitmaps::releaseAll();
        if (savedModule != nullptr) UResLoader::getDefault()->setModule(savedModule);
    }
    UValue* band(std::int32_t first) const { return channel->getParameter(first + eqPeerBand); }
    // The curve's magnitude at the tone for the band's values now, as the display designs it.
    double curveGainAtTone() const {
        const double rate = server.sampleRate();
        const double hz = static_cast<ZSPFreqValue*>(band(ZSPChannel::eqFreqFirstId))->getFrequency();
        const int gain = band(ZSPChannel::eqGainFirstId)->getValue();
        const int q = band(ZSPChannel::eqQFirstId)->getValue();
        MEqBandFilter model(MEqBandFilter::bandOrder, MEqBandFilter::bandOrder);
        model.setWidthRange(0.33, 36.0);
        model.setGainRange(-24.0, 24.0);
        model.setSampleRate(rate);
        model.setBand(1, static_cast<float>(hz), static_cast<float>((gain / double(eqPeerFullScale) - 0.5) * 8.0),
                      static_cast<float>((0.33 + (36.0 - 0.33) * q / eqPeerFullScale) / 36.0));
        return std::abs(model.responseAt(eqPeerTone / rate));
    }
    // Three seconds of the engine's outputs while the sine plays.
    double recordLeftRms(const std::string& name) {
        const std::string path = folder.file(name);
        {
            testsupport::JackCaptureProgram capture(path, 3.0);
            if (!capture.started()) return -1.0;
            pumpFor(3500);
            capture.finish(std::chrono::seconds(30));
        }
        return eqPeerLeftRms(path);
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    TGTransport transport;
    PStudio studio;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* channel { nullptr };
    JQMixerWindow* window { nullptr };
    std::unique_ptr<testsupport::StereoFeed> feed;
    bool engineOpen { false };
    const UResModule* savedModule { nullptr };
};

}  // namespace

// The Low Mid band at 1 kHz cut by 6 dB; its handle dragged 40 pixels up raises the sine's level
// by what the curve shows at 1 kHz.
TEST_F(ChannelEqJackPeer, ASineThroughTheChannelFollowsAHandleDraggedOnTheCurve) {
    if (runCommand("command -v jack_capture").empty()) GTEST_SKIP() << "jack_capture is not installed";
    band(ZSPChannel::eqEnableFirstId)->userSetValue(1);
    static_cast<ZSPFreqValue*>(band(ZSPChannel::eqFreqFirstId))->setFrequency(static_cast<float>(eqPeerTone));
    band(ZSPChannel::eqGainFirstId)->userSetValue(static_cast<int>(std::lround((-6.0 / 48.0 + 0.5) * eqPeerFullScale)));
    band(ZSPChannel::eqQFirstId)->userSetValue(eqPeerFullScale / 4);
    pumpFor(200);

    UPoint eqActive(25, 28);
    window->getStrip(0)->localToScreen(eqActive);
    ASSERT_TRUE(runBeside("xdotool mousemove " + eqPeerAt(eqActive) + " sleep 0.3 click 1 sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return channel->getSettingsWindow() != nullptr; })) << "EQ Active opened no window";
    auto* settings = dynamic_cast<JQEQWindow*>(channel->getSettingsWindow());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(pumpUntil(
        [] { return !runCommand("xdotool search --onlyvisible --name '^ZSP Channel Settings' 2>/dev/null").empty(); }));
    EXPECT_EQ(channel->getParameter(ZSPChannel::eqBypassId)->getValue(), 0) << "a plain click only opens";
    pumpFor(300);
    runCommand("import -window root channel-eq-before.png 2>&1");

    testsupport::MemorySource left(server.sampleRate(), [](std::int64_t frame) {
        return static_cast<float>(eqPeerAmplitude * std::sin(2.0 * M_PI * eqPeerTone * frame / 48000.0));
    });
    testsupport::MemorySource right(server.sampleRate(), [](std::int64_t) { return 0.0f; });
    feed = std::make_unique<testsupport::StereoFeed>(left, right);
    VE_posit(0);
    VE_startAt(VE_getNanoSeconds() + 300e6);
    const double curveBefore = curveGainAtTone();
    const double before = recordLeftRms("before.wav");
    ASSERT_GT(before, 0.0) << "jack_capture recorded nothing";

    ZSPEqDisplay* display = settings->getEqStrip()->getDisplay();
    ASSERT_TRUE(display->hasHandle(eqPeerBand));
    UPoint press = display->getHandle(eqPeerBand);
    UPoint release(press.x, press.y - 40);
    display->localToScreen(press);
    display->localToScreen(release);
    UValue* gain = band(ZSPChannel::eqGainFirstId);
    const int gainBefore = gain->getValue();
    ASSERT_TRUE(runBeside("xdotool mousemove " + eqPeerAt(press) + " mousedown 1 sleep 0.4 mousemove " +
                          eqPeerAt(release) + " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0 && gain->getValue() > gainBefore; }))
        << gain->getValue();
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId)->getValue(), 1);
    pumpFor(300);
    runCommand("import -window root channel-eq-after.png 2>&1");
    const double curveAfter = curveGainAtTone();
    const double after = recordLeftRms("after.wav");
    ASSERT_GT(after, 0.0);

    const double curveChange = 20.0 * std::log10(curveAfter / curveBefore);
    RecordProperty("curve_change_db", std::to_string(curveChange));
    RecordProperty("measured_change_db", std::to_string(20.0 * std::log10(after / before)));
    EXPECT_GT(curveChange, 3.0) << "forty pixels up raise the band";
    EXPECT_NEAR(20.0 * std::log10(after / before), curveChange, 0.2)
        << "before " << before << ", after " << after << ", the curve " << curveBefore << " then " << curveAfter;
    EXPECT_NEAR(before, eqPeerAmplitude / std::sqrt(2.0) * curveBefore, eqPeerAmplitude * 0.05)
        << "the channel plays the sine at unity, cut by the curve";
}
