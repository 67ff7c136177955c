#include "audio/PAudioClip.h"

#include "audio/MAudioClipAccessor.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/BroadcastAttributes.h"
#include "collect/CmString.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PAudioClip, PMediaDescriptor, 1)

namespace {

const char* channelText(int channels, char* buffer, std::size_t size) {
    if (channels == 1) return "Mono";
    if (channels == 2) return "Stereo";
    std::snprintf(buffer, size, "%d Channels", channels);
    return buffer;
}

}  // namespace

PAudioClip::PAudioClip() {
    editHistory.setOwnership(CmContainer::Ownership::owns);
    setTimeDomain(TTimeDomain(TTimeDomain::samples, unknownRate));
}

PAudioClip::PAudioClip(FNPath* path) : PMediaDescriptor(path) {
    editHistory.setOwnership(CmContainer::Ownership::owns);
    setTimeDomain(TTimeDomain(TTimeDomain::samples, unknownRate));
    if (path == nullptr) return;
    cluster.reset(new AudioCluster(path));
    initFromFile(cluster->getSourceFile());
}

PAudioClip::PAudioClip(AudioFile* file) : PMediaDescriptor(file ? file->getPath() : nullptr) {
    editHistory.setOwnership(CmContainer::Ownership::owns);
    setTimeDomain(TTimeDomain(TTimeDomain::samples, unknownRate));
    if (file == nullptr) return;
    cluster.reset(new AudioCluster(file));
    initFromFile(file);
}

PAudioClip::PAudioClip(const PAudioClip& other) : PMediaDescriptor(other) {
    editHistory.setOwnership(CmContainer::Ownership::owns);
    setMediaFlag(other.getMediaFlags() & frozenFlag, true);
    if (other.cluster) cluster.reset(static_cast<AudioCluster*>(other.cluster->clone()));
    setTimeDomain(other.MDataNode::getTimeDomain());
    if (other.image && cluster) {
        replaceImage(new PAudioImage(cluster.get(), *other.image, 0, cluster->getLength()));
    }
}

PAudioClip::PAudioClip(const PAudioClip& source, std::int64_t start, std::int64_t length, AudioCluster* given)
    : PMediaDescriptor(given && given->getPath() ? given->getPath() : source.getFile(0)) {
    editHistory.setOwnership(CmContainer::Ownership::owns);
    AudioCluster* from = source.cluster.get();
    if (given) {
        given->retain();
        cluster.reset(given);
    } else if (from && (start != 0 || length != source.getFrameCount())) {
        cluster.reset(from->createSubCluster(start, length));
    } else if (from) {
        cluster.reset(static_cast<AudioCluster*>(from->clone()));
    }
    setTimeDomain(source.MDataNode::getTimeDomain());
    if (source.image && cluster) replaceImage(new PAudioImage(cluster.get(), *source.image, start, length));
}

PAudioClip::~PAudioClip() {
    // The commands of the history go with the clip, not dropped by the undo history:
    // a stored project may still name the files their audio reads.
    for (int n = 0; n < getEditCount(); ++n)
        if (PAudioCommand* command = getEditEntry(n)->getCommand()) command->setClip(nullptr);
    replaceImage(nullptr);
}

void PAudioClip::initFromFile(AudioFile* file) {
    if (file && file->ensureFormat()) setTimeDomain(TTimeDomain(TTimeDomain::samples, file->getSampleRate()));
    loadMarkersFromFile();
    takeOriginTimeFromFile();
}

void PAudioClip::takeOriginTimeFromFile() {
    AudioFile* file = getSourceFile();
    double seconds = 0.0;
    if (file && file->getDoubleAttribute(AudioAttribute::originTimeName, seconds))
        PMediaDescriptor::setOriginTime(seconds);
}

AudioFile* PAudioClip::getSourceFile() const {
    return cluster ? cluster->getSourceFile() : nullptr;
}

// ---- Object and node ------------------------------------------------------------------------

bool PAudioClip::isEqual(const CmObject* other) const {
    const auto* clip = dynamic_cast<const PAudioClip*>(other);
    if (clip == nullptr || !PMediaDescriptor::isEqual(other)) return false;
    if (clip == this) return true;
    if (!cluster || !clip->cluster) return !cluster && !clip->cluster;
    return cluster->isEqual(clip->cluster.get());
}

void PAudioClip::changeDone() {
    PMediaDescriptor::changeDone();
    soleChangingEvent = nullptr;
}

void PAudioClip::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != image.get()) {
        PMediaDescriptor::update(sender, message);
        return;
    }
    extendRange(0.0, static_cast<double>(getFrameCount()), true);
    setChangeFlag(fileChanged, true);
    deferChanged(1);
    if (getPool() && cluster && !cluster->isSinglePlainFile()) getPool()->setModified();
}

MAccessor* PAudioClip::createAccessor(int mode) {
    return new MAudioClipAccessor(this, mode);
}

void PAudioClip::extendRangeByEvent(const MEvent* event, bool mark) {
    if ((getChangeFlags() & eventsChanged) == 0)
        soleChangingEvent = const_cast<MEvent*>(event);
    else if (event != soleChangingEvent)
        soleChangingEvent = nullptr;
    setChangeFlag(eventsChanged, true);
    PMediaDescriptor::extendRangeByEvent(event, mark);
}

void PAudioClip::updateDomainRate() const {
    double rate = 0.0;
    if (getRoot())
        rate = getRoot()->getSampleRate();
    else if (cluster)
        rate = cluster->getSampleRate();
    if (rate <= 0.0) return;
    const TTimeDomain& domain = MDataNode::getTimeDomain();
    if (domain.getKind() == TTimeDomain::samples &&
        domain.getFactor() == TTimeDomain::factorOf(TTimeDomain::samples, rate))
        return;
    // The domain is a cache of the rate the clip plays at, not a state of its own.
    const_cast<PAudioClip*>(this)->setTimeDomain(TTimeDomain(TTimeDomain::samples, rate));
}

const TTimeDomain& PAudioClip::getTimeDomain() const {
    updateDomainRate();
    return MDataNode::getTimeDomain();
}

void PAudioClip::notifyRangeChange() {
    if ((getChangeFlags() & eventsChanged) != 0) deferChanged(1);
}

// ---- Texts ----------------------------------------------------------------------------------

bool PAudioClip::getInfoText(CmText& text) {
    CmText base;
    PMediaDescriptor::getInfoText(base);
    char channels[32];
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, clipInfoFormat, getSampleRate() / 1000.0, getBitsPerSample(),
                  channelText(getChannelCount(), channels, sizeof channels), base.getChars());
    text = buffer;
    return true;
}

bool PAudioClip::getFormatText(CmText& text) {
    AudioFile* file = getSourceFile();
    if (file == nullptr) return false;
    if (const FFileType* type = file->getFileType()) text = type->getDescriptionText();
    if (file->findAttribute(AudioAttribute::broadcastName)) text = broadcastTypeText;
    return true;
}

bool PAudioClip::getDescriptionText(CmText& text) {
    AudioFile* file = getSourceFile();
    if (file == nullptr) return false;
    if (auto* broadcast = dynamic_cast<BroadcastAttributes*>(file->getObjectAttribute(AudioAttribute::broadcastName))) {
        text = broadcast->getDescription();
        return true;
    }
    if (auto* info = dynamic_cast<CmString*>(file->getObjectAttribute(AudioAttribute::infoStringName))) {
        text = info->getText();
        return true;
    }
    return false;
}

// ---- What the clip is -----------------------------------------------------------------------

bool PAudioClip::isRecording() const {
    return cluster && cluster->areHeaderUpdatesSuppressed();
}

bool PAudioClip::isEditable() const {
    return getStoredStatus() == available && !isRecording();
}

bool PAudioClip::hasEditHistory() const {
    return cluster && editHistory.getCount() > 0;
}

AudioStream* PAudioClip::getEditedAudio() const {
    return cluster.get();
}

std::int64_t PAudioClip::getFrameCount() const {
    return cluster ? cluster->getLength() : 0;
}

double PAudioClip::getSampleRate() const {
    return cluster ? cluster->getSampleRate() : 0.0;
}

int PAudioClip::getBitsPerSample() const {
    return cluster ? cluster->getBitsPerSample() : 0;
}

int PAudioClip::getChannelCount() const {
    return cluster ? cluster->getChannelCount() : 0;
}

bool PAudioClip::getChangedRange(std::int64_t& start, std::int64_t& length) const {
    double from = 0.0;
    double to = 0.0;
    if (!getRange(from, to)) return false;
    start = static_cast<std::int64_t>(from);
    length = static_cast<std::int64_t>(to - static_cast<double>(start) + 0.5);
    return true;
}

// ---- Storage --------------------------------------------------------------------------------

bool PAudioClip::writeTo(FArchive* archive) const {
    return PMediaDescriptor::writeTo(archive) && archive->writeObject(cluster.get(), false) &&
           editHistory.writeTo(archive) && archive->getError() == 0;
}

bool PAudioClip::readFrom(FArchive* archive) {
    const int version = archive->getVersion();
    if (!PMediaDescriptor::readFrom(archive)) return false;
    CmObject* stored = archive->readObject("AudioCluster", false);
    auto* readCluster = dynamic_cast<AudioCluster*>(stored);
    if (stored && readCluster == nullptr) stored->release();
    cluster.reset(readCluster);
    if (version == 0) {
        // Clips of that version stored their path once more.
        if (CmObject* path = archive->readObject("FNPath", false)) path->release();
    }
    editHistory.removeAll();
    if (!editHistory.readFrom(archive)) return false;
    editHistory.setOwnership(CmContainer::Ownership::owns);
    adoptEditCommands();
    return archive->getError() == 0;
}

bool PAudioClip::writeCacheData(FArchive* archive) const {
    if (!image || !image->isValid() || !cluster || cluster->isSinglePlainFile()) return false;
    AudioImage* peaks = image->getPeakData();
    return peaks && !peaks->isOutOfDate() && peaks->writePeaks(archive);
}

bool PAudioClip::readCacheData(FArchive* archive) {
    if (!cluster) return false;
    replaceImage(new PAudioImage(cluster.get(), nullptr, false));
    return image->getPeakData() && image->getPeakData()->readPeaks(archive) && archive->getError() == 0;
}
