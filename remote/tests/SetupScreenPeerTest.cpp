// The generic remote's setup window on a real screen: a surface's
// controller arrives through the loopback MIDI backend, the user selects a
// row of the control table and presses Learn with the mouse (xdotool), and
// the row takes the controller. A screenshot stays beside the test.

#include "collect/CmString.h"
#include "devices/PStudio.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "remote/PUniCtrlEntryListDef.h"
#include "remote/PUniCtrlEntryListView.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteSetupWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

class SetupScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        studio = std::make_unique<PStudio>();
        loopback = new PLoopbackMidiInterface(1, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        remote = new PUniRemote(PUniRemote::genericRemoteName);
        studio->addDevice(remote, 0);
        remote->release();
        store(PMidiDevice::inputDeviceKey, PLoopbackMidiInterface::interfaceName);
        store(PMidiDevice::inputPortKey, "Loopback In 1");
        loopback->activate();
        remote->reactivate(0);
    }
    void TearDown() override {
        remote->deactivate();
        loopback->deactivate();
        pumpFor(100);
        studio.reset();
        SdlScreenFixture::TearDown();
    }
    void store(const char* key, const char* text) {
        studio->writeObjectSetting(PUniRemote::genericRemoteName, key, new CmString(text));
    }
    // The control table of the open setup window.
    PUniCtrlEntryListView* controlTable() const {
        UView* content = PUniRemoteSetupWindow::getOpen()->getContent();
        for (UView* view = content->getFirstSubview(); view; view = content->getNextSubview(view))
            if (view->isKindOf("PUniCtrlEntryListView")) return static_cast<PUniCtrlEntryListView*>(view);
        return nullptr;
    }
    static UView* buttonTitled(UView* parent, const char* title) {
        for (UView* view = parent->getFirstSubview(); view; view = parent->getNextSubview(view))
            if (view->isKindOf("UTextButton") && view->getTitle() == title) return view;
        return nullptr;
    }
    static UPoint centreOf(UView* view) {
        UPoint point(view->getFrame().getWidth() / 2, view->getFrame().getHeight() / 2);
        return view->localToScreen(point);
    }

    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
    PUniRemote* remote { nullptr };
};

TEST_F(SetupScreenPeerTest, PeerLearnFillsTheSelectedRowFromALoopbackController) {
    PUniRemoteSetupWindow::openFor(remote);
    ASSERT_TRUE(pumpUntil([] {
        return !runCommand("xdotool search --onlyvisible --name '^Generic Remote Setup$' 2>/dev/null").empty();
    }));
    PUniCtrlEntryListView* table = controlTable();
    ASSERT_NE(table, nullptr);
    UView* learn = buttonTitled(table, "Learn");
    ASSERT_NE(learn, nullptr);

    // The surface's knob: controller 21 on channel 3.
    auto* surface = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
    const std::uint8_t knob[] { 0xB2, 21, 90 };
    ASSERT_TRUE(surface->feed(1.0, knob, 3));
    ASSERT_TRUE(pumpUntil([&] { return remote->getLastInput().has_value(); })) << "the idle tick decoded it";

    URect cell;
    ASSERT_TRUE(table->getGrid()->getCellRect(0, 1, cell));
    UPoint row(cell.left + 10, cell.top + cell.getHeight() / 2);
    table->getGrid()->getCellArea()->localToScreen(row);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(row) + " sleep 0.3 click 1 sleep 0.8 mousemove " +
                          at(centreOf(learn)) + " sleep 0.3 click 1 sleep 0.3"));
    EXPECT_EQ(table->selectedRow(), 1) << "a plain click selects the row";
    const PUniRemoteControlEntry* learned = table->getDef()->entryAt(1);
    ASSERT_TRUE(pumpUntil([&] { return learned->getAddr() == 21; }));
    EXPECT_EQ(learned->getStat(), PUniRemoteControlEntry::kindController);
    EXPECT_EQ(learned->getChan(), 2);
    EXPECT_STREQ(learned->getName().getChars(), "Fader 2") << "Learn keeps the name";
    pumpFor(300);
    runCommand("import -window root generic-remote-learn.png 2>&1");
    EXPECT_EQ(runCommand("identify -format '%wx%h' generic-remote-learn.png 2>/dev/null"), "1024x768");
    PUniRemoteSetupWindow::closeOpen();
}

}  // namespace
