#include "collect/CmText.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416Routing.h"
#include "ds2416/DS2416Wordclock.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/values/UValue.h"

#include <string>
#include <vector>

using namespace ds2416test;

namespace {

std::string routingTextOf(const UValue* value) {
    CmText text;
    value->toString(text);
    return text.getChars();
}

}  // namespace

TEST_F(DS2416Test, NewRoutingChannelSendsStereoToEveryOutputThenTheDefaults) {
    defaults->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 1);
    ASSERT_EQ(DS2416Device::loadCardLibrary(), 0);
    sim().setLogging(true);
    ASSERT_NE(start(1), nullptr);
    std::vector<int> destinations;
    std::vector<int> sources;
    for (const auto& call : sim().callsOf("SetSrc")) {
        EXPECT_EQ(call.board, 0);
        destinations.push_back(call.index);
        sources.push_back(call.value);
    }
    std::vector<int> expectedDestinations;
    std::vector<int> expectedSources;
    for (int pass = 0; pass < 2; ++pass) {
        for (int output = 0; output < DS2416Routing::outputCount; ++output) {
            expectedDestinations.push_back(output);
            expectedSources.push_back(pass == 0 ? 7 : DS2416Routing::defaultSource(output));
        }
    }
    EXPECT_EQ(destinations, expectedDestinations);
    EXPECT_EQ(sources, expectedSources);
    EXPECT_EQ(sources[DS2416Routing::outputCount], 0);
    EXPECT_EQ(sources[DS2416Routing::outputCount + 8], 7);
    EXPECT_EQ(sim().board(0).outpatch[12], 4);
}

TEST_F(DS2416Test, RoutingNamesTextsAndRecordedNothing) {
    ASSERT_NE(start(2), nullptr);
    DS2416BaseChannel* routing = channel(87);
    ASSERT_NE(routing, nullptr);
    EXPECT_EQ(std::string(routing->getNameText().getChars()), "Output Patch 2");
    EXPECT_EQ(std::string(channel(89)->getNameText().getChars()), "Wordclock Settings 2");
    const struct {
        int tag;
        const char* name;
    } names[] { { 0, "DS2416 #1" }, { 4, "IOA 1/2" }, { 9, "S/PDIF" }, { 13, "IOB 7/8" }, { 14, "" }, { -1, "" } };
    for (const auto& entry : names) EXPECT_STREQ(routing->nameOfTag(entry.tag), entry.name) << entry.tag;
    edit(87, 3, 6);
    EXPECT_EQ(sim().board(1).outpatch[3], 6);
    EXPECT_EQ(sim().board(0).outpatch[3], 3);
    EXPECT_EQ(routingTextOf(value(87, 3)), "Aux 5/6");
    EXPECT_EQ(routing->sendToCard(3, 2), 0);
    int first = 0;
    int last = 0;
    routing->getTagRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 13);
    channel(89)->getTagRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 5);
}

TEST_F(DS2416Test, ClockReadsTheCardAndARefusedSourceSpringsBackAtOnce) {
    defaults->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 1);
    ASSERT_EQ(DS2416Device::loadCardLibrary(), 0);
    sim().board(0).clock = 2;
    sim().board(0).variFs = -40;
    sim().board(0).doFormat = 1;
    sim().board(0).clockSelectable[5] = false;
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(value(88, DS2416Wordclock::clockSourceTag)->getValue(), 2);
    EXPECT_EQ(value(88, DS2416Wordclock::variSpeedTag)->getValue(), -40);
    EXPECT_EQ(routingTextOf(value(88, DS2416Wordclock::digitalOutFormatTag)), "Professional");
    EXPECT_EQ(value(88, DS2416Wordclock::firstLedTag)->getValue(), 1);
    EXPECT_EQ(routingTextOf(value(88, DS2416Wordclock::clockSourceTag)), "Int. 48kHz");

    sim().setLogging(true);
    edit(88, DS2416Wordclock::clockSourceTag, 5);
    EXPECT_TRUE(sim().callsOf("SetClock").empty());
    EXPECT_EQ(sim().board(0).clock, 2);
    EXPECT_EQ(value(88, DS2416Wordclock::clockSourceTag)->getValue(), 2);

    edit(88, DS2416Wordclock::clockSourceTag, 6);
    EXPECT_EQ(sim().board(0).clock, 6);
    EXPECT_EQ(routingTextOf(value(88, DS2416Wordclock::clockSourceTag)), "Ext. S/PDIF");
    edit(88, DS2416Wordclock::variSpeedTag, 100);
    EXPECT_EQ(sim().board(0).variFs, 100);
    edit(88, DS2416Wordclock::digitalOutFormatTag, 0);
    EXPECT_EQ(sim().board(0).doFormat, 0);
    edit(88, DS2416Wordclock::secondLedTag, 3);
    EXPECT_TRUE(sim().board(0).leds[1]);
    EXPECT_EQ(channel(88)->sendToCard(DS2416Wordclock::variSpeedTag, 1), 0);
}

TEST_F(DS2416Test, IdleTickFollowsTheCardUnlessTheUserHoldsTheSource) {
    ASSERT_NE(start(1), nullptr);
    UValue* source = value(88, DS2416Wordclock::clockSourceTag);
    sim().board(0).clock = 4;
    sim().board(0).fsData = 48000;
    tick();
    EXPECT_EQ(source->getValue(), 4);
    EXPECT_EQ(value(88, DS2416Wordclock::frequencyTag)->getValue(), 48000);

    sim().setLogging(true);
    source->lockUserEdit();
    sim().board(0).clock = 7;
    sim().board(0).fsData = 44100;
    tick();
    EXPECT_EQ(source->getValue(), 4);
    EXPECT_EQ(value(88, DS2416Wordclock::frequencyTag)->getValue(), 44100);
    source->unlockUserEdit();
    tick();
    EXPECT_EQ(source->getValue(), 7);
    // Following the card sends nothing back to it.
    EXPECT_TRUE(sim().callsOf("SetClock").empty());
}
