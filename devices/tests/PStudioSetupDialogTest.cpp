#include "devices/PStudioSetupDialog.h"
#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "devices/tests/RecordingDevice.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UStringList.h"
#include "gui/views/UMultiPane.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "platform/win/Keys.h"
#include "program/PComponentRegistry.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A device's setup page: it notes "Apply" and reports the user's edits as changes.
class SetupPage : public UView {
public:
    SetupPage(Journal* journal, const std::string& owner)
        : UView(URect(0, 0, 400, 300), "Page"), journal(journal), owner(owner) { }
    int handleMessage(FMessage* message) override {
        if (!message->isNamed("Apply")) return 0;
        journal->push_back(owner + ":Apply");
        return 1;
    }
    void edit() { changed(1); }

private:
    Journal* journal;
    std::string owner;
};

// A device with a setup page (kind 101).
class PagedDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    CmObject* openWindow(int kind) override {
        if (kind != PStudioSetupDialog::setupViewKind) return nullptr;
        return new SetupPage(journal, getNameText().getChars());
    }
};

Journal* classJournal { nullptr };

CmObject* makeSynth(CmObject*) {
    return new PagedDevice("Synth", classJournal);
}

CmObject* makeMixer(CmObject*) {
    return new RecordingDevice("Mixer", classJournal);
}

std::vector<std::string> rowsOf(const UStringList* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->getCount(); ++i) rows.emplace_back(list->getString(i));
    return rows;
}

// The button of that title among the shown views.
UTextButton* findButton(UView* root, const char* title) {
    if (auto* button = dynamic_cast<UTextButton*>(root); button && button->getTitle() == CmText(title)) return button;
    const CmLinkedList* subviews = root->getSubviews();
    for (int i = 0; subviews && i < subviews->getCount(); ++i)
        if (UTextButton* found = findButton(static_cast<UView*>(subviews->at(i)), title)) return found;
    return nullptr;
}

class DeviceSetup : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        classJournal = &journal;
        auto* project = new UDocWindow(URect(500, 500, 600, 600), 255, "Project");
        project->show();
        desktop->addOwnedWindow(project);
        registry.registerComponent(PComponentRegistry::studioDevices, "Synth", 1, &makeSynth);
        registry.registerComponent(PComponentRegistry::studioDevices, "Mixer", 4, &makeMixer);
        PStudioSetupDialog::setLastSelectedIndex(0);
    }
    void TearDown() override {
        if (dialog) {
            dialog->close();
            dialog->release();
        }
        pump();
        studio.reset();
        classJournal = nullptr;
        WindowTest::TearDown();
    }

    template <class Kind = PagedDevice>
    Kind* add(const char* name, std::uint32_t flags = 0) {
        auto* device = new Kind(name, &journal);
        studio->addDevice(device, flags);
        device->release();
        return device;
    }

    PStudioSetupDialog* open() {
        dialog = dynamic_cast<PStudioSetupDialog*>(studio->openWindow(PStudio::setupDialogKind));
        if (dialog) dialog->show();
        pump();
        return dialog;
    }

    void press(const char* title) {
        UTextButton* button = findButton(dialog, title);
        ASSERT_NE(button, nullptr) << title;
        button->press();
        pump();
    }

    // The dialog ends its loop; its caller releases it, as the application does after run.
    void closeWith(const char* title) {
        press(title);
        dialog->release();
        dialog = nullptr;
        pump();
    }

    // A click on the row, as the user makes it.
    void clickRow(UStringList* list, int row) {
        URect cell;
        ASSERT_TRUE(list->getCellRect(0, row, cell)) << row;
        UPoint point(cell.left + 5, (cell.top + cell.bottom) / 2);
        list->getCellArea()->localToScreen(point);
        backend->click(win::Point { point.x, point.y });
        pump();
    }

    void key(int virtualKey) {
        const bool extended = virtualKey >= win::VK_PRIOR && virtualKey <= win::VK_DOWN;
        backend->pressKey(virtualKey, 0, extended);
        backend->releaseKey(virtualKey, extended);
        pump();
    }

    void chooseDevice(int row) {
        dialog->getDeviceList()->selectRow(row);
        pump();
    }

    SetupPage* page() const { return dynamic_cast<SetupPage*>(dialog->getSetupView()); }

    PComponentRegistry registry;
    std::unique_ptr<PStudio> studio { std::make_unique<PStudio>() };
    PStudioSetupDialog* dialog { nullptr };
};

}  // namespace

TEST_F(DeviceSetup, ListsTheVisibleDevicesAndTheRegisteredClassesOneDialogAtATime) {
    add("Engine");
    add<RecordingDevice>("Driver", PDeviceDescription::hiddenFlag);
    add<RecordingDevice>("MIDI");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getTitle(), CmText("Device Setup"));
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "MIDI" }));
    EXPECT_EQ(rowsOf(dialog->getClassList()), (std::vector<std::string> { "Synth", "Mixer" }));
    EXPECT_EQ(dialog->getSelectedClass(), 0);
    EXPECT_EQ(dialog->getPaneView()->getPaneCount(), 2);
    EXPECT_EQ(dialog->getPaneView()->getPane(0)->getTitle(), CmText("Setup"));
    EXPECT_EQ(dialog->getPaneView()->getPane(1)->getTitle(), CmText("Add/Remove"));

    EXPECT_EQ(studio->openWindow(99), nullptr);

    // Run as the application runs it: a second request while it is open answers nothing.
    auto* running = dynamic_cast<PStudioSetupDialog*>(studio->openWindow(PStudio::setupDialogKind));
    ASSERT_NE(running, nullptr);
    CmObject* second = running;
    {
        ModalScript script(controller, [&](UWindow* window) {
            EXPECT_EQ(window, running);
            second = studio->openWindow(PStudio::setupDialogKind);
        });
        running->run();
    }
    running->release();
    EXPECT_EQ(second, nullptr) << "one dialog at a time";
    CmObject* again = studio->openWindow(PStudio::setupDialogKind);
    EXPECT_NE(again, nullptr) << "a new one once the first is gone";
    if (again) again->release();
}

TEST_F(DeviceSetup, ChoosingADeviceShowsItsSetupAndTheDialogGrowsToHoldIt) {
    add("Engine");
    add<RecordingDevice>("MIDI");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("Engine"));
    ASSERT_NE(page(), nullptr) << "the device of the last row chosen shows at once";
    const int m = dialog->getScheme()->getMetric(UModalDialog::marginMetric);
    EXPECT_EQ(page()->getFrame(), URect(m, m, m + 400, m + 300));
    const UView* area = dialog->getSetupArea();
    EXPECT_GE(area->getWidth(), 400 + 2 * m);
    EXPECT_GE(area->getHeight(), 300 + 2 * m);
    UPoint grown;
    dialog->getSize(grown);
    EXPECT_GT(grown.x, PStudioSetupDialog::dialogRight - PStudioSetupDialog::dialogLeft);

    ChangeWatcher watcher;
    page()->addDependent(&watcher);
    chooseDevice(1);
    EXPECT_EQ(watcher.heard, std::vector<FChangeMessage> { UView::viewDestroyed }) << "the old page is released";
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("MIDI"));
    EXPECT_EQ(dialog->getSetupView(), nullptr) << "a device without a page leaves the area empty";
    UPoint after;
    dialog->getSize(after);
    EXPECT_EQ(after, grown) << "the dialog never shrinks";
    chooseDevice(0);
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(PStudioSetupDialog::getLastSelectedIndex(), 0);
}

TEST_F(DeviceSetup, ApplyReachesThePageOnlyAfterItChanged) {
    struct Case {
        const char* name;
        bool edit;
        std::vector<const char*> presses;
        Journal applied;
    };
    const Case cases[] {
        { "OK without a change", false, { "OK" }, {} },
        { "OK after a change", true, { "OK" }, { "Engine:Apply" } },
        { "Cancel after a change", true, { "Cancel" }, {} },
        { "Apply, then OK", true, { "Apply", "OK" }, { "Engine:Apply" } },
        { "Apply without a change", false, { "Apply", "Cancel" }, {} },
    };
    add("Engine");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        ASSERT_NE(open(), nullptr);
        ASSERT_NE(page(), nullptr);
        EXPECT_FALSE(dialog->getApplyButton()->isEnabled());
        EXPECT_FALSE(dialog->isDirty());
        if (c.edit) {
            page()->edit();
            EXPECT_TRUE(dialog->getApplyButton()->isEnabled());
            EXPECT_TRUE(dialog->isDirty());
        }
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const std::string title = c.presses[i];
            if (i + 1 < c.presses.size()) {
                if (title == "Apply" && !dialog->getApplyButton()->isEnabled()) continue;
                press(title.c_str());
                EXPECT_FALSE(dialog->getApplyButton()->isEnabled()) << "after Apply";
                EXPECT_FALSE(dialog->isDirty());
            } else {
                closeWith(title.c_str());
            }
        }
        EXPECT_EQ(journal, c.applied);
    }
}

TEST_F(DeviceSetup, ReopensOnTheDeviceChosenLastClampedToTheList) {
    add("A");
    add("B");
    add("C");
    ASSERT_NE(open(), nullptr);
    chooseDevice(2);
    closeWith("Cancel");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("C"));
    EXPECT_EQ(dialog->getDeviceList()->getSelection(), 2);
    closeWith("OK");
    studio->removeDevice(studio->findDeviceByName("C"));
    studio->removeDevice(studio->findDeviceByName("B"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("A")) << "clamped to the last device";
    EXPECT_EQ(PStudioSetupDialog::getLastSelectedIndex(), 0);
}

TEST_F(DeviceSetup, AddingAndRemovingDevicesKeepsSingleClassesAndFixedDevices) {
    add<RecordingDevice>("Engine", PDeviceDescription::fixedFlag);
    ASSERT_NE(open(), nullptr);
    dialog->getPaneView()->selectPane(1);
    press("Add");
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "Synth" }));
    std::string shown;
    {
        ModalScript script(controller, [&shown](UWindow* window) {
            if (window->isKindOf("UAlert")) shown = static_cast<UAlert*>(window)->getText().getChars();
        });
        press("Add");
    }
    EXPECT_EQ(shown, "The Studio can only have one \"Synth\"!");
    EXPECT_EQ(studio->getDeviceCount(), 2) << "nothing added";

    dialog->getClassList()->selectRow(1);
    pump();
    EXPECT_EQ(dialog->getSelectedClass(), 1);
    press("Add");
    press("Add");
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "Synth", "Mixer", "Mixer 2" }))
        << "a class of four instances adds again";

    chooseDevice(1);
    press("Remove");
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "Mixer", "Mixer 2" }));
    EXPECT_EQ(studio->findDeviceByName("Synth"), nullptr);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("Mixer")) << "the row that took its place";

    chooseDevice(0);
    shown.clear();
    {
        ModalScript script(controller, [&shown](UWindow* window) {
            if (window->isKindOf("UAlert")) shown = static_cast<UAlert*>(window)->getText().getChars();
        });
        press("Remove");
    }
    EXPECT_EQ(shown, "This device \"Engine\" can not be removed.");
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "Mixer", "Mixer 2" }));
}

// A single-instance kind whose device the studio keeps out of the list (a clock generator, the
// metronome) is not offered: its Add could only be refused. The rows still choose their kinds.
TEST_F(DeviceSetup, ASingleKindWhoseDeviceIsHiddenIsNotOffered) {
    registry.registerComponent(PComponentRegistry::studioDevices, "Clock", 1, &makeMixer);
    add<RecordingDevice>("Synth", PStudioSetupDialog::unlistedFlag);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(rowsOf(dialog->getClassList()), (std::vector<std::string> { "Mixer", "Clock" }));
    EXPECT_EQ(dialog->getSelectedClass(), 1) << "the registry's index of the first row";
    dialog->getClassList()->selectRow(1);
    pump();
    EXPECT_EQ(dialog->getSelectedClass(), 2);
}

TEST_F(DeviceSetup, ResetReactivatesAndClosingStoresTheDeviceListEvenAfterCancel) {
    add("A");
    add<RecordingDevice>("B");
    studio->activateDevices();
    ASSERT_NE(open(), nullptr);
    journal.clear();
    press("Reset");
    EXPECT_EQ(journal, (Journal { "A:deactivate", "A:activate", "A:refresh" }));
    journal.clear();
    press("Reset All");
    EXPECT_EQ(journal,
              (Journal { "A:deactivate", "A:activate", "A:refresh", "B:deactivate", "B:activate", "B:refresh" }));
    EXPECT_FALSE(controller->isCloseDuringModalAllowed()) << "allowed only while resetting";

    EXPECT_EQ(studio->readObjectSetting(PStudio::setupSection, PStudio::deviceListKey), nullptr);
    closeWith("Cancel");
    const auto* stored =
        dynamic_cast<const PStudioSetup*>(studio->readObjectSetting(PStudio::setupSection, PStudio::deviceListKey));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->getCount(), 2);
    EXPECT_STREQ(stored->getTypeName(0), "A");
    EXPECT_STREQ(stored->getTypeName(1), "B");
}

TEST_F(DeviceSetup, ClicksAndArrowKeysChooseTheClassToAddAndTheDeviceToSetUp) {
    add<RecordingDevice>("Engine");
    ASSERT_NE(open(), nullptr);
    dialog->getPaneView()->selectPane(1);
    pump();
    clickRow(dialog->getClassList(), 1);
    EXPECT_EQ(dialog->getSelectedClass(), 1) << "a click on a class chooses it";
    clickRow(dialog->getClassList(), 0);
    EXPECT_EQ(dialog->getSelectedClass(), 0);
    press("Add");
    ASSERT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "Engine", "Synth" }));
    dialog->getPaneView()->selectPane(0);
    pump();
    clickRow(dialog->getDeviceList(), 1);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("Synth")) << "a click on the added device";
    EXPECT_NE(page(), nullptr) << "shows its setup";
    EXPECT_EQ(controller->getFocusView(), dialog->getDeviceList()->getCellArea());
    key(win::VK_UP);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("Engine")) << "the arrow keys choose too";
    EXPECT_EQ(page(), nullptr);
    key(win::VK_DOWN);
    EXPECT_EQ(dialog->getSelectedDevice(), studio->findDeviceByName("Synth"));
    EXPECT_NE(page(), nullptr);
}

// On the Add/Remove pane the buttons stay under the pointer: a Remove whose next device has
// a larger page, or a device chosen there, leaves the dialog's size; the growth comes when
// the Setup pane is turned to.
TEST_F(DeviceSetup, RemovingOnTheAddRemovePaneKeepsTheDialogsSizeUntilTheSetupPaneShows) {
    add<RecordingDevice>("A");
    add("B");
    add<RecordingDevice>("C");
    ASSERT_NE(open(), nullptr);
    UPoint opened;
    dialog->getSize(opened);
    dialog->getPaneView()->selectPane(1);
    chooseDevice(2);
    press("Remove");
    EXPECT_EQ(rowsOf(dialog->getDeviceList()), (std::vector<std::string> { "A", "B" }));
    ASSERT_NE(page(), nullptr) << "the row that took its place is set up";
    UPoint removed;
    dialog->getSize(removed);
    EXPECT_EQ(removed, opened) << "the Remove button stays where it was pressed";
    dialog->getPaneView()->selectPane(0);
    UPoint shown;
    dialog->getSize(shown);
    const int m = dialog->getScheme()->getMetric(UModalDialog::marginMetric);
    EXPECT_GT(shown.x, opened.x);
    EXPECT_GE(dialog->getSetupArea()->getWidth(), 400 + 2 * m) << "the Setup pane holds the page";
    EXPECT_GE(dialog->getSetupArea()->getHeight(), 300 + 2 * m);
}
