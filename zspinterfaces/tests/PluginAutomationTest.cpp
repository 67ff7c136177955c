// The automation codes of the effects in the mixer's slots, their names, playback into the
// plug-ins and the recording of changes by automation mode.

#include "PluginTestSupport.h"

#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"

#include <gtest/gtest.h>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int sendProgram = ANEffect::codeSendProgram;
constexpr int sendParameter = ANEffect::codeSendParameter;
constexpr int masterProgram = ANEffect::codeMasterProgram;
constexpr int masterParameter = ANEffect::codeMasterParameter;

class PluginAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        folder.add({ "ThreeParameters", "TwoParameters", "ElevenPrograms", "ManyParameters", "Parameters" });
        manager = std::make_unique<ManagerSession>(&mixer);
    }
    void TearDown() override { manager.reset(); }

    int index(const char* name) const { return manager->index(name); }
    AFxManager& host() const { return **manager; }

    EngineSession session { EngineSession::Options {} };
    PluginFolder folder;
    RecordingMixer mixer;
    std::unique_ptr<ManagerSession> manager;
};

std::int32_t code(int slot, int kind, int parameter) {
    return AFxManager::makeAutomationCode(slot, kind, parameter);
}

}  // namespace

TEST_F(PluginAutomation, ASendOfThreeAndAMasterOfTwoGiveSevenCodesTheFifthTheMasterProgram) {
    ASSERT_EQ(host().setSendEffect(0, index("ThreeParameters")), 1);
    ASSERT_EQ(host().setMasterEffect(2, index("TwoParameters")), 1);
    ASSERT_EQ(host().countAutomatable(), 7);
    const std::vector<std::int32_t> expected {
        code(0, sendProgram, 0),   code(0, sendParameter, 0),   code(0, sendParameter, 1),   code(0, sendParameter, 2),
        code(2, masterProgram, 0), code(2, masterParameter, 0), code(2, masterParameter, 1),
    };
    for (int n = 0; n < 7; ++n) EXPECT_EQ(host().getAutomationCode(n), expected[n]) << "code " << n;
    EXPECT_EQ(host().getAutomationCode(7), -1);
    EXPECT_EQ(host().getAutomationCode(-1), -1);
    EXPECT_EQ(expected[4], 21 << 16 | 2 << 22);

    int kind = 0;
    int parameter = 0;
    EXPECT_EQ(host().decodeAutomationCode(code(2, masterProgram, 0), kind, parameter), host().getMasterEffect(2));
    EXPECT_EQ(kind, masterProgram);
    EXPECT_EQ(host().decodeAutomationCode(code(1, masterProgram, 0), kind, parameter), nullptr) << "slot 1 is empty";
    EXPECT_EQ(host().decodeAutomationCode(code(2, sendProgram, 0), kind, parameter), nullptr) << "no send in slot 2";
}

TEST_F(PluginAutomation, DisplayNamesByFormatWithoutTheBlanksAroundTheParameterName) {
    ASSERT_EQ(host().setSendEffect(1, index("ThreeParameters")), 1);
    ASSERT_EQ(host().setInsertEffect(5, 1, index("Parameters")), 1);
    struct Case {
        std::int32_t code;
        int format;
        const char* text;
        bool found;
    };
    const std::vector<Case> cases {
        { code(1, sendParameter, 2), -1, "S2 ThreeParameters Param 2", true },
        { code(1, sendParameter, 2), 0, "Param 2", true },
        { code(1, sendProgram, 0), -1, "S2 ThreeParameters Program", true },
        { code(1, sendParameter, 3), -1, "S2 ThreeParameters ", true },
        { code(4, sendParameter, 0), -1, "Not found", false },
        { code(0, masterParameter, 0), 0, "Not found", false },
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(host().getAutomationName(c.code, text, c.format), c.found) << c.text;
        EXPECT_EQ(text, c.text);
    }
    const std::vector<std::tuple<int, std::int32_t, int, const char*, bool>> inserts {
        { 5, 1098 + 256 + 4, -1, "INS2 Parameters Param 3", true },
        { 5, 1098 + 256, 0, "Program", true },
        { 5, 1098 + 2 * 256 + 1, -1, "Insert 3 Not found", false },
        { 6, 1098 + 256 + 1, 0, "Insert 2 Not found", false },
    };
    for (const auto& [channel, id, format, expected, found] : inserts) {
        std::string text;
        EXPECT_EQ(host().getInsertAutomationName(channel, id, text, format), found) << expected;
        EXPECT_EQ(text, expected);
    }
}

TEST_F(PluginAutomation, ChannelInsertIdsRunOverTheSlotsAndReachTheMixerThroughTheLink) {
    ASSERT_EQ(host().setInsertEffect(3, 0, index("TwoParameters")), 1);
    ASSERT_EQ(host().setInsertEffect(3, 3, index("ThreeParameters")), 1);
    EXPECT_EQ(host().countInsertParameters(3), 3 + 4);
    const std::vector<std::int32_t> ids { 1098, 1099, 1100, 1098 + 768, 1099 + 768, 1100 + 768, 1101 + 768 };
    for (int n = 0; n < 7; ++n) EXPECT_EQ(host().getInsertAutomationId(3, n), ids[n]) << n;
    EXPECT_EQ(host().getInsertAutomationId(3, 7), -1);
    EXPECT_EQ(host().getInsertAutomationId(3, 7), -1);

    AMixerHostLink link;
    EXPECT_EQ(link.countInsertParameters(3, 3), 4);
    EXPECT_EQ(link.countInsertParameters(3, 1), 0);
    std::string name;
    ASSERT_TRUE(link.getInsertParameterName(3, 3, 2, name, true));
    EXPECT_EQ(name, "Param 1");
    ASSERT_TRUE(link.getInsertParameterName(3, 3, 2, name, false));
    EXPECT_EQ(name, "INS4 ThreeParameters Param 1");
    EXPECT_EQ(link.getInsertParameter(3, 3, 0), nullptr) << "the program has no value";
    UValue* value = link.getInsertParameter(3, 3, 2);
    ASSERT_NE(value, nullptr);
    auto* parameter = dynamic_cast<ZSPParamValue*>(value);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getIndex(), 1);
    EXPECT_EQ(parameter->getEffect(), host().getInsertEffect(3, 3));
}

TEST_F(PluginAutomation, ProgramValuesSelectByTruncationInPlaybackAndByRoundingInModeZero) {
    ASSERT_EQ(host().setSendEffect(0, index("ElevenPrograms")), 1);
    ANEffect* effect = host().getSendEffect(0);
    struct Case {
        float value;
        int played;
        int chosen;
    };
    // 10 x 0.5 is 5 both ways; 0.55 is 5.5: playback truncates, a control rounds.
    const std::vector<Case> cases { { 0.5f, 5, 5 }, { 0.55f, 5, 6 }, { 1.7f, 10, 10 }, { 0.0f, 0, 0 } };
    for (const Case& c : cases) {
        host().playSendFxProgram(c.value, 0);
        EXPECT_EQ(effect->getProgram(), c.played) << "played " << c.value;
        EXPECT_EQ(effect->getAutomationMode(), ANEffect::modeProgram);
        effect->setAutomationMode(ANEffect::modeProgram);
        effect->setAutomatedValue(c.value);
        EXPECT_EQ(effect->getProgram(), c.chosen) << "chosen " << c.value;
    }
    effect->setProgram(3);
    host().playSendFxProgram(-0.2f, 0);
    EXPECT_EQ(effect->getProgram(), 3) << "a negative program value does nothing";
    ASSERT_FALSE(mixer.automation.empty());
    EXPECT_EQ(mixer.automation.back().code, sendProgram);
    EXPECT_FLOAT_EQ(mixer.automation.back().value, 0.0f);
}

TEST_F(PluginAutomation, ModesRecordWithTheCodesOfTheSlot) {
    ASSERT_EQ(host().setInsertEffect(9, 2, index("ManyParameters")), 1);
    ASSERT_EQ(host().setSendEffect(4, index("Parameters")), 1);
    ANEffect* insert = host().getInsertEffect(9, 2);
    ANEffect* send = host().getSendEffect(4);
    ZspEffect* record = insert->getRecord();

    insert->setAutomationMode(ANEffect::modeSelectParameter);
    insert->setAutomatedValue(0.9f);
    EXPECT_EQ(insert->getSelectedParameter(), 20) << "23 x 0.9 truncated";
    EXPECT_TRUE(mixer.automation.empty()) << "selecting records nothing";

    insert->setAutomationMode(ANEffect::modeParameter);
    insert->setAutomatedValue(0.75f);
    EXPECT_FLOAT_EQ(record->getParameter(record, 20), 0.75f);
    EXPECT_TRUE(mixer.automation.empty()) << "only the first 15 insert parameters are recorded";

    insert->selectParameter(3);
    insert->setAutomatedValue(0.25f);
    ASSERT_EQ(mixer.automation.size(), 1u);
    EXPECT_EQ(mixer.automation[0].code, 22 + 2);
    EXPECT_EQ(mixer.automation[0].slotOrChannel, 9);
    EXPECT_EQ(mixer.automation[0].argument, 4);

    send->setAutomationMode(ANEffect::modeParameter);
    send->selectParameter(7);
    send->setAutomatedValue(1.5f);
    EXPECT_FLOAT_EQ(send->getParameter(7), 1.0f) << "clamped";
    ASSERT_EQ(mixer.automation.size(), 2u);
    EXPECT_EQ(mixer.automation[1].code, sendParameter);
    EXPECT_EQ(mixer.automation[1].slotOrChannel, 4);
    EXPECT_EQ(mixer.automation[1].argument, 7);

    send->setProgram(2);
    send->stepProgram(true);
    EXPECT_EQ(send->getProgram(), 3);
    send->stepProgram(true);
    EXPECT_EQ(send->getProgram(), 3) << "nothing past the last program";
    ASSERT_EQ(mixer.automation.size(), 3u);
    EXPECT_EQ(mixer.automation[2].code, sendProgram);
    host().playSendFxProgram(mixer.automation[2].value, 4);
    EXPECT_EQ(send->getProgram(), 3) << "a recorded step plays back the program it stepped to";
}

TEST_F(PluginAutomation, PlaybackSetsParameterAndValueButLeavesTouchedValuesAlone) {
    ASSERT_EQ(host().setMasterEffect(1, index("Parameters")), 1);
    ANEffect* effect = host().getMasterEffect(1);
    auto* shown =
        dynamic_cast<ZSPParamValue*>(effect->getParameterValues()->getValue(ZSPContainerValue::firstParameterTag + 4));
    ASSERT_NE(shown, nullptr);
    host().playSendParameter(0.6f, AFxManager::firstMasterSendNumber + 1, 4);
    EXPECT_FLOAT_EQ(effect->getParameter(4), 0.6f);
    EXPECT_FLOAT_EQ(shown->getFloat(), 0.6f);
    EXPECT_EQ(effect->getAutomationMode(), ANEffect::modeParameter);

    shown->lockUserEdit();
    host().playSendParameter(0.1f, AFxManager::firstMasterSendNumber + 1, 4);
    EXPECT_FLOAT_EQ(effect->getParameter(4), 0.6f);
    EXPECT_FLOAT_EQ(shown->getFloat(), 0.6f);

    host().playSendParameter(0.1f, 3, 4);
    host().playSendParameter(0.1f, AFxManager::firstMasterSendNumber + 1, 99);
    EXPECT_FLOAT_EQ(effect->getParameter(4), 0.6f) << "empty slots and missing parameters do nothing";
}

}  // namespace zsp::test
