#include "TableHostLink.h"

#include "devices/PAutomation.h"
#include "devices/PMixerGroup.h"
#include "devices/PStudio.h"
#include "platform/win/Keys.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ChannelMask.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPRecordState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Input index i is port i; every port is active.
class SpreadPorts : public ZSPInputPorts {
public:
    int inputOf(int channel) const override { return channel < int(inputs.size()) ? inputs[channel] : -1; }
    int portOfInput(int input) const override { return input; }
    bool isPortActive(int port) const override { return port >= 0 && port < activeCount; }
    int activeInputCount() const override { return activeCount; }
    bool setInput(int channel, int input) override {
        if (channel >= int(inputs.size())) inputs.resize(channel + 1, -1);
        inputs[channel] = input;
        return true;
    }
    std::vector<int> inputs { 0, 1, 2, 3, 4, 5 };
    int activeCount { 4 };
};

// An automation that keeps what the channel records.
class RecordingAutomation : public PAutomation {
public:
    struct Entry {
        double time;
        std::int32_t tag;
        float value;
        bool touching;
    };
    void recordValue(double time, std::int32_t tag, float value, bool touching) override {
        entries.push_back({ time, tag, value, touching });
    }
    std::vector<Entry> entries;
};

class ChannelChanges : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZSPMonitorState::instance().setPorts(&ports);
        ZSPRecordState::instance().setPorts(&ports);
        ZSPRecordState::instance().setMonitorState(&ZSPMonitorState::instance());
        ZSPMonitorState::instance().setRecordState(&ZSPRecordState::instance());
        for (int number = 0; number < 4; ++number) {
            ZSPChannel* channel = mixer->createChannel(number, false, false);
            channel->refreshParameters();
        }
    }
    void TearDown() override {
        mixer->release();
        ZSPMonitorState::instance().setPorts(nullptr);
        ZSPRecordState::instance().setPorts(nullptr);
        WindowTest::TearDown();
    }
    ZSPChannel& channel(int position) { return *mixer->channelAt(position); }
    UValue& value(int position, std::int32_t id) { return *channel(position).getParameter(id); }
    void hold(std::initializer_list<int> keys, bool down) {
        for (int key : keys) down ? backend->pressKey(key) : backend->releaseKey(key);
        pump();
    }
    // The user clicks the value to v while the keys are held.
    void clickWith(std::initializer_list<int> keys, UValue& target, int v) {
        hold(keys, true);
        target.userSetValue(v);
        hold(keys, false);
    }
    void startRecording(int number) {
        const std::string path = folder.file("take.raw");
        testsupport::writeFile(path, "");
        ZSPRecordState& record = ZSPRecordState::instance();
        ASSERT_TRUE(record.setRecordFile(number, 0, path.c_str()));
        ASSERT_TRUE(record.setRecordEnable(number, true));
        ChannelMask punch(ZSPMixerDevice::maxAudioChannels);
        punch.set(number);
        record.startRecording(punch);
        ASSERT_TRUE(record.isRecording());
    }
    void stopRecording(int number) {
        ChannelMask out(ZSPMixerDevice::maxAudioChannels);
        out.set(number);
        ZSPRecordState::instance().stopRecording(out);
    }

    testsupport::EngineSession session;
    testsupport::TemporaryFolder folder;
    zsp::VeCallLog log;
    TableHostLink host;
    SpreadPorts ports;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
};

TEST_F(ChannelChanges, VolumeResetsTheMetersUnlessTheUserHoldsIt) {
    ZSPChannel& first = channel(0);
    const auto primeMeters = [&] {
        static_cast<ZSPMeterFloatValue*>(first.getParameter(ZSPChannel::peakId))->setFloat(0.9f);
        for (std::int32_t id : { ZSPChannel::clipId, ZSPChannel::meterMaxId, ZSPChannel::meterRightMaxId })
            first.getParameter(id)->setValue(1);
    };
    primeMeters();
    value(0, ZSPChannel::volumeId).userSetValue(20000);
    EXPECT_FLOAT_EQ(static_cast<ZSPMeterFloatValue*>(first.getParameter(ZSPChannel::peakId))->getFloat(), 0.0f);
    for (std::int32_t id : { ZSPChannel::clipId, ZSPChannel::meterMaxId, ZSPChannel::meterRightMaxId })
        EXPECT_EQ(first.getParameter(id)->getValue(), 0) << id;
    ASSERT_FALSE(log.callsTo("VE_lockAutomation").empty());
    EXPECT_EQ(log.callsTo("VE_lockAutomation").back().integer(2), 0) << "the channel's own number";

    // While the fader is held (a touch) the meters stay.
    primeMeters();
    value(0, ZSPChannel::volumeId).lockUserEdit();
    value(0, ZSPChannel::volumeId).userSetValue(21000);
    value(0, ZSPChannel::volumeId).unlockUserEdit();
    EXPECT_EQ(first.getParameter(ZSPChannel::clipId)->getValue(), 1);
    EXPECT_EQ(first.getParameter(ZSPChannel::meterMaxId)->getValue(), 1);
}

// With Ctrl an insert choice goes to every channel; with Shift too, only to the selected ones.
TEST_F(ChannelChanges, CtrlCopiesAnInsertToEveryChannel) {
    host.plugins = { "Chorus", "Delay" };
    clickWith({ win::VK_CONTROL }, value(1, ZSPChannel::insertEffectFirstId), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value(i, ZSPChannel::insertEffectFirstId).getValue(), 2) << i;
        EXPECT_EQ(host.getInsertEffect(i, 0), 1) << i;
    }
    mixer->selectChannel(&channel(2));
    mixer->selectChannel(&channel(3), true);
    clickWith({ win::VK_CONTROL, win::VK_SHIFT }, value(2, ZSPChannel::insertActiveFirstId + 1), 1);
    const int expected[] { 0, 0, 1, 1 };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(value(i, ZSPChannel::insertActiveFirstId + 1).getValue(), expected[i]) << i;

    // Without Ctrl only the channel itself.
    value(0, ZSPChannel::insertEffectFirstId + 2).userSetValue(1);
    EXPECT_EQ(host.getInsertEffect(0, 2), 0);
    EXPECT_EQ(host.getInsertEffect(1, 2), -1);
}

TEST_F(ChannelChanges, AltClickOnSoloTogglesSoloDefeat) {
    clickWith({ win::VK_MENU }, value(1, ZSPChannel::soloId), 1);
    EXPECT_EQ(value(1, ZSPChannel::soloDefeatId).getValue(), 1);
    EXPECT_EQ(value(1, ZSPChannel::soloId).getValue(), 0);
    EXPECT_TRUE(channel(1).getSoloState()->isSoloExempt());

    // While another channel is soloed the exempt channel stays audible; the others are silenced.
    value(0, ZSPChannel::soloId).userSetValue(1);
    ASSERT_TRUE(studio.isSoloActive());
    EXPECT_FALSE(ZSPGainTable::instance().isMuted(1));
    EXPECT_TRUE(ZSPGainTable::instance().isMuted(2));
    EXPECT_EQ(value(1, ZSPChannel::muteId).getValue(), 0);
    EXPECT_EQ(value(2, ZSPChannel::muteId).getValue(), 1);

    clickWith({ win::VK_MENU }, value(1, ZSPChannel::soloId), 1);
    EXPECT_EQ(value(1, ZSPChannel::soloDefeatId).getValue(), 0);
    EXPECT_FALSE(channel(1).getSoloState()->isSoloExempt());
}

TEST_F(ChannelChanges, SoloSelectsTheChannel) {
    mixer->selectChannel(&channel(0));
    value(2, ZSPChannel::soloId).userSetValue(1);
    EXPECT_EQ(mixer->getSelectedChannel(0), &channel(2));
    EXPECT_EQ(value(0, ZSPChannel::selectId).getValue(), 0);
    // Shift adds to the selection.
    clickWith({ win::VK_SHIFT }, value(3, ZSPChannel::selectId), 1);
    EXPECT_EQ(mixer->getSelectedChannel(1), &channel(3));
    EXPECT_EQ(value(2, ZSPChannel::selectId).getValue(), 1);
}

TEST_F(ChannelChanges, StereoAndInputStayWhileAChannelRecords) {
    startRecording(0);
    value(2, ZSPChannel::stereoId).userSetValue(1);
    EXPECT_EQ(value(2, ZSPChannel::stereoId).getValue(), 0) << "stays mono";
    EXPECT_FALSE(channel(2).isStereo());
    value(1, ZSPChannel::inputId).userSetValue(3);
    EXPECT_EQ(value(1, ZSPChannel::inputId).getValue(), 1) << "set back to its input";
    EXPECT_EQ(ports.inputs[1], 1);
    stopRecording(0);

    value(2, ZSPChannel::stereoId).userSetValue(1);
    EXPECT_TRUE(channel(2).isStereo());
    value(1, ZSPChannel::inputId).userSetValue(3);
    EXPECT_EQ(ports.inputs[1], 3);
}

// Ctrl alone hands the channels their inputs in turn, a stereo pair an even and odd input.
TEST_F(ChannelChanges, CtrlOnInputSpreadsTheInputs) {
    mixer->createChannel(4, false, false)->refreshParameters();
    mixer->createChannel(6, false, true)->refreshParameters();
    ports.inputs.assign(8, 0);
    clickWith({ win::VK_CONTROL }, value(0, ZSPChannel::inputId), 3);
    const struct {
        int channel;
        int input;
    } expected[] { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 0 }, { 6, 2 }, { 7, 3 } };
    for (const auto& e : expected) EXPECT_EQ(ports.inputs[e.channel], e.input) << e.channel;
    EXPECT_EQ(value(5, ZSPChannel::inputId).getValue(), 1) << "the pair shows its input halved";
}

TEST_F(ChannelChanges, TheIndicatorButtonsToggleTheirBypassWithCtrl) {
    value(1, ZSPChannel::eqEnableFirstId).userSetValue(1);
    ASSERT_EQ(value(1, ZSPChannel::eqActiveId).getValue(), 1);
    clickWith({ win::VK_CONTROL }, value(1, ZSPChannel::eqActiveId), 0);
    EXPECT_EQ(value(1, ZSPChannel::eqBypassId).getValue(), 1);
    EXPECT_EQ(value(1, ZSPChannel::eqActiveId).getValue(), 0) << "recomputed";
    // A plain click leaves the bypass and selects the channel.
    mixer->selectChannel(&channel(0));
    value(1, ZSPChannel::eqActiveId).userSetValue(1);
    EXPECT_EQ(value(1, ZSPChannel::eqBypassId).getValue(), 1);
    EXPECT_EQ(value(1, ZSPChannel::eqActiveId).getValue(), 0);
    EXPECT_EQ(mixer->getSelectedChannel(0), &channel(1));
}

TEST_F(ChannelChanges, SendEnablesAreRememberedUnlessBypassed) {
    value(0, ZSPChannel::sendEnableFirstId + 3).userSetValue(1);
    EXPECT_EQ(channel(0).getSendEnableBits(), 1u << 3);
    value(0, ZSPChannel::sendBypassId).userSetValue(1);
    value(0, ZSPChannel::sendEnableFirstId + 4).userSetValue(1);
    EXPECT_EQ(channel(0).getSendEnableBits(), 1u << 3);
}

// Volume moves the group, with Alt only this channel; Pan never goes to the group.
TEST_F(ChannelChanges, TheLinkGroupHearsTheChangesItShares) {
    FSharedHolder<PMixerGroup> group(new PMixerGroup(mixer, "Drums", { &channel(0), &channel(1) }));
    value(0, ZSPChannel::volumeId).userSetValue(20000);
    EXPECT_EQ(value(1, ZSPChannel::volumeId).getValue(), 20000);
    value(0, ZSPChannel::panId).userSetValue(100);
    EXPECT_EQ(value(1, ZSPChannel::panId).getValue(), 16383);
    value(0, ZSPChannel::sendLevelFirstId).userSetValue(500);
    EXPECT_EQ(value(1, ZSPChannel::sendLevelFirstId).getValue(), 500);
    clickWith({ win::VK_SHIFT }, value(0, ZSPChannel::sendLevelFirstId), 900);
    EXPECT_EQ(value(1, ZSPChannel::sendLevelFirstId).getValue(), 500) << "Shift keeps sends to this channel";
    group->removeAllChannels();
}

// Output choices in pairs: two ports, a group channel (submixer 0) and a virtual bus.
TEST_F(ChannelChanges, TheOutputIsRoutedByTheKindOfItsBus) {
    host.outputs = { { "Out 1", 0x1000000 },   { "Out 2", 0x1000001 },   { "Group", 0x2000000 },
                     { "Group R", 0x2000001 }, { "Virtual", 0x4000003 }, { "Virtual R", 0x4000004 } };
    ZSPChannel* group = mixer->createChannel(ZSPChannel::firstSubmixer, true, false);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(mixer->channelNumbered(ZSPChannel::firstSubmixer), group);
    FSharedHolder<PMixerGroup> link(new PMixerGroup(mixer, "Group", { group }));
    UValue& output = value(0, ZSPChannel::outputId);
    auto routed = [this] { return std::exchange(host.calls, {}); };

    value(1, ZSPChannel::stereoId).userSetValue(1);
    ASSERT_TRUE(channel(1).isStereo());
    routed();
    value(1, ZSPChannel::outputId).userSetValue(1);
    EXPECT_EQ(routed(), (std::vector<std::string> { "route 1 2", "route 0 2" })) << "both sides of a pair";

    output.userSetValue(2);
    EXPECT_EQ(routed(), std::vector<std::string> { "route 0 4" });
    EXPECT_EQ(value(0, ZSPChannel::pannerKindId).getValue(), 2) << "a virtual bus pans for itself";
    EXPECT_EQ(static_cast<ZSPPanValue&>(value(0, ZSPChannel::panId)).getPanMode(), ZSPPanValue::levelsMode);

    output.userSetValue(1);
    EXPECT_EQ(channel(0).getMixerGroup(), link.get()) << "feeding a group joins its link group";
    EXPECT_EQ(value(0, ZSPChannel::pannerKindId).getValue(), 0);
    output.userSetValue(0);
    EXPECT_EQ(channel(0).getMixerGroup(), nullptr) << "and leaves it with the next choice";

    host.refusedOutput = 4;
    routed();
    output.userSetValue(2);
    EXPECT_EQ(output.getValue(), 0) << "a refused output goes back to the first";
    EXPECT_EQ(routed(), std::vector<std::string> { "route 0 0" });
    link->removeAllChannels();
}

TEST_F(ChannelChanges, AStereoChannelsSendsTakeThePartnerBus) {
    host.sends = { { "FX 1", 0x10000000 }, { "FX 2", 0x10000001 }, { "Out 1", 0x1000000 }, { "Out 2", 0x1000001 } };
    host.sendPartners[2] = 3;
    value(0, ZSPChannel::stereoId).userSetValue(1);
    host.calls.clear();
    value(0, ZSPChannel::sendBusFirstId + 1).userSetValue(2);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "send 0/1 2", "send 1/1 3" }));
    host.calls.clear();
    value(0, ZSPChannel::sendBusFirstId + 1).userSetValue(1);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "send 0/1 1", "send 1/1 1" })) << "an effect bus is shared";
}

// The recorded kinds reach the automation, touching while the user holds the control.
TEST_F(ChannelChanges, ChangesAreRecordedWithTheirTouch) {
    FSharedHolder<RecordingAutomation> automation(new RecordingAutomation);
    channel(0).setAutomation(automation.get());
    UValue& volume = value(0, ZSPChannel::volumeId);
    volume.lockUserEdit();
    volume.userSetValue(32767);
    volume.unlockUserEdit();
    volume.userSetValue(32767);
    value(0, ZSPChannel::selectId).userSetValue(1);
    value(0, ZSPChannel::eqGainFirstId + 1).userSetValue(0);
    ASSERT_EQ(automation->entries.size(), 3u);
    EXPECT_EQ(automation->entries[0].tag, ZSPChannel::volumeId);
    EXPECT_TRUE(automation->entries[0].touching);
    EXPECT_FLOAT_EQ(automation->entries[0].value, 1.0f);
    EXPECT_FALSE(automation->entries[1].touching) << "released";
    EXPECT_EQ(automation->entries[2].tag, ZSPChannel::eqGainFirstId + 1);
    channel(0).setAutomation(nullptr);
}

}  // namespace

namespace {

// Paste keeps the target's name, input and output; a stereo copy comes from the left side.
TEST_F(ChannelChanges, CopyAndPasteAChannelsSettings) {
    ZSPChannel& source = channel(1);
    source.setName("Bass");
    value(1, ZSPChannel::volumeId).setValue(12000);
    value(1, ZSPChannel::sendLevelFirstId + 2).setValue(3000);
    value(1, ZSPChannel::inputId).setValue(1);
    ZSPChannel& target = channel(3);
    target.setName("Keys");
    value(3, ZSPChannel::inputId).setValue(3);

    mixer->selectChannel(&source);
    mixer->getParameter(ZSPMixerDevice::copyTag)->userSetValue(1);
    ASSERT_TRUE(mixer->hasChannelCopy());
    EXPECT_EQ(mixer->getParameter(ZSPMixerDevice::pasteTag)->getValue(), 1);
    mixer->selectChannel(&target);
    mixer->getParameter(ZSPMixerDevice::pasteTag)->userSetValue(0);

    EXPECT_EQ(value(3, ZSPChannel::volumeId).getValue(), 12000);
    EXPECT_EQ(value(3, ZSPChannel::sendLevelFirstId + 2).getValue(), 3000);
    EXPECT_STREQ(target.getNameText().getChars(), "Keys");
    EXPECT_EQ(value(3, ZSPChannel::inputId).getValue(), 3);
    EXPECT_EQ(mixer->getParameter(ZSPMixerDevice::pasteTag)->getValue(), 1) << "the copy stays";
    EXPECT_EQ(mixer->getSelectedChannel(0), &target);
    // The engine hears the pasted settings.
    bool sentLevel = false;
    for (const auto& call : log.callsTo("VE_setParam"))
        sentLevel = sentLevel || (call.integer(0) == 3 && call.integer(1) == 9 && call.integer(2) == 3000);
    EXPECT_TRUE(sentLevel);
}

TEST_F(ChannelChanges, PasteWithoutACopyChangesNothing) {
    mixer->selectChannel(&channel(2));
    value(2, ZSPChannel::volumeId).setValue(777);
    mixer->getParameter(ZSPMixerDevice::pasteTag)->userSetValue(1);
    EXPECT_EQ(value(2, ZSPChannel::volumeId).getValue(), 777);
    EXPECT_EQ(mixer->getParameter(ZSPMixerDevice::pasteTag)->getValue(), 0);
}

}  // namespace
