// The program object's project files: saving by replacement, opening with the
// offer of a newer backup and a progress dialog for large files, new projects
// from templates, templates saved, and the backups of the idle step.

#include "application/PApplication.h"
#include "marker/PMarkerDevice.h"

#include "application/PProjectFileTypes.h"
#include "collect/CmTime.h"
#include "collect/FArchive.h"
#include "collect/FFileType.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/UProgressTarget.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/windows/UDeferredAlerts.h"
#include "gui/windows/UWindow.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "midi/MMidiFilter.h"
#include "project/PArrangement.h"
#include "project/PMidiFileImport.h"
#include "project/PProjectInteraction.h"
#include "storage/FBufferedStream.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRiffArchive.h"
#include "storage/FSpecialFolders.h"
#include "timeedit/MTimeEditor.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

UTranslationRecord PApplication::untitledText { "Untitled" };

namespace {

UTranslationRecord readOnlyQuestion {
    "The project file is read only!\nDo you want to overwrite it or create a new file?"
};
UTranslationRecord overwriteButton { "Overwrite" };
UTranslationRecord newButton { "New" };
UTranslationRecord cancelChoice { "Cancel" };
UTranslationRecord okButton { "OK" };
UTranslationRecord saveFailedText { "The project could not be saved, because:\n" };
UTranslationRecord previousKeptText { "\nThe previous version of the project has been left unchanged." };
UTranslationRecord nothingCreatedText { "\nNo new project could be created." };
UTranslationRecord openProjectTitle { "Open Project" };
UTranslationRecord newerBackupQuestion {
    "A backup project newer than this project exists!\nDo you want to open this backup project?"
};
UTranslationRecord openButton { "Open" };
UTranslationRecord noButton { "No" };
UTranslationRecord renamingText { "This backup project \"%s\" will be renamed \"%s\"" };
UTranslationRecord renameFailedText {
    "This backup project can not be renamed!\nThere might be a problem of write permission."
};
UTranslationRecord deleteBackupQuestion { "Do you want to delete the backup project?" };
UTranslationRecord deleteButton { "Delete" };
UTranslationRecord keepButton { "Keep" };
UTranslationRecord cannotOpenText { "Can not open project file \"%s\" !" };
UTranslationRecord readingTitle { "Reading Project File..." };
UTranslationRecord invalidText { "Invalid project file \"%s\" !" };
UTranslationRecord templateFailedText { "The template file could not be opened." };
UTranslationRecord templateTitle { "Save as Template" };
UTranslationRecord nameLabel { "Name" };
UTranslationRecord replaceQuestion { "Do you want to replace " };
UTranslationRecord replaceButton { "Replace" };
UTranslationRecord importMidiTitle { PApplication::importMidiCommand };
UTranslationRecord openLibraryTitle { "Open Library" };
UTranslationRecord libraryFailedText { "The file \"%s\" could not be opened" };
UTranslationRecord libraryNoFolderText {
    "The library \"%s\" was not opened: its media need a project folder, and none was set."
};

const char* tr(UTranslationRecord& record) {
    return getTranslatedString(&record);
}

// The text with each "%s" replaced by the next argument.
std::string filled(const char* format, const char* first, const char* second = "") {
    std::string text(format);
    for (const char* argument : { first, second }) {
        const std::size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, argument);
    }
    return text;
}

FNPath* copyOf(const FNPath* path) {
    return static_cast<FNPath*>(path->clone());
}

// The path with the type's extension in place of its own.
FNPath* withType(const FNPath* path, const FFileType& type) {
    FNPath* copy = copyOf(path);
    copy->setFileType(&type);
    copy->applyTypeExtension(true);
    return copy;
}

// A pool file, told by its type: it opens as a library, not as a project.
bool isPoolFile(FNPath* path) {
    return path && path->getFileType().matches(&PPool::getPoolFileType(PPool::poolFileKind));
}

// Whole seconds of the last change; false when it cannot be read.
bool modifiedSeconds(FNFileSystem* files, FNPath* path, std::int64_t& seconds) {
    CmTime modified;
    if (!files->getFileTimes(path, &modified, nullptr)) return false;
    seconds = modified.getSeconds();
    return true;
}

// The busy cursor would show here; reading and writing block the GUI thread.
class ProgressScope {
public:
    ProgressScope(bool shown, const char* text, long long range) : shown(shown) {
        if (shown && PProjectInteraction::current())
            PProjectInteraction::current()->beginProgress(tr(readingTitle), text, range);
    }
    ~ProgressScope() {
        if (shown && PProjectInteraction::current()) PProjectInteraction::current()->endProgress();
    }
    void at(long long position) const {
        if (shown && PProjectInteraction::current()) PProjectInteraction::current()->setProgress(position);
    }

private:
    bool shown { false };
};

// The bytes a reader has come to, passed on to the progress dialog.
class ReadProgress : public UProgressTarget {
public:
    explicit ReadProgress(const ProgressScope& scope) : scope(scope) { }
    void setValue(int position) override {
        UProgressTarget::setValue(position);
        scope.at(position);
    }

private:
    const ProgressScope& scope;
};

}  // namespace

// ---- Saving -----------------------------------------------------------------------------

bool PApplication::saveDocument(GDocument* document, FNPath* path) {
    auto* project = dynamic_cast<PArrangement*>(document);
    FNPath* given = path ? path : (document ? document->getPath() : nullptr);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!project || !given || !files) return false;
    FSharedHolder<FNPath> target(copyOf(given));
    const bool replacing = files->exists(target.get());
    if (replacing && !files->isWritableLocation(target.get())) {
        const int answer =
            PProjectInteraction::alert(tr(readOnlyQuestion), tr(overwriteButton), tr(newButton), tr(cancelChoice));
        if (answer != 1 && answer != 2) return false;
        if (answer == 2) {
            target->makeUnique();
        } else {
            files->setWritable(target.get(), true);
        }
    }
    int code = FNFileSystem::errorNone;
    CmText reason;
    FFileStream* file = files->createReplacement(target.get(), &code, &reason);
    if (!file) {
        saveFailed(reason, replacing);
        return false;
    }
    if (!writeProjectFile(project, file)) {
        file->getErrorText(reason);
        files->discardReplacement(file);
        saveFailed(reason, replacing);
        return false;
    }
    if (!files->commitReplacement(file, target.get(), &code, &reason)) {
        saveFailed(reason, replacing);
        return false;
    }
    const bool backup = target->getFileType().matches(&PProjectFileTypes::backup());
    if (!backup) {
        if (PPool* pool = PPool::findForRoot(project->getRoot()))
            pool->writePoolCache(target.get(), PPool::getProjectCacheFileType());
    }
    // Only the project's own file claims its takes; backups and templates leave them unsaved.
    if (!path || (project->getPath() && path->isEqual(project->getPath()))) project->claimRecordedTakes();
    if (!given->isEqual(target.get())) project->setPath(target.get());
    if (!path) addRecentDocument(target.get());
    return true;
}

bool PApplication::writeProjectFile(PArrangement* document, FFileStream* file) {
    // The locators the user set while the marker track was not in use are the project's.
    if (auto* markers = dynamic_cast<PMarkerDevice*>(document->getRoot()->getMarkerDevice())) markers->keepLocators();
    file->swap = 1;
    FBufferedStream buffer(file, writeBufferSize, true);
    buffer.swap = 1;
    FRiffArchive container(&buffer);
    bool written = container.addObject(arrangementEntry, document);
    if (FMemoryStream* devices = document->getDeviceSettings())
        written = written && container.addObject(devicesEntry, devices);
    written = written && container.write(FRiffArchive::projectFormType);
    buffer.flush();
    return written && !file->hasError();
}

void PApplication::saveFailed(const CmText& reason, bool replacing) {
    std::string text = tr(saveFailedText);
    text += reason.getChars();
    text += tr(replacing ? previousKeptText : nothingCreatedText);
    PProjectInteraction::alert(text.c_str(), tr(okButton));
}

// ---- Opening ----------------------------------------------------------------------------

GDocument* PApplication::openDocumentPath(FNPath* path, bool noReuse) {
    return loadDocument(path, noReuse);
}

PArrangement* PApplication::loadDocument(FNPath* path, bool skipDuplicateCheck) {
    FSharedHolder<FNPath> chosen;
    if (path) {
        chosen.reset(copyOf(path));
    } else {
        PProjectInteraction* user = PProjectInteraction::current();
        FNPath start(FNPath::folderKind);
        start.loadDefaultPath(openFolderKey);
        chosen.reset(user ? user->chooseFileToOpen(tr(openProjectTitle), &PProjectFileTypes::project(), &start)
                          : nullptr);
        if (!chosen) return nullptr;
        FNPath folder(*chosen);
        folder.ascend();
        folder.storeAsDefaultPath(openFolderKey);
    }
    if (isPoolFile(chosen.get())) {
        openLibrary(chosen.get());
        return nullptr;
    }
    if (!path) {
        // A chosen file that is not a project goes into the active project's pool.
        if (!chosen->getFileType().matches(&PProjectFileTypes::project()) && importIntoActivePool(chosen.get()))
            return nullptr;
    }
    if (!skipDuplicateCheck) {
        for (const FSharedHolder<PArrangement>& open : projects)
            if (open->getPath() && open->getPath()->isEqual(chosen.get())) {
                // Opened again, the project shows its window instead of a second copy.
                if (UWindow* window = open->getWindow()) window->select();
                return open.get();
            }
    }
    FSharedHolder<FNPath> opened(offerBackup(chosen.get()));
    if (!opened) return nullptr;
    bool fileOpened = false;
    PArrangement* document = readProjectFile(opened.get(), true, fileOpened);
    const std::string name = opened->getNameText().getChars();
    if (!fileOpened) {
        PProjectInteraction::alert(filled(tr(cannotOpenText), name.c_str()).c_str());
        return nullptr;
    }
    if (!document) {
        PProjectInteraction::alert(filled(tr(invalidText), name.c_str()).c_str());
        return nullptr;
    }
    return openRead(document, opened.get());
}

// Takes over the read reference.
PArrangement* PApplication::openRead(PArrangement* document, FNPath* path) {
    FSharedHolder<PArrangement> held(document);
    if (PPool* pool = PPool::findForRoot(document->getRoot())) {
        pool->readPoolCache(path, PPool::getProjectCacheFileType());
        if (pool->countMedia() > 0 && !pool->connectMedia(path, true)) return nullptr;
        // What the folders' mappers did not find the user is asked for, once, before anything plays.
        if (pool->countMedia() > 0) pool->checkFiles(false, true);
    }
    // What the project's parts have to say while it opens waits for its window (and for
    // the tree's locks to be given back), then comes in one alert.
    std::optional<UDeferredAlerts> notices(std::in_place);
    document->setPath(path);
    document->removeEmptyLeftoverTakes();
    // A save killed before its rename leaves its replacement file beside the
    // project; nothing will ever commit it, and the next save may be far off.
    if (FNFileSystem* files = FNFileSystem::getCurrentNative()) files->removeStaleReplacements(path);
    addRecentDocument(path);
    document->openWindow(0);
    addProject(held.take());
    document->clearModified();
    notices.reset();
    CmText base;
    path->getBaseName(base);
    std::string lower = base.getChars();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.starts_with(autoplayPrefix)) {
        if (TGTransport* transport = TGTransport::get()) transport->start();
    }
    return document;
}

// A backup newer than the project (whole seconds) is offered in its place.
FNPath* PApplication::offerBackup(FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    std::int64_t projectTime = 0;
    std::int64_t backupTime = 0;
    FSharedHolder<FNPath> backup(withType(path, PProjectFileTypes::backup()));
    if (!files || !modifiedSeconds(files, path, projectTime) || !files->exists(backup.get()) ||
        !modifiedSeconds(files, backup.get(), backupTime) || backupTime <= projectTime)
        return copyOf(path);
    if (PProjectInteraction::alert(tr(newerBackupQuestion), tr(openButton), tr(noButton)) != 1) {
        if (PProjectInteraction::alert(tr(deleteBackupQuestion), tr(deleteButton), tr(keepButton)) == 1)
            files->deleteFile(backup.get());
        return copyOf(path);
    }
    const FSharedHolder<FNPath> cache(withType(path, PPool::getProjectCacheFileType()));
    if (files->exists(cache.get())) files->deleteFile(cache.get());
    FSharedHolder<FNPath> renamed(withType(path, PProjectFileTypes::project()));
    renamed->makeUnique();
    const CmText newName = renamed->fullPath();
    PProjectInteraction::alert(
        filled(tr(renamingText), backup->getNameText().getChars(), renamed->getNameText().getChars()).c_str());
    if (!files->rename(backup.get(), newName.getChars())) {
        PProjectInteraction::alert(tr(renameFailedText));
        return nullptr;
    }
    return renamed.take();
}

// Null when the file holds no valid project; opened tells whether the file could be opened at all.
// A pipe or a device is there but holds no project: it counts as opened, and is never read,
// which could wait for ever (a fifo) or never end (/dev/zero). The file system refuses it
// as well, should it take the place of a file after this look.
PArrangement* PApplication::readProjectFile(FNPath* path, bool withProgress, bool& opened) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files && files->isSpecialFile(path)) {
        opened = true;
        return nullptr;
    }
    FFileStream* file = files ? files->openFile(path, FFileStream::readAccess | FFileStream::shareRead) : nullptr;
    opened = file != nullptr || (files && files->isSpecialFile(path));
    if (!file) return nullptr;
    file->swap = 1;
    const long long size = files->getStreamSize(file);
    const ProgressScope progress(withProgress && size > progressAbove, path->getNameText().getChars(), size);
    PArrangement* document = nullptr;
    {
        FRiffArchive container(file);
        if (container.read(FRiffArchive::projectFormType)) {
            CmObject* read = container.loadObject(arrangementEntry);
            document = dynamic_cast<PArrangement*>(read);
            if (read && !document) FArchive::discardRead(read);
            progress.at(file->tell());
            if (document && document->isValid() && container.indexOf(devicesEntry) >= 0) {
                CmObject* devices = container.loadObject(devicesEntry);
                if (auto* stream = dynamic_cast<FMemoryStream*>(devices)) {
                    document->setDeviceSettings(std::unique_ptr<FMemoryStream>(stream));
                } else {
                    FArchive::discardRead(devices);
                }
                progress.at(file->tell());
            }
            if (document && document->isValid() && container.indexOf(windowLayoutEntry) >= 0) {
                CmObject* layout = container.loadObject(windowLayoutEntry);
                if (auto* read = dynamic_cast<UWindowLayout*>(layout)) {
                    document->adoptWindowLayout(read);
                } else {
                    FArchive::discardRead(layout);
                }
            }
        }
    }
    files->closeFile(file);
    if (document && (!document->isValid() || !PPool::findForRoot(document->getRoot()))) {
        document->release();
        document = nullptr;
    }
    return document;
}

// ---- New projects and templates -----------------------------------------------------------

GDocument* PApplication::newDocument(int) {
    return newProject(nullptr);
}

PArrangement* PApplication::newProject(FNPath* templatePath) {
    PProjectInteraction* user = PProjectInteraction::current();
    if (!user) return nullptr;
    FSharedHolder<FNPath> chosenTemplate;
    if (templatePath) {
        chosenTemplate.reset(copyOf(templatePath));
    } else {
        FNPath* picked = nullptr;
        const bool chosen = user->chooseTemplate(picked);
        chosenTemplate.reset(picked);
        if (!chosen) return nullptr;
    }
    FSharedHolder<FNPath> folder(user->chooseProjectFolder());
    if (!folder) return nullptr;
    if (!chosenTemplate) {
        auto* document = new PArrangement(folder.get());
        document->openWindow(0);
        addProject(document);
        return document;
    }
    FSharedHolder<FNPath> file(withType(chosenTemplate.get(), PProjectFileTypes::project()));
    bool opened = false;
    PArrangement* document = readProjectFile(file.get(), false, opened);
    if (!document) {
        if (opened) PProjectInteraction::alert(tr(templateFailedText));
        return nullptr;
    }
    document->setPath(nullptr);
    // A template brings its tracks and settings; of its media only those kept in the
    // template's own folder, never the pool of the project it was saved from.
    PPool* pool = PPool::findForRoot(document->getRoot());
    if (pool) {
        FNPath templateFolder(*file);
        templateFolder.ascend();
        pool->keepOnlyMediaInside(templateFolder);
    }
    document->getRoot()->setProjectFolder(folder.get());
    if (pool) pool->attachDescriptors();
    document->openWindow(0);
    addProject(document);
    return document;
}

PArrangement* PApplication::importMidiProject() {
    PProjectInteraction* user = PProjectInteraction::current();
    if (!user) return nullptr;
    FNPath start(FNPath::folderKind);
    const bool started = start.loadDefaultPath(midiFilesKey);
    FSharedHolder<FNPath> chosen(
        user->chooseFileToOpen(tr(importMidiTitle), &MMidiFilter::midiFileType(), started ? &start : nullptr));
    if (!chosen) return nullptr;
    FNPath chosenFolder(*chosen);
    chosenFolder.ascend();
    chosenFolder.storeAsDefaultPath(midiFilesKey);
    FSharedHolder<FNPath> folder(user->chooseProjectFolder());
    if (!folder) return nullptr;
    FSharedHolder<PArrangement> document(new PArrangement(folder.get()));
    // A file damaged towards its end is told once the new project's window stands.
    std::optional<UDeferredAlerts> notices(std::in_place);
    // A refused file has been told to the user; an aborted import leaves no project.
    if (PMidiFileImport::importFile(document->getRoot(), chosen.get(), false) != PMidiFileImport::Result::imported)
        return nullptr;
    document->getRoot()->numberTracks();
    document->openWindow(0);
    // The project list holds the project from here on.
    PArrangement* made = document.take();
    addProject(made);
    notices.reset();
    return made;
}

// ---- Libraries --------------------------------------------------------------------------

PPool* PApplication::newLibrary() {
    PProjectInteraction* user = PProjectInteraction::current();
    FSharedHolder<FNPath> folder(user ? user->chooseProjectFolder() : nullptr);
    if (!folder) return nullptr;
    FSharedHolder<PPool> pool(new PPool(folder.get()));
    showLibrary(pool.get());
    return pool.get();
}

bool PApplication::openLibrary(FNPath* path) {
    FSharedHolder<FNPath> chosen;
    if (path) {
        chosen.reset(copyOf(path));
    } else {
        PProjectInteraction* user = PProjectInteraction::current();
        chosen.reset(
            user ? user->chooseFileToOpen(tr(openLibraryTitle), &PPool::getPoolFileType(PPool::poolFileKind), nullptr)
                 : nullptr);
        if (!chosen) return false;
    }
    for (int index = 0; projectList && index < projectList->getLibraryCount(); ++index) {
        auto* open = dynamic_cast<PPool*>(projectList->getLibraryAt(index));
        if (!open || !open->getPoolFilePath() || !open->getPoolFilePath()->isEqual(chosen.get())) continue;
        // Opened again, the library shows its window instead of a second copy.
        if (PPoolWindow* window = open->findPoolWindow()) window->select();
        return false;
    }
    FSharedHolder<PPool> pool(readLibraryFile(chosen.get()));
    if (!pool) {
        PProjectInteraction::alert(filled(tr(libraryFailedText), chosen->getNameText().getChars()).c_str());
        return false;
    }
    const FFileType& cacheType = PPool::getPoolFileType(PPool::poolCacheFileKind);
    pool->readPoolCache(chosen.get(), cacheType);
    // The pool file names the library: it is the one a later Save writes.
    if (pool->countMedia() == 0) pool->setPoolFilePath(chosen.get());
    // A cancelled folder question ends the open; the user learns that it did.
    if (pool->countMedia() > 0 && !pool->connectMedia(chosen.get(), true)) {
        PProjectInteraction::alert(filled(tr(libraryNoFolderText), chosen->getNameText().getChars()).c_str());
        return false;
    }
    if (pool->countMedia() > 0) pool->checkFiles(false, true);
    pool->clearModified();
    showLibrary(pool.get());
    addRecentDocument(chosen.get());
    return true;
}

// The pool stored in the file (a new reference), or null.
PPool* PApplication::readLibraryFile(FNPath* path) {
    std::error_code error;
    const auto size = static_cast<long long>(std::filesystem::file_size(path->fullPath().getChars(), error));
    const bool shown = !error && size > libraryProgressAbove;
    const ProgressScope progress(shown, path->getNameText().getChars(), size);
    ReadProgress reader(progress);
    PPool* pool = PPool::readPoolFile(path, shown ? &reader : nullptr);
    progress.at(size);
    return pool;
}

// The window keeps the library's pool while it is open; the list knows it as a library.
void PApplication::showLibrary(PPool* pool) {
    auto* window = dynamic_cast<UWindow*>(pool->openWindow(PPool::poolWindowKind));
    if (!window) return;
    window->show();
    window->select();
    if (projectList) projectList->addLibrary(pool);
}

bool PApplication::makeTemplateName(CmText& name) {
    std::string text = name.getChars();
    std::erase(text, '/');
    name.assign(text.c_str());
    return !text.empty() && text != "." && text != "..";
}

int PApplication::saveAsTemplate() {
    auto* document = dynamic_cast<PArrangement*>(getActiveDocument());
    PProjectInteraction* user = PProjectInteraction::current();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!document || !user || !files) return -1;
    CmText name;
    if (!user->askName(tr(templateTitle), tr(nameLabel), name) || !makeTemplateName(name)) return -1;
    files->sanitizeName(name);
    if (!makeTemplateName(name)) return -1;
    CmText applicationFolder;
    if (!FSpecialFolders::getFolder(FSpecialFolders::applicationFolder, applicationFolder)) return -1;
    const std::string folderText = std::string(applicationFolder.getChars()) + "/" + templatesFolder + "/";
    FNPath folder(folderText.c_str(), FNPath::folderKind);
    if (!files->folderExists(&folder) && !files->createFolder(&folder)) return -1;
    FSharedHolder<FNPath> file(new FNPath(name.getChars(), &folder, FNPath::fileKind));
    file->setFileType(&PProjectFileTypes::project());
    file->applyTypeExtension(false);
    if (files->exists(file.get())) {
        const std::string question = std::string(tr(replaceQuestion)) + file->getNameText().getChars() + "?";
        if (PProjectInteraction::alert(question.c_str(), tr(replaceButton), tr(cancelChoice)) != 1) return -1;
    }
    saveDocument(document, file.get());
    return 1;
}

// ---- Open projects ----------------------------------------------------------------------

void PApplication::addProject(PArrangement* document) {
    projects.emplace_back(document);
    activateProject(document);
    showProject(document);
    // An alert while the project became active (a refused sample rate) can leave the window
    // active before it shows, so that showing it does not activate it again: without an
    // editor of this project playing, the players would follow no project or another one.
    MProject* list = projectList;
    if (list && !MTimeEditor::playFocusIsIn(document->getRoot()))
        if (auto* editor = dynamic_cast<MTimeEditor*>(document->getWindow())) editor->bindModel(true);
}

void PApplication::activateProject(PArrangement* document) {
    MProject* list = projectList;
    if (!list || !document || !document->getRoot()) return;
    MRoot* previous = list->getActiveRoot();
    if (previous == document->getRoot()) return;
    if (previous) {
        if (auto* before = dynamic_cast<PArrangement*>(previous->getDocument())) before->losePlayFocus();
    }
    list->setActiveRoot(document->getRoot());
    document->takePlayFocus();
}

void PApplication::closeProject(PArrangement* document) {
    const auto found =
        std::find_if(projects.begin(), projects.end(),
                     [document](const FSharedHolder<PArrangement>& open) { return open.get() == document; });
    if (found == projects.end()) return;
    FSharedHolder<PArrangement> closing(std::move(*found));
    projects.erase(found);
    closing->closeWindow();
}

void PApplication::releaseProjects() {
    while (!projects.empty()) {
        FSharedHolder<PArrangement> closing(std::move(projects.back()));
        projects.pop_back();
        closing->closeWindow();
    }
}

void PApplication::closeLibraries() {
    while (projectList && projectList->getLibraryCount() > 0) {
        auto* library = dynamic_cast<PPool*>(projectList->getLibraryAt(0));
        PPoolWindow* window = library ? library->findPoolWindow() : nullptr;
        if (!window) {
            projectList->removeLibrary(projectList->getLibraryAt(0));
            continue;
        }
        window->destroy();
    }
}

// ---- Backups ----------------------------------------------------------------------------

FNPath* PApplication::backupPathOf(PArrangement* document, int index) const {
    if (document->getPath()) return withType(document->getPath(), PProjectFileTypes::backup());
    FNPath* folder = document->getRoot() ? document->getRoot()->getProjectFolder() : nullptr;
    if (!folder) return nullptr;
    const std::string name = std::string(getTranslatedString(&untitledText)) + std::to_string(index) + ".bak";
    auto* backup = new FNPath(name.c_str(), folder, FNPath::fileKind);
    backup->setFileType(&PProjectFileTypes::backup());
    return backup;
}

int PApplication::autoSaveStep(std::uint32_t now) {
    if (now - getLastAutoSaveTime() <= static_cast<std::uint32_t>(getAutoSaveInterval())) return 0;
    if (!isAutoSave()) {
        if (UController* controller = getController()) controller->removeIdleTask(this);
        return 0;
    }
    // Not while the user is at work: a backup of a large project stalls the loop.
    if (const UController* controller = getController();
        controller && controller->getLastInputTime() != 0 && now - controller->getLastInputTime() < autoSaveInputPause)
        return 0;
    if (const TGTransport* transport = TGTransport::get();
        transport && transport->getRequestedState() == TGTransport::running)
        return 0;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    MRoot::setWritingBackup(true);
    int index = 0;
    for (GDocument* open : std::vector<GDocument*>(getDocuments())) {
        ++index;
        auto* document = dynamic_cast<PArrangement*>(open);
        if (!document || !files || !document->hasUnsavedChanges()) continue;
        FSharedHolder<FNPath> backup(backupPathOf(document, index));
        if (!backup) continue;
        if (files->exists(backup.get())) {
            const std::string previous = std::string(previousBackupMark) + backup->getNameText().getChars();
            FSharedHolder<FNPath> older(new FNPath(*backup));
            older->setName(previous.c_str());
            if (files->exists(older.get())) files->deleteFile(older.get());
            FSharedHolder<FNPath> moving(new FNPath(*backup));
            files->rename(moving.get(), older->fullPath().getChars());
        }
        saveDocument(document, backup.get());
    }
    MRoot::setWritingBackup(false);
    setLastAutoSaveTime(now);
    return 1;
}
