#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A member that takes what the rule decides as it is and counts the mutes applied.
class Member : public PSoloMuteState {
public:
    bool applyMute(bool mute) override {
        ++mutesApplied;
        return mute;
    }
    int mutesApplied { 0 };
};

// Members A, B and C in a studio, driven by lines such as "solo A" or "follow B A".
class SoloTable {
public:
    SoloTable() {
        for (const char* name : { "A", "B", "C" }) {
            members[name] = std::make_unique<Member>();
            studio.addSoloMember(members[name].get());
        }
    }

    void run(const std::string& line) {
        std::istringstream words(line);
        std::string verb, name, other;
        words >> verb >> name >> other;
        Member* member = members.at(name).get();
        if (verb == "solo" || verb == "unsolo")
            studio.requestSolo(member, verb == "solo");
        else if (verb == "mute" || verb == "unmute")
            studio.setMute(member, verb == "mute");
        else if (verb == "exempt" || verb == "unexempt")
            studio.setSoloExempt(member, verb == "exempt");
        else if (verb == "link")
            member->linkTo(members.at(other).get());
        else if (verb == "follow")
            members.at(other)->addFollower(member);
        else if (verb == "remove")
            studio.removeSoloMember(member);
        else if (verb == "add")
            studio.addSoloMember(member);
        else
            ADD_FAILURE() << "unknown step " << line;
    }

    // "A:S B:M C:SM #1": solo and mute of each member, then the solo count.
    std::string state() const {
        std::string text;
        for (const auto& [name, member] : members) {
            text += name + ":" + (member->isSoloed() ? "S" : "") + (member->isMuted() ? "M" : "") + " ";
        }
        return text + "#" + std::to_string(studio.getSoloCount());
    }

    PStudio studio;
    std::map<std::string, std::unique_ptr<Member>> members;
};

struct Step {
    const char* action;
    const char* expected;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(PStudioSolo, SoloAndMuteTable) {
    const Scenario scenarios[] {
        { "solos add up and the last one restores",
          { { "solo A", "A:S B:M C:M #1" },
            { "solo B", "A:S B:S C:M #2" },
            { "unsolo A", "A:M B:S C:M #1" },
            { "unsolo B", "A: B: C: #0" } } },
        { "a user mute is kept through a solo",
          { { "mute B", "A: B:M C: #0" }, { "solo A", "A:S B:M C:M #1" }, { "unsolo A", "A: B:M C: #0" } } },
        { "mute requests during a solo unsolo and solo",
          { { "solo A", "A:S B:M C:M #1" }, { "mute C", "A:S B:M C:M #1" }, { "unmute C", "A:S B:M C:S #2" } } },
        { "an exempt member keeps its own mute",
          { { "exempt C", "A: B: C: #0" },
            { "solo A", "A:S B:M C: #1" },
            { "unsolo A", "A: B: C: #0" },
            { "mute C", "A: B: C:M #0" },
            { "solo A", "A:S B:M C:M #1" },
            { "unsolo A", "A: B: C:M #0" } } },
        { "a member no longer exempt is muted by the running solo",
          { { "exempt C", "A: B: C: #0" },
            { "solo A", "A:S B:M C: #1" },
            { "unexempt C", "A:S B:M C:M #1" },
            { "unsolo A", "A: B: C: #0" } } },
        { "exempting a soloed member ends its solo",
          { { "solo C", "A:M B:M C:S #1" }, { "exempt C", "A: B: C: #0" } } },
        { "a link group solos together",
          { { "link A B", "A: B: C: #0" },
            { "solo A", "A:S B:S C:M #2" },
            { "unsolo B", "A: B: C: #0" },
            { "mute B", "A:M B:M C: #0" } } },
        { "followers solo their leader",
          { { "follow B A", "A: B: C: #0" },
            { "follow C A", "A: B: C: #0" },
            { "solo B", "A:S B:S C:M #2" },
            { "solo C", "A:S B:S C:S #3" },
            { "unsolo B", "A:S B:M C:S #2" },
            { "unsolo C", "A: B: C: #0" } } },
        { "soloing a leader solos its followers",
          { { "follow C A", "A: B: C: #0" }, { "solo A", "A:S B:M C:S #2" }, { "unsolo A", "A: B: C: #0" } } },
        { "a member keeps its flags while out of the list",
          { { "solo A", "A:S B:M C:M #1" },
            { "remove A", "A:S B: C: #0" },
            { "add A", "A:S B:M C:M #1" },
            { "remove B", "A:S B:M C:M #1" },
            { "unsolo A", "A: B:M C: #0" } } },
    };
    for (const Scenario& scenario : scenarios) {
        SoloTable table;
        for (const Step& step : scenario.steps) {
            table.run(step.action);
            EXPECT_EQ(table.state(), step.expected) << scenario.name << ", after " << step.action;
        }
    }
}

TEST(PStudioSolo, AFollowerCannotLeadItsLeader) {
    Member leader;
    Member follower;
    leader.addFollower(&follower);
    follower.addFollower(&leader);
    EXPECT_EQ(leader.getLeader(), nullptr);
    EXPECT_EQ(follower.getLeader(), &leader);
}

TEST(PStudioSolo, IndicatorsShowAndClear) {
    SoloTable table;
    PStudio& studio = table.studio;
    table.run("mute B");
    EXPECT_TRUE(studio.isMuteIndicatorOn());
    EXPECT_EQ(studio.getSoloIndicator()->getValue(), 0);
    table.run("solo A");
    EXPECT_EQ(studio.getSoloIndicator()->getValue(), 1);
    EXPECT_EQ(studio.getSoloIndicator()->getTag(), PStudio::soloIndicatorTag);

    studio.getMuteIndicator()->userSetValue(0);
    EXPECT_EQ(table.state(), "A:S B:M C:M #1") << "mutes stay while a solo is active";
    studio.getSoloIndicator()->userSetValue(0);
    EXPECT_EQ(table.state(), "A: B:M C: #0");
    EXPECT_EQ(studio.getSoloIndicator()->getValue(), 0);
    studio.getMuteIndicator()->userSetValue(0);
    EXPECT_EQ(table.state(), "A: B: C: #0");
    EXPECT_FALSE(studio.isMuteIndicatorOn());
}

TEST(PStudioSolo, ModeOneSolosExclusivelyWithoutShift) {
    SoloTable table;
    table.studio.setSoloMode(1);
    table.run("solo A");
    table.run("solo B");
    EXPECT_EQ(table.state(), "A:M B:S C:M #1");
}

class PStudioSoloKeys : public WindowTest { };

TEST_F(PStudioSoloKeys, AControlSoloInModeZeroIsExclusive) {
    SoloTable table;
    table.run("solo A");
    backend->pressKey(win::VK_CONTROL);
    table.run("solo B");
    backend->releaseKey(win::VK_CONTROL);
    EXPECT_EQ(table.state(), "A:M B:S C:M #1");
    table.run("solo C");
    EXPECT_EQ(table.state(), "A:M B:S C:S #2") << "a plain solo adds";
}
