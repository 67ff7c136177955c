#include "aoperator/AOperatorContainer.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AGraphWaits.h"
#include "aoperator/AGraphWorker.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpXYZ.h"
#include "collect/FClass.h"
#include "collect/FWorkerPool.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS_NO_FACTORY(AOperatorContainer, AOperator, 0)

namespace {

std::atomic<AOperatorContainer*> theGraph { nullptr };

}  // namespace

AOperatorContainer* AOperatorContainer::instance() {
    return theGraph.load(std::memory_order_acquire);
}

AOperatorContainer::AOperatorContainer() : AOperator(nullptr, nullptr) {
    workerCount = slicesForProcessors(AGraphEnvironment::current().processorCount()) - 1;
    if (workerCount > 0) startWorkers();
    theGraph.store(this, std::memory_order_release);
}

AOperatorContainer::~AOperatorContainer() {
    // The panner list ends with the graph, while the engine it routes channels in is still open.
    AOpXYZ::instance().clear();
    AOperatorContainer* self = this;
    theGraph.compare_exchange_strong(self, nullptr);
    while (operators != nullptr) removeOperator(operators);
    stopWorkerThreads();
}

void AOperatorContainer::startWorkers() {
    workerPool = new FWorkerPool(workerPoolName, workerCount, timeCriticalPriority);
    for (int i = 1; i <= workerCount; ++i) {
        workerPool->addJob(new AGraphWorker(this, i, &blockStarts, &workerSleepers, &stopWorkers), nullptr);
    }
}

// One wake reaches every worker: woken one by one, each by the one before, the last would
// start several wake-ups into the block. Workers still looking for the block need none.
void AOperatorContainer::wakeWorkers() {
    blockStarts.fetch_add(1, std::memory_order_seq_cst);
    agraph::wakeSleepers(blockStarts, workerSleepers);
}

void AOperatorContainer::stopWorkerThreads() {
    if (workerPool == nullptr) return;
    stopWorkers.store(true, std::memory_order_release);
    wakeWorkers();
    workerPool->shutdown();
    workerPool = nullptr;
}

AOperator* AOperatorContainer::addOperator(AOperator* op, AOperator* before) {
    if (op == nullptr) return nullptr;
    if (!op->isInstantiated()) {
        AOperator* instance = op->instantiate();
        if (instance == nullptr) return nullptr;
        instance->setPrototype(op);
        op = instance;
    }
    // Before `before` wherever it is, the first operator included: the sends and send effects
    // go before the master inserts, which are the first operator, and must run before them.
    AOperator** link = &operators;
    while (*link != nullptr && *link != before) link = &(*link)->nextInGraph;
    op->nextInGraph = *link;
    *link = op;
    op->isChannelPanner() ? ++channelPannerCount : ++plainCount;
    // A panner the graph gets becomes a choice of output for the mixer's channels; a
    // channel's own copy of one is already the list's.
    if (op->isEnginePannerKind() && !op->isChannelPanner()) AOpXYZ::instance().registerOperator(op);
    op->setId(graphSettings().nextOperatorId++);
    return op;
}

bool AOperatorContainer::removeOperator(AOperator* op) {
    AOperator** link = &operators;
    while (*link != nullptr && *link != op) link = &(*link)->nextInGraph;
    if (op == nullptr || *link == nullptr) return false;
    lockAudio();
    removeFromOrder(op);
    op->disconnectAll();
    *link = op->nextInGraph;
    op->nextInGraph = nullptr;
    op->isChannelPanner() ? --channelPannerCount : --plainCount;
    indexOrder();
    unlockAudio();
    // The list lets go of its reference and of the channels fed through copies of it.
    if (op->isEngineFed()) AOpXYZ::instance().unregisterOperator(op);
    if (AOperator* prototype = op->getPrototype()) prototype->releaseInstance(op);
    return true;
}

AOperator* AOperatorContainer::findOperator(const char* name) const {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (!op->isChannelPanner() && std::strcmp(op->getNameText().getChars(), name) == 0) return op;
    return nullptr;
}

AOperator* AOperatorContainer::findOperatorByEffect(const ZspEffect* record) const {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (!op->isChannelPanner() && op->getEffect() == record) return op;
    return nullptr;
}

AOperator* AOperatorContainer::getOperator(int n) const {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (!op->isChannelPanner() && n-- == 0) return op;
    return nullptr;
}

bool AOperatorContainer::containsOperator(const AOperator* wanted) const {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (!op->isChannelPanner() && op == wanted) return true;
    return false;
}

AOperator* AOperatorContainer::findOperatorById(int operatorId) const {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (op->getId() == operatorId) return op;
    return nullptr;
}

// Operators come after every operator that feeds them; one without connected inputs, or
// on or behind a cycle, stays out of the order and is not processed.
void AOperatorContainer::rebuildOrder() {
    lockAudio();
    order = nullptr;
    orderDivided = false;
    // A new order runs once before it may rest.
    quietBlockRan = false;
    restedLastBlock = false;
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) {
        op->nextInOrder = nullptr;
        op->orderPlace = -1;
        op->AOperator::setOrdered(false);
        op->prepareBuffers();
    }
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph)
        if (op->isEngineFed() || op->isChannelPanner()) appendToOrder(op);
    for (bool appended = true; appended;) {
        appended = false;
        for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) {
            if (op->isOrdered() || !orderable(op)) continue;
            appendToOrder(op);
            appended = true;
        }
    }
    indexOrder();
    unlockAudio();
    orderChanged.store(true, std::memory_order_release);
}

bool AOperatorContainer::orderable(const AOperator* op) const {
    if (op->getSource() || op->hasNoInputs()) return true;
    bool anyConnected = false;
    for (int i = 0; i < op->getNumInputs(); ++i) {
        const ANode* input = op->getInputNode(i);
        for (int c = 0; c < input->getConnectionCount(); ++c) {
            anyConnected = true;
            const auto* source = static_cast<const ANode*>(input->getConnection(c));
            if (!source->getOwner()->isOrdered()) return false;
        }
    }
    return anyConnected;
}

void AOperatorContainer::appendToOrder(AOperator* op) {
    AOperator** link = &order;
    while (*link != nullptr) link = &(*link)->nextInOrder;
    *link = op;
    op->nextInOrder = nullptr;
    op->AOperator::setOrdered(true);
    orderDivided = false;
}

void AOperatorContainer::removeFromOrder(AOperator* op) {
    for (AOperator** link = &order; *link != nullptr; link = &(*link)->nextInOrder) {
        if (*link != op) continue;
        *link = op->nextInOrder;
        op->nextInOrder = nullptr;
        orderDivided = false;
        return;
    }
}

bool AOperatorContainer::takeOrderChanged() {
    return orderChanged.exchange(false, std::memory_order_acq_rel);
}

void AOperatorContainer::lockAudio() {
    VE_lockAudioProcessing(1);
}

void AOperatorContainer::unlockAudio() {
    VE_lockAudioProcessing(0);
}

void AOperatorContainer::suspend() {
    lockAudio();
    VE_setExternalProcess(nullptr);
    ++suspendCount;
    unlockAudio();
}

void AOperatorContainer::resume() {
    lockAudio();
    if (suspendCount-- == 1) reconfigure();
    unlockAudio();
}

bool AOperatorContainer::start() {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->setAutomationPlaying(true);
    return true;
}

bool AOperatorContainer::stop() {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->setAutomationPlaying(false);
    return true;
}

bool AOperatorContainer::locate(const TTime&) {
    return true;
}

bool AOperatorContainer::prepareLocate(const TTime&) {
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->clearParameterEvents();
    return true;
}
