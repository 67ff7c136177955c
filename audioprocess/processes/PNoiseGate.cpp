#include "audioprocess/processes/PNoiseGate.h"

#include "audio/PAudioClip.h"
#include "audioprocess/processes/PNoiseGateView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PNoiseGate, PAudioProcess, 0)

namespace {

UTranslationRecord gateName { PNoiseGate::componentName };

const FInitializer gateHook(&PNoiseGate::startUp, PNoiseGate::hookName);

CmObject* makeNoiseGate(CmObject*) {
    return new PNoiseGate;
}

}  // namespace

PNoiseGate::PNoiseGate() {
    flags |= mixOption;
    setName(getTranslatedString(&gateName));
    loadSettings();
}

PNoiseGate::PNoiseGate(const PNoiseGate& other)
    : PAudioProcess(other),
      threshold(other.threshold.load()),
      attackTime(other.attackTime.load()),
      releaseTime(other.releaseTime.load()),
      minOpeningTime(other.minOpeningTime.load()),
      linkedChannels(other.linkedChannels.load()) {
}

bool PNoiseGate::startUp() {
    processsupport::registerProcess(componentName, &makeNoiseGate);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        initCommonSettings(section);
        section->setDouble(thresholdKey, 0.1);
        section->setInt(attackKey, 5);
        section->setInt(releaseKey, 30);
        section->setInt(openingKey, 100);
        section->setInt(linkedKey, 1);
    }
    return true;
}

void PNoiseGate::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    loadCommonSettings(section);
    threshold = static_cast<float>(section->getDouble(thresholdKey));
    attackTime = section->getInt(attackKey);
    releaseTime = section->getInt(releaseKey);
    minOpeningTime = section->getInt(openingKey);
    linkedChannels = section->getInt(linkedKey);
}

void PNoiseGate::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    storeCommonSettings(section);
    section->setDouble(thresholdKey, threshold.load());
    section->setInt(openingKey, minOpeningTime.load());
    section->setInt(attackKey, attackTime.load());
    section->setInt(releaseKey, releaseTime.load());
    section->setInt(linkedKey, linkedChannels.load());
}

bool PNoiseGate::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    float level = 0.0f;
    std::int32_t opening = 0;
    std::int32_t release = 0;
    std::int32_t attack = 0;
    std::int32_t linked = 0;
    if (!stream->readFloat(level) || !stream->readInt32(opening) || !stream->readInt32(release) ||
        !stream->readInt32(attack) || !stream->readInt32(linked))
        return false;
    threshold = level;
    minOpeningTime = opening;
    releaseTime = release;
    attackTime = attack;
    linkedChannels = linked;
    return archive->getError() == 0;
}

bool PNoiseGate::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    return stream->writeFloat(threshold.load()) && stream->writeInt32(minOpeningTime.load()) &&
           stream->writeInt32(releaseTime.load()) && stream->writeInt32(attackTime.load()) &&
           stream->writeInt32(linkedChannels.load());
}

UView* PNoiseGate::createView(int viewFlags) {
    if (viewFlags != 0) return nullptr;
    return new PNoiseGateView(this, source ? source->getChannelCount() : 1);
}

PAudioBlockProcessor* PNoiseGate::createProcessor() {
    return new PNoiseGateProcessor(this);
}

std::int32_t PNoiseGate::samplesOf(std::int32_t ms) const {
    const double rate = source ? source->getSampleRate() : 0.0;
    return static_cast<std::int32_t>(std::trunc(rate * ms * 0.001));
}

PNoiseGateProcessor::PNoiseGateProcessor(PNoiseGate* gate) : PAudioBlockProcessor(gate), gate(gate) {
    const int channels = gate->getSource() ? gate->getSource()->getChannelCount() : 0;
    Gate initial;
    initial.openCounter = gate->getOpeningSamples();
    initial.closedCounter = gate->getReleaseSamples();
    gates.assign(static_cast<std::size_t>(channels > 0 ? channels : 0), initial);
}

int PNoiseGateProcessor::process(float* frames, int count) {
    const int channels = getChannelCount();
    if (gates.empty() || static_cast<int>(gates.size()) < channels) return failed;
    const bool linked = gate->linkedChannels.load() != 0;
    const double k = linked ? channels : 1;
    for (int f = 0; f < count; ++f) {
        for (int c = 0; c < channels; ++c) {
            Gate& s = gates[linked ? 0 : static_cast<std::size_t>(c)];
            float& x = frames[f * channels + c];
            const float level = std::abs(x);
            const float threshold = gate->threshold.load();
            if (s.open) {
                const double attack = gate->getAttackSamples() * k;
                if (s.openCounter < attack) {
                    const double g0 = s.releaseGain;
                    s.attackGain = static_cast<float>(g0 + (1.0 - g0) * s.openCounter / attack);
                    x *= s.attackGain;
                } else {
                    s.attackGain = 1.0f;
                }
                if (level <= threshold) {
                    if (s.openCounter < gate->getOpeningSamples() * k) {
                        ++s.openCounter;
                    } else {
                        s.open = false;
                        s.openCounter = 0;
                        s.closedCounter = 0;
                    }
                } else {
                    ++s.openCounter;
                }
            } else {
                const double release = gate->getReleaseSamples() * k;
                if (s.closedCounter < release) {
                    s.releaseGain = static_cast<float>(s.attackGain * (1.0 - s.closedCounter / release));
                    x *= s.releaseGain;
                } else {
                    x = 0.0f;
                    s.releaseGain = 0.0f;
                }
                if (level > threshold) {
                    s.open = true;
                    s.openCounter = 1;
                    s.closedCounter = 0;
                } else {
                    ++s.closedCounter;
                }
            }
        }
    }
    return goOn;
}
