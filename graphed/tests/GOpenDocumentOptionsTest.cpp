// The open document options dialog over the recent documents, and the
// application's handling of the choices it posts, on the headless window
// system.

#include "graphed/GOpenDocumentOptions.h"

#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "graphed/GApplication.h"
#include "graphed/GDocument.h"
#include "graphed/GRecentDocumentPaths.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the choices ask for; an opened path gives a document only
// when makesDocuments is set.
class ChoosingApplication : public GApplication {
public:
    explicit ChoosingApplication(int noMdi) : GApplication(noMdi, "Editor") { }

    GDocument* newDocument(int kind) override {
        calls.push_back("new " + std::to_string(kind));
        return nullptr;
    }
    GDocument* openDocumentPath(FNPath* path, bool) override {
        calls.push_back(path ? "open " + std::string(path->fullPath().getChars()) : "open dialog");
        return makesDocuments ? new GDocument : nullptr;
    }
    void showOpenOptions() override { calls.push_back("options"); }

    std::string callText() const {
        std::string text;
        for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
        return text;
    }

    std::vector<std::string> calls;
    bool makesDocuments { false };
};

class GOpenDocumentOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        start(0);
    }

    void TearDown() override {
        stop();
        RegistryStore::install(std::move(savedRegistry));
    }

    void start(int noMdi) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new ChoosingApplication(noMdi);
        application->getController()->setApplication(application);
        FDefaultPool::getGlobal()->clear();
        GRecentDocumentPaths::get()->removeAll();
    }

    void stop() {
        FMessenger::getGlobal()->removePending(application, nullptr);
        for (GDocument* document : std::vector<GDocument*>(application->getDocuments())) document->release();
        GRecentDocumentPaths::get()->removeAll();
        application->release();
        system.reset();
    }

    void restart(int noMdi) {
        stop();
        start(noMdi);
    }

    // Oldest first, so that the first path given ends at the bottom of the list.
    static void addRecent(const std::vector<const char*>& paths) {
        for (const char* text : paths) {
            FNPath path(text, FNPath::fileKind);
            GRecentDocumentPaths::get()->addPath(&path);
        }
    }

    static std::vector<std::string> rowsOf(const GOpenDocumentOptions* dialog) {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog->getList()->getCount(); ++i) rows.emplace_back(dialog->getList()->getString(i));
        return rows;
    }

    static void press(UTextButton* button) { button->getValueObject()->userSetValue(1); }

    static void deliver() { FMessenger::getGlobal()->dispatch(); }

    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    ChoosingApplication* application { nullptr };
};

}  // namespace

TEST_F(GOpenDocumentOptionsTest, ListShowsNamesUnlessTwoRecentFilesShareOne) {
    struct Case {
        std::vector<const char*> recent;
        std::vector<std::string> rows;
        int maximumWidth;
    };
    const Case cases[] = {
        { { "/songs/a.tvx", "/songs/b.tvx" }, { "b.tvx", "a.tvx" }, 500 },
        { { "/songs/a.tvx", "/demos/a.tvx", "/songs/b.tvx" }, { "/songs/b.tvx", "/demos/a.tvx", "/songs/a.tvx" }, 800 },
    };
    for (const Case& c : cases) {
        GRecentDocumentPaths::get()->removeAll();
        addRecent(c.recent);
        auto* dialog = new GOpenDocumentOptions;
        EXPECT_EQ(rowsOf(dialog), c.rows);
        EXPECT_EQ(dialog->getList()->getSelection(), 0);
        URect limits;
        dialog->getSizeLimits(limits);
        EXPECT_EQ(limits.right, c.maximumWidth);
        EXPECT_EQ(dialog->getDefaultButton(), dialog->getOpenSelectionButton());
        EXPECT_TRUE(dialog->getOpenSelectionButton()->isEnabled());
        dialog->release();
    }
}

TEST_F(GOpenDocumentOptionsTest, WithoutRecentDocumentsNewProjectIsTheDefault) {
    auto* dialog = new GOpenDocumentOptions;
    EXPECT_EQ(dialog->getList()->getCount(), 0);
    EXPECT_FALSE(dialog->getOpenSelectionButton()->isEnabled());
    EXPECT_EQ(dialog->getDefaultButton(), dialog->getNewProjectButton());
    dialog->release();
}

TEST_F(GOpenDocumentOptionsTest, DialogIsMarkedOpenUntilItGoesAndTitledWithTheProgram) {
    auto* dialog = new GOpenDocumentOptions;
    EXPECT_TRUE(GOpenDocumentOptions::isOpen());
    EXPECT_EQ(std::string(dialog->getTitle().getChars()), "Editor Open Document Options");
    dialog->release();
    EXPECT_FALSE(GOpenDocumentOptions::isOpen());
}

TEST_F(GOpenDocumentOptionsTest, ButtonsReachTheApplicationOnceTheDialogHasGone) {
    struct Case {
        int noMdi;
        std::int32_t tag;
        // The application made a document from the choice.
        bool documentMade;
        const char* expected;
        bool quits;
    };
    const Case cases[] = {
        { 0, GOpenDocumentOptions::openSelectionTag, false, "open /songs/b.tvx", false },
        { 0, GOpenDocumentOptions::openOtherTag, false, "open dialog", false },
        { 0, GOpenDocumentOptions::newProjectTag, false, "new 0", false },
        { 0, GOpenDocumentOptions::cancelTag, false, "", false },
        // In top-level window mode a dismissed dialog comes back while there is no document.
        { 1, GOpenDocumentOptions::openSelectionTag, true, "open /songs/b.tvx", false },
        { 1, GOpenDocumentOptions::openSelectionTag, false, "open /songs/b.tvx, options, options", false },
        { 1, GOpenDocumentOptions::cancelTag, false, "", true },
    };
    for (const Case& c : cases) {
        restart(c.noMdi);
        application->makesDocuments = c.documentMade;
        addRecent({ "/songs/a.tvx", "/songs/b.tvx" });
        auto* dialog = new GOpenDocumentOptions;
        UTextButton* button = nullptr;
        switch (c.tag) {
        case GOpenDocumentOptions::openSelectionTag: button = dialog->getOpenSelectionButton(); break;
        case GOpenDocumentOptions::newProjectTag: button = dialog->getNewProjectButton(); break;
        case GOpenDocumentOptions::cancelTag: button = dialog->getCancelButton(); break;
        default: break;
        }
        if (button) {
            press(button);
        } else {
            UIntValue other(0, 1);
            other.setClient(dialog, c.tag);
            other.userSetValue(1);
        }
        // Nothing happens while the dialog is still there.
        EXPECT_TRUE(application->calls.empty());
        dialog->release();
        deliver();
        deliver();
        EXPECT_EQ(application->callText(), c.expected) << "mode " << c.noMdi << ", tag " << c.tag;
        EXPECT_EQ(application->getController()->isQuitting(), c.quits) << "mode " << c.noMdi << ", tag " << c.tag;
    }
}

TEST_F(GOpenDocumentOptionsTest, CtrlQQuitsOnlyInTopLevelWindowMode) {
    for (const int noMdi : { 0, 1 }) {
        restart(noMdi);
        auto* dialog = new GOpenDocumentOptions;
        dialog->keyDown(UKeyCode('Q', 0, UKeyCode::controlModifier));
        EXPECT_EQ(application->getController()->isQuitting(), noMdi == 1) << "mode " << noMdi;
        EXPECT_EQ(std::string(dialog->getCancelButton()->getTitle().getChars()), noMdi ? "Quit" : "Cancel");
        dialog->release();
    }
}

TEST_F(GOpenDocumentOptionsTest, ADismissedDialogStaysAwayWhileAWindowShowsADocument) {
    restart(1);
    GOpenDocumentOptions::postStartupAction(GOpenDocumentOptions::dismissedType, nullptr);
    deliver();
    EXPECT_EQ(application->callText(), "options") << "no document and no window: the offer comes back";
    auto* window = new UDocWindow(URect(20, 20, 320, 220), UDocWindow::defaultStyle(), "Notes");
    UDesktop::get()->addOwnedWindow(window);
    window->show();
    GOpenDocumentOptions::postStartupAction(GOpenDocumentOptions::dismissedType, nullptr);
    deliver();
    EXPECT_EQ(application->callText(), "options") << "the program has a window of its own";
    window->close();
}
