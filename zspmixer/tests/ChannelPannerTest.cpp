#include "aoperator/AGraphEnvironment.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "devices/PParamEvent.h"
#include "gui/values/UIntValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* surroundNames[] { "X", "Y", "Divergence", "LFE", "Center" };

// A surround panner as the panner list sees one: listed, instantiable, with two inputs
// per instance and values for each of its five parameters.
class SurroundStandIn : public AOperator {
public:
    SurroundStandIn() : AOperator("Surround", nullptr) {
        setPannerKinds(true, true);
        setInstantiable(true);
        for (auto& value : values) value.reset(new UIntValue(0, 32767));
    }
    int getNumParameters() const override { return static_cast<int>(values.size()); }
    bool getParameterName(std::int32_t id, CmText& name) const override {
        if (id < 0 || id >= getNumParameters()) return false;
        name.assign(surroundNames[id]);
        return true;
    }
    UValue* getParameter(std::int32_t id) const override {
        return id >= 0 && id < getNumParameters() ? values[id].get() : nullptr;
    }
    // Each instance reads the engine's bus from two buffers of its own.
    AOperator* instantiate() override {
        auto* made = new SurroundStandIn;
        made->createInputs(2, ANode::externalBuffer);
        for (int side = 0; side < 2; ++side) made->getInputNode(side)->bindExternalBuffer(made->buffers[side].data());
        return made;
    }

private:
    std::array<FSharedHolder<UIntValue>, 5> values;
    std::array<std::array<float, 64>, 2> buffers {};
};

// A bus table with room for every channel.
class RoomyBusses : public AGraphEnvironment {
public:
    int addBus(const char*, int, int, float*, float*, int) override { return ++handles; }
    int handles { 0 };
};

struct ChannelPanner : ::testing::Test {
    ChannelPanner() {
        AGraphEnvironment::install(&busses);
        auto* prototype = new SurroundStandIn;
        AOpXYZ::instance().registerOperator(prototype);
        surround = prototype;
        prototype->release();
        channel = mixer->createChannel(4, false, false);
        channel->refreshParameters();
    }
    ~ChannelPanner() override {
        AOpXYZ::instance().unregisterOperator(surround);
        mixer->release();
        AGraphEnvironment::install(nullptr);
    }
    std::string name(std::int32_t id) {
        CmText text;
        channel->getParameterName(id, text);
        return text.getChars();
    }

    RoomyBusses busses;
    AOperator* surround { nullptr };
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    ZSPChannel* channel { nullptr };
};

TEST_F(ChannelPanner, ASurroundPannerListsItsOwnParametersAfterTheTwoPans) {
    EXPECT_EQ(name(1066), "Panner 1");
    ASSERT_EQ(AOpXYZ::instance().attachChannel(channel, 4, false, 0), AOpXYZ::attachedMultiOutput);
    AOperator* own = AOpXYZ::instance().instanceOf(channel);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(channel->getSurroundPanner(), own);
    EXPECT_EQ(channel->getNumParameters(), 46 + 3);
    EXPECT_EQ(channel->getParameterId(46), 1066);
    EXPECT_EQ(channel->getParameterId(48), 1068);
    EXPECT_EQ(channel->getParameterId(49), -1);
    EXPECT_EQ(name(1066), "Panner Divergence");
    EXPECT_EQ(name(1068), "Panner Center");
    EXPECT_EQ(channel->getParameter(1068), own->getParameter(4));
    EXPECT_EQ(channel->getParameter(1069), nullptr);

    // Sending the channel hands both pans to the panner; the display shows both.
    channel->getParameter(ZSPChannel::panId)->setValue(0);
    channel->getParameter(ZSPChannel::panFrontRearId)->setValue(32767);
    channel->sendAllToEngine();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(own->getParameter(0)->getValue(), 0);
    EXPECT_EQ(own->getParameter(1)->getValue(), 32767);
    CmText display;
    channel->getParameter(ZSPChannel::panDisplayId)->toString(display);
    EXPECT_STREQ(display.getChars(), "L 64 R 64 ");

    // Automation starting or stopping empties the channel's ramps and stops the panner's own.
    own->enableParameterQueue(true);
    ASSERT_TRUE(own->setAutomationPlaying(true));
    // The queues share the events.
    FSharedHolder<PParamEvent> ramp(new PParamEvent(1.0, ZSPChannel::volumeId, 0.5f));
    channel->getEngineRamps().insert(ramp.get());
    channel->getDisplayRamps().insertSorted(ramp.get());
    channel->automationStopped();
    EXPECT_EQ(channel->getEngineRamps().getCount(), 0);
    EXPECT_EQ(channel->getDisplayRamps().getCount(), 0);
    EXPECT_FALSE(own->isAutomationPlaying());

    AOpXYZ::instance().detachChannel(channel);
    EXPECT_EQ(channel->getNumParameters(), 46);
    channel->sendAllToEngine();
    channel->getParameter(ZSPChannel::panDisplayId)->toString(display);
    EXPECT_STRNE(display.getChars(), "L 64 R 64 ");
    EXPECT_STREQ(display.getChars(), "L 64") << "the pan alone";
}

}  // namespace
