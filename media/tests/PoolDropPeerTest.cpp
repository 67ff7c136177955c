// A medium dragged from a library's pool window onto a project's pool window: the project
// takes a descriptor of its own, over the library's file or a copy of it as the import
// mode says, numbered among the project's versions of that file, and what is done to one
// pool's descriptor leaves the other's as it was; a dragged folder comes as a folder of
// the project's tree holding descriptors of its own.

#include "collect/CmText.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/geometry/UPoint.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "media/tests/MediaFileFacts.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PoolDropPeerTest : public WindowTest {
protected:
    // The audio file handlers, which the import reads the files with.
    static void SetUpTestSuite() { FInitializer::runInitializers(); }
    void SetUp() override {
        WindowTest::SetUp();
        root->setSampleRate(44100.0f);
        root->setRecordFormat(16.0f);
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(project.get());
        std::filesystem::create_directories(folder.file("project/Audio"));
        std::filesystem::create_directories(folder.file("library"));
        testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + libraryFile + "' synth 0.5 sine 440 2>&1");
        FSharedHolder<FNPath> file(new FNPath(libraryFile.c_str(), FNPath::fileKind));
        loop = new PAudioClip(file.get());
        library->assignVersion(loop);
        ASSERT_NE(library->addMediaDescriptor(loop, nullptr), nullptr);
        // Windows of their own: a tree's edits go into its window's history.
        libraryWindow = new PPoolWindow(library.get());
        projectWindow = new PPoolWindow(pool);
        libraryView = libraryWindow->getPoolView();
        projectView = projectWindow->getPoolView();
    }
    void TearDown() override {
        PPool::setImportMode(PPool::askMode);
        projectWindow->release();
        libraryWindow->release();
        WindowTest::TearDown();
    }
    // The library's clip dragged as its viewer drags it and dropped on the project's Audio folder.
    int dragLoopToAudio() { return dragToAudio(library->getTree()->findEntryForObject(loop)); }
    // The library's entry dragged so and dropped on the project's Audio folder.
    int dragToAudio(GTreeEntry* dragged) {
        GTreeViewer* from = libraryView->getTreeViewer();
        from->getTreeSelection()->removeAll();
        from->getTreeSelection()->add(dragged);
        FSharedHolder<UDragPack> pack(new UDragPack(from->getSelection(), from, 0));
        GTreeViewer* to = projectView->getTreeViewer();
        for (int row = 0; row < 6; ++row) {
            const UPoint point(40, to->rowTop(row) + 3);
            to->findDropTarget(point, pack.get());
            if (to->getInformer()->getDropTarget() == pool->getAudioFolder()) return to->drop(point, pack.get());
        }
        return GViewer::dropRefused;
    }
    PMediaDescriptor* droppedMedium() const { return pool->countMedia() == 1 ? pool->getMedia(0) : nullptr; }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    ScriptedInteraction user;
    const std::string libraryFile { folder.file("library/loop.wav") };
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<FNPath> libraryFolder { new FNPath(folder.file("library").c_str(), FNPath::folderKind) };
    FSharedHolder<MRoot> root { new MRoot("Song") };
    PPool* pool { nullptr };
    FSharedHolder<PPool> library { new PPool(libraryFolder.get()) };
    PAudioClip* loop { nullptr };
    PPoolWindow* libraryWindow { nullptr };
    PPoolWindow* projectWindow { nullptr };
    PPoolView* libraryView { nullptr };
    PPoolView* projectView { nullptr };
};

}  // namespace

TEST_F(PoolDropPeerTest, TheProjectTakesADescriptorOfItsOwnOverTheFileOrACopyAsTheModeSays) {
    struct Case {
        const char* name;
        int mode;
        bool copied;
    };
    const Case cases[] = {
        { "imported where the file is", PPool::doNothingMode, false },
        { "copied into the project's Audio folder", PPool::copyToProjectMode, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PPool::setImportMode(c.mode);
        ASSERT_EQ(dragLoopToAudio(), GViewer::dropDuplicated);
        PMediaDescriptor* dropped = droppedMedium();
        ASSERT_NE(dropped, nullptr);
        EXPECT_NE(dropped, loop) << "not the library's descriptor";
        EXPECT_EQ(dropped->getPool(), pool);
        EXPECT_EQ(dropped->getRoot(), root.get());
        EXPECT_EQ(dropped->getVersion(), 0) << "numbered among the project's own";
        EXPECT_EQ(pool->getFolderOf(dropped), pool->getAudioFolder());
        EXPECT_EQ(loop->getPool(), library.get());
        EXPECT_EQ(loop->getRoot(), nullptr);
        EXPECT_EQ(library->getFolderOf(loop), library->getAudioFolder());
        const std::string used = mediatest::fullPathOf(dropped);
        if (c.copied) {
            EXPECT_EQ(std::filesystem::path(used).parent_path(), folder.file("project/Audio"));
            EXPECT_EQ(testsupport::contentsOf(used), testsupport::contentsOf(libraryFile));
        } else {
            EXPECT_EQ(used, libraryFile);
        }
        EXPECT_TRUE(pool->moveToTrash(dropped));
        EXPECT_FALSE(library->isInTrash(loop)) << "the trash of one pool leaves the other's medium";
        pool->removeMediaDescriptor(dropped);
    }
    EXPECT_TRUE(user.texts.empty());
}

TEST_F(PoolDropPeerTest, RenamingTheCopyInTheProjectLeavesTheLibrarysMedium) {
    PPool::setImportMode(PPool::copyToProjectMode);
    ASSERT_EQ(dragLoopToAudio(), GViewer::dropDuplicated);
    PMediaDescriptor* dropped = droppedMedium();
    ASSERT_NE(dropped, nullptr);
    ASSERT_TRUE(pool->renameMediaFile(dropped, "chorus", false));
    EXPECT_EQ(std::string(dropped->getNameText().getChars()), "chorus");
    EXPECT_EQ(std::string(loop->getNameText().getChars()), "loop");
    EXPECT_EQ(mediatest::fullPathOf(loop), libraryFile);
    EXPECT_TRUE(std::filesystem::exists(libraryFile));
    ASSERT_TRUE(library->renameMediaFile(loop, "verse", false));
    EXPECT_EQ(std::string(dropped->getNameText().getChars()), "chorus");
}

TEST_F(PoolDropPeerTest, AFileTheProjectHoldsAlreadyComesAsAVersionOfItsOwn) {
    PPool::setImportMode(PPool::doNothingMode);
    FSharedHolder<FNPath> file(new FNPath(libraryFile.c_str(), FNPath::fileKind));
    auto* held = new PAudioClip(file.get());
    pool->assignVersion(held);
    ASSERT_NE(pool->addMediaDescriptor(held, nullptr), nullptr);
    // "New" at the question about the medium the project holds already.
    user.buttons = { 1 };
    ASSERT_EQ(dragLoopToAudio(), GViewer::dropDuplicated);
    ASSERT_EQ(user.texts.size(), 1U);
    ASSERT_EQ(pool->countMedia(), 2);
    PMediaDescriptor* dropped = pool->getMedia(0) == held ? pool->getMedia(1) : pool->getMedia(0);
    EXPECT_NE(dropped, loop);
    EXPECT_EQ(dropped->getPool(), pool);
    EXPECT_EQ(dropped->getVersion(), 1) << "the project's second version of the file";
    EXPECT_EQ(std::string(dropped->getNameText().getChars()), "loop (2)");
    EXPECT_EQ(loop->getVersion(), 0) << "the library numbers its own";
    EXPECT_EQ(std::string(loop->getNameText().getChars()), "loop");
}

TEST_F(PoolDropPeerTest, AFolderComesOverWithDescriptorsOfItsOwn) {
    PPool::setImportMode(PPool::doNothingMode);
    GTreeEntry* loops = library->getTree()->addFolder(library->getAudioFolder(), "Loops");
    const std::string fillFile = folder.file("library/fill.wav");
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + fillFile + "' synth 0.5 sine 880 2>&1");
    FSharedHolder<FNPath> file(new FNPath(fillFile.c_str(), FNPath::fileKind));
    auto* fill = new PAudioClip(file.get());
    library->assignVersion(fill);
    ASSERT_NE(library->addMediaDescriptor(fill, loops), nullptr);
    ASSERT_EQ(dragToAudio(loops), GViewer::dropDuplicated);
    PMediaDescriptor* dropped = droppedMedium();
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped, fill) << "not the library's descriptor";
    EXPECT_EQ(dropped->getPool(), pool);
    EXPECT_EQ(mediatest::fullPathOf(dropped), fillFile);
    GTreeEntry* copied = pool->getFolderOf(dropped);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, loops) << "a folder of the project's own tree";
    CmText title;
    pool->getTree()->getTitle(copied, title);
    EXPECT_EQ(title, "Loops");
    EXPECT_EQ(copied->getParent(), pool->getAudioFolder());
    EXPECT_EQ(library->getFolderOf(fill), loops) << "the library keeps its folder";
    EXPECT_EQ(fill->getPool(), library.get());
}
