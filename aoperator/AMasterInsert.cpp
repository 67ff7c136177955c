#include "aoperator/AMasterInsert.h"

#include "aoperator/ADelayOp.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpVirtualBus.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(AMasterInsert, AOperator, 0)

namespace {

constexpr int chainDelayX { 300 };
constexpr int chainDelayStep { 20 };
constexpr int chainSplitX { 250 };
constexpr int chainMergeX { 340 };
constexpr int chainMergeTop { 60 };
constexpr int chainRowStep { 30 };

// Where an output feeds into: its owner and the index of that output.
bool findOutputIndex(ANode* output, AOperator*& owner, int& index) {
    owner = output != nullptr ? output->getOwner() : nullptr;
    if (owner == nullptr) return false;
    for (int i = 0; i < owner->getNumOutputs(); ++i)
        if (owner->getOutputNode(i) == output) {
            index = i;
            return true;
        }
    return false;
}

}  // namespace

AMasterInsert::AMasterInsert(int channels) : AOperator(insertName, nullptr), channelCount(channels) {
    for (int s = 0; s < slotCount; ++s) patches[s] = AOPatch(defaultChannels, s);
}

// The graph may be on its way out, no longer the current one, while it removes this.
AMasterInsert::~AMasterInsert() {
    AOperatorContainer* graph = owner != nullptr ? owner : AOperatorContainer::instance();
    if (graph != nullptr && isInstantiated()) {
        for (int id : virtualBusIds)
            if (AOperator* bus = id >= 0 ? graph->findOperatorById(id) : nullptr) graph->removeOperator(bus);
        removeBuiltOperators(*graph);
    }
    if (splitPrototype != nullptr) splitPrototype->release();
    if (delayPrototype != nullptr) delayPrototype->release();
    if (mergePrototype != nullptr) mergePrototype->release();
    if (virtualBusPrototype != nullptr) virtualBusPrototype->release();
}

bool AMasterInsert::createPorts() {
    if (isInstantiated()) return false;
    owner = AOperatorContainer::instance();
    addVirtualBusses();
    splitPrototype = new SplitIn2Op;
    delayPrototype = new ADelayOp(1);
    mergePrototype = new Merge2to1Op;
    setInstantiated(true);
    resume();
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

// The inputs are the engine's master buffers themselves.
void AMasterInsert::resume() {
    AOperator::resume();
    if (!isInstantiated()) return;
    if (channelCount != builtCount) {
        releasePorts();
        createInputs(channelCount, ANode::externalBuffer);
        createOutputs(channelCount);
        builtCount = channelCount;
        inputBound = std::make_unique<bool[]>(channelCount);
        boundCount = channelCount;
    }
    for (int i = 0; i < getNumInputs() && i < boundCount; ++i) {
        ANode* input = getInputNode(i);
        float* buffer = VE_getMasterBuffer(i);
        input->bindExternalBuffer(buffer);
        input->setKeepContents(true);
        inputBound[i] = buffer != nullptr;
    }
}

void AMasterInsert::setChannelCount(int count) {
    if (!isInstantiated()) return;
    count = std::max(count, defaultChannels);
    const ANode* first = getInputNode(0);
    if (count == channelCount && channelCount > 0 && first != nullptr && first->getSlice(0) != nullptr &&
        first->getSlice(0) == VE_getMasterBuffer(0))
        return;
    const bool portsChange = count != builtCount;
    channelCount = count;
    resume();
    if (portsChange) connectVirtualBusses();
    rebuildRouting();
}

// The master mix moves into the chain and leaves the master buffers empty; the chain ends
// in "Master", whose inputs are those buffers again.
bool AMasterInsert::process(int slice) {
    moveMasters(slice, graphSettings().sliceLength, false);
    return true;
}

bool AMasterInsert::processWholeBlock() {
    return runWholeBlock([this](int length) { moveMasters(0, length, true); });
}

void AMasterInsert::moveMasters(int slice, int length, bool wholeBlock) {
    if (inputBound == nullptr) return;
    for (int i = 0; i < getNumOutputs() && i < boundCount; ++i) {
        const ANode* output = getOutputNode(i);
        const ANode* destination = output != nullptr ? output->getDestination() : nullptr;
        // The master gain the channel goes into, when it goes into one.
        auto* gain = destination != nullptr ? dynamic_cast<AGainOp*>(destination->getOwner()) : nullptr;
        if (!inputBound[i]) {
            // A channel past the engine's masters feeds its gain nothing.
            if (gain != nullptr) gain->leaveUnwritten(gain->soleFeedChannel(destination));
            continue;
        }
        float* into = destination != nullptr ? destination->getSlice(slice) : nullptr;
        float* master = getInputNode(i)->getSlice(slice);
        if (into == nullptr || master == nullptr || into == master) continue;
        if (wholeBlock && fedBeforeThis(i) && scaleInPlace(gain, destination, master, length)) continue;
        if (!unheardPastGain(gain, destination))
            for (int f = 0; f < length; ++f) into[f] += master[f];
        std::fill_n(master, length, 0.0f);
    }
}

// A master the speakers do not take goes through a gain whose output lands nowhere: emptied,
// it need not be added to the gain's input, which then needs no clearing.
bool AMasterInsert::unheardPastGain(AGainOp* gain, const ANode* destination) {
    const int channel = gain != nullptr ? gain->unheardChannel(destination) : -1;
    if (channel < 0) return false;
    gain->leaveUnwritten(channel);
    return true;
}

// Whatever adds into a master buffer runs before this moves it on. One that ran after would
// add to the emptied buffer, which the gain then overwrites: scaled in place, it would be
// heard.
bool AMasterInsert::fedBeforeThis(int input) const {
    const ANode* node = getInputNode(input);
    if (orderPlace < 0 || node == nullptr) return false;
    for (int c = 0; c < node->getConnectionCount(); ++c) {
        const auto* source = static_cast<const ANode*>(node->getConnection(c));
        const AOperator* feeder = source != nullptr ? source->getOwner() : nullptr;
        if (feeder == nullptr || feeder->orderPlace < 0 || feeder->orderPlace >= orderPlace) return false;
    }
    return true;
}

// With nothing inserted, the master mix goes into the master gain and comes back scaled into
// the master buffer it left, which the gain wholly overwrites. Where the gain holds through
// the block, the same sums are made in place: a silenced input plus the mix (which turns a
// negative zero positive), times the gain, which at unity changes nothing.
bool AMasterInsert::scaleInPlace(AGainOp* gain, const ANode* destination, float* master, int length) {
    int channel = 0;
    float scale = 1.0f;
    if (gain == nullptr || !gain->scalesInPlace(destination, master, channel, scale)) return false;
    if (scale == 1.0f) {
        for (int f = 0; f < length; ++f) master[f] = 0.0f + master[f];
    } else {
        for (int f = 0; f < length; ++f) master[f] = (0.0f + master[f]) * scale;
    }
    gain->passOver(channel);
    return true;
}

bool AMasterInsert::getPatch(int slot, AOPatch& patch) const {
    if (slot < 0 || slot >= slotCount) return false;
    patch = patches[slot];
    return true;
}

bool AMasterInsert::setPatch(int slot, const AOPatch& patch) {
    if (slot < 0 || slot >= slotCount) return false;
    patches[slot].assign(patch);
    rebuildRouting();
    return true;
}

void AMasterInsert::setInsert(int slot, AOperator* insert) {
    if (slot < 0 || slot >= slotCount) return;
    const int inputs = insert != nullptr ? insert->getNumInputs() : defaultChannels;
    const int outputs = insert != nullptr ? insert->getNumOutputs() : defaultChannels;
    const int id = insert != nullptr ? insert->getId() : AOPatch::passThrough;
    AOPatch& patch = patches[slot];
    for (int c = 0; c < inputs; ++c) patch.setInput(c, id, c);
    for (int c = 0; c < outputs; ++c) patch.setOutput(c, id, c);
    for (int c = outputs; c < inputs; ++c) patch.setOutput(c, AOPatch::none, AOPatch::passThrough);
    for (int c = inputs; c < outputs; ++c) patch.setInput(c, AOPatch::none, AOPatch::passThrough);
    rebuildRouting();
}

void AMasterInsert::applySpeakerArrangement(bool rename) {
    if (!isInstantiated()) return;
    const AGraphEnvironment& environment = AGraphEnvironment::current();
    if (environment.speakerCount() >= 0) {
        for (int i = 0; i < virtualBusCount; ++i) {
            AOpVirtualBus* bus = getVirtualBus(i);
            if (bus == nullptr || getInputNode(i) == nullptr) continue;
            connect(bus, 0, this, i);
            if (!rename) continue;
            char name[64] {};
            if (!environment.speakerName(i, name, sizeof name))
                std::snprintf(name, sizeof name, extraSpeakerNameFormat, i + 1);
            bus->setName(name);
        }
    }
    rebuildRouting();
}

bool AMasterInsert::fillSpeakerArrangement(void* record) {
    return record != nullptr && AGraphEnvironment::current().fillSpeakerArrangement(record);
}

AOperator* AMasterInsert::processingOperator(AOperatorContainer& graph, int id) {
    AOperator* op = id >= 0 ? graph.findOperatorById(id) : nullptr;
    return op != nullptr && op->isProcessing() ? op : nullptr;
}

void AMasterInsert::connectAll(const Pending& pending, AOperator* destination, int input) {
    for (const Source& source : pending) connect(source.op, source.output, destination, input);
}

void AMasterInsert::removeBuiltOperators(AOperatorContainer& graph) {
    for (std::vector<int>* list : { &splitIds, &delayIds, &mergeIds }) {
        for (int id : *list)
            if (AOperator* op = graph.findOperatorById(id)) graph.removeOperator(op);
        list->clear();
    }
}

ADelayOp* AMasterInsert::addDelay(AOperatorContainer& graph, AOperator* before, int channels, int frames) {
    auto* delay = dynamic_cast<ADelayOp*>(graph.addOperator(delayPrototype, before));
    if (delay == nullptr) return nullptr;
    delay->setChannelCount(channels);
    delay->setDelay(frames);
    delay->setPosition(chainDelayX, chainDelayStep * (static_cast<int>(delayIds.size()) + 3));
    delayIds.push_back(delay->getId());
    return delay;
}

void AMasterInsert::measureLatencies(AOperatorContainer& graph, int channels, std::array<int, slotCount>& latencies) {
    latencies.fill(0);
    totalLatency = 0;
    if (VE_getInsertsLatencyCompensation() == 0) return;
    for (int s = 0; s < slotCount; ++s) {
        for (int c = 0; c < channels; ++c) {
            int op = 0, index = 0;
            if (!patches[s].getInput(c, op, index)) continue;
            if (AOperator* insert = processingOperator(graph, op))
                latencies[s] = std::max(latencies[s], insert->getLatency());
        }
        totalLatency += latencies[s];
    }
}

void AMasterInsert::rebuildRouting() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || !isInstantiated() || delayPrototype == nullptr) return;
    AOperator* master = graph->findOperator(AOperatorContainer::masterName);
    AOperator* gain = graph->findOperator(AOperatorContainer::masterGainName);
    if (master == nullptr || gain == nullptr) return;
    const int speakers = AGraphEnvironment::current().speakerCount();
    const int channels = std::min(speakers > 0 ? speakers : defaultChannels, getNumOutputs());
    graph->lockAudio();
    for (int i = 0; i < gain->getNumOutputs(); ++i) gain->getOutputNode(i)->disconnectAll();
    for (int c = 0; c < defaultChannels; ++c)
        for (const AOPatch& patch : patches) {
            int op = 0, index = 0;
            if (patch.getInput(c, op, index) && op >= 0)
                if (AOperator* insert = graph->findOperatorById(op)) insert->disconnectAll();
            if (patch.getOutput(c, op, index) && op >= 0)
                if (AOperator* insert = graph->findOperatorById(op)) insert->disconnectAll();
        }
    removeBuiltOperators(*graph);
    std::array<int, slotCount> latencies {};
    measureLatencies(*graph, channels, latencies);
    for (int c = 0; c < channels; ++c) routeChannel(*graph, c, gain, master, latencies);
    bypassChannels(*graph, channels, gain, master);
    mergeAll(*graph, gain, master);
    graph->routeSendEffects();
    graph->unlockAudio();
    graph->rebuildOrder();
}

void AMasterInsert::routeChannel(AOperatorContainer& graph, int c, AOperator* gain, AOperator* master,
                                 const std::array<int, slotCount>& latencies) {
    getOutputNode(c)->disconnectAll();
    Pending pending { { this, c } };
    bool skip = false;
    for (int s = 0; s < slotCount; ++s) {
        if (s == firstSlotAfterGain) {
            connectAll(pending, gain, c);
            pending = { { gain, c } };
        }
        if (patches[s].getChannelCount() <= c) continue;
        routeSlot(graph, c, s, latencies[s], pending, skip);
    }
    connectAll(pending, master, c);
}

void AMasterInsert::routeSlot(AOperatorContainer& graph, int c, int slot, int latency, Pending& pending, bool& skip) {
    int in = 0, inIndex = 0, out = 0, outIndex = 0;
    patches[slot].getInput(c, in, inIndex);
    patches[slot].getOutput(c, out, outIndex);
    const bool compensating = totalLatency > 0;
    AOperator* master = graph.findOperator(AOperatorContainer::masterName);
    if (in == AOPatch::none) {
        skip = out < 0;
        if (out >= 0)
            if (AOperator* giver = processingOperator(graph, out)) pending = { { giver, outIndex } };
        return;
    }
    if (in == AOPatch::passThrough) {
        if (compensating && latency > 0 && !pending.empty()) {
            auto* only = pending.size() == 1 ? pending[0].op : nullptr;
            if (only != nullptr && std::strcmp(only->getClassName(), "ADelayOp") == 0) {
                auto* delay = static_cast<ADelayOp*>(only);
                delay->setDelay(delay->getLatency() + latency);
            } else if (ADelayOp* delay = addDelay(graph, master, 1, latency)) {
                connectAll(pending, delay, 0);
                delay->setProcessing(true);
                pending = { { delay, 0 } };
            }
        }
        if (out >= 0)
            if (AOperator* giver = processingOperator(graph, out)) {
                pending.push_back({ giver, outIndex });
                skip = false;
            }
        return;
    }
    AOperator* insert = processingOperator(graph, in);
    if (insert == nullptr) return;
    if (out == AOPatch::passThrough) {
        AOperator* split = graph.addOperator(splitPrototype, insert);
        if (split == nullptr) return;
        split->setPosition(chainSplitX, chainRowStep * (static_cast<int>(splitIds.size()) + 2));
        splitIds.push_back(split->getId());
        ADelayOp* delay =
            compensating && insert->getLatency() > 0 ? addDelay(graph, split, 1, insert->getLatency()) : nullptr;
        connectAll(pending, split, 0);
        connect(split, 0, insert, inIndex);
        split->setProcessing(true);
        skip = false;
        if (delay != nullptr) {
            connect(split, 1, delay, 0);
            delay->setProcessing(true);
            pending = { { delay, 0 } };
        } else {
            pending = { { split, 1 } };
        }
        return;
    }
    if (!skip) {
        connectAll(pending, insert, inIndex);
        pending.clear();
    }
    if (out == in) {
        skip = false;
        pending = { { insert, outIndex } };
    } else if (out == AOPatch::none) {
        skip = true;
    }
}

// The channels past the speakers pass the inserts by, as late as the others arrive.
void AMasterInsert::bypassChannels(AOperatorContainer& graph, int from, AOperator* gain, AOperator* master) {
    const int extra = getNumOutputs() - from;
    if (extra <= 0) return;
    ADelayOp* delay = totalLatency > 0 ? addDelay(graph, master, extra, totalLatency) : nullptr;
    for (int j = 0; j < extra; ++j) {
        const int c = from + j;
        getOutputNode(c)->disconnectAll();
        if (ANode* gainOut = gain->getOutputNode(c)) gainOut->disconnectAll();
        if (c >= boundCount || !inputBound[c]) continue;
        if (delay != nullptr) {
            connect(this, c, delay, j);
            connect(delay, j, master, c);
        } else {
            connect(this, c, master, c);
        }
    }
    if (delay != nullptr) delay->setProcessing(true);
}

void AMasterInsert::mergeAll(AOperatorContainer& graph, AOperator* gain, AOperator* master) {
    std::vector<AOperator*> targets { gain, master };
    for (const std::vector<int>* list : { &delayIds, &splitIds })
        for (int id : *list)
            if (AOperator* op = graph.findOperatorById(id)) targets.push_back(op);
    for (int s = 0; s < slotCount; ++s)
        if (AOperator* insert = graph.getMasterInsert(s)) targets.push_back(insert);
    for (AOperator* target : targets)
        while (mergeMultipleFeeds(graph, target)) { }
}

// Two feeds of one input become one merge; a third meets that merge in the next round.
bool AMasterInsert::mergeMultipleFeeds(AOperatorContainer& graph, AOperator* target) {
    bool changed = false;
    for (int i = 0; i < target->getNumInputs(); ++i) {
        ANode* input = target->getInputNode(i);
        if (input->getConnectionCount() <= 1) continue;
        auto* first = static_cast<ANode*>(input->getConnection(0));
        auto* second = static_cast<ANode*>(input->getConnection(1));
        AOperator *firstOwner = nullptr, *secondOwner = nullptr;
        int firstIndex = 0, secondIndex = 0;
        if (!findOutputIndex(first, firstOwner, firstIndex) || !findOutputIndex(second, secondOwner, secondIndex))
            continue;
        AOperator* merge = graph.addOperator(mergePrototype, target);
        if (merge == nullptr) continue;
        merge->setPosition(chainMergeX, chainRowStep * static_cast<int>(mergeIds.size()) + chainMergeTop);
        mergeIds.push_back(merge->getId());
        first->disconnectAll();
        second->disconnectAll();
        connect(firstOwner, firstIndex, merge, 0);
        connect(secondOwner, secondIndex, merge, 1);
        connect(merge, 0, target, i);
        merge->setProcessing(true);
        changed = true;
    }
    return changed;
}

// Always eight patches; a stored count above eight keeps the first eight and reads the
// rest past.
bool AMasterInsert::writePatches(FStream& stream) const {
    bool ok = stream.writeInt32(slotCount);
    for (const AOPatch& patch : patches) ok = ok && patch.write(stream);
    return ok;
}

bool AMasterInsert::readPatches(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0) return false;
    bool ok = true;
    for (std::int32_t s = 0; ok && s < count; ++s) {
        AOPatch read(0, static_cast<int>(std::min<std::int32_t>(s, slotCount - 1)));
        ok = read.read(stream);
        if (ok && s < slotCount) patches[s].assign(read);
    }
    rebuildRouting();
    return ok;
}
