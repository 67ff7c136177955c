// Conforming the program's own audio clips in the pool's Audio folder with
// "Replace": the clip takes the new file as its cluster, its regions scaled
// to the new rate; a file of the same rate keeps its peak file.

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/tests/PoolClipProject.h"
#include "audiofile/AudioCluster.h"
#include "media/PPoolRegions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string soxInfo(const std::string& file, const char* option) {
    std::string text = testsupport::runCommand("soxi " + std::string(option) + " '" + file + "'");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct PoolConformClipTest : ::testing::Test {
    // A clip of a sox file in the Audio folder, added as it is (no conversion on the way in).
    PAudioClip* addInAudio(const std::string& name, const std::string& format) {
        path = project.folder.file("project/Audio/" + name);
        testsupport::runCommand("sox -D -n " + format + " '" + path + "' synth 1 sine 300 2>/dev/null");
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        auto* clip = new PAudioClip(file.get());
        project.pool->addMediaDescriptor(clip, project.pool->getAudioFolder());
        return clip;
    }
    MRegionMarker* addRegion(PAudioClip* clip, double start, double length) {
        auto* region = new MRegionMarker("hit");
        region->setStart(start);
        region->setLength(length);
        MAudioClipAccessor accessor(clip, MAccessor::writeMode);
        accessor.insert(region);
        return region;
    }

    PoolClipProject project;
    std::string path;
};

TEST_F(PoolConformClipTest, ANewRateScalesTheRegionsAndTheClipReadsTheNewFile) {
    PAudioClip* clip = addInAudio("slow.wav", "-r 22050 -b 16 -c 1");
    ASSERT_EQ(clip->getSampleRate(), 22050.0);
    MRegionMarker* region = addRegion(clip, 11025, 2205);
    project.user.buttons = { 2, 1 };  // Replace, then Proceed
    ASSERT_TRUE(project.pool->conformFiles(nullptr, false));
    EXPECT_EQ(static_cast<FNPath*>(clip->getFile(0))->fullPath().getChars(), path) << "the old name is kept";
    EXPECT_EQ(soxInfo(path, "-r"), "44100");
    EXPECT_EQ(clip->getSampleRate(), 44100.0) << "the clip plays the new file";
    EXPECT_EQ(clip->getFrameCount(), 44100);
    EXPECT_DOUBLE_EQ(region->getStart(), 22050.0) << "regions follow the new rate";
    EXPECT_DOUBLE_EQ(region->getLength(), 4410.0);
}

TEST_F(PoolConformClipTest, TheSameRateKeepsThePeakFile) {
    project.root->setRecordFormat(24.0f);
    PAudioClip* clip = addInAudio("take.wav", "-r 44100 -b 16 -c 1");
    PAudioImage* image = clip->getAudioImage(true);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->getPeakData()->build(0, 0));
    ASSERT_TRUE(image->getPeakData()->saveComplete());
    ASSERT_NE(image->getPeakData()->getPath(), nullptr);
    const std::string peaks = image->getPeakData()->getPath()->fullPath().getChars();
    ASSERT_TRUE(std::filesystem::exists(peaks));
    project.user.buttons = { 2, 1 };
    ASSERT_TRUE(project.pool->conformFiles(nullptr, true));
    EXPECT_EQ(soxInfo(path, "-b"), "24");
    EXPECT_TRUE(std::filesystem::exists(peaks)) << "only the audio file was replaced";
    auto* cluster = clip->getAudioCluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->getBitsPerSample(), 24) << "the clip reads the new file's format";
    ASSERT_NE(clip->getAudioImage(false), nullptr);
}

}  // namespace
