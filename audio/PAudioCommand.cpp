#include "audio/PAudioCommand.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioEditFiles.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <limits>

TARVEX_DEFINE_CLASS_NO_FACTORY(PAudioCommand, MCommand, 0)

bool PAudioCommand::rewritingHistory = false;

namespace {

bool fitsStoredForm(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

PAudioCommand::PAudioCommand(PAudioClip* clip, std::int64_t start, std::int64_t length)
    : clip(clip), start(start), length(length) {
}

PAudioCommand::PAudioCommand(const PAudioCommand& other)
    : MCommand(other),
      clip(other.clip),
      start(other.start),
      length(other.length),
      lengthChange(other.lengthChange),
      overwrite(other.overwrite) {
    if (other.undoAudio) {
        other.undoAudio->retain();
        undoAudio.reset(other.undoAudio.get());
    }
    if (other.projectFolder) {
        other.projectFolder->retain();
        projectFolder.reset(other.projectFolder.get());
    }
}

PAudioCommand::~PAudioCommand() {
    releaseKeptAudio(undoAudio);
}

void PAudioCommand::releaseKeptAudio(FSharedHolder<AudioCluster>& audio) {
    if (clip == nullptr) {
        audio.reset();
        return;
    }
    PAudioEditFiles::releaseKeptAudio(audio, projectFolder.get());
}

void PAudioCommand::getAffectedObjects(NodeList* nodes, EventList*) const {
    if (nodes && clip) nodes->push_back(clip);
}

void PAudioCommand::discardUndoData() {
    setState(newState);
    undoAudio.reset();
}

void PAudioCommand::undoInHistory() {
    setState(doneState);
    undoIt();
    setState(newState);
}

// ---- Shared bookkeeping ---------------------------------------------------------------------

void PAudioCommand::setEditing(bool on) {
    if (clip) clip->setMediaFlag(PAudioClip::beingEditedFlag, on);
}

void PAudioCommand::updateClip() {
    if (clip == nullptr) return;
    setEditing(false);
    if (FNPath* folder = clip->getProjectFolder()) {
        folder->retain();
        projectFolder.reset(folder);
    }
    const bool undoing = getState() == doneState;
    const std::int64_t end = changedEnd(undoing);
    clip->extendRange(static_cast<double>(start), static_cast<double>(end), true);
    if (rewritingHistory) {
        clip->setChangeFlag(PAudioClip::samplesChanged, true);
        if (lengthChange != 0) clip->setChangeFlag(PAudioClip::lengthChanged, true);
        return;
    }
    recordInHistory(undoing);
    clip->setChangeFlag(PAudioClip::historyChanged | PAudioClip::samplesChanged, true);
    clip->updateEditPositions();
    clip->deleteUnusedEditFiles();
    if (lengthChange != 0) clip->setChangeFlag(PAudioClip::lengthChanged, true);
    clip->changed(1);
}

std::int64_t PAudioCommand::changedEnd(bool undoing) const {
    return (overwrite != undoing) ? start + length + lengthChange : start + length;
}

void PAudioCommand::recordInHistory(bool undoing) {
    if (undoing)
        clip->removeEditEntryOf(this);
    else
        clip->addEditEntry(new PAudioEditData(this));
}

AudioCluster* PAudioCommand::keepRange(std::int64_t from, std::int64_t count) const {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    return cluster ? cluster->createSubCluster(from, count) : nullptr;
}

// Undo audio whose files were lost (deleted edit files) must not be spliced back.
bool PAudioCommand::isReadable(const AudioCluster* audio) {
    if (audio == nullptr || !audio->isValid()) return false;
    FFileSystem* files = FFileSystem::getCurrent();
    for (int n = 0; n < audio->getStreamCount(); ++n) {
        AudioFile* file = audio->getStreamAt(n)->asAudioFile();
        if (file && file->getPath() && !files->exists(file->getPath())) return false;
    }
    return true;
}

void PAudioCommand::restoreFromSourceFile(std::int64_t count) {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    AudioStream* source = cluster ? cluster->getFirstStream() : nullptr;
    if (source == nullptr || count <= 0) return;
    const FSharedHolder<AudioCluster> whole(new AudioCluster(source));
    if (start > 0) whole->removeRange(0, start);
    cluster->insertRange(start, count, whole.get());
}

// ---- Storage --------------------------------------------------------------------------------

bool PAudioCommand::writeTo(FArchive* archive) const {
    // The stored form has 32-bit frames; a command it cannot hold is not written.
    if (!fitsStoredForm(start) || !fitsStoredForm(length) || !fitsStoredForm(lengthChange)) return false;
    FStream* stream = archive->getStream();
    // The clip stores its commands inside itself and gives itself to them when it
    // is read back; a reference to the clip being read would be a cycle the archive refuses.
    return archive->writeObject(nullptr, true) && archive->writeObject(undoAudio.get(), true) &&
           stream->writeInt32(static_cast<std::int32_t>(start)) &&
           stream->writeInt32(static_cast<std::int32_t>(length)) &&
           stream->writeInt32(static_cast<std::int32_t>(lengthChange)) && archive->getError() == 0;
}

bool PAudioCommand::readFrom(FArchive* archive) {
    CmObject* storedClip = archive->readObject("PAudioClip", true);
    clip = dynamic_cast<PAudioClip*>(storedClip);
    // The clip owns the command; the reference the archive hands out is not kept.
    if (storedClip) storedClip->release();
    if (archive->getError() != 0) return false;
    CmObject* storedAudio = archive->readObject("AudioCluster", true);
    auto* audio = dynamic_cast<AudioCluster*>(storedAudio);
    if (storedAudio && audio == nullptr) storedAudio->release();
    undoAudio.reset(audio);
    FStream* stream = archive->getStream();
    std::int32_t values[3] {};
    if (!stream->readInt32s(values, 3)) return false;
    start = values[0];
    length = values[1];
    lengthChange = values[2];
    overwrite = false;
    return archive->getError() == 0;
}
