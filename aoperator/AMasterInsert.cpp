#include "aoperator/AMasterInsert.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(AMasterInsert, AOperator, 0)

AMasterInsert::AMasterInsert(int channels) : AOperator(insertName, nullptr), channelCount(channels) {
}

bool AMasterInsert::createPorts() {
    if (isInstantiated()) return false;
    setInstantiated(true);
    buildPorts();
    return true;
}

AOperator* AMasterInsert::instantiate() {
    if (isInstantiated() || instanceMade) return nullptr;
    auto* instance = new AMasterInsert(channelCount);
    instance->createPorts();
    instance->setPrototype(this);
    instanceMade = true;
    return instance;
}

void AMasterInsert::buildPorts() {
    if (builtCount == channelCount) return;
    releasePorts();
    createInputs(channelCount, ANode::pooledBuffer);
    createOutputs(channelCount);
    builtCount = channelCount;
}

void AMasterInsert::setChannelCount(int count) {
    if (!isInstantiated()) return;
    channelCount = count;
    buildPorts();
    routeToMaster();
}

void AMasterInsert::routeToMaster() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOperator* master = graph != nullptr ? graph->findOperator(AOperatorContainer::masterName) : nullptr;
    if (master == nullptr) return;
    for (int i = 0; i < getNumOutputs() && i < master->getNumInputs(); ++i) connect(this, i, master, i);
}

bool AMasterInsert::process(int) {
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr) return false;
    const int length = graphSettings().sliceLength;
    for (int c = 0; c < getNumInputs() && c < getNumOutputs(); ++c)
        for (int f = 0; f < length; ++f) outputs[c][f] += inputs[c][f];
    return true;
}
