#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/DS2416InputChannel.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"

#include <set>
#include <string>

using namespace ds2416test;

namespace {

std::set<int> idsOf(const DS2416Device& device) {
    std::set<int> ids;
    for (int i = 0; i < device.getNumChannels(); ++i) ids.insert(device.getChannel(i)->getChannelId());
    return ids;
}

std::set<int> idRange(std::set<int> ids, int first, int last) {
    for (int id = first; id <= last; ++id) ids.insert(id);
    return ids;
}

std::string nameOf(const DS2416BaseChannel* channel) {
    return channel->getNameText().getChars();
}

int submit(DS2416Device* device, const char* name) {
    FMessage message(GAction::submitMessage);
    FSharedHolder<GAction> action(new GAction("Edit", name));
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return device->handleMessage(&message);
}

}  // namespace

TEST_F(DS2416Test, NoBoardsMeansNoDeviceAndNoMessage) {
    EXPECT_EQ(start(0), nullptr);
    EXPECT_EQ(DS2416Device::getCard(), nullptr);
    EXPECT_EQ(studio->getDeviceCount(), 0);
    EXPECT_EQ(DS2416Device::getBoardCount(), 0);
}

TEST_F(DS2416Test, OneBoardMakesTheChannelsOfBoardZero) {
    ASSERT_NE(start(1), nullptr);
    std::set<int> expected = idRange(idRange(idRange({}, 0, 19), 40, 43), 50, 63);
    expected.insert({ 48, 82, 83, 86, 88 });
    EXPECT_EQ(idsOf(*device), expected);
    int board = 0;
    int cardChannel = 0;
    for (int id : { 20, 39, 44, 47, 49, 64, 65, 66, 79, 80, 81, 84, 85, 87, 89, 90, -1 }) {
        EXPECT_FALSE(device->mapChannel(id, board, cardChannel)) << id;
        EXPECT_EQ(device->getChannelById(id), nullptr) << id;
    }
    EXPECT_EQ(nameOf(channel(0)), "Input 1");
    EXPECT_EQ(nameOf(channel(40)), "FX-Ret 1");
    EXPECT_EQ(nameOf(channel(48)), "Stereo");
    EXPECT_EQ(nameOf(channel(50)), "Bus 1");
    EXPECT_EQ(nameOf(channel(58)), "Aux 1");
}

TEST_F(DS2416Test, TwoBoardsAddTheSecondBoardsChannels) {
    ASSERT_NE(start(2), nullptr);
    std::set<int> expected = idRange(idRange(idRange(idRange({}, 0, 47), 50, 63), 66, 79), 82, 89);
    expected.insert({ 48, 49 });
    EXPECT_EQ(idsOf(*device), expected);
    const struct {
        int id;
        const char* name;
        int board;
        int cardChannel;
    } cases[] {
        { 20, "Input 21", 1, 0 }, { 44, "FX-Ret 5", 1, 20 }, { 66, "Bus 9", 1, 24 },
        { 74, "Aux 7", 1, 32 },   { 49, "Stereo", 1, 38 },   { 43, "FX-Ret 4", 0, 23 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameOf(channel(c.id)), c.name);
        EXPECT_EQ(channel(c.id)->getBoard(), c.board) << c.id;
        EXPECT_EQ(channel(c.id)->getCardChannel(), c.cardChannel) << c.id;
    }
    int board = 0;
    int cardChannel = 0;
    for (int id : { 64, 65, 80, 81 }) EXPECT_FALSE(device->mapChannel(id, board, cardChannel)) << id;
}

TEST_F(DS2416Test, ControlWithMuteOffUnmutesEveryInput) {
    ASSERT_NE(start(2), nullptr);
    for (int id : { 1, 5, 33 }) edit(id, DS2416Channel::muteId, 1);
    EXPECT_FALSE(sim().board(0).channels[5].on);
    edit(7, DS2416Channel::muteId, 0, UController::controlBit);
    for (int id = 0; id < DS2416Device::inputCount; ++id) {
        EXPECT_EQ(value(id, DS2416Channel::muteId)->getValue(), 0) << id;
        EXPECT_TRUE(sim().board(id / 20).channels[id % 20].on) << id;
    }
}

TEST_F(DS2416Test, SoloMutesTheOthersAndControlSolosOnlyOne) {
    ASSERT_NE(start(1), nullptr);
    edit(6, DS2416InputChannel::soloId, 1);
    edit(2, DS2416InputChannel::soloId, 1);
    EXPECT_TRUE(sim().board(0).channels[6].on);
    EXPECT_TRUE(sim().board(0).channels[2].on);
    EXPECT_FALSE(sim().board(0).channels[4].on);
    EXPECT_EQ(value(4, DS2416Channel::muteId)->getValue(), 1);
    edit(4, DS2416InputChannel::soloId, 1, UController::controlBit);
    for (int id = 0; id < 20; ++id) {
        EXPECT_EQ(value(id, DS2416InputChannel::soloId)->getValue(), id == 4 ? 1 : 0) << id;
        EXPECT_EQ(sim().board(0).channels[id].on, id == 4) << id;
    }
    edit(4, DS2416InputChannel::soloId, 0);
    for (int id = 0; id < 20; ++id) EXPECT_TRUE(sim().board(0).channels[id].on) << id;
}

TEST_F(DS2416Test, CopyOfALinkedPairPastesOnlyOntoALinkedPair) {
    ASSERT_NE(start(1), nullptr);
    edit(2, DS2416InputChannel::linkId, 1);
    edit(2, DS2416Channel::volumeId, 90);
    EXPECT_EQ(value(3, DS2416Channel::volumeId)->getValue(), 90);
    device->selectChannel(channel(3));
    EXPECT_EQ(submit(device, "Copy"), 1);
    // An unlinked channel takes nothing from a stored pair.
    device->selectChannel(channel(8));
    EXPECT_EQ(submit(device, "Paste"), 1);
    EXPECT_EQ(value(8, DS2416Channel::volumeId)->getValue(), 127);
    EXPECT_EQ(sim().board(0).channels[8].fader, 127);
    // A linked pair takes both, lower id first.
    edit(10, DS2416InputChannel::linkId, 1);
    edit(11, DS2416Channel::volumeId, 20);
    edit(11, DS2416Channel::volumeId, 30, UController::altBit);
    device->selectChannel(channel(11));
    EXPECT_EQ(submit(device, "Paste"), 1);
    EXPECT_EQ(sim().board(0).channels[10].fader, 90);
    EXPECT_EQ(sim().board(0).channels[11].fader, 90);
    EXPECT_EQ(submit(device, "Undo"), 0);
}

TEST_F(DS2416Test, CopyOfAnUnlinkedChannelPastesOntoAnotherUnlinkedOne) {
    ASSERT_NE(start(1), nullptr);
    edit(5, DS2416Channel::attenuatorId, 50);
    device->selectChannel(channel(5));
    submit(device, "Copy");
    device->selectChannel(channel(12));
    submit(device, "Paste");
    EXPECT_EQ(sim().board(0).channels[12].attenuator, 50);
    // Restoring a record selects the channel that read it.
    EXPECT_EQ(device->getSelectedChannel(), channel(12));
    EXPECT_EQ(value(12, DS2416Channel::selectId)->getValue(), 1);
    EXPECT_EQ(value(5, DS2416Channel::selectId)->getValue(), 0);
}

TEST_F(DS2416Test, TheSampleRateCodeFollowsBoardZeroAtTheIdleTick) {
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(DS2416Device::fsCode, SimulatedDs2416Card::defaultFscode);
    sim().board(0).fsCode = 3;
    tick();
    EXPECT_EQ(DS2416Device::fsCode, 3);
    CmText text;
    value(0, 44)->setValue(159);
    value(0, 44)->toString(text);
    EXPECT_EQ(text, "42.3s");
}

TEST_F(DS2416Test, MeterModeReachesEveryChannelsSignalPoint) {
    ASSERT_NE(start(1), nullptr);
    device->getParameter(DS2416Device::meterModeTag)->userSetValue(0);
    EXPECT_EQ(sim().board(0).channels[0].signalPoint, 0);
    EXPECT_EQ(sim().board(0).channels[39].signalPoint, 0);
    device->getParameter(DS2416Device::meterModeTag)->userSetValue(1);
    for (int c : { 0, 19, 20, 24, 37, 38, 39 }) EXPECT_EQ(sim().board(0).channels[c].signalPoint, 1) << c;
    device->getParameter(DS2416Device::meterSpeedTag)->userSetValue(0);
    EXPECT_EQ(sim().getMeterStats(1), 1);
}

TEST_F(DS2416Test, TheDeviceOffersItsSettingsButNoAutomatableParameters) {
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(device->getNumParameters(), 0);
    EXPECT_EQ(device->getParameterId(0), -1);
    const struct {
        std::int32_t tag;
        const char* name;
        int value;
    } cases[] { { 0, "Meter Speed", 1 }, { 1, "Meter Peak Hold", 0 }, { 4, "Meter Mode", 1 },
                { 10, nullptr, 0 },      { 4000, nullptr, 0 },        { 4016, nullptr, 0 } };
    for (const auto& c : cases) {
        ASSERT_NE(device->getParameter(c.tag), nullptr) << c.tag;
        EXPECT_EQ(device->getParameter(c.tag)->getValue(), c.value) << c.tag;
        CmText name;
        EXPECT_EQ(device->getParameterName(c.tag, name), c.name != nullptr) << c.tag;
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name);
        }
    }
    EXPECT_EQ(device->getParameter(2), nullptr);
    EXPECT_EQ(device->getParameter(DS2416Device::selectedChannelTag)->getMax(), device->getNumChannels());
    // The effects-window button is momentary.
    device->getParameter(DS2416Device::effectsButtonTag)->userSetValue(1);
    EXPECT_EQ(device->getParameter(DS2416Device::effectsButtonTag)->getValue(), 0);
}

TEST_F(DS2416Test, DeactivationLetsEveryChannelGo) {
    ASSERT_NE(start(2), nullptr);
    EXPECT_EQ(device->getNumChannels(), 86);
    device->deactivate();
    EXPECT_EQ(device->getNumChannels(), 0);
    EXPECT_EQ(device->getChannelById(0), nullptr);
    tick();
    device->activate();
    EXPECT_EQ(device->getNumChannels(), 86);
    EXPECT_EQ(nameOf(channel(79)), "Aux 12");
}
