// The generic remote's windows: the control table with Learn, Add and
// Delete, the bank table's texts and choices, the command assignment table
// and the panels the remote makes.

#include "testsupport/remote/RemoteFixture.h"

#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "remote/PCommandDesc.h"
#include "remote/PCommandListDef.h"
#include "remote/PCommandListView.h"
#include "remote/PRemoteCommandButton.h"
#include "remote/PRemoteContainerView.h"
#include "remote/PUniBankEntryListDef.h"
#include "remote/PUniBankEntryListView.h"
#include "remote/PUniCmArray.h"
#include "remote/PUniCtrlEntryListDef.h"
#include "remote/PUniCtrlEntryListView.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/PUniRemoteSetupWindow.h"
#include "remote/PUniRemoteStatusWindow.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <string>

using namespace remotetest;

namespace {

using Ctrl = PUniCtrlEntryListDef;
using BankDef = PUniBankEntryListDef;

std::vector<std::string> rowTexts(const Ctrl& def, int row) {
    std::vector<std::string> texts;
    for (int column = Ctrl::nameColumn; column <= Ctrl::flagsColumn; ++column)
        texts.emplace_back(def.cellText(column, row).getChars());
    return texts;
}

std::vector<std::string> bankRow(const BankDef& def, int row) {
    std::vector<std::string> texts;
    for (int column = BankDef::nameColumn; column <= BankDef::flagsColumn; ++column)
        texts.emplace_back(def.cellText(column, row).getChars());
    return texts;
}

std::vector<std::string> textsOf(const std::vector<BankDef::Choice>& choices) {
    std::vector<std::string> texts;
    for (const auto& choice : choices) texts.push_back(choice.item.text);
    return texts;
}

// A MIDI remote with command buttons, for the assignment table.
class ButtonRemote : public PMidiRemote {
public:
    ButtonRemote() : PMidiRemote("Keys") { addCommandButtons(buttons, table, 2); }
    CmObject* clone() const override { return nullptr; }
    void handleMidiInput(PMidiEvent*) override { }

    static constexpr ButtonDefault table[] { { "F1", "File", "Save" }, { "F2", "Edit", "Undo" } };
    PRemoteCommandButton buttons[2];
};

}  // namespace

class SetupWindowTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        controls.reset(new PUniCtrlEntryListView(remote));
        banks.reset(new PUniBankEntryListView(remote));
    }
    void TearDown() override {
        banks.reset();
        controls.reset();
        RemoteTest::TearDown();
    }
    Ctrl& table() { return *controls->getDef(); }

    FSharedHolder<PUniCtrlEntryListView> controls;
    FSharedHolder<PUniBankEntryListView> banks;
};

TEST_F(SetupWindowTest, TheControlTableShowsTheMap) {
    EXPECT_EQ(controls->getGrid()->getRowCount(), 80);
    EXPECT_EQ(rowTexts(table(), 0), (std::vector<std::string> { "Fader 1", "Controller", "1", "7", "127", "R, , " }));
    EXPECT_EQ(rowTexts(table(), 79)[2], "16");
    PUniRemoteControlEntry* entry = table().entryAt(0);
    entry->setStat(PUniRemoteControlEntry::kindMmc);
    entry->setAddr(68);
    EXPECT_EQ(rowTexts(table(), 0)[1], "MMC");
    EXPECT_EQ(rowTexts(table(), 0)[3], "Locate");
    entry->setStat(PUniRemoteControlEntry::kindPitchBend);
    EXPECT_EQ(rowTexts(table(), 0)[1], "Unknown");
}

TEST_F(SetupWindowTest, LearnTakesTheLastChannelMessage) {
    EXPECT_FALSE(table().learn(3)) << "nothing received since activation";
    play({ { 0xE2, 0x00, 0x40 } });
    EXPECT_FALSE(table().learn(-1)) << "no selection";
    ASSERT_TRUE(table().learn(3));
    EXPECT_EQ(rowTexts(table(), 3), (std::vector<std::string> { "Fader 4", "Unknown", "3", "0", "127", "R, , " }));
    EXPECT_EQ(table().entryAt(3)->getStat(), 224);

    remote->getControlMap()->addEntry(new PUniRemoteControlEntry("Data", 2, 0, 0x1234, 16383, 1));
    play({ { 0xB0, 0x63, 0x24 }, { 0xB0, 0x62, 0x34 }, { 0xB0, 0x06, 0x40 } });
    ASSERT_TRUE(table().learn(4));
    EXPECT_EQ(rowTexts(table(), 4)[1], "Controller") << "an NRPN is learned as a controller";
    play({ { 0xF8 } });
    EXPECT_FALSE(table().learn(5)) << "a system message teaches nothing";
}

TEST_F(SetupWindowTest, AddAndDeleteKeepTheBanksInStep) {
    const int controlsBefore = remote->getControlMap()->entryCount();
    const int added = table().addEntry(-1);
    EXPECT_EQ(added, controlsBefore);
    EXPECT_EQ(rowTexts(table(), added),
              (std::vector<std::string> { "Untitled", "Controller", "1", "0", "127", " , , " }))
        << "a new control receives nothing until a flag is set";
    EXPECT_EQ(controls->getGrid()->getRowCount(), controlsBefore + 1);
    EXPECT_EQ(remote->getBank(2)->entryCount(), controlsBefore + 1) << "every bank gains a slot";
    const int copied = table().addEntry(0);
    EXPECT_EQ(rowTexts(table(), copied)[0], "Fader 1");

    ASSERT_TRUE(table().removeEntry(0));
    EXPECT_EQ(remote->getControlMap()->entryCount(), controlsBefore + 1);
    EXPECT_EQ(remote->getBank(0)->entryCount(), controlsBefore + 1);
    CmText name;
    remote->getBank(0)->getControlName(0, name);
    EXPECT_STREQ(name.getChars(), "Fader 2") << "the slots move down with the controls";
    EXPECT_FALSE(table().removeEntry(500));
}

TEST_F(SetupWindowTest, EditsStayInTheirRanges) {
    struct Case {
        const char* what;
        int row;
        int status;  // index into the status popup, -1 to keep
        std::int64_t address;
        int expected;
    };
    const Case cases[] {
        { "a controller stops at 127", 0, -1, 300, 127 },
        { "an NRPN reaches 32767", 1, 6, 70000, 32767 },
        { "nothing below 0", 2, -1, -4, 0 },
    };
    for (const Case& c : cases) {
        if (c.status >= 0) {
            ASSERT_TRUE(table().chooseStatus(c.row, c.status));
        }
        table().setAddress(c.row, c.address);
        EXPECT_EQ(table().entryAt(c.row)->getAddr(), c.expected) << c.what;
    }
    EXPECT_FALSE(table().chooseStatus(0, -1)) << "a dismissed popup changes nothing";
    ASSERT_TRUE(table().chooseChannel(0, 15));
    ASSERT_TRUE(table().toggleFlag(0, 1));
    ASSERT_TRUE(table().rename(0, "Master"));
    EXPECT_EQ(rowTexts(table(), 0), (std::vector<std::string> { "Master", "Controller", "16", "127", "127", "R,T, " }));
}

TEST_F(SetupWindowTest, TheBankTableShowsAndChangesEntries) {
    BankDef& def = *banks->getDef();
    EXPECT_EQ(bankRow(def, 0), (std::vector<std::string> { "Fader 1", "ZSP Mixer", "Channel 1", "1025", " , , " }));
    EXPECT_EQ(bankRow(def, 32), (std::vector<std::string> { "Mute 1", "ZSP Mixer", "Channel 1", "1027", "P,T, " }));
    EXPECT_EQ(textsOf(def.choices(BankDef::channelColumn, 0)).size(), 42u) << "Device, Selected and 40 channels";

    // A device choice of "Not Assigned", then "Command", then a device again.
    ASSERT_TRUE(def.choose(BankDef::deviceColumn, 0, 0));
    EXPECT_EQ(bankRow(def, 0)[1], "Not Assigned");
    EXPECT_EQ(remote->getBoundValue("Fader 1"), nullptr) << "the remote rebinds";
    ASSERT_TRUE(def.choose(BankDef::deviceColumn, 0, 1));
    EXPECT_EQ(bankRow(def, 0), (std::vector<std::string> { "Fader 1", "Command", "", "", "P" }));
    const std::vector<std::string> categories = textsOf(def.choices(BankDef::channelColumn, 0));
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories.front(), "Not Assigned");
    EXPECT_EQ(categories.back(), "Remote");
    ASSERT_TRUE(def.choose(BankDef::channelColumn, 0, static_cast<int>(categories.size()) - 1));
    const std::vector<std::string> actions = textsOf(def.choices(BankDef::valueColumn, 0));
    EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.begin() + 3),
              (std::vector<std::string> { "Bank Increment", "Bank Decrement", "ZSP 1-16" }));
    ASSERT_TRUE(def.choose(BankDef::valueColumn, 0, 0));
    EXPECT_EQ(bankRow(def, 0), (std::vector<std::string> { "Fader 1", "Command", "Remote", "Bank Increment", "P" }));
    play({ { 0xB0, 7, 127 } });
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(1)) << "the command entry steps the bank";
}

TEST_F(SetupWindowTest, BankButtonsAddRenameAndDelete) {
    banks->perform(PUniBankEntryListView::addCommand);
    EXPECT_EQ(remote->getBankCount(), 5);
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(4)) << "the bank value moves to the new bank";
    EXPECT_EQ(bankRow(*banks->getDef(), 0)[1], "Not Assigned");
    banks->renameBank("Mine");
    EXPECT_STREQ(remote->getBankName(4).getChars(), "Mine");
    banks->perform(PUniBankEntryListView::deleteCommand);
    EXPECT_EQ(remote->getBankCount(), 4);
    for (int i = 0; i < 5; ++i) banks->perform(PUniBankEntryListView::deleteCommand);
    EXPECT_EQ(remote->getBankCount(), 1) << "the last bank stays";
}

TEST_F(SetupWindowTest, TheRemotesPanels) {
    FSharedHolder<CmObject> panel(remote->openWindow(PRemote::setupPanelKind));
    ASSERT_TRUE(panel && panel->isKindOf("PRemoteContainerView"));
    auto* container = static_cast<PRemoteContainerView*>(panel.get());
    EXPECT_EQ(container->getSubviewCount(), 3);
    EXPECT_STREQ(container->getFirstSubview()->getClassName(), "PMidiSetupView");
    FMessage apply(PRemoteContainerView::applyMessage);
    EXPECT_EQ(container->handleMessage(&apply), 1);
    CmObject* status = remote->openWindow(PUniRemote::statusWindowKind);
    ASSERT_TRUE(status && status->isKindOf("PUniRemoteStatusWindow"));
    EXPECT_EQ(remote->openWindow(PUniRemote::statusWindowKind), status) << "made once";
    static_cast<PUniRemoteStatusWindow*>(status)->close();
    pump();
}

TEST_F(SetupWindowTest, CommandAssignmentIsStoredAtOnce) {
    GCommandManager commands;
    commands.addCommand("File", "Save", UKeyCode());
    commands.addCommand("File", "Open", UKeyCode());
    commands.addCommand("Edit", "Undo", UKeyCode());
    auto* keys = new ButtonRemote;
    studio->addDevice(keys, 0);
    keys->release();
    keys->activate();
    FSharedHolder<CmObject> panel(keys->openWindow(PRemote::setupPanelKind));
    ASSERT_TRUE(panel && panel->isKindOf("PRemoteContainerView"));
    FSharedHolder<PCommandListView> view(new PCommandListView(keys));
    PCommandListDef& def = *view->getDef();
    EXPECT_EQ(view->getGrid()->getRowCount(), 2);
    EXPECT_STREQ(def.cellText(PCommandListDef::categoryColumn, 0).getChars(), "File") << "the stored default";
    EXPECT_STREQ(def.cellText(PCommandListDef::commandColumn, 0).getChars(), "Save");
    ASSERT_TRUE(def.chooseCategory(0, 2));
    EXPECT_STREQ(def.cellText(PCommandListDef::categoryColumn, 0).getChars(), "Edit");
    EXPECT_STREQ(def.cellText(PCommandListDef::commandColumn, 0).getChars(), "")
        << "a new category empties the command";
    ASSERT_TRUE(def.chooseCommand(0, 0));
    EXPECT_STREQ(def.storedAt(0)->getCommand().getChars(), "Undo");
    ASSERT_TRUE(def.chooseCategory(0, 0));
    EXPECT_STREQ(def.cellText(PCommandListDef::categoryColumn, 0).getChars(), "Not Assigned");
    EXPECT_STREQ(def.cellText(PCommandListDef::commandColumn, 0).getChars(), "");
    def.storedAt(1)->setCategory("Gone");
    EXPECT_STREQ(def.cellText(PCommandListDef::categoryColumn, 1).getChars(), "Gone");
    EXPECT_TRUE(def.commandChoices(1).empty()) << "an unknown category offers no commands";
    FMessage apply(PRemoteContainerView::applyMessage);
    EXPECT_EQ(view->handleMessage(&apply), 1);
    keys->deactivate();
}

TEST_F(SetupWindowTest, TheSetupSwitchAndTheSharedWindowLocations) {
    auto* status = static_cast<PUniRemoteStatusWindow*>(remote->openWindow(PUniRemote::statusWindowKind));
    status->getSetupSwitch()->userSetValue(1);
    ASSERT_NE(PUniRemoteSetupWindow::getOpen(), nullptr);
    EXPECT_STREQ(PUniRemoteSetupWindow::getOpen()->getTitle().getChars(), "Generic Remote Setup");
    PUniRemoteSetupWindow::closeOpen();
    pump();
    EXPECT_EQ(PUniRemoteSetupWindow::getOpen(), nullptr);
    EXPECT_EQ(status->getSetupSwitch()->getValue(), 0) << "closing the window switches the panel off";

    PUniRemoteSetupWindow::location() = UPoint(120, 80);
    remote->deactivate();
    PUniRemoteSetupWindow::location() = UPoint(0, 0);
    remote->activate();
    EXPECT_EQ(PUniRemoteSetupWindow::location().x, 120) << "kept in the Generic Remote section";
    EXPECT_EQ(PUniRemoteSetupWindow::location().y, 80);
}

namespace {

// The file dialog's user picks one file of the folder.
class PickingDialog : public UFileSelectorDialog {
public:
    bool ask(UFileSelector&, Answer& answer) override {
        answer.folder = folder;
        answer.names = { name };
        return true;
    }
    std::string folder;
    std::string name;
};

UTextButton* buttonTitled(UView* root, const char* title) {
    if (auto* button = dynamic_cast<UTextButton*>(root); button && button->getTitle() == CmText(title)) return button;
    const CmLinkedList* subviews = root->getSubviews();
    for (int i = 0; subviews && i < subviews->getCount(); ++i)
        if (UTextButton* found = buttonTitled(static_cast<UView*>(subviews->at(i)), title)) return found;
    return nullptr;
}

}  // namespace

// Import in the setup window: a refused file leaves the table as it was and an alert names the
// entry at fault and why; a file that imports shows no alert.
TEST_F(SetupWindowTest, ARefusedImportSaysWhichEntryWasRefusedAndWhy) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<remotedescription version=\"1.0\">\r\n";
    const auto table = [](const std::string& fields) {
        return "<ctrltable name=\"T\">\r\n<ctrl><name>Pan</name><chan>1</chan></ctrl>\r\n<ctrl><name>Knob</name>" +
               fields + "</ctrl>\r\n</ctrltable>\r\n";
    };
    const std::string bank = "<bank name=\"Main\">\r\n<entry ctrl=\"Knob\">\r\n<value><device>ZSP Mixer</device>"
                             "<chan>4</chan><tag>1025</tag><flags>0</flags></value>\r\n</entry>\r\n</bank>\r\n";
    const std::string end = "</remotedescription>\r\n";
    struct Case {
        std::string text;
        std::string alert;
    };
    const Case cases[] {
        { head + table("<chan>99999</chan>") + bank + end,
          "\"in.xml\" was not imported: control 2 of the table: \"Knob\", its channel 99999 is not one of 0 to "
          "15.\nThe Generic Remote is unchanged." },
        { head + table("<stat>-5</stat>") + bank + end,
          "\"in.xml\" was not imported: control 2 of the table: \"Knob\", its kind -5 is below 0.\nThe Generic "
          "Remote is unchanged." },
        { head + table("") + "<bank name=\"B\">\r\n</entry>\r\n</bank>\r\n" + end,
          "\"in.xml\" was not imported: bank \"B\": </entry> stands where an entry or </bank> belongs.\nThe "
          "Generic Remote is unchanged." },
        { head + table("") + end, "\"in.xml\" was not imported: it holds no bank after its control table.\nThe "
                                  "Generic Remote is unchanged." },
        { head + table("") + bank, "\"in.xml\" was not imported: it ends before </remotedescription>.\nThe Generic "
                                   "Remote is unchanged." },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + table("") + bank,
          "\"in.xml\" was not imported: it does not begin with <?xml version=\"1.0\" "
          "encoding=\"windows-1252\"?>.\nThe Generic Remote is unchanged." },
        { head + table("<chan>3</chan>") + bank + end, "" },
    };
    testsupport::TemporaryFolder folder;
    PickingDialog dialog;
    dialog.folder = folder.getPath();
    dialog.name = "in.xml";
    UFileSelector::setDialog(&dialog);
    auto* status = static_cast<PUniRemoteStatusWindow*>(remote->openWindow(PUniRemote::statusWindowKind));
    status->getSetupSwitch()->userSetValue(1);
    ASSERT_NE(PUniRemoteSetupWindow::getOpen(), nullptr);
    UTextButton* import = buttonTitled(PUniRemoteSetupWindow::getOpen(), "Import");
    ASSERT_NE(import, nullptr);
    const std::string firstControl = remote->getControlMap()->entryAt(0)->getName().getChars();
    for (const Case& c : cases) {
        testsupport::writeFile(folder.file("in.xml"), c.text);
        std::string shown;
        {
            ModalScript script(controller, [&shown](UWindow* window) {
                if (window->isKindOf("UAlert")) shown = static_cast<UAlert*>(window)->getText().getChars();
            });
            import->press();
            pump();
        }
        EXPECT_EQ(shown, c.alert);
        if (!c.alert.empty()) {
            EXPECT_EQ(remote->getControlMap()->entryAt(0)->getName().getChars(), firstControl) << "the table is kept";
        }
    }
    EXPECT_STREQ(remote->getControlMap()->entryAt(1)->getName().getChars(), "Knob") << "the good file imported";
    EXPECT_EQ(remote->getControlMap()->entryAt(1)->getChan(), 3);
    UFileSelector::setDialog(nullptr);
    PUniRemoteSetupWindow::closeOpen();
    pump();
}

namespace {

// A device of twelve channels whose parameter 1025 is named.
class NamedChannel : public PChannel {
public:
    NamedChannel(const char* name, PDevice* device, int index) : PChannel(name, device, index) { }
    CmObject* clone() const override { return nullptr; }
    bool getParameterName(std::int32_t id, CmText& name) const override {
        if (id != DeskChannel::volumeTag) return false;
        name.assign("Volume");
        return true;
    }
};

class SmallDesk : public PDevice {
public:
    SmallDesk() : PDevice("Small Desk") {
        for (int index = 0; index < 12; ++index)
            insertChannel(new NamedChannel(("Strip " + std::to_string(index + 1)).c_str(), this, index), index);
    }
    CmObject* clone() const override { return nullptr; }
};

}  // namespace

// A bank made for a larger device: its row for a channel the device lacks says so, counting
// channels from 1, and names the parameter as the device's other channels do.
TEST_F(SetupWindowTest, ABankRowForAChannelTheDeviceLacksSaysSoAndNamesTheParameter) {
    auto* small = new SmallDesk;
    studio->addDevice(small, 0);
    small->release();
    FSharedHolder<PUniRemoteControlMap> map(new PUniRemoteControlMap("Faders"));
    map->addEntry(new PUniRemoteControlEntry("Fader 12", 176, 0, 11, 127, PUniRemoteControlEntry::receiveFlag));
    map->addEntry(new PUniRemoteControlEntry("Fader 13", 176, 0, 12, 127, PUniRemoteControlEntry::receiveFlag));
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Wide"));
    bank->addDevice("Small Desk");
    bank->addEntry(0, new PUniRemoteBankValueEntry(DeskChannel::volumeTag, 11, 0, 0, -1));
    bank->addEntry(1, new PUniRemoteBankValueEntry(DeskChannel::volumeTag, 12, 0, 0, -1));
    install(map.get(), bank.get());
    BankDef& def = *banks->getDef();
    EXPECT_EQ(bankRow(def, 0), (std::vector<std::string> { "Fader 12", "Small Desk", "Strip 12", "Volume", " , , " }));
    EXPECT_EQ(bankRow(def, 1),
              (std::vector<std::string> { "Fader 13", "Small Desk", "Channel 13 (missing)", "Volume", " , , " }));
}
