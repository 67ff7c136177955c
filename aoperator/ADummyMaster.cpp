#include "aoperator/ADummyMaster.h"

#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(ADummyMaster, AOperator, 0)

ADummyMaster::ADummyMaster() : AOperator(dummyName, nullptr) {
}

bool ADummyMaster::createPorts() {
    if (isInstantiated()) return false;
    createOutputs(outputs);
    setInstantiated(true);
    resume();
    return true;
}

AOperator* ADummyMaster::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new ADummyMaster;
    instance->createPorts();
    instance->setPrototype(this);
    return instance;
}

void ADummyMaster::resume() {
    AOperator::resume();
    if (!isInstantiated()) return;
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOperator* inserts = graph != nullptr ? graph->findOperator(AOperatorContainer::masterInsertsName) : nullptr;
    if (inserts == nullptr) return;
    for (int i = 0; i < getNumOutputs() && i < inserts->getNumInputs(); ++i) connect(this, i, inserts, i);
}
