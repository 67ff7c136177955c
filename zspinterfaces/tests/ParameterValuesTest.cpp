// The values of a plug-in effect: parameter values with the plug-in's texts, the program
// name and list, and the changes they pass on; and program files that rename programs.

#include "PluginTestSupport.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

class ParameterValues : public ::testing::Test {
protected:
    void SetUp() override {
        folder.add({ "Parameters", "ThreePrograms", "FivePrograms", "NamedPrograms" });
        manager = std::make_unique<ManagerSession>(&mixer);
    }
    void TearDown() override { manager.reset(); }

    ANEffect* sendOf(const char* name, int slot = 0) {
        EXPECT_EQ((*manager)->setSendEffect(slot, manager->index(name)), 1);
        return (*manager)->getSendEffect(slot);
    }
    static ZSPContainerValue& valuesOf(ANEffect* effect) { return *effect->getParameterValues(); }
    static ZSPParamValue* parameter(ANEffect* effect, int n) {
        return dynamic_cast<ZSPParamValue*>(valuesOf(effect).getValue(ZSPContainerValue::firstParameterTag + n));
    }

    EngineSession session { EngineSession::Options {} };
    PluginFolder folder;
    RecordingMixer mixer;
    std::unique_ptr<ManagerSession> manager;
};

}  // namespace

TEST_F(ParameterValues, TagsGiveTheirValuesOnceAndNothingForSixOrPastTheParameters) {
    ANEffect* effect = sendOf("Parameters");
    ZSPContainerValue& values = valuesOf(effect);
    EXPECT_EQ(values.getParameterCount(), 10);
    EXPECT_EQ(values.getProgramCount(), 4);
    EXPECT_EQ(values.getValue(ZSPContainerValue::noValueTag), nullptr);
    EXPECT_EQ(values.getValue(ZSPContainerValue::firstParameterTag + 10), nullptr);
    EXPECT_EQ(values.getValue(-1), nullptr);
    for (std::int32_t tag : { 0, 1, 2, 3, 4, 5, 7, 16 }) {
        UValue* value = values.getValue(tag);
        ASSERT_NE(value, nullptr) << tag;
        EXPECT_EQ(values.getValue(tag), value) << "made once: " << tag;
        EXPECT_EQ(value->getTag(), tag);
    }
    EXPECT_NE(dynamic_cast<UStringValue*>(values.getValue(ZSPContainerValue::programNameTag)), nullptr);
    EXPECT_NE(dynamic_cast<UStringListValue*>(values.getValue(ZSPContainerValue::programListTag)), nullptr);
}

TEST_F(ParameterValues, AParameterShowsAndReadsThePluginsTextAndCountsTo32767) {
    ANEffect* effect = sendOf("Parameters");
    ZSPParamValue* value = parameter(effect, 2);
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->getFloat(), 0.25f) << "the plug-in's value when made";
    EXPECT_EQ(textOf(*value), "25 %") << "blanks at both ends removed";
    value->fromString("40");
    EXPECT_FLOAT_EQ(effect->getParameter(2), 0.4f);
    EXPECT_FLOAT_EQ(value->getFloat(), 0.4f);

    struct Case {
        int integer;
        float normal;
        int back;
    };
    const std::vector<Case> cases {
        { 16384, 0.50001526f, 16384 }, { 32767, 1.0f, 32767 }, { 0, 0.0f, 0 }, { 1, 1.0f / 32767, 1 }
    };
    for (const Case& c : cases) {
        value->setValue(c.integer);
        EXPECT_FLOAT_EQ(value->getFloat(), c.normal) << c.integer;
        EXPECT_EQ(value->getValue(), c.back) << c.integer;
    }
    value->setMin(100);
    value->setMax(200);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 32767);

    ZSPParamValue loose;
    EXPECT_EQ(loose.getIndex(), -1);
    auto* copy = static_cast<ZSPParamValue*>(value->clone());
    EXPECT_EQ(copy->getEffect(), nullptr);
    EXPECT_EQ(copy->getIndex(), -1);
    copy->release();
}

TEST_F(ParameterValues, AValueReadsUndefinedOnceItsEffectIsGone) {
    ANEffect* effect = sendOf("Parameters");
    FSharedHolder<ZSPParamValue> kept(parameter(effect, 1));
    kept->retain();
    (*manager)->setSendEffect(0, -1);
    EXPECT_EQ(kept->getEffect(), nullptr);
    EXPECT_EQ(textOf(*kept), "Undefined");
    kept->fromString("0.3");
    EXPECT_FLOAT_EQ(kept->getFloat(), 0.3f) << "read as a plain number";
}

TEST_F(ParameterValues, UnnamedProgramsAreNamedInitAndTheNamesWrittenIntoThePlugin) {
    ANEffect* effect = sendOf("ThreePrograms");
    effect->setProgram(1);
    auto* list = dynamic_cast<UStringListValue*>(valuesOf(effect).getValue(ZSPContainerValue::programListTag));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(list->getItemAt(i)->getChars(), ("Init " + std::to_string(i + 1)).c_str());
        effect->setProgram(i);
        EXPECT_EQ(effect->getProgramName(), "Init " + std::to_string(i + 1)) << "written into the plug-in";
    }
    effect->setProgram(1);
    valuesOf(effect).fillProgramList();
    EXPECT_EQ(effect->getProgram(), 1) << "the current program is selected again";
    EXPECT_EQ(list->getValue(), 1);
}

TEST_F(ParameterValues, APluginOfInterfaceTwoNamesItsProgramsWithoutBeingSwitched) {
    ANEffect* effect = sendOf("NamedPrograms");
    effect->setProgram(2);
    folder.clearCalls();
    auto* list = dynamic_cast<UStringListValue*>(valuesOf(effect).getValue(ZSPContainerValue::programListTag));
    ASSERT_EQ(list->getItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(list->getItemAt(i)->getChars(), ("Preset " + std::to_string(i + 1)).c_str());
    const std::vector<int> opcodes = folder.opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), ZspOpSetProgram), 0) << "no program was selected";
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), ZspOpSetProgramName), 0) << "no program was renamed";
    EXPECT_EQ(list->getValue(), 2);
}

TEST_F(ParameterValues, RenamingTheProgramCutsAt24AndNamesAnEmptyTextQuestionMark) {
    ANEffect* effect = sendOf("Parameters");
    auto* list = dynamic_cast<UStringListValue*>(valuesOf(effect).getValue(ZSPContainerValue::programListTag));
    auto* name = dynamic_cast<UStringValue*>(valuesOf(effect).getValue(ZSPContainerValue::programNameTag));
    ASSERT_NE(name, nullptr);
    const std::vector<std::pair<std::string, std::string>> cases {
        { "", "?" },
        { std::string(40, 'x'), std::string(24, 'x') },
        { "Bright Hall", "Bright Hall" },
    };
    for (const auto& [typed, kept] : cases) {
        name->setTextByUser(typed.c_str());
        EXPECT_EQ(effect->getProgramName(), kept);
        EXPECT_STREQ(name->getText().getChars(), kept.c_str());
        EXPECT_STREQ(list->getItemAt(effect->getProgram())->getChars(), kept.c_str());
    }
}

TEST_F(ParameterValues, ChoosingEntryTwoOfFiveSetsAHalfAndSelectsProgramTwo) {
    ANEffect* effect = sendOf("FivePrograms");
    auto* list = dynamic_cast<UStringListValue*>(valuesOf(effect).getValue(ZSPContainerValue::programListTag));
    ASSERT_EQ(list->getItemCount(), 5);
    mixer.automation.clear();
    list->userSetValue(2);
    EXPECT_EQ(effect->getProgram(), 2);
    EXPECT_EQ(effect->getAutomationMode(), ANEffect::modeProgram);
    ASSERT_EQ(mixer.automation.size(), 1u);
    EXPECT_EQ(mixer.automation[0].code, ANEffect::codeSendProgram);
    EXPECT_FLOAT_EQ(mixer.automation[0].value, 0.5f);
    auto* name = dynamic_cast<UStringValue*>(valuesOf(effect).getValue(ZSPContainerValue::programNameTag));
    EXPECT_STREQ(name->getText().getChars(), "Init 3");

    UValue* next = valuesOf(effect).getValue(ZSPContainerValue::nextProgramTag);
    next->userSetValue(1);
    EXPECT_EQ(effect->getProgram(), 3);
    EXPECT_EQ(list->getValue(), 3);
    EXPECT_STREQ(name->getText().getChars(), "Init 4");
    UValue* previous = valuesOf(effect).getValue(ZSPContainerValue::previousProgramTag);
    previous->userSetValue(0);
    EXPECT_EQ(effect->getProgram(), 3) << "only a change to non-zero steps";
}

TEST_F(ParameterValues, AUserChangeSetsThePluginAndIsRecorded) {
    ANEffect* effect = sendOf("Parameters", 5);
    ZSPParamValue* value = parameter(effect, 6);
    value->userSetFloat(0.8f);
    EXPECT_FLOAT_EQ(effect->getParameter(6), 0.8f);
    EXPECT_EQ(effect->getAutomationMode(), ANEffect::modeParameter);
    EXPECT_EQ(effect->getSelectedParameter(), 6);
    ASSERT_EQ(mixer.automation.size(), 1u);
    EXPECT_EQ(mixer.automation[0].code, ANEffect::codeSendParameter);
    EXPECT_EQ(mixer.automation[0].slotOrChannel, 5);
    EXPECT_EQ(mixer.automation[0].argument, 6);
    EXPECT_FLOAT_EQ(mixer.automation[0].value, 0.8f);
}

TEST_F(ParameterValues, AProgramFileLoadRenamesTheProgramAndMovesTheValues) {
    ANEffect* source = sendOf("Parameters", 0);
    ANEffect* target = sendOf("Parameters", 1);
    source->setProgramName("Warm Pad");
    source->setParameter(3, 0.9f);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->swap = 1;
    ASSERT_EQ(AFxManager::writeProgram(*stream, *source), 1);

    auto* list = dynamic_cast<UStringListValue*>(valuesOf(target).getValue(ZSPContainerValue::programListTag));
    auto* name = dynamic_cast<UStringValue*>(valuesOf(target).getValue(ZSPContainerValue::programNameTag));
    ZSPParamValue* shown = parameter(target, 3);
    target->setProgram(2);
    stream->seek(0, 0);
    ASSERT_EQ(AFxManager::readProgram(*stream, *target), 1);
    EXPECT_EQ(target->getProgramName(), "Warm Pad");
    EXPECT_STREQ(name->getText().getChars(), "Warm Pad");
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_STREQ(list->getItemAt(2)->getChars(), "Warm Pad");
    EXPECT_FLOAT_EQ(shown->getFloat(), 0.9f);

    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*bank, *target), 1);
    ANEffect* third = sendOf("Parameters", 2);
    auto* thirdList = dynamic_cast<UStringListValue*>(valuesOf(third).getValue(ZSPContainerValue::programListTag));
    bank->seek(0, 0);
    ASSERT_EQ(AFxManager::readBank(*bank, *third), 1);
    EXPECT_STREQ(thirdList->getItemAt(2)->getChars(), "Warm Pad") << "a bank renames through the list";
}

}  // namespace zsp::test
