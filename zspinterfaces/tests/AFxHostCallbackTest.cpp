#include "PluginTestSupport.h"

#include "gui/tests/ScriptedFileDialog.h"
#include "storage/FNFileSystem.h"

#include "storage/UTranslator.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

EngineSession::Options eightOutputs() {
    EngineSession::Options options;
    options.channels = 16;
    options.outputPorts = 8;
    return options;
}

// The manager over one send effect and one channel insert, with recording stand-ins.
class HostCallback : public ::testing::Test {
protected:
    void SetUp() override {
        folder.add({ "MonoToStereo", "Gain" });
        manager = std::make_unique<ManagerSession>(&mixer);
        (*manager)->setServices(&services);
        ASSERT_EQ((*manager)->setSendEffect(3, manager->index("MonoToStereo")), 1);
        ASSERT_EQ((*manager)->setInsertEffect(7, 2, manager->index("Gain")), 1);
        send = (*manager)->getSendEffect(3);
        insert = (*manager)->getInsertEffect(7, 2);
    }
    void TearDown() override { manager.reset(); }

    std::intptr_t call(ANEffect* effect, std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                       void* pointer = nullptr, float option = 0.0f) {
        return AFxManager::hostCallback(effect != nullptr ? effect->getRecord() : nullptr, opcode, index, value,
                                        pointer, option);
    }

    EngineSession session { eightOutputs() };
    PluginFolder folder;
    RecordingMixer mixer;
    RecordingServices services;
    std::unique_ptr<ManagerSession> manager;
    ANEffect* send { nullptr };
    ANEffect* insert { nullptr };
};

}  // namespace

TEST_F(HostCallback, CanDoAnswersOnlyItsOwnTextsExactly) {
    const std::vector<std::pair<const char*, std::intptr_t>> cases {
        { "sendZspMidiEvent", 1 },   { "sendZspTimeInfo", 1 },
        { "supplyIdle", 1 },         { "openFileSelector", 1 },
        { "closeFileSelector", 1 },  { "supplyIdl", 0 },
        { "supplyIdle ", 0 },        { "SupplyIdle", 0 },
        { "LiveWithoutToolbar", 0 }, { "", 0 },
    };
    for (const auto& [text, answer] : cases)
        EXPECT_EQ(call(send, ZspHostCanDo, 0, 0, const_cast<char*>(text)), answer) << '"' << text << '"';
    EXPECT_EQ(call(send, ZspHostCanDo), 0) << "no text";
}

TEST_F(HostCallback, LanguageFollowsTheUserInterface) {
    UTranslator* translator = UTranslator::get();
    ASSERT_NE(translator, nullptr);
    const std::string before = translator->getLanguageCode();
    for (const auto& [code, answer] : std::vector<std::pair<const char*, std::intptr_t>> {
             { "us", 1 }, { "de", 2 }, { "fr", 3 }, { "it", 4 }, { "es", 5 }, { "jp", 6 }, { "pt", 1 } }) {
        translator->setLanguageCode(code);
        EXPECT_EQ(call(nullptr, ZspHostLanguage), answer) << code;
    }
    translator->setLanguageCode(before.c_str());
}

TEST_F(HostCallback, FixedAnswersAndOpcodesAnsweredWithZero) {
    EXPECT_EQ(call(send, ZspHostFixedAnswer1), 2200);
    EXPECT_EQ(call(send, ZspHostFixedAnswer12), 1073741824);
    EXPECT_EQ(call(send, ZspHostFixedAnswer34), 1600);
    EXPECT_EQ(call(send, ZspHostBlockSize), VE_getBlockSize());
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    EXPECT_EQ(call(send, ZspHostSampleRate), rate);
    char text[64] {};
    EXPECT_EQ(call(send, ZspHostVendorText, 0, 0, text), 1);
    EXPECT_STREQ(text, "Velmorant");
    EXPECT_EQ(call(send, ZspHostProductText, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tarvex");
    EXPECT_EQ(call(send, ZspHostProductText), 0) << "no buffer";
    // The instrument device's opcodes (6, 7, 8, 10) answer 0 until it exists.
    for (int opcode : { 6, 7, 8, 9, 10, 13, 15, 20, 25, 26, 27, 28, 29, 30, 31, 36, 43, 44, 47, 49, 50, 64, 1000 })
        EXPECT_EQ(call(send, opcode, 1, 1, text, 1.0f), 0) << "opcode " << opcode;
}

TEST_F(HostCallback, ParameterChangesReachTheAutomationRecorderBySlot) {
    EXPECT_EQ(call(send, ZspHostParameterChanged, 40000, 0, nullptr, 0.5f), 0);
    EXPECT_TRUE(mixer.automation.empty()) << "index beyond the send's automation";
    EXPECT_FALSE(send->isChanged());

    EXPECT_EQ(call(send, ZspHostParameterChanged, 5, 0, nullptr, 1.7f), 1);
    EXPECT_EQ(call(insert, ZspHostParameterChanged, 4, 0, nullptr, -0.2f), 1);
    ASSERT_EQ(mixer.automation.size(), 2u);
    EXPECT_EQ(mixer.automation[0].code, 18);
    EXPECT_FLOAT_EQ(mixer.automation[0].value, 1.0f);
    EXPECT_EQ(mixer.automation[0].slotOrChannel, 3);
    EXPECT_EQ(mixer.automation[0].argument, 5);
    EXPECT_EQ(mixer.automation[1].code, 22 + 2);
    EXPECT_FLOAT_EQ(mixer.automation[1].value, 0.0f);
    EXPECT_EQ(mixer.automation[1].slotOrChannel, 7);
    EXPECT_EQ(mixer.automation[1].argument, 5) << "insert parameters count from 1";
    EXPECT_TRUE(send->isChanged());
    EXPECT_EQ(mixer.changed, (std::vector<ANEffect*> { send, insert }));
    EXPECT_EQ(call(nullptr, ZspHostParameterChanged, 1, 0, nullptr, 0.5f), 0) << "an unknown record";
}

TEST_F(HostCallback, AnswersBySlotKind) {
    EXPECT_EQ(call(send, ZspHostAutomationCapacity), 32767);
    EXPECT_EQ(call(insert, ZspHostAutomationCapacity), 256);
    EXPECT_EQ(call(nullptr, ZspHostAutomationCapacity), 0);
    EXPECT_EQ(call(send, ZspHostProcessingMode), 2) << "a send";
    EXPECT_EQ(call(insert, ZspHostProcessingModeSecond), 0) << "a replacing channel insert";
    ASSERT_EQ((*manager)->setMasterEffect(0, manager->index("Gain")), 1);
    EXPECT_EQ(call((*manager)->getMasterEffect(0), ZspHostProcessingMode), 1);
    EXPECT_EQ(call(send, ZspHostProcessingState), 0);
    services.offline = true;
    EXPECT_EQ(call(send, ZspHostProcessingState), 4);
    services.automation = AFxHostServices::automationReadingAndWriting;
    EXPECT_EQ(call(send, ZspHostAutomationState), 4);
}

TEST_F(HostCallback, ClaimingAnOutputPairForASendEffect) {
    ASSERT_TRUE(createHostBusses());
    AHostBusses* busses = AHostBusses::global();
    ZspOutputClaim claim {};
    std::strcpy(claim.driverName, "JACK");
    std::strcpy(claim.portName, "Reverb Out");
    claim.driverPort = 4;
    EXPECT_EQ(call(send, ZspHostClaimOutputPair, 0, 0, &claim), -1) << "another driver than the current one";
    EXPECT_EQ(busses->countActiveOutputs(), 2);
    EXPECT_FALSE(send->isRoutedToDriverOutput());

    std::strcpy(claim.driverName, "Null");
    EXPECT_EQ(call(insert, ZspHostClaimOutputPair, 0, 0, &claim), -2) << "no send slot holds the caller";
    EXPECT_EQ(call(send, ZspHostClaimOutputPair), 0) << "no record";
    EXPECT_EQ(call(send, ZspHostClaimOutputPair, 0, 0, &claim), 1);
    EXPECT_TRUE(busses->isOutputActive(4));
    EXPECT_TRUE(busses->isOutputActive(5));
    EXPECT_EQ(busses->getEffectBusOutput(3), busses->getActiveOutputIndex(4));
    std::string name;
    ASSERT_TRUE(busses->getOutputName(5, name, false));
    EXPECT_EQ(name, "Reverb Out R");
    EXPECT_TRUE(send->isRoutedToDriverOutput());
    EXPECT_GE(mixer.refreshes, 1);
    deleteHostBusses();
}

TEST_F(HostCallback, PluginLocationIsWrittenIntoABufferOfTheCallingThread) {
    const auto* first = reinterpret_cast<const char*>(call(send, ZspHostPluginLocation));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), folder.plugins() + "MonoToStereo.so");
    const char* other = nullptr;
    std::thread engine([&] { other = reinterpret_cast<const char*>(call(insert, ZspHostPluginLocation)); });
    engine.join();
    EXPECT_NE(other, first) << "another thread has a buffer of its own";
    EXPECT_EQ(std::string(first), folder.plugins() + "MonoToStereo.so");
    EXPECT_EQ(call(nullptr, ZspHostPluginLocation), 0);
}

TEST_F(HostCallback, WindowTitlesAreReadWithinTheirFieldAndHandlesStored) {
    ZspWindow window {};
    std::memset(window.title, 'T', sizeof window.title);
    window.width = 300;
    window.height = 200;
    window.style = ZspWindowStyleTool;
    const std::intptr_t answer = call(send, ZspHostOpenWindow, 0, 0, &window);
    ASSERT_NE(answer, 0);
    EXPECT_EQ(static_cast<std::uintptr_t>(answer), window.drawingWindow);
    ASSERT_EQ(services.titles.size(), 1u);
    EXPECT_EQ(services.titles[0], std::string(sizeof window.title, 'T')) << "an unterminated title stops at its field";
    EXPECT_EQ(call(send, ZspHostCloseWindow, 0, 0, &window), 1);
    EXPECT_EQ(call(send, ZspHostCloseWindow, 0, 0, &window), 0) << "closed already";
}

TEST_F(HostCallback, FileSelectionCopiesWithinThePluginsBufferAndFreesOnlyWhatTheHostMade) {
    ZspFileSelection selection {};
    selection.command = ZspSelectOpenFile;
    services.chosen = { "/home/user/a-rather-long-name.fxp" };
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &selection), 0) << "no file types";
    EXPECT_TRUE(services.requests.empty()) << "and no dialog";

    ZspFileType type {};
    std::strcpy(type.description, "Program");
    std::memset(type.unixExtension, 'x', sizeof type.unixExtension);
    selection.fileTypes = &type;
    selection.fileTypeCount = 1;
    std::strcpy(selection.title, "Load");
    char small[8];
    std::memset(small, '#', sizeof small);
    selection.resultPath = small;
    selection.resultPathSize = sizeof small;
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &selection), 1);
    EXPECT_STREQ(small, "/home/u") << "cut to the buffer the record names";
    EXPECT_EQ(selection.hostAllocated, 0);
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].title, "Load");
    EXPECT_EQ(services.requests[0].fileTypes[0].unixExtension[sizeof type.unixExtension - 1], '\0');
    EXPECT_EQ(call(send, ZspHostCloseFileSelector, 0, 0, &selection), 1);
    EXPECT_EQ(selection.resultPath, small) << "the plug-in's own buffer is left alone";

    selection.resultPath = nullptr;
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &selection), 1);
    ASSERT_NE(selection.resultPath, nullptr);
    EXPECT_STREQ(selection.resultPath, services.chosen[0].c_str());
    EXPECT_EQ(selection.hostAllocated, 1);
    EXPECT_EQ(selection.resultPathSize, static_cast<std::int32_t>(services.chosen[0].size() + 1));
    EXPECT_EQ(call(send, ZspHostCloseFileSelector, 0, 0, &selection), 1);
    EXPECT_EQ(selection.resultPath, nullptr);
    EXPECT_EQ(selection.resultPathSize, 0);

    selection.command = ZspSelectOpenFiles;
    services.chosen = { "/a.fxb", "/b.fxb" };
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &selection), 1);
    ASSERT_EQ(selection.resultPathCount, 2);
    EXPECT_STREQ(selection.resultPaths[1], "/b.fxb");
    ZspFileSelection copy = selection;
    EXPECT_EQ(call(send, ZspHostCloseFileSelector, 0, 0, &selection), 1);
    EXPECT_EQ(call(send, ZspHostCloseFileSelector, 0, 0, &copy), 1) << "a second close frees nothing again";

    ZspFileSelection folderChoice {};
    folderChoice.command = ZspSelectFolder;
    services.chosen = { "/presets" };
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &folderChoice), 1) << "a folder needs no file types";
    EXPECT_STREQ(folderChoice.resultPath, "/presets");
    call(send, ZspHostCloseFileSelector, 0, 0, &folderChoice);
    services.chosen.clear();
    EXPECT_EQ(call(send, ZspHostOpenFileSelector, 0, 0, &folderChoice), 0) << "nothing chosen";
}

TEST_F(HostCallback, CurrentFileIsCutToItsBuffer) {
    char buffer[2048];
    EXPECT_EQ(call(send, ZspHostCurrentFile, 0, 0, buffer), 0) << "no file";
    services.file = "/projects/" + std::string(3000, 'p');
    EXPECT_EQ(call(send, ZspHostCurrentFile, 0, 0, buffer), 1);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    EXPECT_EQ(call(send, ZspHostCurrentFile), 0);
}

namespace {

// A plug-in that asks the host for the current file whenever the host talks to it.
std::vector<std::string> filesAsked;

std::intptr_t askingDispatch(ZspEffect* record, std::int32_t opcode, std::int32_t, std::intptr_t, void* pointer,
                             float) {
    char buffer[2048] {};
    const bool answered = AFxManager::hostCallback(record, ZspHostCurrentFile, 0, 0, buffer, 0.0f) == 1;
    filesAsked.emplace_back(answered ? buffer : "");
    if (opcode == ZspOpGetProgramName) std::strcpy(static_cast<char*>(pointer), "Init");
    return 0;
}

}  // namespace

// While a program file is written or read through its dialog, the current file is that
// file; before and afterwards it is the services' (the project's) file.
TEST_F(HostCallback, CurrentFileIsTheProgramFileWhileItIsWrittenOrRead) {
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "Asking.fxp";
    services.file = "/projects/Song.trvx";
    ZspEffect record {};
    record.dispatcher = &askingDispatch;
    record.numPrograms = 1;
    record.uniqueId = 0x41534B31;
    record.version = 1;
    FSharedHolder<ANEffect> asking(new ANEffect(nullptr, &record, 1, 1));
    for (bool saving : { true, false }) {
        filesAsked.clear();
        ASSERT_EQ(saving ? AFxManager::saveProgram(*asking) : AFxManager::loadProgram(*asking), 1) << saving;
        ASSERT_FALSE(filesAsked.empty()) << saving;
        for (const std::string& asked : filesAsked) EXPECT_EQ(asked, folder.file("Asking.fxp")) << saving;
    }
    char buffer[2048];
    EXPECT_EQ(call(send, ZspHostCurrentFile, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "/projects/Song.trvx");
}

}  // namespace zsp::test
