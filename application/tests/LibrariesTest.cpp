// Libraries through the program's commands, as the File menu and the application bar send
// them, on a real disk with the user's answers scripted: a new library takes a file made by
// sox, is saved, closed and opened again with the same medium; an open library is not opened
// twice; a pool file given to File > Open or on the command line opens as a library; a file
// that holds no pool is refused with the alert.

#include "application/PApplication.h"

#include "audio/PAudioClip.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmArray.h"
#include "collect/CmLinkedList.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "program/PApplicationBar.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's own questions: a project folder, a file to open; every alert is kept.
class LibraryUser : public PProjectInteraction {
public:
    int ask(const char* text, const char*, const char*, const char*) override {
        alerts.emplace_back(text);
        return 1;
    }
    FNPath* chooseProjectFolder() override {
        return folder.empty() ? nullptr : new FNPath(folder.c_str(), FNPath::folderKind);
    }
    FNPath* chooseFileToOpen(const char* title, const FFileType*, FNPath*) override {
        titles.emplace_back(title);
        return openFile.empty() ? nullptr : new FNPath(openFile.c_str(), FNPath::fileKind);
    }
    bool chooseTemplate(FNPath*& templatePath) override {
        templatePath = nullptr;
        return true;
    }
    bool askName(const char*, const char*, CmText&) override { return false; }
    void beginProgress(const char* title, const char*, long long range) override {
        progressTitles.emplace_back(title);
        progressRange = range;
    }
    void setProgress(long long position) override { positions.push_back(position); }
    void endProgress() override { }

    std::vector<std::string> alerts;
    std::vector<std::string> titles;
    std::string folder;
    std::string openFile;
    std::vector<std::string> progressTitles;
    long long progressRange { 0 };
    std::vector<long long> positions;
};

class LibrariesTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new PApplication(noMdi, "test");
        application->getController()->setApplication(application);
        previousUser = PProjectInteraction::install(&user);
        previousImportMode = PPool::getImportMode();
        PPool::setImportMode(PPool::doNothingMode);
        std::filesystem::create_directories(folder.file("Drums"));
        user.folder = folder.file("Drums");
        testsupport::runCommand("sox -n -r 48000 -b 16 -c 1 '" + folder.file("kick.wav") + "' synth 0.5 sine 60 2>&1");
        ASSERT_TRUE(std::filesystem::exists(folder.file("kick.wav")));
        // The pool makes audio files into clips of this class, made by its name, once the
        // start-up hook of the Wave files has run.
        ASSERT_NE(PAudioClip::classRecord(), nullptr);
        WaveFileHandler::registerWaveFileHandler();
    }
    void TearDown() override {
        PPool::setImportMode(previousImportMode);
        PProjectInteraction::install(previousUser);
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    // The command as a menu item or the application bar's button sends it.
    static void submit(const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        action->submit();
    }
    static bool canPerform(const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        return action->canPerform();
    }
    static std::vector<PPoolWindow*> poolWindows() {
        CmArray open;
        UDesktop::get()->collectWindows("PPoolWindow", &open);
        std::vector<PPoolWindow*> windows;
        for (int index = 0; index < open.getCount(); ++index)
            windows.push_back(static_cast<PPoolWindow*>(open.at(index)));
        return windows;
    }
    int libraryCount() const { return application->getProjectList()->getLibraryCount(); }
    // The first file of every medium of the window's pool.
    static std::vector<std::string> mediaFiles(PPoolWindow* window) {
        std::vector<std::string> files;
        for (PMediaDescriptor* medium : window->getPool()->collectMedia()) {
            auto* path = dynamic_cast<FNPath*>(medium->getFile(0));
            files.emplace_back(path ? path->fullPath().getChars() : "");
        }
        return files;
    }
    // A saved library holding the sox file, its window closed.
    std::string savedLibrary() {
        submit("File", "New Library");
        EXPECT_EQ(poolWindows().size(), 1U);
        if (poolWindows().size() != 1) return "";
        FSharedHolder<FNPath> kick(new FNPath(folder.file("kick.wav").c_str(), FNPath::fileKind));
        EXPECT_TRUE(poolWindows()[0]->getPool()->importFiles({ kick.get() }, false, nullptr));
        pool.files = { folder.file("Drums/Drums.tpl") };
        submit("File", "Save Pool");
        poolWindows()[0]->close();
        return folder.file("Drums/Drums.tpl");
    }

    // Inside the application's frame unless a test says otherwise.
    int noMdi { 0 };
    testsupport::TemporaryFolder folder;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    LibraryUser user;
    ScriptedInteraction pool;
    PProjectInteraction* previousUser { nullptr };
    int previousImportMode { 0 };
};

TEST_F(LibrariesTest, ANewLibrarySavedClosedAndOpenedAgainHoldsTheSameMedium) {
    EXPECT_TRUE(canPerform("File", "New Library")) << "offered without a project";
    EXPECT_TRUE(canPerform("File", "Open Library"));
    submit("File", "New Library");
    ASSERT_EQ(poolWindows().size(), 1U);
    PPoolWindow* window = poolWindows()[0];
    EXPECT_STREQ(window->getTitle().getChars(), "Pool - Untitled");
    EXPECT_EQ(libraryCount(), 1);
    EXPECT_EQ(std::filesystem::path(window->getPool()->getProjectDirectory()->fullPath().getChars()),
              std::filesystem::path(folder.file("Drums")));
    FSharedHolder<FNPath> kick(new FNPath(folder.file("kick.wav").c_str(), FNPath::fileKind));
    ASSERT_TRUE(window->getPool()->importFiles({ kick.get() }, false, nullptr));
    const std::vector<std::string> imported = mediaFiles(window);
    ASSERT_EQ(imported.size(), 1U);

    EXPECT_TRUE(canPerform("File", "Save Pool")) << "a new library is saved to a file it asks for";
    pool.files = { folder.file("Drums/Drums.tpl") };
    submit("File", "Save Pool");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Drums/Drums.tpl")));
    EXPECT_STREQ(window->getTitle().getChars(), "Library - Drums");
    EXPECT_TRUE(window->close()) << "saved, it closes without a question";
    EXPECT_TRUE(pool.texts.empty());
    EXPECT_TRUE(poolWindows().empty());
    EXPECT_EQ(libraryCount(), 0);

    user.openFile = folder.file("Drums/Drums.tpl");
    submit("File", "Open Library");
    EXPECT_EQ(user.titles, std::vector<std::string> { "Open Library" });
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_STREQ(poolWindows()[0]->getTitle().getChars(), "Library - Drums");
    EXPECT_EQ(mediaFiles(poolWindows()[0]), imported);
    EXPECT_EQ(libraryCount(), 1);
    EXPECT_TRUE(user.alerts.empty());

    submit("File", "Open Library");
    EXPECT_EQ(poolWindows().size(), 1U) << "an open library is not opened twice";
    EXPECT_EQ(libraryCount(), 1);
}

TEST_F(LibrariesTest, ClosingANewLibraryWithMediaAsksToSaveIt) {
    submit("File", "New Library");
    ASSERT_EQ(poolWindows().size(), 1U);
    PPoolWindow* window = poolWindows()[0];
    FSharedHolder<FNPath> kick(new FNPath(folder.file("kick.wav").c_str(), FNPath::fileKind));
    ASSERT_TRUE(window->getPool()->importFiles({ kick.get() }, false, nullptr));
    pool.buttons = { 3 };
    EXPECT_FALSE(window->close()) << "Cancel keeps it";
    EXPECT_EQ(pool.texts, std::vector<std::string> { PPoolWindow::saveQuestion });
    EXPECT_EQ(libraryCount(), 1);
    pool.buttons = { 2 };
    EXPECT_TRUE(window->close()) << "Don't Save";
    EXPECT_EQ(libraryCount(), 0);
}

TEST_F(LibrariesTest, APoolFileOpenedAsADocumentOpensAsALibrary) {
    const std::string file = savedLibrary();
    ASSERT_TRUE(poolWindows().empty());
    FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
    EXPECT_EQ(application->loadDocument(path.get(), false), nullptr) << "no project";
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_STREQ(poolWindows()[0]->getTitle().getChars(), "Library - Drums");
    poolWindows()[0]->close();

    // From the command line or a second start, with a project open whose pool it must not enter.
    user.folder = folder.file("Song");
    std::filesystem::create_directories(user.folder);
    PArrangement* project = application->newProject(nullptr);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(application->openDocument(path.get()));
    EXPECT_EQ(PPool::findForRoot(application->getProjectList()->getActiveRoot())->countMedia(), 0);
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_STREQ(poolWindows()[0]->getTitle().getChars(), "Library - Drums");
    EXPECT_TRUE(user.alerts.empty());
}

TEST_F(LibrariesTest, OpeningALargeLibraryShowsTheBytesReadAsTheyAreRead) {
    submit("File", "New Library");
    ASSERT_EQ(poolWindows().size(), 1U);
    PPool* made = poolWindows()[0]->getPool();
    // Enough media for a file above the size that earns a progress dialog.
    std::filesystem::create_directories(folder.file("Drums/Hits"));
    for (int index = 0; index < 1500; ++index) {
        const std::string file = folder.file("Drums/Hits/hit-number-" + std::to_string(index) + ".raw");
        testsupport::writeFile(file, "data");
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        ASSERT_NE(made->addMediaDescriptor(new PMediaDescriptor(path.get()), nullptr), nullptr);
    }
    pool.files = { folder.file("Drums/Drums.tpl") };
    submit("File", "Save Pool");
    poolWindows()[0]->close();
    const auto size = static_cast<long long>(std::filesystem::file_size(folder.file("Drums/Drums.tpl")));
    ASSERT_GT(size, PApplication::libraryProgressAbove);

    user.openFile = folder.file("Drums/Drums.tpl");
    submit("File", "Open Library");
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_EQ(poolWindows()[0]->getPool()->countMedia(), 1500);
    EXPECT_EQ(user.progressTitles, std::vector<std::string> { "Reading Project File..." });
    EXPECT_EQ(user.progressRange, size);
    ASSERT_FALSE(user.positions.empty());
    EXPECT_EQ(user.positions.back(), size);
    EXPECT_TRUE(std::is_sorted(user.positions.begin(), user.positions.end())) << "it never runs back";
    const long long quarter = size / 4;
    const auto within = [&](long long from, long long to) {
        return std::any_of(user.positions.begin(), user.positions.end(),
                           [&](long long at) { return at > from && at < to; });
    };
    EXPECT_TRUE(within(0, quarter)) << "the first bytes read";
    EXPECT_TRUE(within(quarter, 3 * quarter)) << "the middle of the file";
    EXPECT_TRUE(within(3 * quarter, size)) << "the last bytes before the end";
}

TEST_F(LibrariesTest, AFileWithoutAPoolIsRefusedWithTheAlert) {
    testsupport::writeFile(folder.file("Broken.tpl"), "not a chunk container");
    user.openFile = folder.file("Broken.tpl");
    submit("File", "Open Library");
    EXPECT_TRUE(poolWindows().empty());
    EXPECT_EQ(libraryCount(), 0);
    EXPECT_EQ(user.alerts, std::vector<std::string> { "The file \"Broken.tpl\" could not be opened" });
    user.alerts.clear();
    user.openFile.clear();
    submit("File", "Open Library");
    EXPECT_TRUE(user.alerts.empty()) << "a cancelled dialog is no failure";
}

}  // namespace

namespace {

// The top-level windows mode: each window carries its own menu bar.
class LibrariesWithoutFrameTest : public LibrariesTest {
protected:
    LibrariesWithoutFrameTest() { noMdi = 1; }
    // The titles of the items of the window's File menu.
    static std::vector<std::string> fileItems(PPoolWindow* window) {
        std::vector<std::string> titles;
        UMenuBar* bar = window->getMenuBar();
        UMenu* file = bar ? bar->getMenuAt(0) : nullptr;
        for (int index = 0; file && index < file->getItemCount(); ++index)
            titles.emplace_back(file->getItemAt(index)->getText().getChars());
        return titles;
    }
    static bool has(const std::vector<std::string>& titles, const char* title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
};

}  // namespace

TEST_F(LibrariesWithoutFrameTest, ANewLibrarysWindowTakesTheLibrarysMenusOnceSaved) {
    submit("File", "New Library");
    ASSERT_EQ(poolWindows().size(), 1U);
    PPoolWindow* window = poolWindows()[0];
    const std::vector<std::string> before = fileItems(window);
    EXPECT_TRUE(has(before, "Export Pool...")) << "not yet saved, a project pool's menus";
    EXPECT_TRUE(has(before, "Set Pool Record Folder"));
    EXPECT_FALSE(has(before, "Save Pool..."));

    pool.files = { folder.file("Drums/Drums.tpl") };
    submit("File", "Save Pool");
    ASSERT_TRUE(std::filesystem::exists(folder.file("Drums/Drums.tpl")));
    EXPECT_STREQ(window->getTitle().getChars(), "Library - Drums");
    const std::vector<std::string> after = fileItems(window);
    EXPECT_TRUE(has(after, "Save Pool...")) << "a library's menus";
    EXPECT_FALSE(has(after, "Export Pool..."));
    EXPECT_FALSE(has(after, "Set Pool Record Folder"));
    window->close();
}

namespace {

// The application bar's button of the tag, in the column of its buttons.
UTextButton* barButton(PApplicationBar* bar, std::int32_t tag) {
    auto* column = static_cast<UView*>(bar->getSubviews()->at(0));
    const CmLinkedList* views = column->getSubviews();
    for (int index = 0; index < views->getCount(); ++index)
        if (auto* button = dynamic_cast<UTextButton*>(views->at(index));
            button && button->getValueObject()->getTag() == tag)
            return button;
    return nullptr;
}

}  // namespace

TEST_F(LibrariesTest, TheApplicationBarsLibraryButtonsMakeAndOpenLibraries) {
    const std::string file = savedLibrary();
    ASSERT_TRUE(poolWindows().empty());
    auto* bar = static_cast<PApplicationBar*>(FClassRegistry::newInstance("PApplicationBar"));
    ASSERT_NE(bar, nullptr);
    UTextButton* newLibrary = barButton(bar, 1001);
    UTextButton* openLibrary = barButton(bar, 1003);
    ASSERT_NE(newLibrary, nullptr);
    ASSERT_NE(openLibrary, nullptr);
    newLibrary->getValueObject()->userSetValue(1);
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_STREQ(poolWindows()[0]->getTitle().getChars(), "Pool - Untitled");
    poolWindows()[0]->close();
    user.openFile = file;
    openLibrary->getValueObject()->userSetValue(1);
    ASSERT_EQ(poolWindows().size(), 1U);
    EXPECT_STREQ(poolWindows()[0]->getTitle().getChars(), "Library - Drums");
    bar->close();
}
