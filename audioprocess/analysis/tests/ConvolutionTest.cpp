// The convolution process: block lengths, the shaped impulse, the run against
// numpy's convolve of the same samples (on both transforms), channel use of
// stereo impulses, the alerts and the stored record.

#include "audio/PAudioProcessCommand.h"
#include "audioprocess/analysis/PConvolution.h"
#include "audioprocess/analysis/PConvolutionProcessor.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/tests/ScipyPeer.h"
#include "storage/FNPath.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <cmath>
#include <fstream>
#include <random>

namespace {

class ConvolutionTest : public ProcessFixture {
protected:
    void SetUp() override {
        ProcessFixture::SetUp();
        PConvolution::startUp();
    }
    void TearDown() override {
        PConvolutionProcessor::forceHartley(false);
        ProcessFixture::TearDown();
    }
    // A process over the whole clip with the impulse file, all wet, no tail.
    FSharedHolder<PConvolution> stamp(const std::string& impulse) {
        FSharedHolder<PConvolution> process(new PConvolution);
        process->setImpulsePath(nativePath(impulse).get());
        process->setMix(1.0f, 0.0f);
        process->setTailEnabled(false);
        process->setPreCrossfadeEnabled(false);
        process->setPostCrossfadeEnabled(false);
        PConvolutionSettings& s = process->getSettings();
        s.firstReflections = s.afterHall = s.reverbLength = s.gain = 1.0;
        s.lowBand = s.midBand = s.highBand = 100.0;
        return process;
    }
    std::vector<float> convolved(const std::string& source, PConvolution* process) {
        openClip(source);
        const std::int64_t frames = clip->getFrameCount();
        FSharedHolder<PAudioProcessCommand> command(applyProcess(process, 0, frames));
        return framesOf(clip.get());
    }
    static std::vector<float> noise(std::size_t count, unsigned seed, float amplitude) {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> value(-amplitude, amplitude);
        std::vector<float> samples(count);
        for (float& sample : samples) sample = value(generator);
        return samples;
    }
};

}  // namespace

TEST(Convolution, TheBlockIsThePowerOfTwoNearestTheKeptImpulse) {
    EXPECT_EQ(PConvolutionProcessor::blockLengthFor(1000), 1024);
    EXPECT_EQ(PConvolutionProcessor::blockLengthFor(2800), 2048);
    EXPECT_EQ(PConvolutionProcessor::blockLengthFor(3000), 4096);
    EXPECT_EQ(PConvolutionProcessor::blockLengthFor(22050), 16384) << "half of a second at 44.1 kHz";
    EXPECT_EQ(PConvolutionProcessor::blockLengthFor(30), 32);
}

TEST_F(ConvolutionTest, TheImpulseIsCutAndItsEndsFollowTheirEnvelopes) {
    const std::string flat = floatWave("flat.wav", std::vector<float>(1000, 0.5f), 1);
    FSharedHolder<AudioFile> file(audioFileAt(flat));
    PConvolutionSettings settings;
    settings.reverbLength = 0.5;
    settings.firstReflections = 0.0;
    settings.firstReflectionLength = 0.25;
    settings.afterHall = 0.0;
    const PConvolutionProcessor::Shaped shaped = PConvolutionProcessor::loadImpulse(file.get(), 44100.0, settings);
    ASSERT_EQ(shaped.channels, 1);
    EXPECT_EQ(shaped.keptLength, 500);
    EXPECT_NEAR(shaped.samples[0], 0.0f, 1e-6f) << "first reflections 0 start from silence";
    // 1 - H e + H exp(6n/A - 5) with H = 1 / (e - e^-5): just below full level before the rise ends.
    EXPECT_NEAR(shaped.samples[249],
                0.5 * (1 - (2.7182817 - std::exp(6.0 * 249 / 250 - 5)) / (2.7182817 - std::exp(-5.0))), 1e-4);
    EXPECT_NEAR(shaped.samples[250], 0.5f, 1e-6f) << "full level where the rise ends";
    EXPECT_NEAR(shaped.samples[499], 0.0f, 0.01f) << "after hall 0 fades the kept end out";
}

TEST_F(ConvolutionTest, AStampEqualsNumpysConvolveOnBothTransformsPeer) {
    if (!scipypeer::interpreterPresent()) GTEST_SKIP() << "no python3 with numpy";
    const std::string source =
        sox("noise.wav", "-r 44100 -e floating-point -b 32 -c 1", "synth 0.3 whitenoise vol 0.5");
    const std::string impulse = floatWave("taps.wav", noise(30, 7, 0.3f), 1);
    const std::string expected = file("expected.f32");
    run(std::string(scipypeer::interpreter) +
        " -c 'import numpy, sys\nfrom scipy.io import wavfile\nx = wavfile.read(sys.argv[1])[1].astype(numpy.float64)\n"
        "h = wavfile.read(sys.argv[2])[1].astype(numpy.float64)\n"
        "numpy.convolve(x, h)[:len(x)].astype(numpy.float32).tofile(sys.argv[3])' '" +
        source + "' '" + impulse + "' '" + expected + "'");
    std::vector<float> reference(13230);
    std::ifstream(expected, std::ios::binary)
        .read(reinterpret_cast<char*>(reference.data()),
              static_cast<std::streamsize>(reference.size() * sizeof(float)));
    for (bool hartley : { false, true }) {
        SCOPED_TRACE(hartley ? "Hartley" : "table FFT");
        PConvolutionProcessor::forceHartley(hartley);
        const std::string copy = file(std::string("noise-") + (hartley ? "h" : "r") + ".wav");
        run("cp '" + source + "' '" + copy + "'");
        FSharedHolder<PConvolution> process = stamp(impulse);
        const std::vector<float> ours = convolved(copy, process.get());
        ASSERT_EQ(ours.size(), reference.size());
        float worst = 0.0f;
        for (std::size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - reference[i]));
        EXPECT_LT(worst, 1e-5f);
    }
}

TEST_F(ConvolutionTest, AUnitImpulsePassesTheInputAndStereoImpulsesFeedTheirChannels) {
    const std::vector<float> input = noise(6000, 3, 0.5f);
    FSharedHolder<PConvolution> unit = stamp(floatWave("unit.wav", { 1.0f }, 1));
    const std::vector<float> same = convolved(floatWave("mono.wav", input, 1), unit.get());
    ASSERT_EQ(same.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(same[i], input[i], 1e-6f) << i;

    // A stereo impulse: left a unit impulse, right one at half level.
    const std::string pair = floatWave("pair.wav", { 1.0f, 0.5f }, 2);
    struct Case {
        std::int32_t mode;
        int sourceChannels;
        float leftGain, rightGain;
    };
    for (const Case c : { Case { PConvolutionSettings::leftImpulse, 1, 0.5f, 0.0f },
                          Case { PConvolutionSettings::rightImpulse, 1, 1.0f, 0.0f },
                          Case { PConvolutionSettings::stereoImpulse, 2, 1.0f, 0.5f } }) {
        SCOPED_TRACE(c.mode);
        std::vector<float> frames = input;
        if (c.sourceChannels == 2) {
            frames.assign(2 * input.size(), 0.0f);
            for (std::size_t i = 0; i < input.size(); ++i) frames[2 * i] = frames[2 * i + 1] = input[i];
        }
        FSharedHolder<PConvolution> process = stamp(pair);
        process->getSettings().channelMode = c.mode;
        const std::vector<float> out =
            convolved(floatWave("src" + std::to_string(c.mode) + ".wav", frames, c.sourceChannels), process.get());
        ASSERT_EQ(out.size(), frames.size());
        EXPECT_NEAR(out[100 * c.sourceChannels], c.leftGain * input[100], 1e-6f);
        if (c.sourceChannels == 2) {
            EXPECT_NEAR(out[201], c.rightGain * input[100], 1e-6f);
        }
    }
}

TEST_F(ConvolutionTest, AlertsForManyChannelsAndLongImpulses) {
    openClip(sox("six.wav", "-r 44100 -b 16 -c 3", "synth 0.1 sine 440"));
    FSharedHolder<PConvolution> process = stamp(floatWave("unit.wav", { 1.0f }, 1));
    process->setSource(clip.get());
    EXPECT_FALSE(process->execute(0));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Only works with mono or stereo audio!" });

    user.texts.clear();
    const std::string longer = sox("long.wav", "-r 8000 -b 16 -c 1", "synth 12.01 sine 440");
    FSharedHolder<AudioFile> stream(audioFileAt(longer));
    EXPECT_FALSE(PConvolution::acceptsImpulse(stream.get(), true));
    EXPECT_EQ(user.texts, std::vector<std::string> { "The maximum duration allowed for impulse is 12 seconds" });
    FSharedHolder<AudioFile> twelve(audioFileAt(sox("twelve.wav", "-r 8000 -b 16 -c 1", "synth 12 sine 440")));
    EXPECT_TRUE(PConvolution::acceptsImpulse(twelve.get(), false));
    openClip(sox("mono.wav", "-r 44100 -b 16 -c 1", "synth 0.1 sine 440"));
    FSharedHolder<PConvolution> stored = stamp(longer);
    stored->setSource(clip.get());
    EXPECT_EQ(stored->createProcessor(), nullptr) << "a stored impulse meets the limit too";
}

TEST_F(ConvolutionTest, TheRecordKeepsEverySettingAndThePath) {
    FSharedHolder<PConvolution> process = stamp(file("room.wav"));
    PConvolutionSettings& s = process->getSettings();
    s.zoom = 2.5;
    s.firstReflectionLength = 0.2;
    s.channelMode = PConvolutionSettings::stereoImpulse;
    s.highBand = 40.0;
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PConvolution> back(dynamic_cast<PConvolution*>(reader.readObject("PConvolution", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->getSettings().zoom, 2.5);
    EXPECT_EQ(back->getSettings().firstReflectionLength, 0.2);
    EXPECT_EQ(back->getSettings().channelMode, PConvolutionSettings::stereoImpulse);
    EXPECT_EQ(back->getSettings().highBand, 40.0);
    CmText path;
    ASSERT_NE(back->getImpulsePath(), nullptr);
    back->getImpulsePath()->getFullPath(path);
    EXPECT_EQ(std::string(path.getChars()), file("room.wav"));
}
