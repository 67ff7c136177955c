#pragma once

// A window system on the headless backend with windows that record every
// message they get, for the tests of this folder.

#include "platform/win/HeadlessBackend.h"
#include "platform/win/Message.h"
#include "platform/win/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The window system's points and rectangles are the drawing layer's, in the
// global namespace, where the printer looks for these.
inline void PrintTo(const DrawRect& r, std::ostream* out) {
    *out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

inline void PrintTo(const DrawPoint& p, std::ostream* out) {
    *out << '(' << p.x << ", " << p.y << ')';
}

namespace win::test {

// One millisecond of the headless backend's clock.
inline constexpr std::int64_t ms = HeadlessBackend::millisecond;

struct Received {
    WindowHandle window;
    std::uint32_t message { 0 };
    WParam wParam { 0 };
    LParam lParam { 0 };
};

// A procedure's own answer to a message; none: the default procedure answers.
using Answer = std::function<std::optional<LResult>(WindowHandle, std::uint32_t, WParam, LParam)>;

class WindowSystemTest : public testing::Test {
protected:
    static constexpr const char* plainClass = "TestWindow";
    static constexpr const char* doubleClickClass = "TestDoubleClicks";
    // The background colour of the plain class, 0x00BBGGRR, and as ARGB.
    static constexpr std::uint32_t background = 0x00336699;
    static constexpr std::uint32_t backgroundArgb = 0xFF996633;

    void SetUp() override;
    void TearDown() override;
    // Starts a window system on the backend (ending any running one) and
    // registers the test classes.
    void startSystem(std::unique_ptr<Backend> host);

    WindowHandle createTop(const Rect& rect, std::uint32_t style, std::uint32_t exStyle = 0, WindowHandle owner = {},
                           const char* className = plainClass);
    WindowHandle createChild(WindowHandle parent, const Rect& rect, std::uint32_t style = 0,
                             const char* className = plainClass);
    // Takes and dispatches messages until none is left (paint and due timers included).
    int dispatchAll();
    // What was received since the last clear, optionally only these messages.
    std::vector<Received> received(const std::vector<std::uint32_t>& only = {}) const;
    void clearReceived();
    void answer(Answer handler);

    // The backend of the running window system when it is the headless one.
    HeadlessBackend* backend { nullptr };
    std::unique_ptr<WindowSystem> system;
};

// Readable form of a message list, "window:WM_NAME(wParam)" each.
std::string describe(const std::vector<Received>& messages,
                     const std::vector<std::pair<WindowHandle, std::string>>& names);
const char* messageName(std::uint32_t message);

}  // namespace win::test
