#include "zspinterfaces/AHostGraphClient.h"

#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorList.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

#include <cstdio>
#include <string>

namespace {

constexpr int graphSlots { AOperatorContainer::effectSlots };

bool graphSlot(int slot) {
    return slot >= 0 && slot < graphSlots;
}

}  // namespace

const char* AHostGraphClient::offerPrototype(AOperatorContainer& graph, ANEffect& effect, char* name, int size) {
    std::int32_t kind = 0;
    std::string pluginName, folder;
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr || !manager->getPluginInfo(effect.getPluginIndex(), kind, pluginName, folder))
        pluginName = "Plug-in " + std::to_string(effect.getPluginIndex());
    std::snprintf(name, static_cast<std::size_t>(size), "%s", pluginName.c_str());
    AOperatorList* list = graph.getOperatorList();
    if (list != nullptr && list->lookupPrototype(name) == nullptr) {
        auto* prototype = new AOperator(name, effect.getRecord());
        prototype->setInstantiable(true);
        list->addPrototype(prototype);
    }
    return name;
}

void AHostGraphClient::slotFilled(int slotKind, int slot, ANEffect* effect) {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || effect == nullptr || !graphSlot(slot)) return;
    char name[256] {};
    if (slotKind == ANEffect::slotSend) {
        graph->setSendEffect(slot, effect->getRecord(), offerPrototype(*graph, *effect, name, sizeof name));
        graph->enableSend(slot, effect->isActive());
    } else if (slotKind == ANEffect::slotMasterInsert) {
        graph->setMasterInsert(slot, effect->getRecord(), offerPrototype(*graph, *effect, name, sizeof name));
        graph->enableMasterInsert(slot, effect->isActive());
    } else if (slotKind == ANEffect::slotInstrument) {
        graph->setInstrument(slot, effect->getRecord());
        graph->enableInstrument(slot, effect->isActive());
    }
}

void AHostGraphClient::slotEmptied(int slotKind, int slot) {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || !graphSlot(slot)) return;
    if (slotKind == ANEffect::slotSend) graph->setSendEffect(slot, nullptr, nullptr);
    if (slotKind == ANEffect::slotMasterInsert) graph->setMasterInsert(slot, nullptr, nullptr);
    if (slotKind == ANEffect::slotInstrument) graph->setInstrument(slot, nullptr);
}

void AHostGraphClient::switchSlot(int slotKind, int slot, bool on) {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || !graphSlot(slot)) return;
    if (slotKind == ANEffect::slotSend) graph->enableSend(slot, on);
    if (slotKind == ANEffect::slotMasterInsert) graph->enableMasterInsert(slot, on);
    if (slotKind == ANEffect::slotInstrument) graph->enableInstrument(slot, on);
}

void AHostGraphClient::effectsSuspended() {
    if (AOperatorContainer* graph = AOperatorContainer::instance()) graph->refreshMasterSection();
}

void AHostGraphClient::driverChanged() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr) return;
    graph->refreshMasterSection();
    forwardSlots();
}

void AHostGraphClient::forwardSlots() {
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr || AOperatorContainer::instance() == nullptr) return;
    for (int slot = 0; slot < graphSlots; ++slot) {
        if (ANEffect* send = manager->getSendEffect(slot)) slotFilled(ANEffect::slotSend, slot, send);
        if (ANEffect* master = manager->getMasterEffect(slot)) slotFilled(ANEffect::slotMasterInsert, slot, master);
        if (ANEffect* instrument = manager->getInstrumentEffect(slot))
            slotFilled(ANEffect::slotInstrument, slot, instrument);
    }
}

void AHostGraphClient::allEffectsRemoved() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    // The manager empties the instrument slots one by one when they go too.
    if (graph != nullptr) graph->clearEffectSlots(false);
}
