#include "zspmixer/ZSPRecordFile.h"

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "audiofile/BroadcastAttributes.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "storage/FNPath.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int floatBits { 32 };

FSharedHolder<AudioFile> fileAt(const char* path, const FFileType* type) {
    FSharedHolder<FNPath> name(new FNPath(path, FNPath::fileKind));
    if (type) name->setFileType(type);
    return FSharedHolder<AudioFile>(new AudioFile(name.get()));
}

// The engine writes big-endian samples for AIFF (the deck sets its reverse byte order), as
// the AIFF header says they are.
const FFileType* typeOfRecordFiles(int fileType) {
    switch (fileType) {
    case PAudioDevice::aiffFile: return AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind);
    case PAudioDevice::broadcastWaveFile: return WaveFileHandler::broadcastWaveFileType();
    case PAudioDevice::waveFile: return WaveFileHandler::waveFileType(WaveFileHandler::waveKind);
    default: return nullptr;
    }
}

}  // namespace

std::int64_t ZSPRecordFile::writeHeader(const char* path, int fileType, double rate, int bits, int channels) {
    const FFileType* type = typeOfRecordFiles(fileType);
    if (!path || !type) return noHeader;
    FSharedHolder<AudioFile> file = fileAt(path, type);
    if (!file->selectHandler()) return noHeader;
    file->setSampleRate(static_cast<float>(rate));
    file->setBitsPerSample(bits);
    file->setChannelCount(channels);
    file->setSampleType(bits == floatBits ? AudioStream::floatSamples : AudioStream::signedSamples);
    if (!file->create()) return noHeader;
    const std::int64_t offset = file->getDataOffset();
    return file->close() ? offset : noHeader;
}

namespace {

void fitLength(AudioFile& file, const char* path) {
    std::error_code error;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    const std::int64_t offset = file.getDataOffset();
    const int frameSize = file.getFrameSize();
    if (!error && frameSize > 0 && size > offset) file.setLength((size - offset) / frameSize);
}

}  // namespace

bool ZSPRecordFile::finish(const char* path) {
    if (!path) return false;
    FSharedHolder<AudioFile> file = fileAt(path, nullptr);
    if (!file->isValid() || !file->open(AudioStream::openReadWrite)) return false;
    fitLength(*file, path);
    return file->close();
}

bool ZSPRecordFile::stamp(const char* path, std::time_t started) {
    if (!path) return false;
    FSharedHolder<AudioFile> file = fileAt(path, nullptr);
    if (!file->isValid() || !file->open(AudioStream::openReadWrite)) return false;
    auto* broadcast = dynamic_cast<BroadcastAttributes*>(file->getObjectAttribute(AudioAttribute::broadcastName));
    if (broadcast) {
        std::tm local {};
        localtime_r(&started, &local);
        broadcast->setOriginationDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        broadcast->setOriginationTime(local.tm_hour, local.tm_min, local.tm_sec);
        fitLength(*file, path);
        file->flushHeader(true);
    }
    return file->close() && broadcast;
}

bool ZSPRecordFile::holdsNoFrames(const char* path) {
    if (!path) return false;
    FSharedHolder<AudioFile> file = fileAt(path, nullptr);
    if (!file->isValid() || !file->open(AudioStream::openRead)) return false;
    std::error_code error;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    const std::int64_t offset = file->getDataOffset();
    const int frameSize = file->getFrameSize();
    file->close();
    return !error && frameSize > 0 && offset > 0 && size - offset < frameSize;
}
