#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(FMemoryStream, GrowsInStepsOf4096) {
    FMemoryStream stream;
    EXPECT_EQ(stream.getData(), nullptr);
    stream.writeInt8(1);
    EXPECT_EQ(stream.getCapacity(), 4096);
    EXPECT_EQ(stream.getLength(), 1);
    EXPECT_EQ(stream.tell(), 1);

    FMemoryStream large;
    const std::string bytes(5000, 'x');
    EXPECT_EQ(large.write(bytes.data(), 5000), 5000);
    EXPECT_EQ(large.getCapacity(), 8192);
    EXPECT_TRUE(large.reserve(8193));
    EXPECT_EQ(large.getCapacity(), 12288);
    EXPECT_EQ(large.getLength(), 5000);
}

TEST(FMemoryStream, ReadsStopAtTheLength) {
    FMemoryStream stream;
    stream.writeBytes("abcdef", 6);
    EXPECT_EQ(stream.seek(2, FStream::fromStart), 2);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8), 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(stream.read(buffer, 8), 0);

    EXPECT_EQ(stream.seek(3, FStream::fromEnd), 6) << "mode 2 never goes beyond the length";
    EXPECT_EQ(stream.seek(-2, FStream::fromEnd), 4);
    EXPECT_EQ(stream.seek(-1, FStream::fromCurrent), 3);
    EXPECT_EQ(stream.seek(9, 5), 3) << "an unknown mode leaves the position";

    EXPECT_EQ(stream.seek(-4, FStream::fromStart), -4);
    EXPECT_EQ(stream.read(buffer, 2), 0) << "a negative position reads nothing";
    EXPECT_EQ(stream.write("z", 1), 0) << "nor writes";
}

// A gap left by seeking past the end reads as zeros, never as old heap contents.
TEST(FMemoryStream, GapsAreZeroed) {
    FMemoryStream stream;
    stream.writeBytes("ab", 2);
    stream.seek(6, FStream::fromStart);
    stream.writeBytes("c", 1);
    EXPECT_EQ(stream.getLength(), 7);
    EXPECT_EQ(std::memcmp(stream.getData(), "ab\0\0\0\0c", 7), 0);
}

// A stream on a given buffer writes up to the buffer's end and no further.
TEST(FMemoryStream, GivenBufferNeverGrows) {
    char buffer[6] = "hello";
    FMemoryStream stream(buffer, 4);
    EXPECT_EQ(stream.getLength(), 4);
    EXPECT_EQ(stream.getHandle(), nullptr);
    stream.seek(2, FStream::fromStart);
    EXPECT_EQ(stream.write("XYZ", 3), 2);
    EXPECT_STREQ(buffer, "heXYo");
    EXPECT_EQ(stream.write("Q", 1), 0);
    EXPECT_FALSE(stream.reserve(5));
    EXPECT_EQ(stream.detachHandle(), nullptr);
}

TEST(FMemoryStream, ShrinkTruncateAndDetach) {
    FMemoryStream stream;
    stream.writeBytes("abcdef", 6);
    stream.seek(4, FStream::fromStart);
    EXPECT_TRUE(stream.truncateAtPosition());
    EXPECT_EQ(stream.getLength(), 4);
    EXPECT_EQ(stream.getCapacity(), 4);

    void* block = stream.detachHandle();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    std::free(block);
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_EQ(stream.getCapacity(), 0);
    EXPECT_EQ(stream.getLength(), 4) << "the receiver can still ask how long the block is";

    stream.seek(0, FStream::fromStart);
    EXPECT_TRUE(stream.truncateAtPosition());
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_TRUE(stream.reserve(0));
    EXPECT_EQ(stream.getLength(), 0);
}

TEST(FMemoryStream, CloneCopiesTheBytes) {
    char buffer[] = "xyz";
    FMemoryStream onBuffer(buffer, 3);
    onBuffer.swap = 1;
    onBuffer.seek(1, FStream::fromStart);
    auto* copy = static_cast<FMemoryStream*>(onBuffer.clone());
    EXPECT_NE(copy->getData(), buffer);
    EXPECT_EQ(std::string(copy->getData(), 3), "xyz");
    EXPECT_EQ(copy->tell(), 1);
    EXPECT_EQ(copy->swap, 1);
    copy->writeBytes("Q", 1);
    EXPECT_STREQ(buffer, "xyz");
    copy->release();
}

TEST(FMemoryStream, ArchivedFormKeepsLengthAndBytes) {
    FMemoryStream original;
    original.writeBytes("payload", 7);
    FMemoryStream empty;
    FMemoryStream file;
    file.swap = 1;
    {
        FStreamArchive writer(&file, true);
        EXPECT_TRUE(original.writeTo(&writer));
        EXPECT_TRUE(empty.writeTo(&writer));
    }
    EXPECT_EQ(std::memcmp(file.getData(), "\0\0\0\x07payload\0\0\0\0", 15), 0);

    file.rewind();
    FStreamArchive reader(&file, false);
    FMemoryStream back;
    back.writeBytes("old contents", 12);
    EXPECT_TRUE(back.readFrom(&reader));
    EXPECT_EQ(back.getLength(), 7);
    EXPECT_EQ(back.tell(), 0);
    EXPECT_EQ(std::string(back.getData(), 7), "payload");
    FMemoryStream none;
    EXPECT_TRUE(none.readFrom(&reader));
    EXPECT_EQ(none.getLength(), 0);
}

// Stored counts are checked against the archive's stream before the block grows.
TEST(FMemoryStream, ArchivedFormRefusesCountsBeyondTheStream) {
    for (std::int32_t count : { -1, 8, 0x7FFFFFFF }) {
        FMemoryStream file;
        file.writeInt32(count);
        file.writeBytes("1234567", 7);
        file.rewind();
        FStreamArchive reader(&file, false);
        FMemoryStream back;
        EXPECT_FALSE(back.readFrom(&reader)) << count;
        EXPECT_EQ(back.getCapacity(), 0) << count;
    }
}
