// The pool's media in the program's project files: a clip renamed in the pool is a change
// of the project that a save keeps and "Don't Save" takes back, and the pool's commands
// sent from the program's menus reach the open pool window. The takes are made by sox.

#include "app/tests/HeadlessProgram.h"
#include "application/PApplication.h"
#include "audio/PAudioClip.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GTree.h"
#include "gui/application/UController.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The project questions answered from a queue (the first button when it is empty); the
// rest as the quiet user answers it.
class SaveQuestionUser : public peer::QuietUser {
public:
    using QuietUser::QuietUser;
    int ask(const char* text, const char*, const char*, const char*) override {
        asked.emplace_back(text ? text : "");
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::vector<std::string> asked;
};

class PoolProjectFilesPeerTest : public ::testing::Test {
protected:
    // The program's start-up hooks register the audio file handlers.
    static void SetUpTestSuite() { FInitializer::runInitializers(); }

    void SetUp() override {
        std::filesystem::create_directories(songFolder);
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        previousUser = PProjectInteraction::install(&user);
    }
    void TearDown() override {
        PProjectInteraction::install(previousUser);
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    static FSharedHolder<FNPath> pathOf(const std::string& file) {
        return FSharedHolder<FNPath>(new FNPath(file.c_str(), FNPath::fileKind));
    }
    PArrangement* open() {
        FSharedHolder<FNPath> path = pathOf(project);
        return application->loadDocument(path.get(), false);
    }
    // A new project holding one clip of a take in its folder, saved; null on failure.
    PArrangement* savedProjectWithTake() {
        PArrangement* document = application->newProject(nullptr);
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        if (!pool) return nullptr;
        testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + take + "' synth 0.5 sine 440 2>&1");
        FSharedHolder<FNPath> file = pathOf(take);
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
        PPool::setImportMode(PPool::askMode);
        FSharedHolder<FNPath> path = pathOf(project);
        if (!done || imported.size() != 1 || !application->saveDocument(document, path.get())) return nullptr;
        return document;
    }
    static PMediaDescriptor* onlyMedium(PArrangement* document) {
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        return pool && pool->countMedia() == 1 ? pool->getMedia(0) : nullptr;
    }
    // Closes the project's window answering the save question with the button.
    void closeAnswering(PArrangement* document, int button) {
        auto* window = dynamic_cast<UWindow*>(document->getWindow());
        ASSERT_NE(window, nullptr);
        user.answers = { button };
        user.asked.clear();
        window->close();
        EXPECT_EQ(user.asked.size(), 1U) << "the save question";
    }

    testsupport::TemporaryFolder folder;
    const std::string songFolder { folder.file("Song") };
    const std::string project { songFolder + "/Song.tpr" };
    const std::string take { songFolder + "/Take.wav" };
    const std::string renamed { songFolder + "/Vocal.wav" };
    SaveQuestionUser user { songFolder };
    ScriptedInteraction poolUser;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    PProjectInteraction* previousUser { nullptr };
};

TEST_F(PoolProjectFilesPeerTest, ARenamedClipIsAChangeThatSavingKeepsAndDontSaveTakesBack) {
    PArrangement* document = savedProjectWithTake();
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(document->hasUnsavedChanges());
    PMediaDescriptor* clip = onlyMedium(document);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->getPool()->renameMediaFile(clip, "Vocal", true));
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_TRUE(document->hasUnsavedChanges()) << "a renamed clip is a change of the project";
    application->setAutoSave(true);
    application->setAutoSaveInterval(1000);
    EXPECT_EQ(application->autoSaveStep(application->getLastAutoSaveTime() + 1001), 1);
    EXPECT_TRUE(document->hasUnsavedChanges()) << "a backup keeps the rename a change";

    closeAnswering(document, 2);
    EXPECT_TRUE(std::filesystem::exists(take)) << "Don't Save: the file the project names is there again";
    EXPECT_FALSE(std::filesystem::exists(renamed));
    PArrangement* reopened = open();
    clip = onlyMedium(reopened);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->getNameText().getChars(), "Take");
    EXPECT_EQ(clip->getMediaStatus(), PMediaDescriptor::available);
    EXPECT_TRUE(poolUser.missingShown.empty());

    ASSERT_TRUE(clip->getPool()->renameMediaFile(clip, "Vocal", true));
    ASSERT_TRUE(application->saveDocument(reopened, nullptr));
    EXPECT_FALSE(reopened->hasUnsavedChanges());
    application->closeProject(reopened);
    EXPECT_TRUE(std::filesystem::exists(renamed)) << "a saved rename stays";
    clip = onlyMedium(open());
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->getNameText().getChars(), "Vocal");
    EXPECT_EQ(clip->getMediaStatus(), PMediaDescriptor::available);
    EXPECT_TRUE(poolUser.missingShown.empty());
}

TEST_F(PoolProjectFilesPeerTest, OpeningAProjectWhoseTakeIsGoneAsksForItOnceAndShowsItMissing) {
    PArrangement* document = savedProjectWithTake();
    ASSERT_NE(document, nullptr);
    application->closeProject(document);
    ASSERT_TRUE(std::filesystem::remove(take));
    PArrangement* reopened = open();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(poolUser.missingShown.size(), 1U) << "the missing files dialog, once";
    EXPECT_EQ(poolUser.missingShown.front(), take);
    PMediaDescriptor* clip = onlyMedium(reopened);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getMediaStatus(), PMediaDescriptor::missing);
    // The pool window shows it unavailable, its path unknown.
    auto* projectWindow = dynamic_cast<PArrangeWindow*>(reopened->getWindow());
    ASSERT_NE(projectWindow, nullptr);
    ASSERT_NE(projectWindow->openWindowOfKind(0, true), nullptr);
    PPoolWindow* poolWindow = clip->getPool()->findPoolWindow();
    ASSERT_NE(poolWindow, nullptr);
    PPoolInformer* informer = poolWindow->getPoolView()->getInformer();
    GTreeEntry* entry = clip->getPool()->getTree()->findEntryForObject(clip);
    for (const auto& [column, shown] : { std::pair { PPoolInformer::status, PPoolInformer::unavailableText },
                                         std::pair { PPoolInformer::path, PPoolInformer::missingPathText } }) {
        CmText text;
        EXPECT_TRUE(informer->getCellText(entry, column, text)) << column;
        EXPECT_STREQ(text.getChars(), shown) << column;
    }
    EXPECT_EQ(poolUser.missingShown.size(), 1U) << "asked once only";
}

// The program's menus send the pool's commands to the front window, which may be the
// project's: Trash Unused Media and Empty Trash still act on the open pool window.
TEST_F(PoolProjectFilesPeerTest, TrashUnusedMediaAndEmptyTrashFromTheMenusReachThePool) {
    PArrangement* document = savedProjectWithTake();
    ASSERT_NE(document, nullptr);
    PMediaDescriptor* clip = onlyMedium(document);
    ASSERT_NE(clip, nullptr);
    PPool* pool = clip->getPool();
    auto* projectWindow = dynamic_cast<PArrangeWindow*>(document->getWindow());
    ASSERT_NE(projectWindow, nullptr);
    ASSERT_NE(projectWindow->openWindowOfKind(0, true), nullptr);
    FSharedHolder<GAction> trashUnused(new GAction("Media", "Remove Unused Media"));
    FSharedHolder<GAction> emptyTrash(new GAction("Media", "Empty Trash"));
    for (UWindow* front : { static_cast<UWindow*>(pool->findPoolWindow()), static_cast<UWindow*>(projectWindow) }) {
        SCOPED_TRACE(front == projectWindow ? "the project window in front" : "the pool window in front");
        front->select();
        EXPECT_FALSE(emptyTrash->canPerform()) << "the trash is empty";
        EXPECT_TRUE(trashUnused->canPerform());
        poolUser.buttons = { 1 };
        trashUnused->submit();
        EXPECT_TRUE(pool->isInTrash(clip)) << "Trash";
        EXPECT_TRUE(emptyTrash->canPerform());
        poolUser.buttons = { 2 };
        emptyTrash->submit();
        EXPECT_EQ(pool->countMedia(), 0) << "Remove from Pool";
        EXPECT_TRUE(std::filesystem::exists(take));
        FSharedHolder<FNPath> file = pathOf(take);
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        pool->importFiles(chosen, false, &imported, "PAudioClip");
        PPool::setImportMode(PPool::askMode);
        ASSERT_EQ(imported.size(), 1U);
        clip = imported.front();
    }
}

}  // namespace
