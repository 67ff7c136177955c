#include "media/PPool.h"

#include "collect/FSharedHolder.h"
#include "media/PMediaDescriptor.h"
#include "media/PMissingFilesList.h"
#include "media/PPoolOwner.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// The project the pool belongs to: its folder and the messages sent to its events.
class TestProject : public PPoolOwner {
public:
    ~TestProject() override { setProjectFolder(nullptr); }
    MRoot* getPoolRoot() override { return nullptr; }
    FNPath* getProjectFolder() const override { return folder; }
    void setProjectFolder(FNPath* newFolder) override {
        if (newFolder) newFolder->retain();
        if (folder) folder->release();
        folder = newFolder;
    }
    void sendTreeMessage(const char* name) override { messages.emplace_back(name); }

    FNPath* folder { nullptr };
    std::vector<std::string> messages;
};

// A file system that reports chosen folders read-only and their free space as told.
class ShapedFileSystem : public FNFileSystem {
public:
    bool isWritableLocation(FPath* path) override {
        return readOnly.count(static_cast<FNPath*>(path)->fullPath().getChars()) == 0 &&
               FNFileSystem::isWritableLocation(path);
    }
    bool setWritable(FPath* path, bool writable) override {
        if (readOnly.count(static_cast<FNPath*>(path)->fullPath().getChars())) return false;
        return FNFileSystem::setWritable(path, writable);
    }
    bool getFreeSpace(FPath* path, std::int64_t& bytes) override {
        if (freeBytes < 0) return FNFileSystem::getFreeSpace(path, bytes);
        bytes = freeBytes;
        return true;
    }
    std::set<std::string> readOnly;
    std::int64_t freeBytes { -1 };
};

struct RelinkingTest : ::testing::Test {
    ShapedFileSystem files;
    ScriptedInteraction user;
    TemporaryFolder root;
    TestProject project;

    std::string make(const std::string& relative) {
        const std::string full = root.file(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        testsupport::writeFile(full, "RIFF");
        return full;
    }
    static FSharedHolder<FNPath> file(const std::string& full) {
        return FSharedHolder<FNPath>(new FNPath(full.c_str(), FNPath::fileKind));
    }
    static FSharedHolder<FNPath> folder(const std::string& full) {
        return FSharedHolder<FNPath>(new FNPath(full.c_str(), FNPath::folderKind));
    }
    PAudioClip* addClip(PPool* pool, const std::string& full) {
        auto* clip = new PAudioClip(file(full).get(), 10);
        pool->addMediaDescriptor(clip, nullptr);
        return clip;
    }
    static std::string fileOf(const PMediaDescriptor* medium) {
        return static_cast<const FNPath*>(medium->getFile(0))->fullPath().getChars();
    }
    // A project "Song" in root/proj with two takes, saved once.
    std::unique_ptr<PPool> savedProject() {
        project.setProjectFolder(folder(root.file("proj")).get());
        auto pool = std::make_unique<PPool>(&project);
        addClip(pool.get(), make("proj/Audio/Vox.wav"));
        addClip(pool.get(), make("proj/Audio/Gtr.wav"));
        pool->setPoolFilePath(file(make("proj/Song.tpl")).get());
        return pool;
    }
};

}  // namespace

TEST_F(RelinkingTest, MovedProjectFolderIsTakenWithoutAQuestion) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("mv " + root.file("proj") + " " + root.file("moved"));
    ASSERT_TRUE(pool->connectMedia(file(root.file("moved/Song.tpl")).get(), true));
    EXPECT_TRUE(user.texts.empty());
    EXPECT_EQ(std::string(project.folder->fullPath().getChars()), root.file("moved"));
    for (PMediaDescriptor* medium : pool->collectMedia()) {
        EXPECT_EQ(fileOf(medium).rfind(root.file("moved/Audio/"), 0), 0u) << fileOf(medium);
        EXPECT_EQ(medium->getMediaStatus(), PMediaDescriptor::available);
    }
}

TEST_F(RelinkingTest, CopiedProjectAsksAndFollowsTheChoice) {
    struct Case {
        int button;
        bool connected;
        const char* folder;
    };
    const Case cases[] = { { 1, true, "copy" }, { 2, true, "proj" }, { 3, false, "proj" } };
    for (const Case& item : cases) {
        std::unique_ptr<PPool> pool = savedProject();
        runCommand("rm -rf " + root.file("copy") + " && cp -a " + root.file("proj") + " " + root.file("copy"));
        user.texts.clear();
        user.buttons = { item.button };
        EXPECT_EQ(pool->connectMedia(file(root.file("copy/Song.tpl")).get(), true), item.connected);
        ASSERT_EQ(user.texts.size(), 1u);
        EXPECT_EQ(user.texts[0].rfind("The project file has been moved!\nPlease confirm the project working", 0), 0u);
        EXPECT_NE(user.texts[0].find("New (1):\t" + root.file("copy")), std::string::npos);
        EXPECT_EQ(std::string(project.folder->fullPath().getChars()), root.file(item.folder));
        if (item.button != 1) continue;
        for (PMediaDescriptor* medium : pool->collectMedia())
            EXPECT_EQ(fileOf(medium).rfind(root.file("copy/Audio/"), 0), 0u) << fileOf(medium);
    }
}

TEST_F(RelinkingTest, CopiedProjectShowsAFileOnlyTheOldFolderHasAsMissing) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("cp -a " + root.file("proj") + " " + root.file("copy") + " && rm " + root.file("copy/Audio/Gtr.wav"));
    user.buttons = { 1 };
    ASSERT_TRUE(pool->connectMedia(file(root.file("copy/Song.tpl")).get(), true));
    std::vector<std::string> files;
    for (PMediaDescriptor* medium : pool->collectMedia()) files.push_back(fileOf(medium));
    EXPECT_NE(std::find(files.begin(), files.end(), root.file("copy/Audio/Vox.wav")), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "Gtr.wav"), files.end()) << "named by its bare name";
    EXPECT_EQ(std::find(files.begin(), files.end(), root.file("proj/Audio/Gtr.wav")), files.end())
        << "the copy no longer names the original's file";
    std::vector<FNPath*> missing;
    pool->collectMissingFiles(&missing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(std::string(missing[0]->getNameText().getChars()), "Gtr.wav");
}

TEST_F(RelinkingTest, KeepingTheOldFolderKeepsItsFiles) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("cp -a " + root.file("proj") + " " + root.file("copy") + " && rm " + root.file("copy/Audio/Gtr.wav"));
    user.buttons = { 2 };
    ASSERT_TRUE(pool->connectMedia(file(root.file("copy/Song.tpl")).get(), true));
    std::vector<std::string> files;
    for (PMediaDescriptor* medium : pool->collectMedia()) files.push_back(fileOf(medium));
    EXPECT_NE(std::find(files.begin(), files.end(), root.file("proj/Audio/Gtr.wav")), files.end());
}

TEST_F(RelinkingTest, EmptyTrashWithEraseInACopyLeavesTheOriginalsFile) {
    std::unique_ptr<PPool> pool = savedProject();
    // A take recorded in the original, which the copy's folder lacks.
    PMediaDescriptor* take = addClip(pool.get(), make("proj/Audio/Take.wav"));
    take->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    runCommand("cp -a " + root.file("proj") + " " + root.file("copy") + " && rm " + root.file("copy/Audio/Take.wav"));
    user.buttons = { 1 };
    ASSERT_TRUE(pool->connectMedia(file(root.file("copy/Song.tpl")).get(), true));
    ASSERT_TRUE(pool->moveToTrash(take));
    pool->emptyTrash(nullptr, true);
    EXPECT_TRUE(std::filesystem::exists(root.file("proj/Audio/Take.wav")));
}

TEST_F(RelinkingTest, TheBareNameOfAFileLeftInTheOriginalNeverReachesTheWorkingFolder) {
    std::unique_ptr<PPool> pool = savedProject();
    PMediaDescriptor* take = addClip(pool.get(), make("proj/Audio/Take.wav"));
    take->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    runCommand("cp -a " + root.file("proj") + " " + root.file("copy") + " && rm " + root.file("copy/Audio/Take.wav"));
    user.buttons = { 1 };
    ASSERT_TRUE(pool->connectMedia(file(root.file("copy/Song.tpl")).get(), true));
    ASSERT_EQ(fileOf(take), "Take.wav");
    // The program started in the original's Audio folder: the bare name would find its file there.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(root.file("proj/Audio"));
    EXPECT_FALSE(take->updateMediaStatus()) << "missing, though the working folder holds a file of that name";
    EXPECT_FALSE(pool->renameMediaFile(take, "Renamed", false));
    EXPECT_TRUE(pool->moveToTrash(take));
    pool->emptyTrash(nullptr, true);
    std::filesystem::current_path(started);
    EXPECT_TRUE(std::filesystem::exists(root.file("proj/Audio/Take.wav")));
    EXPECT_FALSE(std::filesystem::exists(root.file("proj/Audio/Renamed.wav")));
}

TEST_F(RelinkingTest, SameFolderAsksNothing) {
    std::unique_ptr<PPool> pool = savedProject();
    ASSERT_TRUE(pool->connectMedia(file(root.file("proj/Song.tpl")).get(), false));
    EXPECT_TRUE(user.texts.empty());
    EXPECT_EQ(pool->getPathMappers().size(), 1u);
}

TEST_F(RelinkingTest, GoneFolderWithoutInteractionIsNotSettled) {
    std::unique_ptr<PPool> pool = savedProject();
    project.setProjectFolder(folder(root.file("nowhere/proj2")).get());
    EXPECT_FALSE(pool->connectMedia(file(root.file("proj/Song.tpl")).get(), false));
    EXPECT_FALSE(pool->connectMedia(nullptr, false));
}

TEST_F(RelinkingTest, CheckRelinksThroughMappersAndOffersTheRest) {
    std::unique_ptr<PPool> pool = savedProject();
    PAudioClip* lost = addClip(pool.get(), root.file("elsewhere/Lost.wav"));
    addClip(pool.get(), root.file("elsewhere/Lost.wav"));
    runCommand("mv " + root.file("proj/Audio") + " " + root.file("proj/Takes"));
    pool->addPathMapper(folder(root.file("proj/Takes")).get());
    EXPECT_FALSE(pool->checkFiles(false, true));
    EXPECT_EQ(user.missingShown, std::vector<std::string> { root.file("elsewhere/Lost.wav") });
    EXPECT_EQ(lost->getMediaStatus(), PMediaDescriptor::missing);
    EXPECT_EQ(project.messages, std::vector<std::string> { "CheckRebuilds" });

    user.onMissing = [&](PPool* target, const std::vector<FNPath*>& missing) {
        target->relinkFile(missing[0], file(make("found/Lost.wav")).get());
    };
    EXPECT_TRUE(pool->checkFiles(false, true));
    for (PMediaDescriptor* medium : pool->collectMedia())
        EXPECT_EQ(medium->getMediaStatus(), PMediaDescriptor::available) << fileOf(medium);

    user.texts.clear();
    EXPECT_TRUE(pool->checkFiles(true, false));
    EXPECT_EQ(user.texts, std::vector<std::string> { "No file is missing!" });
    EXPECT_EQ(project.messages.size(), 3u);
}

TEST_F(RelinkingTest, LocateRelinksTheSiblingsByPrefixInOneClick) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("mv " + root.file("proj") + " " + root.file("backup"));
    std::vector<FNPath*> missing;
    ASSERT_TRUE(pool->collectMissingFiles(&missing));
    PMissingFilesList list(pool.get());
    for (FNPath* path : missing) list.addMissingFile(path);
    ASSERT_EQ(list.getCount(), 2);
    user.files = { root.file("backup/Audio/Vox.wav") };
    EXPECT_EQ(list.locate(0), PMissingFilesList::Outcome::relinked);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_FALSE(pool->collectMissingFiles(nullptr));
    EXPECT_EQ(user.titles.back(), "Locate File: Vox.wav");
}

TEST_F(RelinkingTest, LocateRefusesWhatCannotBeOpened) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("rm -r " + root.file("proj/Audio"));
    std::vector<FNPath*> missing;
    pool->collectMissingFiles(&missing);
    PMissingFilesList list(pool.get());
    for (FNPath* path : missing) list.addMissingFile(path);
    user.files = { root.file("none/Vox.wav"), "" };
    EXPECT_EQ(list.locate(0), PMissingFilesList::Outcome::cannotOpen);
    EXPECT_EQ(user.texts.back(), "Error: Can not open file!");
    EXPECT_EQ(list.locate(0), PMissingFilesList::Outcome::cancelled);
    EXPECT_EQ(list.getCount(), 2);
}

TEST_F(RelinkingTest, FolderSearchGoesFourLevelsDownNotFive) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("rm -r " + root.file("proj/Audio"));
    make("pick/a/b/c/d/Vox.wav");
    make("pick/a/b/c/d/e/Gtr.wav");
    std::vector<FNPath*> missing;
    pool->collectMissingFiles(&missing);
    PMissingFilesList list(pool.get());
    for (FNPath* path : missing) list.addMissingFile(path);
    user.folders = { root.file("pick") };
    EXPECT_EQ(list.searchFolder(0), 1);
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(std::string(list.getEntry(0)->getNameText().getChars()), "Gtr.wav");
}

TEST_F(RelinkingTest, NameFoundIgnoringCaseIsTakenAsOnDisk) {
    std::unique_ptr<PPool> pool = savedProject();
    runCommand("rm -r " + root.file("proj/Audio"));
    make("pick/VOX.WAV");
    std::vector<FNPath*> missing;
    pool->collectMissingFiles(&missing);
    PMissingFilesList list(pool.get());
    for (FNPath* path : missing) list.addMissingFile(path);
    user.folders = { root.file("pick") };
    EXPECT_EQ(list.searchFolder(0), 1);
    std::vector<std::string> files;
    for (PMediaDescriptor* medium : pool->collectMedia()) files.push_back(fileOf(medium));
    EXPECT_NE(std::find(files.begin(), files.end(), root.file("pick/VOX.WAV")), files.end());
}

TEST_F(RelinkingTest, DuplicateMissingFilesAreListedOnceAndRelinkedTogether) {
    FSharedHolder<PPool> pool(new PPool(folder(root.getPath()).get()));
    PAudioClip* first = addClip(pool.get(), root.file("gone/x.wav"));
    PAudioClip* second = addClip(pool.get(), root.file("gone/x.wav"));
    std::vector<FNPath*> missing;
    ASSERT_TRUE(pool->collectMissingFiles(&missing));
    EXPECT_EQ(missing.size(), 1u);
    EXPECT_TRUE(pool->relinkFile(missing[0], file(make("here/x.wav")).get()));
    EXPECT_EQ(fileOf(first), root.file("here/x.wav"));
    EXPECT_EQ(fileOf(second), root.file("here/x.wav"));
    EXPECT_TRUE(pool->isModified());
}

TEST_F(RelinkingTest, ProjectFolderChoiceRefusesReadOnlyAndWarnsOfLittleSpace) {
    std::filesystem::create_directories(root.file("ro"));
    std::filesystem::create_directories(root.file("ok"));
    files.readOnly.insert(root.file("ro"));
    user.folders = { root.file("missing"), root.file("ro"), root.file("ok") };
    user.buttons = { 1, 1, 1 };
    FSharedHolder<FNPath> chosen(PPool::selectProjectFolder(nullptr));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::string(chosen->fullPath().getChars()), root.file("ok"));
    const std::string readOnly = "The directory you specified is read only!\n\nPlease make a new selection!";
    ASSERT_EQ(user.texts.size(), 3u);
    EXPECT_EQ(user.texts[0], readOnly);
    EXPECT_EQ(user.texts[1].rfind("The selected folder was write protected!", 0), 0u);
    EXPECT_EQ(user.texts[2], readOnly);

    struct Case {
        std::int64_t freeBytes;
        std::size_t questions;
    };
    const Case cases[] = { { 105840000, 0 }, { 95256000, 1 }, { 4000000, 1 } };
    for (const Case& item : cases) {
        files.freeBytes = item.freeBytes;
        user.texts.clear();
        user.folders = { root.file("ok") };
        user.buttons = { 1 };
        FSharedHolder<FNPath> picked(PPool::selectProjectFolder(nullptr));
        EXPECT_EQ(user.texts.size(), item.questions) << item.freeBytes;
        if (item.freeBytes == 95256000) {
            EXPECT_NE(user.texts[0].find("about 9 minute(s)"), std::string::npos);
        }
    }
}

TEST_F(RelinkingTest, ProgressDialogsOnlyAboveTheirThresholds) {
    struct Case {
        int media;
        bool shown;
    };
    for (const Case item : { Case { 40, false }, Case { 41, true } }) {
        FSharedHolder<PPool> pool(new PPool(folder(root.getPath()).get()));
        for (int index = 0; index < item.media; ++index)
            addClip(pool.get(), root.file("gone/" + std::to_string(index) + ".wav"));
        user.progressTitles.clear();
        std::vector<FNPath*> missing;
        pool->collectMissingFiles(&missing);
        EXPECT_EQ(user.progressTitles.size(), item.shown ? 1u : 0u) << item.media;
        if (item.shown) {
            EXPECT_EQ(user.progressTitles[0], "Collecting missing files...");
            EXPECT_EQ(user.progressSteps, item.media);
            EXPECT_FALSE(user.progressOpen);
        }
    }
    for (const Case item : { Case { 30, false }, Case { 31, true } }) {
        FSharedHolder<PPool> pool(new PPool(folder(root.getPath()).get()));
        for (int index = 0; index < item.media; ++index)
            addClip(pool.get(), root.file("gone/" + std::to_string(index) + ".wav"));
        std::vector<FNPath*> missing;
        pool->collectMissingFiles(&missing);
        PMissingFilesList list(pool.get());
        for (FNPath* path : missing) list.addMissingFile(path);
        user.progressTitles.clear();
        const FNPathMapper nowhere(folder(root.file("nowhere")).get());
        list.resolveWithMapper(nowhere);
        EXPECT_EQ(user.progressTitles.size(), item.shown ? 1u : 0u) << item.media;
    }
}
