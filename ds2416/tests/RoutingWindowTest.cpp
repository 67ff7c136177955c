// The output patchbay window: one patchbay and one clock view per board, their controls on
// the routing and word-clock channels' values, and the clock buttons against the card.

#include "collect/CmText.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/DS2416Routing.h"
#include "ds2416/DS2416Wordclock.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416ClockSelectionValue.h"
#include "ds2416/windows/DS2416ClockView.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416RoutingOutputView.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "ds2416/windows/DS2416RoutingWindow.h"
#include "ds2416/windows/DS2416VariClockView.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/URowColumn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416;

namespace ds2416test {
namespace {

constexpr std::int64_t routingWindowTickTime { 50'000'000 };

class RoutingWindowTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
    }
    void TearDown() override {
        if (device) device->deactivate();
        pump();
        DS2416RoutingView::releaseRoutingBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
        DS2416Test::TearDown();
    }
    // The window the Devices menu's panel opens.
    DS2416RoutingWindow* openPanel() {
        for (int i = 0; i < studio->getPanelMakerCount(); ++i) {
            CmText name;
            if (studio->getPanelMakerName(i, name) && name == DS2416ConsolePanels::routingName)
                return dynamic_cast<DS2416RoutingWindow*>(studio->openPanel(studio->getPanelMaker(i), true));
        }
        return nullptr;
    }
    // The clicks a user makes with the mouse.
    static void press(UView* control) { control->mouseDown(UPoint(2, 2)); }
    // Frame ticks: the channels' and the views' idle tasks run, then the notifications.
    void idle() { runFor(routingWindowTickTime); }

    const UResModule* savedModule { nullptr };
};

std::string routingRectText(const URect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

std::string routingPointText(const UPoint& point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

template <class T>
std::vector<T*> routingSubviewsOf(const UView* view) {
    std::vector<T*> found;
    for (UView* child = view->getFirstSubview(); child; child = view->getNextSubview(child)) {
        if (auto* each = dynamic_cast<T*>(child)) found.push_back(each);
    }
    return found;
}

class RoutingWindowBoardsTest : public RoutingWindowTest, public ::testing::WithParamInterface<int> { };

TEST_P(RoutingWindowBoardsTest, ShowsPatchbaysThenClocksInListOrderAtAFixedSize) {
    const int boards = GetParam();
    ASSERT_NE(start(boards), nullptr);
    DS2416RoutingWindow* window = openPanel();
    ASSERT_NE(window, nullptr) << "the routing panel is in the Devices menu";
    pump();
    EXPECT_STREQ(window->getTitle().getChars(), "DSP-Factory Output Patchbay");

    std::vector<int> shown;
    for (UView* view : window->getViews()) {
        if (auto* patchbay = dynamic_cast<DS2416RoutingView*>(view))
            shown.push_back(patchbay->getRouting()->getChannelId());
        if (auto* clock = dynamic_cast<DS2416ClockView*>(view)) shown.push_back(clock->getWordclock()->getChannelId());
    }
    const std::vector<int> expected = boards == 1 ? std::vector<int> { 86, 88 } : std::vector<int> { 86, 87, 88, 89 };
    EXPECT_EQ(shown, expected) << "patchbay 1, patchbay 2, clock 1, clock 2";
    ASSERT_EQ(window->getRow()->getSubviewCount(), 2 * boards);
    int index = 0;
    for (UView* view = window->getRow()->getFirstSubview(); view; view = window->getRow()->getNextSubview(view))
        EXPECT_EQ(view, window->getViews()[static_cast<std::size_t>(index++)]) << "the row keeps the list's order";

    const int width = boards * (164 + 120);
    EXPECT_EQ(window->getWidth(), width);
    EXPECT_EQ(window->getHeight(), 296);
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(routingRectText(limits), routingRectText(URect(width, 296, width, 296)));
    window->setSize(UPoint(width + 100, 400));
    pump();
    EXPECT_EQ(window->getWidth(), width) << "not resizable";
    EXPECT_EQ(window->getHeight(), 296);

    DS2416RoutingWindow* second = openPanel();
    EXPECT_NE(second, window) << "the panel opens a further window each time";
    pump();
    device->deactivate();
    pump();
    EXPECT_EQ(UDesktop::get()->findWindow("DS2416RoutingWindow", nullptr), nullptr)
        << "deactivation closes every patchbay window";
    device = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Boards, RoutingWindowBoardsTest, ::testing::Values(1, 2));

TEST_F(RoutingWindowTest, PatchbayRowsReachPastTheViewAndTheirMenusChooseTheCardsSources) {
    ASSERT_NE(start(2), nullptr);
    auto* routing = static_cast<DS2416Routing*>(channel(87));
    FSharedHolder<DS2416RoutingView> view(static_cast<DS2416RoutingView*>(routing->openWindow(7)));
    ASSERT_NE(view.get(), nullptr) << "every kind opens the patchbay";
    EXPECT_EQ(routingRectText(view->getFrame()), routingRectText(URect(0, 0, 164, 296)));
    const std::vector<DS2416RoutingOutputView*> rows = routingSubviewsOf<DS2416RoutingOutputView>(view.get());
    ASSERT_EQ(rows.size(), 14u);
    for (int output = 0; output < 14; ++output) {
        const DS2416RoutingOutputView* row = rows[static_cast<std::size_t>(output)];
        EXPECT_EQ(routingRectText(row->getFrame()), routingRectText(URect(8, 8 + 20 * output, 176, 23 + 20 * output)))
            << output;
        const std::vector<ULabel*> labels = routingSubviewsOf<ULabel>(row);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_STREQ(labels[0]->getTitle().getChars(), routing->nameOfTag(output));
        const std::vector<DS2416MenuControl*> menus = routingSubviewsOf<DS2416MenuControl>(row);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(routingRectText(menus[0]->getFrame()), routingRectText(URect(58, 0, 137, 15)));
        EXPECT_EQ(menus[0]->getValueObject(), routing->getParameter(output));
    }
    EXPECT_GT(rows[0]->getFrame().right, view->getWidth()) << "the rows reach x = 176, past the view's 164";

    int remembered = 0;
    int min = 0;
    UMenu* choices = routingSubviewsOf<DS2416MenuControl>(rows[9])[0]->buildChoices(remembered, min);
    std::vector<std::string> texts;
    for (int i = 0; i < choices->getItemCount(); ++i) texts.emplace_back(choices->getItemAt(i)->getText().getChars());
    choices->release();
    EXPECT_EQ(texts, (std::vector<std::string> { "Bus 1/2", "Bus 3/4", "Bus 5/6", "Bus 7/8", "Aux 1/2", "Aux 3/4",
                                                 "Aux 5/6", "Stereo" }));
    EXPECT_EQ(remembered, 7) << "S/PDIF starts on the stereo mix";

    // The menu's choice is the user's edit of the channel's value: board 2's card hears it.
    routingSubviewsOf<DS2416MenuControl>(rows[9])[0]->getValueObject()->userSetValue(2);
    EXPECT_EQ(sim().board(1).outpatch[9], 2);
    EXPECT_EQ(sim().board(0).outpatch[9], 7);
}

TEST_F(RoutingWindowTest, ClockButtonsChooseTheSourceAndARefusedOneSpringsBackInTheWindow) {
    defaults->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 1);
    ASSERT_EQ(DS2416Device::loadCardLibrary(), 0);
    sim().board(0).clock = 2;
    sim().board(0).clockSelectable[5] = false;
    ASSERT_NE(start(1), nullptr);
    DS2416RoutingWindow* window = DS2416RoutingWindow::open(device);
    pump();
    auto* clock = dynamic_cast<DS2416ClockView*>(window->getViews().at(1));
    ASSERT_NE(clock, nullptr);
    UValue* source = value(88, DS2416Wordclock::clockSourceTag);
    // Which buttons are lit, source 1 first.
    auto lit = [&] {
        std::string shown;
        for (int k = 1; k <= 8; ++k) shown += clock->getSourceButton(k)->isAtMaximum() ? '1' : '0';
        return shown;
    };
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(clock->getSelection(k)->getMax(), k);
        EXPECT_EQ(clock->getSelection(k)->getTag(), k);
    }
    EXPECT_EQ(lit(), "01000000") << "the card's source is lit";

    sim().setLogging(true);
    press(clock->getSourceButton(6));
    pump();
    EXPECT_EQ(sim().board(0).clock, 6);
    EXPECT_EQ(source->getValue(), 6);
    EXPECT_EQ(lit(), "00000100");

    press(clock->getSourceButton(5));
    EXPECT_EQ(source->getValue(), 6) << "a refused source springs back at once";
    EXPECT_EQ(sim().board(0).clock, 6);
    EXPECT_EQ(sim().callsOf("SetClock").size(), 1u) << "the refused source never reaches the card";
    idle();
    EXPECT_EQ(lit(), "00000100") << "the idle tick lights the card's source again";

    press(clock->getSourceButton(6));
    pump();
    EXPECT_EQ(sim().board(0).clock, 6) << "the current source's button changes nothing on the card";
    EXPECT_EQ(lit(), "00000100");

    // A change made on the card shows at the next idle tick, unless the user holds the source.
    sim().board(0).clock = 3;
    idle();
    EXPECT_EQ(lit(), "00100000");
    source->lockUserEdit();
    sim().board(0).clock = 8;
    idle();
    EXPECT_EQ(lit(), "00100000");
    source->unlockUserEdit();
    idle();
    EXPECT_EQ(lit(), "00000001");

    // A button whose value the user holds passes nothing on.
    const std::size_t calls = sim().callsOf("SetClock").size();
    clock->getSelection(1)->lockUserEdit();
    clock->getSelection(1)->userSetValue(1);
    clock->getSelection(1)->unlockUserEdit();
    EXPECT_EQ(sim().callsOf("SetClock").size(), calls);
    EXPECT_EQ(source->getValue(), 8);
}

TEST_F(RoutingWindowTest, ClockViewShowsTheChannelsRateVariSpeedAndFormat) {
    ASSERT_NE(start(2), nullptr);
    DS2416BaseChannel* wordclock = channel(89);
    FSharedHolder<DS2416ClockView> clock(static_cast<DS2416ClockView*>(wordclock->openWindow(0)));
    ASSERT_NE(clock.get(), nullptr);
    EXPECT_EQ(routingRectText(clock->getFrame()), routingRectText(URect(0, 0, 120, 296)));

    std::vector<std::string> labels;
    for (ULabel* label : routingSubviewsOf<ULabel>(clock.get())) labels.emplace_back(label->getTitle().getChars());
    EXPECT_EQ(labels, (std::vector<std::string> { "FS Detected", "Int. 44.1 kHz", "Int. 48 kHz", "Ext. SI", "Ext. IOA",
                                                  "Ext. IOB", "Ext. S/PDIF", "Vari. 44.1 kHz", "Vari. 48 kHz",
                                                  "S/PDIF Prof." }));
    const std::vector<UValueBox*> boxes = routingSubviewsOf<UValueBox>(clock.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getValueObject(), wordclock->getParameter(DS2416Wordclock::frequencyTag));
    EXPECT_EQ(routingRectText(boxes[0]->getFrame()), routingRectText(URect(8, 228, 45, 239)));

    const std::vector<DS2416VariClockView*> vari = routingSubviewsOf<DS2416VariClockView>(clock.get());
    ASSERT_EQ(vari.size(), 1u);
    EXPECT_EQ(routingRectText(vari[0]->getFrame()), routingRectText(URect(8, 190, 102, 220)))
        << "as wide as its title reaches";
    const std::vector<UBitmapKnob*> knobs = routingSubviewsOf<UBitmapKnob>(vari[0]);
    ASSERT_EQ(knobs.size(), 1u);
    EXPECT_EQ(knobs[0]->getValueObject(), wordclock->getParameter(DS2416Wordclock::variSpeedTag));
    knobs[0]->getValueObject()->userSetValue(-100);
    EXPECT_EQ(sim().board(1).variFs, -100);

    const std::vector<USwitch*> switches = routingSubviewsOf<USwitch>(clock.get());
    ASSERT_EQ(switches.size(), 1u) << "the source buttons sit in their radio group";
    EXPECT_EQ(switches[0]->getStyle(), 0x301);
    const int format = sim().board(1).doFormat;
    press(switches[0]);
    EXPECT_EQ(sim().board(1).doFormat, 1 - format) << "the format switch toggles the card's digital output";

    sim().board(1).fsData = 44100;
    idle();
    EXPECT_EQ(boxes[0]->getValueObject()->getValue(), 44100) << "the detected rate follows the card";
}

TEST_F(RoutingWindowTest, TheWindowRemembersWhereItWasMovedAndTakesNoKeys) {
    ASSERT_NE(start(1), nullptr);
    DS2416RoutingWindow* window = DS2416RoutingWindow::open(device);
    pump();
    UPoint location;
    window->getLocation(location);
    EXPECT_EQ(routingPointText(location), routingPointText(UPoint(400, 200))) << "the device's starting place";
    window->setLocation(UPoint(300, 250));
    pump();
    EXPECT_EQ(routingPointText(device->getRoutingWindowLocation()), routingPointText(UPoint(300, 250)));
    EXPECT_FALSE(window->keyDown(UKeyCode()));
    window->close();
    pump();
    idle();
    DS2416RoutingWindow* again = DS2416RoutingWindow::open(device);
    pump();
    again->getLocation(location);
    EXPECT_EQ(routingPointText(location), routingPointText(UPoint(300, 250)))
        << "the next window opens where the last was moved to";
}

}  // namespace
}  // namespace ds2416test
