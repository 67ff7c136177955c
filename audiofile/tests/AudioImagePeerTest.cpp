// Peak files checked by readers nobody here wrote: python3's struct module
// reads the header, and the pairs equal the largest positive and negative
// sample of every 256 frames of what `sox … -t s16 -` decodes from the same
// audio, computed by a small python3 script.

#include "audiofile/AudioImage.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/PeakFilePaths.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::runCommand;

namespace {

// Prints the header fields, then "same" when every pair equals the pair python
// computes from sox's samples, else the first pair that differs.
constexpr const char* comparePeaks = R"(
import array, struct, subprocess, sys
wav, peak, channels = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(peak, 'rb').read()
print(*struct.unpack('>4s7i', data[:32]))
samples = array.array('h', subprocess.run(['sox', wav, '-t', 's16', '-'], capture_output=True).stdout)
frames = len(samples) // channels
expected = bytearray()
for start in range(0, frames, 256):
    end = min(start + 256, frames)
    for c in range(channels):
        run = samples[start * channels + c:end * channels:channels]
        high, low = max(run), min(run)
        expected += bytes([max(high, 0) >> 7, min(-min(low, 0), 32767) >> 7])
pairs = data[96:]
if pairs == expected:
    print('same', len(pairs))
else:
    first = next((i for i in range(min(len(pairs), len(expected))) if pairs[i] != expected[i]), None)
    print('differs at byte', first, 'lengths', len(pairs), len(expected))
)";

class AudioImagePeerTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        std::filesystem::create_directories(folder.file("Audio"));
        std::filesystem::create_directories(folder.file("Images"));
        writeFile(folder.file("compare.py"), comparePeaks);
    }
    // Makes the file with sox, builds and saves its image, and answers what the script prints.
    std::string checkPeaks(const std::string& name, int rate, int channels, const std::string& effects) {
        const std::string wav = folder.file("Audio/" + name);
        runCommand("sox -n -r " + std::to_string(rate) + " -b 16 -c " + std::to_string(channels) + " '" + wav + "' " +
                   effects + " 2>&1");
        auto audio = audioFileAt(wav);
        FSharedHolder<FNPath> peaks(new FNPath(folder.file("Images").c_str(), FNPath::folderKind));
        FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), peaks.get(), nullptr));
        AudioImage image(audio.get(), path.get(), false);
        EXPECT_TRUE(image.build(0, 0));
        EXPECT_TRUE(image.saveComplete());
        return runCommand("python3 '" + folder.file("compare.py") + "' '" + wav + "' '" + path->fullPath().getChars() +
                          "' " + std::to_string(channels) + " 2>&1");
    }

    TemporaryFolder folder;
};

TEST_F(AudioImagePeerTest, PeerPairsOfALongStereoFileEqualSoxMaxima) {
    // 100 s of a loud sine beside noise: 17,227 peaks, so the pairs span two blocks.
    const std::string out = checkPeaks("Long.wav", 44100, 2, "synth 100 sine 440 whitenoise vol 0.9");
    EXPECT_EQ(out, "b'PIFF' 100 96 2 4410000 256 -1 0\nsame 68908\n");
}

TEST_F(AudioImagePeerTest, PeerPairsOfThreeChannelsAndAShortLastPeakEqualSoxMaxima) {
    // Full-scale square waves reach -32768; 48,480 frames leave a last peak of 96 frames.
    const std::string out = checkPeaks("Three.wav", 48000, 3, "synth 1.01 square 100 sine 300 sawtooth 50");
    EXPECT_EQ(out, "b'PIFF' 100 96 3 48480 256 -1 0\nsame 1140\n");
}

}  // namespace
