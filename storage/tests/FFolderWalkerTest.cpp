#include "storage/FFolderWalker.h"
#include "storage/FNFileIterator.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <vector>

using testsupport::childRefused;
using testsupport::enterPrivateMounts;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::runInChild;
using testsupport::TemporaryFolder;

namespace {

std::vector<std::string> walk(FFolderWalker& walker) {
    std::vector<std::string> paths;
    for (FNPath* entry = walker.next(); entry != nullptr; entry = walker.next())
        paths.push_back(entry->fullPath().getChars());
    return paths;
}

// Files, folders, links (one of them a loop back up), hidden and odd names.
void buildTree(const TemporaryFolder& root) {
    for (const char* folder : { "Audio", "Audio/Takes", "Audio/Takes/Old", "Empty", ".hidden", "Mixdown" })
        mkdir(root.file(folder).c_str(), 0755);
    for (const char* file : { "Song.prj", "README", "Audio/Take 1.wav", "Audio/Takes/t.wav", "Audio/Takes/Old/x.wav",
                              ".hidden/.rc", "Mixdown/Mix\nwith line end.wav", "Mixdown/Ünïcødé.wav" })
        writeFile(root.file(file), "");
    symlink("..", root.file("Audio/Takes/up").c_str());
    symlink("Audio", root.file("Audio link").c_str());
    symlink("nowhere", root.file("dangling").c_str());
}

}  // namespace

TEST(FNFileIterator, ListsEntriesAsTheyAreNamed) {
    TemporaryFolder folder;
    FNPath emptyFolder(folder.getPath().c_str(), FNPath::folderKind);
    FNFileIterator empty(&emptyFolder, 0);
    EXPECT_EQ(empty.next(), nullptr) << "no . and no ..";

    writeFile(folder.file("README"), "abc");
    writeFile(folder.file("README.TXT"), "");
    mkdir(folder.file("Take1").c_str(), 0755);
    symlink("README", folder.file("Song.LNK").c_str());
    FNPath listed((folder.getPath() + "/").c_str(), FNPath::folderKind);
    FNFileIterator entries(&listed, 1);
    struct Seen {
        std::int16_t kind;
        std::int64_t size;
        std::string extension;
    };
    std::map<std::string, Seen> seen;
    for (FNPath* entry = entries.next(); entry != nullptr; entry = entries.next()) {
        CmText folderText;
        entry->getFolderText(folderText);
        EXPECT_EQ(folderText, (folder.getPath() + "/").c_str());
        seen[entry->getNameText().getChars()] = { entry->getKind(), entry->getListedSize(),
                                                  entry->getFileType().getExtensionText().getChars() };
    }
    EXPECT_EQ(entries.next(), nullptr);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen["README"].kind, FNPath::fileKind) << "names are kept as they are";
    EXPECT_EQ(seen["README"].size, 3);
    EXPECT_EQ(seen["README.TXT"].extension, "txt");
    EXPECT_EQ(seen["Take1"].kind, FNPath::folderKind);
    EXPECT_EQ(seen["Song.LNK"].kind, FNPath::shortcutKind);
    EXPECT_EQ(seen["Song.LNK"].extension, "lnk");

    entries.restart();
    int count = 0;
    while (entries.next() != nullptr) ++count;
    EXPECT_EQ(count, 4);
    FNPath missing(folder.file("none").c_str(), FNPath::folderKind);
    FNFileIterator nothing(&missing, 0);
    EXPECT_EQ(nothing.current(), nullptr);

    FFileIterator* made = FFileSystem::getCurrent()->createIterator(&listed);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->next(), nullptr);
    made->release();
}

// find lists the same tree: every entry once, links answered but not followed.
TEST(FFolderWalker, PeerVisitsWhatFindLists) {
    TemporaryFolder root;
    buildTree(root);
    FFolderWalker walker(new FNPath(root.getPath().c_str(), FNPath::folderKind));
    const std::vector<std::string> walked = walk(walker);
    const std::set<std::string> walkedSet(walked.begin(), walked.end());
    EXPECT_EQ(walkedSet.size(), walked.size()) << "no entry twice";

    const std::string found = runCommand("find '" + root.getPath() + "' -mindepth 1 -print0");
    std::set<std::string> foundSet;
    for (std::size_t start = 0, end; (end = found.find('\0', start)) != std::string::npos; start = end + 1)
        foundSet.insert(found.substr(start, end - start));
    EXPECT_EQ(foundSet.size(), 17u);
    EXPECT_EQ(walkedSet, foundSet);

    walker.restart();
    EXPECT_EQ(walk(walker).size(), walked.size());
}

TEST(FFolderWalker, BreadthFirstAcrossStartFolders) {
    TemporaryFolder root;
    buildTree(root);
    FFolderWalker walker(new FNPath(root.getPath().c_str(), FNPath::folderKind));
    const std::vector<std::string> walked = walk(walker);
    std::size_t depth = 0;
    for (const std::string& path : walked) {
        const std::size_t entryDepth = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
        EXPECT_GE(entryDepth, depth) << path << " came after a deeper entry";
        depth = entryDepth;
    }
}

// A bind mount of a folder inside itself and the kernel's own file systems
// below the start folder: answered, never walked into.
TEST(FFolderWalker, NoLoopsAndNoKernelFileSystems) {
    TemporaryFolder root;
    buildTree(root);
    mkdir(root.file("Audio/again").c_str(), 0755);
    mkdir(root.file("proc").c_str(), 0755);
    mkdir(root.file("ram").c_str(), 0755);
    const int exitCode = runInChild([&] {
        if (!enterPrivateMounts() ||
            mount(root.getPath().c_str(), root.file("Audio/again").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount("proc", root.file("proc").c_str(), "proc", 0, nullptr) != 0 ||
            mount("tmpfs", root.file("ram").c_str(), "tmpfs", 0, "size=64k") != 0)
            return childRefused;
        writeFile(root.file("ram/inside.wav"), "");
        FFolderWalker walker(new FNPath(root.getPath().c_str(), FNPath::folderKind));
        const std::vector<std::string> walked = walk(walker);
        int status = 0;
        bool sawProc = false;
        bool sawRam = false;
        for (const std::string& path : walked) {
            for (const char* mounted : { "proc/", "ram/", "Audio/again/" })
                if (path.rfind(root.file(mounted), 0) == 0) status |= 1;
            sawProc = sawProc || path == root.file("proc");
            sawRam = sawRam || path == root.file("ram");
        }
        if (!sawProc || !sawRam) status |= 2;
        // The bind mount shows the start folder again, which is not entered twice.
        if (walked.size() != 17 + 3) status |= 4;
        return status;
    });
    if (exitCode == childRefused) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(exitCode, 0);
}

TEST(FFolderWalker, FixedDrivesAreLocalDisksAndTheHomeFolder) {
    TemporaryFolder folder;
    EnvironmentScope home("HOME", folder.getPath().c_str());
    std::ofstream(folder.file("mountinfo")) << "21 1 253:1 / / rw - ext4 /dev/vda1 rw\n"
                                               "22 21 0:5 / /proc rw - proc proc rw\n"
                                               "23 21 0:21 / /run rw - tmpfs tmpfs rw\n"
                                               "24 21 253:2 / /mnt/Audio\\040Disk rw - xfs /dev/vdb rw\n"
                                               "25 21 253:2 /sub /mnt/bound rw - xfs /dev/vdb rw\n"
                                               "26 21 253:1 / /again rw - ext4 /dev/vda1 rw\n"
                                               "27 21 7:0 / /snap/x rw - squashfs /dev/loop0 ro\n"
                                               "28 21 0:50 / /net rw - nfs4 server:/export rw\n";
    CmQueue drives;
    drives.setOwnership(CmContainer::Ownership::owns);
    FFolderWalker::fixedDrives(drives, folder.file("mountinfo").c_str());
    std::vector<std::string> paths;
    for (int i = 0; i < drives.getCount(); ++i)
        paths.push_back(static_cast<FNPath*>(drives.at(i))->fullPath().getChars());
    EXPECT_EQ(paths, (std::vector<std::string> { "/", "/mnt/Audio Disk", folder.getPath() }));

    // This machine's own list: no kernel file system among them.
    CmQueue real;
    real.setOwnership(CmContainer::Ownership::owns);
    FFolderWalker::fixedDrives(real);
    for (int i = 0; i < real.getCount(); ++i) {
        const std::string path = static_cast<FNPath*>(real.at(i))->fullPath().getChars();
        for (const char* kernel : { "/proc", "/sys", "/dev", "/run" }) EXPECT_NE(path.rfind(kernel, 0), 0u) << path;
    }
    EXPECT_GE(real.getCount(), 1);
}
