#include "audioprocess/processes/PNormalize.h"

#include "audioprocess/processes/PNormalizeSetupView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <cmath>
#include <cstdint>

TARVEX_DEFINE_CLASS(PNormalizePrepare, PAudioAnalyze, 0)
TARVEX_DEFINE_CLASS(PNormalize, PAudioProcess, 0)

namespace {

UTranslationRecord normalizeName { PNormalize::componentName };
UTranslationRecord normalizePrepareName { "Find Maximum" };

const FInitializer normalizeHook(&PNormalize::startUp, PNormalize::hookName);

CmObject* makeNormalize(CmObject*) {
    return new PNormalize;
}

// A level this close to the peak needs no change.
constexpr double normalizeAtTarget { 1e-32 };

}  // namespace

PNormalizePrepare::PNormalizePrepare() {
    setName(getTranslatedString(&normalizePrepareName));
}

PAudioBlockProcessor* PNormalizePrepare::createProcessor() {
    peak = 0.0f;
    return new PNormalizePrepareProcessor(this, &peak);
}

int PNormalizePrepareProcessor::process(float* frames, int count) {
    float found = *peak;
    const std::int64_t samples = static_cast<std::int64_t>(count) * getChannelCount();
    for (std::int64_t i = 0; i < samples; ++i) {
        if (frames[i] > found) found = frames[i];
        if (-frames[i] > found) found = -frames[i];
    }
    *peak = found;
    return goOn;
}

PNormalize::PNormalize() {
    if (FDefaults* section = processsupport::section(defaultsSection)) maximumLevel = section->getDouble(levelKey);
    setName(getTranslatedString(&normalizeName));
}

bool PNormalize::startUp() {
    processsupport::registerProcess(componentName, &makeNormalize);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty())
        section->setDouble(levelKey, 1.0);
    return true;
}

void PNormalize::storeSettings() {
    if (FDefaults* section = processsupport::section(defaultsSection))
        section->setDouble(levelKey, maximumLevel.load());
}

bool PNormalize::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    double level = 1.0;
    if (!archive->getStream()->readDouble(level)) return false;
    maximumLevel = level;
    return archive->getError() == 0;
}

bool PNormalize::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->getStream()->writeDouble(maximumLevel.load());
}

UView* PNormalize::createView(int viewFlags) {
    if (viewFlags != 0) return nullptr;
    return new PNormalizeSetupView(&maximumLevel);
}

PAudioBlockProcessor* PNormalize::createProcessor() {
    auto* analysis = dynamic_cast<PNormalizePrepare*>(getPreAnalysis());
    if (analysis == nullptr) return nullptr;
    const double peak = analysis->getPeak();
    if (std::abs(peak - maximumLevel.load()) < normalizeAtTarget || !(peak > 0.0)) return nullptr;
    return new PNormalizeProcessor(this, &maximumLevel, analysis->getPeak());
}

int PNormalizeProcessor::process(float* frames, int count) {
    const auto gain = static_cast<float>(level->load() / static_cast<double>(peak));
    const std::int64_t samples = static_cast<std::int64_t>(count) * getChannelCount();
    for (std::int64_t i = 0; i < samples; ++i) frames[i] *= gain;
    return goOn;
}
