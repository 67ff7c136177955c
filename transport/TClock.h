#pragma once

// A time source that the transport's timer thread drives: a period, the
// timer that ticks it (its own or one it was given), and a place in a chain
// of clocks ordered by priority.

#include "collect/CmObject.h"
#include "transport/TTime.h"
#include "transport/TTimerClient.h"

#include <cstdint>
#include <memory>

class TTimer;

class TClock : public CmObject, public TTimerClient {
    TARVEX_CLASS(TClock)

    using TickFunction = bool (*)(TClock* clock);

    TClock();
    TClock(double periodSeconds, bool running);
    TClock(const TTime& interval, bool running);
    TClock(const TClock&) = delete;
    TClock& operator=(const TClock&) = delete;
    // Deletes the timer when the clock made it (which stops its thread).
    ~TClock() override;

    CmObject* clone() const override { return nullptr; }

    // Runs on the timer thread; nothing here.
    bool tick() override { return true; }
    static TickFunction getTickFunction();
    // Before the first chained clock of lower priority, else at the end.
    virtual void insertByPriority(TClock* other);
    // Attaches to the given timer (not owned), else to the one attached, else
    // to a new one of its own; then starts it. False without a timer.
    virtual bool start(TTimer* given = nullptr);
    virtual bool stop();
    // Sets the running flag alone; false.
    virtual bool setFlag(bool on);
    virtual bool getFlag() const { return running; }
    // The interval in its domain; the period follows in seconds.
    virtual void setTime(const TTime& time);
    virtual void setPeriod(double seconds);
    virtual void getTime(TTime& time) const { time = interval; }
    virtual double getPeriod() const { return period; }
    virtual void setPriority(std::int32_t value) { priority = value; }
    virtual std::int32_t getPriority() const { return priority; }
    // Seconds of the timer clock at its last tick; 0 without a timer.
    virtual double getTimerTime() const;

    TClock* getNext() const { return next; }
    TClock* getPrevious() const { return previous; }
    TTimer* getTimer() const { return timer; }
    bool ownsItsTimer() const { return ownedTimer != nullptr; }

private:
    TClock* next { nullptr };
    TClock* previous { nullptr };
    TTimer* timer { nullptr };
    std::unique_ptr<TTimer> ownedTimer;
    TTime interval;
    double period { 0.0 };
    bool running { false };
    std::int32_t priority { 0 };
};
