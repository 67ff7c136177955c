// The DS2416 FX-Editor on a real screen: the SDL backend on an Xvfb server of the suite's
// own, its pixels read with ImageMagick and its slider dragged with xdotool.

#include "collect/FDependencies.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/tests/DS2416ScreenFixture.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416FXParamView.h"
#include "ds2416/windows/DS2416FXView.h"
#include "ds2416/windows/DS2416FXWindow.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/values/UValue.h"
#include "testsupport/RunCommand.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

constexpr const char* fxScreenTitle { "^DSP-Factory FX-Editor$" };
// The parameter row bitmap's fill.
constexpr const char* fxScreenRowColour { "srgb(140,144,150)" };

std::string fxScreenAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

class EffectsScreenPeerTest : public DS2416ScreenFixture {
protected:
    static void SetUpTestSuite() { startServer(1024, 768); }

    void SetUp() override {
        SdlScreenFixture::SetUp();
        openCard(1);
    }
    void TearDown() override {
        closeCard();
        DS2416FXView::releaseEffectBitmaps();
    }
    std::string grab(const std::string& file) { return measure(fxScreenTitle, file); }
    static std::string pixel(const std::string& file, const UPoint& point) {
        return runCommand("convert " + file + " -format '%[pixel:p{" + std::to_string(point.x) + "," +
                          std::to_string(point.y) + "}]' info: 2>/dev/null");
    }
};

TEST_F(EffectsScreenPeerTest, TheEditorShowsTheRowsOfItsTypeAndASliderDragReachesTheCard) {
    device->setEffectsWindowLocation(UPoint(60, 60));
    DS2416FXWindow* window = DS2416ConsolePanels::openEffectsEditor(device);
    ASSERT_TRUE(waitForWindow(fxScreenTitle));
    const std::string measured = grab("ds2416-fx-editor.png");
    const std::size_t x = measured.find('x');
    ASSERT_NE(x, std::string::npos) << measured;
    const int borderWidth = std::stoi(measured.substr(0, x)) - 490;
    const int borderHeight = std::stoi(measured.substr(x + 1)) - 268;
    EXPECT_EQ(borderWidth, borderHeight) << measured << ": 490 x 268 inside one border on every side";
    ASSERT_GE(borderWidth, 0) << measured;
    const UPoint inset(borderWidth / 2, borderWidth / 2);

    // Type 0 uses all fourteen rows; Tremolo three: the fourth row's place shows no row.
    const UPoint fourthRow(inset.x + 4 + 3, inset.y + 28 + 3 * 33 + 3);
    EXPECT_EQ(pixel("ds2416-fx-editor.png", fourthRow), fxScreenRowColour);
    window->getShownView()->getTypeMenu()->getValueObject()->userSetValue(17);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    grab("ds2416-fx-tremolo.png");
    EXPECT_NE(pixel("ds2416-fx-tremolo.png", fourthRow), fxScreenRowColour);
    EXPECT_EQ(pixel("ds2416-fx-tremolo.png", UPoint(fourthRow.x, fourthRow.y - 3 * 33)), fxScreenRowColour);

    // Drag the first parameter's handle to the right; the card hears a new value.
    DS2416FXParamView* row = window->getShownView()->getParamView(0);
    UBitmapSlider* slider = nullptr;
    for (UView* view = row->getFirstSubview(); view && !slider; view = row->getNextSubview(view))
        slider = dynamic_cast<UBitmapSlider*>(view);
    ASSERT_NE(slider, nullptr);
    UValue* value = slider->getValueObject();
    const int before = sim().board(0).effects[0].parameters[0];
    URect thumb;
    slider->getThumbRect(thumb, value->getNormalized());
    UPoint from((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    slider->localToScreen(from);
    const UPoint to(from.x + 60, from.y);
    ASSERT_TRUE(runBeside("xdotool mousemove " + fxScreenAt(from) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                          fxScreenAt(UPoint(from.x + 30, from.y)) + " sleep 0.3 mousemove " + fxScreenAt(to) +
                          " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return sim().board(0).effects[0].parameters[0] != before; }))
        << "the simulator's parameter stays " << before;
    EXPECT_GT(value->getValue(), before) << "dragged right";
    EXPECT_EQ(sim().board(0).effects[0].parameters[0], value->getValue());
}

}  // namespace
