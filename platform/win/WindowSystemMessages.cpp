#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/InputRouter.h"
#include "platform/win/Messages.h"

#include <algorithm>

namespace win {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Shorter periods would keep the GUI thread from ever waiting.
constexpr std::uint32_t minimumTimerPeriod = 10;

bool rangeAccepts(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

}  // namespace

Message WindowSystem::makeMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) const {
    Message m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = getTickCount();
    if (onGuiThread()) {
        m.point = input->getMousePosition();
    }
    return m;
}

LResult WindowSystem::sendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    const NativeWindow* w = find(window);
    if (w == nullptr || !onGuiThread()) {
        return 0;
    }
    return w->windowClass->procedure(window, message, wParam, lParam);
}

bool WindowSystem::postMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (!window) {
        return postThreadMessage(message, wParam, lParam);
    }
    {
        std::lock_guard<std::mutex> guard(liveLock);
        if (liveWindows.count(window.id) == 0) {
            return false;
        }
        queue.post(makeMessage(window, message, wParam, lParam));
    }
    if (!onGuiThread()) {
        backend->wake();
    }
    return true;
}

bool WindowSystem::postThreadMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    queue.post(makeMessage(WindowHandle {}, message, wParam, lParam));
    if (!onGuiThread()) {
        backend->wake();
    }
    return true;
}

void WindowSystem::postQuitMessage(int exitCode) {
    queue.postQuit(exitCode);
}

bool WindowSystem::acceptsFilter(const Message& message, WindowHandle filter, std::uint32_t first,
                                 std::uint32_t last) const {
    if (!rangeAccepts(message.message, first, last)) {
        return false;
    }
    return !filter || message.window == filter || tree.isDescendant(filter, message.window);
}

bool WindowSystem::takePaint(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last) {
    if (!rangeAccepts(WM_PAINT, first, last) || !paintMayBeDue) {
        return false;
    }
    bool anyPending = false;
    const auto due = [&](const NativeWindow& window) {
        const bool pending = !window.update.isEmpty() || window.framePending;
        anyPending = anyPending || pending;
        return pending && tree.isShown(window.handle) &&
               (!filter || window.handle == filter || tree.isDescendant(filter, window.handle));
    };
    // From the top of the z-order down.
    const std::vector<WindowHandle>& tops = tree.getTopLevels();
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        if (const WindowHandle handle = tree.findInTree(*top, due)) {
            out = makeMessage(handle, WM_PAINT, 0, 0);
            return true;
        }
    }
    // Every window was looked at: a hidden or filtered-out one may still wait.
    paintMayBeDue = anyPending;
    return false;
}

bool WindowSystem::takeTimer(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last, bool remove) {
    if (!rangeAccepts(WM_TIMER, first, last)) {
        return false;
    }
    TimerList::Timer due;
    const std::int64_t now = getTime();
    if (!timers.findDue(
            now,
            [&](const TimerList::Timer& t) {
                return !filter || t.window == filter || tree.isDescendant(filter, t.window);
            },
            due)) {
        return false;
    }
    out = makeMessage(due.window, WM_TIMER, due.id, 0);
    if (remove) {
        timers.rearm(due.window, due.id, now);
    }
    return true;
}

// Posted messages, then input (routing the host's events as far as needed),
// then the quit request, then paint, then timers.
bool WindowSystem::takeMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last,
                               bool remove) {
    input->pump();
    // Held by a single pointer, which the queue's filter keeps without allocating.
    const struct {
        const WindowSystem* system;
        WindowHandle filter;
        std::uint32_t first, last;
    } wanted { this, filter, first, last };
    const auto accepts = [&wanted](const Message& m) {
        return wanted.system->acceptsFilter(m, wanted.filter, wanted.first, wanted.last);
    };
    for (;;) {
        if (queue.take(accepts, remove, out)) {
            return true;
        }
        if (!input->hasPending()) {
            break;
        }
        input->translateNext();
    }
    if (input->takeFocusLoss() && focusManager.isApplicationActive()) {
        focusManager.changeActivation(WindowHandle {}, false, true, true);
        if (queue.take(accepts, remove, out)) {
            return true;
        }
    }
    if (rangeAccepts(WM_QUIT, first, last) && queue.takeQuit(remove, out)) {
        return true;
    }
    return takePaint(out, filter, first, last) || takeTimer(out, filter, first, last, remove);
}

void WindowSystem::finishShowing() {
    backend->finishShowing();
}

void WindowSystem::showPresented() {
    backend->showPresented();
    if (!idleHook || inIdleHook) return;
    inIdleHook = true;
    idleHook();
    inIdleHook = false;
}

int WindowSystem::getMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last) {
    if (!onGuiThread()) {
        return -1;
    }
    for (;;) {
        if (takeMessage(out, filter, first, last, true)) {
            lastMessage = out;
            return out.message == WM_QUIT ? 0 : 1;
        }
        std::int64_t deadline = Backend::forever;
        if (rangeAccepts(WM_TIMER, first, last)) {
            deadline = timers.nextDeadline([&](const TimerList::Timer& t) {
                return !filter || t.window == filter || tree.isDescendant(filter, t.window);
            });
        }
        showPresented();
        backend->waitEvents(deadline);
    }
}

bool WindowSystem::peekMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last,
                               std::uint32_t flags) {
    if (!onGuiThread()) {
        return false;
    }
    if (!takeMessage(out, filter, first, last, (flags & PM_REMOVE) != 0)) {
        showPresented();
        return false;
    }
    lastMessage = out;
    return true;
}

void WindowSystem::waitMessage() {
    Message ignored;
    if (!onGuiThread() || takeMessage(ignored, WindowHandle {}, 0, 0, false)) {
        return;
    }
    showPresented();
    backend->waitEvents(timers.nextDeadline([](const TimerList::Timer&) { return true; }));
}

bool WindowSystem::waitForInput(std::uint32_t timeoutMs) {
    if (!onGuiThread()) {
        return false;
    }
    input->pump();
    const std::uint64_t before = input->getTakenCount();
    const std::int64_t deadline = backend->now() + static_cast<std::int64_t>(timeoutMs) * nanosecondsPerMillisecond;
    while (input->getTakenCount() == before) {
        if (backend->now() >= deadline) {
            return false;
        }
        showPresented();
        backend->waitEvents(deadline);
        input->pump();
    }
    return true;
}

bool WindowSystem::translateMessage(const Message& message) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!keyDown || message.character == 0) {
        return false;
    }
    const std::uint32_t charMessage = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    return postMessage(message.window, charMessage, static_cast<WParam>(message.character), message.lParam);
}

LResult WindowSystem::dispatchMessage(const Message& message) {
    if (!message.window || find(message.window) == nullptr) {
        return 0;
    }
    if (message.message != WM_PAINT) {
        return sendMessage(message.window, message.message, message.wParam, message.lParam);
    }
    return painter.dispatchPaint(message);
}

LResult WindowSystem::defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    return defaultProc.handle(window, message, wParam, lParam);
}

// ---- Timers and time ---------------------------------------------------------------

std::uintptr_t WindowSystem::setTimer(WindowHandle window, std::uintptr_t id, std::uint32_t periodMs) {
    if (window && find(window) == nullptr) {
        return 0;
    }
    const std::int64_t period =
        static_cast<std::int64_t>(std::max(periodMs, minimumTimerPeriod)) * nanosecondsPerMillisecond;
    return timers.set(window, id, period, getTime());
}

bool WindowSystem::killTimer(WindowHandle window, std::uintptr_t id) {
    return timers.kill(window, id);
}

std::int64_t WindowSystem::getTime() const {
    return backend->now();
}

std::uint32_t WindowSystem::getTickCount() const {
    return static_cast<std::uint32_t>(getTime() / nanosecondsPerMillisecond);
}

void WindowSystem::sleep(std::uint32_t milliseconds) {
    showPresented();
    backend->sleep(static_cast<std::int64_t>(milliseconds) * nanosecondsPerMillisecond);
}

}  // namespace win
