#include "platform/win/MessageQueue.h"

#include "platform/win/Messages.h"

#include <algorithm>

namespace win {

namespace {

bool isMove(std::uint32_t message) {
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
}

}  // namespace

void MessageQueue::post(const Message& message) {
    std::lock_guard<std::mutex> guard(lock);
    posted.push_back(message);
    mayHold.store(true);
}

void MessageQueue::postInput(const Message& message) {
    std::lock_guard<std::mutex> guard(lock);
    if (isMove(message.message) && !input.empty()) {
        Message& last = input.back();
        if (last.message == message.message && last.window == message.window && last.wParam == message.wParam) {
            last = message;
            return;
        }
    }
    input.push_back(message);
    mayHold.store(true);
}

void MessageQueue::postQuit(int exitCode) {
    std::lock_guard<std::mutex> guard(lock);
    quitPending = true;
    quitCode = exitCode;
    mayHold.store(true);
}

bool MessageQueue::takeFrom(std::deque<Message>& queue, const Filter& filter, bool remove, Message& out) {
    const auto found = std::find_if(queue.begin(), queue.end(), filter);
    if (found == queue.end()) {
        return false;
    }
    out = *found;
    if (remove) {
        queue.erase(found);
    }
    return true;
}

// The GUI thread asks the queue several times after each message, and at rest it is empty
// every time: an empty queue is told without its lock. A post from another thread that this
// misses wakes the GUI thread, which asks again.
bool MessageQueue::take(const Filter& filter, bool remove, Message& out) {
    if (!mayHold.load()) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    const bool found = takeFrom(posted, filter, remove, out) || takeFrom(input, filter, remove, out);
    noteHeld();
    return found;
}

bool MessageQueue::takeQuit(bool remove, Message& out) {
    if (!mayHold.load()) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (!quitPending) {
        return false;
    }
    out = Message {};
    out.message = WM_QUIT;
    out.wParam = static_cast<WParam>(quitCode);
    if (remove) {
        quitPending = false;
        noteHeld();
    }
    return true;
}

void MessageQueue::noteHeld() {
    mayHold.store(!posted.empty() || !input.empty() || quitPending);
}

bool MessageQueue::isQuitPending() const {
    std::lock_guard<std::mutex> guard(lock);
    return quitPending;
}

void MessageQueue::removeWindow(WindowHandle window) {
    std::lock_guard<std::mutex> guard(lock);
    const auto forWindow = [window](const Message& m) { return m.window == window; };
    posted.erase(std::remove_if(posted.begin(), posted.end(), forWindow), posted.end());
    input.erase(std::remove_if(input.begin(), input.end(), forWindow), input.end());
    noteHeld();
}

bool MessageQueue::isEmpty() const {
    std::lock_guard<std::mutex> guard(lock);
    return posted.empty() && input.empty() && !quitPending;
}

}  // namespace win
