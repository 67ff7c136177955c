#pragma once

// The program object: the editor application of the studio. It makes the
// program-wide objects (transport, project list, job thread), opens the
// defaults, starts the studio's devices before the first message, supplies
// the colour scheme, the menu bar with the program's commands, the splash
// and about window, answers which project document is active, and shuts
// everything down in a fixed order.

#include "collect/UTranslationRecord.h"
#include "graphed/GApplication.h"

#include <cstddef>
#include <cstdint>

class FJobThread;
class MProject;
class TGTransport;
class PStudio;
class UMenu;
struct PMenuLine;

class PApplication : public GApplication {
    TARVEX_CLASS(PApplication)

    static constexpr const char* programName { "Tarvex" };
    static constexpr const char* startUpHookName { "PApplication" };
    static constexpr const char* initValuesMessage { "Init Values" };
    static constexpr const char* defaultsSetName { "Defaults" };
    static constexpr std::int16_t defaultsFormat { 161 };
    static constexpr const char* builtOnText { " - Built on " };
    // The splash and about picture: bitmap 1000 of the program's resources.
    static constexpr int aboutPictureId { 1000 };
    static constexpr std::int32_t aboutWindowStyle { 640 };
    static constexpr int versionFontSize { 12 };
    static constexpr const char* devicesCategory { "Devices" };
    static constexpr const char* mouseUpMessage { "MouseUp" };
    static constexpr const char* helpCategory { "Help" };
    static constexpr const char* aboutCommand { "About Tarvex" };

    static UTranslationRecord splashTitle;
    static UTranslationRecord aboutTitle;

    // No controller: for the class registry.
    PApplication();
    PApplication(int noMdi, const char* version);
    PApplication(const PApplication&) = delete;
    PApplication& operator=(const PApplication&) = delete;
    // The shut-down order: history, studio, defaults, projects, jobs, transport, messenger.
    ~PApplication() override;

    // The start-up hook: the file types' descriptions, the program's commands,
    // the project type as a known type.
    static bool registerProgram();

    // A change of the studio rebuilds the Devices menu.
    void update(CmObject* sender, FChangeMessage message) override;
    // A click on the about picture closes it; the rest goes to GApplication.
    int handleMessage(FMessage* message) override;
    // Before the first message: auto-saved objects, studio setup, devices,
    // then "Init Values" to the studio.
    bool startUp() override;
    void didStart() override;
    void setFlags(std::uint8_t newFlags) override;
    UMenuBar* createMenuBar() override;
    bool createSchemes(UScheme*& first, UScheme*& second) override;
    void showAbout(bool splash) override;
    bool openDocument(FNPath* path) override;
    // Without a plug-in manager there is nobody to tell.
    void knobModeChanged(int) override { }
    GDocument* getActiveDocument() override;
    // The project file type.
    const FFileType* getDocumentFileType() override;
    // The active project's window handles the message and its answer is
    // returned; 0 without one or while a modal window other than it is in front.
    int forwardToProjectWindow(FMessage* message);

    // The about window's version line: the version and the build date.
    CmText aboutVersionText() const;
    UMenu* getDevicesMenu() const { return devicesMenu; }
    // The studio of the run (made here when the program had none).
    PStudio* getStudio() const;
    bool isStarted() const { return started; }
    // The program's list of open projects, from the constructor to step 6 of the shut-down.
    MProject* getProjectList() const { return projectList; }

private:
    static bool isAboutAction(const FMessage* message);
    void createSingletons();
    void addRegistryCommands();
    void extendFileMenu();
    UMenu* buildMenu(const char* title, const PMenuLine* lines, std::size_t count, const char* category);
    // Appended, or inserted from position on.
    void addLines(UMenu* menu, const PMenuLine* lines, std::size_t count, const char* category, int position = -1);
    UMenu* buildEditMenu();
    UMenu* buildProjectMenu();
    UMenu* buildAudioMenu();
    UMenu* buildPoolMenu();
    void rebuildDevicesMenu();
    UWindow* makeAboutWindow(bool splash);
    void shutDownStudio();

    UMenu* devicesMenu { nullptr };
    UWindow* aboutWindow { nullptr };
    TGTransport* transport { nullptr };
    MProject* projectList { nullptr };
    FJobThread* jobThread { nullptr };
    PStudio* ownStudio { nullptr };
    bool storeOpened { false };
    bool started { false };
};
