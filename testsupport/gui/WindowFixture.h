#pragma once

// A window system on the headless backend with a controller, and small
// framework windows, views, an application and a defaults store that record
// what reaches them, for the tests of views, windows and the loop.

#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UTimer.h"
#include "gui/views/UView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What happened to the test objects, in order, as "name:event" entries.
using Journal = std::vector<std::string>;

// A dependent that keeps the change messages it hears.
class ChangeWatcher : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override { heard.push_back(message); }
    std::vector<FChangeMessage> heard;
};

// A view that records its calls and answers presses as told.
class RecordingView : public UView {
public:
    RecordingView(const URect& frame, const char* name, Journal* journal = nullptr)
        : UView(frame, name), journal(journal) { }

    bool invalidateRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint& point) override;
    bool mouseDownInBorder(const UPoint& point) override;
    bool mouseEntered(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    void focusGained() override;
    void focusLost() override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool tick() override;
    bool drawSubviews(const URect& updateRect) override;
    void drawFocusMark(bool on) override;
    // Takes "Wheel" messages when answerWheel is set.
    int handleMessage(FMessage* message) override;

    // A border: the client area inset by this on every side.
    void setBorder(int width);
    void updateClientRect() override;

    std::vector<URect> invalidated;
    std::vector<URect> drawn;
    UPoint lastPoint;
    UKeyCode lastKey;
    int layouts { 0 };
    int ticks { 0 };
    bool answerDown { false };
    bool answerBorder { false };
    bool answerEntered { false };
    bool answerKeys { false };
    bool answerWheel { false };
    int wheelDistance { 0 };

private:
    void note(const char* event);

    Journal* journal { nullptr };
    int border { 0 };
};

// A framework window on a native window of the test class, put into the
// document plane like a document window; activating it brings it to the
// front of its plane.
class TestWindow : public UWindow {
    TARVEX_CLASS(TestWindow)

    static constexpr const char* nativeClass { "TarvexTestWindow" };
    static constexpr std::uint32_t defaultStyle { WindowResizable | WindowMinimizable | WindowMaximizable };

    TestWindow(const URect& frame, std::uint32_t style = defaultStyle, const char* title = "Test",
               Journal* journal = nullptr);

    void activate() override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    int handleMessage(FMessage* message) override;

    bool answerKeys { false };
    int modelAnswer { 0 };
    CmObject* model { nullptr };

private:
    Journal* journal { nullptr };
};

// A second class of window, for lookups by class.
class OtherTestWindow : public TestWindow {
    TARVEX_CLASS(OtherTestWindow)

    using TestWindow::TestWindow;
};

class TestApplication : public UApplication {
public:
    explicit TestApplication(Journal* journal) : journal(journal) { }

    bool startUp() override { return true; }
    void setFlags(std::uint8_t newFlags) override { flags = newFlags; }
    const char* getName() const override { return "Tarvex Test"; }
    bool keyDown(const UKeyCode& key) override;
    bool quit() override;

    std::uint8_t flags { 1 };
    bool answerKeys { false };

private:
    Journal* journal { nullptr };
};

// Runs an action on the modal window in front as soon as one shows, then closes it.
class ModalScript : public CmObject {
public:
    ModalScript(UController* controller, std::function<void(UWindow*)> action);
    ~ModalScript() override;

    int handleMessage(FMessage* message) override;

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::function<void(UWindow*)> action;
    bool done { false };
};

class WindowTest : public testing::Test {
protected:
    static constexpr std::int64_t ms = win::HeadlessBackend::millisecond;

    void SetUp() override;
    void TearDown() override;

    // Runs the loop while messages wait (paint and due timers included).
    void pump();
    // Runs the loop until the virtual clock has moved on by that much.
    void runFor(std::int64_t nanoseconds);
    // A shown test window.
    TestWindow* openWindow(const URect& frame, std::uint32_t style = TestWindow::defaultStyle,
                           const char* title = "Test");
    // Clicks at a screen point and lets the loop handle it.
    void clickAt(const UPoint& screenPoint);
    // The pixels of a top-level window's backing store (ARGB) and one of them.
    win::SurfaceBuffer pixelsOf(const UWindow* window) const;
    std::uint32_t pixelAt(const UWindow* window, int x, int y) const { return pixelsOf(window).pixelAt(x, y); }
    // A pixel at a point of the window's client area, as views' window
    // coordinates (localToWindow) count: the backing store also holds the
    // window's frame, so its client area starts at the frame's width.
    std::uint32_t clientPixelAt(const UWindow* window, int x, int y) const;
    // Every pixel, row by row.
    std::vector<std::uint32_t> allPixelsOf(const UWindow* window) const;

    // Set before SetUp: 0 makes the controller use MDI.
    int noMdi { 1 };
    win::HeadlessBackend* backend { nullptr };
    std::unique_ptr<win::WindowSystem> system;
    UController* controller { nullptr };
    UDesktop* desktop { nullptr };
    Journal journal;
    TestApplication* application { nullptr };
    // The program's defaults store, emptied around each test.
    FDefaultPool* defaults { nullptr };
    // The registry the program had before the test's own was installed.
    std::unique_ptr<RegistryStore> savedRegistry;
};

inline void PrintTo(const URect& r, std::ostream* out) {
    *out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

inline void PrintTo(const UPoint& p, std::ostream* out) {
    *out << '(' << p.x << ", " << p.y << ')';
}

inline bool operator==(const URect& a, const URect& b) {
    return a.equals(b);
}
inline bool operator==(const UPoint& a, const UPoint& b) {
    return a.equals(b);
}
