// The RealAudio engine on the encoder library the program carries: the file it makes is
// read by ffprobe as RealAudio 1.0 at 8 kHz mono with the clip's texts, and ffmpeg
// decodes all of the exported samples from it.

#include "collect/FSharedHolder.h"
#include "exportengines/RealAudioEngine.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

TEST(RealAudioEnginePeerTest, FfprobeReadsTheExportAsRealAudioAtEightKilohertzMono) {
    FDefaultPool::getGlobal()->clear();
    TemporaryFolder folder;
    const std::string path = folder.file("mix.rm");
    FSharedHolder<FNPath> target(new FNPath(path.c_str(), FNPath::fileKind));
    FSharedHolder<RealAudioEngine> engine(new RealAudioEngine);
    ASSERT_TRUE(engine->initialize());
    engine->adoptUnstoredFormat(44100, 2, 2);
    std::vector<std::string> names;
    ASSERT_EQ(engine->listFormats(names), 1);
    EXPECT_EQ(names[0], "RealAudio 1.0 (14.4K)");
    engine->selectFormat(0);
    EXPECT_EQ(engine->getSampleRate(), 8000U);
    EXPECT_EQ(engine->getChannelCount(), 1);
    EXPECT_EQ(engine->getSampleSize(), 2);
    engine->setTexts("Evening", "The Band", "2026 The Band");
    ASSERT_TRUE(engine->openOutput(target.get()));
    EXPECT_EQ(engine->getBlockSize(), 320);

    // One second and a bit of a tone, in pieces that never match the block.
    std::vector<std::int16_t> samples(8100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(9000.0 * std::sin(2 * M_PI * 440.0 * i / 8000.0));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    const int total = static_cast<int>(samples.size() * 2);
    for (int done = 0; done < total; done += 1234)
        ASSERT_GE(engine->writeSamples(0, std::min(1234, total - done), bytes + done), 0);
    ASSERT_TRUE(engine->closeOutput());
    ASSERT_TRUE(engine->commitOutput());
    EXPECT_EQ(engine->getBytesWritten(), 51 * 320) << "the last block padded to a whole one";
    engine->finish();

    EXPECT_EQ(runCommand("timeout 20 ffprobe -v error -show_entries stream=codec_name,sample_rate,channels:"
                         "format_tags=title,author,copyright -of default=nw=1 '" +
                         path + "' 2>&1"),
              "codec_name=ra_144\nsample_rate=8000\nchannels=1\nTAG:title=Evening\nTAG:author=The Band\n"
              "TAG:copyright=2026 The Band\n");
    const std::string decoded =
        runCommand("timeout 20 ffmpeg -v error -i '" + path + "' -f s16le - 2>/dev/null | wc -c");
    EXPECT_GE(std::atoi(decoded.c_str()), total) << "every exported sample comes back";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.getPath())) ++files;
    EXPECT_EQ(files, 1);
}
