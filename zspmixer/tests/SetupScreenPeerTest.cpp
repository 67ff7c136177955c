// The engine's expert settings on a real screen: the SDL backend on an Xvfb server of the
// suite's own, the user presses "Default", unticks "Lower Latency" and presses OK with the
// mouse (xdotool); the settings are stored. The Device Setup dialog shows the engine's page
// there and closes on a click on OK. Screenshots stay beside the test for a look.

#include "ButtonTitled.h"

#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetupDialog.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "zspdll/NullDriver.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPExpertOptions.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <string>
#include <thread>

using testsupport::runCommand;

namespace {

std::string at(UView* view) {
    UPoint point(view->getFrame().getWidth() / 2, view->getFrame().getHeight() / 2);
    point = view->localToScreen(point);
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// Once the dialog is in front, plays the user's clicks on it beside the modal loop.
class ClickScript : public CmObject {
public:
    explicit ClickScript(UController* controller) : controller(controller) {
        timer = controller->createTimer(this, 0, 50);
    }
    ~ClickScript() override {
        controller->destroyTimer(timer);
        if (clicks.joinable()) clicks.join();
    }
    int handleMessage(FMessage*) override {
        auto* dialog = dynamic_cast<ZSPExpertOptions*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (!dialog) return 1;
        // Clicks that missed would leave the test waiting in the dialog's loop.
        if (started && ++ticksSinceStart == giveUpTicks) dialog->close();
        if (started) return 1;
        started = true;
        const std::string commands = "sleep 0.5; import -window root expert-settings.png; xdotool mousemove " +
                                     at(buttonTitled(dialog, "Default")) + " sleep 0.3 click 1 sleep 0.3 mousemove " +
                                     at(dialog->getLowerLatencyBox()) +
                                     " sleep 0.3 click 1 sleep 0.5; import -window root expert-settings-chosen.png; "
                                     "xdotool mousemove " +
                                     at(buttonTitled(dialog, "OK")) + " sleep 0.3 click 1";
        title = runCommand("xdotool search --onlyvisible --name '^ZSP Engine Expert Settings$' 2>/dev/null");
        clicks = std::thread([commands] { runCommand(commands + " 2>&1"); });
        return 1;
    }

    std::string title;

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::thread clicks;
    bool started { false };
    int ticksSinceStart { 0 };
    static constexpr int giveUpTicks { 400 };
};

class ExpertSettingsScreenPeer : public SdlScreenFixture {
protected:
    std::int32_t stored(const char* key) const {
        std::int32_t value = -1;
        studio.readIntSetting(ZSPDeck::deviceName, key, value);
        return value;
    }

    PStudio studio;
};

TEST_F(ExpertSettingsScreenPeer, DefaultThenLowerLatencyOffAndOkStoreTheChoice) {
    studio.writeIntSetting(ZSPDeck::deviceName, ZSPDeck::audioPriorityKey, 0);
    studio.writeIntSetting(ZSPDeck::deviceName, ZSPDeck::unbufferedReadKey, 0);
    FSharedHolder<ZSPExpertOptions> dialog(new ZSPExpertOptions(nullptr));
    EXPECT_EQ(dialog->getPriorityMenu()->getValue(), 0);
    {
        ClickScript script(controller);
        dialog->run();
        EXPECT_FALSE(script.title.empty()) << "the dialog was on the screen under its title";
    }
    EXPECT_TRUE(dialog->isAccepted());
    EXPECT_EQ(stored(ZSPDeck::audioPriorityKey), ZSPExpertOptions::defaultPriority);
    EXPECT_EQ(stored(ZSPDeck::unbufferedReadKey), 1) << "Default switched it on";
    EXPECT_EQ(stored(ZSPDeck::lowerLatencyKey), 0) << "then the box was unticked";
    EXPECT_EQ(runCommand("identify -format '%wx%h' expert-settings-chosen.png 2>/dev/null"), "1024x768");
    EXPECT_NE(runCommand("compare -metric AE expert-settings.png expert-settings-chosen.png null: 2>&1"), "0")
        << "the screen showed the changes";
}

}  // namespace

namespace {

// Once the Device Setup dialog is in front: a screenshot of it, then a click on OK.
class SetupDialogScript : public CmObject {
public:
    explicit SetupDialogScript(UController* controller) : controller(controller) {
        timer = controller->createTimer(this, 0, 50);
    }
    ~SetupDialogScript() override {
        controller->destroyTimer(timer);
        if (clicks.joinable()) clicks.join();
    }
    int handleMessage(FMessage*) override {
        auto* dialog = dynamic_cast<PStudioSetupDialog*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (!dialog) return 1;
        if (started && ++ticksSinceStart == giveUpTicks) dialog->close();
        if (started) return 1;
        started = true;
        if (UView* page = dialog->getSetupView()) {
            pageOrigin = UPoint(0, 0);
            page->localToScreen(pageOrigin);
            pageSize = UPoint(page->getFrame().getWidth(), page->getFrame().getHeight());
        }
        const std::string commands = "sleep 0.8; import -window root device-setup.png; xdotool mousemove " +
                                     at(buttonTitled(dialog, "OK")) + " sleep 0.3 click 1";
        title = runCommand("xdotool search --onlyvisible --name '^Device Setup$' 2>/dev/null");
        clicks = std::thread([commands] { runCommand(commands + " 2>&1"); });
        return 1;
    }

    std::string title;
    UPoint pageOrigin;
    UPoint pageSize;

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::thread clicks;
    bool started { false };
    int ticksSinceStart { 0 };
    static constexpr int giveUpTicks { 400 };
};

class DeviceSetupScreenPeer : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        zsp::NullDriver::configure(null);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey, new CmString("Null"));
        ZSPMixerDevice::startUp();
        deck = new ZSPDeck;
    }
    void TearDown() override {
        studio.removeDevice(deck);
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
        SdlScreenFixture::TearDown();
    }

    PStudio studio;
    ZSPDeck* deck { nullptr };
};

// The colours in a part of a screenshot: one for an empty area, many where text and controls are drawn.
int coloursIn(const char* file, UPoint origin, UPoint size) {
    const std::string crop = std::to_string(size.x) + "x" + std::to_string(size.y) + "+" + std::to_string(origin.x) +
                             "+" + std::to_string(origin.y);
    const std::string answer = runCommand("convert " + std::string(file) + " -crop " + crop + " -format %k info:");
    return answer.empty() ? 0 : std::stoi(answer);
}

TEST_F(DeviceSetupScreenPeer, TheDialogShowsTheEnginePageOnTheScreen) {
    ASSERT_TRUE(deck->activate());
    studio.addDevice(deck, 0);
    PStudioSetupDialog::setLastSelectedIndex(studio.getDeviceCount() - 1);
    FSharedHolder<CmObject> made(studio.openWindow(PStudio::setupDialogKind));
    auto* dialog = dynamic_cast<PStudioSetupDialog*>(made.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getSelectedDevice(), deck);
    ASSERT_TRUE(dialog->getSetupView() && dialog->getSetupView()->isKindOf("ZSPSetupView"));
    UPoint size;
    dialog->getSize(size);
    {
        SetupDialogScript script(controller);
        dialog->run();
        EXPECT_FALSE(script.title.empty()) << "the dialog was on the screen under its title";
        EXPECT_EQ(runCommand("identify -format '%wx%h' device-setup.png 2>/dev/null"), "1024x768");
        EXPECT_GT(coloursIn("device-setup.png", script.pageOrigin, script.pageSize), 8)
            << "the engine page's controls and texts are drawn";
    }
    EXPECT_GT(size.x, PStudioSetupDialog::dialogRight - PStudioSetupDialog::dialogLeft)
        << "the dialog grew to hold the page";
}

}  // namespace
