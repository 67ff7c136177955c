#include "aoperator/ASendBus.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "zspdll/VE.h"

TARVEX_DEFINE_CLASS(ASendBus, AOperator, 0)

ASendBus::ASendBus(int channels) : AOperator(busName, nullptr), channelCount(channels) {
}

bool ASendBus::createPorts() {
    if (isInstantiated()) return false;
    createOutputs(channelCount);
    setInstantiated(true);
    return true;
}

AOperator* ASendBus::instantiate() {
    if (isInstantiated() || instanceMade) return nullptr;
    auto* instance = new ASendBus(channelCount);
    instance->createPorts();
    instance->setPrototype(this);
    instanceMade = true;
    return instance;
}

bool ASendBus::process(int slice) {
    moveSends(slice, graphSettings().sliceLength);
    return true;
}

bool ASendBus::processWholeBlock() {
    return runWholeBlock([this](int length) { moveSends(0, length); });
}

void ASendBus::moveSends(int slice, int length) {
    for (int i = 0; i < channelCount; ++i) {
        const ANode* output = getOutputNode(i);
        const ANode* input = output != nullptr ? output->getDestination() : nullptr;
        float* d = input != nullptr ? input->getSlice(slice) : nullptr;
        float* send = VE_getSendBuffer(i);
        if (d == nullptr || send == nullptr) continue;
        float* s = send + slice * graphSettings().sliceLength;
        for (int f = 0; f < length; ++f) {
            d[f] = s[f] + d[f];
            s[f] = 0.0f;
        }
    }
}
