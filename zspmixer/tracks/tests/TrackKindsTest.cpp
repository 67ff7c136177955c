#include "automation/MAutomationTrackEvent.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "program/PComponentRegistry.h"
#include "zspmixer/tracks/ZSPTrackKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> alerts;

void noteAlert(const char* text) {
    alerts.emplace_back(text);
}

class TrackKindsTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        alerts.clear();
        ZSPTrackKinds::setAlert(noteAlert);
    }
    void TearDown() override { ZSPTrackKinds::setAlert(nullptr); }

    // A new track of the kind placed in the root, or null.
    MEvent* create(const char* kind) {
        CmObject* made = PComponentRegistry::get()->createByName(root.get(), PComponentRegistry::trackTypes, kind);
        if (made == nullptr) return nullptr;
        auto* event = static_cast<MEvent*>(made);
        EXPECT_TRUE(tracks()->insertEvent(event)) << "the list takes the reference";
        return event;
    }

    MListNode* tracks() const { return static_cast<MListNode*>(root->getNode()); }

    FSharedHolder<MRoot> root { new MRoot("Song") };
};

}  // namespace

TEST_F(TrackKindsTest, TheThreeKindsAreRegisteredInOrderWithTheirLimits) {
    const PComponentRegistry* registry = PComponentRegistry::get();
    std::vector<std::string> names;
    std::vector<std::int32_t> limits;
    for (int i = 0; i < registry->getCount(PComponentRegistry::trackTypes); ++i) {
        const std::string name = registry->getName(PComponentRegistry::trackTypes, i).getChars();
        if (name != "Group Channel" && name != "Master Automation" && name != "Plugin Automation") continue;
        names.push_back(name);
        limits.push_back(registry->getMaxInstances(PComponentRegistry::trackTypes, i));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Group Channel", "Master Automation", "Plugin Automation" }));
    EXPECT_EQ(limits, (std::vector<std::int32_t> { 2147483647, 1, 1 }));
}

TEST_F(TrackKindsTest, OnlyOneMasterAndOnePluginAutomationTrack) {
    struct Case {
        const char* kind;
        const char* device;
        const char* refusal;
    };
    const Case cases[] {
        { "Master Automation", "ZSP Mixer", "There can be only one master automation track!" },
        { "Plugin Automation", "ZSP Effects", "There can be only one plug-in automation track!" },
    };
    for (const Case& c : cases) {
        alerts.clear();
        MEvent* first = create(c.kind);
        ASSERT_NE(first, nullptr) << c.kind;
        ASSERT_NE(first->getTrack(), nullptr);
        EXPECT_EQ(first->getTrack()->getLink().name, c.device);
        EXPECT_EQ(create(c.kind), nullptr) << c.kind;
        EXPECT_EQ(alerts, (std::vector<std::string> { c.refusal }));
        ASSERT_TRUE(tracks()->removeEvent(first));
        first->release();
        EXPECT_NE(create(c.kind), nullptr) << "after the first was deleted";
    }
}

TEST_F(TrackKindsTest, GroupChannelTracksHaveNoLimit) {
    for (int i = 0; i < 3; ++i) {
        MEvent* group = create("Group Channel");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getTrack()->getLink().kind, PDeviceLink::kindDeviceNumber);
        EXPECT_EQ(group->getTrack()->getLink().number, 4);
        EXPECT_EQ(group->getTrack()->getLink().name, "ZSP Multitrack");
    }
    EXPECT_TRUE(alerts.empty());
}
