#include "audioprocess/PAudioProcess.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioEditFiles.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioStream.h"
#include "audioprocess/PAudioPreviewThread.h"
#include "audioprocess/PAudioRunState.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(PAudioProcess, PAudioWork, 0)

PAudioProcess::PAudioProcess() = default;

PAudioProcess::PAudioProcess(const PAudioProcess& other)
    : PAudioWork(other),
      PClipProcess(other),
      flags(other.flags),
      wetValue(other.wetValue.load()),
      dryValue(other.dryValue.load()),
      tailEnabled(other.tailEnabled.load()),
      tailLength(other.tailLength.load()),
      preCrossfadeEnabled(other.preCrossfadeEnabled.load()),
      preCrossfadeLength(other.preCrossfadeLength.load()),
      postCrossfadeEnabled(other.postCrossfadeEnabled.load()),
      postCrossfadeLength(other.postCrossfadeLength.load()) {
}

PAudioProcess::~PAudioProcess() {
    stopPreview();
}

// The preview thread calls the process's own operations: it must end before the
// last release starts to take the process apart, not in this class's destructor.
int PAudioProcess::release() {
    if (getRefCount() == 1) stopPreview();
    return PAudioWork::release();
}

void PAudioProcess::stopPreview() {
    if (!previewThread) return;
    PAudioRunState::cancelRequested = true;
    previewThread->waitForExit(-1);
    previewThread.reset();
}

const char* PAudioProcess::getProcessName() const {
    nameText = getNameText().getChars();
    return nameText.c_str();
}

void PAudioProcess::setRange(std::int64_t from, std::int64_t frames) {
    setStart(from);
    setLength(frames);
}

bool PAudioProcess::beginProcessing() {
    processing = true;
    return true;
}

bool PAudioProcess::finishProcessing() {
    processing = false;
    return true;
}

// ---- Options --------------------------------------------------------------------------------

void PAudioProcess::setMix(float wet, float dry) {
    if (wetValue.load() < 0.0f) wetValue = 1.0f;
    if (wet >= 0.0f) wetValue = std::min(wet, 1.0f);
    if (offers(linkedMixOption)) return;
    if (dryValue.load() < 0.0f) dryValue = 0.0f;
    if (dry >= 0.0f) dryValue = std::min(dry, 1.0f);
}

float PAudioProcess::getWet() const {
    const float wet = wetValue.load();
    return wet < 0.0f ? 1.0f : wet;
}

void PAudioProcess::getMix(float& wet, float& dry) const {
    wet = getWet();
    const float stored = dryValue.load();
    dry = offers(linkedMixOption) ? 1.0f - wet : (stored < 0.0f ? 0.0f : stored);
}

std::int64_t PAudioProcess::getTailFrames() const {
    if (!tailEnabled || source == nullptr) return 0;
    return static_cast<std::int64_t>(source->getSampleRate() * tailLength.load() * 0.001);
}

std::int64_t PAudioProcess::getProcessLength() const {
    return length + getTailFrames();
}

// ---- Settings -------------------------------------------------------------------------------

void PAudioProcess::initCommonSettings(FDefaults* section) {
    if (section == nullptr) return;
    section->setDouble(wetKey, 1.0);
    section->setDouble(dryKey, 0.0);
    for (const char* key : { tailEnableKey, tailLengthKey, preEnableKey, preLengthKey, postKey })
        section->setInt(key, 0);
}

void PAudioProcess::loadCommonSettings(FDefaults* section) {
    double wet = 1.0;
    if (section == nullptr || !section->readDouble(wetKey, wet)) {
        setMix(1.0f, 0.0f);
        tailEnabled = preCrossfadeEnabled = postCrossfadeEnabled = false;
        tailLength = preCrossfadeLength = postCrossfadeLength = 0;
        return;
    }
    setMix(static_cast<float>(wet), static_cast<float>(section->getDouble(dryKey)));
    tailEnabled = section->getInt(tailEnableKey) > 0;
    tailLength = section->getInt(tailLengthKey);
    preCrossfadeEnabled = section->getInt(preEnableKey) > 0;
    preCrossfadeLength = section->getInt(preLengthKey);
    // One key holds the post-crossfade: its length, on when above 0.
    const std::int32_t post = section->getInt(postKey);
    postCrossfadeEnabled = post > 0;
    postCrossfadeLength = post > 0 ? post : 0;
}

void PAudioProcess::storeCommonSettings(FDefaults* section) const {
    if (section == nullptr) return;
    float wet = 1.0f;
    float dry = 0.0f;
    getMix(wet, dry);
    section->setDouble(wetKey, wet);
    section->setDouble(dryKey, dry);
    section->setInt(tailEnableKey, tailEnabled ? 1 : 0);
    section->setInt(tailLengthKey, tailLength);
    section->setInt(preEnableKey, preCrossfadeEnabled ? 1 : 0);
    section->setInt(preLengthKey, preCrossfadeLength);
    section->setInt(postKey, postCrossfadeEnabled ? 1 : 0);
    section->setInt(postKey, postCrossfadeLength);
}

// ---- Storage --------------------------------------------------------------------------------

bool PAudioProcess::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const float wet = wetValue.load();
    const float dry = dryValue.load();
    return PAudioWork::writeTo(archive) && stream->writeInt32(flags) && stream->writeFloat(wet < 0.0f ? 1.0f : wet) &&
           stream->writeFloat(dry < 0.0f ? 1.0f : dry) && stream->writeBool(tailEnabled) &&
           stream->writeInt32(tailLength) && stream->writeBool(preCrossfadeEnabled) &&
           stream->writeInt32(preCrossfadeLength) && stream->writeBool(postCrossfadeEnabled) &&
           stream->writeInt32(postCrossfadeLength);
}

bool PAudioProcess::readFrom(FArchive* archive) {
    if (!PAudioWork::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    float wet = 1.0f;
    float dry = 1.0f;
    bool switches[3] {};
    std::int32_t lengths[3] {};
    if (!stream->readInt32(flags) || !stream->readFloat(wet) || !stream->readFloat(dry)) return false;
    for (int n = 0; n < 3; ++n)
        if (!stream->readBool(switches[n]) || !stream->readInt32(lengths[n])) return false;
    setMix(wet, dry);
    tailEnabled = switches[0];
    tailLength = lengths[0];
    preCrossfadeEnabled = switches[1];
    preCrossfadeLength = lengths[1];
    postCrossfadeEnabled = switches[2];
    postCrossfadeLength = lengths[2];
    return archive->getError() == 0;
}

// ---- Helpers --------------------------------------------------------------------------------

FNPath* PAudioProcess::getEditsFolder(FNPath* folder) {
    if (folder == nullptr) return nullptr;
    auto* edits = new FNPath(PAudioEditFiles::editsFolderName, folder, FNPath::folderKind);
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    if (files && (files->folderExists(edits) || (files->createFolder(edits) && files->folderExists(edits))))
        return edits;
    edits->release();
    PAudioQuestion::alert(editsFolderAlert);
    return nullptr;
}

void PAudioProcess::setNewVersionFlag(bool* flag) {
    PClipProcess::setNewVersionDecision(flag);
}

bool* PAudioProcess::getNewVersionFlag() {
    return PClipProcess::getNewVersionDecision();
}

void PAudioProcess::prepareFloatAccessor(AudioAccessor* accessor) {
    AudioStream* stream = accessor ? accessor->getStream() : nullptr;
    if (stream == nullptr) return;
    accessor->setSampleRate(stream->getSampleRate());
    accessor->setChannelCount(stream->getChannelCount());
    accessor->setBitsPerSample(32);
    accessor->setSampleType(AudioStream::floatSamples);
    accessor->setChannelLayout(0);
}
