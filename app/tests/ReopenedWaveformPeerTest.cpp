// A clip imported into a project keeps its waveform image when the program
// opens the project again: the image is opened from the peak file in the
// project's images folder, or made anew over the samples when that file is gone.

#include "app/tests/HeadlessProgram.h"

#include "application/PApplication.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioImage.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int columnCount { 64 };
using Columns = std::vector<std::uint8_t>;

PAudioClip* onlyClip(PArrangement* document) {
    PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
    const std::vector<PMediaDescriptor*> media = pool ? pool->collectMedia() : std::vector<PMediaDescriptor*>();
    return media.size() == 1 ? dynamic_cast<PAudioClip*>(media[0]) : nullptr;
}

// The image's peak columns over the whole clip, built when out of date; empty when there is none.
Columns columnsOf(PAudioClip* clip) {
    PAudioImage* image = clip ? clip->getAudioImage(false) : nullptr;
    if (image == nullptr || image->getPeakData() == nullptr) return {};
    AudioImage* peaks = image->getPeakData();
    if (peaks->isOutOfDate() && !peaks->build(0, 0)) return {};
    Columns columns(static_cast<std::size_t>(columnCount) * 2 * image->getChannelCount());
    if (!image->getPeakColumnsForRange(columns.data(), 0, clip->getFrameCount(), columnCount)) return {};
    return columns;
}

class ReopenedWaveformPeerTest : public ::testing::TestWithParam<bool> {
protected:
    // A project with one clip of a sox-made sine, its peak file written; the clip's columns.
    Columns makeProject() {
        FInitializer::runInitializers();  // the program's start-up hooks register the audio file handlers
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        if (pool == nullptr) return {};
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + source + "' synth 1 sine 300 fade q 0 1 1 2>&1");
        FSharedHolder<FNPath> file(new FNPath(source.c_str(), FNPath::fileKind));
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
        PPool::setImportMode(PPool::askMode);
        PAudioClip* clip = done ? onlyClip(document) : nullptr;
        const Columns columns = columnsOf(clip);
        PAudioImage* image = clip ? clip->getAudioImage(false) : nullptr;
        if (image == nullptr || !image->getPeakData()->saveComplete()) return {};
        peakFile = image->getPeakData()->getPath()->fullPath().getChars();
        FSharedHolder<FNPath> path(new FNPath(projectFile.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get()) ? columns : Columns();
    }

    testsupport::TemporaryFolder temporary;
    const std::string projects { temporary.file("Projects") };
    const std::string projectFile { projects + "/Song.tpr" };
    const std::string source { temporary.file("sine.wav") };
    std::string peakFile;
};

}  // namespace

// With the peak file the image is opened from it; without it the image is made over the samples.
TEST_P(ReopenedWaveformPeerTest, TheReopenedClipHasItsWaveformImage) {
    const bool keepPeakFile = GetParam();
    std::filesystem::create_directories(projects);
    const Columns made = makeProject();
    ASSERT_FALSE(made.empty());
    ASSERT_TRUE(std::filesystem::exists(peakFile)) << peakFile;
    if (!keepPeakFile) std::filesystem::remove(peakFile);

    peer::HeadlessProgram program(projects);
    FSharedHolder<FNPath> path(new FNPath(projectFile.c_str(), FNPath::fileKind));
    PAudioClip* clip = onlyClip(program->loadDocument(path.get(), false));
    ASSERT_NE(clip, nullptr);
    PAudioImage* image = clip->getAudioImage(false);
    ASSERT_NE(image, nullptr) << "the reopened clip has no waveform image";
    EXPECT_EQ(image->getPeakData()->getPath()->fullPath().getChars(), peakFile);
    EXPECT_EQ(image->getPeakData()->isOutOfDate(), !keepPeakFile);
    EXPECT_EQ(columnsOf(clip), made);
}

INSTANTIATE_TEST_SUITE_P(PeakFile, ReopenedWaveformPeerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Kept" : "Removed"; });
