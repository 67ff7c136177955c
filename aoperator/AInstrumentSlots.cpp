#include "aoperator/AInstrumentSlots.h"

#include <atomic>

namespace {

// The engine thread reads it inside the graph's block.
std::atomic<AInstrumentSlots*> installedInstrumentSlots { nullptr };

}  // namespace

AInstrumentSlots* AInstrumentSlots::current() {
    return installedInstrumentSlots.load(std::memory_order_acquire);
}

void AInstrumentSlots::install(AInstrumentSlots* slots) {
    installedInstrumentSlots.store(slots, std::memory_order_release);
}
