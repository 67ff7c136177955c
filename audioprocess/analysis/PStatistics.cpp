#include "audioprocess/analysis/PStatistics.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioSampleKernels.h"
#include "audioprocess/analysis/PStatisticsProcessor.h"
#include "audioprocess/analysis/PStatisticsWindow.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

TARVEX_DEFINE_CLASS(PStatistics, PAudioAnalyze, 0)

namespace {

UTranslationRecord statisticsName { "Statistics" };
UTranslationRecord audioPage { "Audio" };
UTranslationRecord windowWidthTitle { "RMS Window Width" };
UTranslationRecord thresholdTitle { "Threshold (RMS Average)" };
constexpr const char* rmsGroup { "RMS" };
constexpr std::int32_t statisticsInstances { 0x7fffffff };

const FInitializer statisticsHook(&PStatistics::startUp, PStatistics::hookName);

FDefaults* statisticsSection() {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(PStatistics::defaultsSection, 0) : nullptr;
}

CmObject* makeStatistics(CmObject*) {
    return new PStatistics;
}

void addStatisticsPreference(GPreferenceManager* manager, UTranslationRecord* title, std::int32_t id, int minimum,
                             int maximum, const char* unit) {
    const char* const page[] = { getTranslatedString(&audioPage), nullptr };
    const char* const path[] = { page[0], getTranslatedString(title), nullptr };
    if (manager->getPreference(path)) return;
    auto* preference = new GPreferenceValue(GPreferenceValue::integerKind, getTranslatedString(title),
                                            &PStatistics::applyPreference, id, new UIntValue(minimum, maximum));
    preference->setUnit(unit);
    manager->addPreference(preference, page, rmsGroup);
}

}  // namespace

PStatistics::PStatistics() {
    if (FDefaults* section = statisticsSection()) {
        rmsWindowWidth = section->getInt(rangeKey);
        rmsThreshold = section->getInt(thresholdKey);
    }
    setName(getTranslatedString(&statisticsName));
}

bool PStatistics::readFrom(FArchive* archive) {
    if (!PAudioAnalyze::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    return stream->readInt32(rmsWindowWidth) && stream->readInt32(rmsThreshold);
}

bool PStatistics::writeTo(FArchive* archive) const {
    if (!PAudioAnalyze::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    return stream->writeInt32(rmsWindowWidth) && stream->writeInt32(rmsThreshold);
}

void PStatistics::storeSettings() {
    if (FDefaults* section = statisticsSection()) {
        section->setInt(rangeKey, rmsWindowWidth);
        section->setInt(thresholdKey, rmsThreshold);
    }
}

PAudioBlockProcessor* PStatistics::createProcessor() {
    const double rate = source ? source->getSampleRate() : 0.0;
    // The resolution is read from the samples as the clip's file stores them.
    AudioSampleKernels::Kind stored = AudioSampleKernels::Kind::f32;
    if (AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
        !cluster || !AudioSampleKernels::kindOf(cluster->getBitsPerSample(), cluster->getSampleType(), stored))
        stored = AudioSampleKernels::Kind::f32;
    auto* processor = new PStatisticsProcessor(this, rmsWindowWidth, rmsThreshold, rate, stored);
    // The processor ends with the run; what it found is kept here for the window.
    processor->setResultDestination(&results);
    return processor;
}

bool PStatistics::analyzeRange(AudioAccessor* reader) {
    results.clear();
    return PAudioAnalyze::analyzeRange(reader);
}

void PStatistics::showResult() {
    resultWindow = nullptr;
    if (results.empty() || !source) return;
    resultWindow = PStatisticsWindow::openFor(source->getNameText().getChars(), results);
}

bool PStatistics::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get()) {
        if (!registry->contains(PComponentRegistry::audioAnalyses, componentName))
            registry->registerComponent(PComponentRegistry::audioAnalyses, componentName, statisticsInstances,
                                        &makeStatistics);
    }
    if (FDefaults* section = statisticsSection(); section && section->isEmpty()) {
        section->setInt(rangeKey, defaultWindowWidth);
        section->setInt(thresholdKey, defaultThreshold);
    }
    if (GPreferenceManager* manager = GPreferenceManager::getGlobal()) {
        addStatisticsPreference(manager, &windowWidthTitle, windowWidthId, 1, 10000, "ms");
        addStatisticsPreference(manager, &thresholdTitle, thresholdId, -1000, 0, "dB");
    }
    return true;
}

void PStatistics::applyPreference(UValue* value, int flag) {
    FDefaults* section = statisticsSection();
    if (!value || !section) return;
    const char* key = value->getTag() == windowWidthId ? rangeKey
                      : value->getTag() == thresholdId ? thresholdKey
                                                       : nullptr;
    if (!key) return;
    if (flag == GPreferenceValue::applySetting)
        section->setInt(key, value->getValue());
    else
        value->setValue(section->getInt(key));
}
