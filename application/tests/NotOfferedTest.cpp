// What the program's File menu leaves disabled with a project open is what the README
// says Tarvex does not do: the exchanges with other programs' projects, each named there
// by its menu path.

#include "application/PApplication.h"

#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"
#include "testsupport/ReadmeSection.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A new project in one folder; nothing else is asked.
class FolderUser : public PProjectInteraction {
public:
    explicit FolderUser(std::string folder) : folder(std::move(folder)) { }
    int ask(const char*, const char*, const char*, const char*) override { return 1; }
    FNPath* chooseProjectFolder() override { return new FNPath(folder.c_str(), FNPath::folderKind); }
    FNPath* chooseFileToOpen(const char*, const FFileType*, FNPath*) override { return nullptr; }
    bool chooseTemplate(FNPath*& templatePath) override {
        templatePath = nullptr;
        return true;
    }
    bool askName(const char*, const char*, CmText&) override { return false; }
    void beginProgress(const char*, const char*, long long) override { }
    void setProgress(long long) override { }
    void endProgress() override { }

private:
    std::string folder;
};

// The README's "does not do" section.
std::string notDoneSection() {
    return testsupport::readmeSection(std::string(TARVEX_SOURCE_DIR) + "/README.md", "What Tarvex does not do");
}

class NotOfferedTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        GApplication::registerApplicationDefaults();
        PApplication::registerProgram();
        bar = application->createMenuBar();
        std::filesystem::create_directories(folder.file("Song"));
        previousUser = PProjectInteraction::install(&user);
    }
    void TearDown() override {
        PProjectInteraction::install(previousUser);
        bar->release();
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    // The titles of the submenu's items whose commands cannot run now.
    std::vector<std::string> disabledIn(const char* title) const {
        const UMenu* file = bar->getMenuAt(0);
        const UMenuItem* item = file ? file->findItemByText(title) : nullptr;
        const UMenu* menu = item ? item->getSubMenu() : nullptr;
        std::vector<std::string> disabled;
        for (int index = 0; menu && index < menu->getItemCount(); ++index) {
            const UMenuItem* entry = menu->getItemAt(index);
            // Offered once the project has a MIDI track, or an audio track.
            if (std::string(title) == "Export" &&
                (entry->getText() == "MIDI File..." || entry->getText() == "AES31..."))
                continue;
            auto* command = dynamic_cast<GCommand*>(entry->getTarget());
            if (command && !command->canExecute()) disabled.emplace_back(entry->getText().getChars());
        }
        return disabled;
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    UMenuBar* bar { nullptr };
    FolderUser user { folder.file("Song") };
    PProjectInteraction* previousUser { nullptr };
};

}  // namespace

TEST_F(NotOfferedTest, TheExchangesTheFileMenuLeavesDisabledAreNamedInTheReadme) {
    ASSERT_NE(application->newProject(nullptr), nullptr);
    const std::vector<std::string> imports = disabledIn("Import");
    const std::vector<std::string> exports = disabledIn("Export");
    EXPECT_EQ(imports, (std::vector<std::string> { "OMF...", "AES31...", "OpenTL...", "Premiere Generic EDL...",
                                                   "Zorvan Song..." }));
    EXPECT_EQ(exports, (std::vector<std::string> { "OMF...", "OpenTL..." }));
    const std::string section = notDoneSection();
    ASSERT_FALSE(section.empty());
    for (const std::string& title : imports)
        EXPECT_NE(section.find("File > Import > " + title), std::string::npos) << title;
    for (const std::string& title : exports)
        EXPECT_NE(section.find("File > Export > " + title), std::string::npos) << title;
}
