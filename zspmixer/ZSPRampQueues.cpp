#include "zspmixer/ZSPRampQueues.h"

#include "collect/FSharedHolder.h"
#include "devices/PController.h"
#include "devices/PEventQueueLocked.h"
#include "devices/PParamEvent.h"
#include "zspmixer/ZSPRampSteps.h"

#include <cmath>
#include <limits>
#include <new>
#include <thread>

bool ZSPRampQueues::queue(PParamEvent& event, PEventQueueLocked& engine, PEventQueue& display) {
    FSharedHolder<PParamEvent> copy;
    try {
        copy.reset(static_cast<PParamEvent*>(event.clone()));
    } catch (const std::bad_alloc&) {
        lostEvents.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    display.insertSorted(copy.get());
    ZSPRampSteps::prepare(event);
    return insertRetrying(engine, event);
}

bool ZSPRampQueues::insertRetrying(PEventQueueLocked& engine, PParamEvent& event) {
    for (int attempt = 0; attempt < insertAttempts; ++attempt) {
        if (engine.insert(&event)) return true;
        refusedInserts.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::yield();
    }
    lostEvents.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// The queue hands out every piece due before the time, late ones included, so that each
// ramp's steps all reach the engine. A ramp whose last piece went out stays first in the
// queue with no length; it is marked spent so that the next call drops it instead of
// taking it for a step.
void ZSPRampQueues::sendSteps(PController& target, PEventQueueLocked& engine, double until) {
    constexpr double spent = std::numeric_limits<double>::lowest();
    while (auto* first = static_cast<PParamEvent*>(engine.firstEvent())) {
        ZSPRampSteps::Piece piece;
        if (first->getStart() == spent) {
            piece.start = spent;
            piece.end = std::nextafter(spent, 0.0);
            engine.takeRamp(piece.start, piece.end, piece.startValue, piece.endValue, piece.tag);
            continue;
        }
        if (!(first->getStart() < until)) return;
        piece.lineEnd = first->getEnd();
        piece.stepTime = first->getStepTime();
        const double stepStart = first->getStart();
        const bool step = first->getLength() <= 0.0;
        piece.start = spent;
        piece.end = until;
        if (!engine.takeRamp(piece.start, piece.end, piece.startValue, piece.endValue, piece.tag)) return;
        if (step) piece.start = piece.end = stepStart;
        ZSPRampSteps::forEachStep(piece,
                                  [&](double time, float value) { target.scheduleParameter(time, piece.tag, value); });
        if (!step && piece.end >= piece.lineEnd) {
            first->setStart(spent);
            first->setLength(0.0);
        }
    }
}

bool ZSPRampQueues::takeDue(PEventQueue& display, double now, std::int32_t& tag, float& value) {
    auto* first = static_cast<PParamEvent*>(display.firstEvent());
    if (first == nullptr || !(first->getStart() < now)) return false;
    // The queue's reference comes out with the event.
    display.removeFirst();
    FSharedHolder<PParamEvent> event(first);
    event->clearLinks();
    tag = event->getTag();
    value = event->getEndValue();
    const double length = event->getLength();
    if (length > 0.0 && event->getStartValue() != event->getEndValue()) {
        const double end = event->getEnd();
        value = static_cast<float>(event->getStartValue() + (now - event->getStart()) / length *
                                                                (event->getEndValue() - event->getStartValue()));
        if (end > now) {
            event->setStartValue(value);
            event->setStart(now);
            event->setLength(end - now);
            display.insertSorted(event.get());
        } else {
            value = event->getEndValue();
        }
    }
    return true;
}
