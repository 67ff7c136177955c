#include "zspinterfaces/APreviewerHost.h"

#include "aoperator/AOpProcess.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FSharedHolder.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspmixer/ZSPGainTable.h"

#include <utility>

namespace {

// The player's own operator, and the instance of it the graph inserted.
class GraphPreviewer : public AudioPreviewHost::Previewer {
public:
    explicit GraphPreviewer(AOpProcess* made) : prototype(made) { }
    int getBlockSize() const override {
        const AOpProcess* op = inserted != nullptr ? inserted : prototype.get();
        return op->getBlockSize();
    }

    FSharedHolder<AOpProcess> prototype;
    AOpProcess* inserted { nullptr };
};

AOperator* masterGainOf(const AOperatorContainer* graph) {
    return graph != nullptr ? graph->findOperator(AOperatorContainer::masterGainName) : nullptr;
}

}  // namespace

float APreviewerHost::gainOfPanMode(int mode) {
    switch (mode) {
    case ZSPGainTable::panMinus6: return minus6Gain;
    case ZSPGainTable::panMinus3: return minus3Gain;
    default: return unityGain;
    }
}

float APreviewerHost::getMonoGain() const {
    return gainOfPanMode(ZSPGainTable::instance().getPanMode());
}

std::unique_ptr<AudioPreviewHost::Previewer> APreviewerHost::makePreviewer(AudioStreamPlayer& player, int outputCount) {
    if (masterGainOf(AOperatorContainer::instance()) == nullptr) return nullptr;
    return std::make_unique<GraphPreviewer>(new AOpProcess(outputCount, &player));
}

// The graph runs the outputs into the master gain's inputs of the same numbers.
bool APreviewerHost::insertPreviewer(Previewer& previewer) {
    auto& own = static_cast<GraphPreviewer&>(previewer);
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOperator* target = masterGainOf(graph);
    if (target == nullptr || own.inserted != nullptr) return false;
    graph->lockAudio();
    AOperator* inserted = graph->addOperator(own.prototype.get(), target);
    if (inserted != nullptr)
        for (int i = 0; i < inserted->getNumOutputs(); ++i) graph->connect(inserted, i, target, i);
    graph->unlockAudio();
    if (inserted == nullptr) return false;
    own.inserted = static_cast<AOpProcess*>(inserted);
    graph->rebuildOrder();
    inserted->setProcessing(true);
    return true;
}

void APreviewerHost::removePreviewer(Previewer& previewer) {
    auto& own = static_cast<GraphPreviewer&>(previewer);
    AOperatorContainer* graph = AOperatorContainer::instance();
    AOpProcess* inserted = std::exchange(own.inserted, nullptr);
    // A graph torn down meanwhile took its operators with it.
    if (inserted == nullptr || graph == nullptr || !graph->containsOperator(inserted)) return;
    inserted->setProcessing(false);
    graph->removeOperator(inserted);
    graph->rebuildOrder();
}

bool APreviewerHost::anyEffectSlotActive() const {
    const AFxManager* manager = AFxManager::global();
    return manager != nullptr && manager->anyEffectOn(AFxManager::groupSends, -1);
}

void APreviewerHost::suspendEffectSlots(bool restore) {
    if (AFxManager* manager = AFxManager::global()) manager->suspendSendEffects(restore);
}

std::int64_t APreviewerHost::getOutputLatency() const {
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    return output;
}
