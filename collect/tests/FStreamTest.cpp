#include "collect/FMemoryStream.h"
#include "collect/FStreamCounter.h"
#include "testsupport/ReportLines.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

std::string hexOf(const char* bytes, int count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string hexOf(const FMemoryStream& stream) {
    return hexOf(stream.getData(), stream.getLength());
}

// One typed value: how python's struct module packs it, how the stream writes
// it, and whether reading the packed bytes gives the value back.
struct TypedCase {
    const char* name;
    const char* structFormat;
    const char* pythonValue;
    std::function<bool(FStream&)> write;
    std::function<bool(FStream&)> readBack;
};

std::vector<TypedCase> typedCases() {
    return {
        { "Bool", "h", "1", [](FStream& s) { return s.writeBool(true); },
          [](FStream& s) {
              bool v = false;
              return s.readBool(v) && v;
          } },
        { "Int8", "b", "-5", [](FStream& s) { return s.writeInt8(-5); },
          [](FStream& s) {
              std::int8_t v = 0;
              return s.readInt8(v) && v == -5;
          } },
        { "Char", "c", "b'Z'", [](FStream& s) { return s.writeChar('Z'); },
          [](FStream& s) {
              char v = 0;
              return s.readChar(v) && v == 'Z';
          } },
        { "Int16", "h", "-2", [](FStream& s) { return s.writeInt16(-2); },
          [](FStream& s) {
              std::int16_t v = 0;
              return s.readInt16(v) && v == -2;
          } },
        { "UInt16", "H", "0xBEEF", [](FStream& s) { return s.writeUInt16(0xBEEF); },
          [](FStream& s) {
              std::uint16_t v = 0;
              return s.readUInt16(v) && v == 0xBEEF;
          } },
        { "Int32", "i", "0x01020304", [](FStream& s) { return s.writeInt32(0x01020304); },
          [](FStream& s) {
              std::int32_t v = 0;
              return s.readInt32(v) && v == 0x01020304;
          } },
        { "Int32 negative", "i", "-123456789", [](FStream& s) { return s.writeInt32(-123456789); },
          [](FStream& s) {
              std::int32_t v = 0;
              return s.readInt32(v) && v == -123456789;
          } },
        { "UInt32", "I", "0xDEADBEEF", [](FStream& s) { return s.writeUInt32(0xDEADBEEFu); },
          [](FStream& s) {
              std::uint32_t v = 0;
              return s.readUInt32(v) && v == 0xDEADBEEFu;
          } },
        { "Long", "i", "-7", [](FStream& s) { return s.writeLong(-7); },
          [](FStream& s) {
              std::int32_t v = 0;
              return s.readLong(v) && v == -7;
          } },
        { "Int64", "q", "0x0102030405060708", [](FStream& s) { return s.writeInt64(0x0102030405060708); },
          [](FStream& s) {
              std::int64_t v = 0;
              return s.readInt64(v) && v == 0x0102030405060708;
          } },
        { "Int64 negative", "q", "-2", [](FStream& s) { return s.writeInt64(-2); },
          [](FStream& s) {
              std::int64_t v = 0;
              return s.readInt64(v) && v == -2;
          } },
        { "Float", "f", "-1.5", [](FStream& s) { return s.writeFloat(-1.5f); },
          [](FStream& s) {
              float v = 0;
              return s.readFloat(v) && v == -1.5f;
          } },
        { "Double", "d", "1.0", [](FStream& s) { return s.writeDouble(1.0); },
          [](FStream& s) {
              double v = 0;
              return s.readDouble(v) && v == 1.0;
          } },
        { "Double fraction", "d", "0.1", [](FStream& s) { return s.writeDouble(0.1); },
          [](FStream& s) {
              double v = 0;
              return s.readDouble(v) && v == 0.1;
          } },
    };
}

std::vector<char> bytesOfHex(const std::string& hex) {
    std::vector<char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

// Every typed value in both byte orders against python's struct module: what
// the stream writes equals what struct packs, and what struct packs reads back.
TEST(FStreamPeer, TypedValuesMatchPythonStructInBothByteOrders) {
    const std::vector<TypedCase> cases = typedCases();
    std::string program = "import struct\n";
    for (const TypedCase& c : cases)
        program += std::string("print(struct.pack('<") + c.structFormat + "', " + c.pythonValue + ").hex(), " +
                   "struct.pack('>" + c.structFormat + "', " + c.pythonValue + ").hex())\n";
    const std::vector<std::string> lines = testsupport::linesOf(runCommand("python3 -c \"" + program + "\""));
    ASSERT_EQ(lines.size(), cases.size()) << "python3 did not answer";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::istringstream line(lines[i]);
        std::array<std::string, 2> expected;
        line >> expected[0] >> expected[1];
        for (std::int16_t swap : { 0, 1 }) {
            SCOPED_TRACE(std::string(cases[i].name) + (swap ? " big-endian" : " little-endian"));
            FMemoryStream written;
            written.swap = swap;
            EXPECT_TRUE(cases[i].write(written));
            EXPECT_EQ(hexOf(written), expected[swap]);

            std::vector<char> packed = bytesOfHex(expected[swap]);
            FMemoryStream reader(packed.data(), static_cast<int>(packed.size()));
            reader.swap = swap;
            EXPECT_TRUE(cases[i].readBack(reader));
            EXPECT_FALSE(cases[i].readBack(reader)) << "a typed read at the end answers false";
        }
    }
}

// od decodes a file the stream wrote, in the byte order the flag chose.
TEST(FStreamPeer, OdDecodesWhatTheStreamWrote) {
    TemporaryFolder folder;
    const std::int32_t ints[] = { 1, -2, 0x01020304, INT32_MIN };
    const double doubles[] = { 1.0, -0.25 };
    for (std::int16_t swap : { 0, 1 }) {
        FMemoryStream stream;
        stream.swap = swap;
        ASSERT_TRUE(stream.writeInt32s(ints, 4));
        ASSERT_TRUE(stream.writeDoubles(doubles, 2));
        const std::string path = folder.file(swap ? "big" : "little");
        std::ofstream(path, std::ios::binary).write(stream.getData(), stream.getLength());

        const std::string endian = swap ? "big" : "little";
        EXPECT_EQ(runCommand("od -An -v -t d4 -N 16 --endian=" + endian + " " + path + " | xargs"),
                  "1 -2 16909060 -2147483648\n");
        EXPECT_EQ(runCommand("od -An -v -t f8 -j 16 --endian=" + endian + " " + path + " | xargs"), "1 -0.25\n");
    }
}

TEST(FStream, SwapFlagDecidesTheOrderOfTheBytes) {
    FMemoryStream little;
    little.writeInt32(0x01020304);
    EXPECT_EQ(hexOf(little), "04030201");
    FMemoryStream big;
    big.swap = 1;
    big.writeInt32(0x01020304);
    big.writeDouble(1.0);
    EXPECT_EQ(hexOf(big), "010203043ff0000000000000");

    // Any non-zero int16 reads as true; raw bytes are never swapped.
    char stored[] = { 0, 2, 'a', 'b' };
    FMemoryStream reader(stored, 4);
    reader.swap = 1;
    bool value = false;
    EXPECT_TRUE(reader.readBool(value));
    EXPECT_TRUE(value);
    char raw[2] = {};
    EXPECT_TRUE(reader.readBytes(raw, 2));
    EXPECT_EQ(std::string(raw, 2), "ab");
    EXPECT_FALSE(reader.readBytes(raw, 1));
}

TEST(FStream, ArrayFormsStopAtTheFirstFailingElement) {
    char stored[10] = {};
    FMemoryStream reader(stored, 10);
    std::int32_t values[3] = { 7, 7, 7 };
    EXPECT_FALSE(reader.readInt32s(values, 3));
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(reader.tell(), 10);

    FMemoryStream block;
    const std::int16_t shorts[] = { 1, 2, 3 };
    EXPECT_EQ(block.writeBlock(shorts, 2, 3), 6);
    block.rewind();
    std::int16_t back[3] = {};
    EXPECT_EQ(block.readBlock(back, 2, 4), 6);
    EXPECT_EQ(back[2], 3);
}

TEST(FStream, CountedTexts) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeCString(nullptr);
    stream.writeCString("");
    stream.writeCString("abc");
    EXPECT_EQ(hexOf(stream), "00000000"
                             "0000000100"
                             "0000000461626300");

    stream.rewind();
    EXPECT_EQ(stream.readNewBuffer(), nullptr);
    EXPECT_EQ(stream.tell(), 4);
    EXPECT_STREQ(stream.readNewBuffer().get(), "");
    EXPECT_STREQ(stream.readNewBuffer().get(), "abc");
}

// Counts of 0 or less consume only the count; a count beyond the stream's end
// is refused before anything is allocated; a stored text without its NUL still
// comes back terminated.
TEST(FStream, NewBufferRefusesCountsTheStreamCannotHold) {
    struct Case {
        const char* name;
        std::int32_t count;
        const char* bytes;
        bool read;
        std::int64_t positionAfter;
    };
    const Case cases[] = {
        { "zero", 0, "xyz", false, 4 },          { "negative", -5, "xyz", false, 4 },
        { "huge", 0x7FFFFFFF, "xyz", false, 4 }, { "one past the end", 4, "xyz", false, 4 },
        { "no NUL stored", 3, "xyz", true, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMemoryStream stream;
        stream.writeInt32(c.count);
        stream.writeBytes(c.bytes, 3);
        stream.rewind();
        auto block = stream.readNewBuffer();
        EXPECT_EQ(block != nullptr, c.read);
        if (block) {
            EXPECT_STREQ(block.get(), "xy");
        }
        EXPECT_EQ(stream.tell(), c.positionAfter);
    }
}

// A stream that records the sizes of the single transfers it serves.
class RecordingStream : public FMemoryStream {
public:
    int read(void* destination, int count) override {
        reads.push_back(count);
        return FMemoryStream::read(destination, count);
    }
    std::vector<int> reads;
};

TEST(FStream, CopyMovesPiecesOfEightThenSingleBytes) {
    RecordingStream source;
    source.writeBytes("0123456789A", 11);
    source.rewind();
    FMemoryStream target;
    EXPECT_TRUE(target.copyFrom(&source, 11));
    EXPECT_EQ(source.reads, (std::vector<int> { 8, 1, 1, 1 }));
    EXPECT_EQ(std::string(target.getData(), 11), "0123456789A");

    source.rewind();
    FMemoryStream shortTarget;
    EXPECT_FALSE(source.copyTo(&shortTarget, 20)) << "a source that runs dry is reported";
    EXPECT_EQ(shortTarget.getLength(), 11);
}

TEST(FStreamCounter, CountsWithoutStoring) {
    FStreamCounter counter;
    EXPECT_EQ(counter.read(nullptr, 5), 0);
    counter.writeInt32(1);
    counter.writeDouble(2);
    EXPECT_EQ(counter.getCountedSize(), 12);
    EXPECT_EQ(counter.seek(5, FStream::fromEnd), 7) << "mode 2 counts back from the counted size";
    EXPECT_EQ(counter.seek(-20, FStream::fromCurrent), 0) << "never below 0";
    EXPECT_EQ(counter.seek(30, FStream::fromStart), 30);
    EXPECT_EQ(counter.getCountedSize(), 30) << "seeking beyond raises the counted size";
    EXPECT_EQ(counter.seek(1, 7), -1);
    EXPECT_EQ(counter.tell(), 30);

    auto* copy = static_cast<FStreamCounter*>(counter.clone());
    EXPECT_EQ(copy->getCountedSize(), 30);
    EXPECT_EQ(copy->tell(), 30);
    copy->release();

    counter.rewind();
    EXPECT_EQ(counter.getCountedSize(), 0);
    EXPECT_EQ(counter.tell(), 0);
}
