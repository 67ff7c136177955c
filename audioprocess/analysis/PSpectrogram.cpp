#include "audioprocess/analysis/PSpectrogram.h"

#include "audio/PAudioClip.h"
#include "audioprocess/analysis/PSpectrogramProcessor.h"
#include "audioprocess/analysis/PSpectrogramView.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

TARVEX_DEFINE_CLASS(PSpectrogram, PAudioAnalyze, 0)

namespace {

UTranslationRecord spectrogramName { "Spectrogram" };

const FInitializer spectrogramHook(&PSpectrogram::seedDefaults, PSpectrogram::hookName);

FDefaults* spectrogramSection() {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(PSpectrogram::defaultsSection, 0) : nullptr;
}

constexpr std::int32_t spectrogramInstances { 0x7fffffff };

CmObject* makeSpectrogram(CmObject*) {
    return new PSpectrogram;
}

std::int32_t* spectrogramField(PSpectrogramSettings& s, int index) {
    std::int32_t* all[] { &s.fftSize, &s.windowType, &s.overlap, &s.maxFrequency };
    return all[index];
}

}  // namespace

PSpectrogram::PSpectrogram() {
    if (FDefaults* section = spectrogramSection())
        for (int i = 0; i < 4; ++i) *spectrogramField(settings, i) = section->getInt(keys[i]);
    setName(getTranslatedString(&spectrogramName));
}

// Entered among the analyses so that Audio > Analyze offers it for the selection.
bool PSpectrogram::seedDefaults() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        if (!registry->contains(PComponentRegistry::audioAnalyses, componentName))
            registry->registerComponent(PComponentRegistry::audioAnalyses, componentName, spectrogramInstances,
                                        &makeSpectrogram);
    if (FDefaults* section = spectrogramSection(); section && section->isEmpty()) {
        const PSpectrogramSettings seeded;
        PSpectrogramSettings copy = seeded;
        for (int i = 0; i < 4; ++i) section->setInt(keys[i], *spectrogramField(copy, i));
    }
    return true;
}

bool PSpectrogram::readFrom(FArchive* archive) {
    if (!PAudioAnalyze::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    for (int i = 0; i < 4; ++i)
        if (!stream->readInt32(*spectrogramField(settings, i))) return false;
    return true;
}

bool PSpectrogram::writeTo(FArchive* archive) const {
    if (!PAudioAnalyze::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    PSpectrogramSettings copy = settings;
    for (int i = 0; i < 4; ++i)
        if (!stream->writeInt32(*spectrogramField(copy, i))) return false;
    return true;
}

void PSpectrogram::storeSettings() {
    if (FDefaults* section = spectrogramSection())
        for (int i = 0; i < 4; ++i) section->setInt(keys[i], *spectrogramField(settings, i));
}

UView* PSpectrogram::createView(int flags) {
    return flags != 0 ? nullptr : new PSpectrogramView(&settings);
}

PAudioBlockProcessor* PSpectrogram::createProcessor() {
    return new PSpectrogramProcessor(this, settings, source ? source->getSampleRate() : 44100.0);
}
