#include "audiocodec/MP3FhDecoder.h"
#include "audiocodec/MPEGDecoder.h"

#include "collect/FMemoryStream.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<char> mpegDecoderTestFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Everything the decoder gives, read in the file handler's 65536-byte requests.
std::vector<char> decodeAll(MPEGDecoder& decoder, std::vector<char>& coded) {
    FMemoryStream input(coded.data(), static_cast<int>(coded.size()));
    EXPECT_TRUE(decoder.open(&input, nullptr, 0));
    std::vector<char> samples;
    std::vector<char> block(AudioDecoder::readBlockSize);
    for (int got; (got = decoder.read(block.data(), static_cast<int>(block.size()))) > 0;)
        samples.insert(samples.end(), block.begin(), block.begin() + got);
    EXPECT_EQ(decoder.tell(), static_cast<std::int64_t>(samples.size()));
    decoder.close();
    return samples;
}

class MPEGDecoderPeerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.getPath().empty());
        source = folder.file("source.wav");
        testsupport::runCommand("sox -n -r 44100 -c 2 -b 16 " + source +
                                " synth 3 sine 440 sine 660 vol 0.5 2>/dev/null");
    }

    // The peer decoder's raw 16-bit output, encoder delay and padding kept.
    std::string peerDecode(const std::string& path) {
        return testsupport::runCommand("mpg123 -q --no-gapless -s " + path + " 2>/dev/null");
    }

    testsupport::TemporaryFolder folder;
    std::string source;
};

struct EncodedCase {
    const char* name;
    const char* command;  // %s: source, then target
};

TEST_F(MPEGDecoderPeerTest, DecodesAsThePeerDoes) {
    const EncodedCase cases[] = {
        { "cbr_info.mp3", "lame --quiet -b 128 SRC DST" },
        { "vbr_xing.mp3", "lame --quiet -V 2 SRC DST" },
        { "vbr_no_tag.mp3", "lame --quiet -V 2 -t SRC DST" },
        { "crc.mp3", "lame --quiet -p SRC DST" },
        { "mpeg25.mp3", "lame --quiet --resample 8 SRC DST" },
        { "id3v2.mp3", "lame --quiet --tt Title --ta Artist --add-id3v2 --pad-id3v2-size 3000 SRC DST" },
        { "layer2.mp2", "ffmpeg -loglevel error -y -i SRC -c:a mp2 -b:a 192k DST" },
    };
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder.file(c.name);
        std::string command = c.command;
        command.replace(command.find("SRC"), 3, source);
        command.replace(command.find("DST"), 3, target);
        testsupport::runCommand(command + " 2>/dev/null");
        std::vector<char> coded = mpegDecoderTestFileBytes(target);
        ASSERT_GT(coded.size(), 1000u);
        const std::string expected = peerDecode(target);
        ASSERT_GT(expected.size(), 10000u);

        MPEGDecoder mpeg;
        std::vector<char> decoded = decodeAll(mpeg, coded);
        EXPECT_EQ(decoded.size(), expected.size());
        EXPECT_TRUE(std::string(decoded.begin(), decoded.end()) == expected);

        MP3FhDecoder layer3;
        decoded = decodeAll(layer3, coded);
        EXPECT_EQ(decoded.size(), expected.size());
        EXPECT_TRUE(std::string(decoded.begin(), decoded.end()) == expected);
    }
}

// Two decoders reading in turn keep apart: each has its own decoding state.
TEST_F(MPEGDecoderPeerTest, DecodersInterleavedKeepTheirOwnState) {
    const std::string a = folder.file("a.mp3");
    const std::string b = folder.file("b.mp3");
    testsupport::runCommand("lame --quiet -b 128 " + source + " " + a + " 2>/dev/null");
    testsupport::runCommand("lame --quiet -b 64 -m m " + source + " " + b + " 2>/dev/null");
    std::vector<char> codedA = mpegDecoderTestFileBytes(a);
    std::vector<char> codedB = mpegDecoderTestFileBytes(b);
    FMemoryStream inputA(codedA.data(), static_cast<int>(codedA.size()));
    FMemoryStream inputB(codedB.data(), static_cast<int>(codedB.size()));
    MPEGDecoder first;
    MPEGDecoder second;
    ASSERT_TRUE(first.open(&inputA, nullptr, 0));
    ASSERT_TRUE(second.open(&inputB, nullptr, 0));
    std::string outA;
    std::string outB;
    std::vector<char> block(4096);
    for (bool more = true; more;) {
        const int gotA = first.read(block.data(), static_cast<int>(block.size()));
        outA.append(block.data(), static_cast<std::size_t>(std::max(gotA, 0)));
        const int gotB = second.read(block.data(), static_cast<int>(block.size()));
        outB.append(block.data(), static_cast<std::size_t>(std::max(gotB, 0)));
        more = gotA > 0 || gotB > 0;
    }
    first.close();
    second.close();
    EXPECT_TRUE(outA == peerDecode(a));
    EXPECT_TRUE(outB == peerDecode(b));
}

// After the input is moved back to the start, a flush makes the decoder begin anew.
TEST_F(MPEGDecoderPeerTest, FlushAfterRepositioningStartsOver) {
    const std::string target = folder.file("again.mp3");
    testsupport::runCommand("lame --quiet -b 128 " + source + " " + target + " 2>/dev/null");
    std::vector<char> coded = mpegDecoderTestFileBytes(target);
    FMemoryStream input(coded.data(), static_cast<int>(coded.size()));
    MP3FhDecoder decoder;
    ASSERT_TRUE(decoder.open(&input, nullptr, 0));
    std::vector<char> block(65536);
    ASSERT_GT(decoder.read(block.data(), static_cast<int>(block.size())), 0);
    ASSERT_GT(decoder.read(block.data(), static_cast<int>(block.size())), 0);
    input.rewind();
    decoder.flush();
    EXPECT_EQ(decoder.tell(), 0);
    std::string again;
    for (int got; (got = decoder.read(block.data(), static_cast<int>(block.size()))) > 0;)
        again.append(block.data(), static_cast<std::size_t>(got));
    decoder.close();
    EXPECT_TRUE(again == peerDecode(target));
}

// A leading ID3 version 2 tag of 20000 bytes: the tag with its header, and its
// footer when flagged, never reaches the decoder, which gets the first frame byte first.
TEST_F(MPEGDecoderPeerTest, LeadingTagIsDroppedAcrossThreeBlocks) {
    const std::string target = folder.file("frames.mp3");
    testsupport::runCommand("lame --quiet -b 128 -t " + source + " " + target + " 2>/dev/null");
    const std::vector<char> frames = mpegDecoderTestFileBytes(target);
    ASSERT_GT(frames.size(), 30000u);
    struct TagCase {
        bool footer;
        std::int64_t dropped;
    };
    for (const TagCase& c : { TagCase { false, 20010 }, TagCase { true, 20020 } }) {
        SCOPED_TRACE(c.dropped);
        // 20000 in seven-bit bytes: 0x01 0x1C 0x20.
        std::vector<char> coded = { 'I', 'D', '3', 4, 0, static_cast<char>(c.footer ? 0x10 : 0), 0, 0x01, 0x1C, 0x20 };
        coded.resize(static_cast<std::size_t>(c.dropped), 0);
        coded.insert(coded.end(), frames.begin(), frames.end());

        for (int round = 0; round < 2; ++round) {
            FMemoryStream input(coded.data(), static_cast<int>(coded.size()));
            MPEGDecoder decoder;
            ASSERT_TRUE(decoder.open(&input, nullptr, 0));
            std::vector<char> block(65536);
            ASSERT_GT(decoder.read(block.data(), static_cast<int>(block.size())), 0);
            EXPECT_EQ(decoder.getFirstFedByte(), 0xFF);
            // Blocks of 8192: the first two lie inside the tag and only the third is fed.
            EXPECT_EQ(decoder.getFedBlocks() > 0 ? input.tell() - decoder.getFedBytes() : 0, c.dropped);
            if (round == 1) {
                // After a flush at the start the tag is dropped again.
                input.rewind();
                decoder.flush();
                ASSERT_GT(decoder.read(block.data(), static_cast<int>(block.size())), 0);
                EXPECT_EQ(input.tell() - decoder.getFedBytes(), c.dropped);
                EXPECT_EQ(decoder.getFirstFedByte(), 0xFF);
            }
            decoder.close();
        }
    }
}

TEST(MPEGDecoderTest, OpenWithoutInputFails) {
    MPEGDecoder decoder;
    EXPECT_FALSE(decoder.open(nullptr, nullptr, 0));
    char block[16];
    EXPECT_EQ(decoder.read(block, 16), 0);
    EXPECT_EQ(decoder.write(block, 16), 0);
    EXPECT_EQ(decoder.seek(0, FStream::fromStart), -1);
}

}  // namespace
