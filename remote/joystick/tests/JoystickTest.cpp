// A joystick device on SDL's virtual sticks, scripted through the headless
// backend: the first button gates both axes, the raw axes clamp to 0..1000,
// and a stick that is gone or bound to nothing changes nothing.

#include "remote/joystick/PSdlJoystick.h"
#include "testsupport/remote/RemoteFixture.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "collect/FMessage.h"
#include "platform/win/Joysticks.h"
#include "platform/win/VirtualJoystick.h"
#include "testsupport/WaitUntil.h"
#include "transport/TGTransport.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

using namespace remotetest;

namespace {

constexpr std::int16_t stickLow { -32768 };
constexpr std::int16_t stickHigh { 32767 };

// A surround panner as the mixer's panner list sees one: instantiable, two pans of its own.
class JoystickSurround : public AOperator {
public:
    JoystickSurround() : AOperator("Surround", nullptr) {
        setPannerKinds(true, true);
        setInstantiable(true);
        for (auto& value : values) value.reset(new UIntValue(0, 32767));
    }
    int getNumParameters() const override { return static_cast<int>(values.size()); }
    UValue* getParameter(std::int32_t id) const override {
        return id >= 0 && id < getNumParameters() ? values[id].get() : nullptr;
    }
    AOperator* instantiate() override {
        auto* made = new JoystickSurround;
        made->createInputs(2, ANode::externalBuffer);
        for (int side = 0; side < 2; ++side) made->getInputNode(side)->bindExternalBuffer(made->buffers[side].data());
        return made;
    }

private:
    std::array<FSharedHolder<UIntValue>, 3> values;
    std::array<std::array<float, 64>, 2> buffers {};
};

class JoystickBusses : public AGraphEnvironment {
public:
    int addBus(const char*, int, int, float*, float*, int) override { return ++handles; }
    int handles { 0 };
};

class JoystickTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        scripted = backend->attachJoystick("Studio Stick");
        ASSERT_TRUE(scripted->isAttached());
        win::Joysticks* sticks = backend->getJoysticks();
        ASSERT_NE(sticks, nullptr);
        stick = new PSdlJoystick(sticks->open(scripted->getIndex()));
        studio->addDevice(stick, 0);
        stick->release();
        stick->activate();
    }
    void TearDown() override {
        stick->deactivate();
        scripted.reset();
        RemoteTest::TearDown();
    }
    // The stick as the next timer poll reads it, applied at the next idle tick.
    void move(std::int16_t x, std::int16_t y, bool button) {
        ASSERT_TRUE(scripted->setAxes(x, y));
        ASSERT_TRUE(scripted->setButton(button));
        pollAndTick();
    }
    void pollAndTick() {
        stick->poll();
        FMessage idle(UController::idleTickMessage);
        stick->handleMessage(&idle);
        flush();
    }
    UIntValue& x() const { return desk->channel(0).value(DeskChannel::fineTag); }
    UIntValue& y() const { return desk->channel(0).value(DeskChannel::wideTag); }
    std::vector<Edit>& edits() const { return desk->channel(0).edits; }
    void bind() {
        stick->bindAxes(&x(), &y());
        edits().clear();
    }

    std::unique_ptr<win::VirtualJoystick> scripted;
    PSdlJoystick* stick { nullptr };
};

TEST_F(JoystickTest, TheDeviceIsNamedAfterItsStickAndFoundByItsClass) {
    EXPECT_STREQ(stick->getNameText().getChars(), "Studio Stick");
    EXPECT_EQ(studio->findDeviceByClass(PJoystickDevice::className), stick);
    EXPECT_EQ(stick->getXAxis().getRange(), 1000);
    EXPECT_EQ(stick->getYAxis().getRange(), 1000);
}

TEST_F(JoystickTest, RawAxesSpreadOverMinus50To1050) {
    EXPECT_EQ(PSdlJoystick::rawAxis(stickLow), -50);
    EXPECT_EQ(PSdlJoystick::rawAxis(stickHigh), 1050);
    EXPECT_EQ(PSdlJoystick::rawAxis(0), 500);
}

TEST_F(JoystickTest, WithoutTheButtonTheStickMovesNothing) {
    bind();
    move(stickHigh, stickLow, false);
    move(1000, -1000, false);
    EXPECT_TRUE(edits().empty());
    EXPECT_FALSE(x().isUserEditLocked());
}

TEST_F(JoystickTest, HoldingTheButtonTouchesBothValuesAndTheyFollowTheStick) {
    bind();
    move(0, 0, true);
    EXPECT_TRUE(x().isUserEditLocked());
    EXPECT_TRUE(y().isUserEditLocked());
    EXPECT_EQ(stick->getXPosition(), 500);
    EXPECT_EQ(x().getValue(), 16383 * 500 / 1000);
    move(stickHigh, stickLow, true);
    EXPECT_EQ(stick->getXPosition(), 1000);
    EXPECT_EQ(stick->getYPosition(), 0);
    EXPECT_EQ(x().getValue(), 16383);
    EXPECT_EQ(y().getValue(), 0);
    move(stickLow, stickHigh, true);
    EXPECT_EQ(stick->getXPosition(), 0);
    EXPECT_EQ(stick->getYPosition(), 1000);
    EXPECT_EQ(x().getValue(), 0);
    EXPECT_EQ(y().getValue(), 1 << 30);

    move(stickHigh, stickHigh, false);
    EXPECT_FALSE(x().isUserEditLocked());
    EXPECT_FALSE(y().isUserEditLocked());
    // Released: the last held position stays, the release's own position is not taken.
    EXPECT_EQ(x().getValue(), 0);
    const auto heard = edits().size();
    move(0, 0, false);
    EXPECT_EQ(edits().size(), heard);
}

TEST_F(JoystickTest, StatesBetweenTwoTicksAreAppliedInTheOrderTheyWereRead) {
    bind();
    ASSERT_TRUE(scripted->setButton(true));
    ASSERT_TRUE(scripted->setAxes(stickHigh, stickHigh));
    stick->poll();
    ASSERT_TRUE(scripted->setButton(false));
    stick->poll();
    FMessage idle(UController::idleTickMessage);
    stick->handleMessage(&idle);
    flush();
    // Pressed, moved and released within one tick: the values moved and the touch ended.
    EXPECT_EQ(x().getValue(), 16383);
    EXPECT_FALSE(x().isUserEditLocked());
}

TEST_F(JoystickTest, TwoEqualPollsDoNothing) {
    bind();
    move(1000, 2000, true);
    const auto heard = edits().size();
    pollAndTick();
    pollAndTick();
    EXPECT_EQ(edits().size(), heard);
}

TEST_F(JoystickTest, ADetachedStickChangesNothing) {
    bind();
    move(0, 0, true);
    const auto heard = edits().size();
    scripted->detach();
    pollAndTick();
    EXPECT_EQ(edits().size(), heard);
    EXPECT_TRUE(x().isUserEditLocked());
}

TEST_F(JoystickTest, AnUnboundStickChangesNothing) {
    move(stickHigh, stickHigh, true);
    move(0, 0, true);
    move(0, 0, false);
    EXPECT_TRUE(edits().empty());
    EXPECT_EQ(stick->getXPosition(), 500);
}

TEST_F(JoystickTest, WhileActiveTheTransportPollsTheStick) {
    EXPECT_FALSE(stick->isPolling()) << "no transport, no poll";
    stick->deactivate();
    auto transport = std::make_unique<TGTransport>();
    stick->activate();
    EXPECT_TRUE(stick->isPolling());
    stick->deactivate();
    EXPECT_FALSE(stick->isPolling());
    stick->activate();
    stick->deactivate();
}

TEST_F(JoystickTest, TheTransportsClockPollsTheStickAndTheIdleTickAppliesIt) {
    stick->deactivate();
    TGTransport transport;
    ASSERT_TRUE(transport.openClock());
    stick->activate();
    bind();
    ASSERT_TRUE(scripted->setAxes(stickHigh, stickLow));
    ASSERT_TRUE(scripted->setButton(true));
    const bool followed = testsupport::waitUntil(
        [&] {
            FMessage idle(UController::idleTickMessage);
            stick->handleMessage(&idle);
            flush();
            return x().getValue() == 16383 && y().getValue() == 0;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(5));
    EXPECT_TRUE(followed);
    EXPECT_TRUE(x().isUserEditLocked());
    stick->deactivate();
    transport.closeClock();
}

TEST_F(JoystickTest, TheStartUpHookAddsOneDevicePerStick) {
    const int before = studio->getDeviceCount();
    ASSERT_TRUE(PSdlJoystick::startUp());
    std::vector<std::string> added;
    for (int index = before; index < studio->getDeviceCount(); ++index) {
        PDevice* device = studio->getDevice(index);
        EXPECT_TRUE(device->isKindOf("PSdlJoystick"));
        added.emplace_back(device->getNameText().getChars());
    }
    EXPECT_EQ(static_cast<int>(added.size()), backend->getJoysticks()->getCount());
    // The studio keeps names unique: the fixture's device holds the stick's name already.
    EXPECT_EQ(std::count_if(added.begin(), added.end(),
                            [](const std::string& name) { return name.starts_with("Studio Stick"); }),
              1);
}

TEST_F(JoystickTest, TheSelectedChannelWithASurroundPannerHandsTheStickItsTwoPans) {
    JoystickBusses busses;
    AGraphEnvironment::install(&busses);
    auto* prototype = new JoystickSurround;
    AOpXYZ::instance().registerOperator(prototype);
    auto* mixer = new ZSPMixerDevice;
    ZSPChannel* channel = mixer->createChannel(4, false, false);
    channel->refreshParameters();
    UValue* pan = channel->getParameter(ZSPChannel::panId);
    UValue* frontRear = channel->getParameter(ZSPChannel::panFrontRearId);

    // Not selected, or selected without a panner: the stick stays unbound.
    channel->sendAllToEngine();
    channel->getParameter(ZSPChannel::selectId)->setValue(1);
    channel->sendAllToEngine();
    EXPECT_EQ(stick->getXAxis().getValueObject(), nullptr);

    ASSERT_EQ(AOpXYZ::instance().attachChannel(channel, 4, false, 0), AOpXYZ::attachedMultiOutput);
    channel->sendAllToEngine();
    EXPECT_EQ(stick->getXAxis().getValueObject(), pan);
    EXPECT_EQ(stick->getYAxis().getValueObject(), frontRear);

    // The stick now moves the channel's pans.
    move(stickLow, stickHigh, true);
    EXPECT_EQ(pan->getValue(), pan->getMin());
    EXPECT_EQ(frontRear->getValue(), frontRear->getMax());
    move(stickLow, stickHigh, false);

    stick->bindAxes(nullptr, nullptr);
    AOpXYZ::instance().detachChannel(channel);
    AOpXYZ::instance().unregisterOperator(prototype);
    prototype->release();
    mixer->release();
    AGraphEnvironment::install(nullptr);
}

}  // namespace
