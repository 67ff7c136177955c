#include "platform/dspcard/SimulatedDs2416Card.h"

#include <gtest/gtest.h>

TEST(SimulatedDs2416Card, OnlyOneOrTwoBoardsMakeACard) {
    EXPECT_EQ(Ds2416Card::openSimulated(0), nullptr);
    EXPECT_EQ(Ds2416Card::openSimulated(3), nullptr);
    EXPECT_EQ(Ds2416Card::openSimulated(-1), nullptr);
    for (int boards : { 1, 2 }) {
        auto card = Ds2416Card::openSimulated(boards);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getNumBoards(), boards);
        EXPECT_EQ(card->getProductName(), "DS2416 (simulated)");
    }
}

TEST(SimulatedDs2416Card, AMissingBoardTakesNothing) {
    SimulatedDs2416Card card(1);
    EXPECT_TRUE(card.setFader(0, 5, 90));
    EXPECT_FALSE(card.setFader(1, 5, 90));
    EXPECT_FALSE(card.setFader(0, 40, 90));
    EXPECT_EQ(card.getFader(0, 5), 90);
    EXPECT_EQ(card.getFader(1, 5), 0);
    EXPECT_FALSE(card.setEqGain(0, 0, 4, 3));
    EXPECT_FALSE(card.setBusAssign(0, 0, 8, 1));
}

TEST(SimulatedDs2416Card, RefusesTheClockSourcesItIsToldTo) {
    SimulatedDs2416Card card(2);
    card.board(1).clockSelectable[3] = false;
    EXPECT_FALSE(card.getClockSelPossible(1, 3));
    EXPECT_FALSE(card.setClock(1, 3));
    EXPECT_EQ(card.getClock(1), 1);
    EXPECT_TRUE(card.setClock(0, 3));
    EXPECT_EQ(card.getClock(0), 3);
    EXPECT_FALSE(card.setClock(0, 0));
    EXPECT_FALSE(card.setClock(0, 9));
}

TEST(SimulatedDs2416Card, TheCardSideMovesWhatGettersAnswer) {
    SimulatedDs2416Card card(1);
    card.board(0).fsCode = 3;
    card.board(0).channels[7].peak = 25;
    card.board(0).channels[7].bands[2].gain = -12;
    EXPECT_EQ(card.getFscode(0), 3);
    EXPECT_EQ(card.getValuePeak(0, 7), 25);
    EXPECT_EQ(card.getEqGain(0, 7, 2), -12);
}

TEST(SimulatedDs2416Card, CountsEveryCallAndLogsSettersWhenAsked) {
    SimulatedDs2416Card card(1);
    card.getFader(0, 0);
    card.setPan(0, 0, 3);
    EXPECT_EQ(card.getCallCount(), 2u);
    EXPECT_TRUE(card.getLog().empty());
    card.setLogging(true);
    card.setBusAssign(0, 2, 3, 2);
    card.getBusAssign(0, 2, 3);
    ASSERT_EQ(card.getLog().size(), 1u);
    const auto calls = card.callsOf("SetBusAssign");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].channel, 2);
    EXPECT_EQ(calls[0].index, 3);
    EXPECT_EQ(calls[0].value, 2);
    EXPECT_EQ(card.getCallCount(), 4u);
}

TEST(SimulatedDs2416Card, EffectTablesFollowTheTypesParameterCounts) {
    SimulatedDs2416Card card(1);
    struct Case {
        int type;
        int count;
    };
    for (const Case c : { Case { 0, 14 }, Case { 7, 5 }, Case { 17, 3 }, Case { 19, 13 }, Case { 39, 11 } }) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SimulatedDs2416Card::effectParameterCount(c.type), c.count);
        EXPECT_GT(card.getEffPrmMax(c.type, c.count - 1), 0);
        EXPECT_EQ(card.getEffPrmMax(c.type, c.count), 0);
        EXPECT_FALSE(card.getEffPrmName(c.type, c.count - 1).empty());
        EXPECT_TRUE(card.getEffPrmName(c.type, c.count).empty());
        std::uint16_t defaults[Ds2416Card::effectDefaultEntries] {};
        ASSERT_TRUE(card.getEffDefault(c.type, defaults));
        // Entry 0 leads; the parameters a type does not use default to 0.
        if (c.count < Ds2416Card::effectParameters) {
            EXPECT_EQ(defaults[c.count + 1], 0);
        }
    }
    std::uint16_t defaults[Ds2416Card::effectDefaultEntries] {};
    EXPECT_FALSE(card.getEffDefault(40, defaults));
    EXPECT_FALSE(card.setEffPrm(0, 2, 0, 0, 1));
    EXPECT_TRUE(card.setEffPrm(0, 1, 7, 4, 500));
    EXPECT_EQ(card.board(0).effects[1].parameters[4], card.getEffPrmMax(7, 4));
}
