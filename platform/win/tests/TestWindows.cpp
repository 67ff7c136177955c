#include "platform/win/tests/TestWindows.h"

#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"

#include <sstream>

namespace win::test {

namespace {

std::vector<Received>* log = nullptr;
Answer* handler = nullptr;

LResult recordingProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (log != nullptr) {
        log->push_back(Received { window, message, wParam, lParam });
    }
    if (handler != nullptr && *handler) {
        if (const std::optional<LResult> answered = (*handler)(window, message, wParam, lParam)) {
            return *answered;
        }
    }
    return WindowSystem::get()->defWindowProc(window, message, wParam, lParam);
}

std::vector<Received> allReceived;
Answer currentAnswer;

}  // namespace

void WindowSystemTest::SetUp() {
    allReceived.clear();
    currentAnswer = nullptr;
    log = &allReceived;
    handler = &currentAnswer;
    auto headless = std::make_unique<HeadlessBackend>();
    backend = headless.get();
    startSystem(std::move(headless));
}

void WindowSystemTest::startSystem(std::unique_ptr<Backend> host) {
    system.reset();
    system = std::make_unique<WindowSystem>(std::move(host));
    WindowClass plain;
    plain.name = plainClass;
    plain.procedure = recordingProc;
    plain.background = background;
    ASSERT_NE(system->registerClass(plain), 0);
    WindowClass doubleClicks = plain;
    doubleClicks.name = doubleClickClass;
    doubleClicks.style = CS_DBLCLKS;
    ASSERT_NE(system->registerClass(doubleClicks), 0);
}

void WindowSystemTest::TearDown() {
    system.reset();
    log = nullptr;
    handler = nullptr;
}

WindowHandle WindowSystemTest::createTop(const Rect& rect, std::uint32_t style, std::uint32_t exStyle,
                                         WindowHandle owner, const char* className) {
    return system->createWindow(exStyle, className, "top", style, rect.left, rect.top, rect.width(), rect.height(),
                                owner);
}

WindowHandle WindowSystemTest::createChild(WindowHandle parent, const Rect& rect, std::uint32_t style,
                                           const char* className) {
    return system->createWindow(0, className, "child", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.width(),
                                rect.height(), parent);
}

int WindowSystemTest::dispatchAll() {
    int count = 0;
    Message message;
    // A bound keeps a window that never stops asking from hanging the test.
    while (count < 10000 && system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE)) {
        system->translateMessage(message);
        system->dispatchMessage(message);
        ++count;
    }
    return count;
}

std::vector<Received> WindowSystemTest::received(const std::vector<std::uint32_t>& only) const {
    if (only.empty()) {
        return allReceived;
    }
    std::vector<Received> filtered;
    for (const Received& r : allReceived) {
        for (std::uint32_t message : only) {
            if (r.message == message) {
                filtered.push_back(r);
                break;
            }
        }
    }
    return filtered;
}

void WindowSystemTest::clearReceived() {
    allReceived.clear();
}

void WindowSystemTest::answer(Answer newHandler) {
    currentAnswer = std::move(newHandler);
}

const char* messageName(std::uint32_t message) {
    switch (message) {
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
    case WM_NCACTIVATE: return "WM_NCACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_MOUSEACTIVATE: return "WM_MOUSEACTIVATE";
    case WM_SETCURSOR: return "WM_SETCURSOR";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_MOVE: return "WM_MOVE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_PAINT: return "WM_PAINT";
    case WM_TIMER: return "WM_TIMER";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    default: return "WM_?";
    }
}

std::string describe(const std::vector<Received>& messages,
                     const std::vector<std::pair<WindowHandle, std::string>>& names) {
    std::ostringstream out;
    for (const Received& r : messages) {
        std::string name = "?";
        for (const auto& [window, windowName] : names) {
            if (window == r.window) {
                name = windowName;
            }
        }
        out << name << ':' << messageName(r.message);
        if (r.message == WM_ACTIVATE || r.message == WM_NCACTIVATE || r.message == WM_ACTIVATEAPP) {
            out << '(' << loWord(r.wParam) << ')';
        }
        out << ' ';
    }
    std::string text = out.str();
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

}  // namespace win::test
