#include "aoperator/AOperatorGraph.h"

#include "aoperator/AGainOp.h"
#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AMasterBus.h"
#include "aoperator/AMasterInsert.h"
#include "aoperator/AOpSurround.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorList.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/ASendBus.h"
#include "transport/TTransport.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"

namespace {

// Places of the fixed operators' boxes in the Routing window. A box is as wide as its name
// makes it: the Master stands clear of the Master Gain's 83 pixels, and the panners stand in
// the Sends' column, left of the master inserts' virtual busses, which a Surround Panner box
// 107 pixels wide would cover from further right.
constexpr int fixedY { 60 };
constexpr int insertsX { 150 };
constexpr int gainX { 350 };
constexpr int masterX { 450 };
constexpr int sendsX { 10 };
constexpr int sendsY { 10 };
constexpr int fixedChannels { 8 };
constexpr int fullSendLevel { 32767 };
constexpr int pannersX { sendsX };
constexpr int firstPannerY { 230 };
constexpr int pannerSpacing { 65 };
// The plug-in category of panners.
constexpr std::intptr_t pannerCategory { 5 };

// The prototypes of the fixed operators; the graph holds their instances.
struct FixedOperators {
    AMasterInsert* masterInserts { nullptr };
    AGainOp* masterGain { nullptr };
    AMasterBus* master { nullptr };
    ASendBus* sends { nullptr };
    AOpSurround* surround { nullptr };
    TTransport* transport { nullptr };
};

FixedOperators fixed;

AOperator* addSwitchedOn(AOperatorContainer* graph, AOperator* prototype, AOperator* before, int x, int y) {
    AOperator* op = graph->addOperator(prototype, before);
    if (op == nullptr) return nullptr;
    op->setProcessing(true);
    op->setPosition(x, y);
    return op;
}

void addFixedOperators(AOperatorContainer* graph) {
    fixed.masterInserts = new AMasterInsert(fixedChannels);
    fixed.masterGain = new AGainOp(fixedChannels);
    fixed.master = new AMasterBus(AGraphEnvironment::current().activeOutputCount());
    AOperator* inserts = graph->addOperator(fixed.masterInserts, nullptr);
    if (inserts != nullptr) {
        inserts->setSource(true);
        inserts->setProcessing(true);
        inserts->setPosition(insertsX, fixedY);
    }
    addSwitchedOn(graph, fixed.masterGain, nullptr, gainX, fixedY);
    addSwitchedOn(graph, fixed.master, nullptr, masterX, fixedY);
}

bool isPannerPlugin(ZspEffect* record) {
    return record->dispatcher != nullptr &&
           record->dispatcher(record, ZspOpCategory, 0, 0, nullptr, 0.0f) == pannerCategory;
}

// A panner in the graph is listed as a choice of output for the mixer's channels (the graph
// registers it); its outputs feed the master inserts speaker by speaker, and the copies the
// channels get are connected as it is.
void addPanner(AOperatorContainer* graph, AOperator* prototype, int& y) {
    AOperator* panner = addSwitchedOn(graph, prototype, nullptr, pannersX, y);
    if (panner == nullptr) return;
    y += pannerSpacing;
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    if (inserts == nullptr) return;
    for (int i = 0; i < panner->getNumOutputs() && i < inserts->getNumInputs(); ++i)
        graph->connect(panner, i, inserts, i);
}

void addPluginPrototypes(AOperatorContainer* graph, int& pannerY) {
    const AGraphEnvironment& environment = AGraphEnvironment::current();
    for (int i = 0; i < environment.pluginCount(); ++i) {
        ZspEffect* record = environment.pluginRecord(i);
        if (record == nullptr) continue;
        auto* prototype = new AOperator(environment.pluginName(i), record);
        prototype->setInstantiable(true);
        graph->getOperatorList()->addPrototype(prototype);
        if (!isPannerPlugin(record)) continue;
        prototype->setPannerKinds(true, true);
        addPanner(graph, prototype, pannerY);
    }
}

// The program's own surround panner is always offered.
void addSurroundPanner(AOperatorContainer* graph, int& pannerY) {
    fixed.surround = new AOpSurround(surroundPannerName);
    addPanner(graph, fixed.surround, pannerY);
}

void addSends(AOperatorContainer* graph) {
    fixed.sends = new ASendBus(fixedChannels);
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    if (addSwitchedOn(graph, fixed.sends, inserts, sendsX, sendsY) == nullptr) return;
    for (int i = 0; i < fixedChannels; ++i) {
        VE_setParam(0, VE_ParamSendEffectLevel, fullSendLevel, 0, i);
        VE_setParam(0, VE_ParamSendEffectOn, 1, 0, i);
    }
}

template <class T>
void releaseFixed(T*& op) {
    if (op != nullptr) op->release();
    op = nullptr;
}

}  // namespace

AOperatorContainer* buildOperatorGraph(TTransport* transport) {
    if (AOperatorContainer* existing = AOperatorContainer::instance()) return existing;
    AGraphSettings& settings = graphSettings();
    settings.sliceCount = 1;
    ASampleBufferPool::create();
    auto* graph = new AOperatorContainer;
    fixed.transport = transport;
    if (transport != nullptr) transport->addListener(graph);
    graph->setOperatorList(new AOperatorList);
    settings.silentInputBuffer = settings.discardOutputBuffer = nullptr;
    settings.sliceLength = 0;
    graph->suspend();
    graph->resume();
    addFixedOperators(graph);
    int pannerY = firstPannerY;
    addSurroundPanner(graph, pannerY);
    addPluginPrototypes(graph, pannerY);
    addSends(graph);
    graph->refreshMasterSection();
    graph->rebuildOrder();
    return graph;
}

void destroyOperatorGraph() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr) return;
    graph->clearEffectSlots(true);
    graph->suspend();
    if (fixed.transport != nullptr) fixed.transport->removeListener(graph);
    fixed.transport = nullptr;
    AOperatorList* list = graph->getOperatorList();
    graph->release();
    while (list != nullptr && list->getCount() > 0) {
        AOperator* prototype = list->getAt(0);
        list->removePrototype(prototype);
        prototype->release();
    }
    delete list;
    releaseFixed(fixed.master);
    releaseFixed(fixed.masterInserts);
    releaseFixed(fixed.masterGain);
    releaseFixed(fixed.sends);
    releaseFixed(fixed.surround);
    AGraphSettings& settings = graphSettings();
    ASampleBufferPool::freeSamples(settings.silentInputBuffer);
    ASampleBufferPool::freeSamples(settings.discardOutputBuffer);
    settings.silentInputBuffer = settings.discardOutputBuffer = nullptr;
    ASampleBufferPool::destroy();
}

bool reconfigureOperatorGraph() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr) return false;
    graph->lockAudio();
    graph->rebuildOrder();
    graph->unlockAudio();
    return true;
}

void operatorGraphProcess() {
    if (AOperatorContainer* graph = AOperatorContainer::instance()) graph->processBlock();
}
