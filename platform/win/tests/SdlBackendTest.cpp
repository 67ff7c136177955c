// The SDL backend on a real X server: Xvfb of the test's own, looked at and
// driven with xdotool, xwininfo, xprop, ImageMagick and xclip.

#include "platform/win/tests/TestWindows.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"

#include "platform/win/Commands.h"
#include "platform/win/CursorShape.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/DropData.h"
#include "platform/win/Keys.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/SdlX11Window.h"
#include "platform/win/Styles.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowClass.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <thread>

using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::XvfbServer;

namespace win::test {

namespace {

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// What xwininfo tells of a window.
struct XWindowInfo {
    Rect rect;
    bool viewable { false };
    bool overrideRedirect { false };
};

XWindowInfo describeWindow(const std::string& id) {
    std::istringstream lines(runCommand("xwininfo -id " + id + " 2>/dev/null"));
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::size_t start = line.find_first_not_of(' ');
            fields[line.substr(start, colon - start)] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    const auto number = [&](const char* name) { return std::atoi(fields[name].c_str()); };
    XWindowInfo info;
    info.rect = Rect::ofSize(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                             number("Height"));
    info.viewable = fields["Map State"] == "IsViewable";
    info.overrideRedirect = fields["Override Redirect State"] == "yes";
    return info;
}

std::string windowType(const std::string& id) {
    const std::string text = runCommand("xprop -id " + id + " _NET_WM_WINDOW_TYPE");
    const std::size_t equals = text.find("= ");
    return equals == std::string::npos ? std::string() : firstLine(text.substr(equals + 2));
}

std::string decimalId(const std::string& text, const char* before) {
    const std::size_t at = text.find(before);
    return at == std::string::npos ? std::string()
                                   : std::to_string(std::strtoul(text.c_str() + at + std::strlen(before), nullptr, 16));
}

// The window a window is transient for, as a decimal id like xdotool's.
// SDL makes windows transient for the root window where no window manager
// has told how to ask for borders; that is no owner.
std::string transientFor(const std::string& id) {
    const std::string owner = decimalId(runCommand("xprop -id " + id + " WM_TRANSIENT_FOR"), "# ");
    return owner == decimalId(runCommand("xwininfo -root"), "Window id: ") ? std::string() : owner;
}

struct Sent {
    std::uint32_t message;
    WParam wParam;
    LParam lParam;

    bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
    *out << "message 0x" << std::hex << sent.message << " wParam 0x" << sent.wParam << " lParam 0x" << sent.lParam;
}

BackendEvent keyEvent(bool down, int virtualKey, int scanCode, bool extended = false, char32_t character = 0) {
    BackendEvent event;
    event.kind = down ? BackendEvent::Kind::keyDown : BackendEvent::Kind::keyUp;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.extended = extended;
    event.character = character;
    return event;
}

// One stroke: what xdotool is told, and the events a PC keyboard gives for it.
struct KeyStroke {
    const char* keys;
    std::vector<BackendEvent> events;
};

std::vector<KeyStroke> keyStrokes() {
    const auto tap = [](int key, int scan, bool extended = false, char32_t character = 0) {
        return std::vector<BackendEvent> { keyEvent(true, key, scan, extended, character),
                                           keyEvent(false, key, scan, extended) };
    };
    // xdotool lets go of the modifier before the key.
    const auto with = [](int modifier, int modifierScan, std::vector<BackendEvent> inner) {
        inner.insert(inner.begin(), keyEvent(true, modifier, modifierScan));
        inner.insert(inner.end() - 1, keyEvent(false, modifier, modifierScan));
        return inner;
    };
    return {
        { "a", tap('A', 0x1E, false, U'a') },
        { "shift+b", with(VK_LSHIFT, 0x2A, tap('B', 0x30, false, U'B')) },
        { "Return", tap(VK_RETURN, 0x1C, false, U'\r') },
        { "KP_Enter", tap(VK_RETURN, 0x1C, true, U'\r') },
        { "ctrl+n", with(VK_LCONTROL, 0x1D, tap('N', 0x31, false, 0x0E)) },
        { "alt+f", with(VK_LMENU, 0x38, tap('F', 0x21, false, U'f')) },
        { "F5", tap(VK_F5, 0x3F) },
        { "Right", tap(VK_RIGHT, 0x4D, true) },
        { "Insert", tap(VK_INSERT, 0x52, true) },
        { "KP_End", tap(VK_END, 0x4F) },
        { "semicolon", tap(VK_OEM_1, 0x27, false, U';') },
    };
}

std::size_t eventCount(const std::vector<KeyStroke>& strokes) {
    std::size_t count = 0;
    for (const KeyStroke& stroke : strokes) {
        count += stroke.events.size();
    }
    return count;
}

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Long enough for a loaded machine; conditions end the waits as soon as they hold.
constexpr int defaultTimeoutMs = 20'000;
constexpr std::uint32_t redBackground = 0x000000FF;
constexpr std::uint32_t greenBackground = 0x0000C000;
constexpr const char* redClass = "TestRed";
constexpr const char* greenClass = "TestGreen";
constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

XvfbServer* server = nullptr;
std::string serverError;

}  // namespace

class SdlPeerTest : public WindowSystemTest {
protected:
    static void SetUpTestSuite() {
        server = new XvfbServer();
        if (!server->start(screenWidth, screenHeight, serverError)) {
            delete server;
            server = nullptr;
        }
    }

    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        WindowSystemTest::SetUp();
        ASSERT_NE(server, nullptr) << serverError;
        startSdl();
    }

    void startSdl(SdlBackend::Stores stores = SdlBackend::Stores::shared) {
        std::string error;
        std::unique_ptr<SdlBackend> host = SdlBackend::create(error, stores);
        ASSERT_NE(host, nullptr) << error;
        sdl = host.get();
        backend = nullptr;
        startSystem(std::move(host));
        addClass(redClass, redBackground);
        addClass(greenClass, greenBackground);
    }

    void startHeadless() {
        auto headless = std::make_unique<HeadlessBackend>();
        backend = headless.get();
        sdl = nullptr;
        startSystem(std::move(headless));
    }

    void addClass(const char* name, std::uint32_t color) {
        WindowClass windowClass;
        ASSERT_TRUE(system->getClassInfo(plainClass, windowClass));
        windowClass.name = name;
        windowClass.background = color;
        ASSERT_NE(system->registerClass(windowClass), 0);
    }

    // Runs the message loop until the condition holds; false after the timeout.
    bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = defaultTimeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            dispatchAll();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            system->getBackend().waitEvents(system->getTime() + 20 * nanosecondsPerMillisecond);
        }
    }

    // The X window of a shown window with this title, as xdotool names it.
    std::string findWindow(const std::string& title) {
        std::string id;
        pumpUntil([&] {
            id = firstLine(runCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
            return !id.empty();
        });
        return id;
    }

    void waitForKeyboard(const std::string& id) {
        ASSERT_TRUE(pumpUntil([&] { return firstLine(runCommand("xdotool getwindowfocus")) == id; }))
            << "the window never got the keyboard";
    }

    std::vector<Sent> sentOf(const std::vector<std::uint32_t>& messages) const {
        std::vector<Sent> result;
        for (const Received& r : received(messages)) {
            result.push_back(Sent { r.message, r.wParam, r.lParam });
        }
        return result;
    }

    std::string path(const char* name) const { return folder.file(name); }

    // Pixels that differ between the window's own picture and the screen.
    std::string screenDifference(WindowHandle window, const Rect& rect) {
        const std::string dumped = path("dumped.png");
        const std::string shot = path("screen.png");
        if (!system->writeWindowPng(window, dumped)) {
            return "no dump";
        }
        runCommand("import -window root -crop " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) +
                   "+" + std::to_string(rect.left) + "+" + std::to_string(rect.top) + " +repage " + shot);
        return runCommand("compare -metric AE " + dumped + " " + shot + " null: 2>&1");
    }

    SdlBackend* sdl { nullptr };
    TemporaryFolder folder;
};

TEST_F(SdlPeerTest, WindowsAreXWindowsOfTheirGeometryAndType) {
    const WindowHandle frame = system->createWindow(0, plainClass, "Peer frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                                                    60, 400, 300, WindowHandle {});
    const WindowHandle panel =
        system->createWindow(WS_EX_TOOLWINDOW, plainClass, "Peer panel",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 500, 80, 150, 200, frame);
    const WindowHandle dialog = system->createWindow(
        0, plainClass, "Peer dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 120, 140, 260, 120, frame);
    const WindowHandle popup =
        system->createWindow(WS_EX_TOPMOST, plainClass, "Peer popup", WS_POPUP | WS_VISIBLE, 70, 90, 100, 150, frame);
    const WindowHandle tooltip =
        system->createWindow(0, tooltipClassName, "Peer tooltip", WS_POPUP | WS_VISIBLE, 300, 20, 80, 18, frame);
    ASSERT_TRUE(frame && panel && dialog && popup && tooltip);

    struct Expected {
        const char* title;
        Rect rect;
        const char* type;
        bool owned;
        bool overrideRedirect;
    };
    const Expected expected[] = {
        { "Peer frame", Rect { 50, 60, 450, 360 }, "_NET_WM_WINDOW_TYPE_NORMAL", false, false },
        { "Peer panel", Rect { 500, 80, 650, 280 }, "_NET_WM_WINDOW_TYPE_UTILITY", true, false },
        { "Peer dialog", Rect { 120, 140, 380, 260 }, "_NET_WM_WINDOW_TYPE_DIALOG", true, false },
        { "Peer popup", Rect { 70, 90, 170, 240 }, "_NET_WM_WINDOW_TYPE_POPUP_MENU", false, true },
        { "Peer tooltip", Rect { 300, 20, 380, 38 }, "_NET_WM_WINDOW_TYPE_TOOLTIP", false, true },
    };
    std::map<std::string, std::string> ids;
    for (const Expected& e : expected) {
        ids[e.title] = findWindow(e.title);
    }
    for (const Expected& e : expected) {
        const std::string& id = ids[e.title];
        ASSERT_FALSE(id.empty()) << e.title << " is not on the screen";
        const XWindowInfo info = describeWindow(id);
        EXPECT_EQ(info.rect, e.rect) << e.title;
        EXPECT_TRUE(info.viewable) << e.title;
        EXPECT_EQ(info.overrideRedirect, e.overrideRedirect) << e.title;
        EXPECT_EQ(windowType(id), e.type) << e.title;
        EXPECT_EQ(transientFor(id), e.owned ? ids["Peer frame"] : std::string()) << e.title;
    }

    // The window system's own changes reach the screen.
    system->moveWindow(frame, 30, 40, 320, 200, true);
    system->setWindowText(frame, "Peer frame renamed");
    EXPECT_EQ(findWindow("Peer frame renamed"), ids["Peer frame"]);
    EXPECT_EQ(describeWindow(ids["Peer frame"]).rect, (Rect { 30, 40, 350, 240 }));
    system->showWindow(panel, SW_HIDE);
    EXPECT_TRUE(pumpUntil([&] { return !describeWindow(ids["Peer panel"]).viewable; }));

    const std::vector<Monitor>& monitors = system->getMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].rect, (Rect { 0, 0, screenWidth, screenHeight }));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(system->getSystemMetrics(SM_CXSCREEN), screenWidth);
}

TEST_F(SdlPeerTest, KeysGiveTheMessagesOfTheHeadlessBackend) {
    const std::vector<std::uint32_t> keyMessages {
        WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR
    };
    const std::vector<KeyStroke> strokes = keyStrokes();
    const Rect rect { 100, 100, 400, 300 };

    createTop(rect, WS_POPUP | WS_VISIBLE);
    waitForKeyboard(findWindow("top"));
    dispatchAll();
    clearReceived();
    std::string keys;
    for (const KeyStroke& stroke : strokes) {
        keys += std::string(" ") + stroke.keys;
    }
    runCommand("xdotool key --delay 20" + keys);
    // Every key message is there once as many key-ups as strokes have come.
    const std::size_t ups = eventCount(strokes) / 2;
    ASSERT_TRUE(pumpUntil([&] {
        return received({ WM_KEYUP, WM_SYSKEYUP }).size() >= ups;
    })) << received({ WM_KEYUP, WM_SYSKEYUP }).size()
        << " key-ups of " << ups;
    const std::vector<Sent> onScreen = sentOf(keyMessages);

    startHeadless();
    createTop(rect, WS_POPUP | WS_VISIBLE);
    dispatchAll();
    clearReceived();
    for (const KeyStroke& stroke : strokes) {
        for (const BackendEvent& event : stroke.events) {
            backend->schedule(event);
        }
    }
    dispatchAll();
    const std::vector<Sent> headless = sentOf(keyMessages);
    EXPECT_EQ(onScreen, headless);
}

TEST_F(SdlPeerTest, KeyStateAndLayoutCharactersComeFromTheServer) {
    createTop(Rect { 100, 100, 400, 300 }, WS_POPUP | WS_VISIBLE);
    waitForKeyboard(findWindow("top"));
    runCommand("xdotool keydown Shift_L");
    EXPECT_TRUE(pumpUntil([&] { return (system->getAsyncKeyState(VK_LSHIFT) & 0x8000) != 0; }));
    EXPECT_NE(system->getAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(system->getAsyncKeyState(VK_RSHIFT), 0);
    runCommand("xdotool keyup Shift_L");
    EXPECT_TRUE(pumpUntil([&] { return system->getAsyncKeyState(VK_SHIFT) == 0; }));

    // The server's keyboard is a US one.
    EXPECT_EQ(system->toAscii('A', 0x1E), 'a');
    EXPECT_EQ(system->toAscii(VK_OEM_1, 0x27), ';');
    EXPECT_EQ(system->toAscii(VK_OEM_102, 0x56), '<');
    EXPECT_EQ(system->toAscii(VK_NUMPAD0 + 7, 0x47), '7');
    EXPECT_EQ(system->toAscii(VK_RETURN, 0x1C), '\r');
    EXPECT_EQ(system->toAscii(VK_F5, 0x3F), 0);
}

TEST_F(SdlPeerTest, AltGrTypesCharactersAsControlWithTheRightAlt) {
    struct GermanKeyboard {
        GermanKeyboard() { runCommand("setxkbmap de"); }
        ~GermanKeyboard() { runCommand("setxkbmap us"); }
    } german;
    createTop(Rect { 100, 100, 400, 300 }, WS_POPUP | WS_VISIBLE);
    waitForKeyboard(findWindow("top"));
    clearReceived();
    runCommand("xdotool key --delay 20 ISO_Level3_Shift+q Alt_L+f");
    ASSERT_TRUE(pumpUntil([&] { return received({ WM_KEYUP }).size() >= 3; }));
    std::vector<std::pair<std::uint32_t, WParam>> keys;
    for (const Sent& sent : sentOf({ WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR })) {
        keys.emplace_back(sent.message, sent.wParam);
    }
    const std::vector<std::pair<std::uint32_t, WParam>> expected {
        // AltGr+Q types '@' on a German keyboard: a character, not a menu key.
        { WM_KEYDOWN, VK_CONTROL },
        { WM_SYSKEYDOWN, VK_MENU },
        { WM_KEYDOWN, 'Q' },
        { WM_CHAR, '@' },
        { WM_SYSKEYUP, VK_MENU },
        { WM_KEYUP, VK_CONTROL },
        { WM_KEYUP, 'Q' },
        // The left Alt stays the menu key.
        { WM_SYSKEYDOWN, VK_MENU },
        { WM_SYSKEYDOWN, 'F' },
        { WM_SYSCHAR, 'f' },
        { WM_SYSKEYUP, VK_MENU },
        { WM_KEYUP, 'F' },
    };
    EXPECT_EQ(keys, expected);
}

TEST_F(SdlPeerTest, ClicksAndTheWheelGiveTheMessagesOfTheHeadlessBackend) {
    const std::vector<std::uint32_t> mouseMessages { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                     WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL };
    const Rect rect { 100, 100, 400, 300 };
    const Point point { 150, 160 };

    createTop(rect, WS_POPUP | WS_VISIBLE, 0, {}, doubleClickClass);
    findWindow("top");
    runCommand("xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y));
    ASSERT_TRUE(pumpUntil([&] { return !received({ WM_MOUSEMOVE }).empty(); }));
    clearReceived();
    // A click, a right click, a double click, the wheel turned up and down.
    runCommand("xdotool click 1 click 3 click --repeat 2 --delay 40 1 click 4 click 5");
    ASSERT_TRUE(pumpUntil([&] { return received({ WM_MOUSEWHEEL }).size() >= 2; }));
    const std::vector<Sent> onScreen = sentOf(mouseMessages);

    startHeadless();
    createTop(rect, WS_POPUP | WS_VISIBLE, 0, {}, doubleClickClass);
    backend->moveMouse(point);
    dispatchAll();
    clearReceived();
    for (const MouseButton button : { MouseButton::left, MouseButton::right, MouseButton::left, MouseButton::left }) {
        backend->pressButton(button);
        backend->releaseButton(button);
    }
    backend->turnWheel(120);
    backend->turnWheel(-120);
    dispatchAll();
    const std::vector<Sent> headless = sentOf(mouseMessages);
    ASSERT_EQ(headless.size(), 10u);
    EXPECT_EQ(headless[6].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(onScreen, headless);
}

// A connection of the test's own to the server: it reads the server's clock and sends a
// window clicks stamped with server times of the test's choosing, as the server stamps
// clicks the program reads long after they were made.
class ServerClicks {
public:
    ServerClicks() : display(XOpenDisplay(nullptr)) { }
    ~ServerClicks() {
        if (display != nullptr) XCloseDisplay(display);
    }
    ServerClicks(const ServerClicks&) = delete;
    ServerClicks& operator=(const ServerClicks&) = delete;

    bool isOpen() const { return display != nullptr; }

    // The server's time of a change to a property of a window of the test's own.
    Time now() {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, probe, PropertyChangeMask);
        const Atom name = XInternAtom(display, "TARVEX_TEST_CLOCK", False);
        XChangeProperty(display, probe, name, XA_STRING, 8, PropModeReplace, nullptr, 0);
        XEvent changed {};
        XWindowEvent(display, probe, PropertyChangeMask, &changed);
        XDestroyWindow(display, probe);
        XFlush(display);
        return changed.xproperty.time;
    }

    // A press and a release of the left button at window coordinates, both at the time given.
    void click(const std::string& window, Point at, Time time) {
        for (const int type : { ButtonPress, ButtonRelease }) {
            XEvent event {};
            XButtonEvent& button = event.xbutton;
            button.type = type;
            button.display = display;
            button.window = std::stoul(window);
            button.root = DefaultRootWindow(display);
            button.time = time;
            button.x = at.x;
            button.y = at.y;
            button.state = type == ButtonRelease ? Button1Mask : 0;
            button.button = Button1;
            button.same_screen = True;
            XSendEvent(display, button.window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XSync(display, False);
    }

private:
    Display* display;
};

// The program may read input long after the user gave it (it was busy drawing), and reads
// together what came meanwhile: whether two clicks are a double click is told by the
// server's times of them, not by when the program read them.
TEST_F(SdlPeerTest, ADoubleClickIsToldByTheServersTimesOfTheClicksNotByWhenTheProgramReadsThem) {
    const Rect rect { 100, 100, 400, 300 };
    const Point point { 150, 160 };
    const std::vector<std::uint32_t> clickMessages { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK };
    createTop(rect, WS_POPUP | WS_VISIBLE, 0, {}, doubleClickClass);
    const std::string id = findWindow("top");
    ASSERT_FALSE(id.empty());
    runCommand("xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y));
    ASSERT_TRUE(pumpUntil([&] { return !received({ WM_MOUSEMOVE }).empty(); }));
    const auto clicksRead = [&](std::size_t count) {
        return pumpUntil([&] { return received({ WM_LBUTTONUP }).size() >= count; });
    };
    // Longer than the double-click time.
    const auto apart = std::chrono::milliseconds(system->getDoubleClickTime() + 300);
    const std::string apartSeconds = std::to_string(static_cast<double>(apart.count()) / 1000.0);
    const Point local { point.x - rect.left, point.y - rect.top };
    const LParam at = makeLParam(local.x, local.y);

    // The time of each press as its window reads it, and the window system's clock then.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pressTimes;
    answer([&](WindowHandle, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            pressTimes.emplace_back(system->getMessageTime(), system->getTickCount());
        return std::nullopt;
    });

    // Made 40 ms apart; the program reads the first, is busy, and reads the second late.
    constexpr Time madeApart = 40;
    ServerClicks server;
    ASSERT_TRUE(server.isOpen());
    clearReceived();
    const Time first = server.now();
    server.click(id, local, first);
    ASSERT_TRUE(clicksRead(1));
    std::this_thread::sleep_for(apart);
    server.click(id, local, first + madeApart);
    ASSERT_TRUE(clicksRead(2));
    EXPECT_EQ(sentOf(clickMessages), (std::vector<Sent> { { WM_LBUTTONDOWN, MK_LBUTTON, at },
                                                          { WM_LBUTTONUP, 0, at },
                                                          { WM_LBUTTONDBLCLK, MK_LBUTTON, at },
                                                          { WM_LBUTTONUP, 0, at } }))
        << "read apart";
    // The message times are the server's, on the window system's clock: the second press
    // was made before the wait, though it was read after it (the clocks' offset is known to
    // within how quickly the server's events ever came).
    ASSERT_EQ(pressTimes.size(), 2u);
    // Signed: were the earlier events all read late, the offset may drop by then, placing
    // the second press closer still, never 800 ms later.
    EXPECT_LE(static_cast<std::int32_t>(pressTimes[1].first - pressTimes[0].first),
              static_cast<std::int32_t>(madeApart));
    EXPECT_GE(pressTimes[1].second - pressTimes[1].first, apart.count() / 2);

    // Made further apart than the double-click time, elsewhere, so that the clicks before
    // have no part in it; the program reads both at once.
    const Point elsewhere { point.x + 100, point.y };
    const LParam atElsewhere = makeLParam(elsewhere.x - rect.left, elsewhere.y - rect.top);
    clearReceived();
    runCommand("xdotool mousemove " + std::to_string(elsewhere.x) + " " + std::to_string(elsewhere.y) +
               " click 1 sleep " + apartSeconds + " click 1");
    ASSERT_TRUE(clicksRead(2));
    EXPECT_EQ(sentOf(clickMessages), (std::vector<Sent> { { WM_LBUTTONDOWN, MK_LBUTTON, atElsewhere },
                                                          { WM_LBUTTONUP, 0, atElsewhere },
                                                          { WM_LBUTTONDOWN, MK_LBUTTON, atElsewhere },
                                                          { WM_LBUTTONUP, 0, atElsewhere } }))
        << "read together";
    ASSERT_EQ(pressTimes.size(), 4u);
    EXPECT_GE(pressTimes[3].first - pressTimes[2].first, system->getDoubleClickTime());
}

TEST_F(SdlPeerTest, TheScreenShowsWhatTheWindowDrewAndAnUncoveredWindowIsShownAgain) {
    const Rect rect { 200, 150, 360, 270 };
    const WindowHandle top = createTop(rect, WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE);
    createChild(top, Rect { 20, 20, 80, 60 }, 0, redClass);
    createChild(top, Rect { 60, 40, 140, 100 }, 0, greenClass);
    findWindow("top");
    dispatchAll();
    DrawTarget target;
    ASSERT_TRUE(system->getDrawTarget(top, target));
    EXPECT_EQ(target.surface.pixelAt(30, 30), 0xFFFF0000u) << "the red child is drawn";
    EXPECT_EQ(target.surface.pixelAt(100, 80), 0xFF00C000u) << "the green child above it";
    std::string difference;
    EXPECT_TRUE(pumpUntil([&] { return (difference = screenDifference(top, rect)) == "0"; })) << difference;

    const WindowHandle cover =
        system->createWindow(0, redClass, "cover", WS_POPUP | WS_VISIBLE, 250, 180, 80, 60, WindowHandle {});
    findWindow("cover");
    EXPECT_TRUE(pumpUntil([&] { return std::atoi(screenDifference(top, rect).c_str()) > 0; }))
        << "the cover is on the screen";
    clearReceived();
    system->destroyWindow(cover);
    EXPECT_TRUE(pumpUntil([&] { return (difference = screenDifference(top, rect)) == "0"; })) << difference;
    for (const Received& r : received({ WM_PAINT })) {
        EXPECT_NE(r.window, top) << "the backend shows its backing store again; nothing is repainted";
    }
}

// Another client holds the server, so that nothing the program sends is done: the program
// hands a frame over and goes on, and waits only when it is about to draw into the pixels
// the server has not read yet; once the server is free the screen shows the frame.
TEST_F(SdlPeerTest, AFrameIsHandedOverWithoutWaitingAndItsPixelsAreDrawnAgainOnlyOnceTheServerHasThem) {
    const Rect rect { 200, 150, 360, 270 };
    const WindowHandle top = createTop(rect, WS_POPUP | WS_VISIBLE);
    findWindow("top");
    std::string difference;
    ASSERT_TRUE(pumpUntil([&] { return (difference = screenDifference(top, rect)) == "0"; })) << difference;
    Display* holder = XOpenDisplay(nullptr);
    ASSERT_NE(holder, nullptr);
    for (const std::uint32_t colour : { 0xFF20A040u, 0xFFC03010u }) {
        SCOPED_TRACE(colour);
        DrawTarget target;
        ASSERT_TRUE(system->getDrawTarget(top, target));
        for (int y = 10; y < 90; ++y)
            std::fill_n(target.surface.pixels + static_cast<std::ptrdiff_t>(y) * target.surface.stride / 4 + 20, 100,
                        colour);
        system->present(top, Rect { 20, 10, 120, 90 });
        XGrabServer(holder);
        XSync(holder, False);
        std::atomic<bool> released { false };
        std::thread releaser([&] {
            // Time for a wrong wait or a wrong early return to show; nothing is timed.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            released = true;
            XUngrabServer(holder);
            XFlush(holder);
        });
        system->getBackend().showPresented();
        EXPECT_FALSE(released) << "showing the frame waited for the server";
        DrawTarget again;
        EXPECT_TRUE(system->getDrawTarget(top, again));
        EXPECT_TRUE(released) << "the pixels were handed out while the server had not read them";
        releaser.join();
        system->finishShowing();
        EXPECT_TRUE(pumpUntil([&] { return (difference = screenDifference(top, rect)) == "0"; })) << difference;
    }
    XCloseDisplay(holder);
}

// Smaller and larger than it was, then large enough to need new memory, then
// small enough to give it back: what the window keeps and what it paints
// anew reach the screen, from memory the server reads or copied to it.
TEST_F(SdlPeerTest, AResizedWindowKeepsItsPictureAndShowsItWhetherTheServerSharesItsMemoryOrNot) {
    for (const SdlBackend::Stores stores : { SdlBackend::Stores::shared, SdlBackend::Stores::copied }) {
        SCOPED_TRACE(stores == SdlBackend::Stores::shared ? "shared" : "copied");
        system.reset();
        startSdl(stores);
        const WindowHandle top = createTop(Rect { 100, 100, 300, 220 }, WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE);
        createChild(top, Rect { 10, 10, 60, 50 }, 0, redClass);
        createChild(top, Rect { 150, 80, 190, 110 }, 0, greenClass);
        findWindow("top");
        dispatchAll();
        DrawTarget before;
        ASSERT_TRUE(system->getDrawTarget(top, before));
        const Point sizes[] = { { 199, 120 }, { 230, 150 }, { 700, 520 }, { 120, 90 } };
        for (const Point size : sizes) {
            system->moveWindow(top, 100, 100, size.x, size.y, true);
            dispatchAll();
            DrawTarget target;
            ASSERT_TRUE(system->getDrawTarget(top, target));
            EXPECT_EQ(target.surface.pixelAt(30, 30), 0xFFFF0000u) << "the red child is kept, " << size.x;
            if (stores == SdlBackend::Stores::shared && size.x == sizes[0].x) {
                EXPECT_EQ(target.surface.pixels, before.surface.pixels) << "a pixel narrower needs no new memory";
            }
            std::string difference;
            EXPECT_TRUE(pumpUntil([&] {
                return (difference = screenDifference(top, Rect::ofSize(100, 100, size.x, size.y))) == "0";
            })) << size.x
                << "x" << size.y << ": " << difference;
        }
    }
}

TEST_F(SdlPeerTest, TheHostsMovesSizesStatesAndRequestsReachTheWindowSystem) {
    const WindowHandle window = system->createWindow(0, plainClass, "Peer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                                     100, 300, 200, WindowHandle {});
    const std::string id = findWindow("Peer host");
    ASSERT_FALSE(id.empty());
    clearReceived();
    Rect rect;
    runCommand("xdotool windowmove " + id + " 220 240");
    EXPECT_TRUE(pumpUntil([&] { return system->getWindowRect(window, rect) && rect == Rect { 220, 240, 520, 440 }; }));
    const std::vector<Received> moves = received({ WM_MOVE });
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().lParam, makeLParam(220, 240));
    runCommand("xdotool windowsize " + id + " 500 350");
    EXPECT_TRUE(pumpUntil([&] { return system->getWindowRect(window, rect) && rect == Rect { 220, 240, 720, 590 }; }));
    const std::vector<Received> sizes = received({ WM_SIZE });
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().lParam, makeLParam(500, 350));
    EXPECT_EQ(system->getSystemMetrics(SM_CXSCREEN), screenWidth);

    // Xvfb has no window manager to iconify, close or reconfigure: SDL's
    // events for them are injected.
    const auto inject = [&](Uint8 windowEvent) {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdl->getWindowId(system->getWindowSurface(window));
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    };
    inject(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(pumpUntil([&] { return system->isIconic(window); }));
    EXPECT_TRUE(pumpUntil([&] { return !describeWindow(id).viewable; })) << "without a window manager it is unmapped";
    inject(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(pumpUntil([&] { return !system->isIconic(window) && describeWindow(id).viewable; }));
    EXPECT_EQ(describeWindow(id).rect, (Rect { 220, 240, 720, 590 }));

    clearReceived();
    SDL_Event display {};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = SDL_DISPLAYEVENT_CONNECTED;
    SDL_PushEvent(&display);
    ASSERT_TRUE(pumpUntil([&] { return !received({ WM_DISPLAYCHANGE }).empty(); }));
    EXPECT_EQ(received({ WM_DISPLAYCHANGE }).front().lParam, makeLParam(screenWidth, screenHeight));
    inject(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(pumpUntil([&] { return !received({ WM_CLOSE }).empty(); }));
}

// Without a window manager a window the program did not focus gets the keyboard only to hand
// it back; the keyboard never left the program, which stays active. A window of another
// program taking the keyboard deactivates it.
TEST_F(SdlPeerTest, TheKeyboardHandedBackFromAnotherOfItsWindowsLeavesTheProgramActive) {
    const WindowHandle first = system->createWindow(0, plainClass, "Peer first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                                    100, 300, 200, WindowHandle {});
    system->createWindow(0, plainClass, "Peer second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 300, 200,
                         WindowHandle {});
    const std::string firstId = findWindow("Peer first");
    const std::string secondId = findWindow("Peer second");
    ASSERT_FALSE(firstId.empty());
    ASSERT_FALSE(secondId.empty());
    system->setForegroundWindow(first);
    waitForKeyboard(firstId);
    dispatchAll();
    clearReceived();
    runCommand("xdotool windowfocus " + secondId);
    // Long enough for the keyboard to come back and for any loss to be told.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(firstLine(runCommand("xdotool getwindowfocus")), firstId);
    EXPECT_EQ(system->getActiveWindow(), first);
    for (const Received& activation : received({ WM_ACTIVATEAPP }))
        EXPECT_NE(activation.wParam, 0u) << "the program was told it lost the keyboard";

    // The keyboard leaving for a window of another program deactivates it while the program
    // only waits.
    clearReceived();
    runCommand("xdotool windowfocus " + decimalId(runCommand("xwininfo -root"), "Window id: "));
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<Received> activations = received({ WM_ACTIVATEAPP });
        return std::any_of(activations.begin(), activations.end(),
                           [](const Received& activation) { return activation.wParam == 0; });
    })) << "the program was not told it lost the keyboard";
}

TEST_F(SdlPeerTest, CaptureKeepsTheMouseComingFromOutsideTheWindow) {
    const WindowHandle window = createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    waitForKeyboard(findWindow("top"));
    runCommand("xdotool mousemove 150 150");
    ASSERT_TRUE(pumpUntil([&] { return !received({ WM_MOUSEMOVE }).empty(); }));
    const auto movedTo = [&](int x, int y) {
        for (const Received& r : received({ WM_MOUSEMOVE })) {
            if (r.window == window && r.lParam == makeLParam(x, y)) {
                return true;
            }
        }
        return false;
    };

    system->setCapture(window);
    runCommand("xdotool mousemove 700 600");
    EXPECT_TRUE(pumpUntil([&] { return movedTo(600, 500); })) << "in client coordinates, outside the window";

    system->releaseCapture();
    runCommand("xdotool mousemove 710 610");
    runCommand("xdotool mousemove 160 170");
    EXPECT_TRUE(pumpUntil([&] { return movedTo(60, 70); }));
    EXPECT_FALSE(movedTo(610, 510)) << "without the capture the mouse outside is not the window's";
}

TEST_F(SdlPeerTest, ClipboardTextGoesToAndComesFromOtherPrograms) {
    const WindowHandle window = createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    const std::string text = "Take 3 \u2013 bar 17";
    ASSERT_TRUE(system->openClipboard(window));
    system->emptyClipboard();
    system->setClipboardText(text);
    system->closeClipboard();
    // SDL answers xclip's request while the window system pumps its events.
    std::future<std::string> pasted =
        std::async(std::launch::async, [] { return runCommand("xclip -o -selection clipboard"); });
    EXPECT_TRUE(pumpUntil([&] { return pasted.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(pasted.get(), text);

    runCommand("printf 'from xclip' | xclip -i -selection clipboard >/dev/null 2>&1");
    std::string read;
    EXPECT_TRUE(pumpUntil([&] {
        system->openClipboard(window);
        system->getClipboardText(read);
        system->closeClipboard();
        return read == "from xclip";
    })) << read;
}

TEST_F(SdlPeerTest, DroppedFilesAndTextReachTheWindowUnderTheMouse) {
    const WindowHandle top = createTop(Rect { 300, 300, 500, 450 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle child = createChild(top, Rect { 20, 20, 120, 100 });
    findWindow("top");
    std::vector<std::pair<WindowHandle, DropData>> drops;
    Point dropPoint;
    system->setDropHandler([&](WindowHandle window, Point point, const DropData& drop) {
        drops.emplace_back(window, drop);
        dropPoint = point;
    });
    runCommand("xdotool mousemove 340 350");

    const std::uint32_t windowId = sdl->getWindowId(system->getWindowSurface(top));
    const auto push = [&](Uint32 type, const char* item) {
        SDL_Event event {};
        event.type = type;
        event.drop.windowID = windowId;
        event.drop.file = item != nullptr ? SDL_strdup(item) : nullptr;
        SDL_PushEvent(&event);
    };
    push(SDL_DROPBEGIN, nullptr);
    push(SDL_DROPFILE, "/tmp/take one.wav");
    push(SDL_DROPFILE, "/tmp/t\u00e4ke two.wav");
    push(SDL_DROPTEXT, "a line of text");
    push(SDL_DROPCOMPLETE, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !drops.empty(); }));
    EXPECT_EQ(drops[0].first, child);
    EXPECT_EQ(dropPoint, (Point { 340, 350 }));
    EXPECT_EQ(drops[0].second.files, (std::vector<std::string> { "/tmp/take one.wav", "/tmp/t\u00e4ke two.wav" }));
    EXPECT_EQ(drops[0].second.texts, (std::vector<std::string> { "a line of text" }));
}

// At rest SDL's queue is asked only once something entered it: an event SDL queues on this
// thread or another after a look found the queue empty is taken at the next look, and one
// that entered unseen (added past the event watch, as another thread's can be between the
// watch and the queue) ends the next wait and is taken after it.
TEST_F(SdlPeerTest, AnEventSdlQueuesAtRestIsTakenAtTheNextLook) {
    createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    dispatchAll();
    SDL_Event display {};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = SDL_DISPLAYEVENT_CONNECTED;
    BackendEvent event;
    const auto drain = [&] {
        while (sdl->pollEvent(event)) { }
    };
    drain();
    SDL_PushEvent(&display);
    ASSERT_TRUE(sdl->pollEvent(event)) << "queued on this thread";
    EXPECT_EQ(event.kind, BackendEvent::Kind::displayChanged);
    drain();
    std::thread([&] { SDL_PushEvent(&display); }).join();
    ASSERT_TRUE(sdl->pollEvent(event)) << "queued on another thread";
    EXPECT_EQ(event.kind, BackendEvent::Kind::displayChanged);
    drain();
    ASSERT_EQ(SDL_PeepEvents(&display, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    sdl->waitEvents(system->getTime() + 10 * 1000 * nanosecondsPerMillisecond);
    ASSERT_TRUE(sdl->pollEvent(event)) << "entered unseen";
    EXPECT_EQ(event.kind, BackendEvent::Kind::displayChanged);
}

TEST_F(SdlPeerTest, WaitsEndAtTheNextTimerAndWhenAnotherThreadPosts) {
    const WindowHandle window = createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    dispatchAll();
    constexpr std::uint32_t periodMs = 60;
    system->setTimer(window, 7, periodMs);
    const std::int64_t started = system->getTime();
    Message message;
    while (system->getMessage(message) > 0 && message.message != WM_TIMER) {
        system->dispatchMessage(message);
    }
    const std::int64_t waited = system->getTime() - started;
    EXPECT_GE(waited, static_cast<std::int64_t>(periodMs) * nanosecondsPerMillisecond);
    EXPECT_LT(waited, 10'000 * nanosecondsPerMillisecond);
    system->killTimer(window, 7);

    constexpr std::uint32_t wakeMessage = WM_USER + 5;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        system->postMessage(window, wakeMessage, 0, 0);
    });
    while (system->getMessage(message) > 0 && message.message != wakeMessage) {
        system->dispatchMessage(message);
    }
    poster.join();
    EXPECT_EQ(message.message, wakeMessage);
}

// Another client destroys a window the program still uses (xkill, a tool's
// "close"): the requests SDL still makes about it fail on the server, and the
// program is told and goes on where Xlib would have ended it; the window is
// closed as by its close button.
TEST_F(SdlPeerTest, AWindowAnotherClientDestroysIsClosedAndItsXErrorsDoNotEndTheProgram) {
    const WindowHandle window =
        system->createWindow(0, plainClass, "Doomed", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, WindowHandle {});
    const std::string id = findWindow("Doomed");
    ASSERT_FALSE(id.empty());
    const int before = SdlX11Window::getErrorCount();
    runCommand("xdotool windowclose " + id);
    system->setWindowText(window, "Renamed");
    EXPECT_TRUE(pumpUntil([&] { return !system->isWindow(window); })) << "closed";
    EXPECT_GT(SdlX11Window::getErrorCount(), before);
    const WindowHandle next = createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    EXPECT_FALSE(findWindow("top").empty()) << "the window system goes on working";
    system->destroyWindow(next);
}

TEST_F(SdlPeerTest, CursorsAreTheShapesTheWindowSystemSets) {
    createTop(Rect { 100, 100, 300, 250 }, WS_POPUP | WS_VISIBLE);
    findWindow("top");
    runCommand("xdotool mousemove 150 150");
    ASSERT_TRUE(pumpUntil([&] { return !received({ WM_MOUSEMOVE }).empty(); }));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto shown = [display] {
        std::vector<unsigned long> image;
        if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
            image.assign({ cursor->width, cursor->height, cursor->xhot, cursor->yhot });
            // Xlib widens the 32-bit pixels to long with their sign.
            for (int i = 0; i < cursor->width * cursor->height; ++i) {
                image.push_back(cursor->pixels[i] & 0xFFFFFFFFul);
            }
            XFree(cursor);
        }
        return image;
    };

    constexpr int size = 8;
    std::vector<std::uint32_t> pixels(size * size, 0xFF00C000u);
    pixels[0] = 0x80800000u;  // half-transparent, premultiplied
    const CursorHandle custom = system->createCursor(size, size, 2, 3, pixels.data());
    system->setCursor(custom);
    std::vector<unsigned long> expected { size, size, 2, 3 };
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_TRUE(pumpUntil([&] { return shown() == expected; })) << testing::PrintToString(shown());

    system->setCursor(CursorHandle {});
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<unsigned long> image = shown();
        return image.size() > 4 && std::all_of(image.begin() + 4, image.end(), [](unsigned long p) { return p == 0; });
    })) << "a hidden cursor shows no pixel";
    system->setCursor(system->loadCursor(IDC_ARROW));
    system->destroyCursor(custom);
    EXPECT_TRUE(pumpUntil([&] {
        const auto image = shown();
        return image.size() > 4 && image != expected;
    }));
    XCloseDisplay(display);
}

TEST(SdlBackendTest, WithoutADisplayCreationFailsWithOneLineThatNamesXvfbRun) {
    const EnvironmentScope noDisplay("DISPLAY", nullptr);
    std::string error;
    EXPECT_EQ(SdlBackend::create(error), nullptr);
    EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // A display nobody serves: SDL cannot connect.
    const EnvironmentScope unserved("DISPLAY", ":9873");
    error.clear();
    EXPECT_EQ(SdlBackend::create(error), nullptr);
    EXPECT_NE(error.find("\":9873\""), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// The tip the tooltip control draws is what the screen shows, in a window
// the window manager knows as a tooltip.
TEST_F(SdlPeerTest, TheTooltipControlsTipIsOnTheScreenAsATooltip) {
    const WindowHandle top = createTop(Rect { 100, 100, 400, 300 }, WS_POPUP | WS_VISIBLE);
    findWindow("top");
    const WindowHandle control =
        system->createWindow(0, tooltipClassName, "", std::uint32_t { WS_POPUP } | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top);
    ASSERT_TRUE(control);
    ToolInfo tool;
    tool.owner = top;
    tool.id = 1;
    tool.rect = Rect { 0, 0, 300, 200 };
    tool.text = "Peer tip";
    system->sendMessage(control, TTM_ADDTOOL, 0, reinterpret_cast<LParam>(&tool));
    Message moved;
    moved.window = top;
    moved.message = WM_MOUSEMOVE;
    moved.lParam = makeLParam(20, 20);
    system->sendMessage(control, TTM_RELAYEVENT, 0, reinterpret_cast<LParam>(&moved));
    const std::string id = findWindow("Peer tip");
    ASSERT_FALSE(id.empty()) << "the tip never came up";
    EXPECT_EQ(windowType(id), "_NET_WM_WINDOW_TYPE_TOOLTIP");
    Rect tip;
    ASSERT_TRUE(system->getWindowRect(control, tip));
    DrawTarget target;
    ASSERT_TRUE(system->getDrawTarget(control, target));
    EXPECT_EQ(target.surface.pixelAt(1, 1), 0xFF000000u | TargetPainter::systemColor(COLOR_INFOBK))
        << "the tip's background";
    std::string difference;
    EXPECT_TRUE(pumpUntil([&] { return (difference = screenDifference(control, tip)) == "0"; })) << difference;
}

// A window with a shape shows what lies under it outside the shape.
TEST_F(SdlPeerTest, AShapedWindowIsShapedOnTheScreen) {
    const Rect rect { 200, 150, 300, 250 };
    const WindowHandle top = createTop(rect, WS_POPUP | WS_VISIBLE);
    findWindow("top");
    Region shape(Rect { 0, 50, 100, 100 });
    shape.unionRect(Rect { 50, 0, 100, 50 });
    ASSERT_TRUE(system->setWindowRgn(top, &shape, true));
    const std::string shot = path("shaped.png");
    const auto colourAt = [&](int x, int y) {
        return runCommand("convert " + shot + " -format '%[hex:p{" + std::to_string(x) + "," + std::to_string(y) +
                          "}]' info:");
    };
    // The class background 0x00336699 is blue 0x33, green 0x66, red 0x99.
    const std::string inside = "996633";
    EXPECT_TRUE(pumpUntil([&] {
        runCommand("import -window root -crop 100x100+200+150 +repage " + shot);
        return colourAt(75, 25).find(inside) == 0 && colourAt(25, 25).find(inside) != 0;
    })) << "inside "
        << colourAt(75, 25) << ", cut away " << colourAt(25, 25);
    EXPECT_EQ(colourAt(25, 75).find(inside), 0u);
}

}  // namespace win::test
