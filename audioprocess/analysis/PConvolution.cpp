#include "audioprocess/analysis/PConvolution.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audioprocess/analysis/PConvolutionProcessor.h"
#include "audioprocess/analysis/PConvolutionView.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PConvolution, PAudioProcess, 1)

namespace {

UTranslationRecord stampName { "Acoustic Stamp" };
UTranslationRecord stampChannelsAlert { PConvolution::channelsAlert };
UTranslationRecord stampDurationAlert { PConvolution::durationAlert };
constexpr std::int32_t stampInstances { 0x7fffffff };
constexpr const char* pathKey { "Impulse Path" };
constexpr const char* channelModeKey { "Impulse Channel Mode" };

const FInitializer convolutionHook(&PConvolution::startUp, PConvolution::hookName);

FDefaults* stampSection() {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(PConvolution::defaultsSection, 0) : nullptr;
}

struct DoubleKey {
    const char* key;
    double PConvolutionSettings::*field;
    double seeded;
};
constexpr DoubleKey doubleKeys[] {
    { "Zoom Y", &PConvolutionSettings::zoom, 1.0 },
    { "Time Strech", &PConvolutionSettings::reverbLength, 1.0 },
    { "First Reflection", &PConvolutionSettings::firstReflections, 0.0 },
    { "After Hall", &PConvolutionSettings::afterHall, 0.0 },
    { "Split", &PConvolutionSettings::firstReflectionLength, 0.0 },
    { "Gain", &PConvolutionSettings::gain, 1.0 },
    { "LPF Value", &PConvolutionSettings::lowBand, 100.0 },
    { "BPF Value", &PConvolutionSettings::midBand, 100.0 },
    { "HPF Value", &PConvolutionSettings::highBand, 100.0 },
};
// The archive's order of the doubles before and after the channel mode.
constexpr double PConvolutionSettings::*archivedBefore[] {
    &PConvolutionSettings::zoom,
    &PConvolutionSettings::firstReflectionLength,
    &PConvolutionSettings::firstReflections,
    &PConvolutionSettings::afterHall,
    &PConvolutionSettings::reverbLength,
    &PConvolutionSettings::gain,
};
constexpr double PConvolutionSettings::*archivedAfter[] { &PConvolutionSettings::lowBand,
                                                          &PConvolutionSettings::midBand,
                                                          &PConvolutionSettings::highBand };

CmObject* makeConvolution(CmObject*) {
    return new PConvolution;
}

}  // namespace

PConvolution::PConvolution() {
    flags = convolutionFlags;
    setName(getTranslatedString(&stampName));
    loadSettings();
}

PConvolution::PConvolution(const PConvolution& other) : PAudioProcess(other), settings(other.settings) {
    if (other.impulsePath) impulsePath.reset(new FNPath(*other.impulsePath));
    if (other.impulseStream) {
        other.impulseStream->retain();
        impulseStream.reset(other.impulseStream.get());
    }
}

PConvolution::~PConvolution() = default;

bool PConvolution::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get();
        registry && !registry->contains(PComponentRegistry::audioProcesses, componentName))
        registry->registerComponent(PComponentRegistry::audioProcesses, componentName, stampInstances,
                                    &makeConvolution);
    if (FDefaults* section = stampSection(); section && section->isEmpty()) {
        PAudioProcess::initCommonSettings(section);
        for (const DoubleKey& entry : doubleKeys) section->setDouble(entry.key, entry.seeded);
        section->setString(pathKey, "");
        section->setInt(channelModeKey, 0);
    }
    return true;
}

void PConvolution::loadSettings() {
    impulsePath.reset();
    impulseStream.reset();
    FDefaults* section = stampSection();
    if (!section) return;
    loadCommonSettings(section);
    for (const DoubleKey& entry : doubleKeys) settings.*entry.field = section->getDouble(entry.key);
    if (CmObject* path = section->getObject(pathKey, "FNPath")) {
        path->retain();
        impulsePath.reset(static_cast<FNPath*>(path));
    }
    settings.channelMode = section->getInt(channelModeKey);
}

void PConvolution::storeSettings() {
    FDefaults* section = stampSection();
    if (!section) return;
    storeCommonSettings(section);
    for (const DoubleKey& entry : doubleKeys) section->setDouble(entry.key, settings.*entry.field);
    if (impulsePath) section->setObject(pathKey, impulsePath.get());
    section->setInt(channelModeKey, settings.channelMode);
}

bool PConvolution::readFrom(FArchive* archive) {
    const int version = archive->getVersion();
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    for (auto field : archivedBefore)
        if (!stream->readDouble(settings.*field)) return false;
    if (!stream->readInt32(settings.channelMode)) return false;
    for (auto field : archivedAfter)
        if (!stream->readDouble(settings.*field)) return false;
    impulseStream.reset();
    if (version == 0) {
        CmText text;
        if (!archive->readText(text)) return false;
        impulsePath.reset(new FNPath(text.getChars(), FNPath::fileKind));
    } else {
        CmObject* path = archive->readObject("FNPath", false);
        impulsePath.reset(dynamic_cast<FNPath*>(path));
        if (path && !impulsePath) path->release();
    }
    return archive->getError() == 0;
}

bool PConvolution::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    PConvolutionSettings copy = settings;
    for (auto field : archivedBefore)
        if (!stream->writeDouble(copy.*field)) return false;
    if (!stream->writeInt32(copy.channelMode)) return false;
    for (auto field : archivedAfter)
        if (!stream->writeDouble(copy.*field)) return false;
    FSharedHolder<FNPath> empty(impulsePath ? nullptr : new FNPath(FNPath::fileKind));
    return archive->writeObject(impulsePath ? impulsePath.get() : empty.get(), false);
}

bool PConvolution::execute(int runFlags) {
    if (source && source->getChannelCount() >= 3) {
        PAudioQuestion::alert(getTranslatedString(&stampChannelsAlert));
        return false;
    }
    return PAudioProcess::execute(runFlags);
}

UView* PConvolution::createView(int viewFlags) {
    return viewFlags != 0 ? nullptr : new PConvolutionView(this);
}

void PConvolution::setImpulsePath(FNPath* path) {
    if (path) path->retain();
    impulsePath.reset(path);
    impulseStream.reset();
}

void PConvolution::setImpulseClip(PAudioClip* clip) {
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    AudioFile* file = cluster ? cluster->getSourceFile() : nullptr;
    if (file) file->retain();
    impulseStream.reset(file);
}

bool PConvolution::acceptsImpulse(AudioStream* stream, bool alert) {
    if (!stream) return false;
    const double rate = stream->getSampleRate();
    const bool fits = rate > 0 && static_cast<double>(stream->getLength()) <= longestImpulseSeconds * rate;
    if (!fits && alert) {
        char text[128];
        std::snprintf(text, sizeof text, getTranslatedString(&stampDurationAlert), longestImpulseSeconds);
        PAudioQuestion::alert(text);
    }
    return fits;
}

bool PConvolution::openImpulse() {
    if (impulseStream) return true;
    CmText full;
    if (!impulsePath || !impulsePath->getFullPath(full) || full.getLength() == 0) return false;
    FSharedHolder<AudioFile> file(new AudioFile(impulsePath.get()));
    if (!file->isValid()) return false;
    impulseStream.reset(file.get());
    file->retain();
    return true;
}

PAudioBlockProcessor* PConvolution::createProcessor() {
    if (!openImpulse() || (source && source->getChannelCount() > 2)) return nullptr;
    // An impulse from an archive or the stored settings meets the view's limit too.
    if (!acceptsImpulse(impulseStream.get(), false)) return nullptr;
    return new PConvolutionProcessor(this, impulseStream.get(), settings, source ? source->getSampleRate() : 44100.0);
}
