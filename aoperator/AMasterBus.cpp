#include "aoperator/AMasterBus.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "zspdll/VE.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(AMasterBus, AOperator, 0)

AMasterBus::AMasterBus(int channels) : AOperator(busName, nullptr), channelCount(channels) {
}

bool AMasterBus::createPorts() {
    if (isInstantiated()) return false;
    setInstantiated(true);
    resume();
    return true;
}

AOperator* AMasterBus::instantiate() {
    if (isInstantiated() || instanceMade) return nullptr;
    auto* instance = new AMasterBus(channelCount);
    instance->createPorts();
    instance->setPrototype(this);
    instanceMade = true;
    return instance;
}

void AMasterBus::resume() {
    AOperator::resume();
    if (!isInstantiated()) return;
    releasePorts();
    createInputs(std::max(channelCount, minimumInputs), ANode::externalBuffer);
    for (int i = 0; i < channelCount; ++i) {
        ANode* input = getInputNode(i);
        input->bindExternalBuffer(VE_getMasterBuffer(i));
        input->setKeepContents(true);
    }
}

bool AMasterBus::boundToEngine() const {
    for (int i = 0; i < channelCount; ++i) {
        const ANode* input = getInputNode(i);
        if (input == nullptr || input->getSlice(0) != VE_getMasterBuffer(i)) return false;
    }
    return true;
}

void AMasterBus::setChannelCount(int count) {
    if (!isInstantiated()) return;
    if (count == channelCount && (channelCount <= 0 || boundToEngine())) return;
    channelCount = count;
    resume();
}

void AMasterBus::setTap(bool enabled, TapCallback callback, void* user) {
    tapEnabled.store(false, std::memory_order_release);
    tapCallback = callback;
    tapUser = user;
    tapEnabled.store(enabled, std::memory_order_release);
    noteRestChange();
}

bool AMasterBus::process(int slice) {
    if (!tapEnabled.load(std::memory_order_acquire) || tapCallback == nullptr) return true;
    const int length = graphSettings().sliceLength;
    for (int i = 0; i < getNumInputs(); ++i) {
        const ANode* input = getInputNode(i);
        float* samples = input != nullptr ? input->getSlice(slice) : nullptr;
        if (samples == nullptr) continue;
        const std::int16_t more = tapCallback(i, samples, 4 * length, tapUser);
        std::fill_n(samples, length, 0.0f);
        if (more == 0) break;
    }
    return true;
}
