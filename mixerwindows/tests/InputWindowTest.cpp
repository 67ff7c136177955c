// The inputs window: a row per pair of driver input ports, the fixed width, the pair switch
// that asks before a used pair goes off, and the labels the channels' input menus show.

#include "testsupport/gui/WindowFixture.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextEdit.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "mixerwindows/JQInputRow.h"
#include "mixerwindows/JQInputWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

using testsupport::EngineSession;

namespace zsp::test {

namespace {

EngineSession::Options inputPorts(int ports) {
    EngineSession::Options options;
    options.inputPorts = ports;
    return options;
}

class InputWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        mixer = ZSPMixerDevice::global();
        createHostBusses();
        AMixerHostLink::startUp();
        JQInputWindow::startUp();
    }
    void TearDown() override {
        desktop->destroyWindowsOfClass("JQInputWindow");
        pump();
        JQInputWindow::shutDown();
        AMixerHostLink::shutDown();
        deleteHostBusses();
        ZSPMixerDevice::shutDown();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    std::vector<JQInputRow*> rowsOf(const UView& view) const {
        std::vector<JQInputRow*> rows;
        for (UView* child = view.getFirstSubview(); child != nullptr; child = view.getNextSubview(child)) {
            if (auto* row = dynamic_cast<JQInputRow*>(child)) rows.push_back(row);
            for (JQInputRow* inner : rowsOf(*child)) rows.push_back(inner);
        }
        return rows;
    }

    EngineSession session { inputPorts(8) };
    ZSPMixerDevice* mixer { nullptr };
    const UResModule* savedModule { nullptr };
};

}  // namespace

TEST_F(InputWindowTest, EightPortsGiveFourRowsInAWindowOfFixedWidth) {
    auto* window = dynamic_cast<JQInputWindow*>(mixer->openWindow(ZSPMixerDevice::inputsWindow));
    ASSERT_NE(window, nullptr);
    pump();
    EXPECT_STREQ(window->getTitle().getChars(), "ZSP Inputs");
    const std::vector<JQInputRow*> rows = rowsOf(*window);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->getPort(), static_cast<int>(2 * i));
    UPoint size;
    window->getSize(size);
    EXPECT_EQ(size, UPoint(430, 190));
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits, URect(430, 26, 430, 190));
    window->setSize(UPoint(600, 120));
    pump();
    window->getSize(size);
    EXPECT_EQ(size.x, 430) << "neither wider nor narrower";
    EXPECT_FALSE(window->keyDown(UKeyCode())) << "keys go on to the program";
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::inputsWindow), window) << "one window";
}

TEST_F(InputWindowTest, AUsedPairAsksBeforeItGoesOff) {
    AHostBusses* busses = AHostBusses::global();
    ASSERT_NE(busses, nullptr);
    busses->activateInputPair(2);
    busses->applyPorts(false);
    ASSERT_TRUE(busses->isInputActive(2));
    auto* window = dynamic_cast<JQInputWindow*>(mixer->openWindow(ZSPMixerDevice::inputsWindow));
    ASSERT_NE(window, nullptr);
    JQInputRow* row = rowsOf(*window)[1];
    ASSERT_EQ(row->getSwitchValue()->getValue(), 1);
    const int activeIndex = busses->isInputActive(0) ? 2 : 0;
    ASSERT_TRUE(busses->setChannelInput(0, activeIndex)) << "channel 1 records from port 3";

    struct Case {
        int button;
        int switchAfter;
    };
    for (const Case& c : { Case { 2, 1 }, Case { 1, 0 } }) {
        std::vector<std::string> questions;
        {
            ModalScript script(controller, [&questions, &c](UWindow* front) {
                if (auto* alert = dynamic_cast<UAlert*>(front)) {
                    questions.emplace_back(alert->getText().getChars());
                    alert->getButton(c.button)->getValueObject()->userSetValue(1);
                }
            });
            row->getSwitchValue()->userSetValue(0);
        }
        EXPECT_EQ(questions.size(), 1u) << "asked once";
        EXPECT_EQ(row->getSwitchValue()->getValue(), c.switchAfter) << c.button;
        EXPECT_EQ(busses->isInputActive(2), c.switchAfter == 1) << c.button;
    }
}

TEST_F(InputWindowTest, ALabelNamesTheInputAndAnEmptyOneIsRefused) {
    auto* window = dynamic_cast<JQInputWindow*>(mixer->openWindow(ZSPMixerDevice::inputsWindow));
    ASSERT_NE(window, nullptr);
    AHostBusses* busses = AHostBusses::global();
    JQInputRow* row = rowsOf(*window)[0];
    UTextEdit* second = row->getLabelEdit(1);
    second->getValueObject()->fromString("Vocal Mic");
    EXPECT_EQ(busses->getInputName(1), "Vocal Mic");
    second->getValueObject()->fromString("");
    EXPECT_EQ(busses->getInputName(1), "Vocal Mic") << "the old label stays";
    CmText shown;
    second->getText(shown);
    EXPECT_STREQ(shown.getChars(), "Vocal Mic");
}

TEST_F(InputWindowTest, AnOpenWindowShowsThePairsOfMixerSettingsReadWithABusTable) {
    AHostBusses* busses = AHostBusses::global();
    ASSERT_NE(busses, nullptr);
    busses->activateInputPair(2);
    busses->applyPorts(false);
    ASSERT_TRUE(busses->isInputActive(2));
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    stored->swap = 1;
    {
        FStreamArchive archive(stored.get(), true);
        ASSERT_TRUE(mixer->writeTo(&archive));
    }

    ASSERT_TRUE(busses->deactivateInputPair(2, true));
    busses->applyPorts(false);
    auto* window = dynamic_cast<JQInputWindow*>(mixer->openWindow(ZSPMixerDevice::inputsWindow));
    ASSERT_NE(window, nullptr);
    pump();
    ASSERT_EQ(rowsOf(*window)[1]->getSwitchValue()->getValue(), 0);

    stored->rewind();
    {
        FStreamArchive archive(stored.get(), false);
        ASSERT_TRUE(mixer->readFrom(&archive));
    }
    pump();
    ASSERT_TRUE(busses->isInputActive(2)) << "the settings brought the pair back";
    const std::vector<JQInputRow*> rows = rowsOf(*window);
    ASSERT_EQ(rows.size(), 4u) << "rebuilt, not added to";
    EXPECT_EQ(rows[1]->getSwitchValue()->getValue(), 1) << "the open window shows it";
}

}  // namespace zsp::test
