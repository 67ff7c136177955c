#include "platform/registry/RegistryFileBackend.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryFileFormat.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryValue.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::namesIn;
using testsupport::runInChild;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

constexpr int user = RegistryStore::rootCurrentUser;

// A store on files in a folder, its reports collected.
struct FileStore {
    explicit FileStore(const std::string& folder) {
        auto backend = std::make_unique<RegistryFileBackend>(folder);
        files = backend.get();
        files->setReporter([this](const std::string& message) { reports.push_back(message); });
        store = std::make_unique<RegistryStore>(std::move(backend));
    }
    bool setText(const char* key, const char* name, const std::string& text) {
        return store->setValue(user, key, name, RegistryValue::typeString, text.c_str(), text.size() + 1);
    }
    std::string textOf(const char* key, const char* name) {
        RegistryValue value;
        if (!store->getValue(user, key, name, value) || value.data.empty()) return "<missing>";
        return std::string(value.data.begin(), value.data.end() - 1);
    }

    RegistryFileBackend* files { nullptr };
    std::unique_ptr<RegistryStore> store;
    std::vector<std::string> reports;
};

}  // namespace

TEST(RegistryFileBackend, ValuesOutliveTheStoreInAPrivateFile) {
    TemporaryFolder temporary;
    const std::string folder = temporary.file("config/Velmorant");
    {
        FileStore first(folder);
        ASSERT_TRUE(first.setText("Software\\Velmorant\\Tarvex", "Language", "de"));
        const unsigned char number[] = { 7, 0, 0, 0 };
        ASSERT_TRUE(
            first.store->setValue(user, "Software\\Velmorant\\Tarvex", "Count", RegistryValue::typeDword, number, 4));
        EXPECT_TRUE(
            first.store->setValue(RegistryStore::rootLocalMachine, "Machine", "", RegistryValue::typeString, "m", 2));
    }
    struct stat status { };
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folder is made private";
    ASSERT_EQ(stat((folder + "/user.reg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string> { "machine.reg", "machine.reg.lock", "user.reg", "user.reg.lock" }))
        << "no temporary file is left behind";
    EXPECT_EQ(contentsOf(folder + "/user.reg"),
              "Tarvex registry 1\n[Software]\n[Software\\Velmorant]\n[Software\\Velmorant\\Tarvex]\n"
              "\"Language\"=\"de\"\n\"Count\"=dword:00000007\nend\n");

    FileStore second(folder);
    EXPECT_EQ(second.textOf("software\\velmorant\\tarvex", "language"), "de");
    RegistryValue value;
    ASSERT_TRUE(second.store->getValue(user, "Software\\Velmorant\\Tarvex", "Count", value));
    EXPECT_EQ(value.type, RegistryValue::typeDword);
    EXPECT_EQ(second.textOf("Missing", "Language"), "<missing>");
    EXPECT_TRUE(second.reports.empty());
}

// A store already running sees what another process wrote since, and a
// change of its own starts from that instead of overwriting it.
TEST(RegistryFileBackend, AnotherProcessesChangesAreSeenAndKept) {
    TemporaryFolder temporary;
    FileStore running(temporary.getPath());
    ASSERT_TRUE(running.setText("K", "Mine", "1"));
    EXPECT_EQ(running.textOf("K", "Theirs"), "<missing>");

    EXPECT_EQ(runInChild([&] {
                  FileStore other(temporary.getPath());
                  return other.setText("K", "Theirs", "2") ? 0 : 1;
              }),
              0);
    EXPECT_EQ(running.textOf("K", "Theirs"), "2");
    ASSERT_TRUE(running.setText("K", "Mine", "3"));
    FileStore fresh(temporary.getPath());
    EXPECT_EQ(fresh.textOf("K", "Mine"), "3");
    EXPECT_EQ(fresh.textOf("K", "Theirs"), "2");
}

TEST(RegistryFileBackend, ProcessesWritingAtOnceLoseNothing) {
    TemporaryFolder temporary;
    constexpr int writers = 4;
    constexpr int valuesEach = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = fork();
        if (child == 0) {
            FileStore store(temporary.getPath());
            bool ok = true;
            for (int i = 0; i < valuesEach; ++i) {
                const std::string name = "W" + std::to_string(writer) + "-" + std::to_string(i);
                ok = store.setText("Shared", name.c_str(), name) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileStore reader(temporary.getPath());
    RegistryStore::KeyInfo info;
    ASSERT_TRUE(reader.store->getKeyInfo(user, "Shared", info));
    EXPECT_EQ(info.valueCount, writers * valuesEach);
    EXPECT_EQ(reader.textOf("Shared", "W3-39"), "W3-39");
}

TEST(RegistryFileBackend, ADamagedFileIsMovedAsideAndReported) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string whole;
    {
        TemporaryFolder temporary;
        FileStore writer(temporary.getPath());
        ASSERT_TRUE(writer.setText("Software\\Velmorant", "Language", "de"));
        ASSERT_TRUE(writer.setText("Software\\Velmorant", "Scheme", "Dark"));
        whole = contentsOf(temporary.file("user.reg"));
    }
    std::string deepPath = "k";
    for (int level = 1; level < 20000; ++level) deepPath += "\\k";
    const Case cases[] = {
        { "nested too deeply", "Tarvex registry 1\n[" + deepPath + "]\n\"Language\"=\"de\"\nend\n" },
        { "cut short", whole.substr(0, whole.size() - 4) },
        { "cut at a line end", whole.substr(0, whole.find("\"Scheme\"")) },
        { "garbage", std::string("\x00\x01\xff garbage", 11) },
        { "empty", "" },
    };
    for (const Case& c : cases) {
        TemporaryFolder temporary;
        writeFile(temporary.file("user.reg"), c.bytes);
        FileStore store(temporary.getPath());
        EXPECT_EQ(store.textOf("Software\\Velmorant", "Language"), "<missing>") << c.name << ": defaults apply";
        ASSERT_EQ(store.reports.size(), 1u) << c.name;
        std::vector<std::string> names = namesIn(temporary.getPath());
        ASSERT_EQ(names.size(), 2u) << c.name;
        EXPECT_EQ(names[0].rfind("user.reg.damaged-", 0), 0u) << names[0];
        EXPECT_EQ(names[1], "user.reg.lock");
        EXPECT_TRUE(contentsOf(temporary.file(names[0].c_str())) == c.bytes)
            << c.name << ": the damaged file is kept whole";
        EXPECT_NE(store.reports[0].find(temporary.file("user.reg")), std::string::npos) << store.reports[0];
        EXPECT_NE(store.reports[0].find(names[0]), std::string::npos) << store.reports[0];

        // Reading again reports nothing new; writing makes a sound file.
        EXPECT_EQ(store.textOf("Software\\Velmorant", "Language"), "<missing>");
        ASSERT_TRUE(store.setText("Software\\Velmorant", "Language", "fr"));
        EXPECT_EQ(store.reports.size(), 1u);
        EXPECT_LT(contentsOf(temporary.file("user.reg")).size(), 100u) << c.name;
        FileStore after(temporary.getPath());
        EXPECT_EQ(after.textOf("Software\\Velmorant", "Language"), "fr");
        EXPECT_TRUE(after.reports.empty());
    }
}

// A write the disk refuses fails, leaves the file as it was, and the store
// answers what the file holds.
TEST(RegistryFileBackend, AFailedWriteChangesNothing) {
    TemporaryFolder temporary;
    {
        FileStore store(temporary.getPath());
        ASSERT_TRUE(store.setText("K", "V", "old"));
    }
    const std::string before = contentsOf(temporary.file("user.reg"));
    EXPECT_EQ(runInChild([&] {
                  FileStore store(temporary.getPath());
                  // Files may not grow beyond 64 bytes in this process.
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit small { 64, 64 };
                  setrlimit(RLIMIT_FSIZE, &small);
                  if (store.setText("K", "V", std::string(200, 'x'))) return 1;
                  if (store.textOf("K", "V") != "old") return 2;
                  return 0;
              }),
              0);
    EXPECT_EQ(contentsOf(temporary.file("user.reg")), before);
    EXPECT_EQ(namesIn(temporary.getPath()), (std::vector<std::string> { "user.reg", "user.reg.lock" }));
}

TEST(RegistryFileBackend, AChangeWaitsForAnotherProcessesLockAndGivesUp) {
    TemporaryFolder temporary;
    FileStore store(temporary.getPath());
    store.files->setLockTimeout(100);
    ASSERT_TRUE(store.setText("K", "V", "1"));

    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // The other process is in the middle of a save: its temporary file is not stale.
    const std::string saving = temporary.file(".user.reg.Saving");
    const pid_t holder = fork();
    if (holder == 0) {
        const int handle = open(temporary.file("user.reg.lock").c_str(), O_RDWR);
        flock(handle, LOCK_EX);
        writeFile(saving, "half a file");
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(store.setText("K", "V", "2")) << "the lock stays with the other process";
    EXPECT_EQ(store.textOf("K", "V"), "1") << "reading needs no lock";
    EXPECT_EQ(access(saving.c_str(), F_OK), 0) << "a live save keeps its temporary file";
    ASSERT_EQ(write(release[1], &byte, 1), 1);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(store.setText("K", "V", "2"));
    EXPECT_NE(access(saving.c_str(), F_OK), 0) << "the save ended with its process";
    for (const int handle : { ready[0], ready[1], release[0], release[1] }) close(handle);
}

// A save killed while it writes leaves its temporary file; the next save of
// the same file removes it, and nothing else.
TEST(RegistryFileBackend, TemporariesOfInterruptedSavesAreRemovedAtTheNextSave) {
    TemporaryFolder temporary;
    {
        FileStore store(temporary.getPath());
        ASSERT_TRUE(store.setText("K", "V", "kept"));
    }
    constexpr int interrupted = 20;
    for (int save = 0; save < interrupted; ++save) {
        const pid_t child = fork();
        if (child == 0) {
            FileStore store(temporary.getPath());
            // Growing a file past 64 bytes kills this process.
            const rlimit small { 64, 64 };
            setrlimit(RLIMIT_FSIZE, &small);
            store.setText("K", "Big", std::string(300, 'x'));
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    const std::vector<std::string> others { ".machine.reg.Abc123", ".user.reg.Ab12", ".user.reg.Abc-12", "notes.txt" };
    for (const std::string& name : others) writeFile(temporary.file(name.c_str()), "x");
    // Each save removed what the one before it left: beside the file, its lock
    // and the others, only the last one's temporary file is there.
    std::vector<std::string> names = namesIn(temporary.getPath());
    EXPECT_EQ(names.size(), others.size() + 3u);

    FileStore store(temporary.getPath());
    EXPECT_EQ(store.textOf("K", "V"), "kept");
    ASSERT_TRUE(store.setText("K", "V", "changed"));
    names = namesIn(temporary.getPath());
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), { "user.reg", "user.reg.lock" });
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(RegistryFileBackend, ABatchWritesTheFileOnce) {
    TemporaryFolder temporary;
    FileStore store(temporary.getPath());
    struct stat before { };
    {
        RegistryBatch batch(*store.store, user);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.setText("K", ("V" + std::to_string(i)).c_str(), "x"));
        EXPECT_NE(stat(temporary.file("user.reg").c_str(), &before), 0) << "nothing is written before the end";
        EXPECT_EQ(store.textOf("K", "V19"), "x");
        EXPECT_TRUE(batch.finish());
    }
    FileStore reader(temporary.getPath());
    EXPECT_EQ(reader.textOf("K", "V19"), "x");
}

TEST(RegistryFileBackend, TheDefaultFolderFollowsTheConfigurationHome) {
    {
        EnvironmentScope configHome("XDG_CONFIG_HOME", "/tmp/config-home");
        EXPECT_EQ(RegistryFileBackend::defaultFolder(), "/tmp/config-home/Velmorant");
    }
    EnvironmentScope home("HOME", "/home/someone");
    for (const char* configHome : { "relative", "", static_cast<const char*>(nullptr) }) {
        EnvironmentScope scope("XDG_CONFIG_HOME", configHome);
        EXPECT_EQ(RegistryFileBackend::defaultFolder(), "/home/someone/.config/Velmorant")
            << (configHome ? configHome : "unset") << ": only an absolute configuration home counts";
    }
    EnvironmentScope noConfigHome("XDG_CONFIG_HOME", nullptr);
    EnvironmentScope noHome("HOME", nullptr);
    EXPECT_EQ(RegistryFileBackend::defaultFolder(), "");
}

TEST(RegistryFileBackend, WithoutAFolderNothingIsKept) {
    FileStore nowhere("");
    EXPECT_FALSE(nowhere.setText("K", "V", "x"));
    EXPECT_EQ(nowhere.textOf("K", "V"), "<missing>");
}
