// The studio's write-active and read-active values: they follow every controller's Write
// and Read switches, and a user's change of either switches that automation off everywhere
// (Read only while nothing writes), through each controller's own switch.

#include "devices/PController.h"
#include "devices/PStudio.h"
#include "devices/tests/RecordingAutomation.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class StudioAutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& each : controllers) {
            auto* automation = new RecordingAutomation;
            each.setAutomation(automation);
            automation->release();
            automations.push_back(automation);
        }
    }
    int writing() const { return studio.getWriteActiveValue()->getValue(); }
    int reading() const { return studio.getReadActiveValue()->getValue(); }
    // What a momentary switch bound to the value does on a click.
    static void press(UValue* value) {
        value->userSetValue(1);
        value->userSetValue(0);
    }

    PStudio studio;
    PController controllers[3] { PController("A"), PController("B"), PController("C") };
    std::vector<RecordingAutomation*> automations;
};

}  // namespace

TEST_F(StudioAutomationTest, TheValuesAreOnWhileAnyControllerWritesOrReads) {
    EXPECT_EQ(writing(), 0);
    EXPECT_EQ(reading(), 0);
    controllers[0].setWrite(true);
    controllers[1].getReadValue()->userSetValue(1);
    EXPECT_EQ(writing(), 1);
    EXPECT_EQ(reading(), 1);
    controllers[2].setWrite(true);
    controllers[0].setWrite(false);
    EXPECT_EQ(writing(), 1) << "C still writes";
    controllers[2].getWriteValue()->userSetValue(0);
    EXPECT_EQ(writing(), 0);
    {
        auto copy = std::make_unique<PController>(controllers[1]);
        controllers[1].setRead(false);
        EXPECT_EQ(reading(), 1) << "the copy reads";
    }
    EXPECT_EQ(reading(), 0) << "a controller that goes is forgotten";
}

TEST_F(StudioAutomationTest, PressingWriteActiveSwitchesWriteOffOnEveryController) {
    controllers[0].setWrite(true);
    controllers[2].setWrite(true);
    controllers[2].setRead(true);
    press(studio.getWriteActiveValue());
    for (const auto& each : controllers) EXPECT_FALSE(each.isWriteOn()) << each.getNameText().getChars();
    EXPECT_TRUE(controllers[2].isReadOn()) << "Read is left alone";
    EXPECT_EQ(writing(), 0);
    EXPECT_EQ(reading(), 1);
    EXPECT_EQ(automations[0]->calls, (Calls { "write:off" })) << "the automation hears of it as of a click";
    EXPECT_EQ(automations[1]->calls, Calls {}) << "a controller not writing is not touched";
    EXPECT_EQ(automations[2]->calls, (Calls { "write:off" }));
}

TEST_F(StudioAutomationTest, PressingReadActiveSwitchesReadOffUnlessSomeControllerWrites) {
    controllers[0].setRead(true);
    controllers[1].setRead(true);
    controllers[2].setWrite(true);
    press(studio.getReadActiveValue());
    EXPECT_TRUE(controllers[0].isReadOn());
    EXPECT_TRUE(controllers[1].isReadOn());
    EXPECT_EQ(reading(), 1) << "the lamp shows the controllers again after the press";
    EXPECT_FALSE(studio.switchReadOffEverywhere());

    controllers[2].setWrite(false);
    press(studio.getReadActiveValue());
    EXPECT_FALSE(controllers[0].isReadOn());
    EXPECT_FALSE(controllers[1].isReadOn());
    EXPECT_EQ(reading(), 0);
    EXPECT_EQ(automations[0]->calls, (Calls { "read:off" }));
    EXPECT_EQ(automations[1]->calls, (Calls { "read:off" }));
}
