#include "aoperator/Merge2to1Op.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(Merge2to1Op, AOperator, 0)

Merge2to1Op::Merge2to1Op() : AOperator(mergeName, nullptr) {
}

bool Merge2to1Op::createPorts() {
    if (isInstantiated()) return false;
    createInputs(2, ANode::pooledBuffer);
    createOutputs(1);
    setInstantiated(true);
    return true;
}

AOperator* Merge2to1Op::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new Merge2to1Op;
    instance->createPorts();
    instance->setPrototype(this);
    return instance;
}

bool Merge2to1Op::process(int) {
    return mix(graphSettings().sliceLength);
}

// A sum frame by frame is the same however the block is cut.
bool Merge2to1Op::processWholeBlock() {
    return runWholeBlock([this](int length) { mix(length); });
}

bool Merge2to1Op::mix(int length) {
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr || inputs[0] == nullptr || inputs[1] == nullptr) return false;
    for (int f = 0; f < length; ++f) outputs[0][f] = inputs[1][f] + inputs[0][f];
    return true;
}
