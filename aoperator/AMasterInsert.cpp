#include "aoperator/AMasterInsert.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpVirtualBus.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(AMasterInsert, AOperator, 0)

AMasterInsert::AMasterInsert(int channels) : AOperator(insertName, nullptr), channelCount(channels) {
}

AMasterInsert::~AMasterInsert() {
    if (AOperatorContainer* graph = AOperatorContainer::instance()) {
        for (int id : virtualBusIds)
            if (AOperator* bus = id >= 0 ? graph->findOperatorById(id) : nullptr) graph->removeOperator(bus);
    }
    if (virtualBusPrototype != nullptr) virtualBusPrototype->release();
}

bool AMasterInsert::createPorts() {
    if (isInstantiated()) return false;
    addVirtualBusses();
    setInstantiated(true);
    buildPorts();
    connectVirtualBusses();
    return true;
}

// The busses go before "Sends", or at the end of the graph while it has none.
void AMasterInsert::addVirtualBusses() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr) return;
    virtualBusIds.fill(-1);
    virtualBusPrototype = new AOpVirtualBus(AOpVirtualBus::prototypeName);
    AOperator* sends = graph->findOperator(AOperatorContainer::sendsName);
    for (int k = 0; k < virtualBusCount; ++k) {
        AOperator* bus = graph->addOperator(virtualBusPrototype, sends);
        if (bus == nullptr) continue;
        char name[32];
        std::snprintf(name, sizeof name, virtualBusNameFormat, k + 1);
        bus->setName(name);
        bus->setProcessing(true);
        bus->setPosition(virtualBusX, virtualBusY + virtualBusSpacing * k);
        virtualBusIds[k] = bus->getId();
    }
}

AOpVirtualBus* AMasterInsert::getVirtualBus(int index) const {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || index < 0 || index >= virtualBusCount || virtualBusIds[index] < 0) return nullptr;
    return dynamic_cast<AOpVirtualBus*>(graph->findOperatorById(virtualBusIds[index]));
}

// Virtual bus i sums into master channel i.
void AMasterInsert::connectVirtualBusses() {
    for (int i = 0; i < virtualBusCount && i < getNumInputs(); ++i)
        if (AOpVirtualBus* bus = getVirtualBus(i)) connect(bus, 0, this, i);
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
    connectVirtualBusses();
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
