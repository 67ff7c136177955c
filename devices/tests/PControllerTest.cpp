#include "devices/PController.h"
#include "devices/tests/RecordingAutomation.h"
#include "gui/values/UIntValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Calls = std::vector<std::string>;

// A controller with one parameter, id 12, named "Gain".
class GainController : public PController {
public:
    GainController() : PController("Gain") { gain.setImmediateNotify(true); }
    int getNumParameters() const override { return 1; }
    std::int32_t getParameterId(int index) const override { return index == 0 ? 12 : -1; }
    bool getParameterName(std::int32_t id, CmText& name) const override {
        if (id != 12) return false;
        name = "Gain";
        return true;
    }
    UValue* getParameter(std::int32_t id) const override { return id == 12 ? &gain : nullptr; }

    mutable UIntValue gain { 0, 127 };
};

// Hears what a parameter's user edit tells its client.
class Client : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++edits; }
    int edits { 0 };
};

}  // namespace

TEST(PController, APlainControllerHasNoParameters) {
    PController controller("Plain");
    CmText name;
    EXPECT_EQ(controller.getNumParameters(), 0);
    EXPECT_EQ(controller.getParameterId(0), -1);
    EXPECT_FALSE(controller.getParameterName(0, name));
    EXPECT_FALSE(controller.getParameterText(0, name, 0));
    EXPECT_EQ(controller.getParameter(0), nullptr);
    EXPECT_FALSE(controller.setParameterValue(0, 5));
    EXPECT_EQ(controller.getParameterValue(0), 0);
    EXPECT_FALSE(controller.isModified());
    EXPECT_FALSE(controller.isWriteOn());
    EXPECT_FALSE(controller.isReadOn());
}

TEST(PController, ParametersGoThroughTheirValueObjects) {
    GainController controller;
    Client client;
    controller.gain.setClient(&client, 1);
    EXPECT_TRUE(controller.setParameterValue(12, 90));
    EXPECT_EQ(controller.getParameterValue(12), 90);
    EXPECT_EQ(client.edits, 1) << "the user-set path tells the client";
    CmText text;
    EXPECT_TRUE(controller.getParameterText(12, text, 3));
    EXPECT_EQ(text, "Gain");
    controller.gain.setClient(nullptr, 0);
}

TEST(PController, SwitchEditsReachAnAttachedAutomation) {
    PController controller("Strip");
    auto* automation = new RecordingAutomation;
    controller.getWriteValue()->userSetValue(1);
    EXPECT_TRUE(controller.isWriteOn()) << "no automation: only the controller's switch";
    controller.setAutomation(automation);
    controller.getWriteValue()->userSetValue(0);
    controller.getReadValue()->userSetValue(1);
    EXPECT_FALSE(controller.isWriteOn());
    EXPECT_TRUE(controller.isReadOn());
    controller.setWrite(true);
    EXPECT_EQ(automation->calls, (Calls { "write:off", "read:on" })) << "setWrite does not call the automation back";

    UIntValue lowestIsOne(1, 5);
    lowestIsOne.setValue(1);
    lowestIsOne.setTag(PController::writeTag);
    controller.update(&lowestIsOne, UValue::valueChanged);
    EXPECT_FALSE(controller.isWriteOn()) << "a value at its minimum is off";
    UIntValue otherTag(0, 1);
    otherTag.setValue(1);
    otherTag.setTag(17);
    controller.update(&otherTag, UValue::valueChanged);
    EXPECT_EQ(automation->calls.back(), "write:off");
    automation->release();
}

TEST(PController, RecordingAndTheAutomationsLife) {
    auto* automation = new RecordingAutomation;
    {
        auto controller = std::make_unique<PController>("Strip");
        controller->setAutomation(automation);
        EXPECT_EQ(automation->getRefCount(), 2);
        controller->recordParameter(1.5, 3, 0.25f, true);
        {
            std::unique_ptr<PController> copy(static_cast<PController*>(controller->clone()));
            EXPECT_EQ(copy->getAutomation(), automation);
            EXPECT_EQ(automation->getRefCount(), 3) << "a clone holds a reference of its own";
        }
        EXPECT_EQ(automation->getRefCount(), 2);
        controller->setAutomation(nullptr);
        EXPECT_EQ(automation->getRefCount(), 1);
        controller->recordParameter(2.0, 3, 0.5f, false);
        controller->setAutomation(automation);
    }
    EXPECT_EQ(automation->calls,
              (Calls { "record:1.500000,3,0.250000,touching", "removed:switches alive", "removed:switches alive" }));
    EXPECT_EQ(automation->getRefCount(), 1);
    automation->release();
}
