#include "audioprocess/analysis/PHitpoint.h"

#include "audio/MHitPointEvent.h"
#include "audio/PAudioClip.h"
#include "audioprocess/analysis/PEstimateTempoWindow.h"
#include "audioprocess/analysis/PHitpointView.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEventClassFilter.h"
#include "engine/MListAccessor.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <vector>

TARVEX_DEFINE_CLASS(PHitpoint, PAudioAnalyze, 0)

namespace {

UTranslationRecord hitpointsName { "Hitpoints Detection" };
constexpr std::int32_t hitpointInstances { 0x7fffffff };

const FInitializer hitpointHook(&PHitpoint::seedDefaults, PHitpoint::hookName);

FDefaults* hitpointSection() {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(PHitpoint::defaultsSection, 0) : nullptr;
}

struct HitpointKey {
    const char* key;
    std::int32_t PHitpointSettings::*field;
};
// The stored order; the record's order swaps "Gravity" and "Threshold".
constexpr HitpointKey hitpointKeys[] {
    { "Sensitivity", &PHitpointSettings::sensitivity },
    { "Attack", &PHitpointSettings::attack },
    { "Events per Second", &PHitpointSettings::eventsPerSecond },
    { "Gravity", &PHitpointSettings::gravity },
    { "Threshold", &PHitpointSettings::threshold },
    { "Synchro", &PHitpointSettings::synchro },
    { "Reference", &PHitpointSettings::reference },
};
constexpr std::int32_t PHitpointSettings::*archivedOrder[] {
    &PHitpointSettings::sensitivity, &PHitpointSettings::attack,  &PHitpointSettings::eventsPerSecond,
    &PHitpointSettings::threshold,   &PHitpointSettings::gravity, &PHitpointSettings::synchro,
    &PHitpointSettings::reference,
};

CmObject* makeHitpoint(CmObject*) {
    return new PHitpoint;
}

}  // namespace

PHitpoint::PHitpoint() {
    setName(getTranslatedString(&hitpointsName));
    if (FDefaults* section = hitpointSection())
        for (const HitpointKey& entry : hitpointKeys) section->readInt(entry.key, settings.*entry.field);
}

bool PHitpoint::seedDefaults() {
    // Registered among the analyses so that the sample editor's "Analyze" finds it.
    if (PComponentRegistry* registry = PComponentRegistry::get();
        registry && !registry->contains(PComponentRegistry::audioAnalyses, componentName))
        registry->registerComponent(PComponentRegistry::audioAnalyses, componentName, hitpointInstances, &makeHitpoint);
    if (FDefaults* section = hitpointSection(); section && section->isEmpty()) {
        const PHitpointSettings seeded;
        for (const HitpointKey& entry : hitpointKeys) section->setInt(entry.key, seeded.*entry.field);
    }
    return true;
}

bool PHitpoint::readFrom(FArchive* archive) {
    if (!PAudioAnalyze::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    for (auto field : archivedOrder)
        if (!stream->readInt32(settings.*field)) return false;
    return true;
}

bool PHitpoint::writeTo(FArchive* archive) const {
    if (!PAudioAnalyze::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    for (auto field : archivedOrder)
        if (!stream->writeInt32(settings.*field)) return false;
    return true;
}

void PHitpoint::storeSettings() {
    if (FDefaults* section = hitpointSection())
        for (const HitpointKey& entry : hitpointKeys) section->setInt(entry.key, settings.*entry.field);
}

UView* PHitpoint::createView(int flags) {
    return flags != 0 ? nullptr : new PHitpointView(&settings);
}

PAudioBlockProcessor* PHitpoint::createProcessor() {
    if (!source) return nullptr;
    return new PHitpointProcessor(
        this, settings, source->getSampleRate(),
        [this](const std::vector<PHitpointProcessor::Onset>& found, bool hasTempo, PHitpointProcessor::Tempo estimate) {
            onsets = found;
            tempoFound = hasTempo;
            tempo = estimate;
        });
}

bool PHitpoint::analyzeRange(AudioAccessor* reader) {
    onsets.clear();
    tempoFound = false;
    return PAudioAnalyze::analyzeRange(reader);
}

void PHitpoint::showResult() {
    if (!source || onsets.empty()) return;
    // The clip's list directly: hitpoints are not markers, and the marker
    // accessor would write the loop range back into the audio file.
    MEventClassFilter onlyHitpoints(MHitPointEvent::classRecord()->getName());
    {
        MListAccessor list(source, MListAccessor::writeMode);
        list.setFilter(&onlyHitpoints);
        std::vector<MEvent*> old;
        for (list.first(); !list.isDone(); list.next()) old.push_back(list.current());
        for (MEvent* event : old) {
            list.remove(event);
            event->release();
        }
        const double rate = source->getSampleRate();
        for (const PHitpointProcessor::Onset& onset : onsets) {
            const double frame =
                static_cast<double>(start + static_cast<std::int64_t>(rate * 0.001 * onset.time + 0.5));
            auto* event = new MHitPointEvent(frame, static_cast<std::int16_t>(onset.level));
            list.setFilter(nullptr);
            list.insert(event);
        }
    }
    if (tempoFound) PEstimateTempoWindow::showWindow()->setTempo(tempo.closeTempi, tempo.strongTempi);
}
