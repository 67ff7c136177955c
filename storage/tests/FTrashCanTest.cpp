#include "storage/FTrashCan.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>

using testsupport::childRefused;
using testsupport::enterPrivateMounts;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::runInChild;
using testsupport::TemporaryFolder;

namespace {

bool trash(const std::string& path) {
    FNPath native(path.c_str(), FNPath::fileKind);
    return fileSystem()->moveToRecycleBin(&native);
}

}  // namespace

TEST(FTrashCan, PathsAreEscapedAsTheLayoutAsks) {
    CmText escaped;
    FTrashCan::escapePath("/home/a/Take 1 (Äb)%.wav", escaped);
    EXPECT_EQ(escaped, "/home/a/Take%201%20%28%C3%84b%29%25.wav");
}

// A trashed file lies in Trash/files beside its Trash/info/<name>.trashinfo.
TEST(FTrashCan, TrashedFilesGoToTheHomeTrash) {
    TemporaryFolder data;
    TemporaryFolder work;
    EnvironmentScope dataHome("XDG_DATA_HOME", data.getPath().c_str());
    std::ofstream(work.file("Take 1.wav")) << "first";
    ASSERT_TRUE(trash(work.file("Take 1.wav")));
    EXPECT_FALSE(isThere(work.file("Take 1.wav")));
    const std::string trashFolder = data.getPath() + "/Trash";
    EXPECT_EQ(contentsOf(trashFolder + "/files/Take 1.wav"), "first");
    const std::string info = contentsOf(trashFolder + "/info/Take 1.wav.trashinfo");
    const std::string head = "[Trash Info]\nPath=" + work.getPath() + "/Take%201.wav\nDeletionDate=";
    ASSERT_EQ(info.substr(0, head.size()), head);
    const std::string date = info.substr(head.size());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(std::sscanf(date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d\n", &year, &month, &day, &hour, &minute, &second), 6)
        << date;
    EXPECT_EQ(date.size(), 20u) << date;

    // A second file of that name keeps the first in the trash.
    std::ofstream(work.file("Take 1.wav")) << "second";
    ASSERT_TRUE(trash(work.file("Take 1.wav")));
    EXPECT_EQ(contentsOf(trashFolder + "/files/Take 1.2.wav"), "second");
    EXPECT_TRUE(isThere(trashFolder + "/info/Take 1.2.wav.trashinfo"));
    EXPECT_EQ(contentsOf(trashFolder + "/files/Take 1.wav"), "first");

    mkdir(work.file("Old Mix").c_str(), 0700);
    std::ofstream(work.file("Old Mix/take.wav")) << "take";
    FNPath folder(work.file("Old Mix").c_str(), FNPath::folderKind);
    ASSERT_TRUE(fileSystem()->moveToRecycleBin(&folder));
    EXPECT_EQ(contentsOf(trashFolder + "/files/Old Mix/take.wav"), "take");
    EXPECT_FALSE(trash(work.file("missing.wav")));
    struct stat status { };
    stat(trashFolder.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// trash-list reads the trash as every desktop does.
TEST(FTrashCan, PeerTrashListSeesTheTrashedFile) {
    TemporaryFolder data;
    TemporaryFolder work;
    EnvironmentScope dataHome("XDG_DATA_HOME", data.getPath().c_str());
    std::ofstream(work.file("Mix (final).wav")) << "mix";
    ASSERT_TRUE(trash(work.file("Mix (final).wav")));
    const std::string listed = runCommand("trash-list 2>/dev/null");
    EXPECT_NE(listed.find(" " + work.file("Mix (final).wav") + "\n"), std::string::npos) << listed;
}

// A file on another disk goes to that disk's own trash, with a path that
// counts from the disk's top folder.
TEST(FTrashCan, FilesOnAnotherDiskGoToThatDisksTrash) {
    TemporaryFolder data;
    TemporaryFolder disk;
    EnvironmentScope dataHome("XDG_DATA_HOME", data.getPath().c_str());
    const int exitCode = runInChild([&] {
        if (!enterPrivateMounts() || mount("tmpfs", disk.getPath().c_str(), "tmpfs", 0, "size=1m") != 0)
            return childRefused;
        mkdir(disk.file("Songs").c_str(), 0755);
        std::ofstream(disk.file("Songs/take.wav")) << "take";
        if (!trash(disk.file("Songs/take.wav"))) return 1;
        const std::string trashFolder = disk.getPath() + "/.Trash-" + std::to_string(getuid());
        if (contentsOf(trashFolder + "/files/take.wav") != "take") return 2;
        if (contentsOf(trashFolder + "/info/take.wav.trashinfo").find("\nPath=Songs/take.wav\n") == std::string::npos)
            return 3;
        return isThere(data.getPath() + "/Trash/files/take.wav") ? 4 : 0;
    });
    if (exitCode == childRefused) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(exitCode, 0);
}
