#include "app/QuitSignals.h"

#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handler may touch: lock-free atomics and the pipe's write end.
std::atomic<bool> requested { false };
std::atomic<int> handlerPipe { -1 };
// The byte that ends the watcher; a signal writes its number.
constexpr char stopByte { 0 };

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler uses these atomics");

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(std::chrono::milliseconds endingBound) : endingBound(endingBound) {
    int ends[2] { -1, -1 };
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    requested = false;
    handlerPipe = wakeWrite;
    watcher = std::thread(&QuitSignals::watch, this);
    timekeeper = std::thread(&QuitSignals::endIfOverdue, this);
    for (int signal : handledSignals) setHandler(signal, &onSignal);
}

QuitSignals::~QuitSignals() {
    for (int signal : handledSignals) setHandler(signal, SIG_DFL);
    handlerPipe = -1;
    if (watcher.joinable()) {
        const char stop = stopByte;
        while (write(wakeWrite, &stop, 1) < 0 && errno == EINTR) { }
        watcher.join();
    }
    {
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    changed.notify_all();
    if (timekeeper.joinable()) timekeeper.join();
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
}

bool QuitSignals::wasRequested() {
    return requested;
}

// The second signal does what the signal does by default: the program ends
// now, and whoever sent it sees it ended by the signal.
void QuitSignals::onSignal(int signal) {
    const int savedErrno = errno;
    if (requested.exchange(true)) {
        setHandler(signal, SIG_DFL);
        raise(signal);
    }
    const int pipeEnd = handlerPipe;
    const char number = static_cast<char>(signal);
    if (pipeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = write(pipeEnd, &number, 1);
    }
    errno = savedErrno;
}

void QuitSignals::watch() {
    for (;;) {
        char byte = stopByte;
        const ssize_t got = read(wakeRead, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == stopByte) return;
        std::lock_guard<std::mutex> held(lock);
        waiting = true;
        requestSignal = byte;
        deliver();
    }
}

void QuitSignals::setTarget(win::WindowSystem* newSystem, win::WindowHandle window) {
    std::lock_guard<std::mutex> held(lock);
    system = newSystem;
    target = window;
    if (newSystem) {
        hadTarget = true;
    } else if (hadTarget) {
        ending = true;
        // The quit a signal asked for has left the loop: what is left of it is bounded.
        if (requestSignal != 0) armDeadline();
    }
    deliver();
}

// Called with the lock held.
void QuitSignals::deliver() {
    if (!waiting) return;
    if (system && target && system->postMessage(target, win::WM_CLOSE, 0, 0)) {
        waiting = false;
        return;
    }
    // The window is gone or the loop has ended: the program is ending already, with
    // whatever the user chose kept, and the signal only asks that the ending end.
    if (ending || (system && hadTarget)) armDeadline();
}

// Called with the lock held.
void QuitSignals::armDeadline() {
    if (deadlineArmed) return;
    deadline = std::chrono::steady_clock::now() + endingBound;
    deadlineArmed = true;
    changed.notify_all();
}

void QuitSignals::endIfOverdue() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        if (stopping) return;
        if (!deadlineArmed) {
            changed.wait(held);
            continue;
        }
        if (changed.wait_until(held, deadline) != std::cv_status::timeout) continue;
        if (stopping) return;
        const int signal = requestSignal;
        std::fprintf(stderr, "tarvex: still ending %lld ms after the quit signal; ending now\n",
                     static_cast<long long>(endingBound.count()));
        setHandler(signal, SIG_DFL);
        raise(signal);
        return;
    }
}
