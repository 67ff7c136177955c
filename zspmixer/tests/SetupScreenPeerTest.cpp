// The engine's expert settings on a real screen: the SDL backend on an Xvfb server of the
// suite's own, the user presses "Default", unticks "Lower Latency" and presses OK with the
// mouse (xdotool); the settings are stored. Screenshots stay beside the test for a look.

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/tests/SdlScreenFixture.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/RunCommand.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPExpertOptions.h"

#include <string>
#include <thread>

using testsupport::runCommand;

namespace {

std::string at(UView* view) {
    UPoint point(view->getFrame().getWidth() / 2, view->getFrame().getHeight() / 2);
    point = view->localToScreen(point);
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

UView* buttonTitled(UView* parent, const char* title) {
    for (UView* view = parent->getFirstSubview(); view; view = parent->getNextSubview(view))
        if (view->isKindOf("UTextButton") && view->getTitle() == title) return view;
    return nullptr;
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
