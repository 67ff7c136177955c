#include "aoperator/AOpVirtualBus.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "zspdll/SampleKernels.h"

TARVEX_DEFINE_CLASS(AOpVirtualBus, AOperator, 0)

namespace {

// Every construction takes the next number; the first bus of a run is numbered -1.
int nextBusNumber { -1 };

}  // namespace

AOpVirtualBus::AOpVirtualBus(const char* name) : AOperator(name, nullptr), busNumber(nextBusNumber++) {
}

AOpVirtualBus::~AOpVirtualBus() {
    if (isInstantiated() && busHandle != noHandle) AGraphEnvironment::current().removeBus(busHandle);
}

float* AOpVirtualBus::inputBuffer(int index) const {
    const ANode* input = getInputNode(index);
    return input != nullptr ? input->getSlice(0) : nullptr;
}

bool AOpVirtualBus::createPorts() {
    if (isInstantiated()) return false;
    createInputs(2, ANode::pooledBuffer);
    createOutputs(1);
    float* first = inputBuffer(0);
    float* second = inputBuffer(1);
    if (first != nullptr && second != nullptr) {
        getInputNode(0)->setKeepContents(true);
        getInputNode(1)->setKeepContents(true);
        busHandle = AGraphEnvironment::current().addBus(busTableName, busKind, 0, first, second, busNumber);
        setProcessing(true);
        setSource(true);
    }
    setInstantiated(true);
    return true;
}

AOperator* AOpVirtualBus::instantiate() {
    if (isInstantiated() && !isEnginePannerKind()) return nullptr;
    auto* instance = new AOpVirtualBus(instanceName);
    instance->copyPannerFlags(*this);
    instance->setInstantiable(isInstantiable());
    instance->setPrototype(this);
    instance->createPorts();
    return instance;
}

void AOpVirtualBus::resume() {
    AOperator::resume();
    sidesEmptied = false;
    if (!isInstantiated() || busHandle < 0) return;
    float* first = inputBuffer(0);
    float* second = inputBuffer(1);
    if (first != nullptr && second != nullptr) AGraphEnvironment::current().setBusBuffers(busHandle, first, second);
}

void AOpVirtualBus::setName(const char* name) {
    AOperator::setName(name);
    if (busHandle != noHandle) AGraphEnvironment::current().renameBus(busHandle, name);
}

bool AOpVirtualBus::keptInputsSilent() const {
    const int frames = graphSettings().blockFrames();
    for (int k = 0; k < 2; ++k) {
        const float* side = getInputNode(k) != nullptr ? getInputNode(k)->getSlice(0) : nullptr;
        if (side != nullptr && zsp::SampleKernels::peak(side, frames) != 0.0f) return false;
    }
    return true;
}

bool AOpVirtualBus::sidesKnownSilent() const {
    if (!sidesEmptied || graphSettings().busWritesThisBlock) return false;
    for (int k = 0; k < 2; ++k)
        if (getInputNode(k) == nullptr || getInputNode(k)->isConnected()) return false;
    return true;
}

bool AOpVirtualBus::process(int slice) {
    if (sidesKnownSilent()) return true;
    const bool emptied = foldSides(slice, graphSettings().sliceLength);
    if (!emptied || slice == graphSettings().sliceCount - 1) sidesEmptied = emptied;
    return true;
}

bool AOpVirtualBus::processWholeBlock() {
    if (!slicesAdjoin()) return false;
    if (sidesKnownSilent()) return true;
    return runWholeBlock([this](int length) { sidesEmptied = foldSides(0, length); });
}

bool AOpVirtualBus::foldSides(int slice, int length) {
    const ANode* output = getOutputNode(0);
    const ANode* target = output != nullptr ? output->getDestination() : nullptr;
    float* sum = target != nullptr ? target->getSlice(slice) : nullptr;
    float* left = getInputNode(0) != nullptr ? getInputNode(0)->getSlice(slice) : nullptr;
    float* right = getInputNode(1) != nullptr ? getInputNode(1)->getSlice(slice) : nullptr;
    if (sum == nullptr || left == nullptr || right == nullptr) return false;
    if (left == right) {
        for (int f = 0; f < length; ++f) {
            sum[f] += left[f];
            left[f] = 0.0f;
        }
        return true;
    }
    for (int f = 0; f < length; ++f) {
        sum[f] += right[f] + left[f];
        left[f] = 0.0f;
        right[f] = 0.0f;
    }
    return true;
}
