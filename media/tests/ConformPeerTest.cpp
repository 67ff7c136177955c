// Conforming pool files to the project's rate and resolution, checked with
// sox and soxi: the new files' format and samples, "Keep" and "Replace",
// Abort, and a project folder on a disk too small for the new files.

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioFile.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PConvertOptions.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/tests/MediaFileFacts.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

struct ConformPeerTest : ::testing::Test {
    static void SetUpTestSuite() { FInitializer::runInitializers(); }

    void SetUp() override {
        root->setSampleRate(44100.0f);
        root->setRecordFormat(24.0f);
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(project.get());
        std::filesystem::create_directories(folder.file("project/Audio"));
    }
    std::string inAudio(const std::string& name) const { return folder.file("project/Audio/" + name); }
    std::string make(const std::string& path, const std::string& format) {
        runCommand("sox -n " + format + " '" + path + "' synth 0.3 sine 440 sine 660");
        return path;
    }
    PAudioClip* add(const std::string& path, double rate = 44100.0, std::int64_t frames = 0) {
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        auto* clip = new PAudioClip(file.get(), frames, rate);
        pool->addMediaDescriptor(clip, nullptr);
        return clip;
    }
    std::vector<std::string> audioFolderFiles() const { return testsupport::namesIn(folder.file("project/Audio")); }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    ScriptedInteraction user;
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<MRoot> root { new MRoot("Song") };
    PPool* pool { nullptr };
};

TEST_F(ConformPeerTest, ConformingRaisesTheWidthAsSoxDoes) {
    const std::string source = make(folder.file("in.wav"), "-r 44100 -b 16 -c 2");
    PAudioClip* clip = add(source);
    ASSERT_TRUE(pool->conformFiles(nullptr, true));
    EXPECT_TRUE(user.texts.empty()) << "a file outside the Audio folder asks nothing";
    const std::string made = mediatest::fullPathOf(clip);
    EXPECT_EQ(made, inAudio("in.wav"));
    EXPECT_EQ(mediatest::soxInfo(made, "-b"), "24");
    EXPECT_EQ(mediatest::soxInfo(made, "-r"), "44100");
    runCommand("sox '" + source + "' -b 24 '" + folder.file("reference.wav") + "'");
    const std::string ours = runCommand("sox '" + made + "' -t raw -");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, runCommand("sox '" + folder.file("reference.wav") + "' -t raw -"));
    EXPECT_TRUE(std::filesystem::exists(source)) << "the source outside the project stays";
    EXPECT_TRUE(pool->isModified());

    user.texts.clear();
    EXPECT_TRUE(pool->conformFiles(nullptr, true));
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::filesConformText });
    EXPECT_TRUE(pool->conformFiles(nullptr, false)) << "after a rate change only the rate counts";
}

// A clip whose edits play from a rendered file of their own.
class RenderedEditsClip : public PAudioClip {
public:
    RenderedEditsClip(FPath* file, const std::string& rendered) : PAudioClip(file, 0, 44100.0) {
        FSharedHolder<FNPath> path(new FNPath(rendered.c_str(), FNPath::fileKind));
        edited.reset(new AudioFile(path.get()));
        editHistory = true;
    }
    AudioStream* getEditedAudio() const override { return edited.get(); }
    FSharedHolder<AudioFile> edited;
};

TEST_F(ConformPeerTest, AnEditedClipIsConformedAsItPlays) {
    const std::string source = make(folder.file("in.wav"), "-r 44100 -b 16 -c 2");
    const std::string rendered = folder.file("rendered.wav");
    runCommand("sox -n -r 44100 -b 16 -c 2 '" + rendered + "' synth 0.2 sine 880");
    FSharedHolder<FNPath> file(new FNPath(source.c_str(), FNPath::fileKind));
    auto* clip = new RenderedEditsClip(file.get(), rendered);
    pool->addMediaDescriptor(clip, nullptr);
    user.buttons = { 1 };
    ASSERT_TRUE(pool->conformFiles(nullptr, true));
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::editsFrozenText });
    const std::string made = mediatest::fullPathOf(clip);
    ASSERT_NE(made, source);
    EXPECT_EQ(mediatest::soxInfo(made, "-b"), "24");
    runCommand("sox '" + rendered + "' -b 24 '" + folder.file("reference.wav") + "'");
    const std::string ours = runCommand("sox '" + made + "' -t raw -");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, runCommand("sox '" + folder.file("reference.wav") + "' -t raw -"))
        << "the edits are frozen into the new file, not the raw source";
}

TEST_F(ConformPeerTest, ANewProjectRateOffersToConformTheClipsOfAnotherRate) {
    PAudioClip* slow = add(make(folder.file("slow.wav"), "-r 22050 -b 16 -c 1"), 22050.0);
    add(folder.file("gone.wav"), 22050.0);
    add(make(folder.file("fit.wav"), "-r 44100 -b 16 -c 1"));
    user.buttons = { 2 };
    EXPECT_TRUE(pool->offerRateConversion()) << "declined";
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::rateConversionQuestion });
    EXPECT_EQ(mediatest::fullPathOf(slow), folder.file("slow.wav"));
    user.texts.clear();
    user.buttons = { 1 };
    ASSERT_TRUE(pool->offerRateConversion());
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(slow), "-r"), "44100")
        << "the clip of the other rate, its missing fellow left out";
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(slow), "-b"), "16") << "the width stays outside the menu";
}

TEST_F(ConformPeerTest, AThirtyTwoBitProjectGetsFloatingPointSamples) {
    root->setRecordFormat(32.0f);
    PAudioClip* clip = add(make(folder.file("in.wav"), "-r 44100 -b 16 -c 1"));
    ASSERT_TRUE(pool->conformFiles(nullptr, true));
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(clip), "-b"), "32");
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(clip), "-e"), "Floating Point PCM");
}

TEST_F(ConformPeerTest, KeepAndReplace) {
    PAudioClip* kept = add(make(inAudio("kept.wav"), "-r 44100 -b 16 -c 2"));
    user.buttons = { 1 };
    ASSERT_TRUE(pool->conformFiles(nullptr, true));
    EXPECT_EQ(user.texts.front(), PPool::keepSourcesText);
    EXPECT_EQ(mediatest::fullPathOf(kept), inAudio("kept-01.wav"));
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "kept-01.wav", "kept.wav" }));
    EXPECT_EQ(mediatest::soxInfo(inAudio("kept.wav"), "-b"), "16") << "Keep leaves the source";

    PAudioClip* alone = add(make(inAudio("alone.wav"), "-r 44100 -b 16 -c 2"));
    PAudioClip* version = add(make(inAudio("shared.wav"), "-r 44100 -b 16 -c 2"));
    add(inAudio("shared.wav"));
    user.texts.clear();
    user.buttons = { 2, 1 };
    std::vector<PMediaDescriptor*> chosen { alone, version };
    ASSERT_TRUE(pool->conformFiles(&chosen, true));
    EXPECT_EQ(user.texts, (std::vector<std::string> { PPool::keepSourcesText, PPool::cannotUndoText }));
    EXPECT_EQ(mediatest::fullPathOf(alone), inAudio("alone.wav")) << "an unshared file keeps its name";
    EXPECT_EQ(mediatest::soxInfo(inAudio("alone.wav"), "-b"), "24");
    EXPECT_EQ(mediatest::fullPathOf(version), inAudio("shared-01.wav")) << "a shared file is not replaced";
    EXPECT_EQ(mediatest::soxInfo(inAudio("shared.wav"), "-b"), "16");
}

TEST_F(ConformPeerTest, CancelAndAbortLeaveNoNewFile) {
    PAudioClip* clip = add(make(inAudio("take.wav"), "-r 48000 -b 16 -c 2"), 48000.0);
    user.buttons = { 3 };
    EXPECT_FALSE(pool->conformFiles(nullptr, false));
    user.buttons = { 1 };
    user.abortAtStep = 0;
    EXPECT_FALSE(pool->conformFiles(nullptr, false));
    EXPECT_EQ(user.progressTitles.back(), std::string(PPool::convertingFileTitle) + "take");
    EXPECT_EQ(audioFolderFiles(), std::vector<std::string> { "take.wav" });
    EXPECT_EQ(mediatest::fullPathOf(clip), inAudio("take.wav"));

    FSharedHolder<PPool> library(new PPool(project.get()));
    EXPECT_FALSE(library->conformFiles(nullptr, true)) << "no project";
}

TEST_F(ConformPeerTest, ASmallDiskRefusesThePeerConversion) {
    const std::string source = make(folder.file("long.wav"), "-r 44100 -b 16 -c 2");
    runCommand("sox -n -r 44100 -b 16 -c 2 '" + source + "' synth 2 sine 440");
    const int exitCode = testsupport::runInChild([&] {
        const std::string disk = folder.file("project");
        if (!testsupport::enterPrivateMounts() || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return testsupport::childRefused;
        std::filesystem::create_directories(disk + "/Audio");
        PAudioClip* clip = add(source);
        user.texts.clear();
        if (pool->conformFiles(nullptr, true)) return 1;
        if (user.texts != std::vector<std::string> { PPool::noConvertSpaceText }) return 2;
        return mediatest::fullPathOf(clip) == source && std::filesystem::is_empty(disk + "/Audio") ? 0 : 3;
    });
    if (exitCode == testsupport::childRefused) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ConformPeerTest, ConvertingToNewFilesAddsClipsEqualToSoxOutput) {
    const std::string source = make(folder.file("in.wav"), "-r 44100 -b 16 -c 2");
    PAudioClip* clip = add(source);
    user.convertChoice = [](PConvertOptions& options) {
        options.sampleWidth = 24;
        options.replaceOption = PConvertOptions::newFiles;
    };
    ASSERT_TRUE(pool->convertFiles(nullptr));
    EXPECT_EQ(mediatest::fullPathOf(clip), source) << "the old clip keeps its file";
    ASSERT_EQ(pool->countMedia(), 2);
    PMediaDescriptor* made = pool->getMedia(0) == clip ? pool->getMedia(1) : pool->getMedia(0);
    EXPECT_TRUE(made->hasMediaFlag(PMediaDescriptor::createdFileFlag));
    EXPECT_EQ(pool->getFolderOf(made), pool->getAudioFolder());
    EXPECT_EQ(std::filesystem::path(mediatest::fullPathOf(made)).parent_path(), folder.file("project/Audio"));
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(made), "-b"), "24");
    runCommand("sox '" + source + "' -b 24 '" + folder.file("reference.wav") + "'");
    const std::string ours = runCommand("sox '" + mediatest::fullPathOf(made) + "' -t raw -");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, runCommand("sox '" + folder.file("reference.wav") + "' -t raw -"));

    user.texts.clear();
    std::vector<PMediaDescriptor*> converted { made };
    EXPECT_TRUE(pool->convertFiles(&converted));
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::allHaveAttributesText });
    user.convertChoice = nullptr;
    EXPECT_FALSE(pool->convertFiles(nullptr)) << "the options were cancelled";
}

TEST_F(ConformPeerTest, ConvertingSeveralClipsShowsEachClipsName) {
    add(make(folder.file("bass.wav"), "-r 44100 -b 16 -c 2"));
    add(make(folder.file("drums.wav"), "-r 44100 -b 16 -c 2"));
    user.convertChoice = [](PConvertOptions& options) {
        options.sampleWidth = 24;
        options.replaceOption = PConvertOptions::newFiles;
    };
    ASSERT_TRUE(pool->convertFiles(nullptr));
    ASSERT_FALSE(user.progressTitles.empty());
    EXPECT_EQ(user.progressTitles.back(), PPool::convertingFilesTitle);
    EXPECT_EQ(user.fileTexts, (std::vector<std::string> { "bass", "drums" }));
}

// Three minute-long clips under the several files' progress: a step each, the clip being
// written with a bar of its own, and Abort inside the second clip stops there. Converting
// keeps the first clip's new file and clip and leaves no part of the second; conforming
// deletes every new file and leaves the pool as it was.
TEST_F(ConformPeerTest, AbortInsideTheSecondOfThreeClipsStopsThere) {
    constexpr int minuteFrames { 60 * 8000 };
    std::vector<std::string> sources;
    std::vector<PAudioClip*> clips;
    for (const char* name : { "one", "two", "three" }) {
        sources.push_back(folder.file(std::string(name) + ".wav"));
        runCommand("sox -n -r 8000 -b 16 -c 1 '" + sources.back() + "' synth 60 sine 300");
        clips.push_back(add(sources.back(), 8000.0, minuteFrames));
    }
    const auto abortInTheSecond = [this] {
        user.progressTitles.clear();
        user.fileTexts.clear();
        user.texts.clear();
        user.abortAtStep = 1;
        user.abortAfterFilePositions = 2;
    };
    const auto expectStoppedInTheSecond = [this, minuteFrames] {
        EXPECT_EQ(user.progressTitles, std::vector<std::string> { PPool::convertingFilesTitle });
        EXPECT_EQ(user.progressLength, 3) << "a step for each clip";
        EXPECT_EQ(user.fileTexts, (std::vector<std::string> { "one", "two" })) << "the third never begun";
        EXPECT_GT(user.lastFilePosition, 0) << "the second clip was under way";
        EXPECT_LT(user.lastFilePosition, user.lastFileMaximum) << "and not done";
        EXPECT_EQ(user.lastFileMaximum, minuteFrames) << "its bar runs over its frames";
        EXPECT_TRUE(user.texts.empty()) << "no message after an abort";
        EXPECT_FALSE(user.progressOpen);
    };

    abortInTheSecond();
    user.convertChoice = [](PConvertOptions& options) {
        options.sampleWidth = 24;
        options.replaceOption = PConvertOptions::newFiles;
    };
    ASSERT_TRUE(pool->convertFiles(nullptr));
    expectStoppedInTheSecond();
    const std::vector<std::string> written = audioFolderFiles();
    ASSERT_EQ(written.size(), 1U) << "no part of the second";
    EXPECT_EQ(written.front().rfind("one", 0), 0U) << written.front();
    EXPECT_EQ(mediatest::soxInfo(inAudio(written.front()), "-s"), std::to_string(minuteFrames))
        << "the first written whole";
    EXPECT_EQ(pool->countMedia(), 4) << "the first clip's new clip stays";

    abortInTheSecond();
    std::vector<PMediaDescriptor*> chosen(clips.begin(), clips.end());
    EXPECT_FALSE(pool->conformFiles(&chosen, false));
    expectStoppedInTheSecond();
    EXPECT_EQ(audioFolderFiles(), written) << "every new file of the conform deleted";
    for (std::size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(mediatest::fullPathOf(clips[i]), sources[i]);
}

TEST_F(ConformPeerTest, ConvertingToAiffWritesBigEndianSamplesSoxReadsAsTheSource) {
    const std::string source = make(folder.file("in.wav"), "-r 44100 -b 16 -c 2");
    PAudioClip* clip = add(source);
    const auto& types = PConvertOptions::getFileTypes();
    const auto aiff = std::find_if(types.begin(), types.end(), [](const FFileType* type) {
        return type->getTypeCode() == AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind)->getTypeCode();
    });
    ASSERT_NE(aiff, types.end()) << "AIFF is a conversion target";
    user.convertChoice = [index = static_cast<int>(aiff - types.begin())](PConvertOptions& options) {
        options.fileFormat = index;
        options.replaceOption = PConvertOptions::newFiles;
    };
    ASSERT_TRUE(pool->convertFiles(nullptr));
    ASSERT_EQ(pool->countMedia(), 2);
    PMediaDescriptor* made = pool->getMedia(0) == clip ? pool->getMedia(1) : pool->getMedia(0);
    EXPECT_EQ(std::filesystem::path(mediatest::fullPathOf(made)).extension(), ".aif");
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(made), "-t"), "aiff");
    const std::string ours = runCommand("sox '" + mediatest::fullPathOf(made) + "' -t raw -");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, runCommand("sox '" + source + "' -t raw -"));
}

TEST_F(ConformPeerTest, ReplacingFilesAndVersionsThatCannotBeReplaced) {
    PAudioClip* alone = add(make(folder.file("project/alone.wav"), "-r 48000 -b 16 -c 1"), 48000.0);
    user.convertChoice = [](PConvertOptions& options) {
        options.sampleRate = 44100.0;
        options.replaceOption = PConvertOptions::replaceFiles;
    };
    user.buttons = { 1 };
    std::vector<PMediaDescriptor*> first { alone };
    ASSERT_TRUE(pool->convertFiles(&first));
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::cannotUndoOperationText });
    EXPECT_EQ(mediatest::fullPathOf(alone), folder.file("project/alone.wav"))
        << "written beside and given the old name";
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(alone), "-r"), "44100");
    EXPECT_FALSE(std::filesystem::exists(folder.file("project/alone-01.wav")));

    PAudioClip* version = add(make(folder.file("project/shared.wav"), "-r 48000 -b 16 -c 1"), 48000.0);
    add(folder.file("project/shared.wav"), 48000.0);
    user.texts.clear();
    user.buttons = { 2, 1 };
    std::vector<PMediaDescriptor*> second { version };
    ASSERT_TRUE(pool->convertFiles(&second));
    EXPECT_EQ(user.texts, (std::vector<std::string> { PPool::multipleVersionsText, PPool::cannotUndoOperationText }));
    EXPECT_EQ(mediatest::fullPathOf(version), inAudio("shared-01.wav"))
        << "new files in the Audio folder carry a number";
    EXPECT_TRUE(version->hasMediaFlag(PMediaDescriptor::createdFileFlag));
    EXPECT_EQ(mediatest::soxInfo(folder.file("project/shared.wav"), "-r"), "48000") << "the shared file stays";
}

}  // namespace
