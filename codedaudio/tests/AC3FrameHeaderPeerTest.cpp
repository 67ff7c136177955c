#include "codedaudio/AC3FrameHeader.h"

#include "collect/CmText.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string describeText(const AC3FrameHeader& header) {
    CmText text;
    header.describe(text);
    return text.getChars();
}

class AC3FrameHeaderPeerTest : public testing::Test {
protected:
    // An AC-3 file ffmpeg codes from a second of sine tone.
    Bytes encode(const std::string& name, int rate, const std::string& options) {
        const std::string path = folder.file(name);
        testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=" +
                                std::to_string(rate) + ":duration=1 " + options + " -c:a ac3 " + path + " 2>/dev/null");
        return bytesOf(testsupport::contentsOf(path));
    }

    // Parses every frame of the file in turn; the sizes met.
    static std::set<int> walkSizes(const Bytes& file) {
        std::set<int> sizes;
        AC3FrameHeader header;
        for (std::size_t at = 0; at + AC3FrameHeader::syncInfoBytes <= file.size();) {
            const int size = header.parse(file.data() + at, static_cast<int>(file.size() - at));
            if (size <= 0) return { -1 };
            sizes.insert(size);
            at += static_cast<std::size_t>(size);
        }
        return sizes;
    }

    testsupport::TemporaryFolder folder;
};

TEST_F(AC3FrameHeaderPeerTest, FrameSizesFollowRateAndBitRate) {
    struct SizeCase {
        int rate;
        std::set<int> sizes;
        int frameSizeCode;
    };
    const SizeCase cases[] = {
        { 48000, { 1536 }, 28 },
        { 32000, { 2304 }, 28 },
        // 44.1 kHz pads every other frame or so by one word: codes 28 and 29.
        { 44100, { 1670, 1672 }, 28 },
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.rate);
        const Bytes file = encode("rate" + std::to_string(c.rate) + ".ac3", c.rate, "-ac 2 -b:a 384k");
        ASSERT_GT(file.size(), 4096u);
        EXPECT_EQ(walkSizes(file), c.sizes);
        AC3FrameHeader header;
        ASSERT_GT(header.parse(file.data(), static_cast<int>(file.size())), 0);
        EXPECT_EQ(header.sampleRate, c.rate);
        EXPECT_EQ(header.bitRate, 384);
        EXPECT_EQ(header.getBitRate(), 384000);
        EXPECT_EQ(header.frameSizeCode, c.frameSizeCode);
        EXPECT_EQ(header.kind, AC3FrameHeader::bigEndian);
        AC3FrameHeader sizeOnly;
        EXPECT_EQ(sizeOnly.parseFrameSize(file.data()), header.frameSize);
    }
}

TEST_F(AC3FrameHeaderPeerTest, SwappedCopyParsesWithTheSameFields) {
    const Bytes file = encode("plain.ac3", 48000, "-ac 6 -b:a 448k");
    const std::string swappedPath = folder.file("swapped.ac3");
    testsupport::runCommand("dd if=" + folder.file("plain.ac3") + " of=" + swappedPath + " conv=swab 2>/dev/null");
    const Bytes swapped = bytesOf(testsupport::contentsOf(swappedPath));
    ASSERT_EQ(swapped.size(), file.size());
    ASSERT_EQ(swapped[0], 0x77);

    AC3FrameHeader plain;
    AC3FrameHeader intel;
    ASSERT_EQ(plain.parse(file.data(), 4096), 1792);
    ASSERT_EQ(intel.parse(swapped.data(), 4096), 1792);
    EXPECT_EQ(intel.kind, AC3FrameHeader::byteSwapped);
    AC3FrameHeader intelWithPlainKind = intel;
    intelWithPlainKind.kind = AC3FrameHeader::bigEndian;
    const std::string plainText = describeText(plain);
    EXPECT_EQ(describeText(intelWithPlainKind), plainText);
    EXPECT_NE(describeText(intel).find("Type:  Intel (0x77)"), std::string::npos);
    EXPECT_NE(plainText.find("Type:  Non-Intel (0x0B)"), std::string::npos);
    EXPECT_EQ(intel.bitPosition, plain.bitPosition);
    EXPECT_EQ(intel.getChannelCount(), 6);
    AC3FrameHeader sizeOnly;
    EXPECT_EQ(sizeOnly.parseFrameSize(swapped.data()), 1792);
    EXPECT_EQ(sizeOnly.kind, AC3FrameHeader::byteSwapped);
}

TEST_F(AC3FrameHeaderPeerTest, SixChannelsAreThreeTwoWithLfe) {
    const Bytes file = encode("six.ac3", 48000, "-ac 6 -b:a 448k");
    AC3FrameHeader header;
    ASSERT_GT(header.parse(file.data(), 4096), 0);
    EXPECT_EQ(header.acmod, 7);
    EXPECT_TRUE(header.lfeon);
    EXPECT_EQ(header.getChannelCount(), 6);
    EXPECT_NE(describeText(header).find("Audio Coding Mode: 3/2 (L, C, R, SL, SR) LFE\n"), std::string::npos);
}

// The encoder's options as the information text shows them.
TEST_F(AC3FrameHeaderPeerTest, DescribeShowsTheEncodersSettings) {
    struct DescribeCase {
        const char* name;
        const char* options;
        std::vector<std::string> lines;
    };
    const DescribeCase cases[] = {
        { "defaults.ac3",
          "-ac 2 -b:a 192k",
          { "Frame Size:  768 bytes      Type:  Non-Intel (0x0B)\n"
            "Dolby Surround Mode: not indicated\n"
            "Audio Coding Mode: 2/0 (L, R)\n"
            "Stream Mode: Main Audio Service: Complete Main\n"
            "Dialog Normalization: -31 dB\n"
            "Data Rate: 192 kbps\n"
            "Copyright: Off         Original: On" } },
        { "dialnorm.ac3", "-ac 2 -dialnorm -21", { "\nDialog Normalization: -21 dB\n" } },
        { "room.ac3",
          "-ac 2 -room_type small -mixing_level 100",
          { "\nRoom Type: Small Room, flat Monitor\nMix Level: 100 dB SPL\n" } },
        { "large.ac3", "-ac 2 -room_type large -mixing_level 90", { "\nRoom Type: Large Room, X curve Monitor\n" } },
        { "surround.ac3", "-ac 2 -dsur_mode on", { "\nDolby Surround Mode: Dolby Surround Encoded\n" } },
        { "notsurround.ac3", "-ac 2 -dsur_mode off", { "\nDolby Surround Mode: NOT Dolby Surround Encoded\n" } },
        { "copyright.ac3", "-ac 2 -copyright 1 -original 0", { "\nCopyright: On         Original: Off" } },
        { "mono.ac3", "-ac 1 -b:a 96k", { "\nAudio Coding Mode: 1/0 (C)\n", "\nData Rate: 96 kbps\n" } },
        { "five.ac3",
          "-ac 6 -center_mixlev 0.595 -surround_mixlev 0.5",
          { "\nCenter Mix: 0.596 (-4.5dB)    Surround Mix: 0.500 (-6dB)\n" } },
    };
    for (const DescribeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encode(c.name, 48000, c.options);
        AC3FrameHeader header;
        ASSERT_GT(header.parse(file.data(), 4096), 0);
        const std::string text = describeText(header);
        for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("Start of Frame:"), std::string::npos);
    }
}

// A time-stamp header in front of a frame: 01:02:03 and frame 04 at 25 frames per second.
TEST_F(AC3FrameHeaderPeerTest, TimeStampedFrameIsSixteenBytesLonger) {
    const Bytes file = encode("stamped.ac3", 48000, "-ac 2 -b:a 384k");
    Bytes stamped = { 0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 12, 0x00, 0x00 };
    stamped.insert(stamped.end(), file.begin(), file.end());

    AC3FrameHeader header;
    ASSERT_EQ(header.parse(stamped.data(), 4096), 1536 + 16);
    EXPECT_EQ(header.kind, AC3FrameHeader::timeStamped);
    EXPECT_FLOAT_EQ(header.frameRate, 25.0f);
    EXPECT_DOUBLE_EQ(header.getStartTime(), 3723.0 + 4.0 / 25.0);
    const std::string text = describeText(header);
    EXPECT_EQ(text.rfind("Frame Size:  1552 bytes      Type:  SMPTE (0x01)\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nStart of Frame: 01:02:03:04:00"), std::string::npos) << text;
    AC3FrameHeader sizeOnly;
    EXPECT_EQ(sizeOnly.parseFrameSize(stamped.data()), 1552);
    EXPECT_EQ(findAC3Sync(stamped.data(), 64), 0);

    // A positive sample offset counts back from the whole second.
    stamped[10] = 0x00;
    stamped[11] = 0x30;
    ASSERT_GT(header.parse(stamped.data(), 4096), 0);
    EXPECT_DOUBLE_EQ(header.getStartTime(), 3723.0 - 48.0 / 48000.0);
    EXPECT_NE(describeText(header).find("\nStart of Frame: 01:02:03 (-48 samples)"), std::string::npos);
}

TEST(AC3FrameHeaderTest, InvalidHeadersAnswerMinusOne) {
    // A 48 kHz, 32 kbit/s stereo frame header: sync, crc, fscod/frmsizecod, bsid 8 / bsmod 0,
    // acmod 2 ...
    const Bytes valid = { 0x0B, 0x77, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00 };
    struct BadCase {
        const char* name;
        int byte;
        std::uint8_t value;
    };
    const BadCase cases[] = {
        { "no sync", 0, 0x12 },
        { "rate code 3", 4, 0xC0 },
        { "size code 38", 4, 0x26 },
        { "bsid 9", 5, 0x48 },
    };
    Bytes frame = valid;
    frame.resize(128, 0);
    AC3FrameHeader good;
    EXPECT_EQ(good.parse(frame.data(), 128), 128);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = frame;
        bad[static_cast<std::size_t>(c.byte)] = c.value;
        if (c.byte == 0) bad[1] = 0x34;
        AC3FrameHeader header;
        EXPECT_EQ(header.parse(bad.data(), 128), -1);
    }
}

TEST(AC3FrameHeaderTest, ShortBufferAnswersTheSizeAlone) {
    Bytes frame = { 0x0B, 0x77, 0x00, 0x00, 0x1C, 0xFF, 0xFF, 0xFF };
    frame.resize(64, 0xFF);
    AC3FrameHeader header;
    // bsid 31 would fail, but the buffer is shorter than the frame: nothing past the syncinfo is read.
    EXPECT_EQ(header.parse(frame.data(), 64), 1536);
}

TEST(AC3FrameHeaderTest, SyncIsFoundBehindOtherBytes) {
    struct SyncCase {
        Bytes bytes;
        int offset;
    };
    const SyncCase cases[] = {
        { { 0x00, 0x0B, 0x77, 0x00 }, 1 },
        { { 0x00, 0x00, 0x00, 0x77, 0x0B }, 3 },
        { { 0x0B, 0x00, 0x77 }, -1 },
        { { 0x0B }, -1 },
    };
    for (const SyncCase& c : cases) EXPECT_EQ(findAC3Sync(c.bytes.data(), static_cast<int>(c.bytes.size())), c.offset);
}

}  // namespace
