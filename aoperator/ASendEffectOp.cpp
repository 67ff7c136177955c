#include "aoperator/ASendEffectOp.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "zspdll/ZspEffect.h"

ASendEffectOp::ASendEffectOp(AOperator* pluginOperator)
    : AOperator(pluginOperator->getNameText().getChars(), pluginOperator->getEffect()) {
    ZspEffect* effect = getEffect();
    createInputs(effect != nullptr ? effect->numInputs : 0, ANode::pooledBuffer);
    createOutputs(effect != nullptr ? effect->numOutputs : 0);
    setInstantiated(true);
    setPrototype(pluginOperator);
}

bool ASendEffectOp::process(int slice) {
    ZspEffect* effect = getEffect();
    if (isSuspended() || !isProcessing() || effect == nullptr || effect->process == nullptr) return false;
    if (isAutomationPlaying()) playParameterEvents(slice);
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr) return false;
    float* second = effect->numInputs > 1 ? inputs[1] : nullptr;
    if (effect->numInputs > 1) inputs[1] = inputs[0];
    effect->process(effect, inputs, outputs, graphSettings().sliceLength);
    if (effect->numInputs > 1) inputs[1] = second;
    return true;
}
