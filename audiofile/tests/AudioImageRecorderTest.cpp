// Pairs from recorded bytes in each sample format, the pending block of a
// recording input, and the recorder's ring: pairs moved into the image while
// recording, a restart the main thread did not keep up with, and the image
// completed at the end, compared with one built from the audio.

#include "audiofile/AudioImageRecorder.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioMemoryStream.h"
#include "audiofile/AudioPeakKernels.h"
#include "audiofile/PeakCursor.h"
#include "audiofile/RecordPeakBlock.h"
#include "audiofile/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using AudioPeakKernels::SampleLayout;
using Bytes = std::vector<std::uint8_t>;
using Pairs = std::vector<std::uint8_t>;

Bytes repeated(const Bytes& frame, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

Bytes floatBytes(float value, bool swapped) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    if (swapped) std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

TEST(ComputePeakPairs, EachSampleFormatGivesItsPair) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        SampleLayout layout;
        Bytes sample;
        std::uint8_t positive;
        std::uint8_t negative;
    } cases[] = {
        { "float 1.5", { 1, 32, 2, false }, floatBytes(1.5f, false), 255, 0 },
        { "float 0.5", { 1, 32, 2, false }, floatBytes(0.5f, false), 127, 0 },
        { "float -0.5", { 1, 32, 2, false }, floatBytes(-0.5f, false), 0, 127 },
        { "float -1.5", { 1, 32, 2, false }, floatBytes(-1.5f, false), 0, 255 },
        { "float NaN", { 1, 32, 2, false }, floatBytes(nan, false), 0, 0 },
        { "swapped float 0.5", { 1, 32, 2, true }, floatBytes(0.5f, true), 127, 0 },
        { "16-bit 32767", { 1, 16, 1, false }, { 0xFF, 0x7F }, 255, 0 },
        { "16-bit -32768", { 1, 16, 1, false }, { 0x00, 0x80 }, 0, 255 },
        { "16-bit -256", { 1, 16, 1, false }, { 0x00, 0xFF }, 0, 2 },
        { "swapped 16-bit 16384", { 1, 16, 1, true }, { 0x40, 0x00 }, 128, 0 },
        { "24-bit 00 00 80", { 1, 24, 1, false }, { 0x00, 0x00, 0x80 }, 0, 255 },
        { "24-bit 00 80 40", { 1, 24, 1, false }, { 0x00, 0x80, 0x40 }, 129, 0 },
        { "swapped 24-bit 80 00 00", { 1, 24, 1, true }, { 0x80, 0x00, 0x00 }, 0, 255 },
        { "8-bit integer", { 1, 8, 1, false }, { 0x7F }, 0, 0 },
        { "unsigned 8-bit", { 1, 8, 0, false }, { 0xFF }, 0, 0 },
        { "32-bit integer", { 1, 32, 1, false }, { 0xFF, 0xFF, 0xFF, 0x7F }, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = repeated(c.sample, 4);
        float positive[1] = { 9.0f };
        float negative[1] = { 9.0f };
        int framesInPeak = 0;
        Pairs out(2, 0xEE);
        EXPECT_EQ(AudioPeakKernels::computePeakPairs(bytes.data(), 4, c.layout, out.data(), positive, negative,
                                                     framesInPeak, 4),
                  1);
        EXPECT_EQ(framesInPeak, 0);
        EXPECT_EQ(out, (Pairs { c.positive, c.negative }));
    }
}

TEST(ComputePeakPairs, APeakCarriesAcrossCallsAndTheNextStartsAfresh) {
    const SampleLayout stereo16 { 2, 16, 1, false };
    // Frames (left, right): (1000, -1000), (-3000, 2000), (500, 0) | (10, -10), ...
    const std::int16_t first[] = { 1000, -1000, -3000, 2000 };
    const std::int16_t second[] = { 500, 0, 10, -10 };
    float positive[2] = {};
    float negative[2] = {};
    int framesInPeak = 0;
    Pairs out(8, 0xEE);
    auto bytes = [](const std::int16_t* samples) { return reinterpret_cast<const std::uint8_t*>(samples); };
    EXPECT_EQ(
        AudioPeakKernels::computePeakPairs(bytes(first), 2, stereo16, out.data(), positive, negative, framesInPeak, 3),
        0);
    EXPECT_EQ(framesInPeak, 2);
    EXPECT_EQ(
        AudioPeakKernels::computePeakPairs(bytes(second), 2, stereo16, out.data(), positive, negative, framesInPeak, 3),
        1);
    EXPECT_EQ(framesInPeak, 1);
    EXPECT_EQ(Pairs(out.begin(), out.begin() + 4), (Pairs { 1000 >> 7, 3000 >> 7, 2000 >> 7, 1000 >> 7 }));
    EXPECT_EQ(positive[0], 10.0f) << "the second peak holds only its own frame";
    EXPECT_EQ(negative[1], 10.0f);
}

// Frames of a 16-bit stream in memory and the image over it.
struct RecordedAudio {
    FSharedHolder<AudioMemoryStream> stream { new AudioMemoryStream };
    FSharedHolder<AudioImage> image;
    std::vector<std::int16_t> samples;

    RecordedAudio(int channels, std::vector<std::int16_t> frames) : samples(std::move(frames)) {
        stream->setChannelCount(channels);
        stream->writeFrames(static_cast<std::int64_t>(samples.size()) / channels, samples.data());
        image.reset(new AudioImage(stream.get(), nullptr, false));
    }
    const std::uint8_t* bytesAt(std::int64_t frame) const {
        return reinterpret_cast<const std::uint8_t*>(samples.data() + frame * stream->getChannelCount());
    }
    // The pairs of an image built from the audio.
    Pairs builtPairs() const {
        FSharedHolder<AudioImage> built(new AudioImage(stream.get(), nullptr, false));
        EXPECT_TRUE(built->build(0, 0));
        return pairsOf(*built);
    }
    static Pairs pairsOf(AudioImage& of) {
        Pairs pairs;
        PeakCursor cursor(&of);
        for (std::int64_t i = 0; i < of.getPairCount(); ++i) {
            const std::uint8_t* pair = cursor.pairAt(i);
            if (pair == nullptr) break;
            pairs.insert(pairs.end(), pair, pair + 2);
        }
        return pairs;
    }
};

std::vector<std::int16_t> ramp(std::int64_t samples, int step) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(samples));
    for (std::int64_t i = 0; i < samples; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * step) % 65536 - 32768);
    return values;
}

TEST(AudioImageRecorder, APendingBlockOf300FramesEndsWithThePartialPeakFromItsRunningPeaks) {
    RecordedAudio audio(1, ramp(300, 97));
    RecordPeakBlock block;
    ASSERT_TRUE(block.feed(audio.bytesAt(0), 300, AudioImageRecorder::layoutOf(audio.stream.get())));
    EXPECT_EQ(block.getPairs().getLength(), 2u) << "one peak completed while recording";
    EXPECT_EQ(block.getFramesInPeak(), 44);
    auto recorder = audio.image->createRecorder();
    recorder->adoptPending(block);
    EXPECT_EQ(block.getFrames(), 0) << "the block is cleared for the next recording";
    recorder->flush();
    EXPECT_EQ(audio.image->getPairCount(), 1);
    EXPECT_TRUE(recorder->finish());
    EXPECT_EQ(audio.image->getPairCount(), 2);
    EXPECT_EQ(RecordedAudio::pairsOf(*audio.image), audio.builtPairs());
}

TEST(AudioImageRecorder, WithNothingFedFinishLeavesTheImageAlone) {
    RecordedAudio audio(1, ramp(1000, 13));
    auto recorder = audio.image->createRecorder();
    EXPECT_FALSE(recorder->finish());
    EXPECT_EQ(audio.image->getPairCount(), 0);
    EXPECT_TRUE(audio.image->getBlocks().empty());
    recorder->reset();
    EXPECT_FALSE(recorder->finish());
    EXPECT_EQ(audio.image->getPairCount(), 0);
}

TEST(AudioImageRecorder, AStereoBlockTakes131072FramesAndTheNextOverflowStopsTheRecorder) {
    const SampleLayout stereoFloat { 2, 32, AudioStream::floatSamples, false };
    const std::vector<float> silence(2 * 4096, 0.25f);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(silence.data());
    RecordPeakBlock block;
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(block.feed(bytes, 4096, stereoFloat)) << "feed " << i;
    EXPECT_EQ(block.getPairs().getLength(), 2048u);
    EXPECT_EQ(block.getPairs().getSize(), 2048u);
    EXPECT_FALSE(block.hasOverflowed());
    EXPECT_FALSE(block.feed(bytes, 1, stereoFloat));
    EXPECT_TRUE(block.hasOverflowed());
    EXPECT_EQ(block.getPairs().getSize(), 2048u) << "the block never grows";

    FSharedHolder<AudioMemoryStream> stream(AudioMemoryStream::forFloatFrames(2, 44100.0f));
    FSharedHolder<AudioImage> image(new AudioImage(stream.get(), nullptr, false));
    auto recorder = image->createRecorder();
    recorder->reset();
    recorder->adoptPending(block);
    EXPECT_TRUE(recorder->isStopped());
    EXPECT_FALSE(recorder->feed(bytes, 4096));
    EXPECT_FALSE(recorder->finish());
}

TEST(AudioImageRecorder, MoreChannelsThanAPendingBlockHoldsOverflowIt) {
    const std::vector<std::int16_t> frame(5, 100);
    RecordPeakBlock block;
    EXPECT_FALSE(block.feed(reinterpret_cast<const std::uint8_t*>(frame.data()), 1, { 5, 16, 1, false }));
    EXPECT_TRUE(block.hasOverflowed());
}

// Mono 16-bit blocks of 262,144 frames: the ring's 8,192 peaks fill after eight.
constexpr int ringBlockFrames = 262144;

TEST(AudioImageRecorder, ARestartOverPairsNotYetMovedStopsTheRecorder) {
    RecordedAudio audio(1, ramp(9L * ringBlockFrames, 7));
    auto recorder = audio.image->createRecorder();
    recorder->reset();
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(recorder->feed(audio.bytesAt(std::int64_t { i } * ringBlockFrames), ringBlockFrames));
    EXPECT_EQ(recorder->getRing().getLength(), 7u * 2048u);
    // The eighth block no longer fits behind the others and would land on unmoved pairs.
    EXPECT_FALSE(recorder->feed(audio.bytesAt(7L * ringBlockFrames), ringBlockFrames));
    EXPECT_TRUE(recorder->isStopped());
    recorder->flush();
    EXPECT_EQ(audio.image->getPairCount(), 0) << "a stopped recorder moves nothing";
    EXPECT_FALSE(recorder->finish());
}

TEST(AudioImageRecorder, RegularFlushesCarryTheImageAcrossRingRestarts) {
    RecordedAudio audio(1, ramp(9L * ringBlockFrames + 300, 7));
    auto recorder = audio.image->createRecorder();
    recorder->reset();
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(recorder->feed(audio.bytesAt(std::int64_t { i } * ringBlockFrames), ringBlockFrames)) << i;
        recorder->flush();
        EXPECT_EQ(audio.image->getPairCount(), (i + 1) * 1024);
    }
    ASSERT_TRUE(recorder->feed(audio.bytesAt(9L * ringBlockFrames), 300));
    recorder->flush();
    EXPECT_TRUE(recorder->finish());
    EXPECT_EQ(audio.image->getPairCount(), 9 * 1024 + 2);
    EXPECT_EQ(RecordedAudio::pairsOf(*audio.image), audio.builtPairs());
}

TEST(AudioImageRecorder, ARecordedSinesPeakFileMatchesTheImageBuiltFromItsTakeWithinOneStep) {
    registerAudioHandlers();
    TemporaryFolder folder;
    const std::string path = folder.file("take.wav");
    constexpr int frames = 44100;
    std::vector<float> recorded(2 * frames);
    std::vector<std::int16_t> written(2 * frames);
    for (int f = 0; f < frames; ++f) {
        const double phase = 2.0 * std::numbers::pi * 441.0 * f / 44100.0;
        recorded[2 * f] = static_cast<float>(0.8 * std::sin(phase));
        recorded[2 * f + 1] = static_cast<float>(0.3 * std::cos(phase));
        for (int c = 0; c < 2; ++c)
            written[2 * f + c] = static_cast<std::int16_t>(std::lrint(recorded[2 * f + c] * 32767.0));
    }
    ASSERT_TRUE(writeWave(path, WaveFormat { 44100.0f, 16, 2 }, written.data(), frames));
    auto file = audioFileAt(path);
    auto peakPath = nativePath(folder.file("take.peaks"));
    FSharedHolder<AudioImage> image(new AudioImage(file.get(), peakPath.get(), false));
    auto recorder = image->createRecorder();
    recorder->setSampleLayout({ 2, 32, AudioStream::floatSamples, false });
    recorder->reset();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(recorded.data());
    for (int f = 0; f < frames; f += 1000) {
        const int count = std::min(1000, frames - f);
        ASSERT_TRUE(recorder->feed(bytes + 8 * f, count));
        if (f % 10000 == 0) recorder->flush();
    }
    ASSERT_TRUE(recorder->finish());
    ASSERT_TRUE(image->saveComplete());
    FSharedHolder<AudioImage> saved(new AudioImage(file.get(), peakPath.get(), true));

    FSharedHolder<AudioImage> built(new AudioImage(file.get(), nullptr, false));
    ASSERT_TRUE(built->build(0, 0));
    const Pairs expected = RecordedAudio::pairsOf(*built);
    const Pairs live = RecordedAudio::pairsOf(*saved);
    EXPECT_EQ(live, RecordedAudio::pairsOf(*image)) << "the peak file holds the recorded pairs";
    ASSERT_EQ(live.size(), expected.size());
    ASSERT_EQ(expected.size(), 2u * 2u * ((frames + 255) / 256));
    int different = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_LE(std::abs(live[i] - expected[i]), 1) << "byte " << i;
        different += live[i] != expected[i] ? 1 : 0;
    }
    EXPECT_GT(expected[0] + expected[1], 0) << "the sine is not silent";
    RecordProperty("pairBytesOneStepApart", different);
}

TEST(AudioImage, EnsureCapacityGrowsInStepsWithTwoThirdsOfOneSpare) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    stream->setChannelCount(2);
    FSharedHolder<AudioImage> image(new AudioImage(stream.get(), nullptr, false));
    const std::int64_t step = 2 * 32768;
    auto sizes = [&] {
        std::vector<std::int64_t> list;
        for (const auto& block : image->getBlocks()) list.push_back(static_cast<std::int64_t>(block.size()));
        return list;
    };
    ASSERT_TRUE(image->ensureCapacity(0, 32768));
    EXPECT_EQ(sizes(), (std::vector<std::int64_t> { step })) << "one step holds 0 bytes plus two thirds of a step";
    // 22,000 peaks of stereo pairs: 88,000 bytes, plus two thirds of a step, rounded up to whole steps.
    ASSERT_TRUE(image->ensureCapacity(22000 * 256, 32768));
    EXPECT_EQ(sizes(), (std::vector<std::int64_t> { step, 2 * step }));
    ASSERT_TRUE(image->ensureCapacity(100, 32768));
    EXPECT_EQ(sizes(), (std::vector<std::int64_t> { step, 2 * step })) << "never shrinks";
    EXPECT_GT(sizes()[1], AudioImage::maxBlockBytes) << "recording blocks may exceed the usual limit";
}

}  // namespace
