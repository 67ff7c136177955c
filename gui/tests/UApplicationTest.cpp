// The application object and the frame window's binding: the start-up order,
// the splash wait, the standard menus and commands, documents from the
// command line and from a second start, the frame placement record and the
// window classes.

#include "gui/application/UApplication.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowClasses.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/Commands.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowClass.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int64_t ms = win::HeadlessBackend::millisecond;
constexpr const char* programName = "Tarvex Test";

// An application that records what it opens and when its loop starts, and
// can show a splash window and quit as soon as the loop runs.
class RecordingApplication : public UApplication {
public:
    RecordingApplication(int noMdi) : UApplication(noMdi, programName) { }

    bool openDocument(FNPath* path) override {
        CmText text;
        path->getFullPath(text);
        opened.emplace_back(text.getChars());
        return true;
    }
    void showAbout(bool splash) override {
        aboutShown.push_back(splash);
        if (splash && withSplash) {
            auto* window = new TestWindow(URect(300, 300, 500, 400), TestWindow::defaultStyle, "Splash");
            window->show();
            setSplashWindow(window);
        }
    }
    void didStart() override { startedAt = getController()->getTickCount(); }
    bool startUp() override {
        loopAt = getController()->getTickCount();
        splashOpenAtLoop = getSplashWindow() != nullptr;
        UApplication::startUp();
        if (quitAtStart) quit();
        return true;
    }

    bool withSplash { false };
    bool quitAtStart { true };
    bool splashOpenAtLoop { false };
    std::uint32_t startedAt { 0 };
    std::uint32_t loopAt { 0 };
    std::vector<bool> aboutShown;
    std::vector<std::string> opened;
};

}  // namespace

class UApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        auto headless = std::make_unique<win::HeadlessBackend>();
        backend = headless.get();
        system = std::make_unique<win::WindowSystem>(std::move(headless));
        win::WindowClass windowClass;
        windowClass.name = TestWindow::nativeClass;
        windowClass.procedure = &UWindow::commonWindowProc;
        system->registerClass(windowClass);
        UApplication::setCommandLine(nullptr);
    }

    void TearDown() override {
        if (application) application->release();
        // run ran the start-up hooks, which run once per process; the
        // measuring device one of them made is not the other tests' to find.
        stopTextMeasure();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
        UApplication::setCommandLine(nullptr);
    }

    RecordingApplication* start(int noMdi) {
        application = new RecordingApplication(noMdi);
        return application;
    }

    std::string registryKey() const { return std::string(UController::registryKeyPrefix) + programName; }

    win::HeadlessBackend* backend { nullptr };
    std::unique_ptr<win::WindowSystem> system;
    std::unique_ptr<RegistryStore> savedRegistry;
    RecordingApplication* application { nullptr };
};

TEST_F(UApplicationTest, TheWindowSystemStartsWithTheSevenClassesAndTheFrameOnlyWithMdi) {
    RecordingApplication* app = start(0);
    UController* controller = app->getController();
    ASSERT_FALSE(controller->isQuitting());
    const std::string frameClass = std::string(programName) + UController::frameClassSuffix;
    const char* names[] = { frameClass.c_str(),
                            UWindowClasses::docWindowClass,
                            UWindowClasses::fullScreenWindowClass,
                            UWindowClasses::panelWindowClass,
                            UWindowClasses::popupWindowClass,
                            UWindowClasses::modalWindowClass,
                            UWindowClasses::customWindowClass };
    win::WindowClass info;
    for (const char* name : names) EXPECT_TRUE(system->getClassInfo(name, info)) << name;
    EXPECT_TRUE(system->isWindowVisible(controller->getFrameWindow()));
    EXPECT_TRUE(system->isWindowVisible(controller->getMdiClientWindow()));
    EXPECT_EQ(system->getParent(controller->getMdiClientWindow()), controller->getFrameWindow());
    application->release();
    application = nullptr;
    for (const char* name : names) EXPECT_FALSE(system->getClassInfo(name, info)) << name << " unregistered";

    app = start(1);
    EXPECT_TRUE(app->getController()->getFrameWindow());
    EXPECT_FALSE(system->isWindowVisible(app->getController()->getFrameWindow())) << "without MDI it stays hidden";
}

TEST_F(UApplicationTest, TheFramePlacementIsStoredAtTheEndAndAnOffScreenOneComesBackToTheOrigin) {
    const std::int32_t stored[5] { 0, -5000, -5000, 800, 600 };
    writeRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(registryKey().c_str(), UController::framePlacementValue),
                        stored, sizeof stored);
    RecordingApplication* app = start(0);
    win::Rect rect;
    system->getWindowRect(app->getController()->getFrameWindow(), rect);
    EXPECT_EQ(rect, (win::Rect { 0, 0, 800, 600 }));
    system->moveWindow(app->getController()->getFrameWindow(), 40, 30, 700, 500, true);
    system->showWindow(app->getController()->getFrameWindow(), win::SW_SHOWMAXIMIZED);
    application->release();
    application = nullptr;
    std::int32_t record[5] {};
    ASSERT_EQ(readRegistryBinary(HKEY_CURRENT_USER,
                                 FRegistryAddress(registryKey().c_str(), UController::framePlacementValue), record,
                                 sizeof record),
              UController::framePlacementSize);
    EXPECT_EQ(std::vector<std::int32_t>(record, record + 5), (std::vector<std::int32_t> { 1, 40, 30, 700, 500 }))
        << "maximised, with its normal rectangle";

    // A record of another size is ignored.
    const std::int32_t wrong[4] { 0, 10, 10, 300 };
    writeRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(registryKey().c_str(), UController::framePlacementValue),
                        wrong, sizeof wrong);
    app = start(0);
    system->getWindowRect(app->getController()->getFrameWindow(), rect);
    const win::Rect work = system->getMonitors().front().workRect;
    EXPECT_EQ(rect, (win::Rect { 0, 0, work.width() - 20, work.height() - 50 })) << "the default frame";
}

TEST_F(UApplicationTest, RunStartsInItsOrderAndTheSplashWaitEndsOnAModifierOrItsTime) {
    struct Case {
        bool splash;
        bool shiftHeld;
        std::uint32_t minimum;
        std::uint32_t maximum;
        std::uint32_t wait { UApplication::splashWaitLimit };
    };
    constexpr std::uint32_t shortWait { 300 };
    const Case cases[] = {
        { false, false, 0, 50 },
        { true, true, 0, 50 },
        { true, false, UApplication::splashWaitLimit, UApplication::splashWaitLimit + 200 },
        { true, false, shortWait, shortWait + 200, shortWait },
        { true, false, 0, 50, 0 },
    };
    for (const Case& c : cases) {
        RecordingApplication* app = start(0);
        app->withSplash = c.splash;
        app->setSplashWait(c.wait);
        if (c.shiftHeld) backend->pressKey(win::VK_LSHIFT);
        app->run();
        if (c.shiftHeld) backend->releaseKey(win::VK_LSHIFT);
        EXPECT_EQ(app->aboutShown, (std::vector<bool> { true }));
        const std::uint32_t waited = app->loopAt - app->startedAt;
        EXPECT_GE(waited, c.minimum) << "splash " << c.splash << " shift " << c.shiftHeld << " wait " << c.wait;
        EXPECT_LE(waited, c.maximum) << "splash " << c.splash << " shift " << c.shiftHeld << " wait " << c.wait;
        EXPECT_EQ(app->splashOpenAtLoop, c.splash) << "the loop's start closes the splash";
        EXPECT_EQ(app->getSplashWindow(), nullptr);
        app->setSplashWait(UApplication::splashWaitLimit * 2);
        EXPECT_EQ(app->getSplashWait(), UApplication::splashWaitLimit) << "never past the limit";
        EXPECT_NE(app->getController()->getMenuBar(), nullptr);
        EXPECT_NE(UScheme::getCurrent(), nullptr);
        EXPECT_EQ(UApplication::getDialogScheme(), UScheme::getCurrent()) << "one scheme held twice";
        application->release();
        application = nullptr;
    }
}

TEST_F(UApplicationTest, TheStandardMenusAndTheirStates) {
    RecordingApplication* app = start(0);
    UMenuBar* bar = app->createMenuBar();
    EXPECT_EQ(app->getStandardMenuItem(UApplication::aboutTag), nullptr);
    EXPECT_EQ(app->getStandardMenuItem(0), nullptr);
    ASSERT_NE(app->getStandardMenuItem(UApplication::redoTag), nullptr);
    EXPECT_EQ(app->getStandardMenuItem(UApplication::redoTag)->getText(), "Redo");
    UMenu* file = app->getFirstMenu();
    UMenu* edit = app->getSecondMenu();
    EXPECT_EQ(file->getItemCount(), 9);
    EXPECT_EQ(edit->getItemCount(), 10);
    EXPECT_TRUE(edit->getMenuFlags() & UMenu::alwaysEnabledFlag);
    const UKeyCode& quitKey = app->getStandardMenuItem(UApplication::quitTag)->getKey();
    EXPECT_EQ(quitKey.getCharacter(), 'Q');
    EXPECT_EQ(quitKey.getModifiers(), UKeyCode::controlModifier);
    EXPECT_EQ(app->getStandardMenuItem(UApplication::deleteTag)->getKey().getCode(), UKeyCode::codeDelete);
    // Only Quit (and About) are enabled by the application itself; Undo and Redo stay as they are.
    file->update();
    edit->update();
    EXPECT_TRUE(app->getStandardMenuItem(UApplication::quitTag)->isEnabled());
    EXPECT_FALSE(app->getStandardMenuItem(UApplication::newTag)->isEnabled());
    EXPECT_FALSE(app->getStandardMenuItem(UApplication::copyTag)->isEnabled());
    EXPECT_TRUE(app->getStandardMenuItem(UApplication::undoTag)->isFixed());
    EXPECT_FALSE(app->getStandardMenuItem(UApplication::undoTag)->isEnabled());
    // Its shortcut reaches Quit through the application's key handling.
    app->getController()->setMenuBar(bar);
    bar->release();
    EXPECT_TRUE(app->keyDown(UKeyCode('q', 0, UKeyCode::controlModifier)));
    EXPECT_TRUE(app->getController()->isQuitting());
    EXPECT_FALSE(app->keyDown(UKeyCode(0, UKeyCode::codeDelete, 0))) << "no character";
}

TEST_F(UApplicationTest, DocumentsComeFromTheCommandLineAndFromASecondStart) {
    char folder[PATH_MAX + 1] {};
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    UApplication::setCommandLine("songs/take 1.wav");
    EXPECT_EQ(std::string(UApplication::getCommandLine()), std::string(folder) + "/songs/take 1.wav")
        << "made absolute before anything changes the folder";
    RecordingApplication* app = start(0);
    app->run();
    EXPECT_EQ(app->opened, (std::vector<std::string> { std::string(folder) + "/songs/take 1.wav" }));

    app->opened.clear();
    app->getController()->setApplication(app);
    win::InstanceChannel second;
    std::string error;
    ASSERT_EQ(second.start(programName, "/tmp/elsewhere/mix.wav", error), win::InstanceChannel::Start::handedOver)
        << error;
    app->getController()->processPendingMessages();
    EXPECT_TRUE(app->opened.empty()) << "the message alone opens nothing: the main loop takes the path";
    app->getController()->stepHandOvers();
    EXPECT_EQ(app->opened, (std::vector<std::string> { "/tmp/elsewhere/mix.wav" }));
}
