#include "collect/CmText.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/values/UValue.h"

#include <string>

using namespace ds2416test;

namespace {

constexpr int tremolo { 17 };
constexpr int reverbHall { 0 };

std::string effectTextOf(const UValue* value) {
    CmText text;
    value->toString(text);
    return text.getChars();
}

DS2416FX* unitOf(DS2416BaseChannel* channel) {
    return dynamic_cast<DS2416FX*>(channel);
}

}  // namespace

TEST_F(DS2416Test, EffectUnitsExistPerBoardAndStartAtTypeZero) {
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(channel(84), nullptr);
    DS2416FX* unit = unitOf(channel(83));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(std::string(unit->getNameText().getChars()), "FX Unit 2");
    EXPECT_EQ(unit->getUnit(), 1);
    EXPECT_EQ(effectTextOf(value(83, DS2416FX::typeTag)), "Reverb Hall");
    EXPECT_EQ(sim().board(0).effects[1].type, reverbHall);
    // The card's synthetic defaults: (type + i) mod 64.
    EXPECT_EQ(sim().board(0).effects[1].parameters[5], 5);
    EXPECT_EQ(value(83, DS2416FX::firstParameterTag + 5)->getValue(), 5);
    const int ids[][2] { { 0, 1 }, { 1, 0 }, { 2, 2 }, { 15, 15 }, { 16, -1 }, { -1, -1 } };
    for (const auto& entry : ids) EXPECT_EQ(unit->getParameterId(entry[0]), entry[1]) << entry[0];
    EXPECT_EQ(unit->getNumParameters(), 16);
    EXPECT_EQ(value(83, DS2416BaseChannel::selectionTag)->getValue(), 0);
    EXPECT_EQ(value(83, DS2416BaseChannel::selectionTag)->getMax(), 1);
}

TEST_F(DS2416Test, ATypeChangeResetsAllParametersWithinTheTypesMaxima) {
    ASSERT_NE(start(2), nullptr);
    DS2416FX* unit = unitOf(channel(84));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getBoard(), 1);
    for (int i = 0; i < DS2416FX::parameterCount; ++i) edit(84, DS2416FX::firstParameterTag + i, 100 + i % 5);
    EXPECT_EQ(sim().board(1).effects[0].parameters[13], 100 + 13 % 5);

    sim().setLogging(true);
    edit(84, DS2416FX::typeTag, tremolo);
    ASSERT_EQ(sim().callsOf("SetEffAll").size(), 1u);
    EXPECT_EQ(sim().callsOf("SetEffAll")[0].value, tremolo);
    EXPECT_EQ(sim().callsOf("SetEffPrm").size(), 14u);
    for (int i = 0; i < DS2416FX::parameterCount; ++i) {
        const UValue* parameter = value(84, DS2416FX::firstParameterTag + i);
        const int used = i < 3;
        EXPECT_EQ(parameter->getMax(), used ? 127 - i : 0) << i;
        EXPECT_EQ(parameter->getValue(), used ? tremolo + i : 0) << i;
        EXPECT_EQ(unit->getMaximum(i), parameter->getMax()) << i;
    }
    EXPECT_EQ(effectTextOf(value(84, DS2416FX::typeTag)), "Tremolo");
    EXPECT_EQ(effectTextOf(value(84, DS2416FX::firstParameterTag + 1)), "18");
    // Used parameters carry the library's names, the others the fixed automation names.
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::firstParameterTag), "P17.1");
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::firstParameterTag + 2), "P17.3");
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::firstParameterTag + 3), "FX Param 4");
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::lastParameterTag), "FX Param 14");
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::typeTag), "FX Type");
    EXPECT_STREQ(unit->nameOfTag(DS2416FX::loadDefaultTag), "FX Load Default");
    EXPECT_STREQ(unit->nameOfTag(16), "");
    int first = 0;
    int last = 0;
    unit->getTagRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 15);
}

TEST_F(DS2416Test, LoadDefaultUsesTheCurrentTypeAndSpringsBack) {
    ASSERT_NE(start(1), nullptr);
    edit(82, DS2416FX::typeTag, tremolo);
    edit(82, DS2416FX::firstParameterTag, 99);
    edit(82, DS2416FX::firstParameterTag + 2, 7);
    EXPECT_EQ(sim().board(0).effects[0].parameters[0], 99);
    edit(82, DS2416FX::loadDefaultTag, 1);
    EXPECT_EQ(value(82, DS2416FX::loadDefaultTag)->getValue(), 0);
    EXPECT_EQ(effectTextOf(value(82, DS2416FX::loadDefaultTag)), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(value(82, DS2416FX::firstParameterTag + i)->getValue(), tremolo + i) << i;
        EXPECT_EQ(sim().board(0).effects[0].parameters[i], tremolo + i) << i;
    }
    EXPECT_EQ(sim().board(0).effects[0].type, tremolo);
}

TEST_F(DS2416Test, EffectEditsAreRecordableAndOtherTagsAreNot) {
    ASSERT_NE(start(1), nullptr);
    DS2416FX* unit = unitOf(channel(82));
    ASSERT_NE(unit, nullptr);
    for (int tag = 0; tag <= 15; ++tag) EXPECT_EQ(unit->sendToCard(tag, 0), 1) << tag;
    EXPECT_EQ(unit->sendToCard(16, 0), 0);
    EXPECT_EQ(unit->sendToCard(DS2416BaseChannel::selectionTag, 1), 0);
}
