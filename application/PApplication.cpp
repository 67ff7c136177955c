#include "application/PApplication.h"

#include "application/PProjectDialogs.h"
#include "application/PProjectFileTypes.h"
#include "audio/MAudioTrack.h"
#include "audio/PImageWorkerThread.h"
#include "audiocd/CdioCDGrabber.h"
#include "audiocd/PAudioCDGrabbingImporter.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommandManager.h"
#include "graphed/GDocument.h"
#include "graphed/GHTMLBrowser.h"
#include "gui/application/UController.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UFont.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "media/PAudioCDImporter.h"
#include "media/PPool.h"
#include "media/PPoolDialogs.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "platform/cd/CdDriveProvider.h"
#include "program/PProgramCommands.h"
#include "program/TarvexScheme.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "tempo/MBeatCalculator.h"
#include "timeedit/PTrackColors.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"
#include "zspinterfaces/AFxLastRunCrash.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

TARVEX_DEFINE_CLASS(PApplication, GApplication, 0)

UTranslationRecord PApplication::splashTitle { "Initializing Tarvex..." };
UTranslationRecord PApplication::aboutTitle { "About Tarvex" };
UTranslationRecord PApplication::trackColorTitle { "Track Color" };

namespace {

const FInitializer programHook(&PApplication::registerProgram, PApplication::startUpHookName);

// The picture's size when the resources hold none.
constexpr int fallbackAboutWidth { 480 };
constexpr int fallbackAboutHeight { 300 };
constexpr int labelMargin { 12 };
constexpr int labelHeight { 18 };
constexpr int creditLineStep { 14 };
constexpr int creditColumns { 2 };
constexpr const char* buildDate { __DATE__ };

UTranslationRecord programmingHeading { "Programming:" };
UTranslationRecord designHeading { "Design:" };

// Two columns of at most six lines each: the program's authors and the time
// and pitch scaling library the audio processes use.
struct CreditLine {
    UTranslationRecord* heading;
    const char* text;
};
const CreditLine authorCredits[] = {
    { &programmingHeading, nullptr },
    { nullptr, "The Tarvex developers" },
    { &designHeading, nullptr },
    { nullptr, "The Tarvex developers" },
};
const CreditLine scalingCredits[] = {
    { nullptr, "Time stretching and pitch shifting:" },
    { nullptr, "Rubber Band Library" },
    { nullptr, "by Breakfast Quay" },
};

// The picture is dark: its texts are drawn light, the version brightest. Without
// the picture the dialog's own ground shows and the scheme's text colour stays.
constexpr int versionTextColour { UColor::Named::white };
constexpr int creditTextColour { UColor::Named::gray10 };

void useTextColour(ULabel* label, int namedColour) {
    UFont font = label->getFont();
    font.setColor(UColor(namedColour));
    label->setFont(font);
}

ULabel* addLabel(UView* parent, const URect& frame, const char* text) {
    auto* label = new ULabel(frame, text, 0, 0);
    parent->addSubview(label);
    return label;
}

// The studio's report goes to whoever answers the program's questions: the alert of the
// program's dialogs, the scripted user of a test; the text is not lost without either.
void reportStudioToUser(const char* text) {
    if (PProjectInteraction::current()) {
        PProjectInteraction::alert(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

}  // namespace

PApplication::PApplication() = default;

PApplication::PApplication(int noMdi, const char* version) : GApplication(noMdi, programName) {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->reopen();
    createSingletons();
    setVersionText(version, "");
}

void PApplication::createSingletons() {
    transport = new TGTransport;
    projectList = new MProject;
    jobThread = new FJobThread;
    if (!PStudio::get()) ownStudio = new PStudio;
    previousStudioReport = PStudio::setReport(&reportStudioToUser);
    studioReportInstalled = true;
    if (!PProjectInteraction::current()) {
        projectDialogs = std::make_unique<PProjectDialogs>();
        PProjectInteraction::install(projectDialogs.get());
    }
    if (!PPoolInteraction::current()) {
        poolDialogs = std::make_unique<PPoolDialogs>();
        PPoolInteraction::install(poolDialogs.get());
    }
    // The program's start makes the grabber; a program object without one makes its own.
    if (!hasCDGrabber()) cdGrabber = std::make_unique<CdioCDGrabber>();
    if (!PAudioCDImporter::current()) {
        cdImporter = std::make_unique<PAudioCDGrabbingImporter>();
        PAudioCDImporter::install(cdImporter.get());
    }
}

PApplication::~PApplication() {
    if (studioReportInstalled) PStudio::setReport(previousStudioReport);
    if (projectDialogs && PProjectInteraction::current() == projectDialogs.get()) PProjectInteraction::install(nullptr);
    if (poolDialogs && PPoolInteraction::current() == poolDialogs.get()) PPoolInteraction::install(nullptr);
    if (cdImporter && PAudioCDImporter::current() == cdImporter.get()) PAudioCDImporter::install(nullptr);
    if (!getController()) return;
    if (GActionProcessor* history = GActionProcessor::getApplicationProcessor()) history->clear();
    shutDownStudio();
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        if (started) defaults->saveAll();
        defaults->clear();
    }
    if (PStudio* studio = PStudio::get()) studio->clearLists();
    if (ownStudio) ownStudio->release();
    ownStudio = nullptr;
    releaseProjects();
    closeLibraries();
    if (projectList) projectList->release();
    projectList = nullptr;
    if (jobThread) jobThread->stop();
    jobThread = nullptr;
    // The peak builder ends before the messenger closes: the images its last jobs hold go
    // with it rather than behind messages nobody delivers.
    PImageWorkerThread::shutDown();
    delete transport;
    transport = nullptr;
    // Nothing a late component posts is delivered any more.
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->close();
}

// Only a run that started keeps its device list.
void PApplication::shutDownStudio() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    studio->removeDependent(this);
    if (started) studio->storeDeviceList();
    studio->deactivateDevices();
}

bool PApplication::registerProgram() {
    PProjectFileTypes::install();
    PProgramCommands::install(GCommandManager::getGlobal());
    return true;
}

PStudio* PApplication::getStudio() const {
    return PStudio::get();
}

// ---- Start-up ---------------------------------------------------------------------------

bool PApplication::createSchemes(UScheme*& first, UScheme*& second) {
    auto* scheme = new TarvexScheme;
    first = scheme;
    second = scheme;
    scheme->retain();
    return true;
}

void PApplication::didStart() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->open(defaultsSetName, getName(), defaultsFormat);
        storeOpened = true;
    }
}

bool PApplication::startUp() {
    // Before the stored setup or a project places any plug-in: one that ended the last run
    // is named, and held off for this run when the user says so.
    AFxLastRunCrash::askAtStart();
    UController* controller = getController();
    if (controller) controller->setPendingMessagesSuppressed(true);
    // Before the stored objects come back: the restore reads every preference's stored value.
    addStandardPreferences(allStandardPreferences);
    TransportDevice::addPreferences(getPreferenceManager());
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->restoreAutoSavers();
    FMessenger* messenger = FMessenger::getGlobal();
    if (PStudio* studio = PStudio::get()) {
        studio->addDependent(this);
        if (messenger) messenger->post(studio, new FMessage(initValuesMessage));
        studio->applyStoredSetup();
        studio->activateDevices();
    }
    if (TransportDevice* device = TransportDevice::get()) device->loadSyncDevices();
    // "Init Values" reaches the studio only now, with every device active.
    if (messenger) messenger->dispatch();
    started = true;
    GHTMLBrowser::setGlobal(new GHTMLBrowser(GHTMLBrowser::desktopBrowserKind));
    loadOnlineHelp();
    GApplication::startUp();
    if (controller) controller->setPendingMessagesSuppressed(false);
    return true;
}

void PApplication::setFlags(std::uint8_t newFlags) {
    if (PStudio* studio = PStudio::get(); studio && started) {
        if (newFlags != 0) {
            studio->resumeDevices(true);
        } else {
            studio->suspendDevices(true);
        }
    }
    GApplication::setFlags(newFlags);
}

void PApplication::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == PStudio::get() && devicesMenu) {
        rebuildDevicesMenu();
        return;
    }
    GApplication::update(sender, message);
}

int PApplication::handleMessage(FMessage* message) {
    if (message->isId(idleMessage)) {
        if (UController* controller = getController()) autoSaveStep(controller->getTickCount());
        return GApplication::handleMessage(message);
    }
    if (message->isNamed(PArrangement::createAutomationMessage)) {
        if (GDocument* document = getActiveDocument()) document->handleMessage(message);
        return GApplication::handleMessage(message);
    }
    if (message->isNamed(MAudioTrack::recordSnapMessage)) return passRecordSnap(message);
    if (message->isNamed(PArrangeWindow::closedMessage)) {
        closeProject(dynamic_cast<PArrangement*>(message->getObjectAttribute(PArrangeWindow::documentAttribute)));
        return 1;
    }
    if (message->isNamed(mouseUpMessage) && aboutWindow) {
        aboutWindow->close();
        return 1;
    }
    if (message->isId(UController::menuChosenMessage) || message->isId(UController::menuEnableMessage)) {
        const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
        if (tag >= firstTrackColorTag && tag <= noTrackColorTag)
            return colorSelectedTracks(tag, message->isId(UController::menuChosenMessage));
    }
    const bool perform = message->isId(GAction::submitMessage);
    if (perform || message->isId(GAction::canPerformMessage)) {
        if (const int answer = handleAction(message, perform); answer != 0) return answer;
    }
    return GApplication::handleMessage(message);
}

// The Colorize Selected Tracks menu: one "TrackColor" action of the project's
// window, with the item's colour (none for "No Color").
int PApplication::colorSelectedTracks(std::int32_t tag, bool perform) {
    FSharedHolder<GAction> action(new GAction(projectCategory, trackColorCommand));
    action->setTitle(getTranslatedString(&trackColorTitle));
    const std::int32_t index = tag - firstTrackColorTag;
    if (index >= 0 && index < static_cast<std::int32_t>(PTrackColors::count))
        action->addObjectAttribute(colorAttribute, new UColor(UColor::fromRgb(PTrackColors::values[index])), true);
    if (!perform) return action->canPerform() ? 1 : -1;
    action->submit();
    return 1;
}

// The program's own commands; 0 leaves the rest to the framework.
int PApplication::handleAction(FMessage* message, bool perform) {
    if (isAboutAction(message)) {
        if (perform) showAbout(false);
        return 1;
    }
    const CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!object || !object->isKindOf("GAction")) return 0;
    const auto* action = static_cast<const GAction*>(object);
    if (action->getCategory() == fileCategory && action->getName() == saveAsTemplateCommand) {
        if (!perform) return getActiveDocument() ? 1 : -1;
        return saveAsTemplate();
    }
    if (action->getCategory() == helpCategory) {
        if (const int answer = handleHelpAction(action->getName(), perform); answer != 0) return answer;
    }
    if (action->getCategory() == projectCategory && action->getName() == beatCalculatorCommand) {
        if (!perform) return getActiveDocument() ? 1 : -1;
        MBeatCalculator::showBeatCalculator();
        return 1;
    }
    if (action->getCategory() == projectCategory && action->getName() == bringToFrontCommand)
        return bringProjectToFront(message, perform);
    if (action->getCategory() == devicesCategory && action->getName() == deviceSetupCommand) {
        if (perform) runDeviceSetup();
        return 1;
    }
    if (action->getCategory() == devicesCategory && action->getName() == playgroundCommand)
        return openPlayground(perform);
    if (action->getCategory() == windowsCategory) {
        if (const int answer = handleWindowsAction(action->getName(), perform); answer != 0) return answer;
    }
    // Done also when the user cancels a file choice.
    if (action->getCategory() == fileCategory && action->getName() == replaceAudioCommand) {
        if (perform) PPool::replaceAudioStreamInVideo();
        return 1;
    }
    if (action->getCategory() == fileCategory && action->getName() == cleanupCommand) {
        if (perform) runCleanup();
        return 1;
    }
    if (action->getCategory() == fileCategory && action->getName() == newLibraryCommand) {
        if (!perform) return 1;
        return newLibrary() ? 1 : -1;
    }
    if (action->getCategory() == fileCategory && action->getName() == openLibraryCommand) {
        if (!perform) return 1;
        return openLibrary(nullptr) ? 1 : -1;
    }
    // The project window asks first whether the file goes into its project.
    if (action->getCategory() == fileCategory && action->getName() == importMidiCommand) {
        if (perform) importMidiProject();
        return 1;
    }
    // The rest of the project's commands are its window's.
    for (const char* category : forwardedCategories)
        if (action->getCategory() == category) return forwardToProjectWindow(message);
    return 0;
}

// Offered while a project is open, so that a surface's key or the key command reaches it
// whatever window is in front.
int PApplication::bringProjectToFront(FMessage* message, bool perform) {
    GDocument* document = getActiveDocument();
    UWindow* window = document ? document->getWindow() : nullptr;
    if (!window) return -1;
    if (!perform) return 1;
    window->select();
    forwardToProjectWindow(message);
    return 1;
}

int PApplication::handleHelpAction(const CmText& name, bool perform) {
    if (name == websiteCommand) {
        GHTMLBrowser* browser = GHTMLBrowser::getGlobal();
        if (!browser || browser->getBrowserProgram().empty()) return -1;
        if (perform) browser->openURL(websiteAddress);
        return 1;
    }
    if (name == mailToSupportCommand) return mailToSupport(perform);
    const char* topic = name == contentsCommand ? UOnlineHelp::tocTopic
                        : name == indexCommand  ? UOnlineHelp::indexTopic
                                                : nullptr;
    if (!topic) return 0;
    if (!UOnlineHelp::isAvailable()) return -1;
    if (perform) UOnlineHelp::showTopic(topic);
    return 1;
}

// The bundled help is copied into the application folder, and kept current there at each
// start, where a help of the user's own can take its place. The folder is not made for it: the program works in its application
// folder once that exists, and a first start keeps working where it was started, reading the
// bundled help where it lies.
void PApplication::loadOnlineHelp() {
    const UController* controller = getController();
    const FNPath* applicationFolder = controller ? controller->getApplicationFolder() : nullptr;
    const FNPath* programFile = controller ? controller->getProgramFile() : nullptr;
    if (applicationFolder && programFile) {
        const std::filesystem::path programFolder =
            std::filesystem::path(programFile->fullPath().getChars()).parent_path();
        const std::string folder = applicationFolder->fullPath().getChars();
        std::error_code error;
        const bool folderExists = std::filesystem::is_directory(folder, error);
        for (const char* bundled : bundledHelpFolders) {
            const std::filesystem::path source = programFolder / bundled;
            if (!std::filesystem::exists(source / UOnlineHelp::mapFileName, error)) continue;
            if (!folderExists) {
                UOnlineHelp::loadFrom(source.string());
                return;
            }
            UOnlineHelp::installDefaultHelp(folder, source.string());
            break;
        }
    }
    UOnlineHelp::load();
}

void PApplication::runDeviceSetup() {
    PStudio* studio = PStudio::get();
    CmObject* made = studio ? studio->openWindow(PStudio::setupDialogKind) : nullptr;
    if (auto* dialog = dynamic_cast<UModalDialog*>(made)) dialog->run();
    if (made) made->release();
}

// Help > About Tarvex is the program object's own; the other program commands
// are answered by their targets.
bool PApplication::isAboutAction(const FMessage* message) {
    if (!message->isId(GAction::submitMessage) && !message->isId(GAction::canPerformMessage)) return false;
    const CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!object || !object->isKindOf("GAction")) return false;
    const auto* action = static_cast<const GAction*>(object);
    return action->getCategory() == helpCategory && action->getName() == aboutCommand;
}

// ---- Documents --------------------------------------------------------------------------

bool PApplication::openDocument(FNPath* path) {
    // A pool file opens as a library, which is no document: it is not imported as a medium.
    if (path && path->getFileType().matches(&PPool::getPoolFileType(PPool::poolFileKind))) {
        openLibrary(path);
        return true;
    }
    // A pipe or a device, whatever its name, is neither a project nor a medium: it gets the
    // alert of a damaged project file, not a silent import attempt.
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (path && files && files->isSpecialFile(path)) {
        loadDocument(path, false);
        return true;
    }
    if (!GApplication::openDocument(path)) importIntoActivePool(path);
    return true;
}

bool PApplication::importIntoActivePool(FNPath* path) {
    GDocument* document = getActiveDocument();
    auto* project = dynamic_cast<PArrangement*>(document);
    PPool* pool = path && project ? PPool::findForRoot(project->getRoot()) : nullptr;
    if (!pool) return false;
    std::vector<PMediaDescriptor*> imported;
    return pool->importFiles({ path }, false, &imported) && !imported.empty();
}

GDocument* PApplication::getActiveDocument() {
    MRoot* root = projectList ? projectList->getActiveRoot() : nullptr;
    return root ? dynamic_cast<GDocument*>(root->getDocument()) : nullptr;
}

const FFileType* PApplication::getDocumentFileType() {
    return &PProjectFileTypes::project();
}

// A take's snap is the project window's: the window of the take's project snaps the time.
int PApplication::passRecordSnap(FMessage* message) {
    auto* root = dynamic_cast<MRoot*>(message->getObjectAttribute(MAudioTrack::snapRootAttribute));
    auto* document = root ? dynamic_cast<GDocument*>(root->getDocument()) : nullptr;
    auto* window = document ? dynamic_cast<PArrangeWindow*>(document->getWindow()) : nullptr;
    return window ? window->handleMessage(message) : -1;
}

int PApplication::forwardToProjectWindow(FMessage* message) {
    // The project document's window is the project window.
    GDocument* document = getActiveDocument();
    UWindow* window = document ? document->getWindow() : nullptr;
    if (!window) return 0;
    const UDesktop* desktop = UDesktop::get();
    const UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (modal && modal != window) return 0;
    return window->handleMessage(message);
}

// ---- About and splash -------------------------------------------------------------------

bool PApplication::quit() {
    if (!ZSPReWireDevice::canQuit()) return false;
    return GApplication::quit();
}

void PApplication::showAbout(bool splash) {
    if (getSplashWindow() || aboutWindow) return;
    UWindow* window = makeAboutWindow(splash);
    if (splash) {
        window->show();
        setSplashWindow(window);
        return;
    }
    aboutWindow = window;
    static_cast<UModalDialog*>(window)->run();
    aboutWindow = nullptr;
    window->release();
}

CmText PApplication::aboutVersionText() const {
    CmText text(getVersionText());
    text.append(builtOnText);
    text.append(buildDate);
    return text;
}

UWindow* PApplication::makeAboutWindow(bool splash) {
    auto* picture = new UBitmapResource(aboutPictureId, nullptr);
    const bool loaded = picture->getHandle() != nullptr;
    const int width = loaded ? picture->getWidth() : fallbackAboutWidth;
    const int height = loaded ? picture->getHeight() : fallbackAboutHeight;
    const char* title = getTranslatedString(splash ? &splashTitle : &aboutTitle);
    auto* window = new UModalDialog(URect(0, 0, width, height), aboutWindowStyle, title);
    window->center();
    auto* image = new UImage(URect(0, 0, width, height), picture);
    picture->release();
    if (!splash) image->setMouseReceiver(this);
    window->addSubview(image);

    auto* versionLabel = new ULabel(URect(labelMargin, labelMargin, width - labelMargin, labelMargin + labelHeight),
                                    aboutVersionText().getChars(), 0, 0);
    UFont font = versionLabel->getFont();
    font.setSize(versionFontSize);
    versionLabel->setFont(font);
    if (loaded) useTextColour(versionLabel, versionTextColour);
    window->addSubview(versionLabel);

    const int columnWidth = (width - 2 * labelMargin) / creditColumns;
    const auto addColumn = [&](const CreditLine* lines, std::size_t count, int column) {
        const int left = labelMargin + column * columnWidth;
        int top = height - labelMargin - static_cast<int>(count) * creditLineStep;
        for (std::size_t i = 0; i < count; ++i, top += creditLineStep) {
            const char* text = lines[i].heading ? getTranslatedString(lines[i].heading) : lines[i].text;
            ULabel* label = addLabel(window, URect(left, top, left + columnWidth, top + creditLineStep), text);
            if (loaded) useTextColour(label, creditTextColour);
        }
    };
    addColumn(authorCredits, std::size(authorCredits), 0);
    addColumn(scalingCredits, std::size(scalingCredits), 1);
    return window;
}
