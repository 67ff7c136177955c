// The MIDI channel strip and the MIDI port selector in real windows: the SDL
// backend on an Xvfb server of the suite's own, driven by xdotool as a user
// would, with screenshots (ImageMagick's import) in the folder "screenshots".

#include "collect/CmArray.h"
#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiChannel.h"
#include "midi/editors/PMidiChannelStrip.h"
#include "midi/editors/PMidiPortSelector.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <sys/stat.h>

#include <string>

extern const UResModule tarvexProgramResourcesForMidiEditors;

namespace {

// The program's own bitmaps, as the program has them.
class MidiMixerScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMidiEditors);
    }
    void TearDown() override {
        UResLoader::getDefault()->setModule(savedModule);
        SdlScreenFixture::TearDown();
    }
    const UResModule* savedModule { nullptr };
};

std::string mixerAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

bool mixerScreenshot(const std::string& name) {
    mkdir("screenshots", 0755);
    const std::string file = "screenshots/" + name + ".png";
    testsupport::runCommand("import -window root '" + file + "'");
    struct stat info { };
    return stat(file.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

TEST_F(MidiMixerScreenPeerTest, ACtrlClickResetsTheStripsFaderPeer) {
    PMidiChannelStrip::startUp();
    FSharedHolder<MMidiTrackEvent> track(new MMidiTrackEvent("Lead", new MMidiTrack()));
    PMidiChannel* channel = track->getMixerChannel();
    UValue* volume = channel->getParameter(PMidiChannel::volumeId);
    volume->setValue(30);
    auto* window = new TestWindow(URect(60, 60, 60 + 80, 60 + 380), TestWindow::defaultStyle, "MIDI Strip Peer");
    auto* strip = static_cast<PMidiChannelStrip*>(channel->openWindow(PMidiChannel::stripWindowKind));
    ASSERT_NE(strip, nullptr);
    window->addSubview(strip);
    window->show();
    ASSERT_TRUE(shownOnScreen(*window));
    pumpFor(300);
    UPoint onFader(13, 60);
    strip->getFader()->localToScreen(onFader);
    ASSERT_TRUE(
        runBeside("xdotool mousemove " + mixerAt(onFader) + " sleep 0.2 keydown ctrl click 1 keyup ctrl sleep 0.4"));
    EXPECT_TRUE(pumpUntil([&] { return volume->getValue() == PMidiChannel::fullVolume; }));
    EXPECT_TRUE(mixerScreenshot("midi-channel-strip"));
    window->close();
    PMidiChannelStrip::shutDown();
}

TEST_F(MidiMixerScreenPeerTest, TwoClicksOnATickBoxRestoreTheChosenPortsPeer) {
    FSharedHolder<PPort> first(new PPort(nullptr, "Port A"));
    FSharedHolder<PPort> second(new PPort(nullptr, "Port B"));
    CmArray ports;
    ports.add(first.get());
    ports.add(second.get());
    CmArray chosen;
    chosen.add(second.get());
    auto* window = new TestWindow(URect(200, 60, 200 + 360, 60 + 160), TestWindow::defaultStyle, "Port Selector Peer");
    auto* selector = new PMidiPortSelector(URect(10, 10, 340, 140), 0, &ports, &chosen);
    window->addSubview(selector);
    window->show();
    ASSERT_TRUE(shownOnScreen(*window));
    pumpFor(300);
    URect cell;
    ASSERT_TRUE(selector->getCellRect(PMidiPortSelector::tickColumn, 0, cell));
    UPoint tick((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    selector->getCellArea()->localToScreen(tick);
    ASSERT_TRUE(runBeside("xdotool mousemove " + mixerAt(tick) + " sleep 0.2 click 1 sleep 0.4"));
    EXPECT_TRUE(pumpUntil([&] { return chosen.getCount() == 2; }));
    EXPECT_TRUE(mixerScreenshot("midi-port-selector-ticked"));
    ASSERT_TRUE(runBeside("xdotool mousemove " + mixerAt(tick) + " sleep 0.6 click 1 sleep 0.4"));
    EXPECT_TRUE(pumpUntil([&] { return chosen.getCount() == 1; }));
    EXPECT_EQ(chosen.at(0), second.get());
    window->close();
}
