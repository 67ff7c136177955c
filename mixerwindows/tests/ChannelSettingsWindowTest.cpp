// The channel settings window: its size, how it follows the mixer's channel selection and
// the channel's name, its insert and send columns, how a click on EQ Active and a window
// layout open it, and that removing the channel closes it.

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/controls/USwitch.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQEQControlStrip.h"
#include "mixerwindows/JQEQWindow.h"
#include "mixerwindows/JQEQWindowFactory.h"
#include "mixerwindows/JQInsertStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQSendStrip.h"
#include "mixerwindows/ZSPChannelBusMenuControl.h"
#include "mixerwindows/ZSPEqStrip.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace settingswindow {

// Keeps the window kinds it was asked to open.
class WindowKindsMixer : public ZSPMixerDevice {
public:
    CmObject* openWindow(int kind) override {
        opened.push_back(kind);
        return ZSPMixerDevice::openWindow(kind);
    }
    std::vector<int> opened;
};

class ChannelSettingsWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        studio.addDevice(mixer, 0);
        for (int i = 0; i < 4; ++i) {
            channels.push_back(mixer->createChannel(i, false, false));
            channels.back()->refreshParameters();
            char name[16];
            std::snprintf(name, sizeof name, "Audio %d", i + 1);
            channels.back()->setName(name);
        }
    }
    void TearDown() override {
        for (JQEQWindow* window : openWindows()) window->close();
        pump();
        studio.removeDevice(mixer);
        mixer->release();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    std::vector<JQEQWindow*> openWindows() const {
        std::vector<JQEQWindow*> found;
        for (UWindow* window : desktop->getAllWindows())
            if (auto* settings = dynamic_cast<JQEQWindow*>(window)) found.push_back(settings);
        return found;
    }
    JQEQWindow* open(int channel) {
        auto* window = dynamic_cast<JQEQWindow*>(channels[static_cast<std::size_t>(channel)]->openWindow(0));
        pump();
        return window;
    }
    std::string title(const UWindow* window) const { return window->getTitle().getChars(); }

    testsupport::EngineSession session;
    PStudio studio;
    WindowKindsMixer* mixer { new WindowKindsMixer };
    std::vector<ZSPChannel*> channels;
    const UResModule* savedModule { nullptr };
};

}  // namespace settingswindow

using namespace settingswindow;

TEST_F(ChannelSettingsWindowTest, ItsClientAreaIs609By340AndItShowsOneChannel) {
    JQEQWindow* window = open(0);
    ASSERT_NE(window, nullptr);
    UPoint size;
    window->getSize(size);
    EXPECT_EQ(size.x, 609);
    EXPECT_EQ(size.y, 340);
    EXPECT_EQ(window->getChannelStrip()->getFrame().left, 60);
    EXPECT_EQ(window->getInsertStrip()->getFrame().left, 120);
    EXPECT_EQ(window->getSendStrip()->getFrame().left, 182);
    EXPECT_EQ(window->getEqStrip()->getFrame().left, 300);
    EXPECT_EQ(window->getEqStrip()->getChannel(), channels[0]);
    EXPECT_EQ(channels[0]->getSettingsWindow(), window);
    EXPECT_EQ(title(window), "ZSP Channel Settings - Audio 1");
    EXPECT_EQ(mixer->getChannelMeterUsers(), 1);
    EXPECT_EQ(open(0), window) << "the channel's window comes to the front";
    EXPECT_EQ(openWindows().size(), 1u);
}

TEST_F(ChannelSettingsWindowTest, Kind1010MovesTheOpenWindowToTheFirstSelectedChannel) {
    JQEQWindow* window = open(0);
    mixer->selectChannel(channels[2]);
    pump();
    EXPECT_EQ(window->getChannel(), channels[2]) << "selecting follows";
    channels[0]->getParameter(ZSPChannel::selectId)->setValue(0);
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::channelSettingsWindow), window);
    EXPECT_EQ(window->getChannel(), channels[2]);
    EXPECT_EQ(title(window), "ZSP Channel Settings - Audio 3");
    EXPECT_EQ(channels[0]->getSettingsWindow(), nullptr);
    EXPECT_EQ(openWindows().size(), 1u);
    window->keyDown(UKeyCode(0, UKeyCode::codeRight, 0));
    pump();
    EXPECT_EQ(window->getChannel(), channels[3]) << "Right selects the next channel";
}

TEST_F(ChannelSettingsWindowTest, ARenameRetitlesTheWindow) {
    JQEQWindow* window = open(1);
    channels[1]->setName("Bass");
    EXPECT_EQ(title(window), "ZSP Channel Settings - Bass");
}

TEST_F(ChannelSettingsWindowTest, BypassingAllInsertsDisablesAndRestoresTheFourSwitches) {
    JQEQWindow* window = open(0);
    JQInsertStrip& inserts = *window->getInsertStrip();
    for (int slot = 0; slot < 4; ++slot) inserts.getOnSwitch(slot)->getValueObject()->setValue(slot % 2);
    inserts.getBypass()->getValueObject()->userSetValue(1);
    pump();
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(inserts.getOnSwitch(slot)->isEnabled()) << slot;
        EXPECT_EQ(inserts.getOnSwitch(slot)->getValue(), 0) << slot;
    }
    inserts.getBypass()->getValueObject()->userSetValue(0);
    pump();
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(inserts.getOnSwitch(slot)->isEnabled()) << slot;
        EXPECT_EQ(inserts.getOnSwitch(slot)->getValue(), slot % 2) << slot;
    }
}

TEST_F(ChannelSettingsWindowTest, ADoubleClickedSendBusOpensTheSendEffects) {
    JQEQWindow* window = open(0);
    JQSendStrip& sends = *window->getSendStrip();
    EXPECT_EQ(sends.getBusMenu(5)->getValueObject(), channels[0]->getParameter(ZSPChannel::sendBusFirstId + 5));
    EXPECT_EQ(sends.getBusMenu(5)->getFrame().left, 2 + 58);
    EXPECT_EQ(sends.getBusMenu(5)->getFrame().top, 98 + 74);
    UPoint point(sends.getBusMenu(5)->getFrame().left + 10, sends.getBusMenu(5)->getFrame().top + 5);
    sends.localToScreen(point);
    backend->click({ point.x, point.y });
    backend->click({ point.x, point.y }, win::MouseButton::left, 60 * ms);
    pump();
    pump();
    ASSERT_FALSE(mixer->opened.empty());
    EXPECT_EQ(mixer->opened.back(), ZSPMixerDevice::sendEffectsWindow);
}

TEST_F(ChannelSettingsWindowTest, APlainClickOnEqActiveOpensTheWindowAndAControlClickBypasses) {
    UValue* eqActive = channels[1]->getParameter(ZSPChannel::eqActiveId);
    eqActive->userSetValue(1);
    pump();
    ASSERT_EQ(openWindows().size(), 1u);
    EXPECT_EQ(openWindows()[0]->getChannel(), channels[1]);
    EXPECT_EQ(mixer->getSelectedChannel(0), channels[1]);
    channels[3]->getParameter(ZSPChannel::effectActiveId)->userSetValue(1);
    pump();
    ASSERT_EQ(openWindows().size(), 1u) << "the open window turns to the clicked channel";
    EXPECT_EQ(openWindows()[0]->getChannel(), channels[3]);
    const int before = ZSPChannel::forceModifiers(UController::controlBit);
    channels[2]->getParameter(ZSPChannel::eqActiveId)->userSetValue(1);
    ZSPChannel::forceModifiers(before);
    pump();
    EXPECT_EQ(openWindows()[0]->getChannel(), channels[3]) << "Ctrl toggles the EQ bypass instead";
    EXPECT_EQ(channels[2]->getParameter(ZSPChannel::eqBypassId)->getValue(), 1);
}

TEST_F(ChannelSettingsWindowTest, ALayoutReopensTheWindowAndRemovingTheChannelClosesIt) {
    FSharedHolder<JQEQWindowFactory> made(new JQEQWindowFactory);
    JQEQWindowFactory& factory = *made;
    JQEQWindow* window = open(2);
    CmText key;
    ASSERT_TRUE(factory.describeWindow(window, key));
    EXPECT_STREQ(key.getChars(), "JQEQWindow");
    EXPECT_TRUE(factory.matchesName("JQEQWindow"));
    FSharedHolder<FMemoryStream> state(new FMemoryStream);
    ASSERT_TRUE(factory.saveWindow(window, state.get(), nullptr));
    window->close();
    pump();
    ASSERT_TRUE(openWindows().empty());
    EXPECT_EQ(channels[2]->getSettingsWindow(), nullptr);
    EXPECT_EQ(channels[2]->getWindowPlace().mode, JQEQWindow::closedKind);
    mixer->selectChannel(channels[2]);
    state->rewind();
    UWindow* reopened = factory.restoreWindow(state.get(), nullptr);
    pump();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(openWindows().size(), 1u);
    EXPECT_EQ(openWindows()[0]->getChannel(), channels[2]);
    mixer->removeChannel(channels[2]);
    pump();
    EXPECT_TRUE(openWindows().empty());
    UWindowManager::getInstance()->removeFactory(made.get());
}

TEST_F(ChannelSettingsWindowTest, TheControlStripShowsTheStudiosAutomationAndSwitchesItOff) {
    JQEQWindow* window = open(0);
    JQEQControlStrip& strip = *window->getControlStrip();
    struct Pair {
        UPoint lamp;
        UPoint button;
        UValue* value;
    };
    const Pair pairs[] { { UPoint(10, 180), UPoint(45, 183), studio.getWriteActiveValue() },
                         { UPoint(10, 200), UPoint(45, 201), studio.getReadActiveValue() } };
    for (const Pair& pair : pairs) {
        auto* lamp = dynamic_cast<UBitmapDisplay*>(strip.findSubviewAt(pair.lamp, false));
        auto* button = dynamic_cast<USwitch*>(strip.findSubviewAt(pair.button, false));
        ASSERT_NE(lamp, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(lamp->getValueObject(), pair.value);
        EXPECT_EQ(button->getValueObject(), pair.value);
    }
    channels[1]->getWriteValue()->userSetValue(1);
    channels[2]->getReadValue()->userSetValue(1);
    pump();
    EXPECT_EQ(studio.getWriteActiveValue()->getValue(), 1);
    EXPECT_EQ(studio.getReadActiveValue()->getValue(), 1);
    auto clickAt = [&](UPoint point) {
        strip.localToScreen(point);
        backend->click({ point.x, point.y });
        pump();
    };
    clickAt(pairs[1].button);
    EXPECT_TRUE(channels[2]->isReadOn()) << "Read stays on while a channel writes";
    clickAt(pairs[0].button);
    EXPECT_FALSE(channels[1]->isWriteOn());
    EXPECT_EQ(studio.getWriteActiveValue()->getValue(), 0);
    clickAt(pairs[1].button);
    EXPECT_FALSE(channels[2]->isReadOn());
    EXPECT_EQ(studio.getReadActiveValue()->getValue(), 0);
}
