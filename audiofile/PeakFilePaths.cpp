#include "audiofile/PeakFilePaths.h"

#include "audiofile/AudioImage.h"
#include "audiofile/AudioStream.h"
#include "audiofile/PeakFileHeader.h"
#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "storage/FFileIterator.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* audioFolderName = "Audio";
constexpr int maxPeakPathLength = 260;
constexpr const char* peakExtension = "peak";

FNPath folderOf(const FNPath* path) {
    FNPath folder(*path);
    folder.ascend();
    return folder;
}

bool headerMatches(const PeakFileHeader& found, FNPath* peakPath, AudioStream* stream, const FNPath* audioPath) {
    const FNPath peakFolder = folderOf(peakPath);
    const bool withNames = isOutsideAudioFolder(&peakFolder, audioPath);
    PeakFileHeader expected;
    fillPeakFileHeader(stream, expected, audioPath);
    return expected.matches(found, withNames);
}

// Another file beside the audio has its name without extension (tone.wav and
// tone.aiff). Peak files are skipped so that a peak folder that also holds
// audio never changes a name by writing a peak file.
bool isStemSharedBySibling(const FNPath* audioPath, const CmText& stem) {
    FNPath folder = folderOf(audioPath);
    FSharedHolder<FFileIterator> entries(FFileSystem::getCurrent()->createIterator(&folder));
    if (!entries) return false;
    CmText otherStem;
    CmText extension;
    while (FNPath* entry = entries->next()) {
        if (entry->isFolder() || entry->getNameText() == audioPath->getNameText()) continue;
        if (entry->getExtension(extension) && extension == peakExtension) continue;
        if (!entry->getBaseName(otherStem)) otherStem = entry->getNameText();
        if (otherStem == stem) return true;
    }
    return false;
}

}  // namespace

const FFileType& getPeakFileType() {
    static const FFileType type("Tarvex Audio Image File", "PEAK", peakExtension, peakExtension,
                                "application/x-vnd.Velmorant-Tarvex-Peak", nullptr);
    return type;
}

bool isOutsideAudioFolder(const FNPath* peakFolder, const FNPath* audioPath) {
    if (peakFolder == nullptr || audioPath == nullptr) return true;
    const FNPath audioFolder = folderOf(audioPath);
    if (audioFolder.sameAs(peakFolder)) return false;
    if (!(audioFolder.getNameText() == audioFolderName)) return true;
    const FNPath peakParent = folderOf(peakFolder);
    return folderOf(&audioFolder).differs(&peakParent);
}

FNPath* makePeakFilePath(AudioStream* stream, const FNPath* peakFolder, const FNPath* audioPath) {
    if (audioPath == nullptr) audioPath = stream->getPath();
    if (audioPath == nullptr || peakFolder == nullptr) return nullptr;
    CmText base;
    if (!audioPath->getBaseName(base)) base = audioPath->getNameText();
    std::string name(base.getChars());
    if (!stream->areHeaderUpdatesSuppressed() && isOutsideAudioFolder(peakFolder, audioPath)) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02u", peakNameHash(audioPath->fullPath().getChars()));
        name += digits;
    } else if (isStemSharedBySibling(audioPath, base)) {
        // Files of the project's own folder carry no hash, so files that differ
        // only in extension keep it to get peak files of their own.
        name = audioPath->getNameText().getChars();
    }
    auto* result = new FNPath(name.c_str(), peakFolder, FNPath::fileKind);
    const int room = maxPeakPathLength - result->fullPath().getLength() + static_cast<int>(name.size()) -
                     static_cast<int>(std::char_traits<char>::length(peakExtension)) - 1;
    if (room < static_cast<int>(name.size())) {
        CmText cut(name.c_str());
        FPath::cutText(cut, room > 0 ? room : 0);
        result->setName(cut.getChars());
    }
    result->setFileType(&getPeakFileType());
    result->applyTypeExtension(false);
    return result;
}

bool isPeakFileCurrent(FNPath* peakPath, AudioStream* stream, const FNPath* altAudioPath) {
    PeakFileHeader found;
    if (!readPeakFileHeaderAt(peakPath, found)) return false;
    if (headerMatches(found, peakPath, stream, stream->getPath())) return true;
    return altAudioPath != nullptr && headerMatches(found, peakPath, stream, altAudioPath);
}

AudioImage* openAudioImage(AudioStream* stream, const FNPath* peakFolder, const FNPath* altAudioPath) {
    FSharedHolder<FNPath> path(makePeakFilePath(stream, peakFolder, nullptr));
    if (!path) return nullptr;
    if (isPeakFileCurrent(path.get(), stream, nullptr)) return new AudioImage(stream, path.get(), true);
    if (altAudioPath == nullptr) return nullptr;
    FSharedHolder<FNPath> previous(makePeakFilePath(stream, peakFolder, altAudioPath));
    if (!previous || !isPeakFileCurrent(previous.get(), stream, altAudioPath)) return nullptr;
    auto* image = new AudioImage(stream, previous.get(), true);
    image->renamePeakFile(path.get());
    return image;
}
