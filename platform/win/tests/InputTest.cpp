#include "platform/win/tests/TestWindows.h"

#include "platform/win/DropData.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

#include <filesystem>

namespace win::test {

namespace {

constexpr std::uint32_t framedChildWithoutBoxes = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;

class InputTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        // A borderless top-level window at (100, 100) with a framed child at
        // (50, 40): the child's client area starts 4 + 19 pixels lower and 4
        // further right, at (154, 163) on the screen.
        top = createTop(Rect { 100, 100, 500, 400 }, WS_POPUP | WS_VISIBLE);
        child = createChild(top, Rect { 50, 40, 250, 190 }, framedChildWithoutBoxes);
        dispatchAll();
        clearReceived();
    }

    std::vector<Received> buttonsOf(WindowHandle window) const {
        std::vector<Received> result;
        for (const Received& r : received({ WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN,
                                            WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP })) {
            if (r.window == window) {
                result.push_back(r);
            }
        }
        return result;
    }

    WindowHandle top;
    WindowHandle child;
};

TEST_F(InputTest, AClickOnAChildArrivesInItsClientCoordinates) {
    backend->click(Point { 200, 180 });
    dispatchAll();
    const std::vector<Received> clicks = buttonsOf(child);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(clicks[0].wParam, static_cast<WParam>(MK_LBUTTON));
    EXPECT_EQ(xFromLParam(clicks[0].lParam), 200 - 154);
    EXPECT_EQ(yFromLParam(clicks[0].lParam), 180 - 163);
    EXPECT_EQ(clicks[1].message, WM_LBUTTONUP);
    EXPECT_EQ(clicks[1].wParam, 0u);
    EXPECT_TRUE(buttonsOf(top).empty());
}

TEST_F(InputTest, AClickOnTheFrameIsANonClientMessageWithTheHitCode) {
    struct Case {
        Point point;
        int hit;
    };
    const Case cases[] = {
        { Point { 200, 150 }, HTCAPTION },  // caption of the child
        { Point { 151, 180 }, HTLEFT },  // its left sizing border
        { Point { 348, 288 }, HTBOTTOMRIGHT },  // its bottom-right corner
    };
    for (const Case& c : cases) {
        clearReceived();
        backend->click(c.point, MouseButton::left, 600 * ms);
        backend->advance(600 * ms);
        dispatchAll();
        const std::vector<Received> clicks = buttonsOf(child);
        // The default procedure moves or sizes the window until the release, which its loop takes.
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].message, WM_NCLBUTTONDOWN);
        EXPECT_EQ(static_cast<int>(clicks[0].wParam), c.hit);
        EXPECT_EQ(xFromLParam(clicks[0].lParam), c.point.x) << "non-client messages carry screen points";
    }
}

TEST_F(InputTest, TheCaptureWindowGetsTheMouseWhereverItIs) {
    system->setCapture(child);
    backend->click(Point { 120, 110 });
    dispatchAll();
    const std::vector<Received> clicks = buttonsOf(child);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(xFromLParam(clicks[0].lParam), 120 - 154);
    EXPECT_EQ(yFromLParam(clicks[0].lParam), 110 - 163);
    EXPECT_TRUE(received({ WM_SETCURSOR, WM_MOUSEACTIVATE }).empty());
    clearReceived();
    system->releaseCapture();
    const std::vector<Received> changed = received({ WM_CAPTURECHANGED });
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].window, child);
    backend->click(Point { 120, 110 }, MouseButton::left, 600 * ms);
    backend->advance(600 * ms);
    dispatchAll();
    EXPECT_EQ(buttonsOf(top).size(), 2u);
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
    system->setFocus(child);
    struct Case {
        const char* name;
        WindowHandle disabled;
    };
    for (const Case& c : { Case { "child", child }, Case { "top-level window", top } }) {
        SCOPED_TRACE(c.name);
        system->enableWindow(c.disabled, false);
        EXPECT_FALSE(system->getFocus() == child) << "a disabled window loses the focus";
        clearReceived();
        backend->click(Point { 200, 180 }, MouseButton::left, 600 * ms);
        backend->pressKey('X', 'x');
        backend->advance(600 * ms);
        dispatchAll();
        EXPECT_TRUE(buttonsOf(child).empty());
        EXPECT_TRUE(buttonsOf(top).empty());
        EXPECT_TRUE(received({ WM_MOUSEACTIVATE }).empty());
        const std::vector<Received> cursor = received({ WM_SETCURSOR });
        ASSERT_FALSE(cursor.empty());
        EXPECT_EQ(cursor[0].window, c.disabled);
        EXPECT_EQ(static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(cursor[0].lParam))), HTERROR);
        for (const Received& key : received({ WM_KEYDOWN, WM_SYSKEYDOWN })) {
            EXPECT_NE(key.window, child);
            EXPECT_NE(key.window, c.disabled);
        }
        system->enableWindow(c.disabled, true);
        backend->releaseKey('X');
        dispatchAll();
    }
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    const WindowHandle doubles = createTop(Rect { 600, 100, 800, 300 }, WS_POPUP | WS_VISIBLE, 0, {}, doubleClickClass);
    dispatchAll();
    struct Case {
        WindowHandle window;
        Point first;
        Point second;
        std::int64_t gap;
        std::uint32_t secondPress;
    };
    const Case cases[] = {
        { doubles, Point { 700, 200 }, Point { 700, 200 }, 100 * ms, WM_LBUTTONDBLCLK },
        { doubles, Point { 700, 200 }, Point { 701, 201 }, 499 * ms, WM_LBUTTONDBLCLK },
        { doubles, Point { 700, 200 }, Point { 700, 200 }, 500 * ms, WM_LBUTTONDOWN },  // too late
        { doubles, Point { 700, 200 }, Point { 702, 200 }, 100 * ms, WM_LBUTTONDOWN },  // too far
        { child, Point { 200, 180 }, Point { 200, 180 }, 100 * ms, WM_LBUTTONDOWN },  // class without CS_DBLCLKS
    };
    for (const Case& c : cases) {
        backend->advance(1000 * ms);
        clearReceived();
        backend->click(c.first);
        backend->click(c.second, MouseButton::left, c.gap);
        // After a double click the next press starts over.
        backend->click(c.second, MouseButton::left, c.gap + 50 * ms);
        backend->advance(c.gap + 50 * ms);
        dispatchAll();
        const std::vector<Received> clicks = buttonsOf(c.window);
        ASSERT_EQ(clicks.size(), 6u);
        EXPECT_EQ(clicks[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(clicks[2].message, c.secondPress) << "gap " << c.gap / ms << " ms";
        if (c.secondPress == WM_LBUTTONDBLCLK) {
            EXPECT_EQ(clicks[4].message, WM_LBUTTONDOWN);
        }
    }
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters) {
    system->setFocus(child);
    backend->pressKey('A', 'a');
    backend->releaseKey('A');
    dispatchAll();
    std::vector<Received> keys = received({ WM_KEYDOWN, WM_KEYUP, WM_CHAR });
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].window, child);
    EXPECT_EQ(keys[0].wParam, static_cast<WParam>('A'));
    EXPECT_EQ(keys[1].message, WM_CHAR) << "translateMessage posts the character next";
    EXPECT_EQ(keys[1].wParam, static_cast<WParam>('a'));
    EXPECT_EQ(keys[2].message, WM_KEYUP);
    EXPECT_EQ(static_cast<std::uint32_t>(keys[2].lParam) >> 30, 3u) << "released, and down before";

    // Alt makes system keys; the modifier keys arrive as their generic codes.
    clearReceived();
    backend->pressKey(VK_LMENU);
    backend->pressKey('F', 'f');
    backend->releaseKey('F');
    backend->releaseKey(VK_LMENU);
    backend->pressKey(VK_RCONTROL, 0, true);
    backend->releaseKey(VK_RCONTROL, true);
    dispatchAll();
    keys = received({ WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP });
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[0].wParam, static_cast<WParam>(VK_MENU));
    EXPECT_EQ(keys[1].message, WM_SYSKEYDOWN);
    EXPECT_TRUE(static_cast<std::uint32_t>(keys[1].lParam) & (1u << 29)) << "Alt is down";
    EXPECT_EQ(keys[4].message, WM_KEYDOWN);
    EXPECT_EQ(keys[4].wParam, static_cast<WParam>(VK_CONTROL));
    EXPECT_TRUE(static_cast<std::uint32_t>(keys[4].lParam) & (1u << 24)) << "the right Control key is extended";

    // Without a focus window keys go to the active window as system keys.
    system->setFocus(WindowHandle {});
    clearReceived();
    backend->pressKey('B', 'b');
    dispatchAll();
    keys = received({ WM_KEYDOWN, WM_SYSKEYDOWN });
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[0].window, system->getActiveWindow());
}

TEST_F(InputTest, KeyAndMouseStateFollowTheHostBeforeMessagesAreRead) {
    backend->moveMouse(Point { 33, 44 });
    backend->pressButton(MouseButton::right);
    backend->pressKey(VK_LSHIFT);
    EXPECT_EQ(system->getAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    EXPECT_EQ(system->getAsyncKeyState(VK_LSHIFT) & 0x8000, 0x8000);
    EXPECT_EQ(system->getAsyncKeyState(VK_RSHIFT), 0);
    EXPECT_EQ(system->getAsyncKeyState(VK_RBUTTON) & 0x8000, 0x8000);
    EXPECT_EQ(system->getAsyncKeyState(VK_LBUTTON), 0);
    Point position;
    system->getCursorPos(position);
    EXPECT_EQ(position, (Point { 33, 44 }));
    EXPECT_EQ(system->toAscii('Q', 0), 'q');
    EXPECT_EQ(system->toAscii(VK_OEM_2, 0), '/');
    EXPECT_EQ(system->toAscii(VK_NUMPAD0 + 7, 0), '7');
    EXPECT_EQ(system->toAscii(VK_F5, 0), 0);
}

// A press handled after the host has gone on (a busy program) sees the mouse
// as of its own release, not a later press: it must not take the button as
// held and drag to where the next click happens.
TEST_F(InputTest, APressHandledLateSeesTheMouseAsOfItsOwnRelease) {
    std::vector<std::pair<bool, Point>> seen;
    answer([&](WindowHandle window, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (window != child || message != WM_LBUTTONDOWN) return std::nullopt;
        Point position;
        system->getCursorPos(position);
        seen.emplace_back((system->getAsyncKeyState(VK_LBUTTON) & 0x8000) != 0, position);
        return 0;
    });
    backend->click(Point { 200, 180 });
    backend->moveMouse(Point { 220, 200 });
    backend->pressButton(MouseButton::left);
    dispatchAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].first) << "released before the second press";
    EXPECT_EQ(seen[0].second, (Point { 200, 180 }));
    EXPECT_TRUE(seen[1].first) << "the second press is still held";
    EXPECT_EQ(seen[1].second, (Point { 220, 200 }));
    backend->releaseButton(MouseButton::left);
    dispatchAll();
    EXPECT_EQ(system->getAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(InputTest, TheWheelGoesToTheFocusWindow) {
    system->setFocus(child);
    backend->moveMouse(Point { 450, 350 });
    backend->turnWheel(-240);
    dispatchAll();
    const std::vector<Received> wheel = received({ WM_MOUSEWHEEL });
    ASSERT_FALSE(wheel.empty());
    EXPECT_EQ(wheel[0].window, child);
    EXPECT_EQ(static_cast<std::int16_t>(hiWord(wheel[0].wParam)), -240);
    EXPECT_EQ(xFromLParam(wheel[0].lParam), 450) << "the wheel carries the screen point";
}

TEST_F(InputTest, ADropReachesTheHandlerWithTheWindowUnderTheMouse) {
    struct Dropped {
        WindowHandle window;
        Point point;
        DropData drop;
    };
    std::vector<Dropped> drops;
    const int surface = system->getWindowSurface(top);
    backend->drop(surface, Point { 200, 180 }, { "/tmp/take 1.wav" }, {});
    dispatchAll();
    EXPECT_TRUE(drops.empty()) << "without a handler the drop is refused";

    system->setDropHandler([&](WindowHandle window, Point point, const DropData& drop) {
        drops.push_back(Dropped { window, point, drop });
    });
    backend->drop(surface, Point { 200, 180 }, { "/tmp/take 1.wav", "/tmp/take 2.wav" }, { "notes" });
    backend->drop(surface, Point { 120, 110 }, {}, { "on the top window" });
    backend->drop(surface, Point { 900, 900 }, { "/tmp/outside.wav" }, {});
    dispatchAll();
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0].window, child);
    EXPECT_EQ(drops[0].point, (Point { 200, 180 }));
    EXPECT_EQ(drops[0].drop.files, (std::vector<std::string> { "/tmp/take 1.wav", "/tmp/take 2.wav" }));
    EXPECT_EQ(drops[0].drop.texts, (std::vector<std::string> { "notes" }));
    EXPECT_EQ(drops[1].window, top);
    EXPECT_TRUE(drops[1].drop.files.empty()) << "each drop starts afresh";
    EXPECT_EQ(drops[2].window, top) << "a drop with the mouse elsewhere goes to the window dropped on";
    Point position;
    system->getCursorPos(position);
    EXPECT_EQ(position, (Point { 900, 900 }));
}

TEST_F(InputTest, ADroppedRelativePathArrivesWholeAgainstTheCurrentFolder) {
    std::vector<std::string> files;
    system->setDropHandler([&](WindowHandle, Point, const DropData& drop) { files = drop.files; });
    const std::string here = std::filesystem::current_path().string();
    backend->drop(system->getWindowSurface(top), Point { 200, 180 },
                  { "take 1.wav", "./songs/take 2.wav", "/tmp/take 3.wav" }, {});
    dispatchAll();
    EXPECT_EQ(files,
              (std::vector<std::string> { here + "/take 1.wav", here + "/songs/take 2.wav", "/tmp/take 3.wav" }));
}

}  // namespace

}  // namespace win::test
