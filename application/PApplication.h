#pragma once

// The program object: the editor application of the studio. It makes the
// program-wide objects (transport, project list, job thread), opens the
// defaults, starts the studio's devices before the first message, supplies
// the colour scheme, the menu bar with the program's commands, the splash
// and about window, answers which project document is active, and shuts
// everything down in a fixed order.

#include "collect/UTranslationRecord.h"
#include "graphed/GApplication.h"

#include "collect/FSharedHolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FFileStream;
class FJobThread;
class FNPath;
class MProject;
class PArrangement;
class AudioCDGrabber;
class PAudioCDGrabbingImporter;
class PPool;
class PPoolDialogs;
class PProjectDialogs;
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
    static constexpr const char* deviceSetupCommand { "Setup" };
    static constexpr const char* mouseUpMessage { "MouseUp" };
    static constexpr const char* helpCategory { "Help" };
    static constexpr const char* aboutCommand { "About Tarvex" };
    static constexpr const char* contentsCommand { "Contents" };
    static constexpr const char* indexCommand { "Index" };
    static constexpr const char* websiteCommand { "Tarvex Website" };
    static constexpr const char* websiteAddress { "https://tarvex.org/" };
    static constexpr const char* mailToSupportCommand { "Mail To Support" };
    // The support mail address: the defaults section "Support", key "Mail Address", this by default.
    static constexpr const char* supportSection { "Support" };
    static constexpr const char* supportAddressKey { "Mail Address" };
    static constexpr const char* supportAddress { "support@tarvex.org" };
    static constexpr const char* aboutSubjectPrefix { "About Tarvex " };
    static constexpr const char* playgroundCommand { "Playground" };
    // The studio's window of kind 0.
    static constexpr int playgroundWindowKind { 0 };
    // Surfaces' window keys: the front document window closes; the backmost one comes to the front.
    static constexpr const char* windowsCategory { "Windows" };
    static constexpr const char* closeWindowCommand { "Close" };
    static constexpr const char* cycleWindowsCommand { "Cycle" };
    // The help bundled with the program: beside the built program, or in the installed share folder.
    static constexpr const char* bundledHelpFolders[] { "Help", "../share/tarvex/Help" };

    // Project files: a chunk container of form "TRVX" with these entries.
    static constexpr const char* arrangementEntry { "Arrangement1" };
    static constexpr const char* devicesEntry { "Devices" };
    static constexpr const char* windowLayoutEntry { "WindowLayout" };
    // Larger files are read with a progress dialog.
    static constexpr long long progressAbove { 409600 };
    static constexpr int writeBufferSize { 1048576 };
    static constexpr int readBufferSize { 65536 };
    static constexpr const char* templatesFolder { "templates" };
    static constexpr const char* openFolderKey { "Project" };
    static constexpr const char* autoplayPrefix { "autoplay" };
    static constexpr const char* previousBackupMark { "#" };
    static constexpr int idleMessage { 1000 };
    // Auto save waits this many milliseconds after the user's last key or mouse input.
    static constexpr std::uint32_t autoSaveInputPause { 2000 };
    static constexpr const char* fileCategory { "File" };
    static constexpr const char* saveAsTemplateCommand { "Save As Template" };
    static constexpr const char* replaceAudioCommand { "Replace Audio in Videofile" };
    static constexpr const char* cleanupCommand { "Cleanup" };
    static constexpr const char* importMidiCommand { "Import MIDI File" };
    static constexpr const char* newLibraryCommand { "New Library" };
    static constexpr const char* openLibraryCommand { "Open Library" };
    // Pool files are read through a progress dialog above this size.
    static constexpr long long libraryProgressAbove { 204800 };
    // Where the MIDI file dialogs start, in the defaults section "Default Paths".
    static constexpr const char* midiFilesKey { "MIDI Files" };
    static constexpr const char* closeBeforeCleanupText { "All projects must be closed before 'cleanup'!" };
    static constexpr const char* forwardedCategories[] { "File", "Project", "Transport", "Media" };
    // The Colorize Selected Tracks menu: tags 1000-1016 give the table's colours, 1031 none.
    static constexpr std::int32_t firstTrackColorTag { 1000 };
    static constexpr std::int32_t noTrackColorTag { 1031 };
    static constexpr const char* projectCategory { "Project" };
    static constexpr const char* trackColorCommand { "TrackColor" };
    static constexpr const char* beatCalculatorCommand { "Beat Calculator" };
    static constexpr const char* bringToFrontCommand { "Bring to front" };
    static constexpr const char* colorAttribute { "Color" };
    static UTranslationRecord trackColorTitle;

    static UTranslationRecord splashTitle;
    static UTranslationRecord aboutTitle;
    static UTranslationRecord untitledText;

    // A template's name as one file name: '/' dropped; false for "", "." and "..".
    static bool makeTemplateName(CmText& name);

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
    // The idle step's backups, automation for the active project, the program's
    // own commands; the rest goes to GApplication.
    int handleMessage(FMessage* message) override;
    // Before the first message: auto-saved objects, studio setup, devices,
    // then "Init Values" to the studio.
    bool startUp() override;
    void didStart() override;
    void setFlags(std::uint8_t newFlags) override;
    UMenuBar* createMenuBar() override;
    bool createSchemes(UScheme*& first, UScheme*& second) override;
    void showAbout(bool splash) override;
    // Quits only when the outside parties allow it: a ReWire application still running refuses.
    bool quit() override;
    // A project file opens; any other file goes into the active project's pool.
    bool openDocument(FNPath* path) override;
    // The file imported into the active project's pool; false without a project or when
    // nothing was imported.
    bool importIntoActivePool(FNPath* path);
    // Project files.
    // The document goes to the path (or its own) by replacement: the old file
    // stays whole until the new one is complete on disk.
    bool saveDocument(GDocument* document, FNPath* path) override;
    GDocument* openDocumentPath(FNPath* path, bool noReuse) override;
    GDocument* newDocument(int) override;
    // Offers a newer backup, reads the file, and opens the project; null when
    // cancelled or refused (after an alert).
    PArrangement* loadDocument(FNPath* path, bool skipDuplicateCheck);
    // From the template, or an empty project, in a folder the user chooses.
    PArrangement* newProject(FNPath* templatePath);
    // A new project holding a Standard MIDI File's tracks, in a folder the user chooses;
    // null when the user cancels or the file cannot be read.
    PArrangement* importMidiProject();
    int saveAsTemplate();
    // A pool of its own in a folder the user chooses, shown in its window; null when cancelled.
    PPool* newLibrary();
    // The pool file at the path (the user picks one without) opened in its window; false when
    // cancelled, refused, or when it was open already (its window comes to the front).
    bool openLibrary(FNPath* path);
    // The idle step: backups of every modified open project once the interval has passed.
    int autoSaveStep(std::uint32_t now);
    // Beside the project, or "Untitled<n>.bak" in the project folder of the n-th open document.
    FNPath* backupPathOf(PArrangement* document, int index) const;
    // The open projects, held by the program until they have windows of their own.
    const std::vector<FSharedHolder<PArrangement>>& getProjects() const { return projects; }
    void closeProject(PArrangement* document);
    // The project takes the play focus from the one that had it.
    void activateProject(PArrangement* document);
    // Without a plug-in manager there is nobody to tell.
    // The chosen knob mode reaches every loaded plug-in.
    void knobModeChanged(int mode) override;
    GDocument* getActiveDocument() override;
    // The project file type.
    const FFileType* getDocumentFileType() override;
    // The active project's window handles the message and its answer is
    // returned; 0 without one or while a modal window other than it is in front.
    int forwardToProjectWindow(FMessage* message);

    // The about window's version line: the version and the build date.
    CmText aboutVersionText() const;
    UMenu* getDevicesMenu() const { return devicesMenu; }
    // "Project", "Audio", "MIDI", "Transport", "Devices" (kept as the Devices menu) and "Help".
    UMenu* createProgramMenu(const char* title) override;
    // The studio of the run (made here when the program had none).
    PStudio* getStudio() const;
    bool isStarted() const { return started; }
    // The program's list of open projects, from the constructor to step 6 of the shut-down.
    MProject* getProjectList() const { return projectList; }

protected:
    // A project was opened or made; the program shows it.
    virtual void showProject(PArrangement*) { }

private:
    static bool isAboutAction(const FMessage* message);
    int handleAction(FMessage* message, bool perform);
    // The studio's Device Setup dialog, run modally; nothing while one is open.
    void runDeviceSetup();
    // The project folder cleanup, once every project is closed (PApplicationCleanup.cpp).
    void runCleanup();
    // The active project's window to the front, then the message to it; -1 without one.
    int bringProjectToFront(FMessage* message, bool perform);
    // Help > Contents, Index, the website and the support mail; 0 for other actions.
    int handleHelpAction(const CmText& name, bool perform);
    // The support mail to the address of the settings, about this version (PApplicationCommands.cpp).
    int mailToSupport(bool perform);
    // "Windows"/"Close" and "Cycle"; 0 for other names (PApplicationCommands.cpp).
    int handleWindowsAction(const CmText& name, bool perform);
    // "Devices"/"Playground": the studio's window of kind 0, when it has one.
    int openPlayground(bool perform);
    // Online help from the application folder, which gets the bundled help when it has none.
    void loadOnlineHelp();
    // A track colour item chosen (perform) or asked whether it is enabled: 1, or -1 when not offered.
    int colorSelectedTracks(std::int32_t tag, bool perform);
    PArrangement* readProjectFile(FNPath* path, bool withProgress, bool& opened);
    bool writeProjectFile(PArrangement* document, FFileStream* file);
    void saveFailed(const CmText& reason, bool replacing);
    // The path to open after the backup question; null to stop.
    FNPath* offerBackup(FNPath* path);
    PArrangement* openRead(PArrangement* document, FNPath* path);
    PPool* readLibraryFile(FNPath* path);
    void showLibrary(PPool* pool);
    void addProject(PArrangement* document);
    void releaseProjects();
    // The windows of the libraries still open go, and their pools with them.
    void closeLibraries();
    void createSingletons();
    // "Record Snap" of a take: answered by the project window of the message's root; -1 without one.
    int passRecordSnap(FMessage* message);
    void addRegistryCommands();
    void extendFileMenu();
    UMenu* buildMenu(const char* title, const PMenuLine* lines, std::size_t count, const char* category);
    // Appended, or inserted from position on.
    void addLines(UMenu* menu, const PMenuLine* lines, std::size_t count, const char* category, int position = -1);
    UMenu* buildEditMenu();
    UMenu* buildProjectMenu();
    UMenu* buildAudioMenu();
    // The plug-ins the plug-in manager offers for offline processing; null when it offers none.
    UMenu* buildPluginsMenu();
    UMenu* buildPoolMenu();
    void rebuildDevicesMenu();
    UWindow* makeAboutWindow(bool splash);
    void shutDownStudio();

    std::vector<FSharedHolder<PArrangement>> projects;
    // The program's dialogs for the project files and the pool, installed
    // unless others were (tests install scripted answers).
    std::unique_ptr<PProjectDialogs> projectDialogs;
    std::unique_ptr<PPoolDialogs> poolDialogs;
    // The program's one CD grabber and the import it offers, from start to exit.
    std::unique_ptr<AudioCDGrabber> cdGrabber;
    std::unique_ptr<PAudioCDGrabbingImporter> cdImporter;
    UMenu* devicesMenu { nullptr };
    UWindow* aboutWindow { nullptr };
    TGTransport* transport { nullptr };
    MProject* projectList { nullptr };
    FJobThread* jobThread { nullptr };
    PStudio* ownStudio { nullptr };
    // The studio's report of devices nothing can make, as before this program object.
    void (*previousStudioReport)(const char*) { nullptr };
    bool studioReportInstalled { false };
    bool storeOpened { false };
    bool started { false };
};
