#include "audioprocess/processes/PPhaseReverse.h"

#include "audio/PAudioClip.h"
#include "audioprocess/processes/PModeView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PPhaseReverse, PAudioProcess, 0)

namespace {

UTranslationRecord phaseName { PPhaseReverse::componentName };

const FInitializer phaseHook(&PPhaseReverse::startUp, PPhaseReverse::hookName);

CmObject* makePhaseReverse(CmObject*) {
    return new PPhaseReverse;
}

}  // namespace

PPhaseReverse::PPhaseReverse() {
    setName(getTranslatedString(&phaseName));
    loadSettings();
}

bool PPhaseReverse::startUp() {
    processsupport::registerProcess(componentName, &makePhaseReverse);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        initCommonSettings(section);
        section->setInt(modeKey, 0);
    }
    return true;
}

void PPhaseReverse::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    loadCommonSettings(section);
    phaseMode = section->getInt(modeKey);
}

void PPhaseReverse::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    storeCommonSettings(section);
    section->setInt(modeKey, phaseMode.load());
}

bool PPhaseReverse::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    std::int32_t mode = 0;
    if (!archive->getStream()->readInt32(mode)) return false;
    phaseMode = mode;
    return archive->getError() == 0;
}

bool PPhaseReverse::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->getStream()->writeInt32(phaseMode.load());
}

UView* PPhaseReverse::createView(int viewFlags) {
    if (viewFlags != 0) return nullptr;
    if (source && source->getChannelCount() < 2) {
        phaseMode = allChannels;
        return nullptr;
    }
    return PModeView::phaseView(&phaseMode);
}

PAudioBlockProcessor* PPhaseReverse::createProcessor() {
    return new PPhaseReverseProcessor(this, &phaseMode);
}

int PPhaseReverseProcessor::process(float* frames, int count) {
    const std::int32_t which = mode->load();
    const int channels = getChannelCount();
    if (which == PPhaseReverse::allChannels) {
        const std::int64_t samples = static_cast<std::int64_t>(count) * channels;
        for (std::int64_t i = 0; i < samples; ++i) frames[i] = -frames[i];
        return goOn;
    }
    for (int f = 0; f < count; ++f)
        for (int c = 0; c < channels; ++c)
            if (((c + 1) & which) != 0) frames[f * channels + c] = -frames[f * channels + c];
    return goOn;
}
