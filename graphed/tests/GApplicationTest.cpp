// The editor application on the headless window system: its File and Edit
// menus bound to the command table, the availability of the File actions,
// saving (a new version, a full disk), keys, and the recent documents.

#include "graphed/GApplication.h"
#include "graphed/GDocument.h"
#include "graphed/GRecentDocumentPaths.h"

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "graphed/GWindowLayoutCommands.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* documentText { "document" };

// An editor whose active document is the test's, written as one line of text.
class OneDocumentApplication : public GApplication {
public:
    OneDocumentApplication() : GApplication(0, "Editor") { }

    GDocument* getActiveDocument() override { return active; }

    GDocument* active { nullptr };

protected:
    bool writeDocument(GDocument*, FNPath* path) override {
        FFileStream stream(path, FFileStream::writeAccess);
        if (!stream.open(FFileStream::createAlways)) return false;
        const int length = static_cast<int>(std::char_traits<char>::length(documentText));
        const bool written = stream.write(documentText, length) == length && stream.sync();
        return stream.close() && written;
    }
};

class GApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        editor = new OneDocumentApplication;
        editor->getController()->setApplication(editor);
        GApplication::registerApplicationDefaults();
        GRecentDocumentPaths::get()->removeAll();
    }

    void TearDown() override {
        GRecentDocumentPaths::get()->removeAll();
        editor->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    // The answer of the query (1 or -1) or of the submission.
    int ask(const char* category, const char* name, bool perform) {
        FSharedHolder<GAction> action(new GAction(category, name));
        return perform ? (action->submit(), 1) : (action->canPerform() ? 1 : -1);
    }

    std::vector<std::string> itemTexts(const UMenu* menu) const {
        std::vector<std::string> texts;
        for (int i = 0; i < menu->getItemCount(); ++i) {
            const UMenuItem* item = menu->getItemAt(i);
            texts.push_back(item->isSeparator() ? "-" : item->getText().getChars());
        }
        return texts;
    }

    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    OneDocumentApplication* editor { nullptr };
    const FNFileSystem files;
    const testsupport::TemporaryFolder folder;
};

std::string keyOf(const UMenuItem* item) {
    CmText text;
    item->getKey().toText(text, false);
    return text.getChars();
}

}  // namespace

TEST_F(GApplicationTest, StandardMenusAreBoundToTheCommandTableAndShowItsKeys) {
    UMenuBar* bar = editor->createMenuBar();
    const UMenu* file = editor->getFirstMenu();
    const std::vector<std::string> expected = {
        "New", "Open...",        "Close",           "-", "Save", "Save As...", "Revert",
        "-",   "Preferences...", "Key Commands...", "-", "Quit"
    };
    EXPECT_EQ(itemTexts(file), expected);
    const UMenu* edit = editor->getSecondMenu();
    EXPECT_EQ(keyOf(edit->findItemByTag(UApplication::redoTag)), "Ctrl+Shift+Z");
    EXPECT_EQ(keyOf(edit->findItemByTag(UApplication::selectNoneTag)), "Ctrl+Shift+A");
    EXPECT_EQ(keyOf(file->findItemByTag(UApplication::saveAsTag)), "Ctrl+Shift+S");
    const UMenuItem* undo = edit->findItemByTag(UApplication::undoTag);
    ASSERT_NE(undo->getTarget(), nullptr);
    EXPECT_TRUE(undo->getTarget()->isKindOf("GCommand"));
    bar->release();
}

TEST_F(GApplicationTest, FileActionsAreAvailableByTheActiveDocument) {
    struct Case {
        const char* name;
        int withoutDocument;
        int unmodifiedWithoutPath;
        int modifiedWithPath;
    };
    const Case cases[] = {
        { "New", 1, 1, 1 },      { "Save", -1, -1, 1 },      { "Save New Version", -1, -1, 1 }, { "Save As", -1, 1, 1 },
        { "Revert", -1, -1, 1 }, { "Preferences", 1, 1, 1 }, { "Key Commands", 1, 1, 1 },       { "Quit", 1, 1, 1 },
    };
    FSharedHolder<GDocument> document(new GDocument);
    FSharedHolder<FNPath> path(new FNPath(folder.file("Song.tvx").c_str(), FNPath::fileKind));
    for (const Case& c : cases) {
        editor->active = nullptr;
        EXPECT_EQ(ask("File", c.name, false), c.withoutDocument) << c.name;
        editor->active = document.get();
        document->clearModified();
        document->setPath(nullptr);
        EXPECT_EQ(ask("File", c.name, false), c.unmodifiedWithoutPath) << c.name;
        document->setModified();
        document->setPath(path.get());
        EXPECT_EQ(ask("File", c.name, false), c.modifiedWithPath) << c.name;
    }
    EXPECT_EQ(editor->getDocuments().size(), 1u);
}

TEST_F(GApplicationTest, SaveNewVersionWritesUnderTheFirstFreeNumber) {
    testsupport::writeFile(folder.file("Song.tvx"), "old");
    testsupport::writeFile(folder.file("Song-01.tvx"), "old");
    FSharedHolder<GDocument> document(new GDocument);
    FSharedHolder<FNPath> path(new FNPath(folder.file("Song.tvx").c_str(), FNPath::fileKind));
    document->setPath(path.get());
    document->setModified();
    editor->active = document.get();

    ask("File", "Save New Version", true);

    EXPECT_EQ(document->getPath()->fullPath(), CmText(folder.file("Song-02.tvx").c_str()));
    EXPECT_EQ(testsupport::contentsOf(folder.file("Song-02.tvx")), documentText);
    EXPECT_EQ(testsupport::contentsOf(folder.file("Song.tvx")), "old");
    EXPECT_FALSE(document->isModified());
    ASSERT_EQ(GRecentDocumentPaths::get()->getCount(), 1);
    EXPECT_TRUE(GRecentDocumentPaths::get()->getPathAt(0)->isEqual(document->getPath()));
}

TEST_F(GApplicationTest, AFullDiskIsNotReadAsSaved) {
    FSharedHolder<GDocument> document(new GDocument);
    FSharedHolder<FNPath> full(new FNPath("/dev/full", FNPath::fileKind));
    document->setPath(full.get());
    document->setModified();
    EXPECT_FALSE(editor->saveDocument(document.get(), nullptr));
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(GRecentDocumentPaths::get()->getCount(), 0);
    EXPECT_FALSE(editor->saveDocument(nullptr, full.get()));
}

TEST_F(GApplicationTest, KeysGoToTheCommandTable) {
    EXPECT_FALSE(editor->getController()->isQuitting());
    EXPECT_FALSE(editor->keyDown(UKeyCode('J', 0, UKeyCode::controlModifier | UKeyCode::altModifier)));
    EXPECT_TRUE(editor->keyDown(UKeyCode('Q', 0, UKeyCode::controlModifier)));
    EXPECT_TRUE(editor->getController()->isQuitting());
}

TEST_F(GApplicationTest, RecentDocumentsKeepNineNewestFirstAndTheirMenusFollow) {
    GRecentDocumentPaths* recent = GRecentDocumentPaths::get();
    UMenuBar* bar = editor->createMenuBar();
    UMenu* menu = editor->createRecentMenu("Recent Projects");
    std::vector<FSharedHolder<FNPath>> paths;
    for (int i = 0; i < 11; ++i) {
        const std::string name = folder.file("take" + std::to_string(i) + ".tvx");
        paths.emplace_back(new FNPath(name.c_str(), FNPath::fileKind));
        editor->addRecentDocument(paths.back().get());
    }
    ASSERT_EQ(recent->getCount(), 9);
    EXPECT_TRUE(recent->getPathAt(0)->isEqual(paths[10].get()));
    EXPECT_TRUE(recent->getPathAt(8)->isEqual(paths[2].get()));

    EXPECT_TRUE(recent->addPath(paths[5].get()));
    EXPECT_TRUE(recent->getPathAt(0)->isEqual(paths[5].get()));
    EXPECT_EQ(recent->getCount(), 8);

    ASSERT_EQ(menu->getItemCount(), 9);
    const std::string first = "1 " + folder.file("take10.tvx");
    EXPECT_EQ(menu->getItemAt(0)->getText().getChars(), first);
    EXPECT_EQ(menu->getItemAt(0)->getTarget(), recent);
    EXPECT_EQ(menu->getItemAt(8)->getTag(), 8);
    bar->release();
}

TEST_F(GApplicationTest, RecentDocumentsWhoseFilesAreGoneAreDroppedWhenRead) {
    testsupport::writeFile(folder.file("kept.tvx"), "kept");
    GRecentDocumentPaths written;
    FSharedHolder<FNPath> kept(new FNPath(folder.file("kept.tvx").c_str(), FNPath::fileKind));
    FSharedHolder<FNPath> gone(new FNPath(folder.file("gone.tvx").c_str(), FNPath::fileKind));
    written.addPath(kept.get());
    written.addPath(gone.get());
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(written.writeTo(&archive));
    }
    stream.rewind();
    GRecentDocumentPaths read;
    FStreamArchive archive(&stream, false);
    ASSERT_TRUE(read.readFrom(&archive));
    ASSERT_EQ(read.getCount(), 1);
    EXPECT_TRUE(read.getPathAt(0)->isEqual(kept.get()));
}

TEST_F(GApplicationTest, WindowLayoutItemsExecuteTheirCommandsAndShowTheirKeys) {
    GWindowLayoutCommands::install(GCommandManager::getGlobal());
    UWindowManager* manager = UWindowManager::getInstance();
    auto* menu = static_cast<UMenu*>(manager->createMenu());
    ASSERT_NE(menu, nullptr);
    const UMenuItem* newLayout = menu->getItemAt(0);
    ASSERT_NE(newLayout->getTarget(), nullptr);
    EXPECT_TRUE(newLayout->getTarget()->isKindOf("GCommand"));
    EXPECT_EQ(keyOf(newLayout), "Ctrl+Pad0");
    const UMenuItem* organize = menu->findItemByTag(UWindowManager::organizeCommandId);
    ASSERT_NE(organize, nullptr);
    EXPECT_EQ(keyOf(organize), "W");
    manager->removeMenu(menu);
    menu->release();
}
