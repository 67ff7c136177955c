#pragma once

// SIGTERM and SIGINT (a session logout, Control+C in a terminal) as a quit
// request: the first one closes the frame window through the message loop,
// so the program ends as when the user quits it (windows asked, settings
// saved); a second one ends the program at once. A request made while the
// program is already ending, or one whose quit has left the loop, gives the
// rest of the ending a bound: past it the program ends as the signal would
// end it, so that a shut-down that hangs never leaves the signal unheard.
// One exists at a time.

#include "platform/win/Handle.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace win {
class WindowSystem;
}

class QuitSignals {
public:
    static constexpr int handledSignals[] { SIGTERM, SIGINT };
    // How long the program may take to end once a signal's quit has left the loop.
    static constexpr std::chrono::milliseconds defaultEndingBound { 20000 };

    // Takes over the two signals; a request that comes before a target is
    // set waits for one.
    explicit QuitSignals(std::chrono::milliseconds endingBound = defaultEndingBound);
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    // Gives the signals their default handling back.
    ~QuitSignals();

    // The window a request closes (WM_CLOSE, posted). No system once there was
    // one: the loop has ended and the program is ending.
    // The target must be taken away before its window system goes.
    void setTarget(win::WindowSystem* system, win::WindowHandle window);
    // A signal asked the program to quit.
    static bool wasRequested();

private:
    static void onSignal(int signal);
    void watch();
    void deliver();
    void armDeadline();
    void endIfOverdue();

    const std::chrono::milliseconds endingBound;
    int wakeRead { -1 };
    int wakeWrite { -1 };
    std::mutex lock;
    std::condition_variable changed;
    win::WindowSystem* system { nullptr };
    win::WindowHandle target;
    bool waiting { false };
    bool hadTarget { false };
    bool ending { false };
    bool stopping { false };
    int requestSignal { 0 };
    // Armed once a signal's quit can only end by the program's ending.
    std::chrono::steady_clock::time_point deadline {};
    bool deadlineArmed { false };
    std::thread watcher;
    std::thread timekeeper;
};
