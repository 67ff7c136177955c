#pragma once

// The message queue of the GUI thread: posted messages in the order they were
// posted, then input messages in the order they happened, then the quit
// request. Posting is safe from any thread; the rest belongs to the GUI thread.
// Paint and timer messages are not queued: the window system makes them when
// nothing here matches.

#include "platform/win/Message.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace win {

class MessageQueue {
public:
    using Filter = std::function<bool(const Message&)>;

    // Any thread.
    void post(const Message& message);
    // A mouse move replaces the move at the end of the input queue when it is
    // for the same window with the same buttons, so a slow reader sees where
    // the mouse is rather than every place it passed.
    void postInput(const Message& message);
    void postQuit(int exitCode);

    // The first posted message, else the first input message, that the filter
    // accepts; removed when remove is set.
    bool take(const Filter& filter, bool remove, Message& out);
    // The quit request as a WM_QUIT message; removed when remove is set.
    bool takeQuit(bool remove, Message& out);
    bool isQuitPending() const;
    // Drops every message for the window (it is gone).
    void removeWindow(WindowHandle window);
    bool isEmpty() const;

private:
    static bool takeFrom(std::deque<Message>& queue, const Filter& filter, bool remove, Message& out);
    // Under the lock: whether anything is left for take or takeQuit.
    void noteHeld();

    mutable std::mutex lock;
    std::deque<Message> posted;
    std::deque<Message> input;
    bool quitPending { false };
    int quitCode { 0 };
    // Something may be queued; set under the lock, read without it.
    std::atomic<bool> mayHold { false };
};

}  // namespace win
