// The mixer window on a real screen: the SDL backend on an Xvfb server of the suite's own,
// a fader dragged with xdotool as a user would, screenshots (ImageMagick's import) kept
// beside the test for a look.

#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmLinkedList.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/controls/UBitmapJoyPad.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/tests/SurroundPannerSetup.h"
#include "testsupport/RunCommand.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <string>

using testsupport::runCommand;

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

class MixerWindowPeer : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        // Two strips show in the window's first width: a mono channel and a stereo pair.
        for (int number : { 0, 2, 4 }) mixer->createChannel(number, false, number == 2)->refreshParameters();
        window = new JQMixerWindow(mixer);
        window->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^ZSP Mixer$' 2>/dev/null").empty(); }));
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        mixer->release();
        JQMixerBitmaps::releaseAll();
        AOpSurroundView::releaseBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
    }
    UBitmapSlider* faderOf(int position) {
        JQChannelStrip* strip = window->getStrip(position);
        UValue* volume = strip->getChannel()->getParameter(ZSPChannel::volumeId);
        const CmLinkedList* list = strip->getSubviews();
        for (int i = 0; i < list->getCount(); ++i) {
            auto* slider = dynamic_cast<UBitmapSlider*>(list->at(i));
            if (slider != nullptr && slider->getValueObject() == volume) return slider;
        }
        return nullptr;
    }

    testsupport::EngineSession session;
    zsp::VeCallLog log;
    PStudio studio;
    SurroundPannerSetup panners;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    JQMixerWindow* window { nullptr };
    const UResModule* savedModule { nullptr };
};

// Dragging the first channel's fader down lowers its volume, and the engine hears the new gain.
TEST_F(MixerWindowPeer, DraggingAFaderMovesTheChannelsVolume) {
    EXPECT_EQ(screenshot("mixer-window.png"), "1024x768");
    UBitmapSlider* fader = faderOf(0);
    ASSERT_NE(fader, nullptr);
    UValue* volume = fader->getValueObject();
    const int before = volume->getValue();
    URect thumb;
    fader->getThumbRect(thumb, volume->getNormalized());
    UPoint press((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    UPoint release(press.x, press.y + 60);
    fader->localToScreen(press);
    fader->localToScreen(release);
    log.clear();
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(press) + " mousedown 1 sleep 0.4 mousemove " + at(release) +
                          " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0 && volume->getValue() < before; }))
        << volume->getValue();
    EXPECT_LT(volume->getValue(), before - 5000) << "sixty pixels of a 139 pixel travel";
    EXPECT_EQ(mixer->channelAt(1)->getParameter(ZSPChannel::volumeId)->getValue(), before) << "only that channel";
    bool engineHeard = false;
    for (const auto& call : log.callsTo("VE_setParam"))
        engineHeard = engineHeard || (call.integer(0) == 0 && call.integer(1) == ZSPChannel::engineGain);
    EXPECT_TRUE(engineHeard);
    pumpFor(300);
    EXPECT_EQ(screenshot("mixer-window-fader-moved.png"), "1024x768");
}

// A click on the mute switch of the stereo channel mutes it.
TEST_F(MixerWindowPeer, ClickingMuteMutesTheChannel) {
    JQChannelStrip* strip = window->getStrip(1);
    UPoint mute(44, 44);
    strip->localToScreen(mute);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(mute) + " sleep 0.3 click 1 sleep 0.3"));
    UValue* value = strip->getChannel()->getParameter(ZSPChannel::muteId);
    ASSERT_TRUE(pumpUntil([&] { return value->getValue() == 1; }));
    pumpFor(300);
    EXPECT_EQ(screenshot("mixer-window-muted.png"), "1024x768");
}

// A right click on a strip opens the window's context menu (seen on the screen while it is
// up); its first item, Link Channels, chosen by keys, groups the two selected channels.
TEST_F(MixerWindowPeer, TheContextMenuOfAStripLinksTheSelectedChannels) {
    for (int i = 0; i < window->getStripCount(); ++i)
        mixer->channelAt(i)->getParameter(ZSPChannel::selectId)->setValue(i < 2 ? 1 : 0);
    pumpFor(200);
    EXPECT_EQ(screenshot("mixer-window-before-menu.png"), "1024x768");
    // On the strip's fader section beside the fader: controls keep their own context menus.
    UPoint where(5, 150);
    window->getStrip(0)->localToScreen(where);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(where) +
                          " sleep 0.3 click 3 sleep 0.8; import -window root mixer-window-context-menu.png; "
                          "xdotool key Down sleep 0.3 key Return sleep 0.3"));
    ZSPChannel* first = mixer->channelAt(0);
    ASSERT_TRUE(pumpUntil([&] { return first->getMixerGroup() != nullptr; })) << "Link Channels was chosen";
    EXPECT_EQ(mixer->channelAt(1)->getMixerGroup(), first->getMixerGroup());
    EXPECT_EQ(mixer->channelAt(2)->getMixerGroup(), nullptr) << "not selected";
    const std::string shown =
        runCommand("compare -metric AE mixer-window-before-menu.png mixer-window-context-menu.png null: 2>&1");
    EXPECT_NE(shown, "0") << "the menu was on the screen";
    EXPECT_EQ(runCommand("identify -format '%wx%h' mixer-window-context-menu.png 2>/dev/null"), "1024x768");
}

// The first channel panned in surround: its strip's pad dragged to the rear right corner puts
// the whole sound on the right surround speaker.
TEST_F(MixerWindowPeer, DraggingTheSurroundPadMovesThePanner) {
    AOpSurround* panner = panners.attach(mixer->channelAt(0));
    ASSERT_NE(panner, nullptr);
    pumpFor(300);
    AOpSurroundView* pad = nullptr;
    const CmLinkedList* list = window->getStrip(0)->getSubviews();
    for (int i = 0; list != nullptr && i < list->getCount() && pad == nullptr; ++i)
        pad = dynamic_cast<AOpSurroundView*>(list->at(i));
    ASSERT_NE(pad, nullptr);
    UBitmapJoyPad* handle = pad->getPad();
    URect shown;
    handle->getHandleRect(shown, pad->getXValue()->getNormalized(), pad->getYValue()->getNormalized());
    UPoint press((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    UPoint release(handle->getWidth() + 15, handle->getHeight() + 15);
    handle->localToScreen(press);
    handle->localToScreen(release);
    EXPECT_EQ(screenshot("mixer-window-surround.png"), "1024x768");
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(press) + " mousedown 1 sleep 0.4 mousemove " + at(release) +
                          " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] {
        return controller->getMouseButtons() == 0 && panner->getGains().speaker[AOpSurround::rightSurround] > 0.99f;
    })) << panner->getEffectParameter(AOpSurround::parameterX)
        << ", " << panner->getEffectParameter(AOpSurround::parameterY);
    const AOpSurround::Gains gains = panner->getGains();
    for (int speaker = 0; speaker < AOpSurround::rightSurround; ++speaker)
        EXPECT_FLOAT_EQ(gains.speaker[speaker], 0.0f) << "speaker " << speaker;
    EXPECT_FLOAT_EQ(pad->getXValue()->getNormalized(), 1.0f);
    EXPECT_FLOAT_EQ(pad->getYValue()->getNormalized(), 1.0f);
    pumpFor(300);
    EXPECT_EQ(screenshot("mixer-window-surround-moved.png"), "1024x768");
}

}  // namespace
