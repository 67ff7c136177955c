#include "aoperator/AOpXYZ.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspdll/VE.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(AOpXYZ, CmObject, 0)

AOpXYZ& AOpXYZ::instance() {
    static AOpXYZ list;
    return list;
}

// The program-wide list ends with the graph (its destructor clears it) while the engine is
// still open; at exit, after the engine is gone, nothing may reach for either, so what a list
// still holds then only loses the list's references. An instance in a graph is the graph's.
AOpXYZ::~AOpXYZ() {
    const bool graphGone = AOperatorContainer::instance() == nullptr;
    for (const Entry& entry : entries)
        if (!entry.listed && graphGone) entry.op->release();
    for (const Entry& entry : entries)
        if (entry.listed) entry.op->release();
}

void AOpXYZ::clear() {
    while (!entries.empty()) {
        const Entry& last = entries.back();
        if (last.listed)
            unregisterOperator(last.op);
        else
            detachChannel(last.channel);
    }
}

bool AOpXYZ::registerOperator(AOperator* op) {
    if (op == nullptr || !op->isPanner() || !op->isEnginePannerKind()) return false;
    op->retain();
    op->setEngineFed(true);
    Entry entry;
    entry.op = op;
    entry.listed = true;
    entry.selectableBus = AGraphEnvironment::current().addBus(op->getNameText().getChars(), offeredBusKind, 0, nullptr,
                                                              nullptr, listedCount);
    entries.push_back(entry);
    ++listedCount;
    return true;
}

bool AOpXYZ::unregisterOperator(AOperator* op) {
    for (std::size_t i = 0; i < entries.size();) {
        if (!entries[i].listed && entries[i].prototype == op)
            removeInstance(i);
        else
            ++i;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].listed || entries[i].op != op) continue;
        const int bus = entries[i].selectableBus;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        op->disconnectAll();
        if (bus >= 0) AGraphEnvironment::current().removeBus(bus);
        if (AOperatorContainer* graph = AOperatorContainer::instance()) graph->removeOperator(op);
        op->release();
        --listedCount;
        return true;
    }
    return false;
}

AOperator* AOpXYZ::listedPanner(int n) const {
    for (const Entry& entry : entries) {
        if (!entry.listed) continue;
        if (n-- == 0) return entry.op;
    }
    return nullptr;
}

// The slice-0 buffers of the first two inputs; a single input serves both sides.
bool AOpXYZ::inputBuffers(AOperator* op, float*& first, float*& second) {
    ANode* left = op->getInputNode(0);
    first = left != nullptr ? left->getSlice(0) : nullptr;
    ANode* right = op->getNumInputs() == 2 ? op->getInputNode(1) : nullptr;
    second = right != nullptr ? right->getSlice(0) : first;
    return first != nullptr && second != nullptr;
}

void AOpXYZ::routeEntry(const Entry& entry, int port) {
    AGraphEnvironment& environment = AGraphEnvironment::current();
    environment.routeChannel(entry.engineChannel, port);
    if (entry.stereo) environment.routeChannel(entry.engineChannel + 1, port);
}

int AOpXYZ::attachChannel(PChannel* channel, int engineChannel, bool stereo, int n) {
    if (n == indexOfChannel(channel)) return unchanged;
    detachChannel(channel);
    AOperator* prototype = listedPanner(n);
    if (prototype == nullptr) return failed;
    AOperator* made = prototype->instantiate();
    if (made == nullptr) return failed;
    AGraphEnvironment& environment = AGraphEnvironment::current();
    environment.pannerServesChannel(made->getEffect(), engineChannel);
    made->setPrototype(prototype);
    made->setEngineFed(false);
    float* first = nullptr;
    float* second = nullptr;
    if (!inputBuffers(made, first, second)) {
        made->release();
        return failed;
    }
    // A full bus table leaves the channel without panner rather than routed nowhere.
    const int bus = environment.addBus(channelBusName, channelBusKind, 0, first, second, n);
    if (bus < 0) {
        made->release();
        return failed;
    }
    made->setChannelPanner(true);
    // Automation reaches the instance through its queue, made before the engine can see it.
    made->enableParameterQueue(true);
    Entry entry { prototype, made, channel, engineChannel, bus, -1, false, stereo };
    entries.push_back(entry);
    routeEntry(entry, environment.busPortIndex(bus, false));
    if (AOperatorContainer* graph = AOperatorContainer::instance()) {
        graph->addOperator(made, graph->findOperator(AOperatorContainer::masterInsertsName));
        made->setProcessing(true);
        reconnectInstances(prototype);
        made->resume();
        graph->rebuildOrder();
    }
    return made->getNumOutputs() == 1 ? attachedMonoOutput : attachedMultiOutput;
}

void AOpXYZ::detachChannel(PChannel* channel) {
    for (std::size_t i = 0; i < entries.size();) {
        if (!entries[i].listed && entries[i].channel == channel)
            removeInstance(i);
        else
            ++i;
    }
}

void AOpXYZ::removeInstance(std::size_t index) {
    const Entry entry = entries[index];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    // The channel's panner window goes with the channel's panner, whoever still holds the panner.
    entry.op->closeEditor();
    entry.op->setProcessing(false);
    VE_setChannelBus(entry.engineChannel, 0);
    if (entry.stereo) VE_setChannelBus(entry.engineChannel + 1, 0);
    AGraphEnvironment::current().removeBus(entry.instanceBus);
    // The graph lets go of an instance it removes; one that never got there is released here.
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || !graph->removeOperator(entry.op)) entry.op->release();
}

void AOpXYZ::suspendChannel(PChannel* channel) {
    if (Entry* entry = instanceEntry(channel)) entry->op->suspend();
}

bool AOpXYZ::resumeChannel(PChannel* channel) {
    Entry* entry = instanceEntry(channel);
    float* first = nullptr;
    float* second = nullptr;
    if (entry == nullptr || !inputBuffers(entry->op, first, second)) return false;
    AGraphEnvironment& environment = AGraphEnvironment::current();
    environment.setBusBuffers(entry->instanceBus, first, second);
    routeEntry(*entry, environment.busPortIndex(entry->instanceBus, false));
    environment.pannerServesChannel(entry->op->getEffect(), entry->engineChannel);
    entry->op->resume();
    return true;
}

void AOpXYZ::reconnectInstances(AOperator* op) {
    for (const Entry& entry : entries) {
        if (entry.listed || entry.prototype != op) continue;
        for (int i = 0; i < entry.op->getNumOutputs(); ++i) entry.op->getOutputNode(i)->disconnectAll();
        for (int i = 0; i < entry.op->getNumOutputs() && i < op->getNumOutputs(); ++i) {
            ANode* target = op->getOutputNode(i);
            if (target != nullptr && target->getConnectionCount() > 0)
                entry.op->getOutputNode(i)->connect(target->getConnection(0));
        }
    }
}

int AOpXYZ::indexOfChannel(const PChannel* channel) const {
    const Entry* entry = instanceEntry(channel);
    if (entry == nullptr) return -1;
    int n = 0;
    for (const Entry& listed : entries) {
        if (!listed.listed) continue;
        if (listed.op == entry->prototype) return n;
        ++n;
    }
    return 0;
}

bool AOpXYZ::getRegisteredName(int n, CmText& name) const {
    AOperator* panner = listedPanner(n);
    if (panner == nullptr) return false;
    name = panner->getNameText();
    return true;
}

AOperator* AOpXYZ::instanceOf(const PChannel* channel) const {
    const Entry* entry = instanceEntry(channel);
    return entry != nullptr ? entry->op : nullptr;
}

bool AOpXYZ::storeChannelState(const PChannel* channel, FStream& stream) const {
    const AOperator* op = instanceOf(channel);
    return op != nullptr && op->writeState(stream);
}

bool AOpXYZ::loadChannelState(const PChannel* channel, FStream& stream) const {
    AOperator* op = instanceOf(channel);
    return op != nullptr && op->readState(stream);
}

PChannel* AOpXYZ::channelOfPlugin(const ZspEffect* key) const {
    if (key == nullptr) return nullptr;
    for (const Entry& entry : entries)
        if (!entry.listed && entry.op->isChannelPanner() && entry.op->getEffect() == key) return entry.channel;
    return nullptr;
}

PChannel* AOpXYZ::channelOfEditorWindow(const UWindow* window) const {
    if (window == nullptr) return nullptr;
    for (const Entry& entry : entries)
        if (!entry.listed && entry.op->getEditorWindow() == window) return entry.channel;
    return nullptr;
}

AOpXYZ::Entry* AOpXYZ::instanceEntry(const PChannel* channel) {
    for (Entry& entry : entries)
        if (!entry.listed && entry.channel == channel) return &entry;
    return nullptr;
}

const AOpXYZ::Entry* AOpXYZ::instanceEntry(const PChannel* channel) const {
    for (const Entry& entry : entries)
        if (!entry.listed && entry.channel == channel) return &entry;
    return nullptr;
}
