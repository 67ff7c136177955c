#include "aoperator/SplitIn2Op.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(SplitIn2Op, AOperator, 0)

SplitIn2Op::SplitIn2Op() : AOperator(splitName, nullptr) {
}

bool SplitIn2Op::createPorts() {
    if (isInstantiated()) return false;
    createInputs(1, ANode::pooledBuffer);
    createOutputs(2);
    setInstantiated(true);
    return true;
}

AOperator* SplitIn2Op::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new SplitIn2Op;
    instance->createPorts();
    instance->setPrototype(this);
    return instance;
}

bool SplitIn2Op::process(int) {
    return copy(graphSettings().sliceLength);
}

// A copy is the same however the block is cut.
bool SplitIn2Op::processWholeBlock() {
    return runWholeBlock([this](int length) { copy(length); });
}

bool SplitIn2Op::copy(int length) {
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr) return false;
    std::copy_n(inputs[0], length, outputs[0]);
    std::copy_n(inputs[0], length, outputs[1]);
    return true;
}
