// The MIDI values: note names with octaves, programs and banks with "Off",
// controllers by name, and the switch controllers.

#include "collect/CmText.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "midi/PBankValue.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/PProgramValue.h"
#include "midi/PVelocityValue.h"
#include "midi/tests/ValueText.h"
#include "program/texts/PStdString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts what the value's client hears.
class Client : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++heard; }
    int heard { 0 };
};

class MidiValueTest : public ::testing::Test {
protected:
    void SetUp() override { PStdString::startUp(); }
};

}  // namespace

TEST_F(MidiValueTest, NoteNamesReadAndWriteWithTheirOctaves) {
    struct Case {
        const char* typed;
        int expected;
    };
    const Case cases[] {
        { "C-2", 0 }, { "G8", 127 }, { "c3", 60 }, { "C#-1", 13 },    { "C10", 120 }, { "  C #3", 61 },
        { "H3", 50 }, { "Db3", 50 }, { "", 50 },   { "Cabcde3", 50 }, { "A", 33 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PMidiNoteValue value(50);
        value.fromString(c.typed);
        EXPECT_EQ(value.getValue(), c.expected);
    }
    for (const auto& [note, text] : { std::pair { 0, "C-2" }, { 60, "C3" }, { 61, "C#3" }, { 127, "G8" } })
        EXPECT_EQ(miditest::textOf(PMidiNoteValue(note)), text);
}

TEST_F(MidiValueTest, ANarrowedNoteRangeConstrainsTypedNotes) {
    PMidiNoteValue value(36, 96);
    EXPECT_EQ(value.getValue(), 36);
    value.fromString("C1");
    EXPECT_EQ(value.getValue(), 36);
    value.fromString("C0");
    EXPECT_EQ(value.getValue(), 36);
    value.fromString("C8");
    EXPECT_EQ(value.getValue(), 96);
    value.setMin(-1);
    value.setMax(128);
    EXPECT_EQ(value.getMin(), 36) << "bounds outside 0..127 are ignored";
    EXPECT_EQ(value.getMax(), 96);
    value.setMax(60);
    EXPECT_EQ(value.getValue(), 60) << "a new bound constrains the value at once";
}

TEST_F(MidiValueTest, ProgramsAndBanksReadOffAndTheirNumbers) {
    struct Case {
        const char* typed;
        int program;
        int bank;
    };
    const Case cases[] { { "Off", -1, -1 }, { "", -1, -1 }, { "1", 0, 1 }, { "128", 127, 128 }, { "abc", -1, -1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PProgramValue program(5);
        PBankValue bank(5);
        program.fromString(c.typed);
        bank.fromString(c.typed);
        EXPECT_EQ(program.getValue(), c.program);
        EXPECT_EQ(bank.getValue(), c.bank);
    }
    EXPECT_EQ(miditest::textOf(PProgramValue(-1)), "Off");
    EXPECT_EQ(miditest::textOf(PProgramValue(0)), "1");
    EXPECT_EQ(miditest::textOf(PBankValue(-1)), "Off");
    EXPECT_EQ(miditest::textOf(PBankValue(16383)), "16383");
    EXPECT_EQ(PVelocityValue(200).getValue(), 127);
}

TEST_F(MidiValueTest, TypingTheSameProgramStillTellsTheClientAndABankOffTellsNobody) {
    Client client;
    PProgramValue program(0);
    program.setClient(&client, 1);
    program.fromString("1");
    EXPECT_EQ(program.getValue(), 0);
    EXPECT_EQ(client.heard, 1);

    PBankValue bank(3);
    bank.setClient(&client, 2);
    bank.fromString("abc");
    EXPECT_EQ(bank.getValue(), -1);
    EXPECT_EQ(client.heard, 1) << "a bank set to Off by text is stored silently";
}

TEST_F(MidiValueTest, ControllersReadAndWriteByName) {
    struct Case {
        const char* typed;
        int expected;
    };
    const Case cases[] { { "Pan", 10 },           { "Control 14", 14 }, { "xyz", 0 },
                         { "Poly Mode On", 127 }, { "Main Volume", 7 }, { "Ctl 200", 127 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PControllerValue value(50);
        value.fromString(c.typed);
        EXPECT_EQ(value.getValue(), c.expected);
    }
    EXPECT_EQ(miditest::textOf(PControllerValue(3)), "Control 3");
    EXPECT_EQ(miditest::textOf(PControllerValue(64)), "Damper Ped");
    PControllerValue fixed(5);
    fixed.setMin(10);
    fixed.setMax(20);
    EXPECT_EQ(fixed.getMin(), 0);
    EXPECT_EQ(fixed.getMax(), 127);

    int named = 0;
    for (int number = 0; number < 128; ++number) {
        CmText text;
        PControllerValue::nameOf(number, text);
        if (std::string(text.getChars()).rfind("Control ", 0) != 0) ++named;
    }
    EXPECT_EQ(named, 59) << "every name of the list, 0 to 127";
}

TEST_F(MidiValueTest, OnlyTheSevenSwitchControllersAreSwitches) {
    for (int number = 0; number < 128; ++number) {
        const bool expected = number == 64 || number == 65 || (number >= 123 && number <= 127);
        EXPECT_EQ(PControllerValue::isSwitchController(number), expected) << number;
    }
}

TEST_F(MidiValueTest, EveryValueIsCreatableByName) {
    for (const char* name : { "PMidiNoteValue", "PVelocityValue", "PProgramValue", "PBankValue", "PControllerValue" }) {
        SCOPED_TRACE(name);
        FSharedHolder<CmObject> made(FClassRegistry::newInstance(name));
        ASSERT_TRUE(made);
        EXPECT_EQ(static_cast<UValue*>(made.get())->getValue(), 0);
    }
}
