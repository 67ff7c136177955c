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
}

void MessageQueue::postQuit(int exitCode) {
    std::lock_guard<std::mutex> guard(lock);
    quitPending = true;
    quitCode = exitCode;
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

bool MessageQueue::take(const Filter& filter, bool remove, Message& out) {
    std::lock_guard<std::mutex> guard(lock);
    return takeFrom(posted, filter, remove, out) || takeFrom(input, filter, remove, out);
}

bool MessageQueue::takeQuit(bool remove, Message& out) {
    std::lock_guard<std::mutex> guard(lock);
    if (!quitPending) {
        return false;
    }
    out = Message {};
    out.message = WM_QUIT;
    out.wParam = static_cast<WParam>(quitCode);
    if (remove) {
        quitPending = false;
    }
    return true;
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
}

bool MessageQueue::isEmpty() const {
    std::lock_guard<std::mutex> guard(lock);
    return posted.empty() && input.empty() && !quitPending;
}

}  // namespace win
