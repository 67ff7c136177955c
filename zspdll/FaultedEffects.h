#pragma once

// The effects the engine stopped because they faulted while they ran: kept by the thread
// that renders so that a slot given one of them again stays empty, and reported once each
// to the program's thread, which tells the user. Fixed sizes: nothing allocates.

#include <atomic>

struct ZspEffect;

namespace zsp {

class FaultedEffects {
public:
    // More faulted effects than this are still stopped where they ran; a slot given one of
    // them again is then left to the program, which never switches one on again.
    static constexpr int capacity = 32;

    // Under the processing lock (the rendering thread, or a thread applying a command).
    void add(ZspEffect* effect);
    bool holds(const ZspEffect* effect) const;
    // The effect itself, or null for one that faulted.
    ZspEffect* admit(ZspEffect* effect) const { return holds(effect) ? nullptr : effect; }

    // Any thread: one faulted effect not taken yet, null when none.
    ZspEffect* take();

private:
    ZspEffect* remembered[capacity] {};
    int rememberedCount { 0 };
    std::atomic<ZspEffect*> reported[capacity] {};
};

}  // namespace zsp
