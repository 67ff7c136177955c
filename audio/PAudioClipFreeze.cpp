// Writing a clip's audio back into one file: a range to a new file, the edits
// frozen into a file, and a file cut down to the ranges its events use. The
// source file is never deleted before its replacement is whole on disk: the
// new audio is written under a fresh name and renamed over the source, so a
// failure at any step leaves the source as it was.

#include "audio/PAudioClip.h"
#include "audio/PAudioEditFiles.h"
#include "audio/PAudioImage.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AClusterSegment.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"
#include "collect/UProgressTarget.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessorBase.h"
#include "gui/dragdrop/UClipboard.h"
#include "media/PEngineFileRelease.h"
#include "media/PPool.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::int64_t writeBlockFrames { 16384 };
constexpr std::int64_t minimizeBlockFrames { 8192 };
constexpr std::int64_t spareBytes { 2048 };
constexpr double gapSeconds { 0.05 };

// Progress reporting that tolerates a missing target and keeps its position in an int.
class Progress {
public:
    Progress(UProgressTarget* target, std::int64_t frames) : target(target), frames(std::max<std::int64_t>(frames, 1)) {
        if (target == nullptr) return;
        target->beginUse();
        target->setMin(0);
        target->setMax(scale(this->frames));
        target->setValue(0);
        target->setText("Writing file...");
        target->setAbortFlag(&aborted);
    }
    ~Progress() {
        if (target == nullptr) return;
        target->setAbortFlag(nullptr);
        target->endUse();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void moveTo(std::int64_t frame) {
        if (target) target->setValue(scale(frame));
    }
    bool wasAborted() const { return aborted; }

private:
    // Positions past the int range are shown in proportion.
    int scale(std::int64_t frame) const {
        constexpr std::int64_t largest { 1 << 30 };
        return frames <= largest ? static_cast<int>(frame) : static_cast<int>(frame * largest / frames);
    }

    UProgressTarget* target;
    std::int64_t frames;
    bool aborted { false };
};

}  // namespace

bool PAudioClip::hasEnoughSpaceFor(FNPath* where, std::int64_t frames, int frameSize) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    std::int64_t free = 0;
    if (files == nullptr || where == nullptr || !files->getFreeSpace(where, free)) return true;
    return free >= frames * static_cast<std::int64_t>(frameSize) + spareBytes;
}

AudioCluster* PAudioClip::writeRangeToFile(FNPath* targetPath, UProgressTarget* progress, std::int64_t start,
                                           std::int64_t length, void* buffer) {
    if (!cluster) return nullptr;
    const std::int64_t total = cluster->getLength();
    if (start < 0) start = 0;
    if (start > total) start = total;
    if (length <= 0 || length > total - start) length = total - start;
    const int frameSize = cluster->getFrameSize();
    if (frameSize <= 0) return nullptr;
    if (!hasEnoughSpaceFor(targetPath ? targetPath : cluster->getPath(), length, frameSize)) {
        PAudioQuestion::alert("There is not enough disk space for this operation!");
        return nullptr;
    }
    // An own copy of the cluster reads with its own position.
    const FSharedHolder<AudioCluster> reader(new AudioCluster(*cluster));
    if (!reader->open(AudioStream::openRead)) return nullptr;
    FSharedHolder<AudioCluster> made;
    if (targetPath) {
        made.reset(new AudioCluster(targetPath));
        AudioFile* file = made->getSourceFile();
        if (file) file->copyFormat(cluster->getFirstStream());
        if (file == nullptr || !made->create()) {
            reader->close();
            return nullptr;
        }
    } else {
        made.reset(cluster->createNewFile(nullptr));
        if (!made) {
            reader->close();
            return nullptr;
        }
    }
    std::vector<char> own;
    if (buffer == nullptr) {
        own.resize(static_cast<std::size_t>(writeBlockFrames * frameSize));
        buffer = own.data();
    }
    bool complete = reader->seek(start) == start;
    {
        Progress shown(progress, length);
        std::int64_t done = 0;
        while (complete && done < length) {
            const std::int64_t want = std::min(writeBlockFrames, length - done);
            const std::int64_t got = reader->readFrames(want, buffer);
            if (got <= 0 || made->writeFrames(got, buffer) != got)
                complete = false;
            else
                done += got;
            shown.moveTo(done);
            if (shown.wasAborted()) complete = false;
        }
    }
    reader->close();
    const bool closed = made->close();
    if (!complete || !closed) {
        made->remove();
        return nullptr;
    }
    // The cluster made for writing reads the file as it is now.
    auto* answer = new AudioCluster(made->getPath());
    if (!answer->isValid()) {
        answer->release();
        return nullptr;
    }
    return answer;
}

PMediaDescriptor* PAudioClip::bounceRange(FNPath* targetPath, std::int64_t start, std::int64_t length,
                                          UProgressTarget* progress) {
    if (targetPath == nullptr) return nullptr;
    const FSharedHolder<AudioCluster> written(writeRangeToFile(targetPath, progress, start, length, nullptr));
    if (!written) return nullptr;
    auto* bounced = new PAudioClip(written->getPath());
    bounced->setMediaFlag(createdFileFlag, true);
    return bounced;
}

namespace {

bool sameFile(FNPath* one, FNPath* other) {
    return one && other && one->fullPath() == other->fullPath();
}

// The replacement file beside the source, reserved under its own unique
// name; it takes the source's file type, which its name does not tell.
FSharedHolder<FNPath> pathOf(FFileStream* stream, FNPath* source) {
    FSharedHolder<FNPath> path;
    if (stream == nullptr || stream->getPath() == nullptr) return path;
    path.reset(static_cast<FNPath*>(stream->getPath()->clone()));
    const FFileType type = source->getFileType();
    path->setFileType(&type);
    return path;
}

}  // namespace

bool PAudioClip::sharesFileWithOtherEntries() const {
    PPool* pool = getPool();
    FPath* file = getFile(0);
    if (pool == nullptr || file == nullptr) return false;
    std::vector<PMediaDescriptor*> sharing;
    pool->collectDescriptorsOfFile(file, sharing);
    return std::any_of(sharing.begin(), sharing.end(), [this](PMediaDescriptor* other) { return other != this; });
}

void PAudioClip::emptyAudioClipboard() {
    UClipboard* clipboard = UClipboard::getInstance();
    if (clipboard && clipboard->testObject(UDataPackage::kindObject, -1, nullptr, "AudioCluster"))
        clipboard->removeAll();
}

// The clip reads the new cluster; the edit files only the old one read go,
// except a spared path, which may be the new file under an old name.
void PAudioClip::takeFrozenCluster(AudioCluster* frozen, bool keepMarkers, FNPath* spared) {
    cluster->retain();
    FSharedHolder<AudioCluster> old(cluster.get());
    setAudioCluster(frozen, keepMarkers);
    PAudioEditFiles::releaseKeptAudio(old, getProjectFolder(), spared);
}

// The clip's audio is one piece of one edit file made here that nothing else
// holds: that file moves to the destination in one step instead of being
// copied. Null, with nothing changed, when the clip is not so or the move fails
// (another disk); the caller then writes the audio.
AudioCluster* PAudioClip::moveSoleEditFile(FNPath* destination) {
    // Several pieces of the file would not survive as one range of it. The cluster's
    // list may still name its first file when no segment reads it any more.
    if (cluster->getSegmentCount() != 1) return nullptr;
    const AClusterSegment& piece = cluster->getSegment(0);
    AudioFile* file = piece.getStream() ? piece.getStream()->asAudioFile() : nullptr;
    if (file == nullptr || file->getRefCount() != 1) return nullptr;
    if (file->getPath() == nullptr || !PAudioEditFiles::mayDelete(file->getPath(), getProjectFolder())) return nullptr;
    const FSharedHolder<FNPath> from(static_cast<FNPath*>(file->getPath()->clone()));
    // One rename over the destination: its name never stands empty, and on another disk nothing moves.
    std::error_code error;
    std::filesystem::rename(from->fullPath().getChars(), destination->fullPath().getChars(), error);
    if (error) return nullptr;
    PAudioEditFiles::forget(from.get());
    FSharedHolder<AudioCluster> whole(new AudioCluster(destination));
    if (!whole->isValid()) return nullptr;
    if (piece.getSourceOffset() == 0 && piece.getLength() == whole->getLength()) return whole.take();
    return whole->createSubCluster(piece.getSourceOffset(), piece.getLength());
}

bool PAudioClip::replaceSourceWith(AudioCluster* written, FFileStream* replacement, FNPath* source, bool keepMarkers) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    written->close();
    PEngineFileRelease release(getPool() != nullptr);
    // Only a complete rename gives the source file's name to the new audio.
    if (!files->commitReplacement(replacement, source)) return false;
    emptyAudioClipboard();
    const FSharedHolder<AudioCluster> renamed(new AudioCluster(source));
    if (!renamed->isValid()) return false;
    takeFrozenCluster(renamed.get(), keepMarkers, source);
    return true;
}

// 1 replace the source, 2 a new file, 0 cancelled. A write-protected source is
// asked about once for all when the user ticks the box, and is protected again
// unless it is replaced.
int PAudioClip::chooseFreezeTarget(FNPath* source, bool interactive) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files->isWritableLocation(source)) {
        if (!interactive) return replaceAnswer;
        const int answer = PAudioQuestion::ask("Replace original or create new file?", "Replace", "New File", "Cancel");
        return answer == replaceAnswer || answer == newFileAnswer ? answer : 0;
    }
    if (skipFreezeProtectionQuestion && rememberedProtectionAnswer == newFileAnswer) return newFileAnswer;
    if (!files->setWritable(source, true)) return newFileAnswer;
    int answer = replaceAnswer;
    if (!replaceProtectedWithoutAsking) {
        if (skipFreezeProtectionQuestion) {
            answer = rememberedProtectionAnswer;
        } else if (interactive) {
            bool ticked = false;
            answer = PAudioQuestion::askWithDontAskAgain(protectedQuestion, "Replace", "New File", "Cancel", ticked);
            if (ticked) {
                skipFreezeProtectionQuestion = true;
                rememberedProtectionAnswer = answer;
            }
        }
    }
    if (answer != replaceAnswer) files->setWritable(source, false);
    if (answer == replaceAnswer || answer == newFileAnswer) return answer;
    skipFreezeProtectionQuestion = false;
    rememberedProtectionAnswer = 0;
    return 0;
}

bool PAudioClip::freezeEdits(int options, FNPath* targetPath, UProgressTarget* progress) {
    if (!cluster) return false;
    const bool interactive = (options & interactiveFreeze) != 0;
    if (getEditCount() == 0) {
        if (interactive) PAudioQuestion::alert("File has not been edited!");
        return true;
    }
    FNPath* source = cluster->getPath();
    if (source == nullptr || FNFileSystem::getCurrentNative() == nullptr) return false;
    if (sameFile(targetPath, source)) targetPath = nullptr;
    const bool shared = sharesFileWithOtherEntries();
    bool newFile = (options & freezeToNewFile) != 0 || getPool() == nullptr || shared || targetPath != nullptr;
    if (!newFile) {
        const int choice = chooseFreezeTarget(source, interactive);
        if (choice == 0) return false;
        newFile = choice == newFileAnswer;
    }
    const bool frozen =
        newFile ? freezeIntoNewFile(source, targetPath, interactive, progress) : freezeOverSource(source, progress);
    if (!frozen) return false;
    writeLoopRangeToFile();
    if (getRoot()) getRoot()->setModified();
    // Frozen into a file of its own, the clip no longer counts among the old file's versions:
    // those left close up their numbers.
    if (newFile && getPool()) getPool()->renumberVersions();
    deferChanged(1);
    if (shared && interactive && getPool()) getPool()->changed(0);
    return true;
}

bool PAudioClip::freezeIntoNewFile(FNPath* source, FNPath* targetPath, bool interactive, UProgressTarget* progress) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FSharedHolder<FNPath> target;
    if (targetPath) {
        target.reset(static_cast<FNPath*>(targetPath->clone()));
    } else {
        if (interactive && PAudioQuestion::ask("Are you sure? You can not undo this!", "Sure", "Cancel") != 1)
            return false;
        const FSharedHolder<FNPath> folder(getPool() ? getPool()->getAudioDirectory() : nullptr);
        target.reset(folder ? new FNPath(source->getNameText().getChars(), folder.get(), FNPath::fileKind)
                            : static_cast<FNPath*>(source->clone()));
        const FFileType type = source->getFileType();
        target->setFileType(&type);
        target->applyTypeExtension(true);
        FFileStream* reserved = files->createUniqueFile(target.get(), FFileStream::writeAccess);
        if (reserved == nullptr) return false;
        files->closeFile(reserved);
    }
    {
        PEngineFileRelease release(getPool() != nullptr);
        const FSharedHolder<AudioCluster> moved(moveSoleEditFile(target.get()));
        if (moved) takeFrozenCluster(moved.get(), true, target.get());
        if (moved) {
            setMediaFlag(createdFileFlag, true);
            return true;
        }
    }
    const FSharedHolder<AudioCluster> written(writeRangeToFile(target.get(), progress, 0, 0, nullptr));
    if (!written) {
        if (!targetPath) files->deleteFile(target.get());
        return false;
    }
    {
        PEngineFileRelease release(getPool() != nullptr);
        takeFrozenCluster(written.get(), true, target.get());
    }
    setMediaFlag(createdFileFlag, true);
    return true;
}

bool PAudioClip::freezeOverSource(FNPath* source, UProgressTarget* progress) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    {
        PEngineFileRelease release(getPool() != nullptr);
        const FSharedHolder<AudioCluster> moved(moveSoleEditFile(source));
        if (moved) {
            emptyAudioClipboard();
            takeFrozenCluster(moved.get(), true, source);
            return true;
        }
    }
    FFileStream* replacement = files->createReplacement(source);
    const FSharedHolder<FNPath> part = pathOf(replacement, source);
    if (!part) return false;
    const FSharedHolder<AudioCluster> written(writeRangeToFile(part.get(), progress, 0, 0, nullptr));
    if (!written) {
        files->discardReplacement(replacement);
        return false;
    }
    return replaceSourceWith(written.get(), replacement, source, true);
}

void PAudioClip::mergeUsedRanges(std::vector<UsedRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const UsedRange& a, const UsedRange& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    std::vector<UsedRange> merged;
    for (const UsedRange& range : ranges) {
        // Ranges that overlap or touch (one ends where the next begins) become one.
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    ranges.swap(merged);
}

bool PAudioClip::minimizeFile(bool checkOnly, UProgressTarget* progress) {
    MRoot* projectRoot = getRoot();
    if (!cluster || getPool() == nullptr || projectRoot == nullptr || getReferrerCount() == 0) return false;
    if (getTimeDomain().getKind() != TTimeDomain::samples) return false;
    FNPath* source = cluster->getPath();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (source == nullptr || files == nullptr || sharesFileWithOtherEntries()) return false;
    std::vector<UsedRange> ranges;
    for (int n = 0; n < getReferrerCount(); ++n) {
        MEvent* event = getReferrerAt(n);
        if (event == nullptr || event->getRoot() != projectRoot) continue;
        const auto start = static_cast<std::int64_t>(event->getOffset());
        const auto end = static_cast<std::int64_t>(event->getOffset() + event->getLength() + 1.0);
        ranges.push_back({ std::max<std::int64_t>(start, 0), std::min(end, cluster->getLength()) });
    }
    mergeUsedRanges(ranges);
    if (ranges.empty()) return false;
    const auto gap = static_cast<std::int64_t>(gapSeconds * cluster->getSampleRate());
    std::int64_t newLength = gap * static_cast<std::int64_t>(ranges.size() - 1);
    for (const UsedRange& range : ranges) newLength += range.end - range.start;
    if (newLength >= cluster->getLength()) return false;
    if (checkOnly) return true;

    if (!files->isWritableLocation(source)) {
        if (!files->setWritable(source, true)) {
            PAudioQuestion::alert("The file is write protected and cannot be replaced!");
            return false;
        }
        if (!replaceProtectedWithoutAsking) {
            bool ticked = false;
            if (PAudioQuestion::askWithDontAskAgain(protectedQuestion, "Replace", "Cancel", nullptr, ticked) !=
                replaceAnswer) {
                files->setWritable(source, false);
                return false;
            }
            // Only a Replace is remembered: a ticked Cancel must not let later files go unasked.
            if (ticked) replaceProtectedWithoutAsking = true;
        }
    }
    const int frameSize = cluster->getFrameSize();
    if (frameSize <= 0) return false;
    if (!hasEnoughSpaceFor(source, newLength, frameSize)) {
        PAudioQuestion::alert("There is not enough disk space for this operation!");
        return false;
    }
    FFileStream* replacement = files->createReplacement(source);
    const FSharedHolder<FNPath> part = pathOf(replacement, source);
    if (!part) return false;
    const FSharedHolder<AudioCluster> written(new AudioCluster(part.get()));
    if (AudioFile* file = written->getSourceFile()) file->copyFormat(cluster->getFirstStream());
    const FSharedHolder<AudioCluster> reader(new AudioCluster(*cluster));
    if (written->getSourceFile() == nullptr || !written->create()) {
        files->discardReplacement(replacement);
        return false;
    }
    if (!reader->open(AudioStream::openRead)) {
        written->close();
        files->discardReplacement(replacement);
        return false;
    }
    std::vector<char> block(static_cast<std::size_t>(minimizeBlockFrames * frameSize));
    const bool unsignedBytes =
        cluster->getSampleType() == AudioStream::unsignedSamples && cluster->getBitsPerSample() <= 8;
    std::vector<std::int64_t> newStarts;
    bool complete = true;
    {
        Progress shown(progress, newLength);
        std::int64_t done = 0;
        for (std::size_t r = 0; complete && r < ranges.size(); ++r) {
            newStarts.push_back(done);
            complete = reader->seek(ranges[r].start) == ranges[r].start;
            for (std::int64_t left = ranges[r].end - ranges[r].start; complete && left > 0;) {
                const std::int64_t got = reader->readFrames(std::min(minimizeBlockFrames, left), block.data());
                if (got <= 0 || written->writeFrames(got, block.data()) != got)
                    complete = false;
                else
                    left -= got, done += got;
                shown.moveTo(done);
                if (shown.wasAborted()) complete = false;
            }
            if (!complete || r + 1 == ranges.size()) continue;
            // The gap between two ranges is silence in the file's own sample form.
            std::memset(block.data(), unsignedBytes ? 128 : 0, block.size());
            for (std::int64_t left = gap; complete && left > 0;) {
                const std::int64_t count = std::min(minimizeBlockFrames, left);
                if (written->writeFrames(count, block.data()) != count)
                    complete = false;
                else
                    left -= count, done += count;
            }
        }
    }
    reader->close();
    if (!complete) {
        written->close();
        files->discardReplacement(replacement);
        return false;
    }
    if (!replaceSourceWith(written.get(), replacement, source, false)) return false;
    projectRoot->getTreeLock().lockWrite();
    for (int n = 0; n < getReferrerCount(); ++n) {
        MEvent* event = getReferrerAt(n);
        if (event == nullptr || event->getRoot() != projectRoot) continue;
        const double offset = event->getOffset();
        for (std::size_t r = 0; r < ranges.size(); ++r)
            if (offset >= static_cast<double>(ranges[r].start) && offset < static_cast<double>(ranges[r].end)) {
                event->setOffset(offset - static_cast<double>(ranges[r].start - newStarts[r]));
                break;
            }
    }
    projectRoot->getTreeLock().unlockWrite();
    // Undo steps would splice audio at positions the shorter file no longer has.
    if (GActionProcessorBase* history = actionProcessor()) history->clear();
    dropMarkers();
    setChangeFlag(everythingChanged, true);
    deferChanged(1);
    return true;
}
