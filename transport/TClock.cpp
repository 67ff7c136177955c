#include "transport/TClock.h"

#include "collect/FClass.h"
#include "transport/TTimer.h"

TARVEX_DEFINE_CLASS(TClock, CmObject, 0)

TClock::TClock() = default;

TClock::TClock(double periodSeconds, bool running) : period(periodSeconds), running(running) {
}

TClock::TClock(const TTime& time, bool running) : running(running) {
    setTime(time);
}

TClock::~TClock() {
    if (ownedTimer) ownedTimer->stop();
}

TClock::TickFunction TClock::getTickFunction() {
    return [](TClock* clock) { return clock->tick(); };
}

void TClock::insertByPriority(TClock* other) {
    TClock* cursor = this;
    while (cursor->next && cursor->next->priority >= other->priority) cursor = cursor->next;
    other->previous = cursor;
    other->next = cursor->next;
    if (cursor->next) cursor->next->previous = other;
    cursor->next = other;
}

bool TClock::start(TTimer* given) {
    if (given) {
        if (given != timer) ownedTimer.reset();
        timer = given;
    } else if (!timer) {
        ownedTimer = std::make_unique<TTimer>(this, period);
        timer = ownedTimer.get();
    }
    if (!timer) return false;
    timer->setClient(this);
    timer->setPeriod(period);
    timer->start();
    running = true;
    return true;
}

bool TClock::stop() {
    if (timer) timer->stop();
    running = false;
    return true;
}

bool TClock::setFlag(bool on) {
    running = on;
    return false;
}

void TClock::setTime(const TTime& time) {
    interval.assign(time);
    setPeriod(interval.getValueIn(TTimeDomain::secondsDomain));
}

void TClock::setPeriod(double seconds) {
    period = seconds;
    if (timer) timer->setPeriod(seconds);
}

double TClock::getTimerTime() const {
    return timer ? timer->getTime() : 0.0;
}
