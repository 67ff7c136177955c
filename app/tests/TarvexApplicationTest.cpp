// The program's application object on the headless window system.

#include "app/TarvexApplication.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::RuntimeFolder;

namespace {

class TarvexApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(runtime.getPath().empty());
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
    }

    void TearDown() override {
        if (application) application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    void start(int noMdi) {
        application = new TarvexApplication(noMdi, "test");
        application->getController()->setApplication(application);
    }

    int send(std::int32_t id, std::int32_t tag) {
        auto* message = new FMessage(id);
        message->addIntAttribute(UController::tagAttribute, tag);
        const int answer = application->handleMessage(message);
        message->release();
        return answer;
    }

    std::vector<UWindow*> documents() const { return UDesktop::get()->getDocumentPlane()->getWindows(); }

    const RuntimeFolder runtime;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    TarvexApplication* application { nullptr };
};

}  // namespace

TEST_F(TarvexApplicationTest, NewOpensNumberedDocumentWindowsThatTheWindowMenuListsAndCloseCloses) {
    start(0);
    UMenuBar* bar = application->createMenuBar();
    application->getController()->setMenuBar(bar);
    bar->release();
    ASSERT_EQ(bar->getMenuCount(), 4);
    EXPECT_EQ(bar->getMenuAt(3)->getTitle(), "Help");
    EXPECT_EQ(bar->getMenuAt(3)->getItemAt(0)->getTag(), UApplication::aboutTag);
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::newTag), 1);
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::closeTag), 0) << "nothing to close";
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 2u);
    EXPECT_EQ(documents().front()->getTitle(), "Untitled 2");
    EXPECT_TRUE(documents().front()->isKindOf("UDocWindow"));
    EXPECT_EQ(bar->getWindowMenu()->getWindowEntryCount(), 2);
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::closeTag), 1);
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(documents().front()->getTitle(), "Untitled 1");
}

TEST_F(TarvexApplicationTest, AnOpenedDocumentIsTitledWithItsFileName) {
    start(0);
    auto* path = new FNPath("/home/user/Songs/notes.txt", FNPath::fileKind);
    EXPECT_TRUE(application->openDocument(path));
    path->release();
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(documents().front()->getTitle(), "notes.txt");
}

TEST_F(TarvexApplicationTest, WithoutMdiTheProgramShowsAnUntitledWindowWithItsOwnMenus) {
    start(1);
    application->startUp();
    ASSERT_EQ(documents().size(), 1u);
    UWindow* window = documents().front();
    ASSERT_NE(window->getMenuBar(), nullptr);
    EXPECT_EQ(system->getMenu(window->getHandle()), window->getMenuBar()->getHandle());
    EXPECT_FALSE(system->isWindowVisible(application->getController()->getFrameWindow()));
}
