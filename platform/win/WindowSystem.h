#pragma once

// The in-process window system the framework's windows live in: window
// classes and procedures, a tree of windows with styles, owners, z-order,
// visibility and enabling, the GUI thread's message queue with timers and
// paint messages, update regions and painting into the top-level windows'
// surfaces, capture, focus and activation, placement, system metrics, the
// cursor, the clipboard and global atoms. It behaves the same on every
// backend; the backend only brings surfaces, input and the clock.
//
// One window system exists at a time. Everything runs on the GUI thread (the
// thread that made the window system) except postMessage, postThreadMessage,
// getGlobalAtoms and the clock, which any thread may use.

#include "platform/win/AtomTable.h"
#include "platform/win/Clipboard.h"
#include "platform/win/CursorTable.h"
#include "platform/win/DefaultWindowProc.h"
#include "platform/win/FocusManager.h"
#include "platform/win/Geometry.h"
#include "platform/win/MenuTable.h"
#include "platform/win/Message.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Monitor.h"
#include "platform/win/SurfaceBuffer.h"
#include "platform/win/TimerList.h"
#include "platform/win/Types.h"
#include "platform/win/WindowClassTable.h"
#include "platform/win/WindowPainter.h"
#include "platform/win/WindowTree.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace win {

class Backend;
class FrameLayout;
class InputRouter;
class NonClientPainter;
struct CreateStruct;
struct CursorShape;
struct DrawTarget;
struct DropData;
struct PaintStruct;
struct WindowClass;
struct WindowPlacement;

class WindowSystem {
public:
    explicit WindowSystem(std::unique_ptr<Backend> backend);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // The window system of the process; null when none exists.
    static WindowSystem* get();
    // Differs between any two window systems of the process: handles of one
    // mean nothing to another.
    std::uint64_t getSerial() const { return serial; }
    Backend& getBackend() { return *backend; }
    // A host child window (Backend::createChildWindow) stands for a window of ours: when
    // another client resizes the child, that window takes its size (and hears WM_SIZE).
    void bindHostChild(std::uint32_t child, WindowHandle window);
    void unbindHostChild(std::uint32_t child);

    // Window classes. registerClass answers a class number, 0 when the name
    // is taken or the class has no procedure; a class cannot be unregistered
    // while windows of it exist.
    std::uint16_t registerClass(const WindowClass& windowClass);
    bool unregisterClass(const std::string& name);
    bool getClassInfo(const std::string& name, WindowClass& out) const;
    std::string getClassName(WindowHandle window) const;
    // The colour (0x00BBGGRR) the default erase of the window's class uses.
    bool setClassBackground(WindowHandle window, std::uint32_t color);

    // Windows. parent is the parent of a WS_CHILD window and the owner of any
    // other (a child given as owner means its top-level window).
    WindowHandle createWindow(std::uint32_t exStyle, const std::string& className, const std::string& title,
                              std::uint32_t style, int x, int y, int width, int height, WindowHandle parent,
                              std::intptr_t menuOrId = 0, void* createParam = nullptr);
    bool destroyWindow(WindowHandle window);
    bool isWindow(WindowHandle window) const;
    // The backend surface showing a top-level window; 0 for child windows.
    int getWindowSurface(WindowHandle window) const;
    // Answers whether the window was visible before.
    bool showWindow(WindowHandle window, int command);
    bool setWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height,
                      std::uint32_t flags);
    bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
    bool bringWindowToTop(WindowHandle window);
    // Answers whether the window was disabled before.
    bool enableWindow(WindowHandle window, bool enable);
    bool isWindowEnabled(WindowHandle window) const;
    // The window and all its ancestors are shown.
    bool isWindowVisible(WindowHandle window) const;
    bool isIconic(WindowHandle window) const;
    bool isZoomed(WindowHandle window) const;
    bool isChild(WindowHandle parent, WindowHandle window) const;
    // The parent of a child window, the owner of a popup, else null.
    WindowHandle getParent(WindowHandle window) const;
    WindowHandle getAncestor(WindowHandle window, int kind) const;
    WindowHandle getWindow(WindowHandle window, int relation) const;
    // Top-level windows from the top of the z-order down.
    std::vector<WindowHandle> getTopLevelWindows() const;
    std::intptr_t getWindowLongPtr(WindowHandle window, int index) const;
    // Answers the old value; style changes of the frame take effect with
    // setWindowPos(SWP_FRAMECHANGED).
    std::intptr_t setWindowLongPtr(WindowHandle window, int index, std::intptr_t value);
    // The state a built-in control class keeps with each of its windows, freed with the window.
    bool setControlState(WindowHandle window, std::shared_ptr<void> state);
    void* getControlState(WindowHandle window) const;
    bool setWindowText(WindowHandle window, const std::string& text);
    std::string getWindowText(WindowHandle window);
    bool getWindowRect(WindowHandle window, Rect& out) const;
    bool getClientRect(WindowHandle window, Rect& out) const;
    bool clientToScreen(WindowHandle window, Point& point) const;
    bool screenToClient(WindowHandle window, Point& point) const;
    // Converts points from one window's client coordinates to another's (null:
    // the screen); answers the vertical offset in the high and the horizontal
    // in the low 16 bits, as the packed pair tells callers which way it went.
    int mapWindowPoints(WindowHandle from, WindowHandle to, Point* points, int count) const;
    // The deepest shown window at a screen point (a disabled child included).
    WindowHandle windowFromPoint(Point screenPoint);
    bool getWindowPlacement(WindowHandle window, WindowPlacement& out) const;
    bool setWindowPlacement(WindowHandle window, const WindowPlacement& placement);
    // Grows a client rectangle to the window rectangle of that style.
    bool adjustWindowRectEx(Rect& rect, std::uint32_t style, bool menu, std::uint32_t exStyle) const;
    // Gives the window a shape (window coordinates; null: rectangular again).
    bool setWindowRgn(WindowHandle window, const Region* shape, bool redraw);
    // Whether the frame shows a menu bar (the menu layer sets it).
    bool setWindowHasMenu(WindowHandle window, bool hasMenu);
    // Where a window goes when it is maximised (its WM_GETMINMAXINFO asked).
    Rect getMaximizedRect(WindowHandle window);

    // Menus. A window shows a bar menu in its menu strip (null: no strip).
    MenuTable& getMenus() { return menus; }
    const MenuTable& getMenus() const { return menus; }
    bool setMenu(WindowHandle window, MenuHandle menu);
    MenuHandle getMenu(WindowHandle window) const;
    // Repaints the window's bar now.
    bool drawMenuBar(WindowHandle window);
    // The bar strip in window coordinates; empty without a bar.
    Rect getMenuBarRect(WindowHandle window) const;
    // Runs a popup menu at a screen point (MenuLoop); the chosen command, 0 for none.
    std::uintptr_t trackPopupMenu(MenuHandle menu, std::uint32_t flags, Point screenPoint, WindowHandle owner);
    // Ends the running menu loop as if the menus were dismissed, once it
    // takes its next message; false when none runs.
    bool endMenu();

    // Messages.
    LResult sendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    bool postMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    bool postThreadMessage(std::uint32_t message, WParam wParam, LParam lParam);
    void postQuitMessage(int exitCode);
    // 1 for a message, 0 for WM_QUIT, -1 when called off the GUI thread.
    int getMessage(Message& out, WindowHandle filter = {}, std::uint32_t first = 0, std::uint32_t last = 0);
    bool peekMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last, std::uint32_t flags);
    // Blocks until a message can be taken.
    void waitMessage();
    // Blocks until the host reports new input or the time is up; answers
    // whether input came. Timers and paint messages do not end the wait, so
    // a caller can watch the mouse, the keys and the queue without spinning.
    bool waitForInput(std::uint32_t timeoutMs);
    bool translateMessage(const Message& message);
    LResult dispatchMessage(const Message& message);
    LResult defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    std::uint32_t getMessageTime() const { return lastMessage.time; }
    Point getMessagePos() const { return lastMessage.point; }

    // Timers and time.
    std::uintptr_t setTimer(WindowHandle window, std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(WindowHandle window, std::uintptr_t id);
    std::uint32_t getTickCount() const;
    // The backend clock, nanoseconds.
    std::int64_t getTime() const;
    void sleep(std::uint32_t milliseconds);

    // Painting. Rectangles and regions are in client coordinates.
    bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
    bool invalidateRgn(WindowHandle window, const Region& region, bool erase);
    bool validateRect(WindowHandle window, const Rect* rect);
    bool getUpdateRect(WindowHandle window, Rect* out) const;
    bool getUpdateRgn(WindowHandle window, Region& out) const;
    bool updateWindow(WindowHandle window);
    bool beginPaint(WindowHandle window, PaintStruct& out);
    void endPaint(WindowHandle window, const PaintStruct& paint);
    // Drawing outside a paint pass: the visible client area, and showing what was drawn.
    bool getDrawTarget(WindowHandle window, DrawTarget& out) const;
    // The whole window's target for its frame: origin at the window's
    // top-left, clip the visible part outside the client area (window coordinates).
    bool getWindowDrawTarget(WindowHandle window, DrawTarget& out) const;
    // The frame (caption, borders, bar) is painted again with the next paint.
    void redrawFrame(WindowHandle window);
    // Shows what was drawn into the window's frame (window coordinates).
    void presentFrame(WindowHandle window, const Region& windowArea);
    // The caption button held down with the mouse (an HT* code, 0 for none), drawn pressed.
    void setPressedFrameButton(WindowHandle window, int button);
    int getPressedFrameButton(WindowHandle window) const { return painter.getPressedFrameButton(window); }
    // Grows whenever drawn pixels go to the screen; a loop tells a still screen from a moving one.
    std::uint64_t getPresentedCount() const { return painter.getPresentedCount(); }
    // The pixels the window draws into now; not valid once the window is gone.
    // A buffer taken earlier is stale when this one differs from it.
    SurfaceBuffer getSurfaceBuffer(WindowHandle window) const;
    void present(WindowHandle window, const Rect& clientRect);
    // The window's rectangle (frame included) as a PNG file, as its surface holds it.
    bool writeWindowPng(WindowHandle window, const std::string& path);

    // Focus, activation and capture.
    WindowHandle setFocus(WindowHandle window);
    WindowHandle getFocus() const { return focusManager.getFocus(); }
    WindowHandle setActiveWindow(WindowHandle window);
    WindowHandle getActiveWindow() const { return focusManager.getActive(); }
    // Activates the window and makes the application the one the user works with.
    bool setForegroundWindow(WindowHandle window);
    WindowHandle getForegroundWindow() const { return focusManager.getForeground(); }
    bool isApplicationActive() const { return focusManager.isApplicationActive(); }
    WindowHandle setCapture(WindowHandle window);
    bool releaseCapture();
    WindowHandle getCapture() const { return focusManager.getCapture(); }

    // Keyboard and mouse state as of the latest input the host reported.
    // 0x8000 is set when the key or button (VK_LBUTTON...) is down.
    std::int16_t getAsyncKeyState(int virtualKey);
    bool getCursorPos(Point& out);
    // The character the key types without modifiers; 0 for none.
    int toAscii(int virtualKey, int scanCode) const;
    std::uint32_t getDoubleClickTime() const;

    // Cursors.
    CursorHandle loadCursor(int systemCursor);
    CursorHandle createCursor(int width, int height, int hotX, int hotY, const std::uint32_t* argbPixels);
    bool destroyCursor(CursorHandle cursor);
    // Answers the previous cursor; null hides it.
    CursorHandle setCursor(CursorHandle cursor);
    CursorHandle getCursor() const { return cursorTable.getCurrent(); }

    // The clipboard, as text. Open it before the other calls.
    bool openClipboard(WindowHandle owner);
    bool closeClipboard();
    bool emptyClipboard();
    bool setClipboardText(const std::string& text);
    bool getClipboardText(std::string& out);

    // Displays and metrics.
    const std::vector<Monitor>& getMonitors() const { return monitors; }
    int getSystemMetrics(int index) const;
    std::uint32_t getSysColor(int index) const;

    AtomTable& getGlobalAtoms() { return globalAtoms; }

    // Every window, one line each, for a test that asks the running program what it shows
    // (ProbeChannel): top-level windows from the top of the z-order down, each followed by
    // its children, depth first. A line holds, separated by tabs: "window", the handle, the
    // parent's and the owner's handles (0: none), the class, the flags, the window's
    // rectangle on the screen (left,top,right,bottom), its caption's (empty without one)
    // and the title. The flags are letters: s shown, e enabled, a caption drawn active,
    // p paint still owed, A the active window, f the keyboard focus. Tabs, line ends and
    // backslashes in texts are written as \t, \n and \\.
    std::string describeWindows() const;
    // Whether the caller runs on the thread that made the window system, the one its
    // windows and cursors belong to.
    bool onGuiThread() const { return std::this_thread::get_id() == guiThread; }
    // A menu and its submenus, an entry a line: "entry", its depth (1 for the menu's own),
    // its kinds (p submenu, s separator, g grayed, c checked) and its text, depth first.
    std::string describeMenu(MenuHandle menu) const;
    // Called on the GUI thread at every idle moment: whenever a loop, the main one or a
    // modal one, has shown what was drawn and is about to wait or finds no message. The
    // hook only looks; it never takes messages itself. Null: none.
    void setIdleHook(std::function<void()> hook) { idleHook = std::move(hook); }
    // Returns when the display server has on the screen everything shown so far; a
    // loop hands frames over without waiting for it.
    void finishShowing();

    // Shows the text with an OK button and waits, in a loop of its own, until
    // the user answers; the owner (if any) is disabled meanwhile. MB_* flags;
    // answers IDOK, or 0 when the box could not be shown.
    int messageBox(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags);

    // Drops from other programs go to the handler with the window under the
    // mouse (the top-level window dropped on when the mouse is elsewhere) and
    // the screen point; without a handler they are refused.
    using DropHandler = std::function<void(WindowHandle window, Point screenPoint, const DropData& drop)>;
    void setDropHandler(DropHandler handler) { dropHandler = std::move(handler); }

private:
    friend class DefaultWindowProc;
    friend class FocusManager;
    friend class InputRouter;
    friend class NonClientPainter;
    friend class WindowPainter;

    // What a show command comes to: applyWindowPos's rectangle and flags.
    struct ShowPlan;

    NativeWindow* find(WindowHandle window) { return tree.find(window); }
    const NativeWindow* find(WindowHandle window) const { return tree.find(window); }
    Message makeMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) const;

    // Shows what was drawn, then calls the idle hook.
    void showPresented();

    // Queue.
    bool acceptsFilter(const Message& message, WindowHandle filter, std::uint32_t first, std::uint32_t last) const;
    bool takeMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last, bool remove);
    bool takePaint(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last);
    bool takeTimer(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last, bool remove);

    // Creation and destruction.
    void registerBuiltInClasses();
    void placeByDefault(std::uint32_t style, int& x, int& y, int& width, int& height);
    bool createSurface(NativeWindow& window);
    WindowHandle sendCreateMessages(WindowHandle window, const CreateStruct& create, std::uint32_t showStyle);
    void sendDestroyMessages(WindowHandle window);
    void freeWindow(WindowHandle window);

    // Geometry.
    FrameLayout layoutOf(const NativeWindow& window) const;
    void updateClient(NativeWindow& window);
    bool applyWindowPos(WindowHandle window, WindowHandle insertAfter, Rect rect, std::uint32_t flags,
                        bool stateChanged);
    // The new rectangle and visibility, before anyone is told.
    void placeWindow(NativeWindow& window, const Rect& rect, std::uint32_t flags);
    // A window no longer shown owes no painting and hands the activation on.
    void forgetHiddenWindow(WindowHandle window);
    // Activation, WM_MOVE and WM_SIZE after a window was placed.
    void announcePlacement(WindowHandle window, const Rect& oldRect, const Rect& oldClient, std::uint32_t flags,
                           bool stateChanged);
    // False when the command leaves the window as it is.
    bool planShow(NativeWindow& window, int command, ShowPlan& plan);
    void planMinimizeOrMaximize(NativeWindow& window, int command, ShowPlan& plan);
    void planRestore(NativeWindow& window, ShowPlan& plan);
    void syncSurface(const NativeWindow& window);
    void reorder(NativeWindow& window, WindowHandle insertAfter);
    Rect minimizedRect(const NativeWindow& window) const;
    Rect maximizedRect(WindowHandle window);
    Rect parentArea(const NativeWindow& window) const;
    Rect applyShowState(WindowHandle window, int command);

    // Input from the backend.
    void hostFocusChanged(int surface, bool focused);
    void hostGeometryChanged(int surface, bool moved, Point value);
    void hostStateChanged(int surface, int command);
    void displaysChanged();
    void hostDropped(int surface, Point screenPoint, const DropData& drop);
    void hostChildResized(std::uint32_t child, Point size);
    WindowHandle findBySurface(int surface) const;

    std::unique_ptr<Backend> backend;
    std::map<std::uint32_t, WindowHandle> hostChildren;
    std::thread::id guiThread;
    WindowClassTable classTable;
    WindowTree tree;
    // Handles of live windows, for postMessage from other threads.
    mutable std::mutex liveLock;
    std::unordered_set<std::uint32_t> liveWindows;
    MessageQueue queue;
    TimerList timers;
    std::unique_ptr<InputRouter> input;
    std::vector<Monitor> monitors;
    Message lastMessage;
    int defaultPlacementCount { 0 };

    FocusManager focusManager { *this };
    WindowPainter painter { *this };
    DefaultWindowProc defaultProc { *this };
    CursorTable cursorTable { *backend };
    Clipboard clipboard { *backend };
    std::uint64_t serial { 0 };
    // Cleared by a look for paint that found no window with an update region or a frame to
    // draw, shown or not, and set by whatever gives a window one: until then no window can
    // be due, and the loop, standing still, need not walk every window on each turn.
    bool paintMayBeDue { true };

    AtomTable globalAtoms;
    DropHandler dropHandler;
    std::function<void()> idleHook;
    bool inIdleHook { false };

    MenuTable menus;
};

}  // namespace win
