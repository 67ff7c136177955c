// Checks against readers and writers nobody here wrote: files sox and ffmpeg
// make read as sox reads them, and soxi, sndfile-info, ffprobe and sox accept
// the files the WAVE handler writes and report what it wrote.

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioProjectClock.h"
#include "audiofile/BroadcastAttributes.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "audiofile/tests/ProjectAt48k.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using testsupport::runCommand;

namespace {

using audiofile::test::ProjectAt48k;
using audiofile::test::sameSamples;
using audiofile::test::storedSamples;

class WavePeerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    std::string file(const char* name) const { return folder.file(name); }
    std::string quoted(const char* name) const { return "'" + file(name) + "'"; }
    // What the command printed; its errors are dropped.
    static std::string run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }
    std::string soxRaw(const char* name) const { return run("sox " + quoted(name) + " -t raw -"); }
    std::vector<std::string> suffixes(AudioFile* audio) {
        std::vector<std::string> names;
        for (int channel = 0; channel < audio->getChannelCount(); ++channel) {
            CmText suffix("?");
            EXPECT_TRUE(audio->getChannelSuffix(channel, suffix));
            names.emplace_back(suffix.getChars());
        }
        return names;
    }

    TemporaryFolder folder;
};

struct SoxWaveCase {
    const char* name;
    const char* options;
    int bits;
    int sampleType;
    int channels;
};

class SoxWavePeerTest : public WavePeerTest, public testing::WithParamInterface<SoxWaveCase> { };

TEST_P(SoxWavePeerTest, ReadsAsSoxReadsIt) {
    const SoxWaveCase& c = GetParam();
    ASSERT_EQ(run(std::string("sox -n -r 44100 ") + c.options + " " + quoted("sox.wav") +
                  " synth 0.1 sine 440 sine 660 && echo ok"),
              "ok\n");
    auto audio = audioFileAt(file("sox.wav"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getBitsPerSample(), c.bits);
    EXPECT_EQ(audio->getSampleType(), c.sampleType);
    EXPECT_EQ(audio->getChannelCount(), c.channels);
    EXPECT_EQ(audio->getSampleRate(), 44100.0f);
    EXPECT_EQ(audio->getLength(), 4410);
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), soxRaw("sox.wav"), c.sampleType == AudioStream::floatSamples));
}

INSTANTIATE_TEST_SUITE_P(Widths, SoxWavePeerTest,
                         testing::Values(SoxWaveCase { "u8", "-c 1 -b 8", 8, AudioStream::unsignedSamples, 1 },
                                         SoxWaveCase { "s16", "-c 2 -b 16", 16, AudioStream::signedSamples, 2 },
                                         SoxWaveCase { "s24", "-c 2 -b 24", 24, AudioStream::signedSamples, 2 },
                                         SoxWaveCase { "float", "-c 2 -e floating-point -b 32", 32,
                                                       AudioStream::floatSamples, 2 }),
                         [](const testing::TestParamInfo<SoxWaveCase>& info) { return std::string(info.param.name); });

TEST_F(WavePeerTest, SoxSixChannelsAreExtensibleWithNamedChannels) {
    ASSERT_EQ(run("sox -n -c 6 -b 24 -r 48000 " + quoted("six.wav") + " synth 0.05 sine 440 && echo ok"), "ok\n");
    auto audio = audioFileAt(file("six.wav"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getFrameSize(), 18);
    EXPECT_EQ(suffixes(audio.get()), (std::vector<std::string> { "L", "R", "C", "LFE", "Ls", "Rs" }));
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), soxRaw("six.wav"), false));
}

TEST_F(WavePeerTest, FfmpegSideSurroundNamesChannelFourSl) {
    ASSERT_EQ(
        run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.05 -af 'pan=5.1(side)|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' "
            "-c:a pcm_s16le " +
            quoted("side.wav") + " && echo ok"),
        "ok\n");
    auto audio = audioFileAt(file("side.wav"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(suffixes(audio.get()), (std::vector<std::string> { "L", "R", "C", "LFE", "Sl", "Sr" }));
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), soxRaw("side.wav"), false));
}

TEST_F(WavePeerTest, FfmpegBroadcastChunkGivesTheOriginTime) {
    ProjectAt48k project;
    ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.05:sample_rate=48000 -write_bext 1 "
                  "-metadata description=Hello -metadata originator=Peer -metadata time_reference=72000 "
                  "-metadata coding_history=A=PCM,F=48000 -c:a pcm_s16le " +
                  quoted("bext.wav") + " && echo ok"),
              "ok\n");
    auto audio = audioFileAt(file("bext.wav"));
    ASSERT_TRUE(audio->isValid());
    auto* broadcast = static_cast<BroadcastAttributes*>(audio->getObjectAttribute(AudioAttribute::broadcastName));
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->getDescription(), "Hello");
    EXPECT_EQ(broadcast->getOriginator(), "Peer");
    EXPECT_EQ(broadcast->getTimeReference(), 72000u);
    const std::string history(broadcast->getCodingHistory().begin(), broadcast->getCodingHistory().end());
    EXPECT_EQ(history.rfind("A=PCM,F=48000", 0), 0u);
    double origin = 0.0;
    ASSERT_TRUE(audio->getDoubleAttribute(AudioAttribute::originTimeName, origin));
    EXPECT_DOUBLE_EQ(origin, 1.5);
    EXPECT_EQ(audio->getLength(), 2400);
}

// What sndfile-info marks with "***" about a file's chunks: unknown chunks, sizes that do not
// match their contents, a missing fact chunk. An odd data chunk (8-bit mono) is legal RIFF
// with its pad byte, yet sndfile-info notes it too; that note is left out.
std::string wellFormedNotes(const std::string& info) {
    std::string notes;
    std::size_t from = 0;
    while (from < info.size()) {
        std::size_t end = info.find('\n', from);
        if (end == std::string::npos) end = info.size();
        const std::string line = info.substr(from, end - from);
        if (line.find("***") != std::string::npos && line.find("even number of bytes") == std::string::npos)
            notes += line + "\n";
        from = end + 1;
    }
    return notes;
}

// What sndfile-info remarks on a Broadcast Wave file of ours, which it reads whole: the
// alignment chunk it does not know, and the cue room that holds no point yet.
constexpr const char* broadcastRemarks { "*** Fake : 2 (unknown marker)\n**** Chunk size weirdness (52 != 4)\n" };

struct OwnWaveCase {
    const char* name;
    WaveFormat format;
    bool broadcast;
    std::int64_t dataOffset;
    const char* soxEncoding;
    const char* ffprobeCodec;
};

class OwnWavePeerTest : public WavePeerTest, public testing::WithParamInterface<OwnWaveCase> { };

// The frames of a test signal in the case's format.
std::string waveSignalBytes(const WaveFormat& format, int frames) {
    const int samples = frames * format.channels;
    std::string bytes;
    for (int i = 0; i < samples; ++i) {
        const double value = 0.6 * std::sin(0.01 * i);
        if (format.bits == 32) {
            const auto f = static_cast<float>(value);
            bytes.append(reinterpret_cast<const char*>(&f), 4);
        } else if (format.bits == 8) {
            bytes += static_cast<char>(128 + static_cast<int>(value * 127));
        } else {
            const auto v = static_cast<std::int32_t>(value * (format.bits == 24 ? 8388607 : 32767));
            bytes.append(reinterpret_cast<const char*>(&v), static_cast<std::size_t>(format.bits / 8));
        }
    }
    return bytes;
}

TEST_P(OwnWavePeerTest, OutsideReadersAcceptOurHeaderAndSamples) {
    const OwnWaveCase& c = GetParam();
    auto path = nativePath(file("own.wav"));
    if (c.broadcast) path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    constexpr int frames = 1001;
    const std::string samples = waveSignalBytes(c.format, frames);
    ASSERT_TRUE(writeWave(audio.get(), c.format, samples.data(), frames));
    EXPECT_EQ(audio->getDataOffset(), c.dataOffset);
    const std::string soxi = run("soxi " + quoted("own.wav"));
    EXPECT_NE(soxi.find("Channels       : " + std::to_string(c.format.channels)), std::string::npos) << soxi;
    EXPECT_NE(soxi.find("Sample Rate    : " + std::to_string(static_cast<int>(c.format.rate))), std::string::npos)
        << soxi;
    EXPECT_NE(soxi.find("= 1001 samples"), std::string::npos) << soxi;
    EXPECT_NE(soxi.find(c.soxEncoding), std::string::npos) << soxi;
    const std::string info = run("sndfile-info " + quoted("own.wav"));
    EXPECT_NE(info.find("Frames      : 1001"), std::string::npos) << info;
    EXPECT_EQ(wellFormedNotes(info), c.broadcast ? broadcastRemarks : "") << info;
    if (!c.broadcast) {
        EXPECT_EQ(info.find("cue "), std::string::npos) << "no cue chunk without cue points\n" << info;
    }
    EXPECT_NE(info.find("Channels    : " + std::to_string(c.format.channels)), std::string::npos) << info;
    const std::string probe = run("ffprobe -v error -show_streams -of flat " + quoted("own.wav"));
    EXPECT_NE(probe.find(std::string("codec_name=\"") + c.ffprobeCodec + "\""), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration_ts=1001"), std::string::npos) << probe;
    EXPECT_TRUE(sameSamples(samples, soxRaw("own.wav"), c.format.bits == 32));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OwnWavePeerTest,
    testing::Values(
        OwnWaveCase { "sixteen_bit_stereo", { 44100.0f, 16, 2 }, false, 44, "16-bit Signed Integer PCM", "pcm_s16le" },
        OwnWaveCase { "float", { 48000.0f, 32, 1 }, false, 58, "32-bit Floating Point PCM", "pcm_f32le" },
        OwnWaveCase { "broadcast", { 48000.0f, 24, 2 }, true, 724, "24-bit Signed Integer PCM", "pcm_s24le" },
        OwnWaveCase { "odd_eight_bit", { 8000.0f, 8, 1 }, false, 44, "8-bit Unsigned Integer PCM", "pcm_u8" }),
    [](const testing::TestParamInfo<OwnWaveCase>& info) { return std::string(info.param.name); });

// Python's chunk reader walks the Broadcast Wave layout (each chunk's id, offset and size),
// its wave reader and ffprobe find the samples where that walk says they are, and the room
// for cue points holds none.
TEST_F(WavePeerTest, ABroadcastWaveWithoutRegionsHasItsAlignmentAndCueChunksForOutsideReaders) {
    ProjectAt48k project;
    auto path = nativePath(file("bwf.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    const std::string samples = waveSignalBytes({ 48000.0f, 16, 2 }, 1000);
    ASSERT_TRUE(writeWave(audio.get(), { 48000.0f, 16, 2 }, samples.data(), 1000));

    const std::string walk = run("python3 -W ignore -c 'import chunk,sys\n"
                                 "f=open(sys.argv[1],\"rb\"); r=chunk.Chunk(f, bigendian=0); r.read(4)\n"
                                 "while True:\n"
                                 " try: c=chunk.Chunk(r, bigendian=0)\n"
                                 " except EOFError: break\n"
                                 " print(c.getname().decode(), f.tell() - 8, c.getsize()); c.skip()\n' " +
                                 quoted("bwf.wav"));
    EXPECT_EQ(walk, "Fake 12 2\nbext 22 602\nfmt  632 16\ncue  656 52\ndata 716 4000\n");
    EXPECT_EQ(run("python3 -W ignore -c 'import wave,sys; w=wave.open(sys.argv[1]); "
                  "print(w.getnchannels(), w.getframerate(), w.getnframes())' " +
                  quoted("bwf.wav")),
              "2 48000 1000\n");
    const std::string packets =
        run("ffprobe -v error -show_entries packet=pos -of csv=p=0 " + quoted("bwf.wav") + " | head -1");
    EXPECT_EQ(packets, "724\n") << "the first samples ffprobe reads";
    const std::string info = run("sndfile-info " + quoted("bwf.wav"));
    EXPECT_NE(info.find("Frames      : 1000"), std::string::npos) << info;
    EXPECT_EQ(wellFormedNotes(info), broadcastRemarks) << info;
    EXPECT_TRUE(sameSamples(samples, soxRaw("bwf.wav"), false));
}

TEST_F(WavePeerTest, OutsideReadersSeeOurCuePointsAndBroadcastChunk) {
    ProjectAt48k project;
    auto path = nativePath(file("take.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    auto* broadcast = new BroadcastAttributes("A take", "Tarvex", "REF7");
    broadcast->setCodingHistory("A", 1);
    audio->setObjectAttribute(AudioAttribute::broadcastName, broadcast);
    audio->setDoubleAttribute(AudioAttribute::originTimeName, 1.5);
    ASSERT_TRUE(audio->addRegion(100, 700));
    const std::string samples = waveSignalBytes({ 48000.0f, 16, 1 }, 1000);
    ASSERT_TRUE(writeWave(audio.get(), { 48000.0f, 16, 1 }, samples.data(), 1000));

    const std::string cue = run("sndfile-info --cue " + quoted("take.wav"));
    EXPECT_EQ(wellFormedNotes(cue), "") << cue;
    EXPECT_NE(cue.find("Cue ID :  0  Pos :   100  Chunk : data  Chk Start : 0  Blk Start : 0  Offset :   100"),
              std::string::npos)
        << cue;
    EXPECT_NE(cue.find("Cue ID :  1  Pos :   700"), std::string::npos) << cue;
    const std::string bext = run("sndfile-info --broadcast " + quoted("take.wav"));
    EXPECT_NE(bext.find("Description              : A take"), std::string::npos) << bext;
    EXPECT_NE(bext.find("Time ref                 : 0x000011940 (1.500000 seconds)"), std::string::npos) << bext;
    EXPECT_NE(bext.find("Coding history           : A"), std::string::npos) << bext;
    const std::string probe = run("ffprobe -v error -show_format -of flat " + quoted("take.wav"));
    EXPECT_NE(probe.find("format.tags.time_reference=\"72000\""), std::string::npos) << probe;
    EXPECT_NE(probe.find("format.tags.coding_history=\"A\""), std::string::npos) << probe;
    EXPECT_NE(probe.find("format.tags.comment=\"A take\""), std::string::npos) << probe;
    EXPECT_NE(run("soxi " + quoted("take.wav")).find("= 1000 samples"), std::string::npos);
    EXPECT_TRUE(sameSamples(samples, soxRaw("take.wav"), false));
}

// sox's very high quality rate converter is the reference: over the steady part
// of a 1 kHz sine the two differ by less than the stated bound.
TEST_F(WavePeerTest, SincResamplingStaysCloseToSox) {
    constexpr double minimumSnrDecibels = 90.0;
    ASSERT_EQ(run("sox -n -r 44100 -e floating-point -b 32 " + quoted("sine.wav") +
                  " synth 1 sine 1000 vol 0.5 && sox " + quoted("sine.wav") + " -e floating-point -b 32 " +
                  quoted("reference.wav") + " rate -v 48000 && echo ok"),
              "ok\n");
    auto source = audioFileAt(file("sine.wav"));
    AudioAccessor accessor(source.get(), 0, true);
    accessor.setSampleRate(48000.0f);
    std::vector<float> ours(48000 + 4096);
    std::int64_t total = 0;
    for (std::int64_t got; (got = accessor.readFrames(4096, ours.data() + total)) > 0;) total += got;
    EXPECT_EQ(total, 48000);
    auto reference = audioFileAt(file("reference.wav"));
    ASSERT_EQ(reference->getLength(), 48000);
    std::vector<float> expected(48000);
    AudioAccessor referenceReader(reference.get(), 0, false);
    ASSERT_EQ(referenceReader.readFrames(48000, expected.data()), 48000);
    double signal = 0.0, noise = 0.0;
    for (int i = 1000; i < 47000; ++i) {
        signal += static_cast<double>(expected[i]) * expected[i];
        const double error = static_cast<double>(ours[static_cast<std::size_t>(i)]) - expected[i];
        noise += error * error;
    }
    const double snr = 10.0 * std::log10(signal / noise);
    RecordProperty("snr_db", std::to_string(snr));
    EXPECT_GT(snr, minimumSnrDecibels);
}

}  // namespace
