#include "aoperator/AOPatch.h"

#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "zspdll/ZspEffect.h"

TARVEX_DEFINE_CLASS(AOPatch, CmObject, 0)

namespace {

// Four numbers per channel.
constexpr int patchEntryBytes { 16 };

}  // namespace

AOPatch::AOPatch(int channels, int slot)
    : slotIndex(slot),
      inputOperator(channels > 0 ? channels : 0, passThrough),
      inputChannel(inputOperator.size(), passThrough),
      outputOperator(inputOperator.size(), passThrough),
      outputChannel(inputOperator.size(), passThrough) {
}

void AOPatch::assign(const AOPatch& other) {
    inputOperator = other.inputOperator;
    inputChannel = other.inputChannel;
    outputOperator = other.outputOperator;
    outputChannel = other.outputChannel;
}

bool AOPatch::setInput(int channel, int op, int index) {
    if (!validChannel(channel)) return false;
    inputOperator[channel] = op;
    inputChannel[channel] = index;
    return true;
}

bool AOPatch::setOutput(int channel, int op, int index) {
    if (!validChannel(channel)) return false;
    outputOperator[channel] = op;
    outputChannel[channel] = index;
    return true;
}

bool AOPatch::getInput(int channel, int& op, int& index) const {
    if (!validChannel(channel)) return false;
    op = inputOperator[channel];
    index = inputChannel[channel];
    return true;
}

bool AOPatch::getOutput(int channel, int& op, int& index) const {
    if (!validChannel(channel)) return false;
    op = outputOperator[channel];
    index = outputChannel[channel];
    return true;
}

std::int32_t AOPatch::storedReference(int op) {
    if (op < 0) return op;
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOperator* found = graph != nullptr ? graph->findOperatorById(op) : nullptr;
    ZspEffect* effect = found != nullptr ? found->getEffect() : nullptr;
    return effect != nullptr ? effect->uniqueId : op;
}

std::int32_t AOPatch::loadedReference(std::int32_t stored) const {
    if (stored <= 0) return stored;
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOperator* loaded = graph != nullptr ? graph->getMasterInsert(slotIndex) : nullptr;
    return loaded != nullptr ? loaded->getId() : passThrough;
}

bool AOPatch::write(FStream& stream) const {
    bool ok = stream.writeInt32(getChannelCount());
    for (int c = 0; ok && c < getChannelCount(); ++c)
        ok = stream.writeInt32(storedReference(inputOperator[c])) && stream.writeInt32(inputChannel[c]) &&
             stream.writeInt32(storedReference(outputOperator[c])) && stream.writeInt32(outputChannel[c]);
    return ok;
}

// The count is checked against what the stream still holds before anything is allocated.
bool AOPatch::read(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > largestStoredCount ||
        static_cast<std::int64_t>(count) * patchEntryBytes > stream.remaining())
        return false;
    std::vector<int> inOp(count), inCh(count), outOp(count), outCh(count);
    for (int c = 0; c < count; ++c) {
        std::int32_t values[4] {};
        if (!stream.readInt32s(values, 4)) return false;
        inOp[c] = loadedReference(values[0]);
        inCh[c] = values[1];
        outOp[c] = loadedReference(values[2]);
        outCh[c] = values[3];
    }
    inputOperator.swap(inOp);
    inputChannel.swap(inCh);
    outputOperator.swap(outOp);
    outputChannel.swap(outCh);
    return true;
}
