// The editing operations of AudioCluster: cutting, inserting, replacing and
// taking ranges of the segment list, merging pieces, and making a new file.
// Each keeps the segments tiled and ends normalised.

#include "audiofile/AudioCluster.h"

#include "audiofile/AudioFile.h"
#include "collect/CmText.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>

namespace {

// A number ends a name; longer runs of digits than this are read as this many.
constexpr int longestNumber = 15;

// Cuts the trailing digits off a stem and answers their number, or 0 without any.
std::int64_t cutNumber(CmText& stem) {
    const char* chars = stem.getChars();
    int first = stem.getLength();
    while (first > 0 && chars[first - 1] >= '0' && chars[first - 1] <= '9') --first;
    std::int64_t number = 0;
    for (int i = first; i < stem.getLength() && i < first + longestNumber; ++i) number = number * 10 + (chars[i] - '0');
    stem.erase(first);
    return number;
}

}  // namespace

void AudioCluster::shiftFrom(std::size_t index, std::int64_t frames) {
    for (std::size_t i = index; i < segments.size(); ++i)
        segments[i].setClusterOffset(segments[i].getClusterOffset() + frames);
}

// The frames [start, start + count) that lie inside the cluster go, and what
// follows them moves down.
bool AudioCluster::removeRange(std::int64_t start, std::int64_t count) {
    const std::int64_t length = getLength();
    if (start == 0 && count >= length) {
        segments.assign(1, AClusterSegment());
        return true;
    }
    if (start < 0) {
        count += start;
        start = 0;
    }
    const std::int64_t end = std::min(start + std::max<std::int64_t>(count, 0), length);
    if (start >= length || end <= start) {
        normalize();
        return true;
    }
    Segments kept;
    kept.reserve(segments.size() + 1);
    for (const AClusterSegment& segment : segments) {
        if (segment.getClusterOffset() < start) {
            const std::int64_t head = std::min(segment.getEnd(), start) - segment.getClusterOffset();
            kept.emplace_back(segment.getStream(), segment.getSourceOffset(), head, segment.getClusterOffset());
        }
        if (segment.getEnd() > end) {
            const std::int64_t from = std::max(segment.getClusterOffset(), end);
            kept.emplace_back(segment.getStream(), segment.sourceFrameOf(from), segment.getEnd() - from,
                              from - (end - start));
        }
    }
    segments = std::move(kept);
    normalize();
    return true;
}

AudioCluster::Segments AudioCluster::piecesFrom(const AudioCluster* source, std::int64_t start,
                                                std::int64_t count) const {
    Segments pieces;
    if (source == nullptr) {
        pieces.emplace_back(nullptr, 0, count, start);
        return pieces;
    }
    std::int64_t gathered = 0;
    for (const AClusterSegment& segment : source->segments) {
        if (gathered >= count) break;
        const std::int64_t length = std::min(segment.getLength(), count - gathered);
        pieces.emplace_back(segment.getStream(), segment.getSourceOffset(), length, segment.getClusterOffset() + start);
        gathered += length;
    }
    return pieces;
}

// Streams that join an open cluster are opened as often as the cluster is.
void AudioCluster::joinStreamsOf(const Segments& pieces) {
    for (const AClusterSegment& piece : pieces) {
        AudioStream* stream = piece.getStream();
        if (stream == nullptr || holdsStream(stream)) continue;
        addStream(stream);
        if (AudioFile* file = stream->asAudioFile())
            for (int i = 0; i < openCount; ++i) file->open(openRead);
    }
}

// The index before which pieces inserted at start go, splitting a segment that
// strictly contains start.
std::size_t AudioCluster::insertionIndex(std::int64_t start, bool& found) {
    found = true;
    if (start == 0) return 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        AClusterSegment& segment = segments[i];
        if (segment.getEnd() == start) return i + 1;
        if (segment.getClusterOffset() < start && segment.getEnd() > start) {
            AClusterSegment tail(segment.getStream(), segment.sourceFrameOf(start), segment.getEnd() - start, start);
            segment.setLength(start - segment.getClusterOffset());
            segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
    }
    found = false;
    return segments.size();
}

bool AudioCluster::insertRange(std::int64_t start, std::int64_t count, const AudioCluster* source) {
    if (start < 0 || count < 0) return false;
    if (source && const_cast<AudioCluster*>(source)->getLength() < count) return false;
    Segments pieces = piecesFrom(source, start, count);
    joinStreamsOf(pieces);
    const std::int64_t length = getLength();
    if (start < length) {
        bool found = false;
        const std::size_t at = insertionIndex(start, found);
        if (!found) return false;
        shiftFrom(at, count);
        segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(at), pieces.begin(), pieces.end());
    } else {
        if (length == 0) segments.clear();
        if (start > length) segments.emplace_back(nullptr, 0, start - length, length);
        segments.insert(segments.end(), pieces.begin(), pieces.end());
    }
    normalize();
    return true;
}

bool AudioCluster::replaceRange(std::int64_t start, std::int64_t count, const AudioCluster* source) {
    return removeRange(start, count) && insertRange(start, count, source);
}

AudioCluster* AudioCluster::createSubCluster(std::int64_t start, std::int64_t count) const {
    if (count <= 0) return nullptr;
    auto* sub = new AudioCluster(getFirstStream());
    sub->segments.clear();
    std::int64_t gathered = 0;
    for (const AClusterSegment& segment : segments) {
        if (gathered >= count) break;
        const std::int64_t from = start + gathered;
        if (segment.getEnd() <= from) continue;
        if (segment.getClusterOffset() > from) break;
        const std::int64_t length = std::min(segment.getEnd() - from, count - gathered);
        sub->segments.emplace_back(segment.getStream(), segment.sourceFrameOf(from), length, gathered);
        sub->addStream(segment.getStream());
        gathered += length;
    }
    if (!sub->segments.empty()) return sub;
    sub->release();
    return nullptr;
}

AudioCluster* AudioCluster::takeRange(std::int64_t start, std::int64_t count) {
    AudioCluster* sub = createSubCluster(start, count);
    if (sub == nullptr) return nullptr;
    AudioCluster silence(getFirstStream());
    silence.segments.assign(1, AClusterSegment(nullptr, 0, count, 0));
    if (replaceRange(start, count, &silence)) return sub;
    sub->release();
    return nullptr;
}

void AudioCluster::normalize() {
    Segments merged;
    merged.reserve(segments.size());
    for (const AClusterSegment& segment : segments) {
        if (segment.getLength() <= 0) continue;
        if (!merged.empty() && merged.back().isContinuedBy(segment)) {
            merged.back().setLength(merged.back().getLength() + segment.getLength());
            continue;
        }
        merged.push_back(segment);
    }
    segments = std::move(merged);
}

// "Take12.wav" beside "Take13.wav" makes "Take14.wav"; "Take.wav" makes "Take1.wav".
AudioCluster* AudioCluster::createNewFile(FNPath* folder) const {
    if (!path || (folder && !folder->isFolder())) return nullptr;
    FSharedHolder<FNPath> newPath(folder ? new FNPath(path->getNameText().getChars(), folder, FNPath::fileKind)
                                         : static_cast<FNPath*>(path->clone()));
    const FFileType type = path->getFileType();
    newPath->setFileType(&type);
    CmText stem;
    if (!newPath->getBaseName(stem)) stem = newPath->getNameText();
    std::int64_t next = cutNumber(stem) + 1;
    CmText folderText, otherFolder;
    newPath->getFolderText(folderText);
    for (const auto& stream : streams) {
        AudioFile* file = stream->asAudioFile();
        FNPath* other = file ? file->getPath() : nullptr;
        if (other == nullptr) continue;
        other->getFolderText(otherFolder);
        if (folder && !(otherFolder == folderText)) continue;
        CmText otherStem;
        if (!other->getBaseName(otherStem)) otherStem = other->getNameText();
        const std::int64_t number = cutNumber(otherStem);
        if (otherStem == stem) next = std::max(next, number + 1);
    }
    char number[32];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(next));
    newPath->setName((stem + number).getChars());
    newPath->setFileType(&type);
    newPath->applyTypeExtension(true);
    // The name is taken with O_EXCL, so a writer choosing the same number at
    // the same moment gets another one; the empty file is then written over.
    if (FNFileSystem* files = FNFileSystem::getCurrentNative()) {
        FFileStream* reserved = files->createUniqueFile(newPath.get(), FFileStream::writeAccess);
        if (reserved == nullptr) return nullptr;
        files->closeFile(reserved);
    } else {
        newPath->makeUnique();
    }
    auto* cluster = new AudioCluster(newPath.get());
    if (AudioFile* made = cluster->getSourceFile()) made->copyFormat(getFirstStream());
    if (!cluster->segments.empty()) cluster->segments.front().setLength(0);
    if (cluster->getSourceFile() && cluster->create()) return cluster;
    cluster->release();
    if (FNFileSystem* files = FNFileSystem::getCurrentNative()) files->deleteFile(newPath.get());
    return nullptr;
}
