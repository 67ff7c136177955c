#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

namespace {

// A constant 1.0 on the first two input ports.
float dc(int port, std::int64_t) {
    return port < 2 ? 1.0f : 0.0f;
}

struct MixerOnTheEngine : ::testing::Test {
    static testsupport::EngineSession::Options options() {
        testsupport::EngineSession::Options chosen;
        chosen.input = dc;
        return chosen;
    }
    ~MixerOnTheEngine() override {
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
        device->release();
    }

    testsupport::EngineSession session { options() };
    ZSPMixerDevice* device { new ZSPMixerDevice };
};

TEST_F(MixerOnTheEngine, UnityCentredChannelReachesTheMasterWithThePanLawsGain) {
    ZSPChannel* channel = device->createChannel(0, false, false);
    channel->refreshParameters();
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const struct {
        int law;
        int gain;
    } laws[] { { ZSPGainTable::panMinus6, 8191 },
               { ZSPGainTable::panMinus3, 11597 },
               { ZSPGainTable::panZero, 16384 } };
    for (const auto& law : laws) {
        ZSPGainTable::instance().setPanMode(law.law);
        channel->sendAllToEngine();
        session.render(2);
        const float expected = static_cast<float>(law.gain) / 16384.0f;
        EXPECT_FLOAT_EQ(session.driver->kept(0).back(), expected) << law.law;
        EXPECT_FLOAT_EQ(session.driver->kept(1).back(), expected) << law.law;
    }
}

TEST_F(MixerOnTheEngine, MutingAStereoPairSilencesBothSides) {
    ZSPChannel* channel = device->createChannel(0, false, true);
    channel->refreshParameters();
    ASSERT_EQ(VE_monitor(1, 0), 1);
    ASSERT_EQ(VE_monitor(1, 1), 1);
    channel->sendAllToEngine();
    session.render(2);
    EXPECT_GT(session.driver->kept(0).back(), 0.5f);
    EXPECT_GT(session.driver->kept(1).back(), 0.5f);
    channel->getParameter(ZSPChannel::muteId)->userSetValue(1);
    session.render(2);
    EXPECT_EQ(session.driver->kept(0).back(), 0.0f);
    EXPECT_EQ(session.driver->kept(1).back(), 0.0f);
}

// Two mono channels on inputs of different levels: the master's left side tells which sound.
float twoLevels(int port, std::int64_t) {
    return port == 0 ? 1.0f : port == 1 ? 0.25f : 0.0f;
}

struct SoloOnTheEngine : ::testing::Test {
    static testsupport::EngineSession::Options options() {
        testsupport::EngineSession::Options chosen;
        chosen.input = twoLevels;
        return chosen;
    }
    SoloOnTheEngine() {
        ZSPGainTable::instance().setPanMode(ZSPGainTable::panZero);
        for (int number = 0; number < 2; ++number) {
            channels[number] = device->createChannel(number, false, false);
            channels[number]->refreshParameters();
            EXPECT_EQ(VE_monitor(1, number), 1);
            channels[number]->sendAllToEngine();
        }
    }
    ~SoloOnTheEngine() override {
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
        device->release();
    }
    float heard() {
        session.render(2);
        return session.driver->kept(0).back();
    }
    void click(int channel, std::int32_t id, int value) { channels[channel]->getParameter(id)->userSetValue(value); }

    PStudio studio;
    testsupport::EngineSession session { options() };
    ZSPMixerDevice* device { new ZSPMixerDevice };
    ZSPChannel* channels[2] {};
};

TEST_F(SoloOnTheEngine, SoloingAChannelSilencesTheOthersInTheEngine) {
    const struct {
        const char* step;
        int channel;
        std::int32_t id;
        int value;
        float heard;
    } steps[] {
        { "solo the first", 0, ZSPChannel::soloId, 1, 1.0f },
        { "solo the second too", 1, ZSPChannel::soloId, 1, 1.25f },
        { "first leaves the solo", 0, ZSPChannel::soloId, 0, 0.25f },
        { "last solo ends", 1, ZSPChannel::soloId, 0, 1.25f },
        { "mute the first", 0, ZSPChannel::muteId, 1, 0.25f },
        { "solo the second", 1, ZSPChannel::soloId, 1, 0.25f },
        { "the first's own mute comes back", 1, ZSPChannel::soloId, 0, 0.25f },
        { "unmute the first", 0, ZSPChannel::muteId, 0, 1.25f },
    };
    ASSERT_FLOAT_EQ(heard(), 1.25f);
    for (const auto& step : steps) {
        click(step.channel, step.id, step.value);
        EXPECT_FLOAT_EQ(heard(), step.heard) << step.step;
    }
}

TEST_F(SoloOnTheEngine, TheMuteInForceShowsAndExemptChannelsStayAudible) {
    click(0, ZSPChannel::soloId, 1);
    EXPECT_EQ(channels[1]->getParameterValue(ZSPChannel::muteId), 1);
    EXPECT_TRUE(ZSPGainTable::instance().isMuted(1));
    // Unmuting a channel silenced by another's solo takes it into the solo.
    click(1, ZSPChannel::muteId, 0);
    EXPECT_EQ(channels[1]->getParameterValue(ZSPChannel::soloId), 1);
    EXPECT_FLOAT_EQ(heard(), 1.25f);
    click(1, ZSPChannel::soloId, 0);
    EXPECT_FLOAT_EQ(heard(), 1.0f);
    // An exempt channel is left out of the rule, and may still be muted by hand.
    ASSERT_TRUE(studio.setSoloExempt(channels[1]->getSoloState(), true));
    EXPECT_FLOAT_EQ(heard(), 1.25f);
    click(1, ZSPChannel::muteId, 1);
    EXPECT_FLOAT_EQ(heard(), 1.0f);
}

TEST_F(SoloOnTheEngine, ChannelsComeAndGoAsMembersOfTheSolo) {
    click(1, ZSPChannel::soloId, 1);
    ASSERT_FLOAT_EQ(heard(), 0.25f);
    // A channel made while a solo is active is silent.
    ZSPChannel* third = device->createChannel(2, false, false);
    EXPECT_TRUE(third->getSoloState()->isMuted());
    // Removing the soloed channel ends the solo: the others are no longer silenced.
    ASSERT_TRUE(device->removeChannel(channels[1]));
    channels[1] = nullptr;
    EXPECT_FALSE(studio.isSoloActive());
    EXPECT_FALSE(ZSPGainTable::instance().isMuted(0));
    EXPECT_FALSE(third->getSoloState()->isMuted());
}

}  // namespace
