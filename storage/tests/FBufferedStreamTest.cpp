#include "storage/FBufferedStream.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FBlockStreamReader.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::TemporaryFolder;

namespace {

// A memory stream that records every transfer it serves: where it happened and
// how many bytes it moved.
class RecordingStream : public FMemoryStream {
public:
    struct Transfer {
        std::int64_t at;
        std::string bytes;
        bool operator==(const Transfer&) const = default;
    };

    explicit RecordingStream(const std::string& contents = "") {
        FMemoryStream::write(contents.data(), static_cast<int>(contents.size()));
        rewind();
    }
    int read(void* destination, int count) override {
        const std::int64_t at = tell();
        const int got = FMemoryStream::read(destination, count);
        reads.push_back(
            { at, std::string(static_cast<char*>(destination), static_cast<std::size_t>(std::max(got, 0))) });
        return got;
    }
    int write(const void* source, int count) override {
        writes.push_back({ tell(), std::string(static_cast<const char*>(source), static_cast<std::size_t>(count)) });
        return FMemoryStream::write(source, count);
    }
    std::string contents() const { return std::string(getData(), static_cast<std::size_t>(getLength())); }

    std::vector<Transfer> reads;
    std::vector<Transfer> writes;
};

const std::string twentyBytes = "ABCDEFGHIJKLMNOPQRST";

}  // namespace

TEST(FBufferedStream, ReadsEndWhereTheDataEnds) {
    FSharedHolder<RecordingStream> file(new RecordingStream(twentyBytes));
    FBufferedStream stream(file.get(), 16, false);
    ASSERT_TRUE(stream.isValid());
    EXPECT_EQ(stream.seek(16, FStream::fromStart), 16);
    char bytes[8] = {};
    EXPECT_EQ(stream.read(bytes, 8), 4);
    EXPECT_EQ(std::string(bytes, 4), "QRST");
    EXPECT_EQ(stream.tell(), 20);
    EXPECT_EQ(stream.read(bytes, 8), 0);
    EXPECT_EQ(stream.remaining(), 0);
}

TEST(FBufferedStream, ReadsCrossBlockBoundaries) {
    FSharedHolder<RecordingStream> file(new RecordingStream(twentyBytes));
    FBufferedStream stream(file.get(), 16, false);
    stream.seek(14, FStream::fromStart);
    char bytes[3] = {};
    EXPECT_EQ(stream.read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "OPQ");
    const std::vector<RecordingStream::Transfer> blocks = { { 0, twentyBytes.substr(0, 16) }, { 16, "QRST" } };
    EXPECT_EQ(file->reads, blocks) << "one whole-block read per block";

    // Small reads inside a block come from the buffer.
    stream.seek(16, FStream::fromStart);
    EXPECT_EQ(stream.read(bytes, 2), 2);
    EXPECT_EQ(file->reads.size(), 2u);
    // A read larger than a block goes straight to the wrapped stream.
    std::string large(18, '\0');
    stream.rewind();
    EXPECT_EQ(stream.read(large.data(), 18), 18);
    EXPECT_EQ(large, twentyBytes.substr(0, 18));
    EXPECT_EQ(stream.tell(), 18);
}

TEST(FBufferedStream, PatchesAreWrittenBackOnce) {
    FSharedHolder<RecordingStream> file(new RecordingStream);
    FBufferedStream stream(file.get(), 16, true);
    stream.writeBytes("0123456789", 10);
    stream.seek(4, FStream::fromStart);
    stream.writeBytes("abcd", 4);
    EXPECT_TRUE(file->writes.empty());
    EXPECT_EQ(stream.seek(3, FStream::fromEnd), 8) << "mode 2 changes nothing";
    stream.flush();
    const std::vector<RecordingStream::Transfer> once = { { 0, "0123abcd89" } };
    EXPECT_EQ(file->writes, once);
    EXPECT_EQ(file->tell(), 8) << "the wrapped stream stands at the position";
}

// A write that would leave never-written bytes inside the pending run writes
// the run back first, so the file keeps its own bytes in the gap.
TEST(FBufferedStream, GapsNeverReachTheFile) {
    FSharedHolder<RecordingStream> file(new RecordingStream("................"));
    FBufferedStream stream(file.get(), 16, true);
    stream.seek(8, FStream::fromStart);
    stream.writeBytes("XY", 2);
    stream.seek(0, FStream::fromStart);
    stream.writeBytes("ab", 2);
    stream.seek(13, FStream::fromStart);
    stream.writeBytes("Z", 1);
    stream.flush();
    EXPECT_EQ(file->contents(), "ab......XY...Z..");
}

TEST(FBufferedStream, SequentialWritesBecomeWholeBlocks) {
    FSharedHolder<RecordingStream> file(new RecordingStream);
    file->swap = 1;
    FBufferedStream stream(file.get(), 16, true);
    EXPECT_EQ(stream.swap, 1) << "the wrapped stream's byte order";
    for (std::int32_t value = 0; value < 10; ++value) stream.writeInt32(value);
    stream.flush();
    ASSERT_EQ(file->writes.size(), 3u);
    EXPECT_EQ(file->writes[0].bytes.size(), 16u);
    EXPECT_EQ(file->writes[2].bytes.size(), 8u);
    EXPECT_EQ(stream.getSize(), 40);

    // A writable stream reads what it wrote: pending bytes go back first.
    stream.writeInt32(10);
    stream.seek(40, FStream::fromStart);
    std::int32_t value = 0;
    EXPECT_TRUE(stream.readInt32(value));
    EXPECT_EQ(value, 10);
    EXPECT_EQ(stream.read(&value, 4), 0);
}

TEST(FBufferedStream, WithoutWrappedStreamOrBlock) {
    FBufferedStream empty;
    char byte = 0;
    EXPECT_EQ(empty.read(&byte, 1), 0);
    EXPECT_EQ(empty.write(&byte, 1), 0);
    EXPECT_FALSE(empty.isValid());

    FSharedHolder<RecordingStream> file(new RecordingStream(twentyBytes));
    {
        FBufferedStream readOnly(file.get(), 16, false);
        EXPECT_EQ(file->getRefCount(), 2) << "the wrapped stream is retained";
        EXPECT_EQ(readOnly.write("x", 1), 0) << "a read-only stream writes nothing";
        EXPECT_EQ(readOnly.seek(-1, FStream::fromStart), -1);
        EXPECT_EQ(readOnly.clone(), nullptr);
    }
    EXPECT_EQ(file->getRefCount(), 1);
}

// Through a real file: written in blocks of 1 MiB, read back in blocks of 64 KiB.
TEST(FBufferedStream, OverAFile) {
    TemporaryFolder folder;
    const std::string path = folder.file("blocks.bin");
    FNPath filePath(path.c_str(), FNPath::fileKind);
    FSharedHolder<FFileStream> file(new FFileStream(&filePath, FFileStream::readAccess | FFileStream::writeAccess));
    ASSERT_TRUE(file->open(FFileStream::createAlways));
    file->swap = 1;
    {
        FBufferedStream writer(file.get(), FBufferedStream::writeBlockSize, true);
        for (std::int32_t value = 0; value < 300000; ++value) writer.writeInt32(value * 7);
        writer.seek(4, FStream::fromStart);
        writer.writeInt32(-1);
        writer.flush();
    }
    EXPECT_EQ(file->getSize(), 1200000);
    file->rewind();
    FBufferedStream reader(file.get(), FBufferedStream::readBlockSize, false);
    bool same = true;
    for (std::int32_t expected = 0; expected < 300000; ++expected) {
        std::int32_t value = 0;
        same = reader.readInt32(value) && value == (expected == 1 ? -1 : expected * 7) && same;
    }
    EXPECT_TRUE(same);
    EXPECT_FALSE(file->hasError());
}

TEST(FBlockStreamReader, ReadsWholeBlocksDirectlyAndBuffersTheRest) {
    std::string pattern;
    for (int i = 0; i < 1000; ++i) pattern += static_cast<char>('a' + i % 26);
    FSharedHolder<RecordingStream> file(new RecordingStream(pattern));
    FBlockStreamReader reader(file.get(), 16);
    std::int64_t at = 0;
    for (int size : { 3, 16, 40, 1, 5, 100, 7 }) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        EXPECT_EQ(reader.read(bytes.data(), size), size);
        EXPECT_EQ(bytes, pattern.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size)));
        at += size;
        EXPECT_EQ(reader.tell(), at);
    }
    // 40 bytes: the 13 buffered ones, one direct block of 16, then one buffered block.
    EXPECT_EQ(file->reads[2].bytes.size(), 16u);
    EXPECT_EQ(file->reads[2].at, 16 + 16);

    std::string rest(2000, '\0');
    EXPECT_EQ(reader.read(rest.data(), 2000), 1000 - at);
    EXPECT_EQ(reader.tell(), 1000);
    EXPECT_EQ(reader.write("x", 1), 0);
}

TEST(FBlockStreamReader, SeeksInsideTheBufferWithoutTheWrappedStream) {
    std::string pattern;
    for (int i = 0; i < 100; ++i) pattern += static_cast<char>('0' + i % 10);
    FSharedHolder<RecordingStream> file(new RecordingStream(pattern));
    FBlockStreamReader reader(file.get(), 16);
    char bytes[4] = {};
    reader.read(bytes, 4);  // buffers 0..15
    const std::size_t readsBefore = file->reads.size();
    EXPECT_EQ(reader.seek(-4, FStream::fromCurrent), 0);
    EXPECT_EQ(reader.seek(15, FStream::fromStart), 15);
    EXPECT_EQ(file->reads.size(), readsBefore);
    EXPECT_EQ(file->tell(), 16) << "the wrapped stream has not moved";
    reader.read(bytes, 1);
    EXPECT_EQ(bytes[0], '5');

    EXPECT_EQ(reader.seek(50, FStream::fromStart), 50);
    reader.read(bytes, 2);
    EXPECT_EQ(std::string(bytes, 2), "01");
    EXPECT_EQ(reader.seek(0, FStream::fromEnd), -1);
    EXPECT_EQ(reader.seek(-100, FStream::fromCurrent), -1);

    file->seek(90, FStream::fromStart);
    reader.flush();
    EXPECT_EQ(reader.tell(), 90);
    reader.read(bytes, 1);
    EXPECT_EQ(bytes[0], '0');
}
