// The synchronisation dialog on the headless window system: the first
// defaults, the stored send ports the generators read, Cancel leaving the
// store and the embedded setup views alone, and the QORN button following
// the engine's answer.

#include "collect/CmContainer.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "gui/controls/UControl.h"
#include "gui/values/UIntValue.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDevice.h"
#include "midi/editors/PMidiPortSelector.h"
#include "storage/FDefaultPool.h"
#include "sync/SyncSendPorts.h"
#include "sync/TSyncDialog.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the "Apply" messages the dialog passes on.
class ApplyCountingView : public UView {
public:
    ApplyCountingView(int& applied) : UView(URect(0, 0, 100, 40), "Setup"), applied(applied) { }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(TSyncDialog::applyMessage)) ++applied;
        return 1;
    }

private:
    int& applied;
};

// A studio device that counts its reactivations and gives a counting setup view.
class SyncTestDevice : public PDevice {
public:
    explicit SyncTestDevice(const char* name) : PDevice(name) { }
    CmObject* clone() const override { return nullptr; }
    bool reactivate(std::intptr_t) override {
        ++reactivations;
        return true;
    }
    CmObject* openWindow(int kind) override {
        return kind == PMidiDevice::setupViewKind ? new ApplyCountingView(applied) : nullptr;
    }
    int reactivations { 0 };
    int applied { 0 };
};

UControl* syncTaggedControl(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
        if (UControl* inner = syncTaggedControl(sub, tag)) return inner;
    }
    return nullptr;
}

class SyncDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        defaults->clear();
        studio = std::make_unique<PStudio>();
        loopback = new PLoopbackMidiInterface(2, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        loopback->activate();
        for (const char* name : { "MTC Generator", "MIDI Clock Generator", "MMC Master", "MTC Reader" }) {
            auto* device = new SyncTestDevice(name);
            studio->addDevice(device, 0);
            device->release();
            devices.push_back(device);
        }
    }
    void TearDown() override {
        TSyncDialog::qornProbe = savedProbe;
        loopback->deactivate();
        studio.reset();
        WindowTest::TearDown();
    }
    void press(TSyncDialog* dialog, std::int32_t tag) {
        UControl* button = syncTaggedControl(dialog, tag);
        ASSERT_NE(button, nullptr) << "tag " << tag;
        button->getValueObject()->userSetValue(1);
    }
    int storedPortCount(const char* key) {
        auto* texts = dynamic_cast<CmContainer*>(defaults->getObject(TSyncDialog::section, key, nullptr));
        return texts ? texts->getCount() : -1;
    }
    SyncTestDevice* device(int index) const { return devices[static_cast<std::size_t>(index)]; }

    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
    std::vector<SyncTestDevice*> devices;
    TSyncDialog::QornProbe savedProbe { TSyncDialog::qornProbe };
};

TEST_F(SyncDialogTest, AFirstStartStoresNoneNoneTenFiveAndOne) {
    ASSERT_TRUE(TSyncDialog::storeFirstDefaults());
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::timecodeSourceKey), "None");
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::machineControlKey), "None");
    const std::pair<const char*, std::int32_t> expected[] {
        { TSyncDialog::dropOutFramesKey, 10 },
        { TSyncDialog::lockFramesKey, 5 },
        { TSyncDialog::ignoreHoursKey, 1 },
    };
    for (const auto& [key, value] : expected) {
        std::int32_t stored = -1;
        EXPECT_TRUE(defaults->readInt(TSyncDialog::section, key, stored)) << key;
        EXPECT_EQ(stored, value) << key;
    }
    defaults->setInt(TSyncDialog::section, TSyncDialog::dropOutFramesKey, 40);
    TSyncDialog::storeFirstDefaults();
    std::int32_t kept = 0;
    defaults->readInt(TSyncDialog::section, TSyncDialog::dropOutFramesKey, kept);
    EXPECT_EQ(kept, 40) << "a later start keeps what the user chose";
}

// The section also holds the clock generator's setting and others that may be
// stored first: the synchronisation's first defaults still arrive.
TEST_F(SyncDialogTest, AFirstStartStoresTheDefaultsBesideOtherTransportSettings) {
    defaults->setInt(TSyncDialog::section, "Use MIDI Clock Start Always", 0);
    ASSERT_TRUE(TSyncDialog::storeFirstDefaults());
    std::int32_t dropOut = -1;
    std::int32_t lock = -1;
    EXPECT_TRUE(defaults->readInt(TSyncDialog::section, TSyncDialog::dropOutFramesKey, dropOut));
    EXPECT_TRUE(defaults->readInt(TSyncDialog::section, TSyncDialog::lockFramesKey, lock));
    EXPECT_EQ(dropOut, 10);
    EXPECT_EQ(lock, 5);
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::timecodeSourceKey), "None");
}

// The send port lists as the dialog and the generators share them: no pairs
// leave an empty list in the store, which reads back as none.
TEST_F(SyncDialogTest, SendPortPairsStoreAsListsAndAnEmptyListReadsAsNone) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        int storedCount;
        bool readBack;
    };
    const Case cases[] {
        { "one pair", { "Loopback", "Out 1" }, 2, true },
        { "two pairs", { "Loopback", "Out 1", "Loopback", "Out 2" }, 4, true },
        { "none", {}, 0, false },
    };
    for (const Case& entry : cases) {
        syncsendports::storePairs(TSyncDialog::mtcSendPortsKey, entry.names.data(),
                                  static_cast<int>(entry.names.size()));
        EXPECT_EQ(storedPortCount(TSyncDialog::mtcSendPortsKey), entry.storedCount) << entry.what;
        EXPECT_EQ(syncsendports::readPairs(TSyncDialog::mtcSendPortsKey) != nullptr, entry.readBack) << entry.what;
    }
}

TEST_F(SyncDialogTest, NoSendPortsStoreEmptyListsAndAChosenInputIsStoredByDeviceAndName) {
    FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
    ASSERT_NE(dialog->getMtcPortSelector()->portAt(0), nullptr) << "the loopback's ports are listed";
    EXPECT_EQ(dialog->getClockPortSelector()->getRowCount(), dialog->getMtcPortSelector()->getRowCount());
    press(dialog.get(), TSyncDialog::okTag);
    EXPECT_TRUE(dialog->isAccepted());
    EXPECT_EQ(storedPortCount(TSyncDialog::mtcSendPortsKey), 0);
    EXPECT_EQ(storedPortCount(TSyncDialog::clockSendPortsKey), 0);
    EXPECT_EQ(device(0)->reactivations, 1) << "the MTC generator rereads its ports";
    EXPECT_EQ(device(1)->reactivations, 1) << "the clock generator rereads its ports";

    FSharedHolder<TSyncDialog> second(new TSyncDialog());
    // The first row's tick box in the clock list; a click on the name changes nothing.
    EXPECT_FALSE(second->getClockPortSelector()->clickCell(PMidiPortSelector::nameColumn, 0));
    EXPECT_TRUE(second->getClockPortSelector()->clickCell(PMidiPortSelector::tickColumn, 0));
    press(second.get(), TSyncDialog::okTag);
    auto* texts =
        dynamic_cast<CmContainer*>(defaults->getObject(TSyncDialog::section, TSyncDialog::clockSendPortsKey, nullptr));
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->getCount(), 2);
    EXPECT_STREQ(static_cast<CmString*>(texts->at(0))->getChars(), loopback->getNameText().getChars());
    EXPECT_STREQ(static_cast<CmString*>(texts->at(1))->getChars(),
                 studio->findPort(1, true, "PMidiEvent")->getNameText().getChars());
    EXPECT_EQ(storedPortCount(TSyncDialog::mtcSendPortsKey), 0);

    FSharedHolder<TSyncDialog> third(new TSyncDialog());
    EXPECT_TRUE(third->getClockPortSelector()->isChosen(0)) << "the stored port is ticked";
    EXPECT_FALSE(third->getMtcPortSelector()->isChosen(0));
}

TEST_F(SyncDialogTest, CancelStoresNothingAndPassesNoApply) {
    FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
    dialog->findValue(TSyncDialog::firstSourceTag + 1)->userSetValue(1);
    dialog->findValue(TSyncDialog::dropOutTag)->userSetValue(50);
    EXPECT_EQ(dialog->getSourceTag(), TSyncDialog::firstSourceTag + 1);
    EXPECT_EQ(dialog->findValue(TSyncDialog::firstSourceTag)->getValue(), 0) << "None is turned off";
    press(dialog.get(), TSyncDialog::cancelTag);
    EXPECT_FALSE(dialog->isAccepted());
    EXPECT_EQ(defaults->findString(TSyncDialog::section, TSyncDialog::timecodeSourceKey), nullptr);
    std::int32_t stored = -1;
    EXPECT_FALSE(defaults->readInt(TSyncDialog::section, TSyncDialog::dropOutFramesKey, stored));
    EXPECT_EQ(storedPortCount(TSyncDialog::mtcSendPortsKey), -1);
    EXPECT_EQ(device(2)->applied + device(3)->applied, 0);
    EXPECT_EQ(device(0)->reactivations, 0);

    FSharedHolder<TSyncDialog> accepted(new TSyncDialog());
    accepted->findValue(TSyncDialog::firstSourceTag + 1)->userSetValue(1);
    accepted->findValue(TSyncDialog::firstMachineTag + 1)->userSetValue(1);
    press(accepted.get(), TSyncDialog::okTag);
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::timecodeSourceKey), "MTC Reader");
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::machineControlKey), "MMC Master");
    EXPECT_EQ(device(2)->applied, 1) << "the MMC master's setup view";
    EXPECT_EQ(device(3)->applied, 1) << "the MTC reader's setup view";
    FSharedHolder<TSyncDialog> reopened(new TSyncDialog());
    EXPECT_EQ(reopened->getSourceTag(), TSyncDialog::firstSourceTag + 1);
    EXPECT_EQ(reopened->findValue(TSyncDialog::firstSourceTag + 1)->getValue(), 1);
}

TEST_F(SyncDialogTest, TheQornButtonFollowsTheEnginesAnswer) {
    struct Case {
        const char* name;
        TSyncDialog::QornProbe probe;
        bool enabled;
    };
    const Case cases[] {
        { "the engine reads no QORN timecode", [] { return 0; }, false },
        { "the engine reads QORN timecode", [] { return 1; }, true },
    };
    for (const Case& c : cases) {
        TSyncDialog::qornProbe = c.probe;
        FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
        UControl* qorn = dialog->findControl(TSyncDialog::qornSourceTag);
        ASSERT_NE(qorn, nullptr) << c.name;
        EXPECT_EQ(qorn->isEnabled(), c.enabled) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(SyncDialogTest, TheTransportDevicesSyncSetupCommandRunsTheDialog) {
    TGTransport transport;
    auto* transportDevice = new TransportDevice;
    bool shown = false;
    ModalScript script(controller, [&](UWindow* front) {
        auto* dialog = dynamic_cast<TSyncDialog*>(front);
        shown = dialog != nullptr;
        if (!dialog) return;
        dialog->findValue(TSyncDialog::firstSourceTag + 1)->userSetValue(1);
        syncTaggedControl(dialog, TSyncDialog::okTag)->getValueObject()->userSetValue(1);
    });
    FSharedHolder<GAction> action(new GAction(TransportDevice::commandCategory, "Sync Setup"));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(transportDevice->handleMessage(&message), 1);
    EXPECT_TRUE(shown);
    EXPECT_STREQ(defaults->findString(TSyncDialog::section, TSyncDialog::timecodeSourceKey), "MTC Reader");
    transportDevice->release();
}

}  // namespace
