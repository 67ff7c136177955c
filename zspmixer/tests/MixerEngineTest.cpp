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

}  // namespace
