#include "zspdll/FaultedEffects.h"

namespace zsp {

void FaultedEffects::add(ZspEffect* effect) {
    if (effect == nullptr || holds(effect)) return;
    if (rememberedCount < capacity) remembered[rememberedCount++] = effect;
    // A report waits in the first free place; with none free this one goes untold: the
    // program has as many faults to tell of already.
    for (std::atomic<ZspEffect*>& place : reported) {
        ZspEffect* empty = nullptr;
        if (place.compare_exchange_strong(empty, effect, std::memory_order_release, std::memory_order_relaxed)) return;
    }
}

bool FaultedEffects::holds(const ZspEffect* effect) const {
    for (int i = 0; i < rememberedCount; ++i)
        if (remembered[i] == effect) return true;
    return false;
}

ZspEffect* FaultedEffects::take() {
    for (std::atomic<ZspEffect*>& place : reported)
        if (place.load(std::memory_order_relaxed) != nullptr)
            if (ZspEffect* effect = place.exchange(nullptr, std::memory_order_acquire)) return effect;
    return nullptr;
}

}  // namespace zsp
