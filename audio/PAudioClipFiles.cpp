// The clip's stream, files and waveform image.

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PRegionClip.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/PeakFilePaths.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/dragdrop/UClipboard.h"
#include "media/PPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

// ---- Stream ---------------------------------------------------------------------------------

bool PAudioClip::setAudioCluster(AudioStream* stream, bool keepMarkersScaled) {
    if (stream != nullptr && stream == cluster.get()) return false;
    clearEditHistory();
    const FSharedHolder<AudioCluster> old(cluster.take());
    const float oldRate = old ? old->getSampleRate() : 0.0f;
    if (old) extendRange(0.0, static_cast<double>(old->getLength()), true);
    if (stream) PMediaDescriptor::setFile(stream->getPath(), 0);
    float factor = 1.0f;
    const bool scale = keepMarkersScaled && old && stream;
    if (scale) factor = stream->getSampleRate() / oldRate;
    if (!scale) dropMarkers();
    if (auto* asCluster = dynamic_cast<AudioCluster*>(stream)) {
        asCluster->retain();
        cluster.reset(asCluster);
    } else if (auto* asFile = dynamic_cast<AudioFile*>(stream)) {
        cluster.reset(new AudioCluster(asFile));
    }
    if (cluster) extendRange(0.0, static_cast<double>(cluster->getLength()), true);
    if (scale && factor != 1.0f) scaleMarkers(factor);
    if (!scale) loadMarkersFromFile();
    if (image) {
        PAudioImage* newImage = nullptr;
        if (cluster && scale && factor == 1.0f)
            newImage = new PAudioImage(cluster.get(), *image, 0, cluster->getLength());
        else if (cluster)
            newImage = createAudioImage(nullptr);
        if (newImage != nullptr && newImage == image.get()) newImage = nullptr;
        replaceImage(newImage);
    }
    setChangeFlag(samplesChanged | clusterReplaced, true);
    PMediaDescriptor::setFile(cluster ? cluster->getPath() : nullptr, 0);
    deferChanged(1);
    return true;
}

// ---- Image ----------------------------------------------------------------------------------

void PAudioClip::replaceImage(PAudioImage* newImage) {
    if (image) {
        image->removeDependent(this);
        image->disable();
    }
    image.reset(newImage);
    if (image) image->addDependent(this);
}

PAudioImage* PAudioClip::getAudioImage(bool create) {
    if (image || !cluster) return image.get();
    const bool allFilesThere = cluster->isValid();
    if (create || (!cluster->isSinglePlainFile() && allFilesThere))
        replaceImage(new PAudioImage(cluster.get(), nullptr, false));
    return image.get();
}

PAudioImage* PAudioClip::createAudioImage(const FNPath* previousPath) {
    if (!cluster || getFile(0) == nullptr) return nullptr;
    if (!cluster->isValid() || !cluster->isSinglePlainFile()) return nullptr;
    const FSharedHolder<FNPath> folder(getImagesFolder());
    if (!folder) return nullptr;
    PAudioImage* made = nullptr;
    if (!isRecording() && !hasMediaFlag(frozenFlag)) {
        made = PAudioImage::open(cluster.get(), folder.get(), nullptr);
        if (made == nullptr && previousPath != nullptr) {
            // A peak file made under the former name is renamed to the current one and opened there.
            if (AudioImage* found = openAudioImage(cluster.get(), folder.get(), previousPath)) {
                found->release();
                made = PAudioImage::open(cluster.get(), folder.get(), nullptr);
            }
        }
    }
    if (made == nullptr) {
        const FSharedHolder<FNPath> peakPath(makePeakFilePath(cluster.get(), folder.get(), nullptr));
        made = new PAudioImage(cluster.get(), peakPath.get(), false);
    }
    replaceImage(made);
    return made;
}

FNPath* PAudioClip::getImagesFolder() const {
    FNPath* project = getPool() ? getPool()->getProjectDirectory() : nullptr;
    if (project == nullptr && getRoot()) project = getRoot()->getProjectFolder();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (project == nullptr || files == nullptr) return nullptr;
    auto* folder = new FNPath(imagesFolderName, project, FNPath::folderKind);
    if (files->folderExists(folder) || files->createFolder(folder)) return folder;
    folder->release();
    return nullptr;
}

bool PAudioClip::buildImageRange(std::int64_t start, std::int64_t length) {
    if (length == 0) return false;
    setChangeFlag(samplesChanged, true);
    if (!image || !image->getPeakData()) return true;
    return image->getPeakData()->build(start, length);
}

bool PAudioClip::updateImageRange(std::int64_t start, std::int64_t length) {
    if (length == 0) return false;
    setChangeFlag(samplesChanged | lengthChanged, true);
    if (!image || !image->getPeakData()) return true;
    return image->getPeakData()->update(start, length);
}

// ---- Files ----------------------------------------------------------------------------------

FPath* PAudioClip::getFile(int index) const {
    if (index == 0) return PMediaDescriptor::getFile(0);
    AudioFile* file = cluster ? cluster->getAudioFileAt(index - 1) : nullptr;
    return file ? file->getPath() : nullptr;
}

int PAudioClip::getFileCount() const {
    return cluster ? cluster->countAudioFiles() : 1;
}

bool PAudioClip::fileExists(int index) {
    if (!cluster) return index == 0 && PMediaDescriptor::fileExists(0);
    if (index < 0) return cluster->isValid();
    AudioFile* file = cluster->getAudioFileAt(index);
    if (file == nullptr || !file->isValid()) return false;
    // A file deleted since it was last read still answers its cached format.
    if (file->getPath() && !FFileSystem::getCurrent()->exists(file->getPath())) return false;
    const std::int64_t available = file->refreshLength();
    bool fits = true;
    for (int n = 0; n < cluster->getSegmentCount(); ++n) {
        const AClusterSegment& segment = cluster->getSegment(n);
        if (segment.getStream() == file && segment.getSourceOffset() + segment.getLength() > available) fits = false;
    }
    if (fits) return true;
    const bool cuttable = cluster->getSegmentCount() == 1 && cluster->getSegment(0).getSourceOffset() < available;
    if (cuttable) cluster->fitSegmentsToFile(index);
    return cuttable;
}

bool PAudioClip::setFile(FPath* newFile, int index) {
    if (index >= 1) {
        AudioFile* file = cluster ? cluster->getAudioFileAt(index - 1) : nullptr;
        auto* path = dynamic_cast<FNPath*>(newFile);
        return file && path && file->setPath(path);
    }
    FPath* current = getFile(0);
    if (newFile == current || (newFile && current && newFile->isEqual(current)))
        return PMediaDescriptor::setFile(newFile, index);
    const FSharedHolder<FNPath> former(current ? static_cast<FNPath*>(current->clone()) : nullptr);
    auto* path = dynamic_cast<FNPath*>(newFile);
    if (cluster && path && (cluster->getPath() == nullptr || !cluster->getPath()->isEqual(path)))
        cluster->setPath(path);
    PMediaDescriptor::setFile(newFile, index);
    if (path != nullptr) {
        const bool sameName = former && former->getNameText().compare(path->getNameText()) == 0;
        if (image && sameName) {
            moveImageAlong(former.get());
        } else if (getPool() || (getRoot() && former)) {
            replaceImage(nullptr);
            createAudioImage(former.get());
        }
    }
    setChangeFlag(fileChanged, true);
    deferChanged(1);
    return true;
}

// A finished peak file of a plain file follows the file into its folder.
bool PAudioClip::moveImageAlong(const FNPath* oldPath) {
    (void)oldPath;
    AudioImage* peaks = image ? image->getPeakData() : nullptr;
    if (peaks == nullptr || peaks->getPath() == nullptr || !cluster || !cluster->isSinglePlainFile()) return false;
    const FSharedHolder<FNPath> folder(getImagesFolder());
    if (!folder) return false;
    const FSharedHolder<FNPath> target(makePeakFilePath(cluster.get(), folder.get(), nullptr));
    return target && peaks->renamePeakFile(target.get());
}

bool PAudioClip::deleteFile() {
    if (image && image->getPeakData() && image->getPeakData()->getPath()) {
        FNPath* peakPath = image->getPeakData()->getPath();
        if (FNFileSystem* files = FNFileSystem::getCurrentNative(); files && files->exists(peakPath))
            files->deleteFile(peakPath);
    }
    if (cluster && !cluster->remove()) return false;
    PMediaDescriptor::setFile(nullptr, 0);
    return true;
}

bool PAudioClip::deleteAudioFiles() {
    return cluster && cluster->remove();
}

bool PAudioClip::takeAudioFile(FNPath* newFile, bool keepEdits) {
    if (newFile == nullptr) return false;
    const FSharedHolder<AudioCluster> made(new AudioCluster(newFile));
    if (!made->isValid()) return false;
    return setAudioCluster(made.get(), keepEdits);
}

bool PAudioClip::renameFile(const char* newName) {
    if (!PMediaDescriptor::renameFile(newName)) return false;
    moveImageAlong(nullptr);
    return true;
}

void PAudioClip::setPool(PPool* newPool) {
    PMediaDescriptor::setPool(newPool);
    if (!image && getFile(0) && newPool) createAudioImage(nullptr);
}

void PAudioClip::setOriginTime(double seconds) {
    AudioFile* file = getSourceFile();
    double stored = 0.0;
    if (file && file->getDoubleAttribute(AudioAttribute::originTimeName, stored) && stored != seconds) {
        file->setDoubleAttribute(AudioAttribute::originTimeName, seconds);
        if (file->flushHeader(true) && image && image->getPeakData() && image->getPeakData()->getPath())
            image->getPeakData()->saveCurrent();
    }
    PMediaDescriptor::setOriginTime(seconds);
}

bool PAudioClip::isSourceFormatUsable() {
    AudioFile* file = getSourceFile();
    return file == nullptr || file->hasPlainSamples();
}

// ---- Clipboard ------------------------------------------------------------------------------

bool PAudioClip::copyRangeToClipboard(std::int64_t start, std::int64_t length) {
    if (length < 1 || !cluster) return false;
    UClipboard* clipboard = UClipboard::getInstance();
    clipboard->removeAll();
    const FSharedHolder<PRegionClip> region(new PRegionClip(this, nullptr, start, length));
    clipboard->addObject(region.get());
    const FSharedHolder<AudioCluster> piece(cluster->createSubCluster(start, length));
    if (piece) clipboard->addObject(piece.get());
    return true;
}

// ---- Recording ------------------------------------------------------------------------------

void PAudioClip::startRecording() {
    if (cluster) cluster->setHeaderUpdatesSuppressed(true);
}

void PAudioClip::setRecordedLength(std::int64_t frames) {
    if (!cluster || frames < 0 || frames == cluster->getLength()) return;
    cluster->setLength(frames);
    setChangeFlag(lengthChanged, true);
    deferChanged(1);
}

// The recording stamped the take's start into its file's broadcast attributes after the
// clip had read the header; the clip's next header update writes the attributes it holds,
// so it takes those on disk first.
void PAudioClip::takeRecordedStamp(AudioFile* file) {
    FNPath* path = file->getPath();
    if (!path) return;
    const FSharedHolder<AudioFile> onDisk(new AudioFile(path));
    if (!onDisk->isValid() || !onDisk->open(AudioStream::openRead)) return;
    if (CmObject* stamp = onDisk->getObjectAttribute(AudioAttribute::broadcastName))
        file->setObjectAttribute(AudioAttribute::broadcastName, stamp->clone());
    onDisk->close();
}

void PAudioClip::finishRecording() {
    if (!cluster) return;
    // The length the file has now; its size is known only while it is open (opens are counted).
    if (AudioFile* file = getSourceFile()) {
        takeRecordedStamp(file);
        if (file->open(AudioStream::openRead)) {
            file->refreshLength();
            file->close();
        }
        cluster->setLength(file->getLength());
    }
    cluster->setHeaderUpdatesSuppressed(false);
    setChangeFlag(lengthChanged, true);
    deferChanged(1);
}
