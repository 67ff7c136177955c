// The MP3 encoder stream: the sources and settings it refuses, the drain on a write of
// no bytes, and files that ffprobe and mpg123 read with the frames the samples make.

#include "audiocodec/MP3EncoderAttribute.h"
#include "audiocodec/MP3FhEncoder.h"
#include "audiofile/AudioMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "exportengines/ID3Tag.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

FSharedHolder<AudioMemoryStream> mp3Source(float rate, int bits, int channels, int type) {
    FSharedHolder<AudioMemoryStream> source(new AudioMemoryStream);
    source->setSampleRate(rate);
    source->setBitsPerSample(bits);
    source->setChannelCount(channels);
    source->setSampleType(type);
    return source;
}

TEST(MP3FhEncoderTest, RefusesWhatItCannotEncode) {
    struct Case {
        const char* name;
        float rate;
        int bits;
        int channels;
        int type;
        bool otherSettings;
    };
    const Case cases[] {
        { "24-bit source", 44100.0F, 24, 2, AudioStream::signedSamples, false },
        { "8-bit source", 44100.0F, 8, 2, AudioStream::signedSamples, false },
        { "float source", 44100.0F, 32, 2, AudioStream::floatSamples, false },
        { "96 kHz", 96000.0F, 16, 2, AudioStream::signedSamples, false },
        { "three channels", 44100.0F, 16, 3, AudioStream::signedSamples, false },
        { "settings of another kind", 44100.0F, 16, 2, AudioStream::signedSamples, true },
    };
    for (const Case& each : cases) {
        auto source = mp3Source(each.rate, each.bits, each.channels, each.type);
        FSharedHolder<MP3FhEncoder> encoder(new MP3FhEncoder);
        FSharedHolder<ID3Tag> notSettings(new ID3Tag);
        EXPECT_FALSE(encoder->open(source.get(), each.otherSettings ? notSettings.get() : nullptr)) << each.name;
        EXPECT_FALSE(encoder->isOpen()) << each.name;
    }
    auto fine = mp3Source(44100.0F, 16, 2, AudioStream::signedSamples);
    FSharedHolder<MP3FhEncoder> encoder(new MP3FhEncoder);
    std::vector<unsigned char> header;
    EXPECT_FALSE(encoder->getVBRHeader(header));
    EXPECT_TRUE(encoder->open(fine.get(), nullptr));
}

class MP3FhEncoderPeerTest : public testing::Test {
protected:
    // Two seconds of a stereo tone through the stream in export-sized blocks, drained,
    // with the VBR header frame written over the first frame; the drain's bytes.
    std::int64_t encodeTone(MP3EncoderAttribute* settings) {
        auto source = mp3Source(44100.0F, 16, 2, AudioStream::signedSamples);
        FSharedHolder<MP3FhEncoder> encoder(new MP3FhEncoder);
        EXPECT_TRUE(encoder->open(source.get(), settings));
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        FSharedHolder<FFileStream> stream(
            new FFileStream(file.get(), FFileStream::readAccess | FFileStream::writeAccess));
        EXPECT_TRUE(stream->open(FFileStream::createAlways));
        EXPECT_TRUE(encoder->setOutput(stream.get()));
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 88200; ++i)
            for (int c = 0; c < 2; ++c)
                samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * (c + 1) * 2 * M_PI * 440.0 / 44100)));
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
        const int total = static_cast<int>(samples.size() * 2);
        for (int done = 0; done < total; done += 4096)
            EXPECT_EQ(encoder->write(bytes + done, std::min(4096, total - done)), std::min(4096, total - done));
        const std::int64_t before = stream->getSize();
        EXPECT_EQ(encoder->write(nullptr, 0), 0);
        const std::int64_t drained = stream->getSize() - before;
        EXPECT_EQ(encoder->write(nullptr, 0), 0);
        EXPECT_EQ(stream->getSize() - before, drained) << "a second drain adds nothing";
        std::vector<unsigned char> header;
        EXPECT_TRUE(encoder->getVBRHeader(header));
        EXPECT_FALSE(header.empty());
        stream->seek(0, FStream::fromStart);
        stream->write(header.data(), static_cast<int>(header.size()));
        EXPECT_TRUE(encoder->close());
        EXPECT_EQ(encoder->getOutput(), nullptr);
        EXPECT_TRUE(stream->close());
        return drained;
    }
    int countFrames() const {
        return std::atoi(runCommand("ffprobe -v error -count_frames -select_streams a:0 -show_entries "
                                    "stream=nb_read_frames -of csv=p=0 '" +
                                    path + "' 2>&1")
                             .c_str());
    }

    TemporaryFolder folder;
    std::string path { folder.file("stream.mp3") };
};

TEST_F(MP3FhEncoderPeerTest, ConstantAndVariableBitRateFilesHaveTheFramesOfTheirSamples) {
    struct Case {
        const char* name;
        bool vbr;
        std::string bitRate;
    };
    for (const Case& each : { Case { "128 kbit/s", false, "128000" }, Case { "VBR quality 60", true, "" } }) {
        SCOPED_TRACE(each.name);
        FSharedHolder<MP3EncoderAttribute> settings(new MP3EncoderAttribute);
        settings->setSampleRate(44100.0F);
        // Bit 7: the stream starts with a header frame.
        settings->setFlags(0x80U);
        if (each.vbr)
            settings->setVBRQuality(60);
        else
            settings->setBitRate(128000);
        EXPECT_GT(encodeTone(settings.get()), 0) << "the drain gives the last frames";
        // 88200 samples and the encoder's delay and padding: 78 frames of 1152.
        EXPECT_EQ(countFrames(), 78);
        EXPECT_EQ(runCommand("mpg123 -q -t '" + path + "' >/dev/null 2>&1; echo $?"), "0\n");
        if (!each.vbr) {
            EXPECT_EQ(runCommand("ffprobe -v error -show_entries stream=bit_rate -of csv=p=0 '" + path + "' 2>&1"),
                      each.bitRate + "\n");
        }
    }
}

}  // namespace
