// Sliders, alerts and progress dialogs on real windows: the SDL backend on an
// Xvfb server of the test's own, driven by xdotool as a user would, with a
// screenshot (ImageMagick's import) of each in the folder "screenshots".

#include "testsupport/gui/SdlScreenFixture.h"

#include "collect/FSharedHolder.h"
#include "gui/controls/UKnob.h"
#include "gui/controls/USlider.h"
#include "gui/drawing/UColorSpace.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UProgressDialog.h"
#include "testsupport/RunCommand.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr const char* shotFolder { "screenshots" };

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// A screenshot of the whole screen; true when the file is there.
bool saveScreenshot(const std::string& name) {
    mkdir(shotFolder, 0755);
    const std::string file = std::string(shotFolder) + "/" + name + ".png";
    runCommand("import -window root '" + file + "'");
    struct stat info { };
    return stat(file.c_str(), &info) == 0 && info.st_size > 0;
}

class SdlControlsPeerTest : public SdlScreenFixture {
protected:
};

TEST_F(SdlControlsPeerTest, ASliderDraggedInEachMode) {
    auto* window = new TestWindow(URect(100, 100, 500, 300));
    window->show();
    FSharedHolder<UIntValue> value(new UIntValue(0, 200));
    auto* slider = new USlider(URect(20, 40, 236, 64), 0, value.get());
    window->addSubview(slider);
    ASSERT_TRUE(shownOnScreen(*window));
    struct Case {
        const char* name;
        int mode;
        int pressX;
        int releaseX;
        int low;
        int high;
    };
    // The thumb of 100 of 0..200 lies at x 100 to 116 of the slider.
    const Case cases[] { { "jump", USlider::modeJump, 150, 180, 170, 180 },
                         { "touch", USlider::modeTouch, 108, 58, 45, 55 },
                         { "ramp", USlider::modeRamp, 200, 200, 101, 200 } };
    for (const Case& c : cases) {
        value->setValue(100);
        FDefaultPool::getGlobal()->setInt(USlider::modeSection, USlider::modeKey, c.mode);
        controller->processPendingMessages();
        UPoint press(c.pressX, 12);
        UPoint release(c.releaseX, 12);
        slider->localToScreen(press);
        slider->localToScreen(release);
        ASSERT_TRUE(runBeside("xdotool mousemove " + at(press) + " mousedown 1 sleep 0.4 mousemove " + at(release) +
                              " sleep 0.8 mouseup 1"))
            << c.name;
        ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
        EXPECT_GE(value->getValue(), c.low) << c.name;
        EXPECT_LE(value->getValue(), c.high) << c.name;
        EXPECT_TRUE(saveScreenshot(std::string("slider-") + c.name));
    }
    FDefaultPool::getGlobal()->setInt(USlider::modeSection, USlider::modeKey, USlider::modeJump);
}

// The knob of 80 pixels (radius 40) on 0..200: its left is 33, its top 100
// and its right 166 in Circular mode.
TEST_F(SdlControlsPeerTest, AKnobTurnedInEachMode) {
    auto* window = new TestWindow(URect(100, 100, 500, 300));
    window->show();
    FSharedHolder<UIntValue> value(new UIntValue(0, 200));
    auto* knob = new UKnob(URect(40, 40, 120, 120), 0, value.get());
    window->addSubview(knob);
    ASSERT_TRUE(shownOnScreen(*window));
    struct Case {
        const char* name;
        int mode;
        std::vector<UPoint> path;
        int low;
        int high;
    };
    const Case cases[] {
        { "circular over the top", UKnob::modeCircular, { UPoint(2, 40), UPoint(40, 2), UPoint(78, 40) }, 160, 170 },
        { "relative a quarter turn back", UKnob::modeRelative, { UPoint(78, 40), UPoint(40, 2) }, 28, 38 },
        { "linear 20 right and 20 up", UKnob::modeLinear, { UPoint(40, 40), UPoint(60, 20) }, 136, 144 },
    };
    for (const Case& c : cases) {
        value->setValue(100);
        FDefaultPool::getGlobal()->setInt(UKnob::modeSection, UKnob::modeKey, c.mode);
        controller->processPendingMessages();
        std::string gesture = "xdotool";
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            UPoint point = c.path[i];
            knob->localToScreen(point);
            gesture += " mousemove " + at(point) + (i == 0 ? " mousedown 1" : "") + " sleep 0.4";
        }
        ASSERT_TRUE(runBeside(gesture + " mouseup 1")) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
        EXPECT_GE(value->getValue(), c.low) << c.name;
        EXPECT_LE(value->getValue(), c.high) << c.name;
        EXPECT_FALSE(value->isUserEditLocked()) << c.name;
        EXPECT_TRUE(saveScreenshot(std::string("knob-") + c.name));
    }
    FDefaultPool::getGlobal()->setInt(UKnob::modeSection, UKnob::modeKey, UKnob::modeCircular);
}

// Xvfb's 24-bit visual keeps four bytes a pixel: a true-colour screen.
TEST_F(SdlControlsPeerTest, AnX11ScreenIsTrueColour) {
    ASSERT_NE(UColorSpace::get(), nullptr);
    EXPECT_EQ(UColorSpace::get()->getColorCount(), UColorSpace::manyColors);
    EXPECT_EQ(UColorSpace::get()->getPalette(), nullptr);
    EXPECT_EQ(UColorSpace::get()->getBitsPerPixel(), 32);
}

TEST_F(SdlControlsPeerTest, AnAlertAnsweredWithReturnAndEscape) {
    struct Case {
        const char* key;
        int answer;
    };
    for (const Case& c : { Case { "Return", 1 }, Case { "Escape", 0 } }) {
        std::future<bool> user = std::async(std::launch::async, [c] {
            runCommand("xdotool search --sync --name 'Tarvex Test' windowfocus --sync");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const bool shot = saveScreenshot(std::string("alert-") + c.key);
            runCommand(std::string("xdotool key ") + c.key);
            return shot;
        });
        EXPECT_EQ(UAlert::show("Replace the take on track 3?", "Replace", "Keep", nullptr), c.answer) << c.key;
        EXPECT_TRUE(user.get());
    }
}

TEST_F(SdlControlsPeerTest, AbortPressedInARunningProgressDialog) {
    bool abort = false;
    auto* dialog = new UProgressDialog("Exporting", &abort, UProgressDialog::estimateFlag);
    dialog->setText("Writing the mixdown");
    dialog->setMax(1000);
    dialog->show();
    UPoint button(dialog->getAbortButton()->getWidth() / 2, dialog->getAbortButton()->getHeight() / 2);
    dialog->getAbortButton()->localToScreen(button);
    std::future<bool> user = std::async(std::launch::async, [button] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const bool shot = saveScreenshot("progress");
        runCommand("xdotool mousemove " + at(button) + " sleep 0.3 click 1");
        return shot;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int done = 0;
    while (!abort && std::chrono::steady_clock::now() < end) {
        dialog->setProgress(++done % 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(user.get());
    EXPECT_TRUE(abort) << "Abort raised the operation's flag";
    EXPECT_TRUE(dialog->wasAborted());
    dialog->destroy();
    controller->processPendingMessages();
}

}  // namespace
