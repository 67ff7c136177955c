#pragma once

// The pair of automation queues the mixer device and each channel play through: the
// engine's ramps, which the parameter feeder sends as steps at their sample, and the
// display's, which the idle tick works off to move the values shown. The callers hold
// the mixer device's lock around each call.

#include <atomic>
#include <cstdint>

class PController;
class PEventQueue;
class PEventQueueLocked;
class PParamEvent;

class ZSPRampQueues {
public:
    // Tries of an insert the engine queue refuses as busy before the event counts as lost.
    static constexpr int insertAttempts { 8 };

    // A copy into the display queue, the event itself prepared in steps into the engine
    // queue. False when the event could not be queued; every refusal is counted.
    static bool queue(PParamEvent& event, PEventQueueLocked& engine, PEventQueue& display);
    // Every step due before the time goes to the target's scheduleParameter.
    static void sendSteps(PController& target, PEventQueueLocked& engine, double until);
    // The first display event due at the time: a ramp gives its value at that time and
    // stays queued for the rest, anything else leaves with its end value.
    static bool takeDue(PEventQueue& display, double now, std::int32_t& tag, float& value);

    // Inserts refused as busy, and events that could not be queued at all.
    static int getRefusedInserts() { return refusedInserts.load(std::memory_order_relaxed); }
    static int getLostEvents() { return lostEvents.load(std::memory_order_relaxed); }

private:
    static bool insertRetrying(PEventQueueLocked& engine, PParamEvent& event);

    static inline std::atomic<int> refusedInserts { 0 };
    static inline std::atomic<int> lostEvents { 0 };
};
