#include "aoperator/AOpProcess.h"

#include "aoperator/AGraphSettings.h"
#include "audiofile/AudioStreamPlayer.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(AOpProcess, AOperator, 0)

AOpProcess::AOpProcess(int outputCount, AudioStreamPlayer* player)
    : AOperator(previewerName, nullptr),
      player(player),
      blockSize(graphSettings().sliceLength),
      outputCount(outputCount) {
}

bool AOpProcess::attach() {
    if (attached) return false;
    if (!createOutputs(outputCount)) return false;
    sizeScratch();
    setInstantiated(true);
    attached = true;
    return true;
}

AOperator* AOpProcess::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new AOpProcess(outputCount, player);
    if (!instance->attach()) {
        instance->release();
        return nullptr;
    }
    instance->setPrototype(this);
    return instance;
}

void AOpProcess::resume() {
    AOperator::resume();
    blockSize = graphSettings().sliceLength;
    if (attached) sizeScratch();
}

void AOpProcess::sizeScratch() {
    const std::size_t length = static_cast<std::size_t>(blockSize > 0 ? blockSize : 0);
    scratch.assign(length * static_cast<std::size_t>(outputCount), 0.0f);
    scratchRows.resize(static_cast<std::size_t>(outputCount));
    for (std::size_t i = 0; i < scratchRows.size(); ++i) scratchRows[i] = scratch.data() + i * length;
}

bool AOpProcess::process(int) {
    float** outputs = getCurrentOutputs();
    const int length = graphSettings().sliceLength;
    if (player == nullptr || outputs == nullptr || length != blockSize || scratchRows.empty()) return false;
    player->fillBuffers(scratchRows.data(), outputCount, length);
    for (int i = 0; i < outputCount; ++i) {
        const float* from = scratchRows[static_cast<std::size_t>(i)];
        float* into = outputs[i];
        for (int f = 0; f < length; ++f) into[f] += from[f];
    }
    return true;
}
