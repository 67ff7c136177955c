#include "audioprocess/processes/PSkelvorithPitchProcess.h"

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "audioprocess/processes/PSkelvorithPitchView.h"
#include "audioprocess/processes/PSkelvorithProcess.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "engine/MLinearInterpolator.h"
#include "gui/values/UIntValue.h"
#include "platform/stretch/MpexKit.h"
#include "program/PPresetPointer.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PSkelvorithPitchProcess, PAudioProcess, 1)

namespace {

UTranslationRecord pitchShiftName { PSkelvorithPitchProcess::componentName };

const FInitializer pitchShiftHook(&PSkelvorithPitchProcess::seedDefaults, PSkelvorithPitchProcess::hookName,
                                  PSkelvorithProcess::hookName);

CmObject* makePitchShift(CmObject*) {
    return new PSkelvorithPitchProcess;
}

constexpr std::int32_t pitchBuiltInTranspose { 2 };
constexpr std::int32_t pitchBuiltInVolume { 100 };
constexpr std::int32_t pitchSeededRange { 1 };
constexpr std::int32_t pitchMaxVolume { 100 };

std::int32_t pitchSectionInt(const char* key) {
    FDefaults* section = processsupport::section(PSkelvorithPitchProcess::defaultsSection);
    return section ? section->getInt(key) : 0;
}

}  // namespace

PSkelvorithPitchProcess::PSkelvorithPitchProcess()
    : curve(std::make_unique<PPresetPointer>()), positionValue(new UIntValue(0, 100)), kitState(mpexStateSize(), 0) {
    setName(getTranslatedString(&pitchShiftName));
    flags = 0;
    transposes.fill(pitchBuiltInTranspose);
    volumes.fill(pitchBuiltInVolume);
    curve->setOwner(this);
    loadSettings();
    if (curve->getPreset() == nullptr) takeCurve(makeDefaultCurve());
    setPreviewEnabled(quality != kitQuality);
}

PSkelvorithPitchProcess::PSkelvorithPitchProcess(const PSkelvorithPitchProcess& other)
    : PAudioProcess(other),
      root(other.root),
      transposes(other.transposes),
      fineTunes(other.fineTunes),
      volumes(other.volumes),
      voiceCount(other.voiceCount),
      accuracy(other.accuracy),
      formantMode(other.formantMode),
      timeCorrection(other.timeCorrection),
      quality(other.quality),
      multiShift(other.multiShift),
      page(other.page),
      range(other.range),
      curve(std::make_unique<PPresetPointer>(other.curve->getPreset(), this)),
      positionValue(new UIntValue(0, 100)),
      kitState(mpexStateSize(), 0) {
}

PSkelvorithPitchProcess::~PSkelvorithPitchProcess() {
    mpexRelease(kitState.data());
}

MInterpolator* PSkelvorithPitchProcess::makeDefaultCurve() {
    MLinearInterpolator* flat = MLinearInterpolator::makeRamp(0.5, 0.5);
    flat->setRanges(0.0, 1.0, 0.0, 1.0);
    return flat;
}

void PSkelvorithPitchProcess::takeCurve(MInterpolator* interpolator) {
    curve->setPreset(interpolator);
    interpolator->release();
}

MInterpolator* PSkelvorithPitchProcess::getCurve() const {
    return dynamic_cast<MInterpolator*>(curve->getPreset());
}

bool PSkelvorithPitchProcess::seedDefaults() {
    processsupport::registerProcess(componentName, &makePitchShift);
    FDefaults* section = processsupport::section(defaultsSection);
    if (section == nullptr || !section->isEmpty()) return true;
    section->setInt(rootKey, 48);
    section->setInt(transposeKey, pitchBuiltInTranspose);
    section->setInt(fineTuneKey, 0);
    section->setInt(accuracyKey, 0);
    section->setInt(formantKey, 0);
    section->setInt(timeCorrectionKey, 1);
    section->setInt(volumeKey, pitchBuiltInVolume);
    section->setInt(qualityKey, 0);
    section->setInt(multiShiftKey, 0);
    section->setInt(voiceCountKey, 1);
    section->setInt(pageKey, 0);
    section->setInt(rangeKey, pitchSeededRange);
    section->setObject(curveKey, makeDefaultCurve());
    return true;
}

void PSkelvorithPitchProcess::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (section == nullptr) return;
    root = static_cast<std::int16_t>(std::clamp(section->getInt(rootKey), 0, 127));
    transposes.fill(std::clamp(section->getInt(transposeKey), -maxTranspose, maxTranspose));
    fineTunes.fill(std::clamp(section->getInt(fineTuneKey), -maxCents, maxCents));
    volumes.fill(std::clamp(section->getInt(volumeKey), 0, pitchMaxVolume));
    accuracy = std::clamp(section->getInt(accuracyKey), -5, 5);
    setFormantMode(section->getInt(formantKey) != 0);
    setTimeCorrection(section->getInt(timeCorrectionKey) != 0);
    quality = std::clamp(section->getInt(qualityKey), 0, kitQuality);
    setMultiShift(section->getInt(multiShiftKey) != 0);
    setVoiceCount(section->getInt(voiceCountKey));
    setPage(section->getInt(pageKey));
    setRange(section->getInt(rangeKey));
    if (auto* stored = dynamic_cast<MInterpolator*>(section->getObject(curveKey, "MInterpolator")))
        takeCurve(static_cast<MInterpolator*>(stored->clone()));
    else
        takeCurve(makeDefaultCurve());
}

void PSkelvorithPitchProcess::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (section == nullptr) return;
    section->setInt(rootKey, root);
    section->setInt(transposeKey, transposes[0]);
    section->setInt(fineTuneKey, fineTunes[0]);
    section->setInt(volumeKey, volumes[0]);
    section->setInt(accuracyKey, accuracy);
    section->setInt(formantKey, formantMode);
    section->setInt(timeCorrectionKey, timeCorrection);
    section->setInt(qualityKey, quality);
    section->setInt(multiShiftKey, multiShift);
    section->setInt(voiceCountKey, voiceCount);
    section->setInt(pageKey, page);
    section->setInt(rangeKey, range);
    if (MInterpolator* shape = getCurve()) section->setObject(curveKey, shape->clone());
}

std::int32_t PSkelvorithPitchProcess::getDefaultTranspose() {
    return pitchSectionInt(transposeKey);
}

std::int32_t PSkelvorithPitchProcess::getDefaultFineTune() {
    return pitchSectionInt(fineTuneKey);
}

std::int32_t PSkelvorithPitchProcess::getDefaultVolume() {
    return pitchSectionInt(volumeKey);
}

void PSkelvorithPitchProcess::setVoiceCount(int count) {
    voiceCount = std::clamp(count, 1, maxVoices);
}

void PSkelvorithPitchProcess::setTranspose(int voice, std::int32_t semitones) {
    transposes[slot(voice)] = std::clamp(semitones, -maxTranspose, maxTranspose);
}

void PSkelvorithPitchProcess::setFineTune(int voice, std::int32_t cents) {
    fineTunes[slot(voice)] = std::clamp(cents, -maxCents, maxCents);
}

void PSkelvorithPitchProcess::setVolume(int voice, std::int32_t volume) {
    volumes[slot(voice)] = std::clamp(volume, 0, pitchMaxVolume);
}

void PSkelvorithPitchProcess::setQuality(std::int32_t value) {
    quality = std::clamp(value, 0, kitQuality);
    setPreviewEnabled(quality != kitQuality);
}

void PSkelvorithPitchProcess::setRange(std::int32_t semitones) {
    range = std::clamp(semitones, 1, maxRange);
}

// ---- Archive ----------------------------------------------------------------------------------

bool PSkelvorithPitchProcess::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    std::int32_t count = 1;
    stream->readInt32(count);
    // Counts outside the slots are clamped; the values beyond the slots are read and dropped.
    std::array<std::vector<std::int32_t>, 3> voices;
    const std::int32_t stored = std::max<std::int32_t>(count, 0);
    for (auto& values : voices) {
        values.resize(static_cast<std::size_t>(std::min(stored, 4096)));
        for (auto& value : values) stream->readInt32(value);
    }
    std::int16_t key = 48;
    std::int32_t a = 0, f = 0, t = 1, q = 0, m = 0, p = 0, r = maxRange;
    stream->readInt16(key);
    for (std::int32_t* field : { &a, &f, &t, &q, &m }) stream->readInt32(*field);
    const bool withEnvelope = archive->getClassVersion("PSkelvorithPitchProcess") >= 1;
    if (withEnvelope) {
        stream->readInt32(p);
        stream->readInt32(r);
        if (!curve->readPreset(archive, "MInterpolator")) return false;
    }
    if (archive->getError() != 0) return false;
    setVoiceCount(count);
    for (int v = 0; v < static_cast<int>(voices[0].size()) && v < maxVoices; ++v) {
        setTranspose(v, voices[0][static_cast<std::size_t>(v)]);
        setFineTune(v, voices[1][static_cast<std::size_t>(v)]);
        setVolume(v, voices[2][static_cast<std::size_t>(v)]);
    }
    root = static_cast<std::int16_t>(std::clamp<int>(key, 0, 127));
    accuracy = std::clamp(a, -5, 5);
    setFormantMode(f != 0);
    setTimeCorrection(t != 0);
    setQuality(q);
    setMultiShift(m != 0);
    if (withEnvelope) {
        setPage(p);
        setRange(r);
    }
    if (getCurve() == nullptr) takeCurve(makeDefaultCurve());
    return true;
}

bool PSkelvorithPitchProcess::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    stream->writeInt32(voiceCount);
    for (const auto* values : { &transposes, &fineTunes, &volumes })
        for (int v = 0; v < voiceCount; ++v) stream->writeInt32((*values)[static_cast<std::size_t>(v)]);
    stream->writeInt16(root);
    for (const std::int32_t field : { accuracy, formantMode, timeCorrection, quality, multiShift, page, range })
        stream->writeInt32(field);
    return curve->writePreset(archive) && archive->getError() == 0;
}

// ---- Derived values ---------------------------------------------------------------------------

double PSkelvorithPitchProcess::semitoneFactor() {
    return std::pow(2.0, 1.0 / 12.0);
}

double PSkelvorithPitchProcess::ratioOf(std::int32_t transpose, std::int32_t cents) {
    return std::pow(semitoneFactor(), transpose + cents * 0.01);
}

double PSkelvorithPitchProcess::volumeToGain(std::int32_t volume) {
    int decibels = -80;
    if (volume >= 1 && volume <= 50)
        decibels = 14 * volume / 50 - 20;
    else if (volume > 50)
        decibels = (6 * std::min(volume, 100) - 300) / 50 - 6;
    return std::pow(10.0, decibels * 0.05);
}

double PSkelvorithPitchProcess::envelopeY(std::int64_t frames) const {
    MInterpolator* shape = getCurve();
    if (shape == nullptr || length <= 0) return 0.5;
    const double width = shape->getMaxX() - shape->getMinX();
    const double height = shape->getMaxY() - shape->getMinY();
    const double y = shape->getValue(width * static_cast<double>(frames) / static_cast<double>(length));
    return height > 0.0 ? y / height : 0.5;
}

double PSkelvorithPitchProcess::envelopeRatio(std::int64_t frames) const {
    return std::pow(semitoneFactor(), (2.0 * envelopeY(frames) - 1.0) * range);
}

int PSkelvorithPitchProcess::passVoices() const {
    return isEnvelope() || !getMultiShift() ? 1 : voiceCount;
}

void PSkelvorithPitchProcess::setPosition(std::int64_t frames, std::int64_t maximum) {
    positionMaximum = maximum;
    positionFrames = frames;
}

void PSkelvorithPitchProcess::publishPosition() {
    const auto maximum = static_cast<int>(std::clamp<std::int64_t>(positionMaximum.load(), 1, 0x7fffffff));
    if (positionValue->getMax() != maximum) positionValue->setMax(maximum);
    const auto frames = static_cast<int>(std::clamp<std::int64_t>(positionFrames.load(), 0, maximum));
    if (positionValue->getValue() != frames) positionValue->setValue(frames);
}

UView* PSkelvorithPitchProcess::createView(int) {
    return new PSkelvorithPitchView(this, getCurve());
}

bool PSkelvorithPitchProcess::beginProcessing() {
    if (PAudioRunState::previewRunning) {
        if (quality == kitQuality) return false;
        if (!PSkelvorithProcess::isLibraryLoaded()) return false;
    }
    return PAudioProcess::beginProcessing();
}
