#include "audiofile/AudioFile.h"

#include "audiofile/AudioFileHandler.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(AudioFile, AudioStream, 0)

namespace {

constexpr int frameSizeWithoutHandler = 2;

int wholeBytes(int bits) {
    return (bits + 7) / 8;
}

}  // namespace

AudioFile::AudioFile() = default;

AudioFile::AudioFile(FNPath* path) : AudioStream(path) {
    selectHandler();
}

AudioFile::AudioFile(const AudioFile& other)
    : AudioStream(other),
      status(static_cast<std::uint16_t>(other.getStatus() & ~(headerDirty | loading))),
      length(other.length),
      dataOffset(other.dataOffset),
      byteSwapped(other.byteSwapped),
      regionLimit(other.regionLimit),
      regions(other.regions),
      sampleRate(other.sampleRate),
      bitsPerSample(other.bitsPerSample),
      frameSize(other.frameSize),
      sampleType(other.sampleType),
      channelLayout(other.channelLayout),
      channelCount(other.channelCount) {
    for (const auto& attribute : other.attributes) attributes.push_back(std::make_unique<AudioAttribute>(*attribute));
    // Only the source may delete the file it names.
    status &= ~deleteOnDestroy;
    if (path) selectHandler();
    // A new handler sets the limit of an empty file; the copy keeps the source's.
    regionLimit = other.regionLimit;
}

AudioFile::~AudioFile() {
    if (openCount > 0) closeCompletely();
    destroyHandler();
    if (hasStatus(deleteOnDestroy) && !hasStatus(openFailed) && path) FFileSystem::getCurrent()->deleteFile(path.get());
}

bool AudioFile::isValid() const {
    // The test may read the header; what it learns is kept as the file's format.
    return const_cast<AudioFile*>(this)->checkValidity();
}

bool AudioFile::checkValidity() {
    if (path && !path->isAbsolute()) return false;
    if (hasStatus(openFailed) && !(path && FFileSystem::getCurrent()->exists(path.get()))) return false;
    setStatus(openFailed, false);
    if (!handler && !selectHandler()) return false;
    if (!ensureFormat()) return false;
    return frameSize > 0 && bitsPerSample >= 8;
}

bool AudioFile::readFrom(FArchive* archive) {
    if (openCount > 0) close();
    destroyHandler();
    status = 0;
    FStream* stream = archive->getStream();
    std::int16_t bits = 0;
    std::int16_t size = 0;
    std::int16_t channels = 0;
    float rate = 0.0f;
    if (!stream->readInt64(length) || !stream->readInt16(bits) || !stream->readInt16(size) ||
        !stream->readInt16(channels) || !stream->readFloat(rate))
        return false;
    bitsPerSample = bits;
    frameSize = size;
    channelCount = channels;
    sampleRate = rate;
    if (!AudioStream::readFrom(archive)) return false;
    if (selectHandler()) ensureFormat();
    return true;
}

bool AudioFile::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const bool written = stream->writeInt64(length) && stream->writeInt16(static_cast<std::int16_t>(bitsPerSample)) &&
                         stream->writeInt16(static_cast<std::int16_t>(frameSize)) &&
                         stream->writeInt16(static_cast<std::int16_t>(channelCount)) && stream->writeFloat(sampleRate);
    return written && AudioStream::writeTo(archive);
}

bool AudioFile::setPath(FNPath* newPath) {
    AudioStream::setPath(newPath);
    selectHandler();
    setStatus(headerRead, false);
    return true;
}

bool AudioFile::selectHandler() {
    destroyHandler();
    if (!path) return false;
    for (int i = 0; i < audioFileHandlerCount(); ++i) {
        const AMetaHandler* entry = audioFileHandlerAt(i);
        if (!audioFileHandlerAccepts(entry, path.get()) || entry->getFactory() == nullptr) continue;
        AudioFileHandler* made = entry->getFactory()(this);
        if (made == nullptr) continue;
        if (path->getFileType().getDescriptionText().isEmpty()) path->setFileType(&entry->getFileType());
        setStreamFlag(writeProtected, !entry->hasFlags(AMetaHandler::canWrite));
        handler.reset(made);
        return true;
    }
    return false;
}

void AudioFile::destroyHandler() {
    handler.reset();
}

bool AudioFile::create() {
    if (!handler) return false;
    if (openCount > 0) return true;
    setStatus(headerRead, true);
    recomputeFrameSize();
    if (!handler->create()) return false;
    openCount = 1;
    return true;
}

bool AudioFile::open(int mode) {
    if (!handler) return false;
    if (isWriteProtected() && mode == openReadWrite) return false;
    FLockHolder hold(fileLock);
    setStatus(openFailed, false);
    if (++openCount > 1) return true;
    if (handler->open(AudioFileHandler::accessFlagsForMode(mode))) {
        setStatus(headerRead, true);
        setStatus(headerDirty, false);
        recomputeFrameSize();
        return true;
    }
    setStatus(openFailed, true);
    --openCount;
    if (handler->isDetached()) destroyHandler();
    return false;
}

bool AudioFile::close() {
    if (!handler) return false;
    FLockHolder hold(fileLock);
    if (openCount != 0 || handler->hasStream()) {
        flushHeader(false);
        if (--openCount <= 0) {
            handler->close();
            openCount = 0;
        }
    }
    return true;
}

void AudioFile::closeCompletely() {
    openCount = 1;
    close();
}

bool AudioFile::remove() {
    if (openCount > 0) closeCompletely();
    if (!path) return false;
    FFileSystem* files = FFileSystem::getCurrent();
    return files->deleteFile(path.get()) || !files->exists(path.get());
}

std::int64_t AudioFile::readFrames(std::int64_t count, void* buffer) {
    if (!handler || openCount <= 0) return -1;
    return handler->readFrames(count, buffer);
}

std::int64_t AudioFile::writeFrames(std::int64_t count, const void* buffer) {
    if (!handler || openCount <= 0 || isWriteProtected()) return -1;
    setStatus(headerDirty, true);
    return handler->writeFrames(count, buffer);
}

std::int64_t AudioFile::seek(std::int64_t frame) {
    return handler ? handler->seek(frame) : -1;
}

std::int64_t AudioFile::tell() {
    return handler ? handler->tell() : -1;
}

int AudioFile::getFrameSize() {
    ensureFormat();
    return handler ? frameSize : frameSizeWithoutHandler;
}

bool AudioFile::isByteSwapped() {
    ensureFormat();
    return handler ? byteSwapped : false;
}

int AudioFile::getChannelCount() {
    ensureFormat();
    return handler ? channelCount : 1;
}

float AudioFile::getSampleRate() {
    ensureFormat();
    return handler ? sampleRate : defaultSampleRate;
}

std::int64_t AudioFile::getLength() {
    ensureFormat();
    return handler ? length : 0;
}

int AudioFile::getSampleType() {
    ensureFormat();
    return handler ? sampleType : signedSamples;
}

int AudioFile::getBitsPerSample() {
    ensureFormat();
    return bitsPerSample;
}

bool AudioFile::setLength(std::int64_t frames) {
    if (frames == length) return true;
    length = frames;
    markDirtyUnlessLoading();
    return true;
}

void AudioFile::setSampleRate(float rate) {
    if (rate == sampleRate) return;
    sampleRate = rate;
    markDirtyUnlessLoading();
}

void AudioFile::setBitsPerSample(int bits) {
    const bool changed = bits != bitsPerSample;
    bitsPerSample = bits;
    recomputeFrameSize();
    if (changed) markDirtyUnlessLoading();
}

void AudioFile::setChannelCount(int channels) {
    const bool changed = channels != channelCount;
    channelCount = channels;
    recomputeFrameSize();
    if (changed) markDirtyUnlessLoading();
}

void AudioFile::setSampleType(int type) {
    sampleType = type;
}

// Written only when it changes: every first open recomputes it while other
// threads may be reading the format.
void AudioFile::recomputeFrameSize() {
    const int size = channelCount * wholeBytes(bitsPerSample);
    if (frameSize != size) frameSize = size;
}

void AudioFile::markDirtyUnlessLoading() {
    if (!hasStatus(loading)) setStatus(headerDirty, true);
}

void AudioFile::setStatus(std::uint16_t bits, bool on) {
    if (on)
        status |= bits;
    else
        status &= static_cast<std::uint16_t>(~bits);
}

bool AudioFile::ensureFormat() {
    if (!handler || hasStatus(openFailed)) return false;
    if (hasStatus(loading) || hasStatus(headerRead)) return true;
    if (!open(openRead)) return false;
    close();
    recomputeFrameSize();
    return true;
}

bool AudioFile::flushHeader(bool force) {
    if (!handler) return false;
    if (areHeaderUpdatesSuppressed() && !force) return false;
    FLockHolder hold(fileLock);
    if (!hasStatus(headerDirty) && !force) return false;
    handler->updateHeader();
    setStatus(headerDirty, false);
    return true;
}

void AudioFile::copyFormat(AudioStream* other) {
    sampleRate = other->getSampleRate();
    bitsPerSample = other->getBitsPerSample();
    frameSize = other->getFrameSize();
    sampleType = other->getSampleType();
    channelLayout = other->getChannelLayout();
    channelCount = other->getChannelCount();
    AudioFile* otherFile = other->asAudioFile();
    if (otherFile == nullptr) return;
    if (!handler) selectHandler();
    if (otherFile->getRegionCount() > 0) {
        regionLimit = otherFile->regionLimit;
        if (otherFile != this) regions = otherFile->regions;
    }
    if (otherFile == this) return;
    attributes.clear();
    if (handler && !otherFile->attributes.empty()) handler->takeAttributes(otherFile->attributes);
}

std::int64_t AudioFile::getDataOffset() {
    ensureFormat();
    return dataOffset;
}

std::int64_t AudioFile::refreshLength() {
    if (!handler) return 0;
    handler->updateLength();
    return length;
}

const FFileType* AudioFile::getFileType() const {
    return path ? &path->getFileType() : nullptr;
}

bool AudioFile::getChannelSuffix(int channel, CmText& text) {
    return ensureFormat() && handler->getChannelSuffix(channel, text);
}

float AudioFile::getBitRate() {
    return ensureFormat() ? handler->getBitRate() : 0.0f;
}

bool AudioFile::isCoded() {
    return ensureFormat() && handler->isCoded();
}

bool AudioFile::hasPlainSamples() {
    return handler && ensureFormat() && !hasStatus(codedData);
}

// Attributes

int AudioFile::indexOfAttribute(const char* name) const {
    const char* key = name ? name : "";
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i]->hasName(key)) return static_cast<int>(i);
    return -1;
}

AudioAttribute* AudioFile::findAttribute(const char* name) {
    ensureFormat();
    const int index = indexOfAttribute(name);
    return index < 0 ? nullptr : attributes[static_cast<std::size_t>(index)].get();
}

CmObject* AudioFile::getObjectAttribute(const char* name) {
    const AudioAttribute* attribute = findAttribute(name);
    return attribute ? attribute->getObject() : nullptr;
}

bool AudioFile::getIntAttribute(const char* name, std::int32_t& value) {
    const AudioAttribute* attribute = findAttribute(name);
    if (attribute == nullptr || attribute->getType() != AudioAttribute::intType) return false;
    value = attribute->getInt();
    return true;
}

bool AudioFile::getDoubleAttribute(const char* name, double& value) {
    const AudioAttribute* attribute = findAttribute(name);
    if (attribute == nullptr || attribute->getType() != AudioAttribute::doubleType) return false;
    value = attribute->getDouble();
    return true;
}

template <class Change>
bool AudioFile::changeAttributes(Change change) {
    // The header is read first: reading it later would replace what changes now.
    ensureFormat();
    const bool wasLoading = hasStatus(loading);
    setStatus(loading, true);
    const bool changed = change();
    if (!wasLoading) {
        if (changed) setStatus(headerDirty, true);
        setStatus(loading, false);
    }
    return changed;
}

void AudioFile::setIntAttribute(const char* name, std::int32_t value) {
    changeAttributes([&] {
        AudioAttribute* attribute = findAttribute(name);
        if (attribute == nullptr) {
            attributes.push_back(std::make_unique<AudioAttribute>(name, value));
            return true;
        }
        if (attribute->getInt() == value) return false;
        attribute->setInt(value);
        return true;
    });
}

void AudioFile::setDoubleAttribute(const char* name, double value) {
    changeAttributes([&] {
        AudioAttribute* attribute = findAttribute(name);
        if (attribute == nullptr) {
            attributes.push_back(std::make_unique<AudioAttribute>(name, value));
            return true;
        }
        if (attribute->getDouble() == value) return false;
        attribute->setDouble(value);
        return true;
    });
}

bool AudioFile::setObjectAttribute(const char* name, CmObject* object) {
    if (object == nullptr) return removeAttribute(name);
    return changeAttributes([&] {
        AudioAttribute* attribute = findAttribute(name);
        if (attribute == nullptr)
            attributes.push_back(std::make_unique<AudioAttribute>(name, object));
        else
            attribute->setObject(object);
        return true;
    });
}

bool AudioFile::removeAttribute(const char* name) {
    return changeAttributes([&] {
        const int index = indexOfAttribute(name);
        if (index < 0) return false;
        attributes.erase(attributes.begin() + index);
        return true;
    });
}

bool AudioFile::addAttribute(AudioAttribute* attribute) {
    if (attribute == nullptr) return false;
    return changeAttributes([&] {
        const int index = indexOfAttribute(attribute->getName().getChars());
        if (index >= 0) attributes.erase(attributes.begin() + index);
        attributes.emplace_back(attribute);
        return true;
    });
}

// Regions

int AudioFile::getRegionCount() {
    ensureFormat();
    return static_cast<int>(regions.size() / 2);
}

int AudioFile::storedPairOfRegion(int n) const {
    return hasStatus(firstRegionTwice) && n >= 1 ? n + 1 : n;
}

bool AudioFile::getRegion(int n, std::int64_t& start, std::int64_t& end) {
    if (!supportsRegions() || n < 0) return false;
    const int pair = storedPairOfRegion(n);
    if (pair >= getRegionCount()) return false;
    start = regions[static_cast<std::size_t>(pair) * 2];
    end = regions[static_cast<std::size_t>(pair) * 2 + 1];
    return true;
}

void AudioFile::writeRegionValue(std::size_t index, std::int64_t value) {
    if (regions[index] == value) return;
    regions[index] = value;
    // The second copy of region 0 follows the first.
    if (hasStatus(firstRegionTwice) && index < 2 && regions.size() >= 4) regions[index + 2] = value;
    markDirtyUnlessLoading();
}

bool AudioFile::setRegion(int n, std::int64_t start, std::int64_t end) {
    if (n < 0) return false;
    const int pair = storedPairOfRegion(n);
    if (pair >= getRegionCount()) return false;
    writeRegionValue(static_cast<std::size_t>(pair) * 2, start);
    writeRegionValue(static_cast<std::size_t>(pair) * 2 + 1, end);
    return true;
}

bool AudioFile::addRegion(std::int64_t start, std::int64_t end) {
    const int count = getRegionCount();
    if (count >= regionLimit) return false;
    regions.push_back(start);
    regions.push_back(end);
    if (hasStatus(firstRegionTwice) && count == 0) {
        regions.push_back(start);
        regions.push_back(end);
    }
    markDirtyUnlessLoading();
    return true;
}

bool AudioFile::removeRegion(int n) {
    if (n < 0 || n >= getRegionCount()) return false;
    const auto first = regions.begin() + static_cast<std::ptrdiff_t>(n) * 2;
    regions.erase(first, first + 2);
    return true;
}

bool AudioFile::removeRegionByBounds(std::int64_t start, std::int64_t end) {
    const int count = getRegionCount();
    for (int n = 0; n < count; ++n)
        if (regions[static_cast<std::size_t>(n) * 2] == start && regions[static_cast<std::size_t>(n) * 2 + 1] == end)
            return removeRegion(n);
    return false;
}
