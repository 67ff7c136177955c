#include "media/PPool.h"

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;

namespace {

struct PoolTest : ::testing::Test {
    FNFileSystem files;
    TemporaryFolder folder;
    FSharedHolder<FNPath> project { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(project.get()) };

    FSharedHolder<FNPath> pathOf(const std::string& name, bool create = true) {
        if (create) testsupport::writeFile(folder.file(name), "data");
        return FSharedHolder<FNPath>(new FNPath(folder.file(name).c_str(), FNPath::fileKind));
    }
    // The pool's tree keeps the reference a new descriptor comes with.
    template <class Medium>
    Medium* add(Medium* medium, GTreeEntry* into = nullptr) {
        EXPECT_EQ(pool->addMediaDescriptor(medium, into), medium);
        return medium;
    }
    std::string titleOf(const GTreeEntry* entry) const {
        CmText title;
        pool->getTree()->getTitle(entry, title);
        return title.getChars();
    }
    int query(const char* name) {
        FSharedHolder<GAction> action(new GAction("Media", name));
        FMessage message(PPool::queryActionId);
        message.addObjectAttribute("Action", action.get(), false);
        return pool->handleMessage(&message);
    }
};

}  // namespace

TEST_F(PoolTest, NewPoolHasItsFixedFoldersAndIsUnmodified) {
    GTreeEntry* top = pool->getTree()->getRoot();
    EXPECT_EQ(titleOf(top), "Media");
    EXPECT_EQ(titleOf(top->getChildAt(0)), "Audio");
    EXPECT_EQ(titleOf(top->getChildAt(1)), "Video");
    EXPECT_EQ(titleOf(top->getChildAt(2)), "Trash");
    EXPECT_FALSE(pool->getTrashFolder()->hasFlag(GTreeEntry::movableFlag));
    EXPECT_FALSE(pool->isModified());
    EXPECT_EQ(pool->getRecordFolder(), pool->getAudioFolder());
}

TEST_F(PoolTest, MediaGoToTheirDefaultFolderOnce) {
    PAudioClip* clip = add(new PAudioClip(pathOf("a.wav").get(), 10));
    PVideoClip* video = add(new PVideoClip(pathOf("v.mov").get()));
    PMediaDescriptor* plain = add(new PMediaDescriptor(pathOf("p.dat").get()));
    EXPECT_EQ(pool->getFolderOf(clip), pool->getAudioFolder());
    EXPECT_EQ(pool->getFolderOf(video), pool->getVideoFolder());
    EXPECT_EQ(pool->getFolderOf(plain), pool->getTree()->getRoot());
    EXPECT_EQ(clip->getPool(), pool.get());
    EXPECT_TRUE(pool->isModified());

    EXPECT_EQ(pool->addMediaDescriptor(clip, pool->getVideoFolder()), clip);
    EXPECT_EQ(pool->countMedia(), 3);
    EXPECT_EQ(pool->countMedia("PAudioClip"), 1);
    EXPECT_EQ(pool->getMedia(0, "PVideoClip"), video);
    const std::vector<PMediaDescriptor*> order = pool->collectMedia();
    for (std::size_t index = 0; index < order.size(); ++index)
        EXPECT_EQ(pool->indexOfMedia(order[index]), static_cast<int>(index));
    FSharedHolder<PMediaDescriptor> stranger(new PMediaDescriptor);
    EXPECT_EQ(pool->indexOfMedia(stranger.get()), -1);
    EXPECT_TRUE(pool->isFileUsed(clip->getFile(0)));
    EXPECT_FALSE(pool->isFileUsed(pathOf("other.wav", false).get()));

    clip->retain();
    EXPECT_TRUE(pool->removeMediaDescriptor(clip));
    EXPECT_EQ(clip->getPool(), nullptr);
    EXPECT_EQ(pool->countMedia(), 2);
    clip->release();
}

TEST_F(PoolTest, DescriptorsOfOneFileAreNumbered) {
    FSharedHolder<FNPath> file = pathOf("x.wav");
    const char* names[] = { "x", "x (2)", "x (3)" };
    std::vector<PAudioClip*> clips;
    for (int version = 0; version < 3; ++version) {
        auto* clip = new PAudioClip(file.get(), 10);
        pool->assignVersion(clip);
        add(clip);
        EXPECT_EQ(clip->getVersion(), version);
        EXPECT_EQ(clip->getNameText(), names[version]);
        clips.push_back(clip);
    }
    std::vector<PMediaDescriptor*> sharing;
    pool->collectDescriptorsOfFile(file.get(), sharing);
    EXPECT_EQ(sharing.size(), 3u);
    EXPECT_FALSE(pool->isOnlyDescriptorOfFile(clips[0]));
}

TEST_F(PoolTest, ChangingPoolsAsksForTheStatusAgain) {
    PAudioClip* clip = add(new PAudioClip(pathOf("a.wav").get(), 10));
    EXPECT_EQ(clip->getMediaStatus(), PMediaDescriptor::available);
    FSharedHolder<PPool> other(new PPool(project.get()));
    clip->setPool(pool.get());
    EXPECT_EQ(clip->getStoredStatus(), PMediaDescriptor::available);
    clip->setPool(other.get());
    EXPECT_EQ(clip->getStoredStatus(), PMediaDescriptor::unchecked);
    clip->setPool(pool.get());
}

TEST_F(PoolTest, TrashTakesAndGivesBack) {
    PAudioClip* clip = add(new PAudioClip(pathOf("take.wav").get(), 10));
    clip->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    EXPECT_FALSE(pool->isInTrash(clip));
    EXPECT_TRUE(pool->moveToTrash(clip));
    EXPECT_TRUE(pool->isInTrash(clip));
    EXPECT_TRUE(pool->moveToTrash(clip));
    EXPECT_TRUE(pool->restoreFromTrash(clip));
    EXPECT_EQ(pool->getFolderOf(clip), pool->getAudioFolder());
    PMediaDescriptor* plain = add(new PMediaDescriptor(pathOf("p.dat").get()));
    EXPECT_TRUE(pool->moveToTrash(plain));
    EXPECT_FALSE(pool->restoreFromTrash(plain));
    EXPECT_EQ(pool->getFolderOf(plain), pool->getTree()->getRoot());
}

// Versions of a clip are equal to it; each is found and trashed as itself.
TEST_F(PoolTest, ALaterVersionIsTrashedAndFoundAsItself) {
    PAudioClip* first = add(new PAudioClip(pathOf("take.wav").get(), 10));
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    PAudioClip* later = add(new PAudioClip(pathOf("take.wav").get(), 10), takes);
    ASSERT_TRUE(first->isEqual(later));
    EXPECT_EQ(pool->getFolderOf(later), takes);
    EXPECT_TRUE(pool->moveToTrash(later));
    EXPECT_TRUE(pool->isInTrash(later));
    EXPECT_FALSE(pool->isInTrash(first)) << "the first version stays where it was";
    EXPECT_EQ(pool->getFolderOf(first), pool->getAudioFolder());
}

TEST_F(PoolTest, RecordFolderPoolIdAndFolders) {
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    pool->setRecordFolder(takes);
    EXPECT_EQ(pool->getRecordFolder(), takes);
    pool->setRecordFolder(pool->getAudioFolder());
    EXPECT_EQ(pool->getRecordFolder(), pool->getAudioFolder());

    const std::int32_t id = pool->getPoolId();
    EXPECT_NE(id, 0);
    EXPECT_EQ(pool->getPoolId(), id);

    EXPECT_EQ(pool->getProjectDirectory(), project.get());
    FSharedHolder<FNPath> audio(pool->getAudioDirectory());
    ASSERT_TRUE(audio);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Audio")));
    FSharedHolder<PPool> bare(new PPool(static_cast<FNPath*>(nullptr)));
    EXPECT_EQ(bare->getAudioDirectory(), nullptr);
}

TEST_F(PoolTest, CommandsOfTheMediaCategory) {
    EXPECT_EQ(query("Check Files"), PPool::actionDisabled);
    add(new PAudioClip(pathOf("gone.wav", false).get(), 10));
    EXPECT_EQ(query("Check Files"), PPool::actionEnabled);
    for (const char* later : { "Conform Files", "Prepare Archive", "Find", "Empty Trash" })
        EXPECT_EQ(query(later), PPool::actionDisabled) << later;
    EXPECT_EQ(query("Something Else"), PPool::actionUnhandled);
}

TEST_F(PoolTest, TheMediaCommandsFollowThePoolsState) {
    ScriptedInteraction user;
    FSharedHolder<MRoot> root(new MRoot("Song"));
    PPool* rooted = PPool::findForRoot(root.get());
    ASSERT_NE(rooted, nullptr);
    rooted->setProjectDirectory(project.get());
    auto* clip = new PAudioClip(pathOf("take.wav").get(), 10);
    ASSERT_EQ(rooted->addMediaDescriptor(clip, nullptr), clip);
    FSharedHolder<UWindow> window(new UWindow);
    auto ask = [&](const char* name, bool withWindow) {
        FSharedHolder<GAction> action(new GAction("Media", name));
        FMessage message(PPool::queryActionId);
        message.addObjectAttribute("Action", action.get(), false);
        if (withWindow) message.addObjectAttribute(PPool::windowAttribute, window.get(), false);
        return rooted->handleMessage(&message);
    };
    struct Case {
        const char* name;
        bool withWindow;
        int answer;
    };
    const Case outside[] = {
        { "Conform Files", false, PPool::actionEnabled }, { "Prepare Archive", false, PPool::actionEnabled },
        { "Find", true, PPool::actionEnabled },           { "Find", false, PPool::actionDisabled },
        { "Empty Trash", false, PPool::actionDisabled },  { "Check Files", false, PPool::actionDisabled },
    };
    for (const Case& each : outside) EXPECT_EQ(ask(each.name, each.withWindow), each.answer) << each.name;
    rooted->moveToTrash(clip);
    EXPECT_EQ(ask("Empty Trash", false), PPool::actionEnabled);
    EXPECT_EQ(ask("Prepare Archive", false), PPool::actionDisabled) << "only media in the trash";

    // Emptying asks first; Cancel keeps the trash.
    user.buttons = { 2 };
    FSharedHolder<GAction> empty(new GAction("Media", "Empty Trash"));
    FMessage perform(PPool::performActionId);
    perform.addObjectAttribute("Action", empty.get(), false);
    EXPECT_EQ(rooted->handleMessage(&perform), PPool::actionDisabled);
    EXPECT_EQ(user.texts, std::vector<std::string> { PPool::eraseWarningText });
    EXPECT_TRUE(rooted->isInTrash(clip));
}

TEST_F(PoolTest, NewFilesNobodySavedMayGoWithThePool) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool deleted;
    };
    // Delete the recorded ones, keep the created ones.
    const Case cases[] = {
        { "recorded.wav", PMediaDescriptor::recordedFlag, true },
        { "copied.wav", PMediaDescriptor::createdFileFlag, false },
        { "saved.wav", PMediaDescriptor::recordedFlag | PMediaDescriptor::storedFlag, false },
        { "plain.wav", 0, false },
    };
    ScriptedInteraction user;
    {
        FSharedHolder<PPool> leaving(new PPool(project.get()));
        for (const Case& each : cases) {
            auto* medium = new PAudioClip(pathOf(each.name).get(), 10);
            for (std::uint32_t flag :
                 { PMediaDescriptor::recordedFlag, PMediaDescriptor::createdFileFlag, PMediaDescriptor::storedFlag })
                if (each.flags & flag) medium->setMediaFlag(flag, true);
            leaving->addMediaDescriptor(medium, nullptr);
        }
        user.buttons = { 1, 2 };
    }
    EXPECT_EQ(user.texts, (std::vector<std::string> { PPool::discardRecordedQuestion, PPool::discardCreatedQuestion }));
    for (const Case& each : cases)
        EXPECT_EQ(!std::filesystem::exists(folder.file(each.name)), each.deleted) << each.name;
}

TEST_F(PoolTest, EveryProjectRootOwnsAPool) {
    FSharedHolder<MRoot> root(new MRoot("Song"));
    PPool* rooted = PPool::findForRoot(root.get());
    ASSERT_NE(rooted, nullptr);
    EXPECT_EQ(rooted->getRoot(), root.get());
    EXPECT_EQ(rooted->getTree()->getRoot()->countChildren(false), 3);
    rooted->setProjectDirectory(project.get());
    EXPECT_EQ(root->getProjectFolder(), project.get());
    EXPECT_EQ(rooted->getProjectDirectory(), project.get());

    auto* clip = new PAudioClip(pathOf("Vox.wav").get(), 10);
    rooted->addMediaDescriptor(clip, nullptr);
    EXPECT_EQ(clip->getRoot(), root.get());
    const std::int32_t id = rooted->getPoolId();
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeSharedObject(root.get()));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<MRoot> read(static_cast<MRoot*>(reader.readSharedObject("MRoot")));
    ASSERT_TRUE(read);
    PPool* readPool = PPool::findForRoot(read.get());
    ASSERT_NE(readPool, nullptr);
    EXPECT_EQ(readPool->getPoolId(), id);
    ASSERT_EQ(readPool->countMedia(), 1);
    EXPECT_EQ(readPool->getMedia(0)->getRoot(), read.get());
    EXPECT_EQ(readPool->getMedia(0)->getPool(), readPool);
    EXPECT_EQ(readPool->getMedia(0)->getNameText(), "Vox");
}

TEST_F(PoolTest, FirstAndLastUseOfAMedium) {
    FSharedHolder<MRoot> root(new MRoot("Song"));
    PPool* rooted = PPool::findForRoot(root.get());
    ASSERT_NE(rooted, nullptr);

    FSharedHolder<PAudioClip> used(new PAudioClip(pathOf("used.wav").get(), 10));
    used->setRoot(root.get());
    used->addUse(nullptr);
    EXPECT_EQ(used->getPool(), rooted);
    EXPECT_TRUE(used->hasMediaFlag(PMediaDescriptor::autoAddedFlag));
    EXPECT_EQ(rooted->getFolderOf(used.get()), rooted->getAudioFolder());
    used->removeUse(nullptr);
    EXPECT_EQ(used->getPool(), nullptr);
    EXPECT_EQ(rooted->countMedia(), 0);

    // The last event of a recorded take goes: the take waits in the trash.
    auto* take = new PAudioClip(pathOf("take.wav").get(), 10);
    take->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    rooted->addMediaDescriptor(take, nullptr);
    take->addUse(nullptr);
    EXPECT_FALSE(take->hasMediaFlag(PMediaDescriptor::autoAddedFlag));
    take->removeUse(nullptr);
    EXPECT_TRUE(rooted->isInTrash(take));
    take->addUse(nullptr);
    EXPECT_FALSE(rooted->isInTrash(take));
    EXPECT_EQ(rooted->getFolderOf(take), rooted->getAudioFolder());
}
