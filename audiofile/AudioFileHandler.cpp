#include "audiofile/AudioFileHandler.h"

#include "audiofile/AudioFile.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <climits>
#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioFileHandler, FShared, 0)

namespace {

constexpr int createAccess = AudioFileHandler::accessRead | AudioFileHandler::accessWrite |
                             AudioFileHandler::shareRead | AudioFileHandler::shareWrite;

// The largest transfer one stream call takes, in whole frames.
std::int64_t largestTransfer(int frameSize) {
    return static_cast<std::int64_t>(INT_MAX / frameSize) * frameSize;
}

}  // namespace

bool AudioFileHandler::isStoredSampleFormat(int bitsPerSample, bool floats) {
    if (floats) return bitsPerSample == 32;
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

int AudioFileHandler::accessFlagsForMode(int mode) {
    switch (mode) {
    case AudioStream::openRead: return accessRead | shareRead;
    case AudioStream::openReadExclusive: return accessRead;
    case AudioStream::openReadShared: return accessRead | shareRead | shareWrite;
    case AudioStream::openReadWrite: return createAccess;
    default: return 0;
    }
}

AudioFileHandler::AudioFileHandler(AudioFile* file) : file(file) {
}

AudioFileHandler::~AudioFileHandler() {
    closeStream();
}

bool AudioFileHandler::openStream(int accessFlags) {
    closeStream();
    FNPath* path = file->getPath();
    if (path == nullptr) return false;
    stream = FFileSystem::getCurrent()->openFile(path, accessFlags);
    if (stream == nullptr) return false;
    if (stream->getSize() <= 0) {
        closeStream();
        return false;
    }
    return true;
}

void AudioFileHandler::closeStream() {
    if (stream == nullptr) return;
    FFileSystem::getCurrent()->closeFile(stream);
    stream = nullptr;
}

bool AudioFileHandler::updateOnWritingStream(const std::function<bool()>& update) {
    FFileStream* readingStream = nullptr;
    if (stream && !(stream->getOpenFlags() & FFileStream::writeAccess)) readingStream = std::exchange(stream, nullptr);
    const bool openedHere = stream == nullptr;
    if (openedHere && !openStream(accessFlagsForMode(AudioStream::openReadWrite))) {
        stream = readingStream;
        return false;
    }
    const bool updated = update();
    if (openedHere) closeStream();
    if (readingStream) stream = readingStream;
    return updated;
}

bool AudioFileHandler::open(int accessFlags) {
    if (!openStream(accessFlags)) return false;
    file->setStatus(AudioFile::loading, true);
    if (!file->hasStatus(AudioFile::headerRead) && !readHeader()) {
        file->setStatus(AudioFile::loading, false);
        closeStream();
        detached = true;
        return false;
    }
    file->setStatus(AudioFile::loading, false);
    return true;
}

bool AudioFileHandler::create() {
    closeStream();
    FNPath* path = file->getPath();
    if (path == nullptr) return false;
    stream = FFileSystem::getCurrent()->createFile(path, createAccess);
    if (stream == nullptr) return false;
    file->setLength(0);
    if (writeHeader()) return true;
    closeStream();
    FFileSystem::getCurrent()->deleteFile(path);
    return false;
}

bool AudioFileHandler::close() {
    closeStream();
    return true;
}

bool AudioFileHandler::updateLength() {
    const int frameSize = file->getStoredFrameSize();
    if (stream == nullptr || frameSize <= 0) return false;
    const std::int64_t bytes = stream->getSize() - file->getStoredDataOffset();
    file->setLength(std::max<std::int64_t>(bytes, 0) / frameSize);
    return true;
}

bool AudioFileHandler::getChannelSuffix(int channel, CmText& text) {
    const int channels = file->getStoredChannelCount();
    if (channels == 1 && channel == 0) {
        text = "C";
        return true;
    }
    if (channels == 2 && (channel == 0 || channel == 1)) {
        text = channel == 0 ? "L" : "R";
        return true;
    }
    return false;
}

std::int64_t AudioFileHandler::readFrames(std::int64_t count, void* buffer) {
    const int frameSize = file->getStoredFrameSize();
    if (stream == nullptr || count <= 0 || frameSize <= 0) return -1;
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t wanted = count * frameSize;
    std::int64_t done = 0;
    while (wanted > 0) {
        const int piece = static_cast<int>(std::min(wanted, largestTransfer(frameSize)));
        const int got = stream->read(bytes + done, piece);
        if (got > 0) done += got;
        if (got < piece) break;
        wanted -= piece;
    }
    return done / frameSize;
}

std::int64_t AudioFileHandler::writeFrames(std::int64_t count, const void* buffer) {
    const int frameSize = file->getStoredFrameSize();
    if (stream == nullptr || count <= 0 || frameSize <= 0) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t wanted = count * frameSize;
    std::int64_t done = 0;
    while (wanted > 0) {
        const int piece = static_cast<int>(std::min(wanted, largestTransfer(frameSize)));
        const int put = stream->write(bytes + done, piece);
        if (put > 0) done += put;
        if (put < piece) break;
        wanted -= piece;
    }
    const std::int64_t end = tell();
    if (end > file->getStoredLength()) file->setLength(end);
    return done / frameSize;
}

std::int64_t AudioFileHandler::bytePositionOf(std::int64_t frame) const {
    return file->getStoredDataOffset() + frame * file->getStoredFrameSize();
}

std::int64_t AudioFileHandler::seek(std::int64_t frame) {
    if (stream == nullptr) return -1;
    return stream->seek(bytePositionOf(frame), FStream::fromStart) < 0 ? -1 : frame;
}

std::int64_t AudioFileHandler::tell() {
    const int frameSize = file->getStoredFrameSize();
    if (stream == nullptr || frameSize <= 0) return -1;
    const std::int64_t position = stream->tell();
    if (position < 0) return position;
    return (position - file->getStoredDataOffset()) / frameSize;
}

float AudioFileHandler::getBitRate() {
    return static_cast<float>(file->getStoredFrameSize()) * file->getStoredSampleRate() * 8.0f;
}
