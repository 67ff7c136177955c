// The waveform overview: the peak pair of a run, the byte counts of odd
// lengths, the peak file's header, names and hashes, the checks that decide
// whether a peak file is current, loading, saving, the shifts after edits and
// the archived record.

#include "audiofile/AudioImage.h"
#include "audiofile/AudioPeakKernels.h"
#include "audiofile/PeakCursor.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/PeakFilePaths.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/MemoryAudioStream.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>

namespace {

using Pair = std::array<int, 2>;

FSharedHolder<MemoryAudioStream> memoryStream(int channels, const std::vector<std::int16_t>& samples) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, channels));
    if (!samples.empty()) stream->setSamples(samples);
    return stream;
}

Pair pairOf(const AudioImage& image, std::int64_t index) {
    const std::uint8_t* pair = image.pairAt(index);
    return pair == nullptr ? Pair { -1, -1 } : Pair { pair[0], pair[1] };
}

// A ramp that gives every peak of every channel its own pair.
std::vector<std::int16_t> distinctPeaks(int channels, std::int64_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(channels * frames));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(f * channels + c)] =
                static_cast<std::int16_t>(((f / AudioImage::framesPerPeak) * 7 + c * 3) % 200 * 128 + 127);
    return samples;
}

TEST(AudioPeakKernelsTest, PairsOfARun) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> run;
        Pair pair;
    };
    const std::vector<Case> cases {
        { "only -32768", { -32768, -32768 }, { 0, 255 } },
        { "32767 and -1", { 32767, -1 }, { 255, 0 } },
        { "zeros", { 0, 0, 0 }, { 0, 0 } },
        { "-32767 is its magnitude", { -32767 }, { 0, 255 } },
        { "127 shifts to 0", { 127, -127 }, { 0, 0 } },
        { "128 shifts to 1", { 128, -128 }, { 1, 1 } },
        { "largest of each side", { 1000, -300, 2560, -5120, 12 }, { 20, 40 } },
    };
    for (const auto& c : cases) {
        std::uint8_t pair[2] { 9, 9 };
        AudioPeakKernels::scanPeaks(c.run.data(), 1, static_cast<std::int64_t>(c.run.size()), 256, pair);
        EXPECT_EQ((Pair { pair[0], pair[1] }), c.pair) << c.name;
    }
}

TEST(AudioPeakKernelsTest, RunsSplitFramesAndChannelsStayApart) {
    // Three channels, 5 frames in runs of 2: the last run holds one frame.
    const std::vector<std::int16_t> samples { 256, -256, 0, 512, 0, -1024, -2048, 1024, 0, 0, 0, 0, 0, 0, 32767 };
    std::vector<std::uint8_t> pairs(2 * 3 * 3, 99);
    AudioPeakKernels::scanPeaks(samples.data(), 3, 5, 2, pairs.data());
    EXPECT_EQ(pairs, (std::vector<std::uint8_t> { 4, 0, 0, 2, 0, 8, 0, 16, 8, 0, 0, 0, 0, 0, 0, 0, 255, 0 }));
}

TEST(AudioImageTest, AnEmptyStreamIsCompleteWithoutPairs) {
    auto stream = memoryStream(2, {});
    AudioImage image(stream.get(), nullptr, false);
    EXPECT_EQ(image.bytesFor(-1), 0);
    EXPECT_FALSE(image.isOutOfDate());
    EXPECT_TRUE(image.build(0, 0));
    EXPECT_EQ(image.getPairCount(), 0);
}

TEST(AudioImageTest, TheLastPeakCoversTheFramesThatRemain) {
    std::vector<std::int16_t> samples(257 * 2, 0);
    samples[256 * 2] = 6400;  // frame 256 alone makes the second peak
    samples[256 * 2 + 1] = -12800;
    auto stream = memoryStream(2, samples);
    AudioImage image(stream.get(), nullptr, false);
    EXPECT_EQ(image.bytesFor(-1), 8);
    EXPECT_TRUE(image.isOutOfDate());
    ASSERT_TRUE(image.build(0, 0));
    EXPECT_EQ(image.getPairCount(), 4);
    EXPECT_FALSE(image.isOutOfDate());
    EXPECT_EQ(pairOf(image, 0), (Pair { 0, 0 }));
    EXPECT_EQ(pairOf(image, 2), (Pair { 50, 0 }));
    EXPECT_EQ(pairOf(image, 3), (Pair { 0, 100 }));
    EXPECT_EQ(pairOf(image, 4), (Pair { -1, -1 }));
}

TEST(AudioImageTest, ABuildOfManyBlocksMatchesTheKernelAndTheCursorWalksThem) {
    // 3 channels and 23,000 peaks: 138,000 pair bytes in three blocks.
    const std::int64_t frames = 23000 * 256 - 17;
    const auto samples = distinctPeaks(3, frames);
    auto stream = memoryStream(3, samples);
    AudioImage image(stream.get(), nullptr, false);
    ASSERT_TRUE(image.build(0, 0));
    ASSERT_EQ(image.getBlocks().size(), 3U);
    EXPECT_EQ(image.getBlocks()[0].size(), 65536U);
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(image.bytesFor(-1)));
    AudioPeakKernels::scanPeaks(samples.data(), 3, frames, 256, expected.data());
    PeakCursor cursor(&image);
    for (std::int64_t i = 0; i < image.getPairCount(); ++i) {
        const std::uint8_t* pair = cursor.pairAt(i);
        ASSERT_NE(pair, nullptr) << i;
        ASSERT_EQ(pair[0], expected[2 * i]) << i;
        ASSERT_EQ(pair[1], expected[2 * i + 1]) << i;
    }
    EXPECT_EQ(cursor.pairAt(image.getPairCount()), nullptr);
    EXPECT_EQ(cursor.pairAt(5)[0], expected[10]);  // back to an earlier block
}

TEST(AudioImageTest, UpdatesShiftByWholePeaksAndRescanTheInsertion) {
    const int channels = 2;
    auto stream = memoryStream(channels, distinctPeaks(channels, 10 * 256));
    AudioImage image(stream.get(), nullptr, false);
    ASSERT_TRUE(image.build(0, 0));
    const Pair lastBefore = pairOf(image, 9 * channels);

    // 100 frames round to no shift, yet the peak at the insertion is scanned again.
    auto samples = stream->samples<std::int16_t>();
    samples.insert(samples.begin() + 512 * channels, 100 * channels, static_cast<std::int16_t>(-32768));
    stream->setSamples(samples);
    ASSERT_TRUE(image.update(512, 100));
    // The stream grew by less than half a peak, so the last peak is left to a rebuild.
    EXPECT_EQ(image.getPairCount(), 10 * channels);
    EXPECT_TRUE(image.isOutOfDate());
    EXPECT_EQ(pairOf(image, 2 * channels), (Pair { pairOf(image, 2 * channels)[0], 255 }));
    EXPECT_EQ(pairOf(image, 9 * channels), lastBefore);

    // 128 frames shift by one peak.
    auto second = memoryStream(channels, distinctPeaks(channels, 10 * 256));
    AudioImage shifted(second.get(), nullptr, false);
    ASSERT_TRUE(shifted.build(0, 0));
    const Pair seventh = pairOf(shifted, 7 * channels);
    auto more = second->samples<std::int16_t>();
    more.insert(more.begin() + 256 * channels, 128 * channels, static_cast<std::int16_t>(0));
    second->setSamples(more);
    ASSERT_TRUE(shifted.update(256, 128));
    EXPECT_EQ(shifted.getPairCount(), 11 * channels);
    EXPECT_EQ(pairOf(shifted, 8 * channels), seventh);
}

TEST(AudioImageTest, RemovalsMoveLaterPairsDownOrOnlyShorten) {
    auto stream = memoryStream(1, distinctPeaks(1, 8 * 256));
    AudioImage image(stream.get(), nullptr, false);
    ASSERT_TRUE(image.build(0, 0));
    const Pair sixth = pairOf(image, 6);
    auto samples = stream->samples<std::int16_t>();
    samples.erase(samples.begin() + 512, samples.begin() + 1024);
    stream->setSamples(samples);
    ASSERT_TRUE(image.update(512, -512));
    EXPECT_EQ(image.getPairCount(), 6);
    EXPECT_EQ(pairOf(image, 4), sixth);

    const Pair first = pairOf(image, 1);
    samples.resize(3 * 256);
    stream->setSamples(samples);
    ASSERT_TRUE(image.update(768, -768));  // the removed range reaches the end
    EXPECT_EQ(image.getPairCount(), 3);
    EXPECT_EQ(pairOf(image, 1), first);
    EXPECT_FALSE(image.isOutOfDate());
}

TEST(AudioImageTest, ACopyTakesThePairsOfAFrameRange) {
    auto source = memoryStream(2, distinctPeaks(2, 6 * 256));
    AudioImage whole(source.get(), nullptr, false);
    ASSERT_TRUE(whole.build(0, 0));
    auto part = memoryStream(2, std::vector<std::int16_t>(2 * 2 * 256));
    AudioImage copy(part.get(), whole, 3 * 256, 2 * 256);
    EXPECT_EQ(copy.getPairCount(), 4);
    EXPECT_TRUE(copy.hasFlag(AudioImage::pairsChanged));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pairOf(copy, i), pairOf(whole, 6 + i)) << i;
}

TEST(AudioImageTest, TheArchivedRecordRoundTripsAndRefusesAnotherLength) {
    auto stream = memoryStream(2, distinctPeaks(2, 5 * 256 + 3));
    AudioImage image(stream.get(), nullptr, false);
    ASSERT_TRUE(image.build(0, 0));
    FMemoryStream bytes;
    {
        FStreamArchive out(&bytes, true);
        ASSERT_TRUE(image.writePeaks(&out));
    }
    struct Case {
        const char* name;
        std::int64_t frames;
        bool read;
    };
    for (const Case& c : { Case { "same length", 5 * 256 + 3, true }, Case { "changed length", 7 * 256, false } }) {
        auto other = memoryStream(2, std::vector<std::int16_t>(static_cast<std::size_t>(2 * c.frames)));
        AudioImage restored(other.get(), nullptr, false);
        bytes.seek(0, FStream::fromStart);
        FStreamArchive in(&bytes, false);
        EXPECT_EQ(restored.readPeaks(&in), c.read) << c.name;
        if (!c.read) continue;
        EXPECT_EQ(restored.getFlags(), AudioImage::fromArchive);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(pairOf(restored, i), pairOf(image, i)) << i;
    }
}

TEST(AudioImageTest, AnArchivedCountBeyondTheStreamIsRefusedBeforeAnythingIsSized) {
    auto stream = memoryStream(1, std::vector<std::int16_t>(256));
    AudioImage image(stream.get(), nullptr, false);
    FMemoryStream bytes;
    bytes.writeInt32(256);
    bytes.writeInt32(0x7FFFFFF0);
    bytes.writeInt32(0x7FFFFFF0);
    bytes.seek(0, FStream::fromStart);
    FStreamArchive in(&bytes, false);
    EXPECT_FALSE(image.readPeaks(&in));
    EXPECT_TRUE(image.getBlocks().empty());
}

TEST(PeakFileHeaderTest, NameHashIsUnsignedSplitsOnSlashesAndIgnoresCase) {
    EXPECT_EQ(peakNameHash(""), 0U);
    EXPECT_EQ(peakNameHash("ab"), 97U * 2 + 98);
    EXPECT_EQ(peakNameHash("/P/Audio/"), peakNameHash("/p/audio/"));
    EXPECT_EQ(peakNameHash("a/b"), 97U + 98);
    // Bytes above 127 count as themselves, not as negative values.
    EXPECT_EQ(peakNameHash("\xC3\xA9"), 0xC3U * 2 + 0xA9);
    // A long component wraps modulo 2^32 instead of overflowing.
    const std::string longName(40, 'z');
    std::uint32_t expected = 0;
    for (char c : longName) expected = expected * 2 + static_cast<unsigned char>(c);
    EXPECT_EQ(peakNameHash(longName.c_str()), expected);
}

TEST(PeakFileHeaderTest, ValidityNeedsMagicVersionChannelsAnd256Frames) {
    struct Case {
        const char* name;
        void (*change)(PeakFileHeader&);
        bool valid;
    };
    const Case cases[] = {
        { "as written", [](PeakFileHeader&) {}, true },
        { "version 99", [](PeakFileHeader& h) { h.version = 99; }, true },
        { "version 101", [](PeakFileHeader& h) { h.version = 101; }, false },
        { "no channels", [](PeakFileHeader& h) { h.channels = 0; }, false },
        { "128 frames per peak", [](PeakFileHeader& h) { h.peakFrames = 128; }, false },
        { "other magic", [](PeakFileHeader& h) { h.magic[0] = 'R'; }, false },
    };
    for (const auto& c : cases) {
        PeakFileHeader header;
        header.channels = 2;
        c.change(header);
        std::uint8_t bytes[PeakFileHeader::byteSize];
        header.toBytes(bytes);
        PeakFileHeader read;
        read.fromBytes(bytes);
        EXPECT_EQ(read.isValid(), c.valid) << c.name;
    }
}

class PeakFileTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        std::filesystem::create_directories(folder.file("P/Audio"));
        std::filesystem::create_directories(folder.file("P/Images"));
        std::filesystem::create_directories(folder.file("Other"));
        peaks.reset(new FNPath(folder.file("P/Images").c_str(), FNPath::folderKind));
    }
    FSharedHolder<AudioFile> wave(const std::string& name, std::int64_t frames, int channels = 2) {
        const auto samples = distinctPeaks(channels, frames);
        EXPECT_TRUE(writeWave(folder.file(name), { 44100.0f, 16, channels }, samples.data(), frames));
        return audioFileAt(folder.file(name));
    }
    static void age(const std::string& file, int seconds) {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(seconds));
    }
    std::string peakFile(AudioStream* stream) {
        FSharedHolder<FNPath> path(makePeakFilePath(stream, peaks.get(), nullptr));
        return path->fullPath().getChars();
    }

    TemporaryFolder folder;
    FSharedHolder<FNPath> peaks;
};

TEST_F(PeakFileTest, NamesInsideTheAudioFolderCarryNoHash) {
    auto inside = wave("P/Audio/Take.wav", 300);
    auto outside = wave("Other/Take.wav", 300);
    EXPECT_EQ(peakFile(inside.get()), folder.file("P/Images/Take.peak"));
    const std::string hash = std::to_string(peakNameHash(folder.file("Other/Take.wav").c_str()));
    EXPECT_EQ(peakFile(outside.get()), folder.file("P/Images/Take" + hash + ".peak"));
    auto beside = wave("P/Images/Take.wav", 300);
    EXPECT_EQ(peakFile(beside.get()), folder.file("P/Images/Take.peak"));
}

TEST_F(PeakFileTest, FilesThatDifferOnlyInExtensionGetPeakFilesOfTheirOwn) {
    struct Case {
        const char* audio;
        const char* peak;
    };
    const Case cases[] = {
        { "P/Audio/tone.wav", "P/Images/tone.wav.peak" },
        { "P/Audio/tone.aiff", "P/Images/tone.aiff.peak" },
        { "P/Audio/alone.wav", "P/Images/alone.peak" },
        { "P/Images/beside.wav", "P/Images/beside.peak" },
    };
    for (const Case& c : cases) wave(c.audio, 300);
    // A peak file beside audio in the peak folder takes no name away from it.
    std::filesystem::copy_file(folder.file("P/Images/beside.wav"), folder.file("P/Images/beside.peak"));
    for (const Case& c : cases) {
        auto audio = audioFileAt(folder.file(c.audio));
        ASSERT_TRUE(audio) << c.audio;
        EXPECT_EQ(peakFile(audio.get()), folder.file(c.peak)) << c.audio;
    }
}

TEST_F(PeakFileTest, TheNameFieldHoldsShortPathsWholeAndLongOnesByFolderHash) {
    const std::string root = folder.getPath() + "/";
    for (int length : { 63, 64 }) {
        const std::string name(static_cast<std::size_t>(length) - root.size() - 4, 'n');
        FSharedHolder<FNPath> audio(new FNPath((root + name + ".wav").c_str(), FNPath::fileKind));
        auto stream = memoryStream(1, {});
        PeakFileHeader header;
        fillPeakFileHeader(stream.get(), header, audio.get());
        if (length == 63) {
            EXPECT_EQ(std::string(header.name), root + name + ".wav");
            EXPECT_EQ(header.nameHash, 0U);
        } else {
            EXPECT_EQ(std::string(header.name), name + ".wav");
            EXPECT_EQ(header.nameHash, peakNameHash(root.c_str()));
        }
    }
}

TEST_F(PeakFileTest, ASavedFileLoadsAndIsCurrentUntilTheAudioChanges) {
    auto audio = wave("P/Audio/Take.wav", 1000);
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
    AudioImage image(audio.get(), path.get(), false);
    ASSERT_TRUE(image.ensureCurrent());
    EXPECT_TRUE(image.hasFlag(AudioImage::fileExpected));
    EXPECT_FALSE(image.hasFlag(AudioImage::pairsChanged));
    const std::string file = path->fullPath().getChars();
    EXPECT_EQ(std::filesystem::file_size(file), 96U + 4 * 2 * 2);
    age(folder.file("P/Audio/Take.wav"), 10);

    std::unique_ptr<AudioImage, void (*)(AudioImage*)> opened(openAudioImage(audio.get(), peaks.get(), nullptr),
                                                              [](AudioImage* i) { i->release(); });
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getPairCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pairOf(*opened, i), pairOf(image, i)) << i;

    // The audio written a second after its peak file: the load fails, the image is rebuilt.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(folder.file("P/Audio/Take.wav")) -
                                               std::chrono::seconds(1));
    AudioImage stale(audio.get(), path.get(), true);
    EXPECT_EQ(stale.getPairCount(), 0);
    EXPECT_TRUE(stale.hasFlag(AudioImage::fileOlder));
    ASSERT_TRUE(stale.ensureCurrent());
    EXPECT_EQ(stale.getPairCount(), 8);
    EXPECT_TRUE(stale.isPeakFileNewer());
}

TEST_F(PeakFileTest, SavingCurrentRewritesOnlyTheHeaderAndCompleteNeedsAllPairs) {
    auto audio = wave("P/Audio/Take.wav", 600);
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
    const std::string file = path->fullPath().getChars();
    AudioImage image(audio.get(), path.get(), false);
    EXPECT_FALSE(image.saveComplete());
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(image.build(0, 0));
    ASSERT_TRUE(image.saveComplete());
    std::string bytes = contentsOf(file);
    bytes[100] = 'x';
    writeFile(file, bytes);
    ASSERT_TRUE(image.saveCurrent());
    EXPECT_EQ(contentsOf(file)[100], 'x');
    ASSERT_TRUE(image.saveComplete());
    EXPECT_NE(contentsOf(file)[100], 'x');
}

TEST_F(PeakFileTest, VersionsAndShortPairData) {
    auto audio = wave("P/Audio/Take.wav", 600);
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
    const std::string file = path->fullPath().getChars();
    AudioImage image(audio.get(), path.get(), false);
    ASSERT_TRUE(image.build(0, 0));
    ASSERT_TRUE(image.saveComplete());
    age(folder.file("P/Audio/Take.wav"), 10);
    const std::string saved = contentsOf(file);
    struct Case {
        const char* name;
        std::string bytes;
        bool current;
        bool loads;
    };
    std::string v99 = saved;
    v99[7] = 99;
    std::string v101 = saved;
    v101[7] = 101;
    const Case cases[] = {
        { "as saved", saved, true, true },
        { "version 99 loads but is not current", v99, false, true },
        { "version 101", v101, false, false },
        { "missing bytes inside the last block", saved.substr(0, saved.size() - 3), true, true },
        { "header only", saved.substr(0, 96), true, false },
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        EXPECT_EQ(isPeakFileCurrent(path.get(), audio.get(), nullptr), c.current) << c.name;
        AudioImage loaded(audio.get(), path.get(), true);
        EXPECT_EQ(loaded.getPairCount() == 6, c.loads) << c.name;
    }
}

TEST_F(PeakFileTest, AFileOfThePreviousNameIsRenamedToTheCurrentOne) {
    auto audio = wave("Other/Old.wav", 600);
    FSharedHolder<FNPath> previous(new FNPath(*audio->getPath()));
    AudioImage image(audio.get(), FSharedHolder<FNPath>(makePeakFilePath(audio.get(), peaks.get(), nullptr)).get(),
                     false);
    ASSERT_TRUE(image.ensureCurrent());
    const std::string oldPeak = image.getPath()->fullPath().getChars();
    std::filesystem::rename(folder.file("Other/Old.wav"), folder.file("Other/New.wav"));
    age(folder.file("Other/New.wav"), 10);
    audio->setPath(nativePath(folder.file("Other/New.wav")).get());

    std::unique_ptr<AudioImage, void (*)(AudioImage*)> opened(openAudioImage(audio.get(), peaks.get(), previous.get()),
                                                              [](AudioImage* i) { i->release(); });
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getPairCount(), 6);
    EXPECT_FALSE(std::filesystem::exists(oldPeak));
    EXPECT_EQ(std::string(opened->getPath()->fullPath().getChars()), peakFile(audio.get()));
    EXPECT_TRUE(isPeakFileCurrent(opened->getPath(), audio.get(), nullptr));
}

TEST_F(PeakFileTest, AfterAFailedBuildTheFileLoadsAgain) {
    auto audio = wave("P/Audio/Take.wav", 600);
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
    AudioImage image(audio.get(), path.get(), false);
    ASSERT_TRUE(image.ensureCurrent());
    age(folder.file("P/Audio/Take.wav"), 10);
    image.clear();
    image.setFlag(AudioImage::fileExpected, true);
    EXPECT_TRUE(image.load());
    EXPECT_EQ(image.getPairCount(), 6);
}

TEST_F(PeakFileTest, ThePeakFileOfAnEmptyStreamLoadsWithoutPairs) {
    auto audio = wave("P/Audio/Empty.wav", 0);
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
    AudioImage image(audio.get(), path.get(), false);
    ASSERT_TRUE(image.ensureCurrent());
    ASSERT_TRUE(image.saveComplete());
    EXPECT_EQ(std::filesystem::file_size(path->fullPath().getChars()), 96U);
    age(folder.file("P/Audio/Empty.wav"), 10);
    AudioImage loaded(audio.get(), path.get(), false);
    loaded.setFlag(AudioImage::fileExpected, true);
    EXPECT_TRUE(loaded.load());
    EXPECT_EQ(loaded.getPairCount(), 0);
    EXPECT_TRUE(loaded.isReady());
}

}  // namespace
