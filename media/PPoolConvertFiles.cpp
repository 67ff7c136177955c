// "Convert Files...": the chosen clips' files are written in the file type,
// rate, width and channel count the user picks, as new clips, as replacements
// of the old files, or as new files the clips switch to.

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "engine/MTreeLockScope.h"
#include "media/PAudioCopy.h"
#include "media/PConvertOptions.h"
#include "media/PEngineFileRelease.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

const FFileType* chosenType(const PConvertOptions& options) {
    const auto& types = PConvertOptions::getFileTypes();
    if (options.fileFormat < 0 || options.fileFormat >= static_cast<int>(types.size())) return nullptr;
    return types[static_cast<std::size_t>(options.fileFormat)];
}

bool anyTargetSet(const PConvertOptions& options) {
    return chosenType(options) || options.sampleRate > 0.0 || options.sampleWidth > 0 || options.channels > 0;
}

}  // namespace

bool PPool::needsConversion(PMediaDescriptor* clip, const PConvertOptions& options) {
    FNPath* file = firstFileOf(clip);
    PImportSource source;
    if (!file || !source.open(file)) return false;
    const FFileType* type = chosenType(options);
    if (type && !type->isEqual(&file->getFileType())) return true;
    if ((options.channels == 1 || options.channels == 2) && source.getChannelCount() != options.channels) return true;
    if (options.sampleWidth > 0 && source.getBitsPerSample() != options.sampleWidth) return true;
    return options.sampleRate > 0.0 && source.getSampleRate() != static_cast<float>(options.sampleRate);
}

bool PPool::convertFiles(const std::vector<PMediaDescriptor*>* given) {
    std::vector<PMediaDescriptor*> clips = chooseAudioClips(given);
    if (clips.empty()) {
        PPoolInteraction::askCurrent(noFileToConvertText, "OK");
        return true;
    }
    bool result = false;
    if (!passesMissingFileGuard(clips, result)) return result;
    PPoolInteraction* user = PPoolInteraction::current();
    PConvertOptions options;
    if (!user || !user->askConvertOptions(options) || !anyTargetSet(options)) return false;
    int mode = options.replaceOption;
    std::vector<PMediaDescriptor*> staying;
    for (PMediaDescriptor* clip : clips) {
        if (!needsConversion(clip, options)) continue;
        if (mode == PConvertOptions::replaceFiles && !isOnlyDescriptorOfFile(clip)) {
            if (PPoolInteraction::askCurrent(multipleVersionsText, "Cancel", "Create New") != 2) return false;
            mode = PConvertOptions::newAndReplaceInPool;
        }
        staying.push_back(clip);
    }
    if (staying.empty()) {
        PPoolInteraction::askCurrent(allHaveAttributesText, "OK");
        return true;
    }
    if (!checkDiskSpace(staying, options.sampleRate > 0.0 ? options.sampleRate : -1.0, options.sampleWidth,
                        mode == PConvertOptions::replaceFiles)) {
        PPoolInteraction::askCurrent(noConvertSpaceText, "OK");
        return false;
    }
    if (mode != PConvertOptions::newFiles && !confirmReplacing(staying)) return false;
    runConversions(staying, options, mode);
    return true;
}

bool PPool::confirmReplacing(const std::vector<PMediaDescriptor*>& clips) {
    const bool edited =
        std::any_of(clips.begin(), clips.end(), [](PMediaDescriptor* clip) { return clip->hasEditHistory(); });
    return PPoolInteraction::askCurrent(edited ? cannotUndoEditsText : cannotUndoOperationText, "Proceed", "Cancel") ==
           1;
}

void PPool::runConversions(const std::vector<PMediaDescriptor*>& clips, const PConvertOptions& options, int mode) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user) {
        if (clips.size() == 1) {
            const std::int64_t frames = std::max<std::int64_t>(clips.front()->getFrameCount(), 0);
            const std::string title = std::string(convertingFileTitle) + clips.front()->getNameText().getChars();
            user->beginProgress(title.c_str(), "", static_cast<int>(frames / PImportSource::blockFrames + 1), true);
        } else {
            user->beginFilesProgress(convertingFilesTitle, "", static_cast<int>(clips.size()));
        }
    }
    const bool perClip = clips.size() > 1;
    int failed = 0;
    bool aborted = false;
    {
        PEngineFileRelease release(mode != PConvertOptions::newFiles);
        for (PMediaDescriptor* clip : clips) {
            if (user && perClip) user->showFileProgress(clip->getNameText().getChars(), 0, frameCountOf(clip));
            const PImportSource::Result result = convertOne(clip, options, mode, perClip);
            if (user && perClip) user->advanceProgress();
            if (result == PImportSource::Result::aborted) {
                aborted = true;
                break;
            }
            if (result != PImportSource::Result::done) ++failed;
        }
    }
    if (user) user->endProgress();
    if (!aborted && failed > 0)
        PPoolInteraction::askCurrent(
            failed == static_cast<int>(clips.size()) ? conversionFailedText : someNotConvertedText, "OK");
}

int PPool::frameCountOf(const PMediaDescriptor* clip) {
    const std::int64_t frames = std::max<std::int64_t>(clip->getFrameCount(), 0);
    return static_cast<int>(std::min<std::int64_t>(frames, INT32_MAX));
}

// The new file's path: beside a writable source when replacing, else in the Audio folder.
FNPath* PPool::convertedPath(PMediaDescriptor* clip, const FFileType* type, int mode) const {
    FNPath* source = firstFileOf(clip);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FSharedHolder<FNPath> audio(getAudioDirectory());
    auto* path = new FNPath(*source);
    const bool beside = mode == PConvertOptions::replaceFiles && files->isWritableLocation(source);
    if (!beside) {
        path->makeUnique();
        FNPath* inAudio = audio ? new FNPath(path->getNameText().getChars(), audio.get(), FNPath::fileKind) : nullptr;
        path->release();
        if (!inAudio) return nullptr;
        path = inAudio;
    }
    path->setFileType(type ? type : &source->getFileType());
    if (type) path->applyTypeExtension(true);
    return path;
}

PImportSource::Result PPool::convertOne(PMediaDescriptor* clip, const PConvertOptions& options, int mode,
                                        bool perClip) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    PImportSource source;
    if (!files || !source.open(firstFileOf(clip))) return PImportSource::Result::failed;
    const FFileType* type = chosenType(options);
    FSharedHolder<FNPath> path(convertedPath(clip, type, mode));
    if (!path) return PImportSource::Result::failed;
    const float rate = options.sampleRate > 0.0 ? static_cast<float>(options.sampleRate) : source.getSampleRate();
    const int bits = options.sampleWidth > 0 ? options.sampleWidth : source.getBitsPerSample();
    const int channels = options.channels == 1 || options.channels == 2 ? options.channels : source.getChannelCount();
    const PImportSource::Result result = writeConvertedFile(source, path.get(), rate, bits, channels, clip, perClip);
    if (result == PImportSource::Result::done) applyConverted(clip, path.get(), rate, mode);
    return result;
}

PImportSource::Result PPool::writeConvertedFile(PImportSource& source, FNPath* path, float rate, int bits, int channels,
                                                PMediaDescriptor* clip, bool perClip) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FFileStream* reserved =
        files ? files->createUniqueFile(path, FFileStream::writeAccess | FFileStream::createExclusive) : nullptr;
    if (!reserved) return PImportSource::Result::failed;
    files->closeFile(reserved);
    FSharedHolder<AudioFile> target(source.createTarget(path, rate, bits, channels));
    if (!target) {
        files->deleteFile(path);
        return PImportSource::Result::failed;
    }
    PPoolInteraction* user = PPoolInteraction::current();
    // Over several clips the bar of each runs over its frames, under the clip's name.
    const CmText name = clip ? clip->getNameText() : CmText();
    const int frames = clip ? frameCountOf(clip) : 0;
    const auto progress = [user, perClip, &name, frames](std::int64_t done) {
        if (!user) return true;
        if (perClip)
            user->showFileProgress(name.getChars(), static_cast<int>(std::min<std::int64_t>(done, frames)), frames);
        else
            user->advanceProgress();
        return !user->progressAborted();
    };
    // A clip with edits is written as it plays: its edited audio, not its file.
    AudioStream* edited = clip && clip->hasEditHistory() ? clip->getEditedAudio() : nullptr;
    const PImportSource::Result result =
        edited ? copyEditedAudio(edited, target.get(), progress) : source.copyInto(target.get(), progress);
    target->close();
    if (result != PImportSource::Result::done) {
        target->remove();
        files->deleteFile(path);
    }
    return result;
}

PImportSource::Result PPool::copyEditedAudio(AudioStream* edited, AudioFile* target,
                                             const PImportSource::Progress& progress) {
    FSharedHolder<AudioAccessor> reader(new AudioAccessor(edited, 0, true));
    FSharedHolder<AudioAccessor> writer(new AudioAccessor(target, AudioAccessor::writeAccess, true));
    bool aborted = false;
    const bool copied = PAudioCopy::copyAudioFrames(*reader, *writer, [&](std::int64_t done) {
        aborted = progress && !progress(done);
        return !aborted;
    });
    if (aborted) return PImportSource::Result::aborted;
    return copied ? PImportSource::Result::done : PImportSource::Result::failed;
}

void PPool::applyConverted(PMediaDescriptor* clip, FNPath* made, float rate, int mode) {
    MTreeLockScope lock(root, true);
    if (mode == PConvertOptions::newFiles) {
        FSharedHolder<FNPath> own(new FNPath(*made));
        PMediaDescriptor* added = makeMedium(own.get(), PMediaDescriptor::audioClipClass);
        if (!added) return;
        added->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
        if (!addMediaDescriptor(added, audioFolder)) added->release();
        return;
    }
    if (mode == PConvertOptions::replaceFiles && isOnlyDescriptorOfFile(clip)) replaceOldFile(clip, made, rate);
    if (mode == PConvertOptions::newAndReplaceInPool) clip->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
    FSharedHolder<FNPath> own(new FNPath(*made));
    clip->takeAudioFile(own.get(), mode == PConvertOptions::replaceFiles);
    clip->setVersion(0);
    setModified();
}

// The old file goes and the new one takes its name, with the new type's extension.
void PPool::replaceOldFile(PMediaDescriptor* clip, FNPath* made, float rate) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FNPath* old = firstFileOf(clip);
    if (!files || !old) return;
    FNPath renamed(*old);
    const bool rateChanged = clip->getSampleRate() != rate;
    const bool deleted = rateChanged ? clip->deleteFile() : clip->deleteAudioFiles();
    if (!deleted) return;
    renamed.setFileType(&made->getFileType());
    renamed.applyTypeExtension(true);
    files->rename(made, renamed.getNameText().getChars());
}
