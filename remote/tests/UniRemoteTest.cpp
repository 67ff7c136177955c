// The generic remote's banks, layers, channel offset, selected-channel
// entries, commits per idle tick, jog and its own commands.

#include "testsupport/remote/RemoteFixture.h"

#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

using namespace remotetest;

namespace {

using Entry = PUniRemoteControlEntry;
using Value = PUniRemoteBankValueEntry;

// A bank that allows a channel offset, as surface drivers' banks do.
class ShiftingBank : public PUniRemoteBank {
public:
    ShiftingBank(PUniRemoteControlMap* map, const char* name, int channels)
        : PUniRemoteBank(map, name), channels(channels) { }
    int getChannelCount() const override { return channels; }
    bool activate() override { return !refuse; }

    int channels { 0 };
    bool refuse { false };
};

// A transport device with the stop, position and shown time values.
class TestTransport : public PDevice {
public:
    TestTransport() : PDevice("Transport") { position->setClient(&positionClient, PUniRemote::transportPositionTag); }
    ~TestTransport() override { position->setClient(nullptr, 0); }
    UValue* getParameter(std::int32_t id) const override {
        if (id == PUniRemote::transportStopTag) return stopValue.get();
        if (id == PUniRemote::transportPositionTag) return position.get();
        if (id == PUniRemote::transportTimeTag) return shown.get();
        return nullptr;
    }
    struct Client : CmObject {
        void update(CmObject* sender, FChangeMessage) override {
            moves.push_back(static_cast<TTimeValue*>(sender)->getTime().getValue());
        }
        std::vector<double> moves;
    } positionClient;
    FSharedHolder<UIntValue> stopValue { new UIntValue(0, 1) };
    FSharedHolder<TTimeValue> position { new TTimeValue };
    FSharedHolder<TTimeValue> shown { new TTimeValue };
};

std::vector<std::string> bankNames(const PUniRemote& remote) {
    std::vector<std::string> names;
    for (int i = 0; i < remote.getBankCount(); ++i) names.emplace_back(remote.getBankName(i).getChars());
    return names;
}

void submit(const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    action->submit();
}

}  // namespace

class UniRemoteTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        map.reset(new PUniRemoteControlMap("Desk"));
        map->addEntry(new Entry("Fader", 176, 0, 7, 127, Entry::receiveFlag | Entry::transmitFlag));
        map->addEntry(new Entry("Knob", 176, 0, 8, 127, Entry::receiveFlag));
        map->addEntry(new Entry("Jog", 176, 0, 9, 127, Entry::receiveFlag | Entry::relativeFlag));
    }
    UIntValue& volume(int channel) { return desk->channel(channel).value(DeskChannel::volumeTag); }

    FSharedHolder<PUniRemoteControlMap> map;
};

TEST_F(UniRemoteTest, BanksWrapBothWays) {
    EXPECT_EQ(bankNames(*remote), (std::vector<std::string> { "ZSP 1-16", "ZSP 17-32", "ZSP 33-48", "ZSP 49-64" }));
    GCommandManager table;
    table.addCommandTarget(remote);
    remote->selectBank(3);
    submit("Remote", "Bank Increment");
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(0));
    submit("Remote", "Bank Decrement");
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(3));
    submit("Remote", "ZSP 17-32");
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(1)) << "a bank's name selects it";
    submit("Other", "Bank Increment");
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(1)) << "another category is not the remote's";
    CmText shown;
    remote->getBankValue()->toString(shown);
    EXPECT_STREQ(shown.getChars(), "ZSP 17-32");
    table.removeCommandTarget(remote);
}

TEST_F(UniRemoteTest, RemovingBanksSelectsTheNextOfTheShortenedList) {
    struct Case {
        const char* what;
        int current;
        int removed;
        std::vector<std::string> left;
        const char* selected;
    };
    const Case cases[] {
        { "B current: D follows", 1, 1, { "A", "C", "D" }, "D" },
        { "the current last bank: the first follows", 3, 3, { "A", "B", "C" }, "A" },
        { "another bank: the current one stays", 2, 0, { "B", "C", "D" }, "C" },
    };
    for (const Case& c : cases) {
        while (remote->getBankCount() > 1) remote->removeBank(remote->getBankCount() - 1);
        remote->getBank(0)->setName("A");
        for (const char* name : { "B", "C", "D" }) {
            FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(remote->getControlMap(), name));
            remote->addBank(bank.get());
        }
        remote->selectBank(c.current);
        EXPECT_TRUE(remote->removeBank(c.removed)) << c.what;
        flush();
        EXPECT_EQ(bankNames(*remote), c.left) << c.what;
        EXPECT_STREQ(remote->getCurrentBank()->getName().getChars(), c.selected) << c.what;
        EXPECT_EQ(remote->getBankValue()->getValue(), remote->findBankIndex(c.selected)) << c.what;
    }
    while (remote->getBankCount() > 1) remote->removeBank(0);
    EXPECT_FALSE(remote->removeBank(0)) << "the only bank stays";
}

TEST_F(UniRemoteTest, ChannelShiftStopsAtTheLargestOffset) {
    FSharedHolder<ShiftingBank> bank(new ShiftingBank(map.get(), "Shifting", 20));
    bank->addDevice("ZSP Mixer");
    bank->addEntry(0, new Value(DeskChannel::volumeTag, 0, 0, 0, -1));
    install(map.get(), bank.get());
    GCommandManager table;
    table.addCommandTarget(remote);
    for (int i = 0; i < 3; ++i) submit("Remote", "Channel Shift 8 Right");
    EXPECT_EQ(remote->getChannelShift().getValue(), 20);
    play({ { 0xB0, 7, 99 } });
    EXPECT_EQ(volume(20).getValue(), 99) << "the fader follows the offset";
    submit("Remote", "Channel Shift Left");
    play({ { 0xB0, 7, 98 } });
    EXPECT_EQ(volume(19).getValue(), 98);

    bank->channels = 0;
    bank->changed(1);  // the bank's new limit reaches the remote
    submit("Remote", "Channel Shift Right");
    EXPECT_EQ(remote->getChannelShift().getValue(), 0) << "a bank without channels does not shift";
    table.removeCommandTarget(remote);
}

TEST_F(UniRemoteTest, ARefusingBankLeavesThePreviousOneCurrent) {
    PUniRemoteBank* before = remote->getCurrentBank();
    FSharedHolder<ShiftingBank> bank(new ShiftingBank(map.get(), "Refusing", 0));
    bank->refuse = true;
    remote->addBank(bank.get());
    remote->selectBank(remote->getBankCount() - 1);
    EXPECT_EQ(remote->getCurrentBank(), before);
    EXPECT_EQ(remote->getBankValue()->getValue(), 0);
}

TEST_F(UniRemoteTest, SelectedChannelEntriesFollowTheSelection) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Selected"));
    bank->addDevice("ZSP Mixer");
    bank->addEntry(1, new Value(DeskChannel::volumeTag, Value::selectedChannel, 0, 0, -1));
    install(map.get(), bank.get());
    desk->selected().userSetValue(5);
    flush();
    play({ { 0xB0, 8, 70 } });
    EXPECT_EQ(volume(5).getValue(), 70);
    desk->selected().userSetValue(6);
    flush();
    play({ { 0xB0, 8, 71 } });
    EXPECT_EQ(volume(6).getValue(), 71);
    EXPECT_EQ(volume(5).getValue(), 70);
    EXPECT_EQ(remote->getCurrentBank(), bank.get()) << "no bank change";
}

TEST_F(UniRemoteTest, ADeviceRemovedFromTheStudioIsLetGoOf) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Desk bank"));
    bank->addDevice("ZSP Mixer");
    bank->addEntry(0, new Value(DeskChannel::volumeTag, 0, 0, 0, -1));
    bank->addEntry(1, new Value(DeskChannel::volumeTag, Value::selectedChannel, 0, 0, -1));
    install(map.get(), bank.get());
    play({ { 0xB0, 7, 40 } });
    ASSERT_EQ(volume(0).getValue(), 40);
    // The studio held the desk's last reference: it is gone with its values.
    ASSERT_TRUE(studio->removeDevice(desk));
    desk = nullptr;
    flush();
    play({ { 0xB0, 7, 41 }, { 0xB0, 8, 42 } });
    sent();
    // A changed bank binds anew: the desk is not in the studio to be found.
    bank->changed(1);
    flush();
    EXPECT_EQ(remote->getSelectedChannel(0), nullptr);
    EXPECT_TRUE(sent().empty()) << "no control is bound to send its value";
}

TEST_F(UniRemoteTest, LayersRebindTheirControlsOnly) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Layered"));
    bank->addDevice("ZSP Mixer");
    bank->addLayer("Alt");
    bank->addEntry(0, new Value(DeskChannel::volumeTag, 0, 0, 0, -1));
    bank->addLayerEntry("Alt", "Fader", new Value(DeskChannel::volumeTag, 1, 0, 0, -1));
    bank->addEntry(1, new Value(DeskChannel::volumeTag, 2, 0, 0, -1));
    install(map.get(), bank.get());
    GCommandManager table;
    table.addCommandTarget(remote);
    submit("Remote", "Alt");
    play({ { 0xB0, 7, 40 }, { 0xB0, 8, 41 } });
    EXPECT_EQ(volume(1).getValue(), 40) << "the layer's entry";
    EXPECT_EQ(volume(0).getValue(), 0);
    EXPECT_EQ(volume(2).getValue(), 41) << "a control without a layer entry keeps its binding";
    table.removeCommandTarget(remote);
}

TEST_F(UniRemoteTest, ThreeMovesBetweenTicksGiveTheClientOneEdit) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "One"));
    bank->addDevice("ZSP Mixer");
    bank->addEntry(0, new Value(DeskChannel::volumeTag, 0, 0, 0, -1));
    install(map.get(), bank.get());
    std::vector<Edit>& edits = desk->channel(0).edits;
    edits.clear();
    play({ { 0xB0, 7, 10 }, { 0xB0, 7, 20 }, { 0xB0, 7, 30 } });
    EXPECT_EQ(volume(0).getValue(), 30);
    // The first move opens the edit with the value as it was, so that automation records from there.
    EXPECT_EQ(edits, (std::vector<Edit> { { DeskChannel::volumeTag, 0 }, { DeskChannel::volumeTag, 30 } }));
    EXPECT_TRUE(sent().empty()) << "the surface's own move is not echoed";
    tick();
    flush();
    EXPECT_EQ(edits.size(), 2u) << "nothing more at a quiet tick";
    volume(0).userSetValue(64);
    flush();
    EXPECT_EQ(sent(), (Bytes { { 0xB0, 7, 64 } })) << "a change from elsewhere is sent once";
    tick();
    flush();
    EXPECT_TRUE(sent().empty());
}

TEST_F(UniRemoteTest, TheTransportStopEndsTheTouches) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "One"));
    bank->addDevice("ZSP Mixer");
    bank->addEntry(0, new Value(DeskChannel::volumeTag, 0, 0, 0, -1));
    install(map.get(), bank.get());
    auto* transport = new TestTransport;
    studio->addDevice(transport, 0);
    transport->release();
    remote->reactivate(0);
    play({ { 0xB0, 7, 10 } });
    EXPECT_TRUE(volume(0).isUserEditLocked()) << "a moved value stays in edit";
    transport->stopValue->setValue(1);
    flush();
    EXPECT_FALSE(volume(0).isUserEditLocked());
}

TEST_F(UniRemoteTest, AJogLocatesOnce150MillisecondsAfterTheLastStep) {
    auto* transport = new TestTransport;
    studio->addDevice(transport, 0);
    transport->release();
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Jog"));
    bank->addDevice("Transport");
    bank->addEntry(2, new Value(PUniRemote::transportTimeTag, Value::deviceChannel, 0, 0, -1));
    install(map.get(), bank.get());
    remote->reactivate(0);
    using std::chrono::milliseconds;
    const auto start = remote->clock;
    play({ { 0xB0, 9, 1 } });
    remote->clock = start + milliseconds(100);
    play({ { 0xB0, 9, 1 }, { 0xB0, 9, 1 } });
    EXPECT_DOUBLE_EQ(transport->shown->getTime().getValue(), 3.0) << "the shown time moves at once";
    remote->clock = start + milliseconds(200);
    tick();
    EXPECT_TRUE(transport->positionClient.moves.empty()) << "100 ms after the last step";
    remote->clock = start + milliseconds(251);
    tick();
    remote->clock = start + milliseconds(900);
    tick();
    EXPECT_EQ(transport->positionClient.moves, (std::vector<double> { 3.0 }));
    play({ { 0xB0, 9, 127 } });
    remote->clock += milliseconds(151);
    tick();
    EXPECT_EQ(transport->positionClient.moves, (std::vector<double> { 3.0, 2.0 })) << "a step back";
}

TEST_F(UniRemoteTest, AMusicalJogStepsOneBeatOfTheSignature) {
    TGTransport global;
    global.setSignature(0, 6, 8);
    auto* transport = new TestTransport;
    transport->shown.reset(new TTimeValue(TTimeDomain(global.getTempoTrack(), global.getSignatureTrack()), false));
    studio->addDevice(transport, 0);
    transport->release();
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Jog"));
    bank->addDevice("Transport");
    bank->addEntry(2, new Value(PUniRemote::transportTimeTag, Value::deviceChannel, 0, 0, -1));
    install(map.get(), bank.get());
    remote->reactivate(0);
    play({ { 0xB0, 9, 5 } });
    EXPECT_DOUBLE_EQ(transport->shown->getTime().getValue(), 240.0) << "an eighth in 6/8, whatever the step";
    play({ { 0xB0, 9, 127 }, { 0xB0, 9, 127 } });
    EXPECT_DOUBLE_EQ(transport->shown->getTime().getValue(), 0.0) << "clamped at the start";
    remote->deactivate();
}

TEST_F(UniRemoteTest, ABankNamingTheRemoteBindsItsBankSelector) {
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(remote->getControlMap(), "Self"));
    bank->addDevice(PUniRemote::genericRemoteName);
    bank->addEntryByName("Fader 1", new Value(PUniRemote::bankValueTag, Value::deviceChannel, 0, 0, -1));
    remote->addBank(bank.get());
    remote->selectBank(4);
    EXPECT_EQ(remote->getBoundValue("Fader 1"), remote->getParameter(PUniRemote::bankValueTag));
    play({ { 0xB0, 7, 0 } });
    EXPECT_EQ(remote->getCurrentBank(), remote->getBank(0)) << "the fader's bottom is the first bank";
}
