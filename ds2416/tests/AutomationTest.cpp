#include "collect/FClass.h"
#include "devices/PParamEvent.h"
#include "ds2416/DS2416Automation.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/DS2416ChannelAutomation.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/values/UValue.h"

using namespace ds2416test;

class DS2416AutomationTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        ASSERT_NE(start(1), nullptr);
        automation = channel(5)->getChannelAutomation();
        automation->setRead(true);
        sim().setLogging(true);
        sim().clearLog();
    }

    void play(std::int32_t tag, float value) {
        FSharedHolder<PParamEvent> event(new PParamEvent(0.0, tag, value));
        automation->playEvent(event.get());
    }

    DS2416ChannelAutomation* automation { nullptr };
};

TEST_F(DS2416AutomationTest, EventValuesAreTruncatedTowardZeroAndClamped) {
    const struct {
        float event;
        int code;
    } cases[] { { 63.9f, 63 }, { -0.5f, 0 }, { 200.0f, 127 }, { 1.0f, 1 } };
    for (const auto& c : cases) {
        play(DS2416Channel::volumeId, c.event);
        EXPECT_EQ(value(5, DS2416Channel::volumeId)->getValue(), c.code) << c.event;
        EXPECT_EQ(sim().board(0).channels[5].fader, c.code) << c.event;
    }
}

TEST_F(DS2416AutomationTest, ALockedValueARepeatAndReadOffSendNothing) {
    play(DS2416Channel::panId, 3.0f);
    sim().clearLog();
    play(DS2416Channel::panId, 3.0f);
    EXPECT_TRUE(sim().getLog().empty());
    value(5, DS2416Channel::panId)->lockUserEdit();
    play(DS2416Channel::panId, 9.0f);
    EXPECT_EQ(value(5, DS2416Channel::panId)->getValue(), 3);
    value(5, DS2416Channel::panId)->unlockUserEdit();
    automation->setRead(false);
    play(DS2416Channel::panId, 9.0f);
    play(4711, 9.0f);
    EXPECT_TRUE(sim().getLog().empty());
    EXPECT_EQ(sim().board(0).channels[5].pan, 3);
}

TEST_F(DS2416AutomationTest, WriteOnRecordsNothingButTheCardChanges) {
    automation->setWrite(true);
    edit(5, DS2416Channel::attenuatorId, 60);
    EXPECT_EQ(sim().board(0).channels[5].attenuator, 60);
    // Playback-only: what the automation holds is unchanged and the plain kind does nothing.
    EXPECT_TRUE(automation->getWrite());
    FSharedHolder<CmObject> made(DS2416Automation::classRecord()->getFactory()());
    auto* plain = dynamic_cast<DS2416Automation*>(made.get());
    ASSERT_NE(plain, nullptr);
    plain->setController(channel(5));
    plain->setRead(true);
    FSharedHolder<PParamEvent> event(new PParamEvent(0.0, DS2416Channel::attenuatorId, 10.0f));
    plain->playEvent(event.get());
    EXPECT_EQ(sim().board(0).channels[5].attenuator, 60);
    plain->setController(nullptr);
}
