#include "audiocd/CdTrackFile.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "audiofile/WaveFileHandler.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"

#include <string>

namespace {

// Claims the name with an empty file; the WAVE handler then writes into it.
bool claim(FNFileSystem* fileSystem, FNPath& path, bool makeUnique) {
    const int flags = FFileStream::writeAccess | FFileStream::createExclusive;
    FFileStream* stream =
        makeUnique ? fileSystem->createUniqueFile(&path, flags) : fileSystem->createFile(&path, flags);
    return stream != nullptr && fileSystem->closeFile(stream);
}

}  // namespace

CdTrackFile::~CdTrackFile() {
    discard();
}

bool CdTrackFile::create(const CmText& folder, const CmText& name) {
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    if (fileSystem == nullptr) return false;
    std::string base = folder.getChars();
    if (!base.empty() && base.back() != '/') base += '/';
    base += name.getChars();
    path = FNPath((base + ".wav").c_str(), FNPath::fileKind);
    if (!claim(fileSystem, path, false)) {
        path = FNPath((base + "-1.wav").c_str(), FNPath::fileKind);
        if (!claim(fileSystem, path, true)) return false;
    }
    path.setFileType(WaveFileHandler::waveFileType(WaveFileHandler::waveKind));
    FSharedHolder<FNPath> filePath(new FNPath(path));
    file = FSharedHolder<AudioFile>(new AudioFile(filePath.get()));
    if (file->selectHandler()) {
        file->setSampleRate(sampleRate);
        file->setBitsPerSample(bitsPerSample);
        file->setChannelCount(channelCount);
        file->setSampleType(AudioStream::signedSamples);
        open = file->create();
    }
    if (!open) fileSystem->deleteFile(&path);
    return open;
}

bool CdTrackFile::writeFrames(const std::int16_t* frames, int count) {
    return open && file->writeFrames(count, frames) == count;
}

bool CdTrackFile::finish() {
    if (!open) return false;
    open = false;
    if (file->close()) return true;
    if (FNFileSystem* fileSystem = FNFileSystem::getCurrentNative()) fileSystem->deleteFile(&path);
    return false;
}

void CdTrackFile::discard() {
    if (!open) return;
    open = false;
    file->close();
    if (FNFileSystem* fileSystem = FNFileSystem::getCurrentNative()) fileSystem->deleteFile(&path);
}
