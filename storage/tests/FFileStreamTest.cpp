#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "storage/tests/TestProgress.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;

TEST(FFileStream, CreatesWritesAndReadsBack) {
    TemporaryFolder folder;
    const std::string path = folder.file("take.bin");
    FNPath createdPath(path.c_str(), FNPath::fileKind);
    FFileStream created(&createdPath, FFileStream::readAccess | FFileStream::writeAccess);
    ASSERT_TRUE(created.open(FFileStream::createAlways));
    EXPECT_TRUE(created.isOpen());
    created.swap = 1;
    EXPECT_TRUE(created.writeInt32(0x01020304));
    EXPECT_EQ(created.writeChars(CmText("abc")), 3);
    EXPECT_EQ(created.getSize(), 7);
    EXPECT_EQ(created.tell(), 7);
    EXPECT_TRUE(created.atEnd());
    created.rewind();
    std::int32_t value = 0;
    EXPECT_TRUE(created.readInt32(value));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_FALSE(created.atEnd());
    EXPECT_EQ(created.seek(-1, FStream::fromEnd), 6);
    char last = 0;
    EXPECT_EQ(created.read(&last, 4), 1) << "a read at the end answers what is there";
    EXPECT_EQ(created.read(&last, 4), 0);
    EXPECT_FALSE(created.hasError()) << "the end of the file is no error";
    EXPECT_TRUE(created.close());
    EXPECT_EQ(contentsOf(path), std::string("\x01\x02\x03\x04"
                                            "abc",
                                            7));

    // Creating again empties the file.
    FNPath againPath(path.c_str(), FNPath::fileKind);
    FFileStream again(&againPath, FFileStream::writeAccess);
    ASSERT_TRUE(again.open(FFileStream::createAlways));
    EXPECT_EQ(again.getSize(), 0);
}

// Failures keep the first system error, mapped to the file system's codes.
TEST(FFileStream, FailuresAreRecorded) {
    TemporaryFolder folder;
    FNPath missingPath(folder.file("missing.wav").c_str(), FNPath::fileKind);
    FFileStream missing(&missingPath, FFileStream::readAccess);
    EXPECT_FALSE(missing.open(FFileStream::openExisting));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getErrorCode(), FNFileSystem::errorNotFound);
    CmText text;
    missing.getErrorText(text);
    EXPECT_EQ(text, "An unexpected error occurred. The system's description is: No such file or directory");
    missing.clearError();
    missing.getErrorText(text);
    EXPECT_EQ(text, "No error occurred.");

    FNPath onFolderPath(folder.getPath().c_str(), FNPath::fileKind);
    FFileStream onFolder(&onFolderPath, FFileStream::readAccess);
    EXPECT_FALSE(onFolder.open(FFileStream::openExisting)) << "a folder is not a file";
    EXPECT_EQ(onFolder.getErrorCode(), FNFileSystem::errorNotAllowed);

    writeFile(folder.file("read-only.txt"), "data");
    FNPath readOnlyPath(folder.file("read-only.txt").c_str(), FNPath::fileKind);
    FFileStream readOnly(&readOnlyPath, FFileStream::readAccess);
    ASSERT_TRUE(readOnly.open(FFileStream::openExisting));
    EXPECT_EQ(readOnly.write("x", 1), 0);
    const int first = readOnly.getLastError();
    EXPECT_NE(first, 0);
    EXPECT_EQ(readOnly.seek(-10, FStream::fromStart), -1);
    EXPECT_EQ(readOnly.getLastError(), first) << "only the first error is kept";
    EXPECT_EQ(readOnly.seek(0, 3), -1) << "an unknown mode";
    EXPECT_EQ(readOnly.clone(), nullptr);
}

TEST(FFileStream, ErrorCodesForSystemErrors) {
    struct Case {
        int systemError;
        int code;
    };
    const Case cases[] = {
        { 0, 0 },          { EIO, -2001 },    { ENOENT, -2002 }, { ENOTDIR, -2002 }, { ENAMETOOLONG, -2003 },
        { ENOSPC, -2004 }, { EDQUOT, -2004 }, { EROFS, -2005 },  { EACCES, -2006 },  { EPERM, -2006 },
        { EINVAL, -2000 }, { EBADF, -2000 },
    };
    for (const Case& c : cases) EXPECT_EQ(FNFileSystem::errorCodeFor(c.systemError), c.code) << c.systemError;
}

TEST(FFileStream, ReadLineSkipsLineEndsAndCutsAtTheCapacity) {
    TemporaryFolder folder;
    struct Case {
        const char* contents;
        int capacity;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "ab\r\n\nc", 16, { "ab", "c", "" } },
        { "abcdef", 4, { "abc", "ef", "" } },
        { "\r\n\r\n", 8, { "" } },
        { "one\ntwo\n", 8, { "one", "two", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        writeFile(folder.file("lines.txt"), c.contents);
        FNPath streamPath(folder.file("lines.txt").c_str(), FNPath::fileKind);
        FFileStream stream(&streamPath, FFileStream::readAccess);
        ASSERT_TRUE(stream.open(FFileStream::openExisting));
        for (const std::string& expected : c.lines) {
            char buffer[16] = {};
            EXPECT_EQ(stream.readLine(buffer, c.capacity), static_cast<int>(expected.size()));
            EXPECT_EQ(std::string(buffer), expected);
        }
    }
}

TEST(FFileStream, SetLengthKeepsThePosition) {
    TemporaryFolder folder;
    FNPath streamPath(folder.file("cut.bin").c_str(), FNPath::fileKind);
    FFileStream stream(&streamPath, FFileStream::readAccess | FFileStream::writeAccess);
    ASSERT_TRUE(stream.open(FFileStream::createAlways));
    stream.writeBytes("0123456789", 10);
    stream.seek(3, FStream::fromStart);
    EXPECT_TRUE(stream.setLength(6));
    EXPECT_EQ(stream.getSize(), 6);
    EXPECT_EQ(stream.tell(), 3);
    EXPECT_TRUE(stream.setLength(8));
    char bytes[8] = {};
    stream.rewind();
    EXPECT_EQ(stream.read(bytes, 8), 8);
    EXPECT_EQ(std::string(bytes, 8), std::string("012345\0\0", 8));
}

// Positions and sizes beyond 4 GiB are exact (the file is sparse on disk).
TEST(FFileStream, PositionsAndSizesAre64Bit) {
    TemporaryFolder folder;
    const std::int64_t beyond = 5LL * 1024 * 1024 * 1024;
    FNPath streamPath(folder.file("large.wav").c_str(), FNPath::fileKind);
    FFileStream stream(&streamPath, FFileStream::readAccess | FFileStream::writeAccess);
    ASSERT_TRUE(stream.open(FFileStream::createAlways));
    ASSERT_TRUE(stream.setLength(beyond + 8));
    EXPECT_EQ(stream.getSize(), beyond + 8);
    EXPECT_EQ(stream.seek(beyond, FStream::fromStart), beyond);
    EXPECT_TRUE(stream.writeInt64(0x1122334455667788));
    EXPECT_EQ(stream.tell(), beyond + 8);
    EXPECT_EQ(stream.remaining(), 0);
    EXPECT_EQ(stream.seek(-8, FStream::fromCurrent), beyond);
    std::int64_t value = 0;
    EXPECT_TRUE(stream.readInt64(value));
    EXPECT_EQ(value, 0x1122334455667788);
}

// The position reaches the progress dialog on every transfer and move.
TEST(FFileStream, ProgressFollowsThePosition) {
    TemporaryFolder folder;
    FNPath path(folder.file("take.bin").c_str(), FNPath::fileKind);
    FFileStream stream(&path, FFileStream::readAccess | FFileStream::writeAccess);
    ASSERT_TRUE(stream.open(FFileStream::createAlways));
    TestProgress progress;
    progress.value = 0;
    stream.setProgress(&progress);
    struct Step {
        std::function<void()> action;
        int value;
    };
    char bytes[10] = {};
    const Step steps[] = {
        { [&] { stream.write(bytes, 10); }, 10 },
        { [&] { stream.seek(4, FStream::fromStart); }, 4 },
        { [&] { stream.seek(2, FStream::fromCurrent); }, 6 },
        { [&] { stream.seek(0, FStream::fromEnd); }, 6 },
        { [&] { stream.read(bytes, 2); }, 8 },
        { [&] { stream.rewind(); }, 0 },
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(progress.value, step.value);
    }
}
