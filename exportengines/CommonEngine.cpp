#include "exportengines/CommonEngine.h"

#include "audiofile/AudioFile.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UControl.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(CommonEngine, CoderEngine, 0)

UTranslationRecord CommonEngine::leftSuffix { "L." };
UTranslationRecord CommonEngine::rightSuffix { "R." };

// One output file; a replacement stream while it is written beside an existing file.
struct CommonEngine::Output {
    FSharedHolder<AudioFile> file;
    FSharedHolder<FNPath> target;
    FFileStream* replacement { nullptr };
};

namespace {

FNFileSystem* nativeFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

}  // namespace

CommonEngine::CommonEngine() = default;

CommonEngine::CommonEngine(const CommonEngine& other)
    : CoderEngine(other), floatAllowed(other.floatAllowed), open(other.open) {
    for (const auto& output : other.outputFiles) {
        auto copy = std::make_unique<Output>();
        output->file->retain();
        copy->file.reset(output->file.get());
        outputFiles.push_back(std::move(copy));
    }
}

CommonEngine::~CommonEngine() {
    if (open) closeOutput();
    dropOutputs();
}

bool CommonEngine::initialize() {
    if (maxChannels != 0 && channelCount > 2) channelCount = maxChannels;
    return true;
}

AudioFile* CommonEngine::getOutputFile(int index) const {
    return index >= 0 && index < getOutputFileCount() ? outputFiles[index]->file.get() : nullptr;
}

FSharedHolder<FNPath> CommonEngine::pathForFile(FNPath* path, int file, int files) const {
    FSharedHolder<FNPath> copy(new FNPath(*path));
    if (!split) return copy;
    CmText extension;
    CmText base;
    const bool hasExtension = path->getExtension(extension);
    path->getBaseName(base);
    char suffix[32] {};
    if (files == 2)
        std::snprintf(suffix, sizeof suffix, "%s", getTranslatedString(file == 0 ? &leftSuffix : &rightSuffix));
    else
        std::snprintf(suffix, sizeof suffix, numberSuffix, file + 1);
    CmText name = base + suffix;
    if (hasExtension) name = name + extension;
    copy->setName(name.getChars());
    copy->makeUnique();
    return copy;
}

bool CommonEngine::openOutput(FNPath* path) {
    if (path == nullptr || open) return false;
    path->setFileType(getFileType());
    clearOutputPaths();
    bytesWritten = 0;
    const int files = split ? channelCount : 1;
    FNFileSystem* system = nativeFileSystem();
    for (int n = 0; n < files; ++n) {
        FSharedHolder<FNPath> filePath = pathForFile(path, n, files);
        const bool replace = !split && system != nullptr && system->exists(filePath.get());
        if (!createFile(filePath.get(), replace)) {
            dropOutputs();
            return false;
        }
    }
    open = true;
    return true;
}

bool CommonEngine::createFile(FNPath* path, bool replaceExisting) {
    auto output = std::make_unique<Output>();
    FNPath* written = path;
    if (replaceExisting) {
        output->replacement = nativeFileSystem()->createReplacement(path);
        if (output->replacement == nullptr) return false;
        path->retain();
        output->target.reset(path);
        written = output->replacement->getPath();
        written->setFileType(getFileType());
    }
    output->file.reset(new AudioFile(written));
    AudioFile* file = output->file.get();
    file->setSampleRate(static_cast<float>(sampleRate));
    file->setBitsPerSample(sampleSize * 8);
    file->setChannelCount(split ? 1 : channelCount);
    AudioFile* made = file;
    outputFiles.push_back(std::move(output));
    if (!prepareFile(made) || !made->create()) return false;
    unsignedEightBit = made->getSampleType() == AudioStream::unsignedSamples && made->getBitsPerSample() == 8;
    addOutputPath(made->getPath());
    return true;
}

void CommonEngine::dropOutputs() {
    FNFileSystem* system = nativeFileSystem();
    for (auto& output : outputFiles) {
        if (output->replacement != nullptr && system != nullptr) system->discardReplacement(output->replacement);
        output->replacement = nullptr;
    }
    outputFiles.clear();
}

bool CommonEngine::closeOutput() {
    open = false;
    bool closed = true;
    for (auto& output : outputFiles) closed = output->file->close() && closed;
    return closed;
}

bool CommonEngine::commitOutput() {
    FNFileSystem* system = nativeFileSystem();
    bool committed = true;
    clearOutputPaths();
    for (auto& output : outputFiles) {
        if (output->replacement == nullptr) {
            addOutputPath(output->file->getPath());
            continue;
        }
        FFileStream* replacement = std::exchange(output->replacement, nullptr);
        const bool renamed = system != nullptr && system->commitReplacement(replacement, output->target.get());
        committed = renamed && committed;
        if (renamed) {
            output->file->setPath(output->target.get());
            addOutputPath(output->target.get());
        }
    }
    return committed;
}

bool CommonEngine::finish() {
    if (open) closeOutput();
    return true;
}

bool CommonEngine::prepareFile(AudioFile*) {
    return true;
}

int CommonEngine::writeSamples(int fileIndex, int byteCount, const void* data) {
    AudioFile* file = open ? getOutputFile(fileIndex) : nullptr;
    if (file == nullptr) return -1;
    const int frameSize = file->getBitsPerSample() * file->getChannelCount() / 8;
    if (frameSize <= 0) return -1;
    const std::int64_t frames = file->writeFrames(byteCount / frameSize, data);
    if (frames < 0) return -1;
    const std::int64_t bytes = frames * frameSize;
    bytesWritten += bytes;
    return static_cast<int>(bytes);
}
