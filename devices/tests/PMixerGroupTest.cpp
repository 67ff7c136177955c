#include "devices/PMixerGroup.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PMixerChannel.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerGroupValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t levelTag { 1025 };
constexpr std::int32_t switchTag { 1027 };

// A channel with one ratio value, one plain value and the selection switch.
class GroupedChannel : public PMixerChannel {
public:
    GroupedChannel(const char* name, PDevice* device, int min, int max)
        : PMixerChannel(name, device, 0), level(new PMixerGroupValue(min, max)) {
        level->setClient(this, levelTag);
        plain->setClient(this, switchTag);
        select->setClient(this, PMixerDevice::selectTag);
    }
    ~GroupedChannel() override {
        level->release();
        plain->release();
        select->release();
    }
    int getNumParameters() const override { return 3; }
    std::int32_t getParameterId(int index) const override {
        const std::int32_t ids[] { levelTag, switchTag, PMixerDevice::selectTag };
        return ids[index];
    }
    UValue* getParameter(std::int32_t id) const override {
        if (id == levelTag) return level;
        if (id == switchTag) return plain;
        if (id == PMixerDevice::selectTag) return select;
        return nullptr;
    }
    void groupValueSet(UValue* value, double time) override { heard.push_back({ value->getValue(), time }); }

    PMixerGroupValue* level;
    UValue* plain { new UValue };
    UValue* select { new UValue };
    std::vector<std::pair<int, double>> heard;
};

struct Mixer {
    ~Mixer() { device->release(); }
    GroupedChannel* add(const char* name, int min = 0, int max = 200) {
        auto* channel = new GroupedChannel(name, device, min, max);
        device->insertChannel(channel, device->getNumChannels());
        return channel;
    }
    std::vector<std::string> groupNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < device->getNumGroups(); ++i)
            names.emplace_back(device->getGroup(i)->getNameText().getChars());
        return names;
    }
    void selectOnly(const std::vector<GroupedChannel*>& chosen) {
        for (int i = 0; i < device->getNumChannels(); ++i)
            device->getChannel(i)->getParameter(PMixerDevice::selectTag)->setValue(0);
        for (GroupedChannel* channel : chosen) channel->select->setValue(1);
    }
    PMixerDevice* device { new PMixerDevice("Mixer") };
};

TEST(PMixerGroupValue, FactorAndItsInverseFollowTheTenthBelowTheMinimum) {
    PMixerGroupValue value(0, 200);
    value.setValue(50);
    EXPECT_DOUBLE_EQ(value.getFactor(), 70.0 / -180.0);
    value.setFactor(130.0 / -180.0);
    EXPECT_EQ(value.getValue(), 110);
    value.setFactor(1000.0);  // far below the minimum: clamped
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_DOUBLE_EQ(value.getFactor(), 1000.0);
    // The same value keeps the factor it was given.
    value.setValue(0);
    EXPECT_DOUBLE_EQ(value.getFactor(), 1000.0);
}

TEST(PMixerGroupValue, StoredFormRoundTrips) {
    PMixerGroupValue value(0, 32767);
    value.setValue(25856);
    value.setReference(-0.25);
    FMemoryStream stream;
    {
        FStreamArchive out(&stream, true);
        ASSERT_TRUE(value.writeTo(&out));
    }
    EXPECT_EQ(stream.getLength(), 4 + 8 + 8);
    stream.rewind();
    PMixerGroupValue copy(0, 32767);
    FStreamArchive in(&stream, false);
    ASSERT_TRUE(copy.readFrom(&in));
    EXPECT_EQ(copy.getValue(), 25856);
    EXPECT_DOUBLE_EQ(copy.getFactor(), value.getFactor());
    EXPECT_DOUBLE_EQ(copy.getReference(), -0.25);
}

TEST(PMixerGroup, RatioMovesKeepProportionsAndClamp) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A");
    GroupedChannel* b = mixer.add("B");
    GroupedChannel* c = mixer.add("C");
    a->level->setValue(50);
    b->level->setValue(100);
    // c stays at its minimum and still moves with the group.
    mixer.selectOnly({ a, b, c });
    mixer.device->groupSelectedChannels();
    a->level->setValue(110);
    a->valueChanged(a->level, -1.0, false);
    EXPECT_EQ(b->level->getValue(), 200);  // trunc(120 * 130/70 - 20) = 202, clamped
    EXPECT_EQ(c->level->getValue(), 17);  // trunc(20 * 130/70 - 20)
    ASSERT_EQ(b->heard.size(), 1u);
    EXPECT_EQ(b->heard[0], std::make_pair(200, -1.0));
    EXPECT_TRUE(a->heard.empty());
}

TEST(PMixerGroup, AloneRebasesOnlyTheSource) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A");
    GroupedChannel* b = mixer.add("B");
    a->level->setValue(50);
    b->level->setValue(100);
    mixer.selectOnly({ a, b });
    mixer.device->groupSelectedChannels();
    a->level->setValue(80);
    a->valueChanged(a->level, -1.0, true);
    EXPECT_EQ(b->level->getValue(), 100);
    // a now stands at the group's ratio 1 at its new place: moving b leaves a where it is.
    b->valueChanged(b->level, -1.0, false);
    EXPECT_EQ(a->level->getValue(), 80);
}

TEST(PMixerGroup, PlainValuesMoveToTheSameValueWithTheEditLock) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A");
    GroupedChannel* b = mixer.add("B");
    mixer.device->setChannelGroup(a, "Drums");
    mixer.device->setChannelGroup(b, "Drums");
    a->plain->setValue(1);
    a->plain->lockUserEdit();
    a->valueChanged(a->plain, 2.5, false);
    EXPECT_EQ(b->plain->getValue(), 1);
    EXPECT_TRUE(b->plain->isUserEditLocked());
    a->plain->setValue(0);
    a->valueChanged(a->plain, -1.0, true);  // alone: nothing
    EXPECT_EQ(b->plain->getValue(), 1);
}

// Ranges under ten steps have no distance below the minimum: the group moves them to the same value.
TEST(PMixerGroup, SmallRangesFallBackToTheSameValue) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A", 0, 5);
    GroupedChannel* b = mixer.add("B", 0, 5);
    mixer.selectOnly({ a, b });
    mixer.device->groupSelectedChannels();
    a->level->setValue(3);
    a->valueChanged(a->level, -1.0, false);
    EXPECT_EQ(b->level->getValue(), 3);
}

TEST(PMixerDevice, GroupNamesAndDissolving) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A");
    GroupedChannel* b = mixer.add("B");
    GroupedChannel* c = mixer.add("C");
    GroupedChannel* d = mixer.add("D");
    mixer.selectOnly({ a, b });
    mixer.device->groupSelectedChannels();
    mixer.selectOnly({ c, d });
    mixer.device->groupSelectedChannels();
    EXPECT_EQ(mixer.groupNames(), (std::vector<std::string> { "Group", "Group 1" }));
    EXPECT_STREQ(c->getGroupName().getChars(), "Group 1");
    // Grouping a and b again dissolves their old group first.
    mixer.selectOnly({ a, b });
    mixer.device->groupSelectedChannels();
    EXPECT_EQ(mixer.groupNames(), (std::vector<std::string> { "Group 1", "Group" }));
    // An empty name leaves the group; the single member left loses its group too.
    mixer.device->setChannelGroup(a, "");
    EXPECT_EQ(a->getMixerGroup(), nullptr);
    EXPECT_EQ(b->getMixerGroup(), nullptr);
    EXPECT_EQ(mixer.groupNames(), (std::vector<std::string> { "Group 1" }));
    // Ungrouping with a selected channel without group does nothing; with one, removes it.
    mixer.selectOnly({ a });
    mixer.device->ungroupSelectedChannels();
    EXPECT_EQ(mixer.device->getNumGroups(), 1);
    mixer.selectOnly({ d });
    mixer.device->ungroupSelectedChannels();
    EXPECT_EQ(mixer.device->getNumGroups(), 0);
    EXPECT_TRUE(c->getGroupName().isEmpty());
}

TEST(PMixerDevice, RenamedGroupsRenameTheirMembersCopies) {
    Mixer mixer;
    GroupedChannel* a = mixer.add("A");
    mixer.device->setChannelGroup(a, "Strings");
    mixer.device->getGroup(0)->setName("Violins");
    EXPECT_STREQ(a->getGroupName().getChars(), "Violins");
    EXPECT_EQ(mixer.device->findGroupOfChannel(a), mixer.device->findGroup("Violins"));
}

TEST(PMixerDevice, SortsByPositionNumber) {
    Mixer mixer;
    const std::vector<std::uint32_t> numbers { 5, 1, 9, 3, 0xF0000000u };
    for (std::uint32_t n : numbers) mixer.add(std::to_string(n).c_str())->setPositionNumber(n);
    EXPECT_TRUE(mixer.device->getNeedsSort());
    EXPECT_TRUE(mixer.device->sortChannels());
    std::vector<std::uint32_t> order;
    for (int i = 0; i < mixer.device->getNumChannels(); ++i)
        order.push_back(mixer.device->getChannel(i)->getPositionNumber());
    EXPECT_EQ(order, (std::vector<std::uint32_t> { 1, 3, 5, 9, 0xF0000000u }));
    EXPECT_FALSE(mixer.device->getNeedsSort());
    EXPECT_FALSE(mixer.device->sortChannels());
}

}  // namespace
