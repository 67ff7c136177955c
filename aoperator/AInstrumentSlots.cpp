#include "aoperator/AInstrumentSlots.h"

#include <atomic>

namespace {

// The engine thread reads it inside the graph's block.
std::atomic<AInstrumentSlots*> installed { nullptr };

}  // namespace

AInstrumentSlots* AInstrumentSlots::current() {
    return installed.load(std::memory_order_acquire);
}

void AInstrumentSlots::install(AInstrumentSlots* slots) {
    installed.store(slots, std::memory_order_release);
}
