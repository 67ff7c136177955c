// The file-menu strips the device opens for the mixer windows, the Edit messages of the
// input console, and the strips' clones.

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/DS2416SettingsFile.h"
#include "ds2416/strips/DS2416AutomationStrip.h"
#include "ds2416/strips/DS2416DynamicsChannelStrip.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "graphed/GAction.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UIntValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Keys.h"
#include "storage/FNFileSystem.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416;

namespace ds2416test {
namespace {

class AutomationStripTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
        DS2416SettingsFile::install();
        ASSERT_NE(start(1), nullptr);
    }
    void TearDown() override {
        pump();
        DS2416StripBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        DS2416Test::TearDown();
    }
    FSharedHolder<DS2416AutomationStrip> fileStrip(int kind) {
        return FSharedHolder<DS2416AutomationStrip>(dynamic_cast<DS2416AutomationStrip*>(device->openWindow(kind)));
    }
    static std::vector<std::string> itemTexts(const DS2416AutomationStrip* strip) {
        std::vector<std::string> texts;
        UMenu* menu = strip->findFileMenu()->getMenu();
        for (int i = 0; i < menu->getItemCount(); ++i) texts.emplace_back(menu->getItemAt(i)->getText().getChars());
        return texts;
    }
    int submit(CmObject* target, const char* name) {
        FMessage message(GAction::submitMessage);
        FSharedHolder<GAction> action(new GAction("Edit", name));
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return target->handleMessage(&message);
    }
    int windowsOfClass(const char* name) const {
        int count = 0;
        for (UWindow* window : desktop->getAllWindows())
            if (std::string(window->getClassName()) == name) ++count;
        return count;
    }

    const UResModule* savedModule { nullptr };
};

TEST_F(AutomationStripTest, TheDeviceOpensAFileMenuStripForEachMixerWindowKind) {
    const struct {
        int kind;
        std::vector<std::string> items;
    } cases[] {
        { 1000,
          { "Save Selected Channel", "Load Selected Channel", "-", "Save All DS2416 Mixer Settings",
            "Load All DS2416 Mixer Settings" } },
        { 1001,
          { "Save Channel EQ Settings", "Load Channel EQ Settings", "-", "Save Channel Dynamic Settings",
            "Load Channel Dynamic Settings", "-", "Save Selected Channel", "Load Selected Channel" } },
    };
    for (const auto& c : cases) {
        FSharedHolder<DS2416AutomationStrip> strip = fileStrip(c.kind);
        ASSERT_TRUE(strip) << c.kind;
        EXPECT_EQ(strip->getFrame(), URect(0, 0, 62, 680));
        EXPECT_EQ(strip->getItemCount(), static_cast<int>(c.items.size()));
        EXPECT_EQ(itemTexts(strip.get()), c.items) << c.kind;
        EXPECT_EQ(strip->findFileMenu()->getFrame(), URect(4, 326, 58, 341));
        EXPECT_EQ(strip->findFileMenu()->getDisplayFlags(), 0x1800);
    }
    for (int kind : { 0, 10, 999, 1002, 101 }) {
        CmObject* other = device->openWindow(kind);
        EXPECT_EQ(other, nullptr) << kind;
        if (other) other->release();
    }
}

TEST_F(AutomationStripTest, TheSwitchesEditTheDevicesAutomationAndMeterValues) {
    FSharedHolder<DS2416AutomationStrip> strip = fileStrip(1000);
    ASSERT_TRUE(strip);
    struct Bound {
        URect frame;
        UValue* value;
        std::uint16_t style;
    };
    const std::vector<Bound> expected {
        { URect(19, 27, 37, 44), device->getWriteValue(), 0x201 },
        { URect(19, 62, 37, 79), device->getReadValue(), 0x201 },
        { URect(19, 134, 37, 151), device->getParameter(DS2416Device::meterModeTag), 0x201 },
        { URect(19, 169, 37, 186), device->getParameter(DS2416Device::meterSpeedTag), 0x201 },
        { URect(19, 218, 37, 235), device->getParameter(DS2416Device::meterPeakHoldTag), 0x201 },
        { URect(19, 282, 37, 299), device->getParameter(DS2416Device::effectsButtonTag), 0x300 },
    };
    std::vector<Bound> found;
    bool emptyImage = false;
    for (UView* child = strip->getFirstSubview(); child; child = strip->getNextSubview(child)) {
        if (auto* button = dynamic_cast<USwitch*>(child))
            found.push_back({ button->getFrame(), button->getValueObject(), button->getStyle() });
        else if (auto* image = dynamic_cast<UImage*>(child))
            emptyImage = image->getFrame() == URect(4, 326, 58, 341) &&
                         (!image->getShownBitmap() || image->getShownBitmap()->getWidth() == 0);
    }
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A switch takes the size of its bitmap's frames; where it lies is the strip's.
        EXPECT_EQ(found[i].frame.left, expected[i].frame.left) << i;
        EXPECT_EQ(found[i].frame.top, expected[i].frame.top) << i;
        EXPECT_NE(found[i].value, nullptr) << i;
        EXPECT_EQ(found[i].value, expected[i].value) << i;
        EXPECT_EQ(found[i].style, expected[i].style) << i;
    }
    EXPECT_TRUE(emptyImage) << "the image above the file menu has no picture among the resources";
}

TEST_F(AutomationStripTest, AFileMenuChoiceRunsItsCommandEveryTimeAndASeparatorNothing) {
    device->selectChannel(channel(0));
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.cancel = true;
    FSharedHolder<DS2416AutomationStrip> strip = fileStrip(1001);
    ASSERT_TRUE(strip);
    UValue* choice = strip->findFileMenu()->getValueObject();
    for (int index : { 0, 2, 3, 6, 6, 5, 7 }) choice->userSetValue(index);
    EXPECT_EQ(dialog.captions,
              (std::vector<std::string> { "Save Channel EQ Settings", "Save Channel Dynamic Settings",
                                          "Save Selected Channel", "Save Selected Channel", "Load Selected Channel" }));

    // Through the popup itself, in the input console.
    dialog.captions.clear();
    DS2416MixerSetup setup;
    auto* window = new DS2416MixerWindow(&setup, device, { channel(0), channel(1) });
    pump();
    auto* inConsole = dynamic_cast<DS2416AutomationStrip*>(window->getFirstSubview());
    ASSERT_NE(inConsole, nullptr) << "the console's automation strip lies at its left edge";
    // The file menu shows once the console shows its upper row.
    window->getSectionsShown()->userSetValue(1);
    flush();
    pump();
    const std::int64_t down = 20 * ms;
    backend->pressKey(win::VK_DOWN, 0, false, down);
    backend->releaseKey(win::VK_DOWN, false, down + 1 * ms);
    backend->pressKey(win::VK_DOWN, 0, false, down + 10 * ms);
    backend->releaseKey(win::VK_DOWN, false, down + 11 * ms);
    backend->pressKey(win::VK_RETURN, 0, false, down + 20 * ms);
    backend->releaseKey(win::VK_RETURN, false, down + 21 * ms);
    inConsole->findFileMenu()->popup();
    EXPECT_EQ(dialog.captions, std::vector<std::string> { "Load Selected Channel" });
    window->close();
}

TEST_F(AutomationStripTest, TheWindowsPlaceTheirFileMenuStripLeftOfTheirSections) {
    DS2416MixerSetup setup;
    auto* console = new DS2416MixerWindow(&setup, device, { channel(0), channel(1), channel(48) });
    auto* strip = dynamic_cast<DS2416AutomationStrip*>(console->getFirstSubview());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getItemCount(), 5);
    EXPECT_EQ(strip->getFrame(), URect(0, 0, 62, console->getHeight())) << "a new console starts collapsed";
    EXPECT_FALSE(strip->findFileMenu()->isVisible()) << "the file menu lies past the collapsed console's foot";
    console->getSectionsShown()->userSetValue(1);
    flush();
    pump();
    EXPECT_EQ(strip->getFrame(), URect(0, 0, 62, std::min(680, console->getHeight())));
    EXPECT_TRUE(strip->findFileMenu()->isVisible()) << "with the upper row shown";
    EXPECT_EQ(console->getFaderView()->getFrame().left, 62);
    console->close();

    DS2416MixerChannelWindow* channels = DS2416ConsolePanels::openChannelMixer(device, nullptr);
    auto* channelStrip = dynamic_cast<DS2416AutomationStrip*>(channels->getFirstSubview());
    ASSERT_NE(channelStrip, nullptr);
    EXPECT_EQ(channelStrip->getItemCount(), 8);
    EXPECT_EQ(channels->getSectionRow()->getFrame().left, 62);
    channels->close();
    pump();
}

TEST_F(AutomationStripTest, TheInputConsoleSendsCopyAndPasteToTheDeviceAndOpensTheChannelWindow) {
    DS2416MixerWindow* console = DS2416ConsolePanels::openInputMixer(device, nullptr);
    pump();
    edit(5, DS2416Channel::volumeId, 40);
    device->selectChannel(channel(5));
    EXPECT_EQ(submit(console, "Copy"), 1);
    device->selectChannel(channel(9));
    EXPECT_EQ(submit(console, "Paste"), 1);
    EXPECT_EQ(value(9, DS2416Channel::volumeId)->getValue(), 40);
    EXPECT_EQ(sim().board(0).channels[9].fader, 40) << "the pasted settings reach the card";

    EXPECT_EQ(windowsOfClass("DS2416MixerChannelWindow"), 0);
    EXPECT_EQ(submit(console, "Open"), 1);
    pump();
    DS2416MixerChannelWindow* opened = DS2416MixerChannelWindow::getOpen();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(submit(console, "Open"), 1);
    pump();
    EXPECT_EQ(DS2416MixerChannelWindow::getOpen(), opened) << "an open channel window comes to the front";
    EXPECT_EQ(windowsOfClass("DS2416MixerChannelWindow"), 1);
    EXPECT_NE(DS2416ConsolePanels::showChannelWindow(device, true), opened) << "recreate makes a new one";
    EXPECT_EQ(windowsOfClass("DS2416MixerChannelWindow"), 2);

    // The channel window sends Copy and Paste to the device too.
    edit(6, DS2416Channel::volumeId, 70);
    device->selectChannel(channel(6));
    EXPECT_EQ(submit(opened, "Copy"), 1);
    device->selectChannel(channel(9));
    EXPECT_EQ(submit(opened, "Paste"), 1);
    EXPECT_EQ(value(9, DS2416Channel::volumeId)->getValue(), 70);
    DS2416ConsolePanels::closeAll();
    pump();
}

TEST_F(AutomationStripTest, AStripsCloneKeepsItsFrameAndChannelButNoControls) {
    for (int id : { 0, 40, 48, 50 }) {
        for (int kind : { 0, 1, 2, 10, 11, 12, 13, 14, 15, 20, 30 }) {
            FSharedHolder<UView> strip(static_cast<UView*>(channel(id)->openWindow(kind)));
            FSharedHolder<UView> copy(static_cast<UView*>(strip->clone()));
            ASSERT_TRUE(copy) << strip->getClassName() << " of " << id << " kind " << kind;
            EXPECT_STREQ(copy->getClassName(), strip->getClassName());
            EXPECT_EQ(copy->getFrame(), strip->getFrame());
            EXPECT_EQ(copy->getSubviewCount(), 0) << copy->getClassName();
            EXPECT_EQ(copy->getSuperview(), nullptr);
            auto* picture = dynamic_cast<UImage*>(copy.get());
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getShownBitmap(), static_cast<UImage*>(strip.get())->getShownBitmap());
            auto* dynamics = dynamic_cast<DS2416DynamicsChannelStrip*>(copy.get());
            if (dynamics) {
                EXPECT_EQ(dynamics->getChannel(), channel(id));
            }
        }
    }

    // A dynamics strip's copy follows neither the type nor the link value.
    FSharedHolder<UView> dynamics(static_cast<UView*>(channel(0)->openWindow(13)));
    auto* copy = static_cast<DS2416DynamicsChannelStrip*>(dynamics->clone());
    dynamics.reset();
    value(0, DS2416DynamicsChannelStrip::typeTag)->userSetValue(1);
    value(0, DS2416DynamicsChannelStrip::linkTag)->userSetValue(1);
    flush();
    EXPECT_EQ(copy->getSubviewCount(), 0);
    EXPECT_FALSE(copy->isInputMenuShown());
    copy->release();
    value(0, DS2416DynamicsChannelStrip::typeTag)->userSetValue(0);
    flush();

    // The file-menu strip's copy runs the same commands for the same device.
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.cancel = true;
    device->selectChannel(channel(0));
    FSharedHolder<DS2416AutomationStrip> strip = fileStrip(1000);
    FSharedHolder<DS2416AutomationStrip> stripCopy(static_cast<DS2416AutomationStrip*>(strip->clone()));
    strip.reset();
    EXPECT_EQ(stripCopy->getItemCount(), 5);
    FSharedHolder<UIntValue> choice(new UIntValue(0, 4));
    choice->setValue(4);
    choice->setClient(stripCopy.get(), DS2416AutomationStrip::fileMenuTag);
    stripCopy->update(choice.get(), 1);
    EXPECT_EQ(dialog.captions, std::vector<std::string> { "Load All DS2416 Mixer Settings" });
}

}  // namespace
}  // namespace ds2416test
