#pragma once

// SIGTERM and SIGINT (a session logout, Control+C in a terminal) as a quit
// request: the first one closes the frame window through the message loop,
// so the program ends as when the user quits it (windows asked, settings
// saved); a second one ends the program at once. One exists at a time.

#include "platform/win/Handle.h"

#include <csignal>
#include <mutex>
#include <thread>

namespace win {
class WindowSystem;
}

class QuitSignals {
public:
    static constexpr int handledSignals[] { SIGTERM, SIGINT };

    // Takes over the two signals; a request that comes before a target is
    // set waits for one.
    QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    // Gives the signals their default handling back.
    ~QuitSignals();

    // The window a request closes (WM_CLOSE, posted); no system: requests
    // wait again. The target must be taken away before its window system goes.
    void setTarget(win::WindowSystem* system, win::WindowHandle window);
    // A signal asked the program to quit.
    static bool wasRequested();

private:
    static void onSignal(int signal);
    void watch();
    void deliver();

    int wakeRead { -1 };
    int wakeWrite { -1 };
    std::mutex lock;
    win::WindowSystem* system { nullptr };
    win::WindowHandle target;
    bool waiting { false };
    std::thread watcher;
};
