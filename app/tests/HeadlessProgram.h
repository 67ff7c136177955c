#pragma once

// The program object in the test's own process on the headless window system, with a
// user who answers every question quietly: for making and reading project files beside
// the real program.

#include "gui/application/UController.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "program/application/PApplication.h"
#include "program/project/PProjectInteraction.h"
#include "storage/FNPath.h"

#include <memory>
#include <string>
#include <utility>

namespace peer {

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

// The program object of this process on the headless window system, with the user's answers.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const std::string& folder) : user(folder) {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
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
    }
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    PApplication* operator->() const { return application; }

private:
    QuietUser user;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    PProjectInteraction* previousUser { nullptr };
};

}  // namespace peer
