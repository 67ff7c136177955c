#include "media/PPool.h"

#include "collect/CmContainer.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolOwner.h"
#include "media/PRootPoolOwner.h"
#include "program/PUniqueNumber.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FNPathMapper.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(PPool, MProjectPool, 2)

UTranslationRecord PPool::mediaTitle { "Media" };
UTranslationRecord PPool::audioTitle { "Audio" };
UTranslationRecord PPool::videoTitle { "Video" };
UTranslationRecord PPool::trashTitle { "Trash" };

namespace {

constexpr const char* mediaCategory { "Media" };
constexpr const char* getMediaMessage { "Get Media" };
constexpr std::uint32_t poolTreeFlags { GTree::releaseObjectsFlag | GTree::sortedFlag };

UTranslationRecord noAudioFolderText { "Could not create audio directory!" };

PMediaDescriptor* descriptorOf(const GTreeEntry* entry) {
    return entry ? dynamic_cast<PMediaDescriptor*>(entry->getObject()) : nullptr;
}

}  // namespace

PPool::PPool() = default;

PPool::PPool(PPoolOwner* owner) : owner(owner) {
    if (owner) setRoot(owner->getPoolRoot());
    buildFolders();
}

PPool::PPool(FNPath* path) : ownPath(path) {
    if (ownPath) ownPath->retain();
    buildFolders();
}

PPool::~PPool() {
    revertUnstoredRenames();
    discardUnsavedFiles();
    // Media taken over by another pool keep the root they have there.
    for (PMediaDescriptor* descriptor : collectMedia())
        if (descriptor->getPool() == this) {
            descriptor->setRoot(nullptr);
            descriptor->setPool(nullptr);
        }
    releaseTree();
    if (ownPath) ownPath->release();
    if (poolFilePath) poolFilePath->release();
}

void PPool::releaseTree() {
    if (tree) tree->release();
    tree = nullptr;
    audioFolder = videoFolder = recordFolder = trashFolder = nullptr;
}

void PPool::buildFolders() {
    releaseTree();
    tree = new GTree(getTranslatedString(&mediaTitle), nullptr, poolTreeFlags);
    GTreeEntry* top = tree->getRoot();
    // The fixed folders keep their order; the root sorts what comes later after them.
    top->setFlag(GTreeEntry::sortedFlag, false);
    audioFolder = tree->addFolder(top, getTranslatedString(&audioTitle));
    videoFolder = tree->addFolder(top, getTranslatedString(&videoTitle));
    trashFolder = tree->addFolder(top, getTranslatedString(&trashTitle));
    for (GTreeEntry* folder : { audioFolder, videoFolder, trashFolder })
        if (folder) folder->setFlag(GTreeEntry::movableFlag, false);
    top->setFlag(GTreeEntry::sortedFlag, true);
    clearModified();
}

// ---- Media in the tree ----------------------------------------------------------------------

GTreeEntry* PPool::defaultFolderFor(const PMediaDescriptor* descriptor) const {
    GTreeEntry* folder = nullptr;
    if (descriptor->isRecording()) folder = getRecordFolder();
    if (folder == nullptr && descriptor->isKindOf(PMediaDescriptor::audioClipClass)) folder = audioFolder;
    if (folder == nullptr && descriptor->isKindOf(PMediaDescriptor::videoClipClass)) folder = videoFolder;
    return folder ? folder : (tree ? tree->getRoot() : nullptr);
}

PMediaDescriptor* PPool::addMediaDescriptor(PMediaDescriptor* descriptor, GTreeEntry* folder) {
    if (descriptor == nullptr || tree == nullptr) return nullptr;
    if (tree->findEntryForObject(descriptor)) {
        if (descriptor->getPool() == nullptr) descriptor->setPool(this);
        return descriptor;
    }
    if (descriptor->getRoot() == nullptr && root) descriptor->setRoot(root);
    if (descriptor->getPool() == nullptr) descriptor->setPool(this);
    GTreeEntry* target = folder ? folder : defaultFolderFor(descriptor);
    if (target == nullptr) return nullptr;
    if (!tree->addEntry(target, descriptor, descriptor->getNameText().getChars())) return nullptr;
    if (tree->getInformer() && folder == nullptr) tree->setExpanded(target, true);
    // The pool's windows follow the tree, not the pool.
    tree->deferChanged(0);
    return descriptor;
}

bool PPool::removeMediaDescriptor(PMediaDescriptor* descriptor) {
    if (descriptor == nullptr || tree == nullptr) return true;
    GTreeEntry* entry = tree->findEntryForObject(descriptor);
    if (entry == nullptr) return true;
    // The entry's reference may be the last one; the descriptor is told it left first.
    descriptor->retain();
    if (tree->removeEntry(entry)) {
        descriptor->setPool(nullptr);
        descriptor->setRoot(nullptr);
        tree->changed(0);
    }
    descriptor->release();
    return true;
}

std::vector<PMediaDescriptor*> PPool::collectMedia() const {
    std::vector<PMediaDescriptor*> media;
    if (tree == nullptr) return media;
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); !walk.isDone();)
        if (PMediaDescriptor* descriptor = descriptorOf(walk.next())) media.push_back(descriptor);
    return media;
}

GTreeEntry* PPool::firstEntryEqualTo(const PMediaDescriptor* descriptor) const {
    if (tree == nullptr || descriptor == nullptr) return nullptr;
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        PMediaDescriptor* candidate = descriptorOf(entry);
        if (candidate && candidate->isEqual(descriptor)) return entry;
    }
    return nullptr;
}

GTreeEntry* PPool::getFolderOf(const PMediaDescriptor* descriptor) const {
    // The very descriptor first: its versions are equal to it and may lie elsewhere.
    GTreeEntry* entry = tree && descriptor ? tree->findEntryForObject(descriptor) : nullptr;
    if (entry == nullptr) entry = firstEntryEqualTo(descriptor);
    return entry ? entry->getParent() : nullptr;
}

int PPool::countMedia(const char* className) const {
    const char* kind = className ? className : PMediaDescriptor::descriptorClass;
    int count = 0;
    for (PMediaDescriptor* descriptor : collectMedia())
        if (descriptor->isKindOf(kind)) ++count;
    return count;
}

PMediaDescriptor* PPool::getMedia(int index, const char* className) const {
    const char* kind = className ? className : PMediaDescriptor::descriptorClass;
    for (PMediaDescriptor* descriptor : collectMedia())
        if (descriptor->isKindOf(kind) && index-- == 0) return descriptor;
    return nullptr;
}

int PPool::indexOfMedia(const PMediaDescriptor* descriptor) const {
    const std::vector<PMediaDescriptor*> media = collectMedia();
    const auto found = std::find(media.begin(), media.end(), descriptor);
    return found == media.end() ? -1 : static_cast<int>(found - media.begin());
}

bool PPool::isFileUsed(const FPath* file) const {
    if (file == nullptr) return false;
    for (PMediaDescriptor* descriptor : collectMedia())
        for (int index = 0; const FPath* own = descriptor->getFile(index); ++index)
            if (own->isEqual(file)) return true;
    return false;
}

bool PPool::isFileUsed(const FNPath& file) const {
    return isFileUsed(static_cast<const FPath*>(&file));
}

PMediaDescriptor* PPool::findEqualDescriptor(const PMediaDescriptor* descriptor) const {
    if (descriptor == nullptr) return nullptr;
    for (PMediaDescriptor* candidate : collectMedia())
        if (descriptor->isEqual(candidate)) return candidate;
    return nullptr;
}

void PPool::collectDescriptorsOfFile(const FPath* file, std::vector<PMediaDescriptor*>& found) const {
    if (file == nullptr) return;
    for (PMediaDescriptor* descriptor : collectMedia()) {
        const FPath* first = descriptor->getFile(0);
        if (first && first->isEqual(file)) found.push_back(descriptor);
    }
}

bool PPool::isOnlyDescriptorOfFile(const PMediaDescriptor* descriptor) const {
    const FPath* file = descriptor ? descriptor->getFile(0) : nullptr;
    if (file == nullptr) return true;
    std::vector<PMediaDescriptor*> sharing;
    collectDescriptorsOfFile(file, sharing);
    return sharing.size() == 1;
}

void PPool::assignVersion(PMediaDescriptor* descriptor) const {
    if (descriptor == nullptr || (descriptor->getPool() && descriptor->getPool() != this)) return;
    const FPath* file = descriptor->getFile(0);
    if (file == nullptr) return;
    std::int32_t version = descriptor->getVersion();
    for (PMediaDescriptor* other : collectMedia()) {
        if (other == descriptor || other->getFile(0) == nullptr || !other->getFile(0)->isEqual(file)) continue;
        version = std::max(version, other->getVersion() + 1);
    }
    descriptor->setVersion(version);
}

void PPool::setRoot(MRoot* newRoot) {
    root = newRoot;
    for (PMediaDescriptor* descriptor : collectMedia()) descriptor->setRoot(newRoot);
}

PPool* PPool::findForRoot(const MRoot* root) {
    return root ? dynamic_cast<PPool*>(root->getPool()) : nullptr;
}

// A root makes its pool by class name: a new project's pool gets its folders here.
void PPool::attachRoot(MRoot* newRoot) {
    MProjectPool::attachRoot(newRoot);
    if (tree == nullptr) buildFolders();
    rootOwner.reset(newRoot ? new PRootPoolOwner(newRoot) : nullptr);
    setOwner(rootOwner.get());
    if (newRoot == nullptr) setRoot(nullptr);
}

void PPool::setOwner(PPoolOwner* newOwner) {
    owner = newOwner;
    setRoot(owner ? owner->getPoolRoot() : nullptr);
}

// ---- Folders and paths ----------------------------------------------------------------------

GTreeEntry* PPool::getRecordFolder() const {
    return recordFolder ? recordFolder : audioFolder;
}

void PPool::setRecordFolder(GTreeEntry* folder) {
    recordFolder = folder == audioFolder ? nullptr : folder;
}

FNPath* PPool::getProjectDirectory() const {
    return owner ? owner->getProjectFolder() : ownPath;
}

void PPool::setProjectDirectory(FNPath* folder) {
    if (owner) {
        owner->setProjectFolder(folder);
        return;
    }
    if (folder) folder->retain();
    if (ownPath) ownPath->release();
    ownPath = folder;
}

FNPath* PPool::getAudioDirectory() const {
    FNPath* project = getProjectDirectory();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (project == nullptr || files == nullptr) return nullptr;
    auto* audio = new FNPath(audioFolderName, project, FNPath::folderKind);
    if (files->folderExists(audio) || files->createFolder(audio)) return audio;
    audio->release();
    if (PPoolInteraction* user = PPoolInteraction::current())
        user->ask(getTranslatedString(&noAudioFolderText), nullptr);
    return nullptr;
}

void PPool::addPathMapper(const FNPath* path) {
    if (path == nullptr) return;
    FNPath folder(*path);
    if (!folder.isFolder()) folder.ascend();
    folder.setKind(FNPath::folderKind);
    mappers.push_back(std::make_unique<FNPathMapper>(&folder));
}

// ---- Trash ----------------------------------------------------------------------------------

bool PPool::isInTrash(const PMediaDescriptor* descriptor) const {
    if (trashFolder == nullptr || descriptor == nullptr) return false;
    for (GTreeIterator walk(tree, trashFolder, GTreeIterator::objectEntries); !walk.isDone();)
        if (walk.next()->getObject() == descriptor) return true;
    return false;
}

bool PPool::moveToTrash(PMediaDescriptor* descriptor) {
    // The very descriptor first, so that trashing a version never moves an earlier one.
    GTreeEntry* entry = tree && descriptor ? tree->findEntryForObject(descriptor) : nullptr;
    if (entry == nullptr) entry = firstEntryEqualTo(descriptor);
    if (entry == nullptr || entry->getParent() == nullptr || trashFolder == nullptr) return false;
    if (entry->getParent() == trashFolder) return true;
    const bool moved = tree->moveEntry(entry, trashFolder);
    if (moved) tree->deferChanged(0);
    return moved;
}

bool PPool::restoreFromTrash(PMediaDescriptor* descriptor) {
    GTreeEntry* entry = firstEntryEqualTo(descriptor);
    if (entry == nullptr || entry->getParent() == nullptr) return false;
    const bool audio = descriptor->isKindOf(PMediaDescriptor::audioClipClass);
    const bool video = descriptor->isKindOf(PMediaDescriptor::videoClipClass);
    GTreeEntry* target = tree->getRoot();
    if (audio) target = descriptor->hasMediaFlag(PMediaDescriptor::recordedFlag) ? getRecordFolder() : audioFolder;
    if (video) target = videoFolder;
    if (target == nullptr) target = tree->getRoot();
    const bool moved = entry->getParent() == target || tree->moveEntry(entry, target);
    if (!audio && !video) return false;
    if (moved) tree->deferChanged(0);
    return moved;
}

// ---- Identity, state, commands --------------------------------------------------------------

std::int32_t PPool::getPoolId() const {
    while (poolId == 0) poolId = static_cast<std::int32_t>(makeUniqueNumber());
    return poolId;
}

void PPool::setModified() {
    if (tree) tree->markChanged();
}

bool PPool::isModified() const {
    return tree && tree->isChanged();
}

void PPool::clearModified() {
    if (tree) tree->clearChanged();
}

void PPool::update(CmObject* sender, FChangeMessage message) {
    if (tree && tree->getInformer()) tree->getInformer()->update(sender, message);
}

int PPool::handleMessage(FMessage* message) {
    if (message == nullptr) return 0;
    if (message->isNamed(getMediaMessage)) {
        auto* list = dynamic_cast<CmContainer*>(message->getObjectAttribute("List"));
        if (list == nullptr) return 0;
        for (PMediaDescriptor* descriptor : collectMedia()) list->add(descriptor);
        return 1;
    }
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute("Action"));
    if (action == nullptr || !(action->getCategory() == mediaCategory)) return 0;
    if (const int answer = answerInPoolWindow(message)) return answer;
    if (message->isId(queryActionId)) return answerQuery(action->getName().getChars(), message);
    if (message->isId(performActionId)) return performAction(action->getName().getChars(), message);
    return 0;
}

bool PPool::anyMediumMissing() {
    return collectMissingFiles(nullptr);
}
