// The MP3 export engine: the rates it refuses before any file is made, the drain, the
// tag its insert flag adds, files that ffprobe and mpg123 read with the frames of the
// samples, and an export never committed that leaves the old file.

#include "audiocodec/MP3FhEngine.h"
#include "collect/FSharedHolder.h"
#include "exportengines/ID3Tag.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

std::string mp3EngineFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class MP3FhEnginePeerTest : public testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->clear(); }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    // An engine at 44.1 kHz stereo on the 128 kbit/s stereo format.
    FSharedHolder<MP3FhEngine> stereoEngine() {
        FSharedHolder<MP3FhEngine> engine(new MP3FhEngine);
        engine->setSampleRate(44100);
        engine->setChannelCount(2);
        std::vector<std::string> formats;
        EXPECT_EQ(engine->listFormats(formats), 28);
        for (int i = 0; i < static_cast<int>(formats.size()); ++i)
            if (formats[i] == "128 kBit/s; 44.100 kHz; Stereo") engine->selectFormat(i);
        return engine;
    }
    // Two seconds of a tone in 4096-byte blocks; the drain's byte count.
    static int writeTone(MP3FhEngine& engine) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 88200; ++i)
            for (int c = 0; c < 2; ++c)
                samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * (c + 1) * 2 * M_PI * 440.0 / 44100)));
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
        const int total = static_cast<int>(samples.size() * 2);
        for (int done = 0; done < total; done += 4096)
            EXPECT_GE(engine.writeSamples(0, std::min(4096, total - done), bytes + done), 0);
        return engine.writeSamples(0, 0, nullptr);
    }

    TemporaryFolder folder;
    std::string path { folder.file("export.mp3") };
    FSharedHolder<FNPath> target { new FNPath(path.c_str(), FNPath::fileKind) };
};

TEST_F(MP3FhEnginePeerTest, NinetySixKilohertzHasNoFormatsAndMakesNoFile) {
    FSharedHolder<MP3FhEngine> engine(new MP3FhEngine);
    engine->setSampleRate(96000);
    engine->setChannelCount(2);
    std::vector<std::string> formats;
    EXPECT_EQ(engine->listFormats(formats), 0);
    EXPECT_TRUE(formats.empty());
    EXPECT_FALSE(engine->openOutput(target.get()));
    EXPECT_EQ(engine->writeSamples(0, 4, "\0\0\0\0"), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_STREQ(engine->getFileType()->getDescriptionText().getChars(), "MPEG Layer 3 File");
}

TEST_F(MP3FhEnginePeerTest, TheFileHasTheFramesOfItsSamplesAndTheTagWhenAsked) {
    for (const bool insert : { true, false }) {
        SCOPED_TRACE(insert ? "tag inserted" : "no tag");
        FSharedHolder<MP3FhEngine> engine = stereoEngine();
        engine->getTag()->setTitle("Exported");
        engine->getTag()->setInserted(insert);
        ASSERT_TRUE(engine->openOutput(target.get()));
        const int drained = writeTone(*engine);
        EXPECT_GT(drained, 0);
        EXPECT_EQ(engine->writeSamples(0, 0, nullptr), 0) << "drained once, nothing is left";
        ASSERT_TRUE(engine->closeOutput());
        ASSERT_TRUE(engine->commitOutput());
        const std::string bytes = mp3EngineFileText(path);
        ASSERT_GT(bytes.size(), 128U);
        EXPECT_EQ(bytes.compare(bytes.size() - 128, 3, "TAG") == 0, insert);
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), engine->getBytesWritten() + (insert ? 128 : 0));
        EXPECT_EQ(std::atoi(runCommand("ffprobe -v error -count_frames -select_streams a:0 -show_entries "
                                       "stream=nb_read_frames -of csv=p=0 '" +
                                       path + "' 2>&1")
                                .c_str()),
                  78);
        EXPECT_EQ(runCommand("mpg123 -q -t '" + path + "' >/dev/null 2>&1; echo $?"), "0\n");
        EXPECT_NE(bytes.substr(0, 200).find("Info"), std::string::npos) << "the header frame was written at close";
        std::filesystem::remove(path);
    }
}

TEST_F(MP3FhEnginePeerTest, AnExportNeverCommittedLeavesTheOldFile) {
    std::ofstream(path, std::ios::binary) << "the old file";
    FSharedHolder<MP3FhEngine> engine = stereoEngine();
    ASSERT_TRUE(engine->openOutput(target.get()));
    writeTone(*engine);
    EXPECT_EQ(mp3EngineFileText(path), "the old file") << "the export goes beside the file";
    ASSERT_TRUE(engine->finish());
    EXPECT_EQ(mp3EngineFileText(path), "the old file");
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        ++files;
    EXPECT_EQ(files, 1) << "no replacement is left behind";
}

TEST_F(MP3FhEnginePeerTest, ThePopupsChooseAndTheDialogsOkKeepsTheTagAsDefaults) {
    FSharedHolder<MP3FhEngine> engine = stereoEngine();
    struct Choice {
        std::int32_t tag;
        int value;
        int format;
        int quality;
    };
    const Choice choices[] {
        { MP3FhEngine::qualityTag, 0, 8, 0 },  { MP3FhEngine::qualityTag, 7, 8, 0 },
        { MP3FhEngine::formatTag, 3, 3, 0 },   { MP3FhEngine::formatTag, 99, 28, 0 },
        { MP3FhEngine::qualityTag, 1, 28, 1 },
    };
    for (const Choice& each : choices) {
        UIntValue value(0, 100);
        value.setValue(each.value);
        value.setTag(each.tag);
        engine->update(&value, 0);
        EXPECT_EQ(engine->getFormatIndex(), each.format) << each.tag << " = " << each.value;
        EXPECT_EQ(engine->getQuality(), each.quality) << each.tag << " = " << each.value;
    }

    engine->getTag()->setAlbum("Kept Album");
    UIntValue ok(0, 1);
    ok.setTag(MP3FhEngine::dialogOkTag);
    engine->update(&ok, 0);
    ID3Tag stored;
    stored.loadDefaults();
    EXPECT_STREQ(stored.getAlbum().getChars(), "Kept Album");

    FSharedHolder<UView> editor(engine->createExtraOptionView());
    ASSERT_NE(editor.get(), nullptr);
    EXPECT_STREQ(editor->getTitle().getChars(), "MPEG Layer 3 Options");
}

}  // namespace
