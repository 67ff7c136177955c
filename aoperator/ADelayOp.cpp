#include "aoperator/ADelayOp.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(ADelayOp, AOperator, 0)

ADelayOp::ADelayOp(int channels) : AOperator(delayName, nullptr), channelCount(channels) {
}

bool ADelayOp::createPorts() {
    if (isInstantiated()) return false;
    setInstantiated(true);
    resume();
    return true;
}

AOperator* ADelayOp::instantiate() {
    if (isInstantiated()) return nullptr;
    auto* instance = new ADelayOp(channelCount);
    instance->createPorts();
    instance->setPrototype(this);
    return instance;
}

void ADelayOp::resume() {
    AOperator::resume();
    if (!isInstantiated()) return;
    if (channelCount != builtCount) {
        active = std::make_unique<bool[]>(channelCount);
        builtCount = channelCount;
        releasePorts();
        rings.clear();
        ringLength = 0;
        createInputs(channelCount, ANode::pooledBuffer);
        createOutputs(channelCount);
    }
    std::fill_n(active.get(), builtCount, false);
    setDelay(delay);
}

void ADelayOp::prepareBuffers() {
    AOperator::prepareBuffers();
    if (active == nullptr) return;
    for (int c = 0; c < builtCount; ++c) active[c] = isInputConnected(c) && isOutputConnected(c);
}

void ADelayOp::setChannelCount(int count) {
    if (!isInstantiated() || count == channelCount) return;
    channelCount = count;
    resume();
}

// A frame written at the write position is read back `frames` frames later. The ring holds
// a whole block at least, so that a block run whole wraps it at most once or twice.
void ADelayOp::setDelay(int frames) {
    delay = std::max(frames, 0);
    const int length = std::max(delay, graphSettings().blockFrames());
    if (length != ringLength) {
        ringLength = length;
        writePosition = 0;
        rings.clear();
        for (int c = 0; c < builtCount; ++c) rings.push_back(std::make_unique<float[]>(ringLength));
    }
    readPosition = writePosition - delay;
    if (readPosition < 0) readPosition += ringLength;
}

bool ADelayOp::process(int) {
    delayFrames(graphSettings().sliceLength);
    return getCurrentInputs() != nullptr && getCurrentOutputs() != nullptr;
}

// Each frame comes out `delay` frames after it went in, whatever the length of the calls,
// and the ring's runs wrap as often as a call needs.
bool ADelayOp::processWholeBlock() {
    return runWholeBlock([this](int length) { delayFrames(length); });
}

void ADelayOp::delayFrames(int length) {
    float** inputs = getCurrentInputs();
    float** outputs = getCurrentOutputs();
    if (inputs == nullptr || outputs == nullptr) return;
    int write = writePosition;
    int read = readPosition;
    for (int c = 0; c < builtCount; ++c) {
        if (!active[c]) continue;
        if (delay == 0) {
            std::memmove(outputs[c], inputs[c], sizeof(float) * length);
            continue;
        }
        write = writePosition;
        read = readPosition;
        delayChannel(rings[c].get(), inputs[c], outputs[c], length, write, read);
    }
    writePosition = write;
    readPosition = read;
}

// Runs between the wrap points of the two positions; each frame is read before the frame
// that replaces it is written.
void ADelayOp::delayChannel(float* ring, const float* in, float* out, int length, int& write, int& read) const {
    int done = 0;
    while (done < length) {
        const int remaining = length - done;
        int run = remaining;
        if (ringLength - write < remaining || ringLength - read < remaining)
            run = write > read ? ringLength - write : ringLength - read;
        for (int i = 0; i < run; ++i) {
            out[done + i] = ring[read + i];
            ring[write + i] = in[done + i];
        }
        write += run;
        read += run;
        if (write >= ringLength) write -= ringLength;
        if (read >= ringLength) read -= ringLength;
        done += run;
    }
}
