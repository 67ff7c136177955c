#include "platform/win/tests/TestWindows.h"

#include "platform/win/Commands.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace win::test {

namespace {

class MessageQueueTest : public WindowSystemTest {
protected:
    // Takes the next message without dispatching it.
    Message take(WindowHandle filter = {}, std::uint32_t first = 0, std::uint32_t last = 0) {
        Message message;
        EXPECT_TRUE(system->peekMessage(message, filter, first, last, PM_REMOVE));
        return message;
    }
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndBeforePaintAndTimers) {
    const WindowHandle window = createTop(Rect { 10, 10, 210, 110 }, WS_POPUP | WS_VISIBLE);
    system->setTimer(window, 5, 10);
    backend->advance(50 * ms);
    for (std::uint32_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(system->postMessage(window, WM_USER + i, i, 0));
    }
    for (std::uint32_t i = 1; i <= 3; ++i) {
        const Message message = take();
        EXPECT_EQ(message.message, WM_USER + i);
        EXPECT_EQ(message.wParam, i);
    }
    // Showing left the window to be painted; paint comes before the due timer.
    Message paint = take();
    EXPECT_EQ(paint.message, WM_PAINT);
    EXPECT_EQ(paint.window, window);
    // A message posted now still overtakes both.
    system->postMessage(window, WM_USER + 9, 0, 0);
    EXPECT_EQ(take().message, WM_USER + 9);
    system->dispatchMessage(paint);
    const Message timer = take();
    EXPECT_EQ(timer.message, WM_TIMER);
    EXPECT_EQ(timer.wParam, 5u);
    Message none;
    EXPECT_FALSE(system->peekMessage(none, WindowHandle {}, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekFiltersByWindowTreeAndRangeAndRemovesOnlyWhenAsked) {
    const WindowHandle a = createTop(Rect { 0, 0, 100, 100 }, WS_POPUP);
    const WindowHandle child = createChild(a, Rect { 0, 0, 10, 10 });
    const WindowHandle c = createTop(Rect { 0, 0, 100, 100 }, WS_POPUP);
    system->postMessage(c, WM_USER + 1, 0, 0);
    system->postMessage(child, WM_USER + 2, 0, 0);
    system->postMessage(a, WM_USER + 3, 0, 0);

    Message message;
    // Looking without removing answers the same message twice.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(system->peekMessage(message, a, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(message.message, WM_USER + 2) << "a window's filter takes its children's messages";
        EXPECT_EQ(message.window, child);
    }
    ASSERT_TRUE(system->peekMessage(message, WindowHandle {}, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(message.window, a);
    EXPECT_FALSE(system->peekMessage(message, c, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
    EXPECT_FALSE(system->peekMessage(message, child, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(take().message, WM_USER + 1);
    EXPECT_EQ(take().message, WM_USER + 2);
    EXPECT_FALSE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, MouseMovesMergeUntilSomethingElseHappens) {
    const WindowHandle window = createTop(Rect { 0, 0, 300, 300 }, WS_POPUP | WS_VISIBLE);
    dispatchAll();
    for (int x = 10; x <= 50; x += 10) {
        backend->moveMouse(Point { x, 20 });
    }
    backend->pressButton(MouseButton::left);
    backend->moveMouse(Point { 60, 20 });
    backend->moveMouse(Point { 70, 25 });
    const Message first = take(WindowHandle {}, WM_MOUSEFIRST, WM_MOUSELAST);
    EXPECT_EQ(first.message, WM_MOUSEMOVE);
    EXPECT_EQ(xFromLParam(first.lParam), 50);
    EXPECT_EQ(take(WindowHandle {}, WM_MOUSEFIRST, WM_MOUSELAST).message, WM_LBUTTONDOWN);
    const Message last = take(WindowHandle {}, WM_MOUSEFIRST, WM_MOUSELAST);
    EXPECT_EQ(last.message, WM_MOUSEMOVE);
    EXPECT_EQ(last.wParam, static_cast<WParam>(MK_LBUTTON));
    EXPECT_EQ(xFromLParam(last.lParam), 70);
    EXPECT_EQ(yFromLParam(last.lParam), 25);
    EXPECT_EQ(last.window, window);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    const WindowHandle window = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    system->postQuitMessage(3);
    system->postMessage(window, WM_USER, 0, 0);
    Message message;
    EXPECT_EQ(system->getMessage(message), 1);
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(system->getMessage(message), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

// An empty queue answers without its lock: whatever comes after a look found it empty, from
// this thread or another, and whatever is left behind a message taken, is found next time.
TEST(MessageQueueAtRest, WhatComesAfterALookFoundItEmptyIsFoundAtTheNext) {
    const auto message = [](std::uint32_t id) {
        Message m;
        m.message = id;
        return m;
    };
    const auto accepts = [](const Message&) { return true; };
    struct Case {
        const char* what;
        std::function<void(MessageQueue&)> fill;
        // The messages the takes then find, in order; WM_QUIT through takeQuit.
        std::vector<std::uint32_t> found;
    };
    const Case cases[] {
        { "a post", [&](MessageQueue& q) { q.post(message(WM_USER + 1)); }, { WM_USER + 1 } },
        { "an input", [&](MessageQueue& q) { q.postInput(message(WM_KEYDOWN)); }, { WM_KEYDOWN } },
        { "a quit", [&](MessageQueue& q) { q.postQuit(4); }, { WM_QUIT } },
        { "a post from another thread",
          [&](MessageQueue& q) { std::thread([&] { q.post(message(WM_USER + 2)); }).join(); },
          { WM_USER + 2 } },
        { "an input left behind a post",
          [&](MessageQueue& q) {
              q.post(message(WM_USER + 3));
              q.postInput(message(WM_MOUSEMOVE));
          },
          { WM_USER + 3, WM_MOUSEMOVE } },
        { "a quit left behind a post",
          [&](MessageQueue& q) {
              q.postQuit(5);
              q.post(message(WM_USER + 4));
          },
          { WM_USER + 4, WM_QUIT } },
        { "a post left behind one of a window gone",
          [&](MessageQueue& q) {
              Message gone = message(WM_USER + 5);
              gone.window = WindowHandle { 77 };
              q.post(gone);
              q.post(message(WM_USER + 6));
              q.removeWindow(WindowHandle { 77 });
          },
          { WM_USER + 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageQueue queue;
        Message out;
        ASSERT_FALSE(queue.take(accepts, true, out));
        ASSERT_FALSE(queue.takeQuit(true, out));
        c.fill(queue);
        for (const std::uint32_t expected : c.found) {
            const bool taken = expected == WM_QUIT ? queue.takeQuit(true, out) : queue.take(accepts, true, out);
            ASSERT_TRUE(taken) << expected;
            EXPECT_EQ(out.message, expected);
        }
        EXPECT_FALSE(queue.take(accepts, true, out));
        EXPECT_FALSE(queue.takeQuit(true, out));
        EXPECT_TRUE(queue.isEmpty());
    }
}

TEST_F(MessageQueueTest, PostingFromAnotherThreadWakesGetMessage) {
    const WindowHandle window = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    std::thread poster([this, window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        system->postMessage(window, WM_USER + 7, 42, 0);
    });
    Message message;
    EXPECT_EQ(system->getMessage(message), 1);
    poster.join();
    EXPECT_EQ(message.message, WM_USER + 7);
    EXPECT_EQ(message.wParam, 42u);
    // Off the GUI thread the queue cannot be read.
    int answer = 0;
    std::thread([&] { answer = system->getMessage(message); }).join();
    EXPECT_EQ(answer, -1);
}

TEST_F(MessageQueueTest, MessagesOfDestroyedWindowsAreDropped) {
    const WindowHandle window = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    system->postMessage(window, WM_USER, 0, 0);
    system->setTimer(window, 1, 10);
    system->destroyWindow(window);
    EXPECT_FALSE(system->postMessage(window, WM_USER, 0, 0));
    backend->advance(100 * ms);
    Message message;
    EXPECT_FALSE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE));
    EXPECT_EQ(system->sendMessage(window, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, TimersFireOnTheVirtualClock) {
    const WindowHandle window = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    const std::uint32_t start = system->getTickCount();
    system->setTimer(window, 7, 100);
    Message message;
    for (std::uint32_t round = 1; round <= 3; ++round) {
        ASSERT_EQ(system->getMessage(message), 1);
        EXPECT_EQ(message.message, WM_TIMER);
        EXPECT_EQ(message.wParam, 7u);
        EXPECT_EQ(system->getTickCount() - start, 100 * round) << "the wait jumps exactly to the deadline";
    }
    // A busy thread that misses periods gets one WM_TIMER, then the rhythm again.
    backend->advance(1000 * ms);
    EXPECT_TRUE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE));
    EXPECT_FALSE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE));
    backend->advance(100 * ms);
    EXPECT_TRUE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE));
    EXPECT_TRUE(system->killTimer(window, 7));
    backend->advance(1000 * ms);
    EXPECT_FALSE(system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE));
    EXPECT_FALSE(system->killTimer(window, 7));
}

TEST_F(MessageQueueTest, ShortPeriodsAreRaisedAndScriptedInputComesFirst) {
    const WindowHandle window = createTop(Rect { 0, 0, 100, 100 }, WS_POPUP | WS_VISIBLE);
    dispatchAll();
    system->setTimer(window, 1, 0);
    backend->moveMouse(Point { 5, 5 }, 4 * ms);
    Message message;
    ASSERT_EQ(system->getMessage(message), 1);
    EXPECT_EQ(message.message, WM_MOUSEMOVE) << "the scripted move is due before the timer";
    const std::uint32_t before = system->getTickCount();
    ASSERT_EQ(system->getMessage(message), 1);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(system->getTickCount() - before, 6u) << "a period of 0 runs every 10 ms";
}

}  // namespace

}  // namespace win::test
