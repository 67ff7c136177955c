// The setup views: a MIDI device's port menus with "Apply", and an interface's
// grid of sockets with their display names.

#include "collect/FMessage.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/grid/UMatrixView.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiInterfaceMatrixDef.h"
#include "midi/PMidiInterfaceSetupView.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiSetupView.h"
#include "testsupport/midi/MidiSocketFixture.h"

using namespace miditest;

namespace {

class MetronomePortsDevice : public PMidiDevice {
public:
    MetronomePortsDevice() : PMidiDevice("Metronome") {
        addInput(new PMidiInput(this, "In"), true);
        addOutput(new PMidiOutput(this, "Out"), true);
    }
};

}  // namespace

TEST_F(MidiStudioTest, TheDeviceSetupViewAppliesItsPendingChoices) {
    auto* device = new MetronomePortsDevice();
    studio->addDevice(device, 0);
    device->release();
    FSharedHolder<CmObject> opened(device->openWindow(PMidiDevice::setupViewKind));
    ASSERT_TRUE(opened && opened->isKindOf("PMidiSetupView"));
    auto* view = static_cast<PMidiSetupView*>(opened.get());
    ASSERT_NE(view->getInputMenu(), nullptr);
    ASSERT_NE(view->getOutputMenu(), nullptr);
    EXPECT_EQ(view->getInputMenu()->getValue(), 0);

    // The input menu lists the studio's MIDI output ports: the loopback input socket, then the device's own.
    view->choose(PMidiSetupView::inputTag, 1);
    view->choose(PMidiSetupView::outputTag, 2);
    EXPECT_TRUE(view->hasPendingInput());
    EXPECT_EQ(device->getInput(0)->getConnectionCount(), 0);
    FSharedHolder<FMessage> apply(new FMessage(PMidiSetupView::applyMessage));
    EXPECT_EQ(view->handleMessage(apply.get()), 1);
    EXPECT_FALSE(view->hasPendingInput());
    EXPECT_TRUE(device->getInput(0)->isConnectedTo(loopback->getInSocket(0)));
    EXPECT_TRUE(device->getOutput(0)->isConnectedTo(loopback->getOutSocket(1)));
    EXPECT_STREQ(PMidiDevice::readTextSetting("Metronome", PMidiDevice::outputPortKey).getChars(), "Loopback Out 2");

    // A new view shows the stored choice; "Not Connected" and Apply leave the input unconnected.
    FSharedHolder<CmObject> again(device->openWindow(PMidiDevice::setupViewKind));
    auto* second = static_cast<PMidiSetupView*>(again.get());
    EXPECT_EQ(second->getOutputMenu()->getValue(), 2);
    second->choose(PMidiSetupView::inputTag, 0);
    second->apply();
    EXPECT_EQ(device->getInput(0)->getConnectionCount(), 0);
    EXPECT_STREQ(PMidiDevice::readTextSetting("Metronome", PMidiDevice::inputDeviceKey).getChars(), "");
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(second->handleMessage(other.get()), 0);
    device->deactivate();
}

TEST_F(MidiStudioTest, TheInterfaceGridListsOutputsThenInputsAndRenamesPorts) {
    FSharedHolder<CmObject> opened(loopback->openWindow(PMidiInterface::setupViewKind));
    ASSERT_TRUE(opened && opened->isKindOf("PMidiInterfaceSetupView"));
    UMatrixView* grid = static_cast<PMidiInterfaceSetupView*>(opened.get())->getGrid();
    EXPECT_EQ(grid->getRowCount(), 3);
    auto* def = static_cast<PMidiInterfaceMatrixDef*>(grid->getDef());
    PMidiOutput track(nullptr, "MIDI Out");
    track.connect(loopback->getOutSocket(1));
    struct Row {
        const char* direction;
        const char* name;
        const char* active;
    };
    const Row rows[] { { "Out", "Loopback Out 1", "No" },
                       { "Out", "Loopback Out 2", "Yes" },
                       { "In", "Loopback In 1", "No" } };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(def->cellText(PMidiInterfaceMatrixDef::directionColumn, row).getChars(), rows[row].direction);
        EXPECT_STREQ(def->cellText(PMidiInterfaceMatrixDef::nameColumn, row).getChars(), rows[row].name);
        EXPECT_STREQ(def->cellText(PMidiInterfaceMatrixDef::activeColumn, row).getChars(), rows[row].active);
    }

    const URect cell(30, 0, 200, 16);
    EXPECT_FALSE(def->cellClicked(nullptr, cell, PMidiInterfaceMatrixDef::directionColumn, 0, false));
    EXPECT_FALSE(def->cellClicked(nullptr, cell, PMidiInterfaceMatrixDef::activeColumn, 0, false));
    EXPECT_EQ(def->getEditedPort(), nullptr);
    EXPECT_TRUE(def->cellClicked(nullptr, cell, PMidiInterfaceMatrixDef::nameColumn, 2, false));
    EXPECT_EQ(def->getEditedPort(), loopback->getInSocket(0));
    def->commitEdit("Keyboard");
    EXPECT_STREQ(loopback->getInSocket(0)->getDisplayName().getChars(), "Keyboard");
    EXPECT_EQ(def->getEditedPort(), nullptr);
    def->cellClicked(nullptr, cell, PMidiInterfaceMatrixDef::nameColumn, 2, false);
    def->commitEdit("");
    EXPECT_STREQ(loopback->getInSocket(0)->getDisplayName().getChars(), "Loopback In 1");
    track.disconnectAll();
}
