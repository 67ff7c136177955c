#include "audio/PAudioReplaceCommand.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <limits>
#include <memory>

TARVEX_DEFINE_CLASS(PAudioReplaceCommand, PAudioCommand, 0)

PAudioReplaceCommand::PAudioReplaceCommand(PAudioClip* clip, std::int64_t start, std::int64_t removedLength,
                                           std::int64_t insertedLength, AudioCluster* insertedAudio)
    : PAudioCommand(clip, start, insertedLength), insertedAudio(insertedAudio), removedLength(removedLength) {
}

PAudioReplaceCommand::PAudioReplaceCommand(const PAudioReplaceCommand& other)
    : PAudioCommand(other), removedLength(other.removedLength), name(other.name) {
    if (other.insertedAudio) other.insertedAudio->retain();
    insertedAudio.reset(other.insertedAudio.get());
}

PAudioReplaceCommand::~PAudioReplaceCommand() {
    releaseKeptAudio(insertedAudio);
}

bool PAudioReplaceCommand::canReapply() const {
    return length == 0 || (insertedAudio && insertedAudio->isValid());
}

void PAudioReplaceCommand::doIt() {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    if (cluster == nullptr) return;
    setEditing(true);
    if (removedLength > 0) {
        if (getState() == newState) undoAudio.reset();
        if (!undoAudio) undoAudio.reset(keepRange(start, removedLength));
        cluster->removeRange(start, removedLength);
        clip->updateImageRange(start, -removedLength);
    }
    if (length > 0) {
        cluster->insertRange(start, length, insertedAudio.get());
        clip->updateImageRange(start, length);
    }
    lengthChange = length - removedLength;
    updateClip();
}

void PAudioReplaceCommand::undoIt() {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    if (cluster == nullptr) return;
    setEditing(true);
    if (length > 0) {
        cluster->removeRange(start, length);
        clip->updateImageRange(start, -length);
    }
    if (removedLength > 0) {
        if (isReadable(undoAudio.get()))
            cluster->insertRange(start, removedLength, undoAudio.get());
        else
            restoreFromSourceFile(removedLength);
        clip->updateImageRange(start, removedLength);
    }
    lengthChange = removedLength - length;
    updateClip();
}

bool PAudioReplaceCommand::writeTo(FArchive* archive) const {
    if (removedLength > std::numeric_limits<std::int32_t>::max()) return false;
    FStream* stream = archive->getStream();
    return PAudioCommand::writeTo(archive) && archive->writeObject(insertedAudio.get(), true) &&
           stream->writeInt32(static_cast<std::int32_t>(removedLength)) &&
           stream->writeCString(name.isEmpty() ? nullptr : name.getChars()) && archive->getError() == 0;
}

bool PAudioReplaceCommand::readFrom(FArchive* archive) {
    if (!PAudioCommand::readFrom(archive)) return false;
    CmObject* stored = archive->readObject("AudioCluster", true);
    auto* audio = dynamic_cast<AudioCluster*>(stored);
    if (stored && audio == nullptr) stored->release();
    insertedAudio.reset(audio);
    std::int32_t removed = 0;
    if (!archive->getStream()->readInt32(removed)) return false;
    removedLength = removed;
    std::int32_t nameBytes = 0;
    FStream* stream = archive->getStream();
    const std::int64_t at = stream->tell();
    if (!stream->readInt32(nameBytes)) return false;
    stream->seek(at, 0);
    const std::unique_ptr<char[]> text = stream->readNewBuffer();
    // A name count the stream cannot hold is an error, not an empty name.
    if (nameBytes > 0 && !text) return false;
    name = text ? text.get() : "";
    return archive->getError() == 0;
}
