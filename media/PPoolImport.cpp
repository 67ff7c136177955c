// Importing media into the pool: reuse or versions of equal media, the
// decision to copy or convert an audio clip, and the copy or conversion itself.

#include "media/PPool.h"

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/dragdrop/UConverter.h"
#include "media/ImportOptionsBatch.h"
#include "media/PImportOptions.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "media/PUnsupportedMedia.h"
#include "platform/codec/CodecMediaFile.h"
#include "storage/FDefaultPool.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <map>
#include <string>

namespace {

UTranslationRecord newButton { "New" };
UTranslationRecord reuseButton { "Reuse" };
UTranslationRecord copyingTitle { "Copying file..." };
constexpr const char* duplicateQuestion {
    "Media \"%s\" already in pool.\nDo you want to create a new version or use the existing?"
};
constexpr const char* duplicateNewQuestion {
    "Media \"%s\" already in the pool.\nDo you want to create a new version?"
};

int importMode { PPool::askMode };

int tell(UTranslationRecord& text, UTranslationRecord* button = &PPoolInteraction::cancelButton) {
    PPoolInteraction* user = PPoolInteraction::current();
    return user != nullptr ? user->ask(getTranslatedString(&text), button ? getTranslatedString(button) : nullptr) : 0;
}

std::string withName(const char* format, const char* name) {
    const int length = std::snprintf(nullptr, 0, format, name);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name);
    return text;
}

// The type new files take when the source cannot be kept as it is: the audio
// device's record file type, else the first audio file type.
const FFileType* recordFileType() {
    PStudio* studio = PStudio::get();
    for (int i = 0; studio != nullptr && i < studio->getDeviceCount(); ++i) {
        auto* device = dynamic_cast<PAudioDevice*>(studio->getDevice(i));
        if (device == nullptr) continue;
        if (device->getRecordFileType() == PAudioDevice::aiffFile)
            return AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind);
        if (device->getRecordFileType() == PAudioDevice::waveFile)
            return WaveFileHandler::waveFileType(WaveFileHandler::waveKind);
        if (device->getRecordFileType() == PAudioDevice::broadcastWaveFile)
            return WaveFileHandler::broadcastWaveFileType();
        break;
    }
    const auto& types = PPool::getAudioFileTypes();
    return types.empty() ? nullptr : types.front();
}

}  // namespace

struct PPool::ImportTarget {
    double rate { 0.0 };
    int bits { 0 };
    bool rateFits { true };
    bool sizeFits { true };
    bool mandatory { false };
    FNPath* audioDirectory { nullptr };  // retained
};

UTranslationRecord PPool::importNoSpaceText { "Not enough space on disk available for import!" };
UTranslationRecord PPool::cannotConvertText { "Can not convert this type of file!" };
UTranslationRecord PPool::convertingTitle { "Converting file..." };

int PPool::getImportMode() {
    return importMode;
}

void PPool::setImportMode(int mode) {
    importMode = mode;
    if (FDefaultPool* settings = FDefaultPool::getGlobal()) settings->setInt(defaultsSection, importModeKey, mode);
}

PMediaDescriptor* PPool::makeMedium(FNPath* path, const char* className) {
    if (path == nullptr) return nullptr;
    const char* wanted = className != nullptr ? className : PMediaDescriptor::descriptorClass;
    if (UConverter* converter = UConverter::getCurrent())
        if (CmObject* made = converter->convert(path, wanted)) {
            if (made->isKindOf(PMediaDescriptor::descriptorClass)) return static_cast<PMediaDescriptor*>(made);
            made->release();
        }
    PImportSource audio;
    CodecMediaFile media;
    char full[FNPath::fullPathCapacity] {};
    path->copyFullPath(full);
    const bool hasVideo = media.open(full) && media.getVideoStreamCount() > 0;
    const char* kind = hasVideo           ? PMediaDescriptor::videoClipClass
                       : audio.open(path) ? PMediaDescriptor::audioClipClass
                                          : nullptr;
    const FClass* record = kind != nullptr ? FClassRegistry::findClass(kind) : nullptr;
    if (record == nullptr || !record->describesKindOf(wanted) ||
        !record->describesKindOf(PMediaDescriptor::descriptorClass))
        return nullptr;
    auto* medium = static_cast<PMediaDescriptor*>(FClassRegistry::newInstance(kind));
    if (medium != nullptr) medium->setFile(path, 0);
    return medium;
}

PMediaDescriptor* PPool::importMediaDescriptor(PMediaDescriptor* descriptor, GTreeEntry* folder) {
    if (descriptor == nullptr || tree == nullptr || tree->findEntryForObject(descriptor)) return descriptor;
    PMediaDescriptor* prepared = prepareImport(descriptor, true);
    if (prepared == nullptr) return nullptr;
    if (tree->findEntryForObject(prepared)) {
        if (prepared != descriptor) prepared->release();
        return prepared;
    }
    if (prepared == descriptor) prepared->retain();
    if (addMediaDescriptor(prepared, folder) == nullptr) {
        prepared->release();
        return nullptr;
    }
    return prepared;
}

PMediaDescriptor* PPool::prepareImport(PMediaDescriptor* descriptor, bool askDuplicate) {
    if (descriptor == nullptr) return nullptr;
    if (descriptor->hasMediaFlag(PMediaDescriptor::recordedFlag)) {
        if (descriptor->getPool() == nullptr) descriptor->setPool(this);
        if (descriptor->getPool() == this) return descriptor;
    }
    bool decided = false;
    PMediaDescriptor* answer = prepareFromElsewhere(descriptor, findEqualDescriptor(descriptor), askDuplicate, decided);
    if (decided) return answer;
    const bool fromOtherPool = descriptor->getPool() != nullptr && descriptor->getPool() != this;
    if (!descriptor->fileExists(0)) {
        PUnsupportedMedia::refuse(descriptor);
        return nullptr;
    }
    if (!descriptor->isKindOf(PMediaDescriptor::audioClipClass)) return adoptImported(descriptor, fromOtherPool);
    // Another pool's descriptor stays that pool's: this pool takes a copy of its own.
    return prepareAudioClip(descriptor, fromOtherPool);
}

// Steps for a medium of another pool and for an equal medium already here;
// decided is set when they answered.
PMediaDescriptor* PPool::prepareFromElsewhere(PMediaDescriptor* descriptor, PMediaDescriptor* equal, bool askDuplicate,
                                              bool& decided) {
    PPool* other = descriptor->getPool() != this ? descriptor->getPool() : nullptr;
    decided = true;
    if (other != nullptr && other->isInTrash(descriptor)) return nullptr;
    if (equal == nullptr) {
        decided = false;
        return nullptr;
    }
    if (equal == descriptor) return nullptr;
    if (askDuplicate && other != nullptr) {
        equal->retain();
        return equal;
    }
    PPoolInteraction* user = PPoolInteraction::current();
    const CmText name = descriptor->getNameText();
    const std::string question = withName(askDuplicate ? duplicateQuestion : duplicateNewQuestion, name.getChars());
    const int pressed =
        user == nullptr ? 0
        : askDuplicate ? user->ask(question.c_str(), getTranslatedString(&newButton), getTranslatedString(&reuseButton),
                                   getTranslatedString(&PPoolInteraction::cancelButton))
                       : user->ask(question.c_str(), getTranslatedString(&newButton),
                                   getTranslatedString(&PPoolInteraction::cancelButton));
    if (pressed == 1) {
        auto* version = static_cast<PMediaDescriptor*>(descriptor->clone());
        version->setRoot(root);
        version->setPool(this);
        assignVersion(version);
        return version;
    }
    if (pressed == 2 && askDuplicate) {
        equal->retain();
        return equal;
    }
    return nullptr;
}

PMediaDescriptor* PPool::adoptImported(PMediaDescriptor* descriptor, bool cloneIt) {
    PMediaDescriptor* result = cloneIt ? static_cast<PMediaDescriptor*>(descriptor->clone()) : descriptor;
    result->setRoot(root);
    result->setPool(this);
    assignVersion(result);
    return result;
}

PMediaDescriptor* PPool::prepareAudioClip(PMediaDescriptor* clip, bool cloneIt) {
    PImportSource source;
    if (!source.open(PMediaDescriptor::nativeFileOf(clip))) {
        PUnsupportedMedia::refuse(clip);
        return nullptr;
    }
    ImportTarget target;
    target.mandatory = source.isCoded();
    const bool convert = decideConversion(clip, source, target);
    PMediaDescriptor* result = nullptr;
    if (target.audioDirectory != nullptr && convert)
        result = copyOrConvert(clip, source, target);
    else if (!convert)
        result = adoptImported(clip, cloneIt);
    if (target.audioDirectory != nullptr) target.audioDirectory->release();
    return result;
}

// True when the clip goes to a copy or conversion; false and no audio folder
// when it is imported as it is. A cancelled dialog answers true without a folder.
bool PPool::decideConversion(PMediaDescriptor* clip, PImportSource& source, ImportTarget& target) {
    const int mode = target.mandatory ? copyAndConvertMode : importMode;
    if (mode == doNothingMode) return false;
    target.audioDirectory = getAudioDirectory();
    if (target.audioDirectory == nullptr) return false;
    target.rate = root != nullptr ? root->getSampleRate() : source.getSampleRate();
    target.bits = root != nullptr ? static_cast<int>(root->getRecordFormat()) : source.getBitsPerSample();
    const bool outside = !PMediaDescriptor::nativeFileOf(clip)->isInside(target.audioDirectory);
    target.rateFits = source.getSampleRate() == target.rate || target.rate <= 0.0;
    target.sizeFits = source.getBitsPerSample() == target.bits;
    if (!outside && target.rateFits && target.sizeFits) return target.mandatory;
    if (target.mandatory) return true;
    switch (mode) {
    case askMode: {
        PImportOptions options(!outside, target.rate, source.getSampleRate(), target.bits, source.getBitsPerSample(),
                               false);
        PPoolInteraction* user = PPoolInteraction::current();
        const std::string title = std::string(PImportOptions::title) + ": " + clip->getNameText().getChars();
        if (user == nullptr || !user->askImportOptions(title.c_str(), options)) {
            target.audioDirectory->release();
            target.audioDirectory = nullptr;
            return true;
        }
        target.rateFits = !options.getRate();
        target.sizeFits = !options.getSize();
        return options.getCopy() || options.getRate() || options.getSize();
    }
    case copyToProjectMode:
        target.rateFits = true;
        target.sizeFits = source.getBitsPerSample() > 8;
        return outside;
    case copyAndConvertMode:
        target.sizeFits = source.getBitsPerSample() >= target.bits;
        return outside || !target.rateFits || !target.sizeFits;
    default: target.sizeFits = source.getBitsPerSample() >= target.bits; return !target.rateFits || !target.sizeFits;
    }
}

PMediaDescriptor* PPool::copyOrConvert(PMediaDescriptor* clip, PImportSource& source, const ImportTarget& target) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr) return nullptr;
    if (!checkDiskSpace({ clip }, target.rate, target.bits, false)) {
        tell(importNoSpaceText);
        return nullptr;
    }
    FNPath* file = PMediaDescriptor::nativeFileOf(clip);
    FSharedHolder<FNPath> path(new FNPath(file->getNameText().getChars(), target.audioDirectory, FNPath::fileKind));
    if (target.mandatory && recordFileType() != nullptr) {
        path->setFileType(recordFileType());
        path->applyTypeExtension(true);
    }
    PPoolInteraction* user = PPoolInteraction::current();
    if (target.rateFits && target.sizeFits && !target.mandatory && !clip->hasEditHistory()) {
        path->makeUnique();
        if (user) user->beginProgress(getTranslatedString(&copyingTitle), clip->getNameText().getChars(), 1);
        FPath* copy = files->copyFile(file, path.get(), nullptr);
        if (user) user->endProgress();
        if (copy == nullptr) return nullptr;
        if (copy != path.get()) copy->release();
        return makeCreatedClip(path.get());
    }
    return convertInto(clip, source, target, path.get());
}

PMediaDescriptor* PPool::convertInto(PMediaDescriptor* clip, PImportSource& source, const ImportTarget& target,
                                     FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    // The name is taken with an exclusive create before the audio file writes it.
    FFileStream* reserved = files->createUniqueFile(path, FFileStream::writeAccess | FFileStream::createExclusive);
    if (reserved != nullptr) files->closeFile(reserved);
    const float rate = static_cast<float>(!target.rateFits || target.mandatory ? target.rate : source.getSampleRate());
    const int bits = !target.sizeFits || target.mandatory ? target.bits : source.getBitsPerSample();
    FSharedHolder<AudioFile> made(reserved ? source.createTarget(path, rate, bits, source.getChannelCount()) : nullptr);
    if (!made) {
        if (reserved) files->deleteFile(path);
        tell(cannotConvertText);
        return nullptr;
    }
    PPoolInteraction* user = PPoolInteraction::current();
    if (user)
        user->beginProgress(getTranslatedString(&convertingTitle), clip->getNameText().getChars(),
                            static_cast<int>(source.getFrameCount() / PImportSource::blockFrames + 1), true);
    const auto result = source.copyInto(made.get(), [user](std::int64_t) {
        if (user == nullptr) return true;
        user->advanceProgress();
        return !user->progressAborted();
    });
    if (user) user->endProgress();
    made->close();
    if (result != PImportSource::Result::done) {
        made->remove();
        files->deleteFile(path);
        return nullptr;
    }
    return makeCreatedClip(path);
}

PMediaDescriptor* PPool::makeCreatedClip(FNPath* path) {
    FSharedHolder<FNPath> own(new FNPath(*path));
    PMediaDescriptor* clip = makeMedium(own.get(), PMediaDescriptor::audioClipClass);
    if (clip == nullptr) return nullptr;
    clip->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
    return adoptImported(clip, false);
}

std::int64_t PPool::estimateImportSize(PMediaDescriptor* descriptor, double targetRate, int targetBits) {
    FNPath* file = PMediaDescriptor::nativeFileOf(descriptor);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (file == nullptr || files == nullptr) return -1;
    double size = static_cast<double>(files->getFileSize(file));
    if (targetRate <= 0.0 && targetBits <= 0) return static_cast<std::int64_t>(size);
    PImportSource source;
    if (!source.open(file)) return static_cast<std::int64_t>(size);
    if (targetRate > 0.0 && source.getSampleRate() > 0.0f) size *= targetRate / source.getSampleRate();
    if (targetBits > 0 && descriptor->isKindOf(PMediaDescriptor::audioClipClass) && source.getBitsPerSample() > 0)
        size *= static_cast<double>(targetBits) / source.getBitsPerSample();
    return static_cast<std::int64_t>(size);
}

bool PPool::checkDiskSpace(const std::vector<PMediaDescriptor*>& media, double targetRate, int targetBits,
                           bool perSourceVolumes) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FSharedHolder<FNPath> audio(getAudioDirectory());
    if (files == nullptr || !audio) return false;
    std::map<std::uint32_t, std::int64_t> freeBytes;
    auto remainingOn = [&](FNPath* path) -> std::int64_t& {
        const std::uint32_t volume = files->getVolumeSerial(path);
        auto found = freeBytes.find(volume);
        if (found != freeBytes.end()) return found->second;
        std::int64_t bytes = 0;
        files->getFreeSpace(path, bytes);
        return freeBytes.emplace(volume, bytes).first->second;
    };
    remainingOn(audio.get());
    for (PMediaDescriptor* descriptor : media) {
        const std::int64_t estimate = estimateImportSize(descriptor, targetRate, targetBits);
        if (estimate <= 0) continue;
        std::int64_t& remaining =
            remainingOn(perSourceVolumes ? PMediaDescriptor::nativeFileOf(descriptor) : audio.get());
        remaining -= estimate;
        if (remaining < diskReserve) {
            if (!perSourceVolumes) diskFull = true;
            return false;
        }
    }
    return true;
}
