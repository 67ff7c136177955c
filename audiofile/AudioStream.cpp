#include "audiofile/AudioStream.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioStream, FShared, 0)

namespace {

FNPath* clonedPath(const FSharedHolder<FNPath>& path) {
    return path ? static_cast<FNPath*>(path->clone()) : nullptr;
}

}  // namespace

AudioStream::AudioStream(FNPath* newPath) {
    if (newPath) newPath->retain();
    path.reset(newPath);
}

AudioStream::AudioStream(const AudioStream& other) : FShared(other), path(clonedPath(other.path)) {
}

AudioStream& AudioStream::operator=(const AudioStream& other) {
    if (this != &other) path.reset(clonedPath(other.path));
    return *this;
}

AudioStream::~AudioStream() = default;

int AudioStream::release() {
    const int left = sharedCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool AudioStream::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("AudioStream")) return false;
    const FNPath* otherPath = static_cast<const AudioStream*>(other)->path.get();
    return path && otherPath && path->isEqual(otherPath);
}

bool AudioStream::readFrom(FArchive* archive) {
    streamFlags &= ~notArchived;
    path.reset(static_cast<FNPath*>(archive->readSharedObject("FNPath")));
    return archive->getError() == 0;
}

bool AudioStream::writeTo(FArchive* archive) const {
    streamFlags &= ~notArchived;
    archive->writeSharedObject(path.get());
    return archive->getError() == 0;
}

bool AudioStream::setPath(FNPath* newPath) {
    if (newPath == path.get()) return true;
    if (newPath) newPath->retain();
    path.reset(newPath);
    return true;
}

void AudioStream::setHeaderUpdatesSuppressed(bool suppressed) {
    setStreamFlag(headerUpdatesSuppressed, suppressed);
}

int AudioStream::getBitsPerSample() {
    const int channels = getChannelCount();
    if (channels < 1) return 0;
    return getFrameSize() / channels * 8;
}

void AudioStream::setStreamFlag(std::uint32_t flag, bool on) {
    if (on)
        streamFlags |= flag;
    else
        streamFlags &= ~flag;
}
