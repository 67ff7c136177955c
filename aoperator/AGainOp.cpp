#include "aoperator/AGainOp.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "devices/PController.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(AGainOp, AOperator, 0)

AGainOp::AGainOp(int channels) : AOperator(gainName, nullptr), channelCount(channels) {
    enableParameterQueue(true);
}

bool AGainOp::createPorts() {
    if (isInstantiated()) return false;
    setInstantiated(true);
    resume();
    return true;
}

AOperator* AGainOp::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new AGainOp(channelCount);
    instance->createPorts();
    instance->setPrototype(this);
    return instance;
}

void AGainOp::resume() {
    AOperator::resume();
    if (isInstantiated() && channelCount != builtCount) rebuild();
}

// Old channels keep their target as both target and current gain; new ones start at 1.
void AGainOp::rebuild() {
    auto targets = std::make_unique<std::atomic<float>[]>(channelCount);
    auto current = std::make_unique<float[]>(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        const float gain = c < builtCount ? targetGain[c].load(std::memory_order_acquire) : 1.0f;
        targets[c].store(gain, std::memory_order_relaxed);
        current[c] = gain;
    }
    targetGain = std::move(targets);
    currentGain = std::move(current);
    active = std::make_unique<bool[]>(channelCount);
    scaledInBlock = std::make_unique<std::uint64_t[]>(channelCount);
    unwrittenInBlock = std::make_unique<std::uint64_t[]>(channelCount);
    builtCount = channelCount;
    releasePorts();
    createInputs(std::max(channelCount, minimumPorts), ANode::pooledBuffer);
    createOutputs(std::max(channelCount, minimumPorts));
}

void AGainOp::prepareBuffers() {
    AOperator::prepareBuffers();
    if (active == nullptr) return;
    for (int c = 0; c < builtCount; ++c) active[c] = isInputConnected(c) && isOutputConnected(c);
}

void AGainOp::setChannelCount(int count) {
    if (!isInstantiated() || count == channelCount) return;
    channelCount = count;
    resume();
}

void AGainOp::setGain(int channel, float gain) {
    if (channel >= 0 && channel < builtCount) targetGain[channel].store(gain, std::memory_order_release);
}

float AGainOp::getGain(int channel) const {
    return channel >= 0 && channel < builtCount ? targetGain[channel].load(std::memory_order_acquire) : 0.0f;
}

int AGainOp::soleFeedChannel(const ANode* input) const {
    if (input == nullptr || input->getConnectionCount() != 1) return -1;
    for (int c = 0; c < builtCount; ++c)
        if (getInputNode(c) == input) return c;
    return -1;
}

// Where the channel's output goes, or null when it goes nowhere (or there is no such channel).
const ANode* AGainOp::destinationOf(int channel) const {
    const ANode* output = channel >= 0 ? getOutputNode(channel) : nullptr;
    return output != nullptr ? output->getDestination() : nullptr;
}

bool AGainOp::scalesInPlace(const ANode* input, const float* into, int& channel, float& gain) const {
    if (into == nullptr || !isProcessing() || isEngineFed() || isAutomationPlaying() || !slicesAdjoin()) return false;
    const int c = soleFeedChannel(input);
    const ANode* destination = destinationOf(c);
    if (destination == nullptr || destination->getSlice(0) != into) return false;
    const float target = targetGain[c].load(std::memory_order_acquire);
    if (target != currentGain[c]) return false;
    channel = c;
    gain = target;
    return true;
}

int AGainOp::unheardChannel(const ANode* input) const {
    const int c = soleFeedChannel(input);
    const ANode* destination = destinationOf(c);
    return c >= 0 && (destination == nullptr || destination->getSlice(0) == nullptr) ? c : -1;
}

void AGainOp::passOver(int channel) {
    if (channel < 0 || channel >= builtCount) return;
    scaledInBlock[channel] = graphSettings().blockNumber;
    unwrittenInBlock[channel] = graphSettings().blockNumber;
}

void AGainOp::leaveUnwritten(int channel) {
    if (channel >= 0 && channel < builtCount) unwrittenInBlock[channel] = graphSettings().blockNumber;
}

bool AGainOp::stampedNow(const std::unique_ptr<std::uint64_t[]>& stamps, int channel) const {
    const std::uint64_t block = graphSettings().blockNumber;
    return block != 0 && channel >= 0 && channel < builtCount && stamps[channel] == block;
}

bool AGainOp::discarded(const float* out, int slice) {
    const AGraphSettings& settings = graphSettings();
    return settings.discardOutputBuffer != nullptr &&
           out == settings.discardOutputBuffer + slice * settings.sliceLength;
}

void AGainOp::applyParameterEvent(double, double, float, float endValue, std::int32_t tag) {
    if (parameterTarget != nullptr) parameterTarget->scheduleParameter(-1.0, tag, endValue);
}

// A changed gain ramps from the old value at the first frame to the new one at the last.
bool AGainOp::process(int slice) {
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr) return false;
    if (isAutomationPlaying()) playParameterEvents(slice);
    const int length = graphSettings().sliceLength;
    for (int c = 0; c < builtCount; ++c) {
        if (passedOver(c)) continue;
        const float target = targetGain[c].load(std::memory_order_acquire);
        const float gain = currentGain[c];
        if (active[c] && !discarded(outputs[c], slice)) {
            const float* in = inputs[c];
            float* out = outputs[c];
            if (target == gain || length < 2) {
                for (int f = 0; f < length; ++f) out[f] = in[f] * gain;
            } else {
                const float step = (target - gain) / static_cast<float>(length - 1);
                for (int f = 0; f < length; ++f) out[f] = in[f] * (gain + static_cast<float>(f) * step);
            }
        }
        currentGain[c] = target;
    }
    return true;
}

// A steady gain scales every frame alike, however the block is cut; a ramp or due
// automation is bound to the slices.
bool AGainOp::processWholeBlock() {
    if (!slicesAdjoin() || isAutomationPlaying()) return false;
    for (int c = 0; c < builtCount; ++c)
        if (!passedOver(c) && targetGain[c].load(std::memory_order_acquire) != currentGain[c]) return false;
    selectSlice(0);
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr) return true;
    const int length = graphSettings().blockFrames();
    for (int c = 0; c < builtCount; ++c) {
        if (!active[c] || passedOver(c) || discarded(outputs[c], 0)) continue;
        const float gain = currentGain[c];
        const float* in = inputs[c];
        float* out = outputs[c];
        for (int f = 0; f < length; ++f) out[f] = in[f] * gain;
    }
    return true;
}
