// Surface elements bound to values, command buttons and their stored
// assignment, and the MIDI remote's queue between the input thread and the
// idle tick.

#include "testsupport/remote/RemoteFixture.h"

#include "collect/CmString.h"
#include "graphed/GCommandManager.h"
#include "graphed/tests/ActionRecorder.h"
#include "gui/windows/UAlert.h"
#include "midi/PMidiEvent.h"
#include "remote/PCommandDesc.h"
#include "remote/PRemoteButton.h"
#include "remote/PRemoteCommandButton.h"
#include "remote/PRemoteFader.h"
#include "transport/TTransportListener.h"

#include <thread>
#include <utility>

using namespace remotetest;

namespace {

// A control that counts the feedback calls a driver would turn into messages.
class CountingFader : public PRemoteFader {
public:
    using PRemoteFader::PRemoteFader;
    void valueChanged() override { ++feedback; }
    int feedback { 0 };
};

// A value that notes what its client heard.
struct ClientLog : CmObject {
    void update(CmObject* sender, FChangeMessage) override {
        heard.push_back(static_cast<UValue*>(sender)->getValue());
    }
    std::vector<int> heard;
};

// A MIDI remote whose driver notes the data bytes it was handed, in order.
class NotingRemote : public PMidiRemote {
public:
    explicit NotingRemote(const char* name) : PMidiRemote(name) { addCommandButtons(buttons, table, 2); }
    CmObject* clone() const override { return nullptr; }
    void handleMidiInput(PMidiEvent* event) override { handled.push_back(event->getData1()); }
    void releaseTouches() override { ++releases; }

    static constexpr ButtonDefault table[] { { "F1", "File", "Save" }, { "F2", "Edit", "Undo" } };
    PRemoteCommandButton buttons[2];
    std::vector<int> handled;
    int releases { 0 };
};

}  // namespace

TEST(PRemoteControl, PositionsMapToValuesAndBack) {
    FSharedHolder<UIntValue> level(new UIntValue(0, 100));
    level->setValue(50);
    ClientLog client;
    level->setClient(&client, 1);
    FSharedHolder<CountingFader> fader(new CountingFader("Fader", nullptr));
    fader->setValueObject(level.get());
    EXPECT_EQ(fader->getPosition(), 63) << "50 of 0..100 on 127 steps";
    EXPECT_EQ(fader->feedback, 1) << "binding reports the value at once";
    fader->setPosition(127);
    EXPECT_EQ(level->getValue(), 100);
    fader->setPosition(200);
    EXPECT_EQ(fader->getPosition(), 127) << "clamped";
    fader->setPosition(-5);
    EXPECT_EQ(level->getValue(), 0);
    EXPECT_EQ(client.heard, (std::vector<int> { 100, 100, 0 })) << "every move is a user edit";

    FSharedHolder<UIntValue> fixed(new UIntValue(3, 3));
    fader->setValueObject(fixed.get());
    EXPECT_EQ(fader->getPosition(), 0) << "a value without a range sits at 0";
    level->setClient(nullptr, 0);
}

TEST(PRemoteControl, ButtonsToggleAndTouchesLockTheValue) {
    FSharedHolder<UIntValue> mute(new UIntValue(0, 1));
    FSharedHolder<PRemoteButton> button(new PRemoteButton("Mute", mute.get()));
    EXPECT_EQ(button->getRange(), 1);
    button->press(true);
    EXPECT_EQ(mute->getValue(), 1);
    button->press(true);
    EXPECT_EQ(mute->getValue(), 0) << "every press toggles, whatever its flag";

    FSharedHolder<UIntValue> level(new UIntValue(0, 127));
    ClientLog client;
    level->setClient(&client, 1);
    FSharedHolder<PRemoteFader> fader(new PRemoteFader("Fader", level.get()));
    fader->setTouched(true);
    EXPECT_TRUE(fader->isTouched());
    level->userSetValueUnlessLocked(90);
    EXPECT_EQ(level->getValue(), 0) << "automation does not move a touched fader";
    fader->setTouched(true);
    EXPECT_EQ(client.heard.size(), 1u) << "touching a locked value does not send it again";
    fader->setTouched(false);
    EXPECT_FALSE(fader->isTouched());
    EXPECT_EQ(client.heard.size(), 2u) << "the release ends the gesture";
    fader->releaseTouch();
    EXPECT_EQ(client.heard.size(), 2u) << "releasing an unlocked value does nothing";
    level->setClient(nullptr, 0);
}

TEST(PRemoteControl, ADestroyedValueLeavesAPlaceholder) {
    auto* level = new UIntValue(0, 1000);
    FSharedHolder<CountingFader> fader(new CountingFader("Fader", level));
    const int before = fader->feedback;
    level->release();
    level->release();  // the control's reference: the value is gone
    ASSERT_NE(fader->getValueObject(), nullptr);
    EXPECT_NE(fader->getValueObject(), level);
    EXPECT_EQ(fader->getValueObject()->getMin(), 0);
    EXPECT_EQ(fader->getValueObject()->getMax(), 100);
    EXPECT_EQ(fader->feedback, before + 1);
    fader->setPosition(127);
    EXPECT_EQ(fader->getValueObject()->getValue(), 100);
}

class RemoteCommandTest : public WindowTest { };

TEST_F(RemoteCommandTest, ACommandButtonFiresOncePerPressAndNeverUnderAModalWindow) {
    GCommandManager table;
    ActionJournal journal;
    RecordingReceiver target("target", &journal, 1);
    table.addCommandTarget(&target);
    FSharedHolder<PRemoteCommandButton> button(new PRemoteCommandButton("F1"));
    button->setCommand("File", "Save");
    button->press(false);
    EXPECT_TRUE(journal.empty()) << "a release does nothing";
    button->press(true);
    EXPECT_EQ(journal, (ActionJournal { "target:submit Save" }));

    journal.clear();
    ModalScript script(controller, [&button](UWindow*) { button->press(true); });
    UAlert::show("A modal dialog is open.");
    EXPECT_TRUE(journal.empty());
    table.removeCommandTarget(&target);
}

TEST_F(RemoteCommandTest, ButtonsKeepTheirStoredAssignment) {
    PStudio studio;
    auto* remote = new NotingRemote("Desk Remote");
    studio.addDevice(remote, 0);
    remote->release();
    remote->activate();
    auto* stored = static_cast<PCommandDesc*>(studio.readObjectSetting("Desk Remote", "F2"));
    ASSERT_NE(stored, nullptr) << "the first activation stores the defaults";
    EXPECT_STREQ(stored->getCommand().getChars(), "Undo");
    stored->setCategory("Transport");
    stored->setCommand("Start");
    remote->deactivate();
    remote->activate();
    EXPECT_STREQ(remote->getCommandButton(1)->getCategory().getChars(), "Transport");
    EXPECT_STREQ(remote->getCommandButton(1)->getCommand().getChars(), "Start");
    // The wheels' commands were once stored under names the transport does not know.
    for (const auto& [old, meant] : { std::pair { "NudgeUp", "Nudge Up" }, std::pair { "NudgeDown", "Nudge Down" } }) {
        auto* kept = static_cast<PCommandDesc*>(studio.readObjectSetting("Desk Remote", "F2"));
        kept->setCommand(old);
        remote->deactivate();
        remote->activate();
        EXPECT_STREQ(remote->getCommandButton(1)->getCommand().getChars(), meant);
        auto* again = static_cast<PCommandDesc*>(studio.readObjectSetting("Desk Remote", "F2"));
        ASSERT_NE(again, nullptr);
        EXPECT_STREQ(again->getCategory().getChars(), "Transport");
        EXPECT_STREQ(again->getCommand().getChars(), meant) << "stored as meant";
    }

    studio.writeObjectSetting("Desk Remote", "F2", nullptr);
    remote->buttons[1].setCommand("Edit", "Undo");
    remote->deactivate();
    remote->activate();
    EXPECT_STREQ(remote->getCommandButton(1)->getCommand().getChars(), "Undo") << "deleting restores the default";
    remote->deactivate();
}

TEST_F(RemoteCommandTest, InputIsQueuedOnItsThreadAndHandledInOrderAtTheIdleTick) {
    PStudio studio;
    auto* remote = new NotingRemote("Desk Remote");
    studio.addDevice(remote, 0);
    remote->release();
    // No port settings name a device: the remote activates unconnected, without a word.
    studio.writeObjectSetting("Desk Remote", "InputDevice", new CmString("Gone"));
    studio.writeObjectSetting("Desk Remote", "InputPort", new CmString("Gone 1"));
    EXPECT_TRUE(remote->activate());
    EXPECT_EQ(remote->getInput(0)->getConnectionCount(), 0);
    std::thread input([remote] {
        for (int n = 1; n <= 3; ++n) {
            FSharedHolder<PMidiEvent> event(new PMidiEvent(0xB0, static_cast<std::uint8_t>(n), 0));
            remote->getMidiInput()->pushData(event.get());
        }
    });
    input.join();
    EXPECT_TRUE(remote->handled.empty()) << "nothing is handled on the input thread";
    FMessage idle(UController::idleTickMessage);
    remote->handleMessage(&idle);
    EXPECT_EQ(remote->handled, (std::vector<int> { 1, 2, 3 }));

    // The transport's stop comes on its timer thread; the touches end at the next idle tick.
    std::thread timer([remote] { remote->getTransportListener()->stop(); });
    timer.join();
    EXPECT_EQ(remote->releases, 0);
    remote->handleMessage(&idle);
    EXPECT_EQ(remote->releases, 1);
    remote->handleMessage(&idle);
    EXPECT_EQ(remote->releases, 1) << "once per stop";
    remote->deactivate();
    EXPECT_TRUE(remote->deactivate()) << "deactivating an inactive remote changes nothing";
}

TEST_F(RemoteCommandTest, AProjectSwitchBringsBackExactlyTheActiveRemotes) {
    PStudio studio;
    auto* active = new NotingRemote("One");
    auto* idle = new NotingRemote("Two");
    studio.addDevice(active, 0);
    studio.addDevice(idle, 0);
    active->release();
    idle->release();
    active->activate();
    idle->deactivate();
    active->suspend(true);
    EXPECT_TRUE(active->isActive()) << "an application switch leaves remotes active";
    active->suspend(false);
    idle->suspend(false);
    EXPECT_FALSE(active->isActive());
    active->resume(false);
    idle->resume(false);
    EXPECT_TRUE(active->isActive());
    EXPECT_FALSE(idle->isActive());
    active->deactivate();
}
