#include "platform/win/TimerList.h"

#include <algorithm>
#include <climits>

namespace win {

TimerList::Timer* TimerList::find(WindowHandle window, std::uintptr_t id) {
    const auto found =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    return found == timers.end() ? nullptr : &*found;
}

std::uintptr_t TimerList::set(WindowHandle window, std::uintptr_t id, std::int64_t period, std::int64_t now) {
    if (!window) {
        // Thread timers are told apart by their id alone, so each gets a new one.
        do {
            id = nextThreadTimerId++;
        } while (id == 0 || find(window, id) != nullptr);
    }
    Timer* timer = find(window, id);
    if (timer == nullptr) {
        timers.push_back(Timer { window, id, 0, 0 });
        timer = &timers.back();
    }
    timer->period = period;
    timer->deadline = now + period;
    return id;
}

bool TimerList::kill(WindowHandle window, std::uintptr_t id) {
    const auto found =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == timers.end()) {
        return false;
    }
    timers.erase(found);
    return true;
}

void TimerList::killWindow(WindowHandle window) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
}

bool TimerList::findDue(std::int64_t now, const std::function<bool(const Timer&)>& accepts, Timer& out) const {
    const Timer* best = nullptr;
    for (const Timer& timer : timers) {
        if (timer.deadline <= now && accepts(timer) && (best == nullptr || timer.deadline < best->deadline)) {
            best = &timer;
        }
    }
    if (best == nullptr) {
        return false;
    }
    out = *best;
    return true;
}

void TimerList::rearm(WindowHandle window, std::uintptr_t id, std::int64_t now) {
    if (Timer* timer = find(window, id)) {
        timer->deadline += timer->period;
        if (timer->deadline <= now) {
            timer->deadline = now + timer->period;
        }
    }
}

std::int64_t TimerList::nextDeadline(const std::function<bool(const Timer&)>& accepts) const {
    std::int64_t next = INT64_MAX;
    for (const Timer& timer : timers) {
        if (accepts(timer)) {
            next = std::min(next, timer.deadline);
        }
    }
    return next;
}

}  // namespace win
