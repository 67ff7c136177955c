#include "collect/CmText.h"
#include "ds2416/DS2416BusAuxChannel.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/DS2416InputChannel.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"

#include <string>

using namespace ds2416test;

namespace {

using Call = SimulatedDs2416Card::Call;

std::string textOf(const UValue* value) {
    CmText text;
    value->toString(text);
    return text.getChars();
}

}  // namespace

class DS2416EditTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        ASSERT_NE(start(1), nullptr);
        sim().setLogging(true);
        sim().clearLog();
    }
};

TEST_F(DS2416EditTest, ALinkedPairMirrorsVolumeAndAltInvertsTheLink) {
    edit(0, DS2416InputChannel::linkId, 1);
    EXPECT_EQ(sim().board(0).channels[0].panMode, 1);
    EXPECT_EQ(sim().board(0).channels[1].panMode, 1);
    EXPECT_EQ(value(1, DS2416InputChannel::linkId)->getValue(), 1);
    sim().clearLog();
    edit(0, DS2416Channel::volumeId, 100);
    const auto linked = sim().callsOf("CFader::SetValue");
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[1].channel, 1);
    EXPECT_EQ(value(1, DS2416Channel::volumeId)->getValue(), 100);
    sim().clearLog();
    edit(0, DS2416Channel::volumeId, 80, UController::altBit);
    EXPECT_EQ(sim().callsOf("CFader::SetValue").size(), 1u);
    EXPECT_EQ(sim().board(0).channels[1].fader, 100);
    sim().clearLog();
    edit(0, DS2416Channel::panId, 3);
    EXPECT_EQ(sim().callsOf("CPan::SetValue").size(), 1u);
    EXPECT_EQ(sim().board(0).channels[1].pan, 16);
    // Alt links an unlinked pair for one edit.
    sim().clearLog();
    edit(4, DS2416Channel::volumeId, 60, UController::altBit);
    EXPECT_EQ(sim().board(0).channels[5].fader, 60);
}

TEST_F(DS2416EditTest, LowBandQPicksTheShelfAndBackToPeak) {
    const std::int32_t lowQ = DS2416Channel::firstEqId + DS2416Channel::eqQOffset;
    const std::int32_t lowType = DS2416Channel::firstEqId + DS2416Channel::eqTypeOffset;
    edit(3, lowQ, 41);
    EXPECT_EQ(sim().board(0).channels[3].bands[0].type, 2);
    EXPECT_EQ(textOf(value(3, lowQ)), "L.Shelv");
    edit(3, lowQ, 20);
    EXPECT_EQ(sim().board(0).channels[3].bands[0].type, 0);
    EXPECT_EQ(sim().board(0).channels[3].bands[0].q, 20);
    EXPECT_EQ(textOf(value(3, lowType)), "Peak");
    // The high band's filter shape, read back from the card.
    const std::int32_t highQ = DS2416Channel::firstEqId + 15 + DS2416Channel::eqQOffset;
    sim().board(0).channels[3].bands[3].type = 4;
    tick();
    EXPECT_EQ(value(3, highQ)->getValue(), -1);
    EXPECT_EQ(textOf(value(3, highQ)), "LPF");
}

TEST_F(DS2416EditTest, ABusPairInModeTwoAssignsBothBuses) {
    edit(6, DS2416InputChannel::busEnableId(2), 1);
    const auto paired = sim().callsOf("SetBusAssign");
    ASSERT_EQ(paired.size(), 2u);
    EXPECT_EQ(paired[0].index, 2);
    EXPECT_EQ(paired[0].value, 2);
    EXPECT_EQ(paired[1].index, 3);
    EXPECT_EQ(paired[1].value, 2);
    EXPECT_EQ(value(6, DS2416InputChannel::busEnableId(3))->getValue(), 1);
    sim().clearLog();
    edit(8, DS2416InputChannel::busModeId(1), 1);
    edit(8, DS2416InputChannel::busEnableId(2), 1);
    const auto single = sim().callsOf("SetBusAssign");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].index, 2);
    EXPECT_EQ(single[0].value, 1);
    EXPECT_EQ(sim().board(0).channels[8].busAssign[3], 0);
}

TEST_F(DS2416EditTest, AnAuxModeWhileOffWritesNothing) {
    edit(9, DS2416InputChannel::auxModeId(1), 2);
    EXPECT_TRUE(sim().callsOf("SetAuxAssign").empty());
    edit(9, DS2416InputChannel::auxEnableId(1), 1);
    const auto calls = sim().callsOf("SetAuxAssign");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[0].value, 2);
}

TEST_F(DS2416EditTest, AnEffectReturnIgnoresSoloDelayAndTheLastAuxSends) {
    edit(40, DS2416InputChannel::soloId, 1);
    edit(40, DS2416InputChannel::delayTimeId, 300);
    edit(40, DS2416InputChannel::delayEnableId, 1);
    edit(40, DS2416InputChannel::auxLevelId(5), 99);
    edit(40, DS2416InputChannel::auxLevelId(3), 77);
    EXPECT_TRUE(sim().callsOf("SetDelayTime").empty());
    EXPECT_TRUE(sim().callsOf("SetDelayOn").empty());
    const auto aux = sim().callsOf("SetAuxValue");
    ASSERT_EQ(aux.size(), 2u);  // the partner mirrors the one send that reaches the card
    EXPECT_EQ(aux[0].index, 3);
    EXPECT_EQ(device->getSoloMuteState().getSoloCount(), 0);
    EXPECT_TRUE(sim().board(0).channels[0].on);
    // Its mute goes to its own channel-on, not through the solo rule.
    edit(40, DS2416Channel::muteId, 1);
    EXPECT_FALSE(sim().board(0).channels[20].on);
    EXPECT_TRUE(device->getSoloMuteState().getMuteSet().isAnySet() == false);
}

TEST_F(DS2416EditTest, ABusFaderMovedOnTheCardIsTakenOverAtTheNextTick) {
    sim().board(0).channels[24].fader = 40;
    sim().clearLog();
    tick();
    EXPECT_EQ(value(50, DS2416BusAuxChannel::volumeId)->getValue(), 40);
    // Passed the edit algorithm: written back; the unlinked partner stays.
    EXPECT_EQ(sim().board(0).channels[25].fader, 127);
    const auto writes = sim().callsOf("CFader::SetValue");
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].channel, 24);
    EXPECT_EQ(writes[0].value, 40);
    EXPECT_TRUE(channel(50)->isModified());
}

TEST_F(DS2416EditTest, AQuietIdleTickNotifiesNoDependent) {
    tick();
    ChangeWatcher watcher;
    for (int i = 0; i < device->getNumChannels(); ++i) {
        auto* ch = static_cast<DS2416BaseChannel*>(device->getChannel(i));
        for (std::int32_t id = 0; id < DS2416BaseChannel::parameterSlots; ++id) {
            if (UValue* v = ch->getParameter(id)) v->addDependent(&watcher);
        }
    }
    tick();
    EXPECT_TRUE(watcher.heard.empty());
    sim().board(0).channels[3].peak = 20;
    tick();
    EXPECT_EQ(watcher.heard.size(), 1u);
    for (int i = 0; i < device->getNumChannels(); ++i) {
        auto* ch = static_cast<DS2416BaseChannel*>(device->getChannel(i));
        for (std::int32_t id = 0; id < DS2416BaseChannel::parameterSlots; ++id) {
            if (UValue* v = ch->getParameter(id)) v->removeDependent(&watcher);
        }
    }
}

TEST_F(DS2416EditTest, ShortAndLongParameterNames) {
    const struct {
        int id;
        std::int32_t tag;
        int length;
        const char* text;
        bool answer;
    } cases[] {
        { 48, 0, 10, "Volume", true },    { 0, 3, 10, "MHold", true },     { 0, 12, 10, "Attenuator", true },
        { 0, 3, 11, "Meter Hold", true }, { 0, 61, 10, "More 1/2", true }, { 0, 61, -1, "BusMode 1/2", true },
        { 0, 1, 10, "", false },          { 50, 4, 10, "MMode", true },    { 50, 9, 10, "", false },
        { 0, 256, 11, "", false },        { 0, 22, 11, "EQ Low Q", true }, { 0, 101, 10, "On 6", true },
    };
    for (const auto& c : cases) {
        CmText text;
        EXPECT_EQ(channel(c.id)->getParameterText(c.tag, text, c.length), c.answer) << c.id << "/" << c.tag;
        EXPECT_EQ(text, c.text) << c.id << "/" << c.tag;
    }
}
