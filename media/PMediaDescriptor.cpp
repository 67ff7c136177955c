#include "media/PMediaDescriptor.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/FTerminator.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MRoot.h"
#include "gui/resources/UBitmapResource.h"
#include "media/PPool.h"
#include "media/PPoolOwner.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PMediaDescriptor, MListNode, 0)

namespace {

// Released at exit at the latest: a process that runs several programs (tests do) runs the
// shut-down hooks only once.
struct IconSlot {
    ~IconSlot() { PMediaDescriptor::releaseIcon(); }
    UBitmap* bitmap { nullptr };
};

IconSlot& iconSlot() {
    static IconSlot slot;
    return slot;
}

const FInitializer iconStart(&PMediaDescriptor::loadIcon, PMediaDescriptor::iconHookName);
const FTerminator iconEnd(&PMediaDescriptor::releaseIcon, PMediaDescriptor::iconHookName);

}  // namespace

PMediaDescriptor::PMediaDescriptor(FPath* file) : file(file) {
    if (file) file->retain();
    refreshName(false);
}

PMediaDescriptor::PMediaDescriptor(const PMediaDescriptor& other)
    : MListNode(other),
      status(other.status),
      firstStatus(other.firstStatus),
      checkMode(other.checkMode),
      file(other.file),
      originTime(other.originTime) {
    if (file) file->retain();
    refreshName(false);
}

PMediaDescriptor::~PMediaDescriptor() {
    if (file) file->release();
}

void PMediaDescriptor::assignFrom(const PMediaDescriptor* other) {
    if (other == nullptr) return;
    setFile(other->file, 0);
    status = other->status;
    firstStatus = other->firstStatus;
    checkMode = other->checkMode;
    versionNumber = other->versionNumber;
    originTime = other->originTime;
}

bool PMediaDescriptor::isEqual(const CmObject* other) const {
    const auto* descriptor = dynamic_cast<const PMediaDescriptor*>(other);
    if (descriptor == nullptr) return false;
    if (descriptor == this) return true;
    if (getFrameCount() != descriptor->getFrameCount() || getFileCount() != descriptor->getFileCount()) return false;
    for (int index = 0; index < getFileCount(); ++index) {
        const FPath* mine = getFile(index);
        const FPath* theirs = descriptor->getFile(index);
        if (mine && theirs && !mine->isEqual(theirs)) return false;
    }
    return true;
}

// A root that is being read has not joined its pool yet: its media report nothing.
void PMediaDescriptor::changeDone() {
    if (pool) pool->update(this, 0);
    MListNode::changeDone();
}

CmText PMediaDescriptor::makeName() const {
    CmText name;
    if (file == nullptr) return name;
    if (!file->getBaseName(name)) name = file->getNameText();
    if (versionNumber > 0) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, versionFormat, versionNumber + 1);
        name.append(suffix);
    }
    return name;
}

void PMediaDescriptor::refreshName(bool notify) {
    const CmText name = makeName();
    if (notify)
        setName(name.getChars());
    else
        GModel::setName(name.getChars());
}

void PMediaDescriptor::replaceFile(FPath* newFile) {
    if (newFile) newFile->retain();
    if (file) file->release();
    file = newFile;
}

bool PMediaDescriptor::setFile(FPath* newFile, int index) {
    if (index != 0) return false;
    replaceFile(newFile);
    if (file == nullptr) {
        folderTest = noFile;
        status = noFile;
        refreshName(false);
        return true;
    }
    folderTest = folderUnknown;
    isInProjectFolder();
    updateMediaStatus();
    refreshName(true);
    return true;
}

FNPath* PMediaDescriptor::nativeFileOf(const PMediaDescriptor* descriptor) {
    FPath* file = descriptor != nullptr ? descriptor->getFile(0) : nullptr;
    return file != nullptr && file->isKindOf("FNPath") ? static_cast<FNPath*>(file) : nullptr;
}

bool PMediaDescriptor::fileExists(int index) {
    auto* path = dynamic_cast<FNPath*>(getFile(index));
    if (path == nullptr || !path->isAbsolute()) return false;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    return files != nullptr && files->exists(path);
}

bool PMediaDescriptor::updateMediaStatus() {
    if (checkMode == alwaysMissing) {
        status = firstStatus = missing;
        return false;
    }
    if (checkMode != checkFiles) return false;
    for (int index = 0; index < getFileCount(); ++index) {
        if (fileExists(index)) continue;
        status = missing;
        if (firstStatus == unchecked) firstStatus = missing;
        return false;
    }
    const bool cameBack = status != unchecked && status != available;
    status = firstStatus = available;
    if (cameBack) {
        setChangeFlag(rangeChanged | statusChanged, true);
        changed(1);
    }
    return true;
}

std::int32_t PMediaDescriptor::getMediaStatus() {
    if (status == unchecked) updateMediaStatus();
    return status;
}

std::int32_t PMediaDescriptor::getFirstStatus() {
    if (firstStatus == unchecked) updateMediaStatus();
    return firstStatus;
}

bool PMediaDescriptor::deleteFile() {
    auto* path = dynamic_cast<FNPath*>(file);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (path == nullptr || files == nullptr) return false;
    if (!files->exists(path)) return true;
    if (files->deleteFile(path)) return true;
    // A write-protected file: deletion asks for the permission once more.
    return files->setWritable(path, true) && files->deleteFile(path);
}

bool PMediaDescriptor::takeAudioFile(FNPath* newFile, bool) {
    return setFile(newFile, 0);
}

bool PMediaDescriptor::renameFile(const char* newName) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (file == nullptr || files == nullptr || newName == nullptr) return false;
    if (!files->rename(file, newName)) return false;
    folderTest = folderUnknown;
    refreshName(true);
    return true;
}

void PMediaDescriptor::setPool(PPool* newPool) {
    // Another pool's project folder may hold other files: check again there.
    if (pool != nullptr && newPool != nullptr && newPool != pool) status = firstStatus = unchecked;
    pool = newPool;
    folderTest = folderUnknown;
}

void PMediaDescriptor::setOriginTime(double seconds) {
    originTime = seconds;
    setChangeFlag(originChanged, true);
    changed(1);
}

double PMediaDescriptor::getDuration() const {
    const double rate = getSampleRate();
    return rate > 0.0 ? static_cast<double>(getFrameCount()) / rate : 0.0;
}

bool PMediaDescriptor::getInfoText(CmText& text) {
    CmText duration;
    getDurationText(duration);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, infoFormat, getSampleRate() * 0.001, static_cast<int>(getFrameCount()),
                  duration.getChars());
    text = buffer;
    return true;
}

// Below a minute in seconds; above as hours, minutes and seconds without the
// milliseconds, marked m or h.
void PMediaDescriptor::getDurationText(CmText& text) {
    const double seconds = getDuration();
    char buffer[64];
    if (seconds < oneMinute) {
        std::snprintf(buffer, sizeof buffer, "%.3lf s", seconds);
        text = buffer;
        return;
    }
    const long long whole = static_cast<long long>(seconds);
    const int milliseconds = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%03d", whole / 3600, (whole / 60) % 60, whole % 60,
                  milliseconds);
    text = buffer;
    text.erase(text.getLength() - 4);
    text.append(seconds < oneHour ? " m" : " h");
}

void PMediaDescriptor::setVersion(std::int32_t number) {
    if (number == versionNumber) return;
    versionNumber = number;
    refreshName(true);
}

bool PMediaDescriptor::isInProjectFolder() {
    if (folderTest == folderUnknown) {
        auto* path = dynamic_cast<FNPath*>(file);
        FNPath* folder = pool ? pool->getProjectDirectory() : nullptr;
        if (path == nullptr || folder == nullptr) return false;
        folderTest = path->isInside(folder) ? folderInside : folderOutside;
    }
    return folderTest == folderInside;
}

void PMediaDescriptor::addUse(MDataNode* from) {
    if (getUseCount() <= 0) {
        if (getRoot() == nullptr && from != nullptr && from->getRoot() != nullptr) setRoot(from->getRoot());
        PPool* rootPool = PPool::findForRoot(getRoot());
        if (pool == nullptr) {
            if (!hasMediaFlag(recordedFlag)) setMediaFlag(autoAddedFlag, true);
            if (rootPool != nullptr) {
                rootPool->assignVersion(this);
                retain();
                rootPool->addMediaDescriptor(this, nullptr);
            }
        } else if (hasMediaFlag(recordedFlag) && pool->isInTrash(this)) {
            pool->restoreFromTrash(this);
        }
    }
    MListNode::addUse(from);
}

void PMediaDescriptor::removeUse(MDataNode* from) {
    MListNode::removeUse(from);
    if (getUseCount() <= 0) moveAfterLastUse();
}

void PMediaDescriptor::moveAfterLastUse() {
    if (pool == nullptr) return;
    if (hasMediaFlag(recordedFlag)) {
        if (!pool->isInTrash(this)) pool->moveToTrash(this);
        return;
    }
    if (hasMediaFlag(autoAddedFlag)) {
        // The pool's entry held a reference: keep this one alive until the call returns.
        retain();
        pool->removeMediaDescriptor(this);
        pool = nullptr;
        release();
    }
}

bool PMediaDescriptor::writeTo(FArchive* archive) const {
    if (!MListNode::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    const bool written = archive->writeSharedObject(file) && archive->writeText(mediaId) &&
                         stream->writeInt16(static_cast<std::int16_t>(checkMode)) &&
                         stream->writeInt32(versionNumber) && stream->writeDouble(originTime);
    if (dynamic_cast<MMemoryCopyArchive*>(archive) == nullptr)
        const_cast<PMediaDescriptor*>(this)->setMediaFlag(storedFlag, true);
    return written && archive->getError() == 0;
}

bool PMediaDescriptor::readFrom(FArchive* archive) {
    pool = nullptr;
    mediaFlags = 0;
    if (!MListNode::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    CmObject* stored = archive->readSharedObject("FPath");
    replaceFile(dynamic_cast<FPath*>(stored));
    if (stored) stored->release();
    std::int16_t storedMode = 0;
    if (!archive->readText(mediaId) || !stream->readInt16(storedMode) || !stream->readInt32(versionNumber) ||
        !stream->readDouble(originTime))
        return false;
    checkMode = storedMode;
    status = unchecked;
    firstStatus = available;
    folderTest = folderUnknown;
    refreshName(false);
    if (dynamic_cast<MMemoryCopyArchive*>(archive) == nullptr) setMediaFlag(storedFlag, true);
    return archive->getError() == 0;
}

bool PMediaDescriptor::loadIcon() {
    IconSlot& slot = iconSlot();
    if (slot.bitmap != nullptr) return true;
    auto* bitmap = new UBitmapResource(iconResource, nullptr);
    if (bitmap->getHandle() != nullptr)
        slot.bitmap = bitmap;
    else
        bitmap->release();
    // A program without the picture still starts: its pool rows show no icon.
    return true;
}

bool PMediaDescriptor::releaseIcon() {
    IconSlot& slot = iconSlot();
    if (slot.bitmap != nullptr) slot.bitmap->release();
    slot.bitmap = nullptr;
    return true;
}

UBitmap* PMediaDescriptor::getIcon() const {
    return iconSlot().bitmap;
}
