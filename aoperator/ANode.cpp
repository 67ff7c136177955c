#include "aoperator/ANode.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/AOperator.h"
#include "aoperator/ASampleBufferPool.h"
#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ANode, PPort, 0)

namespace {

// Sets a flag for the length of a call back to the peer, which would otherwise call again.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag(flag) { flag = true; }
    ~BusyScope() { flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag;
};

}  // namespace

ANode::ANode(AOperator* owner, bool input, int mode) : PPort(owner, nodeName), bufferMode(input ? mode : noBuffer) {
    if (input) setInputFlag();
    if (input && bufferMode == pooledBuffer) reallocateBuffer();
}

ANode::~ANode() {
    disconnect(nullptr);
    if (isOutput() && destination != nullptr) disconnect(destination);
    releaseBuffer();
}

AOperator* ANode::getOwner() const {
    return static_cast<AOperator*>(getDevice());
}

PPort* ANode::getConnection(int index) const {
    if (isOutput()) return index == 0 ? destination : nullptr;
    ANode* source = chain;
    for (int i = 0; source != nullptr && i < index; ++i) source = source->chain;
    return source;
}

bool ANode::connect(PPort* other) {
    if (busy) return true;
    auto* peer = dynamic_cast<ANode*>(other);
    if (peer == nullptr || peer == this) return false;
    if (isOutput() && destination != nullptr) disconnect(destination);
    {
        BusyScope scope(busy);
        if (!peer->connect(this)) return false;
    }
    if (isInput() == peer->isInput()) {
        {
            BusyScope scope(busy);
            peer->disconnect(this);
        }
        ownerPrepare();
        return false;
    }
    if (isInput()) {
        connectInput(peer);
    } else {
        destination = peer;
        connectionCount = 1;
    }
    ownerPrepare();
    return true;
}

bool ANode::connectInput(ANode* output) {
    output->chain = nullptr;
    ANode** end = &chain;
    while (*end != nullptr) end = &(*end)->chain;
    *end = output;
    ++connectionCount;
    return true;
}

bool ANode::disconnect(PPort* other) {
    if (busy) return true;
    if (other == nullptr) {
        if (isOutput()) return destination == nullptr || disconnect(destination);
        while (chain != nullptr)
            if (!disconnect(chain)) return false;
        ownerPrepare();
        return true;
    }
    if (auto* peer = dynamic_cast<ANode*>(other)) {
        BusyScope scope(busy);
        peer->disconnect(this);
    }
    if (isOutput()) {
        connectionCount = 0;
        destination = nullptr;
    } else if (!unlinkSource(static_cast<ANode*>(other))) {
        return false;
    }
    ownerPrepare();
    return true;
}

bool ANode::disconnectAll() {
    return disconnect(nullptr);
}

bool ANode::unlinkSource(ANode* output) {
    for (ANode** link = &chain; *link != nullptr; link = &(*link)->chain) {
        if (*link != output) continue;
        *link = output->chain;
        output->chain = nullptr;
        --connectionCount;
        // A source after the owner in the order may have written the buffer since it was
        // last silenced; nothing silences an unfed input in every block.
        if (connectionCount == 0) clear();
        return true;
    }
    return false;
}

void ANode::ownerPrepare() {
    if (AOperator* owner = getOwner()) owner->prepareBuffers();
}

void ANode::pointSlices(float* buffer) {
    const AGraphSettings& settings = graphSettings();
    for (int k = 0; k < maxSlices; ++k)
        slices[k] = buffer != nullptr && k < settings.sliceCount ? buffer + k * settings.sliceLength : nullptr;
}

void ANode::reallocateBuffer() {
    const AGraphSettings& settings = graphSettings();
    if (isOutput() || settings.sliceLength == 0) return;
    releaseBuffer();
    if (bufferMode == pooledBuffer && ASampleBufferPool::exists())
        pointSlices(ASampleBufferPool::allocateSamples(settings.blockFrames()));
    clear();
}

void ANode::releaseBuffer() {
    if (bufferMode == pooledBuffer) ASampleBufferPool::freeSamples(slices[0]);
    pointSlices(nullptr);
}

void ANode::bindExternalBuffer(float* address) {
    releaseBuffer();
    bufferMode = externalBuffer;
    pointSlices(address);
    ownerPrepare();
}

// Slices that lie one after the other are cleared in one fill.
void ANode::clear() {
    if (isOutput() || keepContents) return;
    const int length = graphSettings().sliceLength;
    int run = 0;
    for (int k = 0; k <= maxSlices; ++k) {
        const bool extends =
            k < maxSlices && slices[k] != nullptr && (run == 0 || slices[k] == slices[k - run] + run * length);
        if (extends) {
            ++run;
            continue;
        }
        if (run > 0) std::fill_n(slices[k - run], run * length, 0.0f);
        if (k == maxSlices || slices[k] == nullptr) break;
        run = 1;
    }
}

void ANode::clearSlice(int slice) {
    if (isOutput() || keepContents || slice < 0 || slice >= maxSlices || slices[slice] == nullptr) return;
    std::fill_n(slices[slice], graphSettings().sliceLength, 0.0f);
}
