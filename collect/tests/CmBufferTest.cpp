#include "collect/CmBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string used(const CmBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getLength());
}

bool allBytesAre(const CmBuffer& buffer, std::uint32_t from, std::uint32_t to, std::uint8_t value) {
    for (std::uint32_t i = from; i < to; ++i)
        if (buffer.getData()[i] != value) return false;
    return true;
}

TEST(CmBuffer, AppendsGrowByTheStep) {
    CmBuffer buffer;
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_TRUE(buffer.appendByte('a'));
    EXPECT_EQ(buffer.getSize(), 4096u);
    EXPECT_EQ(buffer.getLength(), 1u);
    // The slack past the length is zero, never what the heap had there.
    EXPECT_TRUE(allBytesAre(buffer, 1, buffer.getSize(), 0));

    const std::string block(5000, 'b');
    EXPECT_TRUE(buffer.appendBytes(block.data(), 5000));
    EXPECT_EQ(buffer.getSize(), 4096u + 4096u + 5000u);  // size + step + n beats length + n
    EXPECT_EQ(buffer.getLength(), 5001u);
    EXPECT_TRUE(allBytesAre(buffer, 5001, buffer.getSize(), 0));

    CmBuffer exact;
    exact.resize(10);
    EXPECT_TRUE(exact.appendBytes(block.data(), 10));
    EXPECT_EQ(exact.getSize(), 10u);  // it fitted: no growth
    EXPECT_TRUE(exact.appendString("xy"));
    EXPECT_EQ(exact.getSize(), 10u + 4096u + 2u);
    EXPECT_EQ(used(exact), std::string(10, 'b') + "xy");
    EXPECT_FALSE(exact.appendString(nullptr));
    EXPECT_FALSE(exact.appendBytes(nullptr, 1));
}

TEST(CmBuffer, ResizeKeepsContentsAndZeroesWhatItAdds) {
    CmBuffer buffer(8, 0xAB);
    EXPECT_EQ(buffer.getSize(), 8u);
    EXPECT_EQ(buffer.getLength(), 0u);
    ASSERT_TRUE(buffer.setLength(8));
    EXPECT_FALSE(buffer.setLength(9));
    EXPECT_EQ(buffer.resize(12), 12u);
    EXPECT_TRUE(allBytesAre(buffer, 0, 8, 0xAB));
    EXPECT_TRUE(allBytesAre(buffer, 8, 12, 0));
    EXPECT_EQ(buffer.resize(4), 4u);
    EXPECT_EQ(buffer.getLength(), 4u);  // cut to the size
    buffer.reserve(2);
    EXPECT_EQ(buffer.getSize(), 4u);

    EXPECT_EQ(buffer.resizeFilled(6, 0x11, false), 6u);
    EXPECT_TRUE(allBytesAre(buffer, 0, 4, 0xAB));
    EXPECT_TRUE(allBytesAre(buffer, 4, 6, 0x11));
    buffer.resizeFilled(3, 0x22, true);
    EXPECT_TRUE(allBytesAre(buffer, 0, 3, 0x22));
    EXPECT_EQ(buffer.resize(0), 0u);
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getLength(), 0u);
}

TEST(CmBuffer, MovesAndInsertsInsideTheBlock) {
    CmBuffer buffer("abcdef", 6);
    buffer.setLength(6);
    EXPECT_TRUE(buffer.moveBytes(0, 2, 4));  // overlapping, upwards
    EXPECT_EQ(used(buffer), "ababcd");
    EXPECT_TRUE(buffer.moveBytes(2, 0, 4));  // overlapping, downwards
    EXPECT_EQ(used(buffer), "abcdcd");
    EXPECT_FALSE(buffer.moveBytes(4, 0, 3));  // past the block
    EXPECT_FALSE(buffer.moveBytes(0, 1, 0));
    EXPECT_TRUE(buffer.moveBytes(0, 6, 2));  // grows to 8
    EXPECT_EQ(buffer.getSize(), 8u);
    EXPECT_EQ(buffer.getLength(), 6u);

    EXPECT_TRUE(buffer.insertZeros(2));
    EXPECT_EQ(buffer.getSize(), 10u);
    EXPECT_EQ(buffer.getLength(), 8u);
    EXPECT_EQ(std::memcmp(buffer.getData(), "\0\0abcdcdab", 10), 0);
}

TEST(CmBuffer, ByteAtPastTheBlockAnswersAFreshZero) {
    CmBuffer buffer("xyz", 3);
    EXPECT_EQ(*buffer.byteAt(2), 'z');
    std::uint8_t* outside = buffer.byteAt(3);
    EXPECT_EQ(*outside, 0);
    *outside = 7;
    EXPECT_EQ(*buffer.byteAt(100), 0);
}

TEST(CmBuffer, CopiesCompareAndDetach) {
    CmBuffer buffer("hello", 5);
    buffer.setLength(3);
    CmBuffer copy(buffer);
    EXPECT_EQ(copy.getSize(), 5u);
    EXPECT_EQ(copy.getLength(), 3u);
    EXPECT_EQ(copy.getGrowStep(), CmBuffer::defaultGrowStep);
    EXPECT_TRUE(copy.equalBytes(&buffer));
    EXPECT_TRUE(copy.isEqual(&buffer));
    EXPECT_TRUE(buffer.equalBytes(&buffer));
    // Equality looks at every allocated byte, not at the length.
    copy.getData()[4] = '!';
    EXPECT_FALSE(copy.isEqual(&buffer));
    CmBuffer shorter("hell", 4);
    EXPECT_FALSE(shorter.equalBytes(&buffer));
    CmObject plain;
    EXPECT_FALSE(buffer.isEqual(&plain));

    CmObject* cloned = buffer.clone();
    EXPECT_TRUE(cloned->isEqual(&buffer));
    cloned->release();

    copy.assign(&buffer);
    EXPECT_TRUE(copy.isEqual(&buffer));
    std::uint8_t* block = copy.detach();
    EXPECT_EQ(copy.getSize(), 0u);
    EXPECT_EQ(copy.getData(), nullptr);
    EXPECT_EQ(std::memcmp(block, "hello", 5), 0);
    std::free(block);
}

}  // namespace
