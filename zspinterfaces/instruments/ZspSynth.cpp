#include "zspinterfaces/instruments/ZspSynth.h"

#include "aoperator/AGraphSettings.h"
#include "collect/FClass.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/instruments/ZspSynthChannels.h"
#include "zspmixer/ZSPChannel.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(ZspSynth, AOperator, 0)

namespace {

constexpr int noSubmixer = -1;

ZspEffect* recordOf(ANEffect* effect) {
    return effect != nullptr ? effect->getRecord() : nullptr;
}

}  // namespace

ZspSynth::ZspSynth(const char* name, int slot, ANEffect* effect, int outputBase)
    : AOperator(name, recordOf(effect)), instrument(effect), outputBase(outputBase), slot(slot) {
    submixers.fill(noSubmixer);
    channels.fill(nullptr);
    if (ZspEffect* record = recordOf(effect)) {
        const AGraphSettings& settings = graphSettings();
        record->dispatcher(record, ZspOpSetBlockSize, 0, settings.blockFrames(), nullptr, 0.0f);
        setNumOutputs(record->numOutputs);
    }
}

ZspSynth::~ZspSynth() {
    if (opened) removeChannels();
}

void ZspSynth::setNumOutputs(int n) {
    requestedOutputs = std::max(n, 0);
    usedOutputs = std::min(requestedOutputs, maxOutputs);
}

AOperator* ZspSynth::instantiate() {
    if (opened) return nullptr;
    auto* copy = new ZspSynth(getNameText().getChars(), slot, instrument, outputBase);
    copy->setPrototype(this);
    if (!copy->open()) {
        copy->release();
        return nullptr;
    }
    runningCopy = copy;
    return copy;
}

bool ZspSynth::open() {
    if (instrument == nullptr || getEffect() == nullptr) return false;
    setInstantiated(true);
    setReplacing(true);
    opened = true;
    makeChannels();
    prepare();
    return true;
}

ZspSynth::OutputProperties ZspSynth::readOutputProperties(int output) {
    ZspOutputProperties record {};
    OutputProperties properties;
    if (instrument->dispatch(ZspOpOutputProperties, output, 0, &record, 0.0f) != 1) return properties;
    properties.label.assign(record.label, strnlen(record.label, sizeof record.label));
    properties.stereo = (record.flags & ZspOutputFirstOfPair) != 0;
    return properties;
}

void ZspSynth::makeChannels() {
    ZspSynthChannels& maker = ZspSynthChannels::current();
    for (int i = 0; i < usedOutputs; ++i) {
        const OutputProperties properties = readOutputProperties(i);
        // The odd output of a stereo pair plays through the pair's channel.
        if (properties.stereo && (i & 1) != 0) continue;
        const std::int32_t id = ZspSynthChannels::channelIdBase + slot * ZspSynthChannels::slotIdStep + i;
        channels[i] = maker.makeChannel(id, properties.stereo, properties.label);
    }
}

void ZspSynth::removeChannels() {
    ZspSynthChannels& maker = ZspSynthChannels::current();
    for (int i = 0; i < usedOutputs; ++i) {
        if (channels[i] == nullptr) continue;
        maker.removeChannel(channels[i]);
        channels[i] = nullptr;
        submixers[i] = noSubmixer;
    }
}

void ZspSynth::prepare() {
    resume();
    const AGraphSettings& settings = graphSettings();
    if (instrument != nullptr) instrument->dispatch(ZspOpSetBlockSize, 0, settings.blockFrames(), nullptr, 0.0f);
    if (!opened) return;
    ZspEffect* record = getEffect();
    inputBuffers.assign(static_cast<std::size_t>(std::max(record->numInputs, 0)), settings.silentInputBuffer);
    outputBuffers.assign(static_cast<std::size_t>(requestedOutputs), settings.discardOutputBuffer);
    submixers.fill(noSubmixer);
    for (int i = 0; i < usedOutputs; ++i) {
        const ZSPChannel* channel = channels[i];
        if (channel == nullptr) continue;
        const int submixer = channel->getChannelNumber() - AEngineLayout::audioChannels;
        submixers[i] = submixer;
        if (channel->isStereo() && i + 1 < usedOutputs) submixers[i + 1] = submixer + 1;
    }
    for (int i = 0; i < usedOutputs; ++i) {
        if (submixers[i] == noSubmixer) continue;
        if (float* bus = VE_getSubmixerChannelBus(submixers[i])) outputBuffers[i] = bus;
    }
}

void ZspSynth::render() {
    ZspEffect* record = getEffect();
    if (!opened || record == nullptr || isSuspended() || outputBuffers.empty()) return;
    const bool replacing = getCanReplace() && record->processReplacing != nullptr;
    ZspProcess entry = replacing ? record->processReplacing : record->process;
    if (entry == nullptr) return;
    entry(record, inputBuffers.data(), outputBuffers.data(), graphSettings().blockFrames());
    // Outputs without a place wrote into the scratch buffer; nothing to tell the engine.
    for (int i = 0; i < usedOutputs; ++i)
        if (submixers[i] != noSubmixer) VE_setSubMixerChannelAccessed(submixers[i]);
}

int ZspSynth::findOutput(const ZSPChannel* channel) const {
    if (!opened || channel == nullptr) return -1;
    for (int i = 0; i < usedOutputs; ++i)
        if (channels[i] == channel) return i;
    return -1;
}

void ZspSynth::collectChannels(std::vector<ZSPChannel*>& list) const {
    for (int i = 0; i < usedOutputs; ++i)
        if (channels[i] != nullptr) list.push_back(channels[i]);
}
