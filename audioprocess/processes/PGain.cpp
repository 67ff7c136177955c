#include "audioprocess/processes/PGain.h"

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PGainView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/values/UIntValue.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PGain, PAudioProcess, 0)

namespace {

UTranslationRecord gainName { PGain::componentName };

const FInitializer gainHook(&PGain::startUp, PGain::hookName);

CmObject* makeGain(CmObject*) {
    return new PGain;
}

UValue* newClipValue() {
    auto* value = new UIntValue(0, 1);
    value->setImmediateNotify(true);
    return value;
}

}  // namespace

PGain::PGain() : clipValue(newClipValue()) {
    setName(getTranslatedString(&gainName));
    loadSettings();
}

PGain::PGain(const PGain& other) : PAudioProcess(other), factor(other.factor.load()), clipValue(newClipValue()) {
}

PGain::~PGain() = default;

bool PGain::startUp() {
    processsupport::registerProcess(componentName, &makeGain);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        initCommonSettings(section);
        section->setDouble(factorKey, 1.0);
    }
    return true;
}

void PGain::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    loadCommonSettings(section);
    factor = section->getDouble(factorKey);
}

void PGain::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    storeCommonSettings(section);
    section->setDouble(factorKey, factor.load());
}

bool PGain::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    double value = 1.0;
    if (!archive->getStream()->readDouble(value)) return false;
    factor = value;
    return archive->getError() == 0;
}

bool PGain::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->getStream()->writeDouble(factor.load());
}

UView* PGain::createView(int viewFlags) {
    if (viewFlags != 0) return nullptr;
    return new PGainView(&factor, clipValue.get(), &clipFound);
}

PAudioBlockProcessor* PGain::createProcessor() {
    if (!PAudioRunState::previewRunning && std::abs(factor.load() - 1.0) < unityTolerance) return nullptr;
    clipFound = false;
    return new PGainProcessor(this, &factor, &clipFound);
}

bool PGain::apply(FNPath* folder) {
    const bool applied = PAudioProcess::apply(folder);
    publishClip();
    return applied;
}

void PGain::publishClip() {
    const int found = clipFound.load() ? 1 : 0;
    if (clipValue && clipValue->getValue() != found) clipValue->setValue(found);
}

int PGainProcessor::process(float* frames, int count) {
    const double gain = factor->load();
    bool clip = false;
    const std::int64_t samples = static_cast<std::int64_t>(count) * getChannelCount();
    for (std::int64_t i = 0; i < samples; ++i) {
        const auto x = static_cast<float>(frames[i] * gain);
        if (x > 1.0f || x < -1.0f) clip = true;
        frames[i] = x;
    }
    if (clip) clipped->store(true);
    return goOn;
}
