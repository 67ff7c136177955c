#include "aoperator/AInstrumentSlots.h"

#include <atomic>

namespace {

// The engine thread reads it inside the graph's block.
std::atomic<AInstrumentSlots*> installedInstrumentSlots { nullptr };
std::atomic<unsigned> slotCounter { 0 };

}  // namespace

AInstrumentSlots* AInstrumentSlots::current() {
    return installedInstrumentSlots.load(std::memory_order_acquire);
}

void AInstrumentSlots::install(AInstrumentSlots* slots) {
    installedInstrumentSlots.store(slots, std::memory_order_release);
    noteSlotChange();
}

unsigned AInstrumentSlots::slotChanges() {
    return slotCounter.load(std::memory_order_acquire);
}

void AInstrumentSlots::noteSlotChange() {
    slotCounter.fetch_add(1, std::memory_order_release);
}
