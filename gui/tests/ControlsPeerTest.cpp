// Controls in real windows on an Xvfb server of the test's own, driven by
// xdotool as a person would: typing into a dialog's edit, Escape, a click on
// a check box and a choice in an option menu. Screenshots of each state go
// to the test's temporary folder (ImageMagick's import).

#include "testsupport/gui/SdlScreenFixture.h"

#include "collect/FMessage.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UModalDialog.h"
#include "testsupport/RunCommand.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

using testsupport::runCommand;

namespace {

std::string at(const UView* view, int x, int y) {
    UPoint point(x, y);
    view->localToScreen(point);
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string shotPath(const char* name) {
    return (std::filesystem::path(testing::TempDir()) / (std::string("controls-") + name + ".png")).string();
}

std::string screenshot(const char* name) {
    return "import -window root '" + shotPath(name) + "'";
}

bool hasPicture(const char* name) {
    std::error_code error;
    return std::filesystem::file_size(shotPath(name), error) > 0 && !error;
}

// Starts a shell script once, on the first timer message after the dialog is up.
class ScriptStarter : public CmObject {
public:
    std::function<std::string()> script;
    std::future<std::string> running;
    int handleMessage(FMessage*) override {
        if (!running.valid()) {
            const std::string command = script();
            running = std::async(std::launch::async, [command] { return runCommand(command); });
        }
        return 1;
    }
};

class ControlsPeerTest : public SdlScreenFixture {
protected:
};

}  // namespace

TEST_F(ControlsPeerTest, TypingIntoADialogsFloatEditAndEscapeLeaveTheValueAsTyped) {
    auto* dialog = new UModalDialog(URect(200, 150, 560, 330), 0, "Edit Peer");
    dialog->addOkCancelButtons(1, -1, nullptr);
    auto* value = new UFloatValue(0.0f, 100.0f);
    auto* edit = new UTextEdit(URect(20, 20, 320, 44), UTextDisplay::framed, value, "Gain", 120);
    value->release();
    dialog->addSubview(edit);
    ScriptStarter starter;
    starter.script = [&] {
        const std::string field = at(edit, edit->getWidth() / 2, edit->getHeight() / 2);
        return "xdotool mousemove " + field + " click 1; sleep 0.5; xdotool type --delay 80 '12,5'; sleep 0.3; " +
               screenshot("typed") + "; xdotool key Return; sleep 0.5; " + screenshot("committed") +
               "; xdotool mousemove " + field + " click 1; sleep 0.5; xdotool type --delay 80 '77'; sleep 0.3; " +
               screenshot("escaping") + "; xdotool key Escape; echo done";
    };
    UTimer* timer = controller->createTimer(&starter, 0, 200);
    dialog->run();
    controller->destroyTimer(timer);
    ASSERT_TRUE(starter.running.valid());
    EXPECT_NE(starter.running.get().find("done"), std::string::npos);
    EXPECT_FLOAT_EQ(value->getFloat(), 12.5f) << "12,5 and Return, then Escape left it";
    EXPECT_FALSE(controller->isInModalLoop()) << "Escape closed the dialog";
    for (const char* name : { "typed", "committed", "escaping" }) EXPECT_TRUE(hasPicture(name)) << name;
    dialog->release();
}

TEST_F(ControlsPeerTest, AClickChecksABoxAndAMenuChoiceChangesItsValue) {
    auto* window = new TestWindow(URect(200, 150, 600, 400), TestWindow::defaultStyle, "Controls Peer");
    window->show();
    auto* box = new UCheckBox(URect(20, 20, 200, 40), nullptr, "Loop playback");
    window->addSubview(box);
    auto* choice = new UIntValue(0, 3);
    auto* menu = new UOptionMenu(URect(20, 60, 140, 82), UTextDisplay::framed, choice, nullptr, -1);
    choice->release();
    window->addSubview(menu);
    ASSERT_TRUE(pumpUntil(
        [&] { return !runCommand("xdotool search --onlyvisible --name '^Controls Peer$' 2>/dev/null").empty(); }));
    runCommand(screenshot("unchecked"));
    runCommand("xdotool mousemove " + at(box, 6, box->getHeight() / 2) + " click 1");
    ASSERT_TRUE(pumpUntil([&] { return box->getValue() == 1; }));
    pumpFor(300);
    runCommand(screenshot("checked"));

    const std::string open = "xdotool mousemove " + at(menu, menu->getWidth() - 4, menu->getHeight() / 2) +
                             " click 1; sleep 0.6; " + screenshot("menu-open") +
                             "; xdotool key Down Down Down Return; echo done";
    std::future<std::string> chosen = std::async(std::launch::async, [open] { return runCommand(open); });
    ASSERT_TRUE(pumpUntil([&] { return chosen.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(pumpUntil([&] { return choice->getValue() == 2; })) << choice->getValue();
    runCommand(screenshot("chosen"));
    for (const char* name : { "unchecked", "checked", "menu-open", "chosen" }) EXPECT_TRUE(hasPicture(name)) << name;
}
