#pragma once

// The program object in the test's own process on the headless window system, with a
// user who answers every question quietly: for making and reading project files beside
// the real program.

#include "application/PApplication.h"
#include "audio/PAudioClip.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "media/PImportOptions.h"
#include "media/PPool.h"
#include "media/PPoolDialogs.h"
#include "media/PPoolInteraction.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// The file's clip in the pool, imported as it stands (neither copied nor converted); null when
// the pool did not take it as one clip.
inline PAudioClip* importAsItStands(PPool* pool, const std::string& file) {
    FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
    std::vector<FNPath*> chosen { path.get() };
    std::vector<PMediaDescriptor*> imported;
    PPool::setImportMode(PPool::doNothingMode);
    const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
    PPool::setImportMode(PPool::askMode);
    return done && imported.size() == 1 ? dynamic_cast<PAudioClip*>(imported[0]) : nullptr;
}

// No template, the folder given, every alert's first button.
class QuietUser : public PProjectInteraction {
public:
    explicit QuietUser(std::string folder) : folder(std::move(folder)) { }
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

// The pool's questions answered as the quiet user answers the program's: every alert's first
// button, every options dialog's OK, the folder given, no file. The missing-files dialog is
// closed at once, the files it was shown kept for the test: nothing here ever waits for a hand.
class QuietPoolUser : public PPoolInteraction {
public:
    explicit QuietPoolUser(std::string folder) : folder(std::move(folder)) { }
    int ask(const char*, const char*, const char*, const char*) override { return 1; }
    FNPath* chooseFolder(const char*, FNPath*) override { return new FNPath(folder.c_str(), FNPath::folderKind); }
    FNPath* chooseFileToOpen(const char*, FNPath*) override { return nullptr; }
    FNPath* chooseFileToSave(const char*, FNPath*) override { return nullptr; }
    FNPath* searchFile(const char*) override { return nullptr; }
    void resolveMissingFiles(PPool*, const std::vector<FNPath*>& missing) override {
        for (const FNPath* path : missing) missingShown.emplace_back(path->fullPath().getChars());
    }
    void beginProgress(const char*, const char*, int, bool) override { }
    void advanceProgress() override { }
    void endProgress() override { }
    bool askConvertOptions(PConvertOptions&) override { return true; }
    bool askTime(const char*, double&) override { return true; }
    bool askImportOptions(const char*, PImportOptions& options) override {
        options.accept();
        return true;
    }
    bool chooseFilesToOpen(const char*, const std::vector<const FFileType*>&, FNPath*, bool, bool&,
                           std::vector<FNPath*>&) override {
        return false;
    }

    // The full paths of the files each missing-files dialog showed, in order.
    std::vector<std::string> missingShown;

private:
    std::string folder;
};

// The program object of this process on the headless window system, with the user's answers.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const std::string& folder) : user(folder), poolUser(folder) {
        // Before the program, which otherwise installs the pool's dialogs: on the headless window
        // system nobody would ever close them. A test's own answers stay.
        PPoolInteraction* installed = PPoolInteraction::current();
        if (!installed || dynamic_cast<PPoolDialogs*>(installed))
            previousPoolUser = PPoolInteraction::install(&poolUser);
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        // The start-up hooks the real program runs before it opens anything (once a process):
        // without the audio file handlers no clip can read its file, and a take that is there
        // would be reported missing.
        FInitializer::runInitializers();
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        previousUser = PProjectInteraction::install(&user);
    }
    ~HeadlessProgram() {
        PProjectInteraction::install(previousUser);
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
        if (PPoolInteraction::current() == &poolUser) PPoolInteraction::install(previousPoolUser);
    }
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    PApplication* operator->() const { return application; }
    // The files the missing-files dialogs showed.
    const std::vector<std::string>& missingShown() const { return poolUser.missingShown; }

private:
    QuietUser user;
    QuietPoolUser poolUser;
    PPoolInteraction* previousPoolUser { nullptr };
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    PProjectInteraction* previousUser { nullptr };
};

}  // namespace peer
