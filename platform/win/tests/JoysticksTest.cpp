// The joystick list and readers on SDL's virtual sticks, as the headless
// backend scripts them: no device node or display is needed.

#include "platform/win/Joysticks.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/VirtualJoystick.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class JoysticksTest : public ::testing::Test {
protected:
    void SetUp() override {
        sticks = backend.getJoysticks();
        ASSERT_NE(sticks, nullptr);
        scripted = backend.attachJoystick("Studio Stick");
        ASSERT_TRUE(scripted->isAttached());
        reader = sticks->open(scripted->getIndex());
        ASSERT_NE(reader, nullptr);
    }

    win::HeadlessBackend backend;
    win::Joysticks* sticks { nullptr };
    std::unique_ptr<win::VirtualJoystick> scripted;
    std::unique_ptr<win::Joystick> reader;
};

TEST_F(JoysticksTest, ListsTheScriptedStickByItsName) {
    EXPECT_GE(sticks->getCount(), 1);
    EXPECT_EQ(reader->getName(), "Studio Stick");
    EXPECT_EQ(backend.getJoysticks(), sticks);
}

TEST_F(JoysticksTest, ReadsBothAxesAndTheFirstButtonAsScripted) {
    ASSERT_TRUE(scripted->setAxes(-32768, 32767));
    ASSERT_TRUE(scripted->setButton(true));
    win::JoystickState state;
    ASSERT_TRUE(reader->read(state));
    EXPECT_EQ(state, (win::JoystickState { -32768, 32767, true }));
    ASSERT_TRUE(scripted->setButton(false));
    ASSERT_TRUE(reader->read(state));
    EXPECT_FALSE(state.button);
}

TEST_F(JoysticksTest, ADetachedStickFailsItsReadsAndKeepsTheLastState) {
    ASSERT_TRUE(scripted->setAxes(100, 200));
    win::JoystickState state;
    ASSERT_TRUE(reader->read(state));
    scripted->detach();
    EXPECT_EQ(scripted->getIndex(), -1);
    EXPECT_FALSE(reader->read(state));
    EXPECT_EQ(state, (win::JoystickState { 100, 200, false }));
}

TEST_F(JoysticksTest, ABadIndexOpensNothing) {
    EXPECT_EQ(sticks->open(sticks->getCount()), nullptr);
    EXPECT_EQ(sticks->open(-1), nullptr);
}

}  // namespace
