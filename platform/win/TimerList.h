#pragma once

// Timers on a list of monotonic deadlines. A timer that came due waits until
// its WM_TIMER is taken; missed periods are not made up, so a busy thread
// sees one WM_TIMER, not a burst.

#include "platform/win/Handle.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace win {

class TimerList {
public:
    struct Timer {
        WindowHandle window;
        std::uintptr_t id { 0 };
        std::int64_t period { 0 };
        std::int64_t deadline { 0 };
    };

    // Starts or restarts the timer (window, id); a timer without a window gets
    // a new id, which is answered.
    std::uintptr_t set(WindowHandle window, std::uintptr_t id, std::int64_t period, std::int64_t now);
    bool kill(WindowHandle window, std::uintptr_t id);
    void killWindow(WindowHandle window);
    // The due timer with the earliest deadline that accepts allows.
    bool findDue(std::int64_t now, const std::function<bool(const Timer&)>& accepts, Timer& out) const;
    // The timer's WM_TIMER was taken: its next deadline is one period after
    // the last, or one period from now when that has passed already.
    void rearm(WindowHandle window, std::uintptr_t id, std::int64_t now);
    // Earliest deadline of the timers accepts allows; INT64_MAX when there are none.
    std::int64_t nextDeadline(const std::function<bool(const Timer&)>& accepts) const;
    int getCount() const { return static_cast<int>(timers.size()); }

private:
    Timer* find(WindowHandle window, std::uintptr_t id);

    std::vector<Timer> timers;
    std::uintptr_t nextThreadTimerId { 1 };
};

}  // namespace win
