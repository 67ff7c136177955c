#include "storage/FNFileSystem.h"
#include "collect/CmLinkedList.h"
#include "collect/CmTime.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "storage/tests/TestProgress.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LeasedFile.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::becomeUnprivileged;
using testsupport::childRefused;
using testsupport::enterPrivateMounts;
using testsupport::handToUnprivileged;
using testsupport::injectErrno;
using testsupport::runCommand;
using testsupport::runInChild;
using testsupport::TemporaryFolder;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat status { };
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The code an open for writing, a write of the bytes and the close report
// together: the first failure decides.
int writeCode(const std::string& path, int bytes) {
    FNPath file(path.c_str(), FNPath::fileKind);
    int code = 0;
    FFileStream* stream = fileSystem()->createFile(&file, FFileStream::writeAccess, &code);
    if (stream == nullptr) return code;
    const std::string data(static_cast<std::size_t>(bytes), 'x');
    stream->write(data.data(), bytes);
    fileSystem()->closeFile(stream, &code);
    return code;
}

int openCode(const std::string& path, int flags) {
    FNPath file(path.c_str(), FNPath::fileKind);
    int code = 1;
    FFileStream* stream = fileSystem()->openFile(&file, flags, &code);
    fileSystem()->closeFile(stream);
    return code;
}

// Error codes leave a child as exit codes 10 to 16 (a sanitizer that stops a
// child exits with 1).
int asExitCode(int code) {
    return code == 0 ? 100 : 10 - code - 2000;
}
int fromExitCode(int exitCode) {
    return exitCode == 100 ? 0 : -2000 - (exitCode - 10);
}

// Transfers and opens that the kernel fails on purpose are told apart by a
// byte count and by open flags no sanitizer uses.
constexpr int injectedWriteSize = 12345;
// The file stream opens without waiting for a pipe (O_NONBLOCK), and so do its creations.
constexpr std::uint32_t createFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK;

}  // namespace

TEST(FNFileSystem, CreateMakesMissingFoldersAndOpenReportsMissingFiles) {
    TemporaryFolder folder;
    FNPath deep(folder.file("New/Sub/take.wav").c_str(), FNPath::fileKind);
    int code = 1;
    FFileStream* stream = fileSystem()->createFile(&deep, FFileStream::readAccess | FFileStream::writeAccess, &code);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stream->getPath(), &deep);
    EXPECT_EQ(stream->writeChars(CmText("take")), 4);
    EXPECT_TRUE(fileSystem()->closeFile(stream, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contentsOf(folder.file("New/Sub/take.wav")), "take");

    FNPath missing(folder.file("missing.wav").c_str(), FNPath::fileKind);
    CmText text;
    EXPECT_EQ(fileSystem()->openFile(&missing, FFileStream::readAccess, &code, &text), nullptr);
    EXPECT_EQ(code, FNFileSystem::errorNotFound);
    EXPECT_EQ(text, "An unexpected error occurred. The system's description is: No such file or directory");
    EXPECT_EQ(fileSystem()->openFile(&missing, FFileStream::readAccess), nullptr);
    EXPECT_TRUE(fileSystem()->closeFile(nullptr));

    FPath notNative(folder.file("take.wav").c_str());
    EXPECT_EQ(fileSystem()->createFile(&notNative, FFileStream::writeAccess), nullptr);

    // Exclusive creation never empties a file that is there.
    writeFile(folder.file("kept.wav"), "kept");
    FNPath kept(folder.file("kept.wav").c_str(), FNPath::fileKind);
    EXPECT_EQ(fileSystem()->createFile(&kept, FFileStream::writeAccess | FFileStream::createExclusive), nullptr);
    EXPECT_EQ(contentsOf(folder.file("kept.wav")), "kept");
}

// Reading a pipe or a device as a file could wait for ever for a writer (a fifo) or never
// come to an end (/dev/zero): nothing but a regular file opens for reading, at once, while
// writing to a device stays possible and a fifo nobody reads is refused, not waited for. A
// regular file under a lease is still waited for.
TEST(FNFileSystem, OnlyRegularFilesOpenForReadingAndNoOpenWaitsForAPipeOrRefusesALease) {
    TemporaryFolder folder;
    const std::string fifo = folder.file("Song.tpr");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", folder.file("Zero.tpr").c_str()), 0);
    writeFile(folder.file("Plain.tpr"), "bytes");
    struct Case {
        std::string path;
        int flags;
        int code;
        bool special;
    };
    const int read = FFileStream::readAccess | FFileStream::shareRead;
    const Case cases[] = {
        { fifo, read, FNFileSystem::errorNotAllowed, true },
        { fifo, FFileStream::readAccess | FFileStream::writeAccess, FNFileSystem::errorNotAllowed, true },
        { "/dev/zero", read, FNFileSystem::errorNotAllowed, true },
        { "/dev/urandom", read, FNFileSystem::errorNotAllowed, true },
        { folder.file("Zero.tpr"), read, FNFileSystem::errorNotAllowed, true },
        // Nobody reads the fifo: the system refuses to open it for writing only.
        { fifo, FFileStream::writeAccess, FNFileSystem::errorUnexpected, true },
        { "/dev/null", FFileStream::writeAccess, FNFileSystem::errorNone, true },
        { folder.file("Plain.tpr"), read, FNFileSystem::errorNone, false },
        { folder.getPath(), read, FNFileSystem::errorNotAllowed, false },
        { folder.file("Missing.tpr"), read, FNFileSystem::errorNotFound, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " with flags " + std::to_string(c.flags));
        FNPath path(c.path.c_str(), FNPath::fileKind);
        EXPECT_EQ(fileSystem()->isSpecialFile(&path), c.special);
        // An open that waits is let go by a writer of the fifo, and fails the case.
        std::atomic<bool> done { false };
        int code = 1;
        std::thread opening([&] {
            fileSystem()->closeFile(fileSystem()->openFile(&path, c.flags, &code));
            done = true;
        });
        const bool atOnce =
            testsupport::waitUntil([&] { return done.load(); }, std::chrono::seconds(5), std::chrono::milliseconds(5));
        if (!atOnce) close(open(fifo.c_str(), O_RDWR | O_NONBLOCK));
        opening.join();
        EXPECT_TRUE(atOnce) << "the open waited for the fifo's other end";
        EXPECT_EQ(code, c.code);
    }
    // The stream of a regular file reads and waits for its bytes as before.
    FNPath plain(folder.file("Plain.tpr").c_str(), FNPath::fileKind);
    FFileStream* stream = fileSystem()->openFile(&plain, read);
    ASSERT_NE(stream, nullptr);
    char bytes[5] {};
    EXPECT_EQ(stream->read(bytes, 5), 5);
    EXPECT_EQ(std::string(bytes, 5), "bytes");
    fileSystem()->closeFile(stream);

    // A regular file another program holds a lease on (as a file server does) is waited for
    // as always, not refused, and opens once the lease goes.
    testsupport::LeasedFile lease(folder.file("Plain.tpr"));
    if (!lease.isHeld()) GTEST_SKIP() << "the temporary folder's disk grants no leases";
    std::atomic<bool> opened { false };
    int code = 1;
    std::thread opening([&] {
        fileSystem()->closeFile(fileSystem()->openFile(&plain, read, &code));
        opened = true;
    });
    EXPECT_FALSE(testsupport::waitUntil([&] { return opened.load(); }, std::chrono::milliseconds(300),
                                        std::chrono::milliseconds(5)))
        << "the open waits for the lease";
    lease.letGo();
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return opened.load(); }, std::chrono::seconds(10), std::chrono::milliseconds(5)));
    opening.join();
    EXPECT_EQ(code, FNFileSystem::errorNone);
}

// Each code comes from a real failure of the system wherever one can be had
// without privileges.
TEST(FNFileSystem, ErrorCodesFromRealFailures) {
    TemporaryFolder folder;
    symlink("loop", folder.file("loop").c_str());
    struct Case {
        const char* what;
        std::function<int()> failure;
        int code;
    };
    const Case cases[] = {
        { "missing file", [&] { return openCode(folder.file("missing"), FFileStream::readAccess); }, -2002 },
        { "missing folder", [&] { return openCode(folder.file("none/take.wav"), FFileStream::readAccess); }, -2002 },
        { "name of 300 bytes", [&] { return writeCode(folder.file(std::string(300, 'n').c_str()), 1); }, -2003 },
        { "folder opened as a file", [&] { return openCode(folder.getPath(), FFileStream::readAccess); }, -2006 },
        { "symbolic link loop", [&] { return openCode(folder.file("loop"), FFileStream::readAccess); }, -2000 },
        { "device that is always full", [&] { return writeCode("/dev/full", 4096); }, -2004 },
    };
    for (const Case& c : cases) EXPECT_EQ(c.failure(), c.code) << c.what;

    // A file this user may not read.
    ASSERT_TRUE(handToUnprivileged(folder.getPath()));
    const int exitCode = runInChild([&] {
        if (!becomeUnprivileged()) return childRefused;
        writeFile(folder.file("secret.wav"), "secret");
        chmod(folder.file("secret.wav").c_str(), 0);
        return asExitCode(openCode(folder.file("secret.wav"), FFileStream::readAccess));
    });
    ASSERT_NE(exitCode, childRefused);
    EXPECT_EQ(fromExitCode(exitCode), -2006);
}

// A full disk and a read-only disk: a tiny tmpfs and a read-only bind mount
// in a private mount namespace where the system allows it, else the kernel
// fails the system calls with the same errors.
TEST(FNFileSystem, FullAndReadOnlyDisks) {
    TemporaryFolder folder;
    const std::string tiny = folder.file("tiny");
    const std::string readOnly = folder.file("read-only");
    mkdir(tiny.c_str(), 0700);
    mkdir(readOnly.c_str(), 0700);
    writeFile(readOnly + "/take.wav", "take");
    const auto mounted = [&](const std::function<int()>& test, const char* source, const char* type,
                             unsigned long flags, const char* options, const std::string& target) {
        return runInChild([&] {
            if (!enterPrivateMounts() || mount(source, target.c_str(), type, flags, options) != 0) return childRefused;
            if ((flags & MS_BIND) != 0 &&
                mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return childRefused;
            return test();
        });
    };
    const auto injected = [](const std::function<int()>& test, long systemCall, unsigned index, std::uint32_t value,
                             int error) {
        return runInChild([&] { return injectErrno(systemCall, error, index, value) ? test() : childRefused; });
    };

    const auto fill = [&] { return asExitCode(writeCode(tiny + "/take.wav", 1 << 20)); };
    int full = mounted(fill, "tmpfs", "tmpfs", 0, "size=64k", tiny);
    std::cout << "disk full: " << (full == childRefused ? "injected ENOSPC" : "a real tmpfs of 64 KiB") << '\n';
    if (full == childRefused) {
        full = injected([&] { return asExitCode(writeCode(tiny + "/take.wav", injectedWriteSize)); }, SYS_write, 2,
                        injectedWriteSize, ENOSPC);
    }
    EXPECT_EQ(fromExitCode(full), -2004);

    const auto writeThere = [&] {
        FNPath place(readOnly.c_str(), FNPath::folderKind);
        if (fileSystem()->isWritableLocation(&place)) return 99;
        return asExitCode(writeCode(readOnly + "/new.wav", 1));
    };
    int denied = mounted(writeThere, readOnly.c_str(), nullptr, MS_BIND, nullptr, readOnly);
    std::cout << "read-only disk: " << (denied == childRefused ? "injected EROFS" : "a real read-only bind mount")
              << '\n';
    if (denied == childRefused) {
        denied = injected([&] { return asExitCode(writeCode(readOnly + "/new.wav", 1)); }, SYS_openat, 2, createFlags,
                          EROFS);
    }
    EXPECT_EQ(fromExitCode(denied), -2005);
    FNPath place(readOnly.c_str(), FNPath::folderKind);
    EXPECT_TRUE(fileSystem()->isWritableLocation(&place)) << "outside the namespace the folder stays writable";
}

// No disk here fails on purpose: the kernel fails the transfers instead.
TEST(FNFileSystem, DeviceErrorsAreInjected) {
    TemporaryFolder folder;
    const int onWrite = runInChild([&] {
        const bool injected = injectErrno(SYS_write, EIO, 2, injectedWriteSize);
        return injected ? asExitCode(writeCode(folder.file("new.wav"), injectedWriteSize)) : childRefused;
    });
    const int onOpen = runInChild([&] {
        const bool injected = injectErrno(SYS_openat, EIO, 2, createFlags);
        return injected ? asExitCode(writeCode(folder.file("new.wav"), 1)) : childRefused;
    });
    ASSERT_NE(onWrite, childRefused);
    EXPECT_EQ(fromExitCode(onWrite), -2001);
    EXPECT_EQ(fromExitCode(onOpen), -2001);
}

TEST(FNFileSystem, ErrorTextsAndCodesForSystemErrors) {
    struct Case {
        int systemError;
        int code;
    };
    const Case cases[] = {
        { 0, 0 },          { EIO, -2001 },    { ENOENT, -2002 }, { ENOTDIR, -2002 }, { ENAMETOOLONG, -2003 },
        { ENOSPC, -2004 }, { EDQUOT, -2004 }, { EROFS, -2005 },  { EACCES, -2006 },  { EPERM, -2006 },
        { EISDIR, -2006 }, { ELOOP, -2000 },  { EINVAL, -2000 },
    };
    for (const Case& c : cases) EXPECT_EQ(FNFileSystem::errorCodeFor(c.systemError), c.code) << c.systemError;
    CmText text;
    FNFileSystem::errorTextFor(0, text);
    EXPECT_EQ(text, "No error occurred.");
    FNFileSystem::errorTextFor(ENOSPC, text);
    EXPECT_EQ(text, "An unexpected error occurred. The system's description is: No space left on device");
}

TEST(FNFileSystem, RenameAndMoveNeverReplace) {
    TemporaryFolder folder;
    mkdir(folder.file("X").c_str(), 0700);
    writeFile(folder.file("a.wav"), "a");
    writeFile(folder.file("taken.wav"), "taken");

    FNPath path(folder.file("a.wav").c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->rename(&path, "b.wav"));
    EXPECT_EQ(path.fullPath(), folder.file("b.wav").c_str());
    EXPECT_EQ(contentsOf(folder.file("b.wav")), "a");
    EXPECT_FALSE(fileSystem()->rename(&path, "taken.wav"));
    EXPECT_EQ(contentsOf(folder.file("taken.wav")), "taken");
    EXPECT_TRUE(fileSystem()->rename(&path, folder.file("X/c.wav").c_str()));
    EXPECT_EQ(path.fullPath(), folder.file("X/c.wav").c_str()) << "the path follows the file";
    EXPECT_TRUE(isThere(folder.file("X/c.wav")));

    FNPath destination(folder.file("taken.wav").c_str(), FNPath::fileKind);
    EXPECT_FALSE(fileSystem()->move(&path, &destination, true));
    EXPECT_EQ(contentsOf(folder.file("taken.wav")), "taken");
    destination.setFromString(folder.file("d.wav").c_str());
    EXPECT_TRUE(fileSystem()->move(&path, &destination, true));
    EXPECT_EQ(path.fullPath(), folder.file("d.wav").c_str());
    FNPath gone(folder.file("X/c.wav").c_str(), FNPath::fileKind);
    EXPECT_FALSE(fileSystem()->move(&gone, &destination, false)) << "the source is gone";

    FNPath typed(folder.file("d.wav").c_str(), FNPath::fileKind);
    const FFileType aiff("AIFF", "AIFF", "aif");
    EXPECT_TRUE(fileSystem()->changeFileType(&typed, &aiff));
    EXPECT_TRUE(isThere(folder.file("d.aif")));
    EXPECT_EQ(typed.getNameText(), "d.aif");
}

TEST(FNFileSystem, ReplacementTakesTheNameOnlyWhenComplete) {
    TemporaryFolder folder;
    const std::string target = folder.file("Tarvex.bin");
    writeFile(target, "old");
    FNPath path(target.c_str(), FNPath::fileKind);
    const auto leftovers = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("")))
            count += entry.path().filename() != "Tarvex.bin" ? 1 : 0;
        return count;
    };

    FFileStream* discarded = fileSystem()->createReplacement(&path);
    ASSERT_NE(discarded, nullptr);
    discarded->write("new", 3);
    EXPECT_EQ(contentsOf(target), "old") << "the target keeps its content while the new one is written";
    fileSystem()->discardReplacement(discarded);
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(leftovers(), 0);

    FFileStream* committed = fileSystem()->createReplacement(&path);
    ASSERT_NE(committed, nullptr);
    committed->write("new", 3);
    EXPECT_TRUE(fileSystem()->commitReplacement(committed, &path));
    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_EQ(leftovers(), 0);

    // A rename that cannot happen (a folder holds the name) leaves both as they were.
    mkdir(folder.file("Folder.bin").c_str(), 0700);
    FNPath blocked(folder.file("Folder.bin").c_str(), FNPath::fileKind);
    FFileStream* refused = fileSystem()->createReplacement(&blocked);
    ASSERT_NE(refused, nullptr);
    refused->write("x", 1);
    int code = 0;
    EXPECT_FALSE(fileSystem()->commitReplacement(refused, &blocked, &code));
    EXPECT_NE(code, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Folder.bin")));
    EXPECT_EQ(leftovers(), 1) << "only the folder: no part file is left behind";
}

// A save killed halfway leaves its part file; the next save of the same file
// clears what its own naming left, and only that.
TEST(FNFileSystem, TheNextReplacementClearsStalePartFilesOfItsTarget) {
    TemporaryFolder folder;
    const struct {
        const char* name;
        bool stale;
    } entries[] = {
        { "Song.tpr.part", true },     { "Song.tpr-01.part", true },   { "Song.tpr-123.part", true },
        { "Song.tpr-1.part", false },  { "Song.tpr-ab.part", false },  { "Song.tpr-01.part.bak", false },
        { "Song.tpr.partial", false }, { "Song.tpr.part.tpr", false }, { "XSong.tpr.part", false },
        { "Song.tp.part", false },     { "Other.tpr.part", false },    { "Song.tpr-01.tpr", false },
    };
    writeFile(folder.file("Song.tpr"), "old");
    for (const auto& entry : entries) writeFile(folder.file(entry.name), "left over");
    mkdir(folder.file("Song.tpr-02.part").c_str(), 0700);

    FNPath path(folder.file("Song.tpr").c_str(), FNPath::fileKind);
    FFileStream* replacement = fileSystem()->createReplacement(&path);
    ASSERT_NE(replacement, nullptr);
    replacement->write("new", 3);
    ASSERT_TRUE(fileSystem()->commitReplacement(replacement, &path));

    EXPECT_EQ(contentsOf(folder.file("Song.tpr")), "new");
    for (const auto& entry : entries) EXPECT_EQ(isThere(folder.file(entry.name)), !entry.stale) << entry.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Song.tpr-02.part"))) << "only files are cleared";
}

// /dev/shm lies on another disk than the temporary folder on most systems.
TEST(FNFileSystem, MoveToAnotherDiskCopiesThenDeletes) {
    TemporaryFolder folder;
    struct stat here { };
    struct stat there { };
    if (stat(folder.getPath().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second disk";
    const std::string target = "/dev/shm/tarvex-move-" + std::to_string(getpid()) + ".wav";
    writeFile(folder.file("take.wav"), std::string(200000, 't'));
    FNPath path(folder.file("take.wav").c_str(), FNPath::fileKind);
    FNPath destination(target.c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->move(&path, &destination, true));
    EXPECT_FALSE(isThere(folder.file("take.wav")));
    EXPECT_EQ(contentsOf(target), std::string(200000, 't'));
    EXPECT_EQ(path.fullPath(), target.c_str());
    unlink(target.c_str());
}

TEST(FNFileSystem, CopyReportsProgressAndAnAbortedCopyLeavesNothing) {
    TemporaryFolder folder;
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeFile(folder.file("take.wav"), bytes);
    mkdir(folder.file("Backup").c_str(), 0700);

    FNPath source(folder.file("take.wav").c_str(), FNPath::fileKind);
    FNPath backup(folder.file("Backup").c_str(), FNPath::folderKind);
    TestProgress progress;
    FPath* copy = fileSystem()->copyFile(&source, &backup, &progress);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &backup) << "a new path inside the folder";
    EXPECT_EQ(static_cast<FNPath*>(copy)->fullPath(), folder.file("Backup/take.wav").c_str());
    copy->release();
    EXPECT_EQ(contentsOf(folder.file("Backup/take.wav")), bytes);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(progress.text, "Copying File: take.wav");
    EXPECT_EQ(progress.minimum, 0);
    EXPECT_EQ(progress.maximum, 1 << 20);
    EXPECT_EQ(progress.value, 1 << 20);
    EXPECT_EQ(progress.cancel, nullptr) << "the flag is taken back when the copy ends";

    EXPECT_EQ(fileSystem()->copyFile(&source, &backup, nullptr), nullptr) << "the copy exists already";
    FNPath folderSource(folder.getPath().c_str(), FNPath::fileKind);
    FNPath elsewhere(folder.file("x").c_str(), FNPath::fileKind);
    EXPECT_EQ(fileSystem()->copyFile(&folderSource, &elsewhere, nullptr), nullptr) << "folders are not copied";
    FNPath missingFolder(folder.file("Missing").c_str(), FNPath::folderKind);
    EXPECT_EQ(fileSystem()->copyFile(&source, &missingFolder, nullptr), nullptr);

    TestProgress aborting(3 * FFileSystem::copyPieceSize);
    FNPath destination(folder.file("partial.wav").c_str(), FNPath::fileKind);
    EXPECT_EQ(fileSystem()->copyFile(&source, &destination, &aborting), nullptr);
    EXPECT_FALSE(isThere(folder.file("partial.wav"))) << "an aborted copy leaves no partial file";
    EXPECT_EQ(aborting.value, 3 * FFileSystem::copyPieceSize);
    EXPECT_EQ(aborting.ended, 1);
}

// Only the file itself changes; the folders above it keep their permissions,
// and a protected file is made writable only when the user agrees.
TEST(FNFileSystem, WritableFilesAndTheRetryQuestion) {
    TemporaryFolder folder;
    ASSERT_TRUE(handToUnprivileged(folder.getPath()));
    chmod(folder.getPath().c_str(), 0755);
    const int exitCode = runInChild([&] {
        if (!becomeUnprivileged()) return childRefused;
        const std::string file = folder.file("take.wav");
        writeFile(file, "take");
        FNPath path(file.c_str(), FNPath::fileKind);
        if (!fileSystem()->setWritable(&path, false) || modeOf(file) & 0222) return 1;
        if (fileSystem()->setWritable(&path, false)) return 2;  // already so
        const int flags = FFileStream::writeAccess | FFileStream::retryWritable;
        int code = 0;
        if (fileSystem()->openFile(&path, flags, &code) != nullptr || code != -2006) return 3;  // nobody asked
        static int asked = 0;
        static bool answer = false;
        fileSystem()->setWritableQuestion([](const FNPath*, void*) { return ++asked, answer; }, nullptr);
        if (fileSystem()->openFile(&path, flags, &code) != nullptr || asked != 1) return 4;  // the user said no
        answer = true;
        FFileStream* stream = fileSystem()->openFile(&path, flags, &code);
        fileSystem()->setWritableQuestion(nullptr, nullptr);
        if (stream == nullptr || asked != 2 || code != 0 || (modeOf(file) & 0200) == 0) return 5;
        fileSystem()->closeFile(stream);
        if (modeOf(folder.getPath()) != 0755) return 6;
        return 0;
    });
    ASSERT_NE(exitCode, childRefused);
    EXPECT_EQ(exitCode, 0);
}

TEST(FNFileSystem, FoldersExistenceAndDeletion) {
    TemporaryFolder folder;
    FNPath nested(folder.file("A/B/C").c_str(), FNPath::folderKind);
    EXPECT_TRUE(fileSystem()->createFolder(&nested));
    EXPECT_TRUE(isThere(folder.file("A/B/C")));
    FNPath asFile(folder.file("A/B/C").c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->folderExists(&asFile));
    EXPECT_TRUE(asFile.isFolder()) << "an existing folder makes the path a folder";
    FNPath fileInside(folder.file("D/E/take.wav").c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->createFolder(&fileInside));
    EXPECT_TRUE(isThere(folder.file("D/E")));
    EXPECT_FALSE(isThere(folder.file("D/E/take.wav")));

    symlink("nowhere", folder.file("dangling").c_str());
    FNPath dangling(folder.file("dangling").c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->exists(&dangling)) << "the name is taken";
    EXPECT_FALSE(fileSystem()->folderExists(&dangling));

    writeFile(folder.file("gone.wav"), "x");
    chmod(folder.file("gone.wav").c_str(), 0444);
    FNPath gone(folder.file("gone.wav").c_str(), FNPath::fileKind);
    EXPECT_TRUE(fileSystem()->deleteFile(&gone));
    EXPECT_FALSE(fileSystem()->exists(&gone));
    EXPECT_FALSE(fileSystem()->deleteFile(&gone));
}

TEST(FNFileSystem, SizesAndFormattedSizes) {
    TemporaryFolder folder;
    writeFile(folder.file("take.wav"), std::string(1536, 'x'));
    FNPath path(folder.file("take.wav").c_str(), FNPath::fileKind);
    EXPECT_EQ(fileSystem()->getFileSize(&path), 1536);
    FFileStream* stream = fileSystem()->openFile(&path, FFileStream::readAccess);
    EXPECT_EQ(fileSystem()->getStreamSize(stream), 1536);
    fileSystem()->closeFile(stream);
    FNPath missing(folder.file("none").c_str(), FNPath::fileKind);
    EXPECT_EQ(fileSystem()->getFileSize(&missing), 0);

    struct ByteCase {
        double bytes;
        const char* text;
    };
    const ByteCase byteCases[] = {
        { 512, "512 Bytes" },
        { 1024, "1024 Bytes" },
        { 1536, "1.50 KB" },
        { 2097152, "2.00 MB" },
        { 3.0 * 1024 * 1024 * 1024, "3.00 GB" },
        { 5.0 * 1024 * 1024 * 1024 * 1024, "5120.00 GB" },
    };
    CmText text;
    for (const ByteCase& c : byteCases) {
        FNFileSystem::formatByteSize(c.bytes, text);
        EXPECT_EQ(text, c.text);
    }

    struct FileCase {
        int size;
        int largestStep;
        const char* text;
    };
    const FileCase fileCases[] = {
        { 1536, 4, "1.500 kB" },
        { 1536, 1, "1.536 Bytes" },
        { 1000, 4, "1.000 Bytes" },
        { 3 * 1024 * 1024, 4, "3.000 MB" },
        { 3 * 1024 * 1024, 2, "3072.000 kB" },
    };
    for (const FileCase& c : fileCases) {
        writeFile(folder.file("sized.wav"), std::string(static_cast<std::size_t>(c.size), 'x'));
        FNPath sized(folder.file("sized.wav").c_str(), FNPath::fileKind);
        EXPECT_TRUE(fileSystem()->formatFileSize(&sized, text, c.largestStep));
        EXPECT_EQ(text, c.text) << c.size << " " << c.largestStep;
    }
    EXPECT_FALSE(fileSystem()->formatFileSize(&missing, text, 4));

    struct NameCase {
        const char* name;
        const char* result;
        bool changed;
    };
    const NameCase nameCases[] = { { "Take 1", "Take 1", false }, { "a/b\\c*d?e", "a_b_c_d_e", true } };
    for (const NameCase& c : nameCases) {
        CmText name(c.name);
        EXPECT_EQ(fileSystem()->sanitizeName(name), c.changed);
        EXPECT_EQ(name, c.result);
    }
    CmText longName(std::string(300, 'n').c_str());
    EXPECT_TRUE(fileSystem()->sanitizeName(longName));
    EXPECT_EQ(longName.getLength(), FPath::maxNameLength);
}

// stat and df, which read the same disk, are the peers.
TEST(FNFileSystem, PeerTimesAndFreeSpace) {
    TemporaryFolder folder;
    writeFile(folder.file("take.wav"), "take");
    FNPath path(folder.file("take.wav").c_str(), FNPath::fileKind);
    CmTime modified;
    CmTime created;
    ASSERT_TRUE(fileSystem()->getFileTimes(&path, &modified, &created));
    const long long statSeconds = std::stoll(runCommand("stat -c %Y " + folder.file("take.wav")));
    EXPECT_EQ(modified.getSeconds(), statSeconds + CmTime::unixEpochSeconds);
    EXPECT_LE(created.getSeconds(), modified.getSeconds() + 1);
    FNPath missing(folder.file("none").c_str(), FNPath::fileKind);
    EXPECT_FALSE(fileSystem()->getFileTimes(&missing, &modified, &created));

    std::int64_t free = 0;
    ASSERT_TRUE(fileSystem()->getFreeSpace(&path, free));
    const long long available = std::stoll(runCommand("df -B1 --output=avail " + folder.getPath() + " | tail -1"));
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(available), 256.0 * 1024 * 1024)
        << "other writers share the disk";

    CmText volume;
    EXPECT_TRUE(fileSystem()->getVolumeName(&path, volume));
    EXPECT_FALSE(fileSystem()->getVolumeName(&missing, volume));
    EXPECT_NE(fileSystem()->getVolumeSerial(&path), 0u);
    EXPECT_EQ(fileSystem()->getVolumeSerial(&missing), 0u);
}

TEST(FNFileSystem, FindFilesAndShortcuts) {
    TemporaryFolder folder;
    for (const char* sub : { "A", "A/B", "C" }) mkdir(folder.file(sub).c_str(), 0700);
    for (const char* file : { "take.wav", "A/take.wav", "A/B/take.wav", "C/other.wav", "A/Take.wav" })
        writeFile(folder.file(file), "x");
    symlink("..", folder.file("A/up").c_str());
    symlink("A/B/take.wav", folder.file("link.wav").c_str());

    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    CmLinkedList found;
    found.setOwnership(CmContainer::Ownership::owns);
    static int steps = 0;
    FNFileSystem::setLoopStep([] { ++steps; });
    fileSystem()->findFiles("take.wav", &start, &found);
    FNFileSystem::setLoopStep(nullptr);
    EXPECT_EQ(steps, 4) << "one loop step after each folder listed: the top, A, A/B and C";
    std::vector<std::string> paths;
    for (int i = 0; i < found.getCount(); ++i)
        paths.push_back(static_cast<FNPath*>(found.at(i))->fullPath().getChars());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string> { folder.file("A/B/take.wav"), folder.file("A/take.wav"),
                                                 folder.file("take.wav") }));

    CmText target;
    EXPECT_TRUE(fileSystem()->resolveShortcut(folder.file("link.wav").c_str(), target));
    EXPECT_EQ(target, folder.file("A/B/take.wav").c_str());
    EXPECT_FALSE(fileSystem()->resolveShortcut(folder.file("take.wav").c_str(), target)) << "not a link";
    FNPath link(folder.file("A/up").c_str(), FNPath::shortcutKind);
    EXPECT_TRUE(fileSystem()->resolveShortcutPath(&link));
    EXPECT_EQ(link.fullPath(), folder.file("A/..").c_str());
    EXPECT_TRUE(link.isFolder());
}
