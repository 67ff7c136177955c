// "Prepare Archive" on a real folder tree: media from outside the project are
// copied in (checked with cmp, sndfile-cmp and find), video on request, the
// trash left alone.

#include "audiofile/AudioFile.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PVideoClip.h"
#include "media/tests/MediaFileFacts.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// A clip whose edits the test gives as a file of its own.
class EditedClip : public PAudioClip {
public:
    EditedClip(FPath* file, const char* editedPath) : PAudioClip(file) {
        editHistory = true;
        FSharedHolder<FNPath> path(new FNPath(editedPath, FNPath::fileKind));
        edited.reset(new AudioFile(path.get()));
    }
    AudioStream* getEditedAudio() const override { return edited.get(); }
    // As the program's clips: a file taken in whole replaces the edits.
    bool takeAudioFile(FNPath* newFile, bool keepMarkers) override {
        editHistory = false;
        return PAudioClip::takeAudioFile(newFile, keepMarkers);
    }

    FSharedHolder<AudioFile> edited;
};

bool sameBytes(const std::string& a, const std::string& b) {
    return runCommand("cmp -s '" + a + "' '" + b + "' && echo same") == "same\n";
}

struct ArchivePeerTest : ::testing::Test {
    static void SetUpTestSuite() { FInitializer::runInitializers(); }

    void SetUp() override {
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        std::filesystem::create_directories(folder.file("project/Audio"));
        std::filesystem::create_directories(folder.file("elsewhere"));
        pool->setProjectDirectory(project.get());
    }
    std::string sox(const std::string& path, const std::string& synth) {
        runCommand("sox -n -r 44100 -b 16 -c 1 '" + path + "' synth " + synth);
        return path;
    }
    template <typename Medium>
    Medium* add(Medium* medium) {
        pool->addMediaDescriptor(medium, nullptr);
        return medium;
    }
    FSharedHolder<FNPath> path(const std::string& file) {
        return FSharedHolder<FNPath>(new FNPath(file.c_str(), FNPath::fileKind));
    }
    std::vector<std::string> filesUnder(const std::string& top) {
        std::istringstream lines(runCommand("find '" + top + "' -type f"));
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);) found.push_back(line);
        std::sort(found.begin(), found.end());
        return found;
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    ScriptedInteraction user;
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<MRoot> root { new MRoot("Song") };
    PPool* pool { nullptr };
};

TEST_F(ArchivePeerTest, OutsideMediaAreCopiedIntoTheProject) {
    const std::string drums = sox(folder.file("elsewhere/drums.wav"), "0.2 sine 200");
    sox(folder.file("project/Audio/drums.wav"), "0.1 sine 300");
    const std::string video = folder.file("elsewhere/clip.mp4");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 '" + video + "'");
    const std::string raw = sox(folder.file("elsewhere/vocal.wav"), "0.3 sine 440");
    const std::string rendered = sox(folder.file("elsewhere/vocal-edited.wav"), "0.3 sine 880");
    const std::string inside = sox(folder.file("project/Audio/inside.wav"), "0.1 sine 100");
    const std::string trashed = sox(folder.file("elsewhere/trashed.wav"), "0.1 sine 500");

    PAudioClip* drumClip = add(new PAudioClip(path(drums).get()));
    PVideoClip* videoClip = add(new PVideoClip(path(video).get()));
    EditedClip* vocal = add(new EditedClip(path(raw).get(), rendered.c_str()));
    PAudioClip* insideClip = add(new PAudioClip(path(inside).get()));
    PAudioClip* trashClip = add(new PAudioClip(path(trashed).get()));
    pool->moveToTrash(trashClip);

    user.buttons = { 1 };
    ASSERT_TRUE(pool->prepareArchive());
    EXPECT_EQ(user.texts, (std::vector<std::string> { PPool::copyVideoText, PPool::readyForArchiveText }));
    EXPECT_EQ(user.progressTitles, std::vector<std::string> { PPool::archiveTitle });

    EXPECT_EQ(mediatest::fullPathOf(drumClip), folder.file("project/Audio/drums-01.wav")) << "the name was taken";
    EXPECT_TRUE(sameBytes(mediatest::fullPathOf(drumClip), drums));
    EXPECT_EQ(mediatest::fullPathOf(videoClip), folder.file("project/clip.mp4"))
        << "video goes into the project folder";
    EXPECT_TRUE(sameBytes(mediatest::fullPathOf(videoClip), video));
    EXPECT_EQ(mediatest::fullPathOf(vocal), folder.file("project/Audio/vocal.wav"));
    EXPECT_EQ(runCommand("sndfile-cmp '" + mediatest::fullPathOf(vocal) + "' '" + rendered + "' && echo equal"),
              "equal\n")
        << "the copy holds the edited audio";
    EXPECT_TRUE(std::filesystem::exists(raw)) << "the source stays";
    EXPECT_EQ(mediatest::fullPathOf(insideClip), inside);
    EXPECT_EQ(mediatest::fullPathOf(trashClip), trashed) << "the trash is skipped";
    for (PMediaDescriptor* copied : std::vector<PMediaDescriptor*> { drumClip, videoClip, vocal })
        EXPECT_TRUE(copied->hasMediaFlag(PMediaDescriptor::createdFileFlag));
    EXPECT_TRUE(pool->isModified());

    const std::vector<std::string> inProject = filesUnder(folder.file("project"));
    for (PMediaDescriptor* medium : std::vector<PMediaDescriptor*> { drumClip, videoClip, vocal, insideClip })
        EXPECT_NE(std::find(inProject.begin(), inProject.end(), mediatest::fullPathOf(medium)), inProject.end())
            << mediatest::fullPathOf(medium);

    user.texts.clear();
    EXPECT_TRUE(pool->prepareArchive());
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::readyForArchiveText }) << "nothing left to copy";
}

TEST_F(ArchivePeerTest, VideoStaysOutsideWhenNotWantedAndCancelCopiesNothing) {
    const std::string video = folder.file("elsewhere/clip.mp4");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 '" + video + "'");
    const std::string loop = sox(folder.file("elsewhere/loop.wav"), "0.2 sine 300");
    PVideoClip* videoClip = add(new PVideoClip(path(video).get()));
    PAudioClip* loopClip = add(new PAudioClip(path(loop).get()));
    user.buttons = { 2 };
    ASSERT_TRUE(pool->prepareArchive());
    EXPECT_EQ(mediatest::fullPathOf(videoClip), video);
    EXPECT_EQ(mediatest::fullPathOf(loopClip), folder.file("project/Audio/loop.wav"));

    pool->removeMediaDescriptor(videoClip);
    FSharedHolder<FNPath> other(new FNPath(folder.file("other").c_str(), FNPath::folderKind));
    std::filesystem::create_directories(folder.file("other"));
    pool->setProjectDirectory(other.get());
    user.texts.clear();
    user.buttons = { 2 };
    EXPECT_FALSE(pool->prepareArchive()) << "Cancel to the question about extern files";
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::externFilesText });
    EXPECT_EQ(mediatest::fullPathOf(loopClip), folder.file("project/Audio/loop.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("other/Audio/loop.wav")));
}

}  // namespace

// Three ten-minute files from outside: the dialog shows a step for each, the file being
// copied with a bar of its own, and Abort inside the second file stops there. The first
// copy is whole, no part of the second is left, the third is never begun, and the pool
// keeps pointing at the files it had for the second and third.
TEST_F(ArchivePeerTest, AbortInsideTheSecondFileLeavesTheFirstWholeAndNoHalfFile) {
    std::vector<std::string> sources;
    std::vector<PAudioClip*> clips;
    for (const char* name : { "one", "two", "three" }) {
        sources.push_back(folder.file(std::string("elsewhere/") + name + ".wav"));
        runCommand("sox -n -r 8000 -b 16 -c 1 '" + sources.back() + "' synth 600 sine 300");
        clips.push_back(add(new PAudioClip(path(sources.back()).get())));
    }
    user.buttons = { 1 };
    user.abortAtStep = 1;
    user.abortAfterFilePositions = 2;
    ASSERT_TRUE(pool->prepareArchive());

    EXPECT_EQ(user.progressTitles, std::vector<std::string> { PPool::archiveTitle });
    EXPECT_EQ(user.progressLength, 3) << "a step for each file";
    ASSERT_EQ(user.fileTexts.size(), 2U) << "the first and the second file were shown";
    EXPECT_NE(user.fileTexts[1].find("two.wav"), std::string::npos) << user.fileTexts[1];
    EXPECT_GT(user.lastFilePosition, 0) << "the second file was under way";
    EXPECT_LT(user.lastFilePosition, user.lastFileMaximum) << "and not done";
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::externFilesText }) << "no message after an abort";

    const std::vector<std::string> copied = filesUnder(folder.file("project/Audio"));
    ASSERT_EQ(copied, std::vector<std::string> { folder.file("project/Audio/one.wav") }) << "no half file";
    EXPECT_TRUE(sameBytes(copied.front(), sources[0]));
    EXPECT_EQ(mediatest::fullPathOf(clips[0]), copied.front());
    EXPECT_EQ(mediatest::fullPathOf(clips[1]), sources[1]);
    EXPECT_EQ(mediatest::fullPathOf(clips[2]), sources[2]);
}
