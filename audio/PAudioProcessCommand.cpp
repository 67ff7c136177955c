#include "audio/PAudioProcessCommand.h"

#include "audio/PAudioClip.h"
#include "audio/PClipProcess.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "media/PPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PAudioProcessCommand, PAudioCommand, 2)

namespace {

constexpr int storedProcessVersion { 2 };
constexpr int clusterAfterStreamVersion { 1 };

template <class T>
void retainInto(FSharedHolder<T>& holder, T* object) {
    if (object) object->retain();
    holder.reset(object);
}

PClipProcess* asProcess(CmObject* object) {
    return dynamic_cast<PClipProcess*>(object);
}

}  // namespace

PAudioProcessCommand::PAudioProcessCommand(CmObject* process) {
    retainInto(held, process);
    if (PClipProcess* work = asProcess(process)) {
        clip = work->getClip();
        start = work->getRangeStart();
        length = work->getRangeLength();
    }
}

PAudioProcessCommand::PAudioProcessCommand(const PAudioProcessCommand& other) : PAudioCommand(other) {
    retainInto(redoAudio, other.redoAudio.get());
    retainInto(held, other.held.get());
}

PAudioProcessCommand::~PAudioProcessCommand() {
    releaseKeptAudio(redoAudio);
}

// ---- The process ----------------------------------------------------------------------------

bool PAudioProcessCommand::holdsStoredProcess() const {
    return dynamic_cast<FMemoryStream*>(held.get()) != nullptr;
}

void PAudioProcessCommand::setClip(PAudioClip* newClip) {
    PAudioCommand::setClip(newClip);
    if (PClipProcess* process = asProcess(held.get())) process->setClip(newClip);
}

void PAudioProcessCommand::setProcess(CmObject* process) {
    retainInto(held, process);
    if (PClipProcess* work = asProcess(process)) work->setClip(clip);
}

PClipProcess* PAudioProcessCommand::getProcess() {
    return asProcess(getProcessObject());
}

CmObject* PAudioProcessCommand::getProcessObject() {
    auto* stored = dynamic_cast<FMemoryStream*>(held.get());
    if (stored == nullptr) return held.get();
    stored->rewind();
    std::int32_t nameBytes = 0;
    if (!stored->readInt32(nameBytes) || nameBytes < 0 || nameBytes > stored->remaining()) return nullptr;
    stored->seek(4 + static_cast<std::int64_t>(nameBytes), 0);
    FStreamArchive reader(stored, false);
    CmObject* process = reader.readObject("PAudioProcess", true);
    if (process == nullptr || asProcess(process) == nullptr || reader.getError() != 0) {
        if (process) process->release();
        return nullptr;
    }
    setProcess(process);
    process->release();
    return held.get();
}

CmText PAudioProcessCommand::getName() const {
    if (auto* stored = dynamic_cast<FMemoryStream*>(held.get())) {
        stored->rewind();
        const std::unique_ptr<char[]> name = stored->readNewBuffer();
        return CmText(name ? name.get() : "");
    }
    const PClipProcess* process = asProcess(held.get());
    return CmText(process && process->getProcessName() ? process->getProcessName() : "");
}

void PAudioProcessCommand::discardUndoData() {
    PAudioCommand::discardUndoData();
    redoAudio.reset();
}

bool PAudioProcessCommand::canReapply() const {
    return const_cast<PAudioProcessCommand*>(this)->getProcess() != nullptr;
}

// ---- Do, undo, redo -------------------------------------------------------------------------

void PAudioProcessCommand::saveUndoAudio() {
    if (getState() == newState) undoAudio.reset();
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    // Up to the clip's end, so an edit that changes the length can be taken back whole.
    if (length > 0 && !undoAudio && cluster) undoAudio.reset(keepRange(start, clip->getFrameCount() - start));
}

bool PAudioProcessCommand::runProcess(PClipProcess* process) {
    PPool* pool = clip ? clip->getPool() : nullptr;
    if (pool == nullptr) return false;
    process->setRange(start, length);
    return process->runIntoFolder(pool->getProjectDirectory());
}

void PAudioProcessCommand::doIt() {
    PClipProcess* process = getProcess();
    if (process == nullptr || process->getRangeLength() <= 0 || clip == nullptr) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    setEditing(true);
    redoAudio.reset();
    saveUndoAudio();
    if (!runProcess(process)) {
        setFlag(keepForUndoFlag, false);
        setEditing(false);
        return;
    }
    lengthChange = process->getResultLength() - process->getRangeLength();
    overwrite = process->overwritesInPlace();
    refreshImageAfterDo();
    updateClip();
    if (process->getRangeStart() != start || process->getRangeLength() != length) setFlag(keepForUndoFlag, false);
    setEditing(false);
}

void PAudioProcessCommand::refreshImageAfterDo() {
    if (overwrite) {
        clip->buildImageRange(start, length + lengthChange);
    } else if (lengthChange != 0) {
        clip->updateImageRange(start, -length);
        clip->updateImageRange(start, length + lengthChange);
    } else {
        clip->buildImageRange(start, length);
    }
}

void PAudioProcessCommand::undoIt() {
    if (clip == nullptr || clip->getAudioCluster() == nullptr) return;
    setEditing(true);
    if (!redoAudio && undoAudio) redoAudio.reset(keepRange(start, length + lengthChange));
    if (lengthChange == 0)
        undoSameLength();
    else
        undoChangedLength();
    updateClip();
}

void PAudioProcessCommand::undoSameLength() {
    AudioCluster* cluster = clip->getAudioCluster();
    if (isReadable(undoAudio.get())) {
        cluster->replaceRange(start, length, undoAudio.get());
    } else {
        cluster->removeRange(start, length);
        restoreFromSourceFile(length);
    }
    clip->buildImageRange(start, length);
}

void PAudioProcessCommand::undoChangedLength() {
    AudioCluster* cluster = clip->getAudioCluster();
    const std::int64_t produced = length + lengthChange;
    if (cluster->removeRange(start, produced)) {
        if (!isReadable(undoAudio.get()))
            restoreFromSourceFile(length);
        else if (overwrite)
            cluster->insertRange(start, std::min(produced, undoAudio->getLength()), undoAudio.get());
        else
            cluster->insertRange(start, length, undoAudio.get());
    }
    if (overwrite) {
        clip->buildImageRange(start, produced);
    } else {
        clip->updateImageRange(start, -produced);
        clip->updateImageRange(start, length);
    }
}

void PAudioProcessCommand::redoIt() {
    if (!redoAudio) {
        undoAudio.reset();
        doIt();
        return;
    }
    if (clip == nullptr || clip->getAudioCluster() == nullptr) return;
    AudioCluster* cluster = clip->getAudioCluster();
    setEditing(true);
    if (lengthChange == 0) {
        cluster->replaceRange(start, length, redoAudio.get());
    } else if (overwrite) {
        cluster->replaceRange(start, length + lengthChange, redoAudio.get());
    } else if (cluster->removeRange(start, length)) {
        cluster->insertRange(start, length + lengthChange, redoAudio.get());
    }
    refreshImageAfterDo();
    updateClip();
}

std::int64_t PAudioProcessCommand::changedEnd(bool undoing) const {
    const std::int64_t rangeEnd = start + length;
    const std::int64_t resultEnd = rangeEnd + lengthChange;
    // Audio written over the clip from start changes the longer of both spans either way.
    if (overwrite) return std::max(rangeEnd, resultEnd);
    return undoing ? rangeEnd : resultEnd;
}

// ---- Storage --------------------------------------------------------------------------------

bool PAudioProcessCommand::writeTo(FArchive* archive) const {
    return PAudioCommand::writeTo(archive) && writeProcessBlock(archive);
}

bool PAudioProcessCommand::writeProcessBlock(FArchive* archive) const {
    if (auto* stored = dynamic_cast<FMemoryStream*>(held.get())) return stored->writeTo(archive);
    const PClipProcess* process = asProcess(held.get());
    if (process == nullptr) return false;
    const FSharedHolder<FMemoryStream> block(new FMemoryStream());
    const char* name = process->getProcessName();
    if (!block->writeCString(name && *name ? name : nullptr)) return false;
    FStreamArchive writer(block.get(), true);
    if (!writer.writeObject(held.get(), true) || writer.getError() != 0) return false;
    return block->writeTo(archive);
}

bool PAudioProcessCommand::readFrom(FArchive* archive) {
    const int version = archive->getVersion();
    if (!PAudioCommand::readFrom(archive)) return false;
    redoAudio.reset();
    held.reset();
    if (version >= clusterAfterStreamVersion) {
        FSharedHolder<FMemoryStream> block(new FMemoryStream());
        if (!block->readFrom(archive)) return false;
        held.reset(block.take());
        // Those versions kept produced audio here that no longer belongs to the command.
        if (version < storedProcessVersion) FArchive::discardRead(archive->readObject("AudioCluster", true));
        return archive->getError() == 0;
    }
    CmObject* process = archive->readObject("PAudioProcess", true);
    held.reset(process);
    if (PClipProcess* work = asProcess(process)) work->setClip(clip);
    CmObject* produced = archive->readObject("AudioCluster", true);
    auto* audio = dynamic_cast<AudioCluster*>(produced);
    if (produced && audio == nullptr) produced->release();
    redoAudio.reset(audio);
    return archive->getError() == 0;
}
