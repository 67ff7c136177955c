#include "audiofile/AudioCluster.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(AudioCluster, AudioStream, 0)

namespace {

constexpr std::int16_t sharesElements = 2;
constexpr std::int16_t ownsElements = 1;
// Each archived element takes at least this many bytes: a count can be checked against the bytes left.
constexpr std::int64_t smallestElement = 4;
constexpr std::uint8_t unsignedSilence = 128;
// Segment pieces are read for reading only, linearly: the cluster's own format decides.
constexpr std::uint32_t segmentReadFlags = 2;

bool readListHeader(FArchive* archive, std::int32_t& count) {
    FStream* stream = archive->getStream();
    std::int16_t mode = 0;
    if (!stream->readInt16(mode) || mode < 0 || mode > 2 || !stream->readInt32(count)) return false;
    const std::int64_t left = stream->remaining();
    return count >= 0 && left >= 0 && count <= left / smallestElement;
}

}  // namespace

AudioCluster::AudioCluster() = default;

AudioCluster::AudioCluster(FNPath* path) : AudioStream(path) {
    auto* file = new AudioFile(path);
    streams.emplace_back(file);
    segments.emplace_back(file, 0, file->getLength(), 0);
}

AudioCluster::AudioCluster(AudioStream* stream) : AudioStream(stream ? stream->getPath() : nullptr) {
    if (stream == nullptr) return;
    addStream(stream);
    segments.emplace_back(stream, 0, stream->getLength(), 0);
}

AudioCluster::AudioCluster(const AudioCluster& other) : AudioStream(other), segments(other.segments) {
    for (const auto& stream : other.streams) addStream(stream.get());
}

AudioCluster::~AudioCluster() {
    while (openCount > 0)
        if (!close()) break;
    clear();
}

// Streams

bool AudioCluster::holdsStream(const AudioStream* stream) const {
    return std::any_of(streams.begin(), streams.end(), [stream](const auto& held) { return held.get() == stream; });
}

void AudioCluster::addStream(AudioStream* stream) {
    if (stream == nullptr || holdsStream(stream)) return;
    stream->retain();
    streams.emplace_back(stream);
}

bool AudioCluster::isUsedBySegments(const AudioStream* stream) const {
    return std::any_of(segments.begin(), segments.end(),
                       [stream](const AClusterSegment& segment) { return segment.getStream() == stream; });
}

AudioFile* AudioCluster::getSourceFile() const {
    AudioStream* first = getFirstStream();
    return first ? first->asAudioFile() : nullptr;
}

AudioFile* AudioCluster::getAudioFileAt(int n) const {
    for (const auto& stream : streams)
        if (AudioFile* file = stream->asAudioFile(); file && n-- == 0) return file;
    return nullptr;
}

int AudioCluster::countAudioFiles() const {
    return static_cast<int>(std::count_if(streams.begin(), streams.end(),
                                          [](const auto& stream) { return stream->asAudioFile() != nullptr; }));
}

// Archive

bool AudioCluster::readFrom(FArchive* archive) {
    clear();
    position = 0;
    if (!AudioStream::readFrom(archive)) return false;
    std::int32_t count = 0;
    if (!readListHeader(archive, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        FSharedHolder<CmObject> stream(archive->readSharedObject("AudioStream"));
        if (!stream) return false;
        addStream(static_cast<AudioStream*>(stream.get()));
    }
    if (!readListHeader(archive, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        FSharedHolder<CmObject> segment(archive->readSharedObject("AClusterSegment"));
        if (!segment) return false;
        segments.push_back(*static_cast<AClusterSegment*>(segment.get()));
        if (!segments.back().isSilence() && !holdsStream(segments.back().getStream())) {
            segments.clear();
            return false;
        }
    }
    if (tiles()) return true;
    segments.clear();
    return false;
}

bool AudioCluster::writeTo(FArchive* archive) const {
    if (!AudioStream::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    if (!stream->writeInt16(sharesElements) || !stream->writeInt32(static_cast<std::int32_t>(streams.size())))
        return false;
    for (const auto& held : streams)
        if (!archive->writeSharedObject(held.get())) return false;
    if (!stream->writeInt16(ownsElements) || !stream->writeInt32(static_cast<std::int32_t>(segments.size())))
        return false;
    for (const AClusterSegment& segment : segments)
        if (!archive->writeSharedObject(&segment)) return false;
    return true;
}

bool AudioCluster::tiles() const {
    std::int64_t next = 0;
    for (const AClusterSegment& segment : segments) {
        if (segment.getClusterOffset() != next || segment.getLength() < 0) return false;
        next = segment.getEnd();
    }
    return true;
}

void AudioCluster::retile() {
    std::int64_t next = 0;
    for (AClusterSegment& segment : segments) {
        segment.setClusterOffset(next);
        next = segment.getEnd();
    }
}

// Validity

bool AudioCluster::isValid() const {
    // A single segment found running past its file's end is cut to it.
    return const_cast<AudioCluster*>(this)->checkValidity();
}

bool AudioCluster::checkValidity() {
    for (const AClusterSegment& segment : segments)
        if (segment.getStream() && !segment.getStream()->isValid()) return false;
    for (AClusterSegment& segment : segments) {
        if (segment.isSilence()) continue;
        const std::int64_t available = segment.getStream()->getLength();
        if (segment.getSourceOffset() + segment.getLength() <= available) continue;
        if (segments.size() > 1) return false;
        const std::int64_t cut = available - segment.getSourceOffset();
        if (cut < 0) return false;
        segment.setLength(cut);
    }
    return true;
}

void AudioCluster::fitSegmentsToFile(int n) {
    AudioFile* file = getAudioFileAt(n);
    if (file == nullptr || !file->isValid()) return;
    const std::int64_t available = file->getLength();
    for (AClusterSegment& segment : segments)
        if (segment.getStream() == file && segment.getSourceOffset() + segment.getLength() > available)
            segment.setLength(std::max<std::int64_t>(available - segment.getSourceOffset(), 0));
    retile();
    normalize();
}

bool AudioCluster::isSinglePlainFile() {
    AudioFile* source = getSourceFile();
    if (segments.size() > 1) return false;
    if (segments.empty()) return source == nullptr || source->getLength() == 0;
    const AClusterSegment& only = segments.front();
    if (only.isSilence()) return source == nullptr;
    return only.getStream() == source && only.getSourceOffset() == 0 && only.getLength() == source->getLength();
}

bool AudioCluster::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("AudioCluster")) return false;
    return hasSameContent(static_cast<const AudioCluster*>(other), 0, const_cast<AudioCluster*>(this)->getLength(),
                          false);
}

bool AudioCluster::hasSameContent(const AudioCluster* other, std::int64_t start, std::int64_t count,
                                  bool strict) const {
    if (start < 0) {
        count += start;
        start = 0;
    }
    if (count <= 0) return true;
    auto firstAt = [start](const Segments& list) {
        return std::find_if(list.begin(), list.end(),
                            [start](const AClusterSegment& segment) { return segment.getLastFrame() >= start; });
    };
    auto mine = firstAt(segments);
    auto theirs = firstAt(other->segments);
    std::int64_t reachedMine = 0;
    std::int64_t reachedTheirs = 0;
    const std::int64_t end = start + count;
    for (;; ++mine, ++theirs) {
        if (mine == segments.end() || theirs == other->segments.end())
            return mine == segments.end() && theirs == other->segments.end();
        AudioStream* a = mine->getStream();
        AudioStream* b = theirs->getStream();
        const bool sameStream = a == b || (!strict && a && b && a->isEqual(b));
        if (!sameStream) return false;
        if (mine->getSourceOffset() - mine->getClusterOffset() + reachedMine !=
            theirs->getSourceOffset() - theirs->getClusterOffset() + reachedTheirs)
            return false;
        if (mine->getEnd() >= end && theirs->getEnd() >= end) return true;
        reachedMine = mine->getEnd() - start;
        reachedTheirs = theirs->getEnd() - start;
    }
}

// Stream operations

bool AudioCluster::setPath(FNPath* newPath) {
    if (AudioFile* source = getSourceFile()) {
        const bool wasValid = source->isValid();
        source->setPath(newPath);
        if (segments.size() == 1 && segments.front().getSourceOffset() == 0 && segments.front().getLength() == 0 &&
            !wasValid && source->isValid())
            segments.front().setLength(source->getLength());
    }
    AudioStream::setPath(newPath);
    return true;
}

bool AudioCluster::create() {
    if (openCount >= 1 || streams.size() > 1 || streams.empty()) return false;
    if (!streams.front()->create()) return false;
    openCount = 1;
    return true;
}

bool AudioCluster::open(int mode) {
    FLockHolder hold(clusterLock);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i]->open(mode)) continue;
        while (i-- > 0) streams[i]->close();
        return false;
    }
    position = 0;
    ++openCount;
    return true;
}

bool AudioCluster::close() {
    FLockHolder hold(clusterLock);
    for (const auto& stream : streams)
        if (!stream->close()) return false;
    if (openCount > 0) --openCount;
    return true;
}

bool AudioCluster::remove() {
    bool removed = true;
    for (const auto& stream : streams)
        if (AudioFile* file = stream->asAudioFile()) removed = file->remove() && removed;
    return removed;
}

void AudioCluster::setHeaderUpdatesSuppressed(bool suppressed) {
    AudioFile* source = getSourceFile();
    if (source == nullptr) return;
    source->setHeaderUpdatesSuppressed(suppressed);
    if (!suppressed) syncFirstSegmentLength();
}

bool AudioCluster::areHeaderUpdatesSuppressed() const {
    const AudioFile* source = getSourceFile();
    return source && source->areHeaderUpdatesSuppressed();
}

// A recorded file's final length reaches the cluster once its header is written again.
void AudioCluster::syncFirstSegmentLength() {
    AudioFile* source = getSourceFile();
    if (source && !segments.empty()) segments.front().setLength(source->getLength());
}

bool AudioCluster::isWriteProtected() {
    if (segments.size() > 1) return true;
    AudioFile* source = getSourceFile();
    return source && source->isWriteProtected();
}

int AudioCluster::getChannelLayout() {
    return streams.empty() ? AudioStream::getChannelLayout() : getFirstStream()->getChannelLayout();
}
int AudioCluster::getFrameSize() {
    return streams.empty() ? AudioStream::getFrameSize() : getFirstStream()->getFrameSize();
}
bool AudioCluster::isByteSwapped() {
    return streams.empty() ? AudioStream::isByteSwapped() : getFirstStream()->isByteSwapped();
}
int AudioCluster::getChannelCount() {
    return streams.empty() ? AudioStream::getChannelCount() : getFirstStream()->getChannelCount();
}
float AudioCluster::getSampleRate() {
    return streams.empty() ? AudioStream::getSampleRate() : getFirstStream()->getSampleRate();
}
int AudioCluster::getSampleType() {
    return streams.empty() ? AudioStream::getSampleType() : getFirstStream()->getSampleType();
}
int AudioCluster::getBitsPerSample() {
    return streams.empty() ? AudioStream::getBitsPerSample() : getFirstStream()->getBitsPerSample();
}

std::int64_t AudioCluster::getLength() {
    std::int64_t length = 0;
    for (const AClusterSegment& segment : segments) length += segment.getLength();
    return length;
}

bool AudioCluster::setLength(std::int64_t frames) {
    if (segments.size() > 1) return false;
    if (!segments.empty()) segments.front().setLength(frames);
    return !streams.empty() && getFirstStream()->setLength(frames);
}

std::int64_t AudioCluster::seek(std::int64_t frame) {
    position = frame;
    return frame;
}

int AudioCluster::silenceByte() {
    return getSampleType() == unsignedSamples && getBitsPerSample() == 8 ? unsignedSilence : 0;
}

// Reading and writing

std::int64_t AudioCluster::readFrames(std::int64_t count, void* buffer) {
    if (count < 0) return -1;
    const int frameSize = getFrameSize();
    const int silence = silenceByte();
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t start = position;
    std::int64_t delivered = 0;
    if (start < 0) {
        delivered = std::min(count, -start);
        std::memset(out, silence, static_cast<std::size_t>(delivered * frameSize));
        if (start + delivered < 0) {
            position += delivered;
            return delivered;
        }
    }
    bool dataEnded = false;
    for (std::size_t i = 0; i < segments.size() && delivered < count && !dataEnded; ++i) {
        AClusterSegment& segment = segments[i];
        if (segment.getLastFrame() < start) continue;
        const std::int64_t cur = start + delivered;
        std::int64_t n = std::min(count - delivered, segment.getEnd() - cur);
        if (n <= 0) continue;
        std::uint8_t* piece = out + delivered * frameSize;
        if (segment.isSilence())
            std::memset(piece, silence, static_cast<std::size_t>(n * frameSize));
        else
            n = readSegment(segment, cur, n, piece, i + 1 == segments.size(), dataEnded);
        if (n < 0) return -1;
        delivered += n;
    }
    if (!dataEnded && delivered < count) {
        std::memset(out + delivered * frameSize, silence, static_cast<std::size_t>((count - delivered) * frameSize));
        delivered = count;
    }
    position = start + delivered;
    return delivered;
}

// A piece of a stream segment, through an accessor that shows it in the
// cluster's format. A last segment whose file turned out shorter is cut to the
// data there is; any other short piece is an error.
std::int64_t AudioCluster::readSegment(AClusterSegment& segment, std::int64_t cur, std::int64_t n, std::uint8_t* out,
                                       bool lastSegment, bool& dataEnded) {
    AudioAccessor accessor(segment.getStream(), segmentReadFlags, false);
    if (!accessor.isValid()) return -1;
    accessor.setFormatFrom(this, true);
    accessor.setPosition(segment.sourceFrameOf(cur));
    const std::int64_t got = accessor.readFrames(n, out);
    if (got == n) return n;
    if (!lastSegment || got < 0) return -1;
    segment.setLength(accessor.getPosition() - segment.getSourceOffset());
    dataEnded = true;
    return got;
}

std::int64_t AudioCluster::writeFrames(std::int64_t count, const void* buffer) {
    if (segments.size() > 1 || streams.empty()) return -1;
    AudioStream* first = getFirstStream();
    if (first->tell() != position && first->seek(position) != position) return -1;
    const std::int64_t written = first->writeFrames(count, buffer);
    if (written > 0) {
        position += written;
        if (!segments.empty() && position > segments.front().getLength()) segments.front().setLength(position);
    }
    return written;
}

// Queries

const AClusterSegment* AudioCluster::segmentAt(std::int64_t frame) const {
    for (const AClusterSegment& segment : segments)
        if (!segment.isSilence() && (frame <= 0 || segment.getLastFrame() >= frame)) return &segment;
    return nullptr;
}

const AClusterSegment* AudioCluster::nextStreamSegment(const AClusterSegment* segment) const {
    if (segment == nullptr || segments.empty()) return nullptr;
    const AClusterSegment* end = segments.data() + segments.size();
    if (segment < segments.data() || segment >= end) return nullptr;
    for (const AClusterSegment* next = segment + 1; next < end; ++next)
        if (!next->isSilence()) return next;
    return nullptr;
}

void AudioCluster::collectSegments(std::vector<AClusterSegment>& list, std::int64_t firstFrame,
                                   std::int64_t lastFrame) const {
    for (const AClusterSegment& segment : segments) {
        if (segment.getEnd() <= firstFrame) continue;
        if (segment.getClusterOffset() > lastFrame) break;
        list.push_back(segment);
    }
}

// Housekeeping

void AudioCluster::removeUnusedFiles() {
    for (std::size_t i = streams.size(); i-- > 1;) {
        AudioStream* stream = streams[i].get();
        AudioFile* file = stream->asAudioFile();
        if (file == nullptr || isUsedBySegments(stream)) continue;
        // Only a file the program made as a temporary file may go from disk, never a user's.
        if (file->getRefCount() == 1 && (file->getStreamFlags() & notArchived) && file->isTemporary()) file->remove();
        streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AudioCluster::clear() {
    removeUnusedFiles();
    segments.clear();
    streams.clear();
}
