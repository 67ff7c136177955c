#include "PluginTestSupport.h"

#include "storage/FCrashLog.h"
#include "storage/FDefaultPool.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AFxProbe.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fenv.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// The warnings the host reports while the object lives.
class CapturedWarnings {
public:
    CapturedWarnings() : saved(AFxWarnings::setSink([this](const std::string& line) { lines.push_back(line); })) { }
    ~CapturedWarnings() { AFxWarnings::setSink(saved); }
    bool mention(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    AFxWarnings::Sink saved;
};

// Every found plug-in by name, with its folder.
std::map<std::string, std::string> foldersByName(const AFxManager& manager) {
    std::map<std::string, std::string> found;
    for (int i = 0; i < manager.getFoundCount(); ++i) {
        std::int32_t kind = 0;
        std::string name;
        std::string folder;
        if (manager.getPluginInfo(i, kind, name, folder)) found[name] = folder;
    }
    return found;
}

}  // namespace

TEST(AFxManagerScan, LeavesOutFoldersInParenthesesAndFoldersOthersCouldWriteTo) {
    PluginFolder folder;
    folder.add({ "Gain" });
    folder.add({ "Mono" }, "(Old)");
    folder.add({ "MonoToStereo" }, "(Half");
    folder.add({ "SixOutputs" }, "Half)");
    folder.add({ "Instrument" }, "Sub/Deeper");
    folder.add({ "BadMagic" }, "Open");
    chmod((folder.plugins() + "Open").c_str(), 0777);
    std::filesystem::copy_file(PluginFolder::fixturePath("Gain"), folder.plugins() + "zspdx.SO");
    std::filesystem::copy_file(PluginFolder::fixturePath("Gain"), folder.plugins() + "ActiveMovie.so");
    std::filesystem::copy_file(PluginFolder::fixturePath("Gain"), folder.plugins() + "Notes.txt");
    // A link back up the tree is entered once.
    std::filesystem::create_directory_symlink("..", folder.plugins() + "Sub/Deeper/Up");
    CapturedWarnings warnings;
    ManagerSession manager;

    const std::map<std::string, std::string> expected {
        { "Gain", "" }, { "MonoToStereo", "(Half/" }, { "SixOutputs", "Half)/" }, { "Instrument", "Sub/Deeper/" }
    };
    EXPECT_EQ(foldersByName(*manager), expected);
    EXPECT_EQ(manager->getFoundCount(), 4);
    EXPECT_TRUE(warnings.mention(folder.plugins() + "Open/")) << "the world-writable folder is reported";
}

TEST(AFxManagerScan, LeavesOutFoldersOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only the system's administrator can give a folder away";
    PluginFolder folder;
    folder.add({ "Gain" });
    folder.add({ "Mono" }, "Theirs");
    ASSERT_EQ(chown((folder.plugins() + "Theirs").c_str(), 65534, 65534), 0);
    CapturedWarnings warnings;
    ManagerSession manager;
    EXPECT_EQ(foldersByName(*manager), (std::map<std::string, std::string> { { "Gain", "" } }));
    EXPECT_TRUE(warnings.mention("Theirs"));
}

TEST(AFxManagerScan, SharedFolderFromTheRegistryWithOrWithoutItsFinalSlash) {
    for (const char* ending : { "", "/" }) {
        PluginFolder folder;
        const std::string shared = folder.root() + "/Shared";
        std::filesystem::create_directories(shared);
        std::filesystem::copy_file(PluginFolder::fixturePath("Mono"), shared + "/Mono.so");
        ASSERT_TRUE(AFxManager::setSharedFolder(shared + ending));
        std::string read;
        ASSERT_TRUE(AFxManager::getSharedFolder(read));
        EXPECT_EQ(read, shared + "/");
        ManagerSession manager;
        EXPECT_EQ(foldersByName(*manager), (std::map<std::string, std::string> { { "Mono", "" } })) << ending;
    }
}

// The refusals of the creation handshake and of the slots' checks. Handshake refusals
// answer 0 (nothing loaded), slot refusals -1; the opcodes are those the fixture got.
// A build keeps the probe and the plug-in folder beside the program; an installed program
// lies in <prefix>/bin and finds them in <prefix>/lib/tarvex.
TEST(AFxPluginFolders, WhatCameWithTheProgramIsBesideItElseInTheInstalledLibraryFolder) {
    testsupport::TemporaryFolder prefix;
    const std::string bin = prefix.getPath() + "/bin";
    const std::string library = prefix.getPath() + "/lib/tarvex";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(library + "/ZspPlugIns");
    EXPECT_EQ(AFxPluginFolders::programFile(bin, "ZspPlugIns"), bin + "/../lib/tarvex/ZspPlugIns");
    EXPECT_EQ(AFxPluginFolders::programFile(bin, AFxProbe::programName), bin + "/" + AFxProbe::programName)
        << "found nowhere: where a build has it";
    std::filesystem::create_directories(bin + "/ZspPlugIns");
    EXPECT_EQ(AFxPluginFolders::programFile(bin + "/", "ZspPlugIns"), bin + "/ZspPlugIns") << "a build's own first";
}

TEST(AFxManagerCreation, RefusalsOfTheHandshakeAndOfTheSlots) {
    struct Case {
        const char* fixture;
        int slotKind;
        int result;
        std::vector<int> opcodes;
    };
    const int send = ANEffect::slotSend;
    const int master = ANEffect::slotMasterInsert;
    const int insert = ANEffect::slotChannelInsert;
    const int instrument = ANEffect::slotInstrument;
    const std::vector<Case> cases {
        { "IdZero", send, 0, {} },
        { "BadMagic", send, 0, { ZspOpClose } },
        { "WrongIdentify", send, 0, { ZspOpIdentify, ZspOpClose } },
        { "Throwing", send, 0, {} },
        { "Gain", send, -1, { ZspOpIdentify, ZspOpClose } },
        { "MonoToStereo", send, 1, { ZspOpIdentify, ZspOpSetSampleRate, ZspOpSetBlockSize, ZspOpOpen } },
        { "Mono", send, -1, { ZspOpIdentify, ZspOpClose } },
        { "Mono", master, 1, { ZspOpIdentify, ZspOpSetSampleRate, ZspOpSetBlockSize, ZspOpOpen } },
        { "SixOutputs", insert, -1, { ZspOpIdentify, ZspOpSetSampleRate, ZspOpSetBlockSize, ZspOpClose } },
        { "Gain", insert, 1, { ZspOpIdentify, ZspOpSetSampleRate, ZspOpSetBlockSize, ZspOpOpen } },
        { "Gain", instrument, -1, { ZspOpIdentify, ZspOpClose } },
        { "Instrument", instrument, 1, { ZspOpIdentify, ZspOpSetSampleRate, ZspOpSetBlockSize, ZspOpOpen } },
    };
    EngineSession session;
    PluginFolder folder;
    folder.add({ "IdZero", "BadMagic", "WrongIdentify", "Throwing", "Gain", "MonoToStereo", "Mono", "SixOutputs",
                 "Instrument" });
    ManagerSession manager;
    for (const Case& c : cases) {
        const int index = manager.index(c.fixture);
        ASSERT_GE(index, 0) << c.fixture;
        folder.clearCalls();
        EXPECT_EQ(manager->setEffect(c.slotKind, 3, 1, index), c.result) << c.fixture << " in slot kind " << c.slotKind;
        EXPECT_EQ(folder.opcodes(), c.opcodes) << c.fixture << " in slot kind " << c.slotKind;
        EXPECT_EQ(manager->getEffect(c.slotKind, 3, 1) != nullptr, c.result == 1) << c.fixture;
        manager->setEffect(c.slotKind, 3, 1, -1);
        EXPECT_EQ(manager->getLoadedLibraryCount(), 0) << "nothing of " << c.fixture << " stays loaded";
        EXPECT_TRUE(manager->getEffects().empty());
    }
}

TEST(AFxManagerCreation, EachInstanceHasItsOwnIdAndCarriesThePluginsIndex) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "MonoToStereo", "Instrument" });
    ManagerSession manager;
    const int index = manager.index("MonoToStereo");
    const int createdBefore = manager->getInstancesCreated();
    const int first = manager->loadPlugin(index);
    const int second = manager->loadPlugin(index);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->findRecord(first)->pluginIndex, index);
    EXPECT_EQ(manager->findRecord(second)->pluginIndex, index);
    EXPECT_EQ(manager->getLoadedLibraryCount(), 2);
    EXPECT_EQ(manager->getInstancesCreated(), createdBefore + 2);
    ANEffect* instance = manager->findEffectById(second);
    EXPECT_EQ(manager->findEffectByRecord(instance->getRecord()), instance);
    EXPECT_EQ(instance->getName(), "MonoToStereo");
    EXPECT_EQ(instance->getSerial(), manager->findEffectById(first)->getSerial() + 1);
    // Every found plug-in was loaded once at the start, which told its unique id.
    EXPECT_EQ(manager->findFound(index)->uniqueId, instance->getRecord()->uniqueId);
    ASSERT_TRUE(manager->findFound(index)->hasEffectCopy);
    EXPECT_EQ(manager->findFound(index)->effectCopy.uniqueId, instance->getRecord()->uniqueId);
    EXPECT_GE(manager->loadPlugin(manager.index("Instrument")), 0) << "an entry exported as \"MAIN\"";
}

TEST(AFxManagerShell, PreloadingAsksTheShellForEachContentUntilItMakesNone) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "WaveShellFixture", "Gain" });
    FDefaultPool::getGlobal()->setInt(AFxManager::defaultsSection, AFxManager::preloadShellsKey, 1);
    ManagerSession manager;
    FDefaultPool::getGlobal()->setInt(AFxManager::defaultsSection, AFxManager::preloadShellsKey, 0);

    std::vector<std::string> contents;
    for (int position = 0;; ++position) {
        std::int32_t recordId = 0;
        std::string name;
        std::string where;
        if (!manager->getPluginByKind(position, AFxPluginRecord::kindShellContent, recordId, name, where, true)) break;
        EXPECT_EQ(where, AFxManager::shellFolder);
        contents.push_back(name);
    }
    EXPECT_EQ(contents, (std::vector<std::string> { "Shell Part 1", "Shell Part 2", "Shell Part 3" }));
    std::int32_t kind = 0;
    std::string name;
    std::string where;
    ASSERT_TRUE(manager->getPluginInfo(manager.index("WaveShellFixture"), kind, name, where));
    EXPECT_EQ(where, AFxManager::shellFolder);
    EXPECT_EQ(manager->getFoundCount(), 5);
    EXPECT_EQ(manager->getLoadedLibraryCount(), 0) << "the preloaded instances are gone";
    // Host opcode 2 answers the prepared index once, then 0; the fourth makes nothing.
    // (The contents are then loaded by their unique ids to learn about them.)
    std::vector<std::string> answers;
    for (const std::string& line : folder.calls())
        if (line.rfind("host", 0) == 0 && answers.size() < 8) answers.push_back(line);
    EXPECT_EQ(answers, (std::vector<std::string> { "host 2 1", "host 2 0", "host 2 2", "host 2 0", "host 2 3",
                                                   "host 2 0", "host 2 4", "host 2 0" }));

    // Loading a content later hands its unique id to the shell, which makes that content.
    const int effectId = manager->loadPlugin(manager.index("Shell Part 2"));
    ASSERT_GE(effectId, 0);
    EXPECT_EQ(manager->findEffectById(effectId)->getRecord()->uniqueId, 0x53484C32);
    EXPECT_EQ(manager->loadPlugin(manager.index("WaveShellFixture")), -1) << "the shell alone makes nothing";
    EXPECT_EQ(manager->getLoadedLibraryCount(), 1);
}

TEST(AFxManagerProbe, ALibraryThatCrashesOrHangsWhenTriedIsNeverLoaded) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Crash", "Hang", "Gain" });
    // Long enough for the sound library to pass its probe on a loaded machine, short enough for the hang.
    AFxProbe::setTimeout(3000);
    CapturedWarnings warnings;
    ManagerSession manager;
    EXPECT_EQ(manager->loadPlugin(manager.index("Crash")), -1);
    EXPECT_EQ(manager->loadPlugin(manager.index("Hang")), -1);
    EXPECT_EQ(manager->loadPlugin(manager.index("Crash")), -1);
    EXPECT_EQ(warnings.lines.size(), 2u) << "each library is tried once";
    EXPECT_TRUE(warnings.mention("Crash.so"));
    EXPECT_TRUE(warnings.mention("Hang.so"));
    EXPECT_GE(manager->loadPlugin(manager.index("Gain")), 0);
    AFxProbe::setTimeout(AFxProbe::defaultTimeoutMs);
}

TEST(AFxManagerProbe, WithoutTheProbeProgramNoLibraryIsLoaded) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Gain" });
    AFxProbe::setProgram(folder.root() + "/missing-probe");
    CapturedWarnings warnings;
    ManagerSession manager;
    EXPECT_EQ(manager->loadPlugin(manager.index("Gain")), -1);
    EXPECT_TRUE(warnings.mention("missing-probe"));
}

TEST(AFxManagerLoad, FloatingPointExceptionsAreMaskedAgainAfterLoading) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Traps" });
    ManagerSession manager;
    ASSERT_GE(manager->loadPlugin(manager.index("Traps")), 0);
    EXPECT_EQ(fegetexcept(), 0);
}

// A plug-in's entry is the first call into its library: a fault there leaves a crash report
// that names the library as the fault's module, at an offset within the library's own code.
// The fixture faults only where the host names itself, so that its probe passes it; the
// manager's first scan then loads it, as it loads every plug-in it has not met before.
TEST(AFxManagerLoad, AFaultInAPluginsEntryIsNamedByItsLibraryInTheCrashReport) {
    PluginFolder folder;
    folder.add({ "HostFault" });
    const testsupport::TemporaryFolder state;
    const testsupport::EnvironmentScope stateHome("XDG_STATE_HOME", state.getPath().c_str());
    const int answer = testsupport::runInChild([] {
        // The address sanitizer's own report of the fault, which follows the crash log's, is
        // not what the test reads.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, STDERR_FILENO) < 0) return 5;
        if (!FCrashLog::install()) return 2;
        EngineSession session;
        ManagerSession manager;
        const int index = manager.index("HostFault");
        if (index < 0) return 3;
        manager->loadPlugin(index);
        return 4;
    });
    ASSERT_NE(answer, 5) << "the child's errors go nowhere";
    ASSERT_NE(answer, 2) << "the crash log is installed";
    ASSERT_NE(answer, 3) << "the plug-in is listed";
    EXPECT_NE(answer, 4) << "its entry faults";

    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string log = testsupport::contentsOf(state.getPath() + "/" + FCrashLog::vendorFolder + "/" +
                                                    FCrashLog::logFileNameFor(program.c_str()).getChars());
    const std::string field = "\nFault address:  ";
    const std::size_t fault = log.rfind(field);
    ASSERT_NE(fault, std::string::npos) << log;
    const std::size_t from = fault + field.size();
    std::istringstream line(log.substr(from, log.find('\n', from) - from));
    std::string address;
    std::string place;
    std::string module;
    line >> address >> place >> std::ws;
    std::getline(line, module);
    ASSERT_FALSE(module.empty()) << "the fault's module is named: " << log;
    std::error_code unknown;
    EXPECT_TRUE(std::filesystem::equivalent(module, folder.plugins() + "HostFault.so", unknown)) << module;
    const std::string function =
        testsupport::runCommand("addr2line -f -e '" + module + "' 0x" + place.substr(place.find(':') + 1));
    EXPECT_EQ(function.substr(0, function.find('\n')), "create") << log;
}

TEST(AFxManagerIdle, AnInstanceLeavesTheIdleListWhenItAnswersZero) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Gain", "MonoToStereo" });
    ManagerSession manager;
    ASSERT_EQ(manager->setMasterEffect(0, manager.index("Gain")), 1);
    ASSERT_EQ(manager->setSendEffect(0, manager.index("MonoToStereo")), 1);
    ANEffect* staying = manager->getMasterEffect(0);
    ANEffect* leaving = manager->getSendEffect(0);
    ASSERT_TRUE(manager->isInIdleList(staying));
    ASSERT_TRUE(manager->isInIdleList(leaving));
    manager->idle();
    EXPECT_TRUE(manager->isInIdleList(staying));
    EXPECT_FALSE(manager->isInIdleList(leaving));
    folder.clearCalls();
    manager->idle();
    EXPECT_EQ(folder.opcodes(), (std::vector<int> { ZspOpIdle })) << "only the one that stayed is asked";
}

}  // namespace zsp::test
