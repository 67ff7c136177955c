// Importing several files at once, and files of three or more channels split
// into one mono clip per channel.

#include "media/PPool.h"

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/CmArray.h"
#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "media/ImportOptionsBatch.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "media/PUnsupportedMedia.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int splitFromChannels { 3 };
// A split into more mono files than this is made only when the user agrees.
constexpr int splitFilesWithoutAsking { 64 };

UTranslationRecord manyChannelFilesQuestion { "\"%s\" has %d channels and will be split into %d mono files." };

UTranslationRecord splitQuestion {
    "Multi channel files will be split and converted to the project settings if needed."
};

int tellWithButton(UTranslationRecord& text, UTranslationRecord& button) {
    PPoolInteraction* user = PPoolInteraction::current();
    return user != nullptr ? user->ask(getTranslatedString(&text), getTranslatedString(&button)) : 0;
}

bool mayMakeChannelFiles(const char* name, int channels) {
    if (channels <= splitFilesWithoutAsking) return true;
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr) return false;
    const char* format = getTranslatedString(&manyChannelFilesQuestion);
    const int length = std::snprintf(nullptr, 0, format, name, channels, channels);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name, channels, channels);
    return user->ask(text.c_str(), getTranslatedString(&PPoolInteraction::okButton),
                     getTranslatedString(&PPoolInteraction::cancelButton)) == 1;
}

// The progress of one split, from the first file made to the last frame copied.
struct SplitProgress {
    SplitProgress(PPoolInteraction* user, const char* title, const char* name, int steps) : user(user) {
        if (user) user->beginProgress(title, name, steps, true);
    }
    ~SplitProgress() {
        if (user) user->endProgress();
    }
    // False once the user cancelled.
    bool advance() {
        if (user == nullptr) return true;
        user->advanceProgress();
        return !user->progressAborted();
    }
    PPoolInteraction* user { nullptr };
};

// The mono files of one split, removed again unless the split completes.
struct SplitFiles {
    ~SplitFiles() {
        FNFileSystem* files = FNFileSystem::getCurrentNative();
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i]->close();
            if (!kept && files) files->deleteFile(paths[i].get());
        }
    }
    std::vector<FSharedHolder<AudioFile>> made;
    std::vector<FSharedHolder<FNPath>> paths;
    bool kept { false };
};

// The name of channel n's file: the source's base name and the channel's name
// as one file name, else the source's name; the source's type when its samples
// are plain, else the first audio file type.
FNPath* channelPath(PImportSource& source, FNPath* file, FNPath* folder, int channel) {
    CmText name = file->getNameText();
    CmText suffix;
    CmText extension;
    if (source.getChannelName(channel, suffix)) {
        file->getBaseName(name);
        name.append("-");
        name.append(suffix.getChars());
        if (FNFileSystem* files = FNFileSystem::getCurrentNative()) files->sanitizeName(name);
        if (file->getExtension(extension)) {
            name.append(".");
            name.append(extension.getChars());
        }
    }
    auto* path = new FNPath(name.getChars(), folder, FNPath::fileKind);
    const auto& types = PPool::getAudioFileTypes();
    if (source.isCoded() && !types.empty()) {
        path->setFileType(types.front());
        path->applyTypeExtension(true);
    }
    return path;
}

}  // namespace

int PPool::channelCountOf(const PMediaDescriptor* medium) {
    PImportSource source;
    return medium->isKindOf(PMediaDescriptor::audioClipClass) && source.open(PMediaDescriptor::nativeFileOf(medium))
               ? source.getChannelCount()
               : 0;
}

bool PPool::importFiles(const std::vector<FNPath*>& paths, bool alreadyCreated, std::vector<PMediaDescriptor*>* result,
                        const char* className) {
    diskFull = false;
    // The files refused on the way are named together once the batch is through.
    PUnsupportedMedia refusals;
    std::vector<FSharedHolder<PMediaDescriptor>> media;
    std::vector<PMediaDescriptor*> toSplit;
    std::vector<PMediaDescriptor*> toImport;
    int audioClips = 0;
    for (FNPath* path : paths) {
        PMediaDescriptor* medium = makeMedium(path, className);
        if (medium == nullptr) {
            PUnsupportedMedia::refuse(path != nullptr ? path->getNameText().getChars() : "");
            continue;
        }
        media.emplace_back(medium);
        if (!alreadyCreated && channelCountOf(medium) >= splitFromChannels) {
            toSplit.push_back(medium);
            continue;
        }
        toImport.push_back(medium);
        if (medium->isKindOf(PMediaDescriptor::audioClipClass)) ++audioClips;
    }
    if (!toSplit.empty() && !splitMultichannelFiles(toSplit, result)) return false;
    ImportOptionsBatch batch;
    if (!alreadyCreated && !batch.begin(audioClips)) return false;
    GTreeEntry* folder = toImport.empty() ? nullptr : findInsertionFolder(toImport.front());
    bool imported = false;
    for (PMediaDescriptor* medium : toImport) {
        if (alreadyCreated) medium->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
        PMediaDescriptor* entered = nullptr;
        if (medium->hasMediaFlag(PMediaDescriptor::createdFileFlag)) {
            medium->retain();
            entered = addMediaDescriptor(medium, folder);
            if (entered == nullptr) medium->release();
        } else {
            entered = importMediaDescriptor(medium, folder);
        }
        if (entered == nullptr && diskFull) break;
        if (entered == nullptr) continue;
        imported = true;
        if (result) result->push_back(entered);
    }
    batch.end();
    return imported || !toSplit.empty();
}

GTreeEntry* PPool::findInsertionFolder(PMediaDescriptor* medium) const {
    GTreeInformer* informer = tree != nullptr ? tree->getInformer() : nullptr;
    if (informer == nullptr || medium == nullptr) return nullptr;
    CmArray selected;
    informer->collectSelection(selected, false, nullptr);
    for (int index = 0; index < selected.getCount(); ++index) {
        auto* entry = dynamic_cast<GTreeEntry*>(selected.at(index));
        if (entry != nullptr && entry != trashFolder && tree->canDrop(entry, medium)) return entry;
    }
    return nullptr;
}

bool PPool::splitMultichannelFiles(const std::vector<PMediaDescriptor*>& clips, std::vector<PMediaDescriptor*>* result,
                                   std::vector<GTreeEntry*>* entries) {
    if (clips.empty()) return true;
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr ||
        user->ask(getTranslatedString(&splitQuestion), getTranslatedString(&PPoolInteraction::okButton),
                  getTranslatedString(&PPoolInteraction::cancelButton)) != 1)
        return false;
    const bool toProject = getImportMode() == convertIfNeededMode && root != nullptr;
    const double rate = toProject ? root->getSampleRate() : 0.0;
    const int bits = toProject ? static_cast<int>(root->getRecordFormat()) : 0;
    FSharedHolder<FNPath> audio(getAudioDirectory());
    if (!audio) return false;
    if (!checkDiskSpace(clips, rate, bits, false)) {
        tellWithButton(importNoSpaceText, PPoolInteraction::cancelButton);
        return false;
    }
    for (PMediaDescriptor* clip : clips) {
        std::vector<PMediaDescriptor*> made;
        if (!splitClip(clip, audio.get(), rate, bits, made)) return false;
        if (entries != nullptr) {
            entries->push_back(entryOfChannels(clip, made));
            continue;
        }
        GTreeEntry* folder = tree->addFolder(audioFolder, clip->getNameText().getChars());
        for (PMediaDescriptor* channel : made) {
            if (addMediaDescriptor(channel, folder) == nullptr) {
                channel->release();
                continue;
            }
            if (result) result->push_back(channel);
        }
    }
    return true;
}

// The channel clips carry this pool already (made by makeCreatedClip); the entry takes their references.
GTreeEntry* PPool::entryOfChannels(PMediaDescriptor* clip, const std::vector<PMediaDescriptor*>& channels) {
    auto* folder = new GTreeEntry(tree, clip->getNameText().getChars(), nullptr, nullptr);
    for (PMediaDescriptor* channel : channels) {
        if (folder->addChild(tree, channel->getNameText().getChars(), channel) == nullptr) channel->release();
    }
    return folder;
}

// made receives one new clip per channel (new references).
bool PPool::splitClip(PMediaDescriptor* clip, FNPath* audioDirectory, double rate, int bits,
                      std::vector<PMediaDescriptor*>& made) {
    PImportSource source;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr || !source.open(PMediaDescriptor::nativeFileOf(clip))) {
        tellWithButton(cannotConvertText, PPoolInteraction::cancelButton);
        return false;
    }
    const float targetRate = rate > 0.0 ? static_cast<float>(rate) : source.getSampleRate();
    const int targetBits = bits > 0 ? bits : source.getBitsPerSample();
    const int channels = source.getChannelCount();
    if (!mayMakeChannelFiles(clip->getNameText().getChars(), channels)) return false;
    SplitFiles split;
    SplitProgress progress(PPoolInteraction::current(), getTranslatedString(&convertingTitle),
                           clip->getNameText().getChars(),
                           channels + static_cast<int>(source.getFrameCount() / PImportSource::blockFrames + 1));
    for (int channel = 0; channel < channels; ++channel) {
        FSharedHolder<FNPath> path(channelPath(source, PMediaDescriptor::nativeFileOf(clip), audioDirectory, channel));
        // Exclusive create: a name made from the file's channel names never replaces a file.
        FFileStream* reserved =
            files->createUniqueFile(path.get(), FFileStream::writeAccess | FFileStream::createExclusive);
        if (reserved == nullptr) {
            tellWithButton(cannotConvertText, PPoolInteraction::cancelButton);
            return false;
        }
        files->closeFile(reserved);
        split.paths.emplace_back(path.take());
        AudioFile* file = source.createTarget(split.paths.back().get(), targetRate, targetBits, 1);
        if (file == nullptr) {
            tellWithButton(cannotConvertText, PPoolInteraction::cancelButton);
            return false;
        }
        split.made.emplace_back(file);
        file->setDoubleAttribute(AudioAttribute::originTimeName, clip->getOriginTime());
        if (!progress.advance()) return false;
    }
    std::vector<AudioFile*> targets;
    for (auto& file : split.made) targets.push_back(file.get());
    const auto outcome = source.splitInto(targets, [&progress](std::int64_t) { return progress.advance(); });
    if (outcome != PImportSource::Result::done) return false;
    for (auto& path : split.paths) {
        if (PMediaDescriptor* channel = makeCreatedClip(path.get())) made.push_back(channel);
    }
    split.kept = true;
    return true;
}

// Built on the first request that finds the handlers registered.
const std::vector<const FFileType*>& PPool::getAudioFileTypes() {
    static std::vector<const FFileType*> types;
    if (types.empty()) collectAudioFileTypes(types, 0, 0);
    return types;
}

const std::vector<const FFileType*>& PPool::getVideoFileTypes() {
    static const FFileType avi { "AVI Video File", "AVI ", "avi", nullptr, "video/x-msvideo" };
    static const FFileType quickTime { "QuickTime Movie", "MooV", "mov", nullptr, "video/quicktime" };
    static const FFileType mpeg { "MPEG Video File", "MPEG", "mpg", "mpeg", "video/mpeg" };
    static const FFileType mpeg4 { "MPEG-4 Video File", "MP4 ", "mp4", nullptr, "video/mp4" };
    static const std::vector<const FFileType*> types { &avi, &quickTime, &mpeg, &mpeg4 };
    return types;
}

const std::vector<const FFileType*>& PPool::getMediaFileTypes() {
    static std::vector<const FFileType*> types;
    if (types.empty() && !getAudioFileTypes().empty()) {
        types = getAudioFileTypes();
        types.insert(types.end(), getVideoFileTypes().begin(), getVideoFileTypes().end());
    }
    return types;
}
