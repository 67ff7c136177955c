#include "aoperator/AOpSurround.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(AOpSurround, AOperator, 0)

AOpSurround::AOpSurround(const char* name) : AOperator(name, nullptr) {
    setPannerKinds(true, true);
    setHasEditor(true);
    // Left and right at half, as at the centre front; the centre starts silent until the
    // position is first set.
    records[0] = Gains { { 0.5f, 0.5f, 0.0f, 0.0f, 0.0f } };
}

CmObject* AOpSurround::clone() const {
    const char* name = getNameText().getChars();
    auto* copy = new AOpSurround(name != nullptr ? name : "");
    copy->x = x;
    copy->y = y;
    copy->z = z;
    copy->records[0] = getGains();
    copy->published.store(0, std::memory_order_release);
    return copy;
}

float AOpSurround::getEffectParameter(int index) const {
    switch (index) {
    case parameterX: return x;
    case parameterY: return y;
    case parameterZ: return z;
    default: return 0.0f;
    }
}

void AOpSurround::setEffectParameter(int index, float value) {
    switch (index) {
    case parameterX:
        x = value;
        updateGains();
        break;
    case parameterY:
        y = value;
        updateGains();
        break;
    case parameterZ: z = value; break;
    default: break;
    }
}

// The four corner gains are bilinear in x and y and sum to 1; the centre follows the front
// edge, 1 in the middle falling to 0 at either side and to the rear, mirror-symmetric and
// without a jump.
void AOpSurround::updateGains() {
    const double px = x;
    const double py = y;
    Gains next {};
    next.speaker[left] = static_cast<float>((1.0 - px) * (1.0 - py));
    next.speaker[right] = static_cast<float>(px * (1.0 - py));
    next.speaker[leftSurround] = static_cast<float>((1.0 - px) * py);
    next.speaker[rightSurround] = static_cast<float>(px * py);
    next.speaker[centre] = static_cast<float>((1.0 - std::fabs(2.0 * px - 1.0)) * (1.0 - py));
    const int slot = (published.load(std::memory_order_relaxed) + 1) % recordCount;
    records[slot] = next;
    published.store(slot, std::memory_order_release);
}

AOpSurround::Gains AOpSurround::getGains() const {
    return records[published.load(std::memory_order_acquire)];
}

bool AOpSurround::writeState(FStream& stream) const {
    return stream.writeFloat(x) && stream.writeFloat(y) && stream.writeFloat(z);
}

bool AOpSurround::readState(FStream& stream) {
    float read[parameterZ + 1] {};
    for (float& value : read)
        if (!stream.readFloat(value)) return false;
    for (int n = parameterX; n <= parameterZ; ++n) setEffectParameter(n, std::clamp(read[n], 0.0f, 1.0f));
    return true;
}

bool AOpSurround::createPorts() {
    if (isInstantiated()) return false;
    setInstantiated(true);
    return createInputs(inputCount, ANode::pooledBuffer) && createOutputs(outputCount);
}

AOperator* AOpSurround::instantiate() {
    const char* name = getNameText().getChars();
    auto* instance = new AOpSurround(name != nullptr ? name : "");
    if (!instance->createPorts()) {
        instance->release();
        return nullptr;
    }
    instance->setPrototype(this);
    return instance;
}

// Outputs are added to: several sources may feed one input.
bool AOpSurround::process(int slice) {
    float** in = getCurrentInputs();
    float** out = getCurrentOutputs();
    if (in == nullptr || out == nullptr) return false;
    // Automated positions due in this slice move the pan before it is mixed.
    if (isAutomationPlaying()) playParameterEvents(slice);
    const Gains gains = getGains();
    const int length = graphSettings().sliceLength;
    for (int f = 0; f < length; ++f) {
        const float sum = in[0][f] + in[1][f];
        for (int o = 0; o < outputCount; ++o) out[o][f] += sum * gains.speaker[o];
    }
    return true;
}
