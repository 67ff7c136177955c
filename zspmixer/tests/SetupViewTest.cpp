// The engine's setup page and its expert settings on the headless window system, with the
// deck open on step-mode drivers: what the controls show from the stored settings and the
// engine's answers, "Apply" storing them and resetting the engine, the driver switch asked
// for in an alert, the control panel, and the expert dialog's defaults, OK and Cancel.

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetupDialog.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/grid/UStringList.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPExpertOptions.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPRecordDialog.h"
#include "zspmixer/ZSPRecordFilesPanel.h"
#include "zspmixer/ZSPSetupView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// A step-mode interface with a word clock input, direct monitoring and a control panel;
// it refuses to open while the test says so.
struct ClockedState {
    bool refuse { false };
    int panelsOpened { 0 };
};
ClockedState clocked;

class ClockedDriver : public zsp::NullDriver {
public:
    std::string name() const override { return "Clocked"; }
    bool open(int sampleRate, int blockSize) override {
        return !clocked.refuse && zsp::NullDriver::open(sampleRate, blockSize);
    }
    std::string lastError() const override { return clocked.refuse ? "The word clock is lost." : ""; }
    int clockSources() const override { return 2; }
    std::string clockSourceName(int index) const override { return index == 0 ? "Internal" : "Word Clock"; }
    bool selectClockSource(int index) override { return index == 0 || index == 1; }
    bool canMonitorDirectly() const override { return true; }
    bool openControlPanel() override { return ++clocked.panelsOpened > 0; }
};

const bool clockedRegistered = zsp::DriverRegistry::add(
    "Clocked", 950, [](const std::string&) { return std::unique_ptr<zsp::AudioDriver>(new ClockedDriver); },
    [] { return std::vector<std::string> { "Clocked" }; });

class ListeningDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

class EngineSetup : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        clocked = ClockedState {};
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        zsp::NullDriver::configure(null);
        storeText(ZSPDeck::driverKey, "Null");
        ZSPMixerDevice::startUp();
        deck = new ListeningDeck;
    }
    void TearDown() override {
        view.reset();
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
        WindowTest::TearDown();
    }
    void storeText(const char* key, const char* text) {
        studio.writeObjectSetting(ZSPDeck::deviceName, key, new CmString(text));
    }
    void storeInt(const char* key, int value) { studio.writeIntSetting(ZSPDeck::deviceName, key, value); }
    bool stored(const char* key, std::int32_t& value) const {
        return studio.readIntSetting(ZSPDeck::deviceName, key, value);
    }
    std::int32_t storedInt(const char* key) const {
        std::int32_t value = -99;
        stored(key, value);
        return value;
    }
    std::string storedText(const char* key) const {
        CmObject* object = studio.readObjectSetting(ZSPDeck::deviceName, key);
        return object && object->isKindOf("CmString") ? static_cast<CmString*>(object)->getChars() : "";
    }
    // The deck open, then its page as the Device Setup dialog asks for it.
    ZSPSetupView* openPage() {
        EXPECT_TRUE(deck->activate());
        view.reset(deck->openWindow(ZSPDeck::setupViewKind));
        EXPECT_TRUE(view && view->isKindOf("ZSPSetupView"));
        return static_cast<ZSPSetupView*>(view.get());
    }
    static std::string itemText(UOptionMenu* menu) {
        CmText text;
        menu->getValueObject()->toString(text);
        return text.getChars();
    }
    static UTextButton* button(UWindow* window, const char* title) {
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
            if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
        return nullptr;
    }

    PStudio studio;
    TGTransport transport;
    ListeningDeck* deck { nullptr };
    FSharedHolder<CmObject> view;
};

}  // namespace

TEST(EngineSetupSizes, AStoredDiskBufferSizeSelectsTheFirstSizeNotBelowIt) {
    const std::pair<int, int> cases[] { { 100000, 4 }, { 131072, 4 }, { 32768, 0 },  { 32769, 1 },
                                        { 1, 0 },      { 262144, 5 }, { 300000, -1 } };
    for (const auto& [bytes, index] : cases) EXPECT_EQ(ZSPSetupView::bufferSizeIndex(bytes), index) << bytes;
}

TEST_F(EngineSetup, ThePageShowsTheStoredSettingsAndWhatTheEngineAnswers) {
    storeInt(ZSPDeck::channelMemoryKey, 6);
    storeInt(ZSPDeck::diskBufferSizeKey, 100000);
    storeInt(ZSPDeck::releaseHardwareKey, 1);
    ZSPSetupView* page = openPage();
    EXPECT_EQ(page->getFrame().getWidth(), ZSPSetupView::viewWidth);
    EXPECT_EQ(page->getFrame().getHeight(), ZSPSetupView::viewHeight);
    EXPECT_EQ(page->getBufferCountBox()->getValue(), 6);
    EXPECT_EQ(itemText(page->getBufferSizeMenu()), "128 KB") << "the first size not below 97.6 KB";
    const std::vector<std::string>& drivers = page->getDriverNames();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "Null"), drivers.end());
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "Clocked"), drivers.end());
    EXPECT_EQ(itemText(page->getDriverMenu()), "Null") << "the driver running";
    EXPECT_EQ(page->getClockSourceNames(), std::vector<std::string> { "Internal" });
    EXPECT_EQ(page->getReleaseBox()->getValue(), 1);
    EXPECT_EQ(page->getDirectMonitorBox()->getValue(), 0) << "the Null driver cannot monitor";
    EXPECT_FALSE(page->getDirectMonitorBox()->getValueObject()->isEnabled());
    EXPECT_FALSE(page->isChanged());

    // On the interface with a word clock: the stored source and direct monitoring (on when absent).
    storeText(ZSPDeck::driverKey, "Clocked");
    storeText(ZSPDeck::clockSourceKey, "Word Clock");
    storeInt(ZSPDeck::diskBufferSizeKey, 300000);
    ASSERT_TRUE(deck->switchDriver("Clocked"));
    ZSPSetupView second(deck);
    EXPECT_EQ(itemText(second.getDriverMenu()), "Clocked");
    EXPECT_EQ(second.getClockSourceNames(), (std::vector<std::string> { "Internal", "Word Clock" }));
    EXPECT_EQ(itemText(second.getClockSourceMenu()), "Word Clock");
    EXPECT_EQ(second.getDirectMonitorBox()->getValue(), 1);
    EXPECT_TRUE(second.getDirectMonitorBox()->getValueObject()->isEnabled());
    EXPECT_EQ(second.getBufferSizeMenu()->getValue(), 0) << "no size fits: the menu keeps its first item";
    EXPECT_EQ(deck->openWindow(0), nullptr);
}

TEST_F(EngineSetup, ApplyStoresTheControlsAndResetsTheEngineWithThem) {
    storeText(ZSPDeck::driverKey, "Clocked");
    storeInt(ZSPDeck::directMonitorKey, 1);
    ZSPSetupView* page = openPage();
    page->getBufferCountBox()->getValueObject()->userSetValue(5);
    EXPECT_TRUE(page->isChanged()) << "any other control marks the page changed";
    page->getBufferSizeMenu()->getValueObject()->userSetValue(5);
    page->getClockSourceMenu()->getValueObject()->userSetValue(1);
    page->getDirectMonitorBox()->getValueObject()->userSetValue(0);
    zsp::VeCallLog log;
    FSharedHolder<FMessage> apply(new FMessage(ZSPSetupView::applyMessage));
    EXPECT_EQ(page->handleMessage(apply.get()), 1);
    EXPECT_EQ(storedInt(ZSPDeck::channelMemoryKey), 5);
    EXPECT_EQ(storedInt(ZSPDeck::diskBufferSizeKey), 256 * 1024);
    EXPECT_EQ(storedText(ZSPDeck::clockSourceKey), "Word Clock");
    EXPECT_EQ(storedInt(ZSPDeck::releaseHardwareKey), 0);
    EXPECT_EQ(storedInt(ZSPDeck::directMonitorKey), 0);
    EXPECT_FALSE(page->isChanged());
    // The reset reads them: five buffers of 256 KB a port, the word clock, no direct monitoring.
    EXPECT_EQ(log.callsTo("VE_resetQORNDriver").size(), 1u);
    const auto memory = log.callsTo("VE_setIoMemory");
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.back().integer(1), 256 * 1024);
    const auto clock = log.callsTo("VE_setClockSource");
    ASSERT_FALSE(clock.empty());
    EXPECT_EQ(clock.back().integer(0), 1);
    const auto monitor = log.callsTo("VE_setQORNMonitor");
    ASSERT_FALSE(monitor.empty());
    EXPECT_EQ(monitor.back().integer(0), 0);

    // Apply without a change still resets the engine.
    log.clear();
    page->apply();
    EXPECT_EQ(log.callsTo("VE_resetQORNDriver").size(), 1u);
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(page->handleMessage(other.get()), 0);
}

TEST_F(EngineSetup, ChoosingADriverAsksFirstAndSwitchesOnlyOnSwitch) {
    struct Case {
        const char* pressed;
        bool refuse;
        const char* running;
        const char* stored;
        bool alerted;
    };
    const Case cases[] { { "Keep", false, "Null", "Null", false },
                         { "Switch", false, "Clocked", "Clocked", false },
                         { "Switch", true, "Null", "Clocked", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pressed) + (c.refuse ? ", refusing" : ""));
        storeText(ZSPDeck::driverKey, "Null");
        if (deck->isEngineOpen()) {
            ASSERT_TRUE(deck->switchDriver("Null"));
        }
        deck->alerts.clear();
        clocked.refuse = c.refuse;
        ZSPSetupView* page = openPage();
        std::string question;
        ModalScript script(controller, [&](UWindow* front) {
            ASSERT_TRUE(front->isKindOf("UAlert"));
            auto* alert = static_cast<UAlert*>(front);
            question = alert->getText().getChars();
            alert->getButton(std::string(c.pressed) == "Switch" ? 1 : 2)->getValueObject()->userSetValue(1);
        });
        const int clockedItem =
            static_cast<int>(std::find(page->getDriverNames().begin(), page->getDriverNames().end(), "Clocked") -
                             page->getDriverNames().begin());
        page->getDriverMenu()->getValueObject()->userSetValue(clockedItem);
        EXPECT_EQ(question, "Do you want to switch the QORN driver?");
        EXPECT_EQ(storedText(ZSPDeck::driverKey), c.stored);
        EXPECT_EQ(deck->getEngine().currentDriverName(), c.running);
        EXPECT_EQ(itemText(page->getDriverMenu()), c.running) << "the page shows the driver running afterwards";
        EXPECT_EQ(!deck->alerts.empty(), c.alerted);
        if (c.alerted) {
            EXPECT_EQ(deck->alerts.front(), "The word clock is lost.");
        }
    }
}

TEST_F(EngineSetup, TheControlPanelButtonStopsTheTransportAndOpensTheDriversPanel) {
    storeText(ZSPDeck::driverKey, "Clocked");
    ZSPSetupView* page = openPage();
    transport.start();
    ASSERT_EQ(transport.getRequestedState(), TGTransport::running);
    zsp::VeCallLog log;
    page->getControlPanelButton()->press();
    EXPECT_EQ(clocked.panelsOpened, 1);
    EXPECT_EQ(log.callsTo("VE_callQORNControlPanel").size(), 1u);
    EXPECT_EQ(transport.getRequestedState(), TGTransport::stopped);
    EXPECT_TRUE(page->isChanged());
}

TEST_F(EngineSetup, TheExpertDialogShowsDefaultsAndStoresOnlyOnOk) {
    ZSPSetupView* page = openPage();
    struct Shown {
        int priority { -1 };
        int preload { -1 };
        int read { -1 };
        int write { -1 };
        int latency { -1 };
        int threads { -1 };
        bool threadsEnabled { true };
        std::string title;
    } shown;
    // First Cancel after changes: nothing stored. Then Default and OK: the six settings stored.
    for (const char* pressed : { "Cancel", "OK" }) {
        SCOPED_TRACE(pressed);
        ModalScript script(controller, [&](UWindow* front) {
            ASSERT_TRUE(front->isKindOf("ZSPExpertOptions"));
            auto* dialog = static_cast<ZSPExpertOptions*>(front);
            shown = Shown { dialog->getPriorityMenu()->getValue(),
                            dialog->getPreloadMenu()->getValue(),
                            dialog->getUnbufferedReadBox()->getValue(),
                            dialog->getUnbufferedWriteBox()->getValue(),
                            dialog->getLowerLatencyBox()->getValue(),
                            dialog->getMultiProcessingBox()->getValue(),
                            dialog->getMultiProcessingBox()->getValueObject()->isEnabled(),
                            dialog->getTitle().getChars() };
            dialog->getPriorityMenu()->getValueObject()->userSetValue(3);
            dialog->getPreloadMenu()->getValueObject()->userSetValue(4);
            dialog->getUnbufferedWriteBox()->getValueObject()->userSetValue(0);
            if (std::string(pressed) == "OK") {
                dialog->getPriorityMenu()->getValueObject()->userSetValue(0);
                button(dialog, "Default")->press();
                EXPECT_EQ(dialog->getPriorityMenu()->getValue(), 2);
                EXPECT_EQ(dialog->getPreloadMenu()->getValue(), 0);
                EXPECT_EQ(dialog->getUnbufferedWriteBox()->getValue(), 1);
                dialog->getPreloadMenu()->getValueObject()->userSetValue(3);
            }
            button(dialog, pressed)->press();
        });
        page->getExpertButton()->press();
        std::int32_t value = 0;
        if (std::string(pressed) == "Cancel") {
            EXPECT_FALSE(stored(ZSPDeck::audioPriorityKey, value));
        }
        EXPECT_EQ(shown.title, "ZSP Engine Expert Settings");
        EXPECT_EQ(shown.priority, 2);
        EXPECT_EQ(shown.preload, 0);
        EXPECT_EQ(shown.read, 1);
        EXPECT_EQ(shown.write, 1) << "shown on when nothing is stored";
        EXPECT_EQ(shown.latency, 1);
        const bool processors = std::thread::hardware_concurrency() > 1;
        EXPECT_EQ(shown.threads, processors ? 1 : 0) << "on unless the engine cannot process in threads";
        EXPECT_EQ(shown.threadsEnabled, processors);
    }
    EXPECT_TRUE(page->isChanged());
    EXPECT_EQ(storedInt(ZSPDeck::audioPriorityKey), 2);
    EXPECT_EQ(storedInt(ZSPDeck::preloadKey), 3);
    EXPECT_EQ(storedInt(ZSPDeck::unbufferedReadKey), 1);
    EXPECT_EQ(storedInt(ZSPDeck::unbufferedWriteKey), 1);
    EXPECT_EQ(storedInt(ZSPDeck::lowerLatencyKey), 1);
    EXPECT_EQ(storedInt(ZSPDeck::multiProcessingKey), std::thread::hardware_concurrency() > 1 ? 1 : 0);
}

TEST_F(EngineSetup, MultiProcessingIsSwitchedInTheEngineAtOnceAndCancelStoresNothing) {
    FSharedHolder<ZSPExpertOptions> dialog(new ZSPExpertOptions(nullptr));
    zsp::VeCallLog log;
    dialog->getMultiProcessingBox()->getValueObject()->userSetValue(1);
    const auto calls = log.callsTo("VE_enableThreadedProcessing");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].integer(0), 1);
    std::int32_t value = 0;
    EXPECT_FALSE(stored(ZSPDeck::multiProcessingKey, value));
    EXPECT_FALSE(dialog->isAccepted());
    // The engine is the process's: the next tests find it as they always did.
    VE_enableThreadedProcessing(0);
}

TEST_F(EngineSetup, TheRecordFilesDialogEditsTheSelectedNameAndOkGivesEveryNameBack) {
    const std::string third = deck->getRecordName(3).getChars();
    const std::string fourth = deck->getRecordName(4).getChars();
    for (const char* pressed : { "Cancel", "OK" }) {
        SCOPED_TRACE(pressed);
        FSharedHolder<ZSPRecordDialog> dialog(new ZSPRecordDialog(deck, ZSPDeck::channelCount));
        EXPECT_EQ(dialog->getTitle(), "Setup Record Files");
        UStringList* list = dialog->getList();
        ASSERT_EQ(list->getCount(), ZSPDeck::channelCount);
        EXPECT_EQ(list->getString(4), fourth);
        list->setSelection(3);
        EXPECT_EQ(std::string(dialog->getNameValue()->getText().getChars()), third) << "the row's name in the field";
        dialog->getNameValue()->setTextByUser("Bass");
        EXPECT_STREQ(list->getString(3), "Bass") << "the field's text in the row";
        list->setSelection(4);
        EXPECT_EQ(std::string(dialog->getNameValue()->getText().getChars()), fourth);
        EXPECT_EQ(std::string(deck->getRecordName(3).getChars()), third) << "nothing given back before OK";
        ModalScript script(controller, [&](UWindow* front) { button(front, pressed)->press(); });
        dialog->run();
        EXPECT_EQ(dialog->isAccepted(), std::string(pressed) == "OK");
    }
    EXPECT_EQ(std::string(deck->getRecordName(3).getChars()), "Bass");
    EXPECT_EQ(std::string(deck->getRecordName(4).getChars()), fourth);
}

// The Devices menu's item, chosen as the menu loop delivers it, runs the dialog on the engine
// driver; a row edited there is the channel's record name after OK and untouched after Cancel.
TEST_F(EngineSetup, TheDevicesMenuItemOpensTheRecordFilesDialogOnTheDriversChannels) {
    ASSERT_EQ(ZSPDeck::global(), deck);
    ASSERT_TRUE(ZSPRecordFilesPanel::startUp());
    UMenu devices("Devices");
    studio.fillPanelMenu(&devices);
    const UMenuItem* item = nullptr;
    for (int index = 0; index < devices.getItemCount(); ++index)
        if (devices.getItemAt(index)->getText() == "Setup Record Files...") item = devices.getItemAt(index);
    ASSERT_NE(item, nullptr) << "listed in the Devices menu";
    const std::string before = deck->getRecordName(5).getChars();
    const struct {
        const char* pressed;
        const char* typed;
        std::string named;
    } steps[] { { "Cancel", "Drums", before }, { "OK", "Lead Vocal", "Lead Vocal" } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pressed);
        std::string opened;
        int rows = 0;
        ModalScript script(controller, [&](UWindow* front) {
            opened = front->getTitle().getChars();
            if (auto* dialog = dynamic_cast<ZSPRecordDialog*>(front)) {
                rows = dialog->getList()->getCount();
                dialog->getList()->setSelection(5);
                dialog->getNameValue()->setTextByUser(step.typed);
            }
            button(front, step.pressed)->press();
        });
        FMessage chosen(UController::menuChosenMessage);
        chosen.addIntAttribute(UController::tagAttribute, item->getTag());
        item->getTarget()->handleMessage(&chosen);
        EXPECT_EQ(opened, "Setup Record Files");
        EXPECT_EQ(rows, ZSPDeck::channelCount) << "every channel of the driver";
        EXPECT_EQ(std::string(deck->getRecordName(5).getChars()), step.named);
    }
}

TEST_F(EngineSetup, TheDeviceSetupDialogShowsTheEnginePageAndApplyReachesIt) {
    ASSERT_TRUE(deck->activate());
    studio.addDevice(deck, 0);
    FSharedHolder<CmObject> made(studio.openWindow(PStudio::setupDialogKind));
    auto* dialog = dynamic_cast<PStudioSetupDialog*>(made.get());
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    UStringList* devices = dialog->getDeviceList();
    int row = 0;
    while (row < devices->getCount() && !(deck->getNameText() == CmText(devices->getString(row)))) ++row;
    ASSERT_LT(row, devices->getCount()) << "the deck is listed";
    devices->selectRow(row);
    pump();
    EXPECT_EQ(dialog->getSelectedDevice(), deck);
    auto* page = dynamic_cast<ZSPSetupView*>(dialog->getSetupView());
    ASSERT_NE(page, nullptr) << "the engine's page in the Setup pane";
    EXPECT_GE(dialog->getSetupArea()->getWidth(), ZSPSetupView::viewWidth) << "the dialog grew to hold it";
    EXPECT_FALSE(dialog->getApplyButton()->isEnabled());

    page->getBufferCountBox()->getValueObject()->userSetValue(7);
    pump();
    EXPECT_TRUE(dialog->isDirty()) << "the page's change reaches the dialog";
    EXPECT_TRUE(dialog->getApplyButton()->isEnabled());
    zsp::VeCallLog log;
    dialog->getApplyButton()->press();
    pump();
    EXPECT_EQ(storedInt(ZSPDeck::channelMemoryKey), 7);
    EXPECT_EQ(log.callsTo("VE_resetQORNDriver").size(), 1u) << "Apply reset the engine";
    EXPECT_FALSE(dialog->getApplyButton()->isEnabled());
    EXPECT_FALSE(page->isChanged());

    dialog->close();
    made.reset();
    studio.removeDevice(deck);
}
