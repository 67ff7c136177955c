#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/CreateStruct.h"
#include "platform/win/CursorShape.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/DropData.h"
#include "platform/win/EditControl.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/FrameTracker.h"
#include "platform/win/InputRouter.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/NonClientPainter.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "platform/win/SurfaceParams.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowPlacement.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace win {

namespace {

WindowSystem* current = nullptr;
std::atomic<std::uint64_t> lastSerial { 0 };

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Shorter periods would keep the GUI thread from ever waiting.
constexpr std::uint32_t minimumTimerPeriod = 10;
// Where minimised top-level windows go: off every screen, out of the way of hit tests.
constexpr int minimizedPosition = -32000;
// Default positions of overlapped windows step down and right by this much.
constexpr int defaultPlacementStep = 26;
constexpr int defaultPlacementSteps = 8;
constexpr int displayBitsPerPixel = 32;
constexpr int maxCursorSize = 256;

std::string foldCase(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::uint32_t argbFromColorRef(std::uint32_t color) {
    const std::uint32_t red = color & 0xFF;
    const std::uint32_t green = (color >> 8) & 0xFF;
    const std::uint32_t blue = (color >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

bool rangeAccepts(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

Rect clientBounds(const NativeWindow& window) {
    return Rect { 0, 0, window.client.width(), window.client.height() };
}

}  // namespace

struct WindowSystem::RegisteredClass {
    WindowClass info;
    std::uint16_t number { 0 };
    int windowCount { 0 };
};

struct WindowSystem::Cursor {
    CursorShape shape;
    // System cursors are shared and live as long as the window system.
    bool shared { false };
};

WindowSystem::WindowSystem(std::unique_ptr<Backend> backend)
    : backend(std::move(backend)), guiThread(std::this_thread::get_id()), serial(++lastSerial) {
    monitors = this->backend->getMonitors();
    input = std::make_unique<InputRouter>(*this);
    current = this;
    registerBuiltInClasses();
}

void WindowSystem::registerBuiltInClasses() {
    struct BuiltIn {
        const char* name;
        WindowProc procedure;
        std::uint32_t style;
        std::optional<std::uint32_t> background;
    };
    const BuiltIn builtIns[] = {
        { buttonClassName, &ButtonControl::procedure, CS_DBLCLKS, std::nullopt },
        { mdiClientClassName, &Mdi::clientProc, 0, SystemMetrics::getColor(COLOR_APPWORKSPACE) },
        { menuClassName, &MenuLoop::windowProc, 0, std::nullopt },
    };
    for (const BuiltIn& builtIn : builtIns) {
        WindowClass windowClass;
        windowClass.name = builtIn.name;
        windowClass.procedure = builtIn.procedure;
        windowClass.style = builtIn.style;
        windowClass.background = builtIn.background;
        windowClass.cursor = loadCursor(IDC_ARROW);
        registerClass(windowClass);
    }
    ScrollBarControl::registerClass(*this);
    EditControl::registerClass(*this);
    TooltipControl::registerClass(*this);
}

WindowSystem::~WindowSystem() {
    // Windows still open at the end go without messages: their procedures'
    // objects may be gone already.
    for (WindowHandle top : tree.getTopLevels()) {
        if (const NativeWindow* window = find(top); window != nullptr && window->surface != 0) {
            backend->destroySurface(window->surface);
        }
    }
    if (current == this) {
        current = nullptr;
    }
}

WindowSystem* WindowSystem::get() {
    return current;
}

// ---- Classes ---------------------------------------------------------------

WindowSystem::RegisteredClass* WindowSystem::findClass(const std::string& name) {
    const auto found = classes.find(foldCase(name));
    return found == classes.end() ? nullptr : found->second.get();
}

const WindowSystem::RegisteredClass* WindowSystem::findClass(const std::string& name) const {
    const auto found = classes.find(foldCase(name));
    return found == classes.end() ? nullptr : found->second.get();
}

std::uint16_t WindowSystem::registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || windowClass.procedure == nullptr || findClass(windowClass.name) != nullptr ||
        nextClassNumber == 0) {
        return 0;
    }
    auto registered = std::make_unique<RegisteredClass>();
    registered->info = windowClass;
    registered->number = nextClassNumber++;
    const std::uint16_t number = registered->number;
    classes.emplace(foldCase(windowClass.name), std::move(registered));
    return number;
}

bool WindowSystem::unregisterClass(const std::string& name) {
    const RegisteredClass* registered = findClass(name);
    if (registered == nullptr || registered->windowCount > 0) {
        return false;
    }
    classes.erase(foldCase(name));
    return true;
}

bool WindowSystem::getClassInfo(const std::string& name, WindowClass& out) const {
    const RegisteredClass* registered = findClass(name);
    if (registered == nullptr) {
        return false;
    }
    out = registered->info;
    return true;
}

std::string WindowSystem::getClassName(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? std::string() : w->windowClass->name;
}

bool WindowSystem::setClassBackground(WindowHandle window, std::uint32_t color) {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    findClass(w->windowClass->name)->info.background = color;
    return true;
}

// ---- Creation and destruction ------------------------------------------------

WindowHandle WindowSystem::createWindow(std::uint32_t exStyle, const std::string& className,
                                        const std::string& title, std::uint32_t style, int x, int y, int width,
                                        int height, WindowHandle parent, std::intptr_t menuOrId, void* createParam) {
    RegisteredClass* registered = findClass(className);
    if (!onGuiThread() || registered == nullptr) {
        return WindowHandle {};
    }
    // An MDI child is a child of the MDI client given as its parent.
    if (exStyle & WS_EX_MDICHILD) {
        style = (style & ~WS_POPUP) | WS_CHILD;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && find(parent) == nullptr) {
        return WindowHandle {};
    }
    WindowHandle owner;
    if (!child) {
        owner = tree.getRoot(parent);
        parent = WindowHandle {};
        if (!(style & WS_POPUP)) {
            style |= WS_CLIPSIBLINGS | WS_CAPTION;
        }
    }
    if (x == CW_USEDEFAULT || width == CW_USEDEFAULT) {
        const Rect work = SystemMetrics::getPrimary(monitors).workRect;
        const bool overlapped = !child && !(style & WS_POPUP);
        const int step = overlapped ? defaultPlacementStep * (defaultPlacementCount++ % defaultPlacementSteps) : 0;
        if (x == CW_USEDEFAULT) {
            x = overlapped ? work.left + step : 0;
            y = overlapped ? work.top + step : 0;
        }
        if (width == CW_USEDEFAULT) {
            width = overlapped ? work.width() * 3 / 4 : 0;
            height = overlapped ? work.height() * 3 / 4 : 0;
        }
    }
    const std::uint32_t showStyle = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    NativeWindow& window = tree.add(parent, owner, style & ~showStyle, exStyle);
    window.windowClass = &registered->info;
    window.title = title;
    window.id = menuOrId;
    window.hostFramed = !child && !(exStyle & WS_EX_MDICHILD) && backend->decoratesWindows() &&
        FrameLayout::hasHostFrame(window.style);
    window.rect = Rect::ofSize(x, y, std::max(width, 0), std::max(height, 0));
    window.normalRect = window.rect;
    updateClient(window);
    ++registered->windowCount;
    const WindowHandle handle = window.handle;
    {
        std::lock_guard<std::mutex> guard(liveLock);
        liveWindows.insert(handle.id);
    }
    if (!child) {
        SurfaceParams params;
        params.rect = window.rect;
        params.title = title;
        params.kind = !window.hostFramed
            ? (foldCase(registered->info.name) == tooltipClassName ? SurfaceKind::tooltip : SurfaceKind::popup)
            : (exStyle & WS_EX_TOOLWINDOW) ? SurfaceKind::tool
            : (owner && !(exStyle & WS_EX_APPWINDOW)) ? SurfaceKind::dialog : SurfaceKind::normal;
        // An application window stands on its own on the desktop, whoever owns it.
        const NativeWindow* ownerWindow = (exStyle & WS_EX_APPWINDOW) ? nullptr : find(owner);
        params.owner = ownerWindow == nullptr ? 0 : ownerWindow->surface;
        params.resizable = (style & WS_THICKFRAME) != 0;
        params.topmost = (exStyle & WS_EX_TOPMOST) != 0;
        window.surface = backend->createSurface(params);
        if (window.surface == 0) {
            freeWindow(handle);
            return WindowHandle {};
        }
    }
    CreateStruct create { createParam, menuOrId, child ? parent : owner, x, y, width, height, style,
                          title.c_str(), registered->info.name.c_str(), exStyle };
    if (sendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&create)) == -1) {
        destroyWindow(handle);
        return WindowHandle {};
    }
    NativeWindow* created = find(handle);
    if (created == nullptr) {
        return WindowHandle {};
    }
    const Point origin { created->rect.left + created->client.left, created->rect.top + created->client.top };
    sendMessage(handle, WM_MOVE, 0, makeLParam(origin.x, origin.y));
    if (const NativeWindow* w = find(handle)) {
        sendMessage(handle, WM_SIZE, SIZE_RESTORED, makeLParam(w->client.width(), w->client.height()));
    }
    if (showStyle & (WS_MINIMIZE | WS_MAXIMIZE)) {
        const Rect rect = applyShowState(handle, (showStyle & WS_MINIMIZE) ? SW_MINIMIZE : SW_SHOWMAXIMIZED);
        applyWindowPos(handle, HWND_TOP, rect, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, true);
    }
    if ((showStyle & WS_VISIBLE) && isWindow(handle)) {
        showWindow(handle, SW_SHOW);
    }
    return isWindow(handle) ? handle : WindowHandle {};
}

bool WindowSystem::destroyWindow(WindowHandle handle) {
    NativeWindow* window = find(handle);
    if (window == nullptr || !onGuiThread()) {
        return false;
    }
    if (window->destroying) {
        return true;
    }
    window->destroying = true;
    if (window->style & WS_CHILD) {
        showWindow(handle, SW_HIDE);
    } else if (window->style & WS_VISIBLE) {
        applyWindowPos(handle, HWND_TOP, window->rect,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE, false);
    }
    if (!isWindow(handle)) {
        return true;
    }
    // Owned windows go first, as they must never outlive their owner.
    for (bool found = true; found;) {
        found = false;
        for (WindowHandle top : tree.getTopLevels()) {
            const NativeWindow* owned = find(top);
            if (owned != nullptr && owned->owner == handle && !owned->destroying) {
                destroyWindow(top);
                found = true;
                break;
            }
        }
    }
    sendDestroyMessages(handle);
    freeWindow(handle);
    return true;
}

void WindowSystem::sendDestroyMessages(WindowHandle handle) {
    if (handle == activeWindow) {
        activateOtherWindow(handle);
    }
    if (handle == captureWindow) {
        releaseCapture();
    }
    if (const NativeWindow* w = find(handle); w != nullptr && (w->exStyle & WS_EX_MDICHILD) && find(w->parent)) {
        sendMessage(w->parent, WM_PARENTNOTIFY, makeWParam(WM_DESTROY, static_cast<int>(w->id)), handle.toParam());
    }
    sendMessage(handle, WM_DESTROY, 0, 0);
    const NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    const std::vector<WindowHandle> children = window->children;
    for (WindowHandle child : children) {
        if (NativeWindow* c = find(child)) {
            c->destroying = true;
            sendDestroyMessages(child);
        }
    }
}

void WindowSystem::freeWindow(WindowHandle handle) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    const std::vector<WindowHandle> children = window->children;
    for (WindowHandle child : children) {
        freeWindow(child);
    }
    sendMessage(handle, WM_NCDESTROY, 0, 0);
    window = find(handle);
    if (window == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(liveLock);
        liveWindows.erase(handle.id);
    }
    timers.killWindow(handle);
    queue.removeWindow(handle);
    input->forgetWindow(handle);
    if (focusWindow == handle) {
        focusWindow = WindowHandle {};
    }
    if (activeWindow == handle) {
        activeWindow = WindowHandle {};
    }
    if (captureWindow == handle) {
        captureWindow = WindowHandle {};
        backend->setMouseCapture(false);
    }
    if (clipboardOwner == handle) {
        clipboardOwner = WindowHandle {};
    }
    if (pressedFrameWindow == handle) {
        pressedFrameWindow = WindowHandle {};
    }
    if (NativeMenu* bar = menus.find(window->menu); bar != nullptr && bar->window == handle) {
        bar->window = WindowHandle {};
    }
    if (window->surface != 0) {
        backend->destroySurface(window->surface);
    }
    if (RegisteredClass* registered = findClass(window->windowClass->name)) {
        --registered->windowCount;
    }
    tree.remove(handle);
}

bool WindowSystem::isWindow(WindowHandle window) const {
    return find(window) != nullptr;
}

int WindowSystem::getWindowSurface(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? 0 : w->surface;
}

// ---- Geometry ------------------------------------------------------------------

FrameLayout WindowSystem::layoutOf(const NativeWindow& window) const {
    return FrameLayout(FrameLayout::Style { window.style, window.exStyle, window.hasMenu, window.hostFramed },
                       window.rect.width(), window.rect.height());
}

void WindowSystem::updateClient(NativeWindow& window) {
    window.client = layoutOf(window).getClient();
}

Rect WindowSystem::parentArea(const NativeWindow& window) const {
    if (const NativeWindow* parent = find(window.parent)) {
        return clientBounds(*parent);
    }
    const Point center { (window.normalRect.left + window.normalRect.right) / 2,
                         (window.normalRect.top + window.normalRect.bottom) / 2 };
    for (const Monitor& monitor : monitors) {
        if (monitor.rect.contains(center)) {
            return monitor.workRect;
        }
    }
    return SystemMetrics::getPrimary(monitors).workRect;
}

Rect WindowSystem::minimizedRect(const NativeWindow& window) const {
    const int width = getSystemMetrics(SM_CXMINIMIZED);
    const int height = getSystemMetrics(SM_CYMINIMIZED);
    if (!window.parent) {
        return Rect::ofSize(minimizedPosition, minimizedPosition, width, height);
    }
    if (window.minPosition.x != -1 || window.minPosition.y != -1) {
        return Rect::ofSize(window.minPosition.x, window.minPosition.y, width, height);
    }
    // The first free place in rows along the bottom of the parent, left to right.
    const Rect area = parentArea(window);
    const int spacingX = getSystemMetrics(SM_CXMINSPACING);
    const int spacingY = getSystemMetrics(SM_CYMINSPACING);
    const int perRow = std::max(1, area.width() / spacingX);
    for (int slot = 0;; ++slot) {
        const Point place { area.left + (slot % perRow) * spacingX, area.bottom - height - (slot / perRow) * spacingY };
        const std::vector<WindowHandle>& siblings = tree.getSiblings(window);
        const bool taken = std::any_of(siblings.begin(), siblings.end(), [&](WindowHandle h) {
            const NativeWindow* sibling = find(h);
            return h != window.handle && sibling != nullptr && (sibling->style & WS_MINIMIZE) &&
                sibling->rect.topLeft() == place;
        });
        if (!taken) {
            return Rect::ofSize(place.x, place.y, width, height);
        }
    }
}

Rect WindowSystem::maximizedRect(WindowHandle handle) {
    NativeWindow* window = find(handle);
    const Rect area = parentArea(*window);
    // The frame lies outside the area, so the client area fills it.
    NativeWindow framed = *window;
    framed.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    const int border = layoutOf(framed).getBorder();
    MinMaxInfo info;
    info.maxSize = Point { area.width() + 2 * border, area.height() + 2 * border };
    info.maxPosition = Point { area.left - border, area.top - border };
    info.minTrackSize = Point { getSystemMetrics(SM_CXMINTRACK), getSystemMetrics(SM_CYMINTRACK) };
    info.maxTrackSize = Point { getSystemMetrics(SM_CXMAXTRACK), getSystemMetrics(SM_CYMAXTRACK) };
    sendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&info));
    const int width = std::max(std::min(info.maxSize.x, info.maxTrackSize.x), info.minTrackSize.x);
    const int height = std::max(std::min(info.maxSize.y, info.maxTrackSize.y), info.minTrackSize.y);
    if (NativeWindow* w = find(handle)) {
        w->maxPosition = info.maxPosition;
    }
    return Rect::ofSize(info.maxPosition.x, info.maxPosition.y, width, height);
}

// Changes the minimised and maximised state bits for a show command and
// answers the rectangle the window takes in the new state.
Rect WindowSystem::applyShowState(WindowHandle handle, int command) {
    NativeWindow* window = find(handle);
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        window->normalRect = window->rect;
    }
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        window->restoreToMaximized = (window->style & WS_MAXIMIZE) != 0;
        window->style = (window->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        const Rect rect = minimizedRect(*window);
        window->minPosition = rect.topLeft();
        return rect;
    }
    case SW_SHOWMAXIMIZED: {
        const Rect rect = maximizedRect(handle);
        window = find(handle);
        window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        return rect;
    }
    default:
        if (window->style & WS_MINIMIZE) {
            window->style &= ~WS_MINIMIZE;
            if (window->restoreToMaximized) {
                const Rect rect = maximizedRect(handle);
                window = find(handle);
                window->style |= WS_MAXIMIZE;
                return rect;
            }
            return window->normalRect;
        }
        if (window->style & WS_MAXIMIZE) {
            window->style &= ~WS_MAXIMIZE;
            return window->normalRect;
        }
        return window->rect;
    }
}

void WindowSystem::syncSurface(const NativeWindow& window) {
    if (window.surface == 0) {
        return;
    }
    const bool minimized = (window.style & WS_MINIMIZE) != 0;
    backend->setSurfaceRect(window.surface, minimized ? window.normalRect : window.rect);
    backend->setSurfaceState(window.surface, minimized ? SurfaceState::minimized
                                             : (window.style & WS_MAXIMIZE) ? SurfaceState::maximized
                                             : SurfaceState::normal);
    backend->setSurfaceVisible(window.surface, (window.style & WS_VISIBLE) != 0);
}

void WindowSystem::reorder(NativeWindow& window, WindowHandle insertAfter) {
    if (insertAfter == HWND_BOTTOM) {
        tree.placeAtBottom(window.handle);
    } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (!window.parent) {
            window.exStyle = insertAfter == HWND_TOPMOST ? (window.exStyle | WS_EX_TOPMOST)
                                                         : (window.exStyle & ~WS_EX_TOPMOST);
        }
        tree.placeOnTop(window.handle);
    } else if (insertAfter == HWND_TOP || !find(insertAfter)) {
        tree.placeOnTop(window.handle);
    } else {
        tree.placeBelow(window.handle, insertAfter);
    }
    if (!window.parent) {
        // The host stacks the surfaces the way the window system does.
        const std::vector<WindowHandle>& tops = tree.getTopLevels();
        const auto self = std::find(tops.begin(), tops.end(), window.handle);
        for (auto it = self == tops.begin() ? self : self - 1; it != tops.end(); ++it) {
            if (const NativeWindow* w = find(*it); w != nullptr && w->surface != 0) {
                backend->raiseSurface(w->surface);
            }
        }
    }
}

bool WindowSystem::applyWindowPos(WindowHandle handle, WindowHandle insertAfter, Rect rect, std::uint32_t flags,
                                  bool stateChanged) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return false;
    }
    const WindowHandle root = tree.getRoot(handle);
    const bool wasShown = tree.isShown(handle);
    const Rect oldRect = window->rect;
    const Rect oldClient = window->client;
    const Rect oldInSurface = tree.getSurfaceRect(handle);
    const std::uint32_t oldVisible = window->style & WS_VISIBLE;

    Rect newRect = oldRect;
    if (!(flags & SWP_NOMOVE)) {
        newRect = newRect.offsetBy(rect.left - oldRect.left, rect.top - oldRect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + std::max(rect.width(), 0);
        newRect.bottom = newRect.top + std::max(rect.height(), 0);
    }
    if (flags & SWP_SHOWWINDOW) {
        window->style |= WS_VISIBLE;
    }
    if (flags & SWP_HIDEWINDOW) {
        window->style &= ~WS_VISIBLE;
    }
    window->rect = newRect;
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        window->normalRect = newRect;
    }
    updateClient(*window);
    const bool reordered = !(flags & SWP_NOZORDER);
    if (reordered) {
        reorder(*window, insertAfter);
    }
    syncSurface(*window);

    const bool shown = tree.isShown(handle);
    const bool resized = newRect.width() != oldRect.width() || newRect.height() != oldRect.height();
    const bool changed = newRect != oldRect || (window->style & WS_VISIBLE) != oldVisible || reordered ||
        (flags & SWP_FRAMECHANGED);
    if (!(flags & SWP_NOREDRAW) && changed && (wasShown || shown)) {
        if (window->parent) {
            Region area;
            if (wasShown) {
                area.unionRect(oldInSurface);
            }
            if (shown) {
                area.unionRect(tree.getSurfaceRect(handle));
            }
            // Windows above this one were never covered by it.
            exposeSurfaceArea(root, area, reordered ? std::vector<WindowHandle> {} : windowsAbove(handle));
        } else if (shown && (!wasShown || resized || (flags & SWP_FRAMECHANGED))) {
            exposeSurfaceArea(handle, Region(tree.getSurfaceRect(handle)));
        }
    }
    if (wasShown && !shown) {
        // Showing paints the window whole again; what it still owed is moot.
        for (WindowHandle hidden : tree.collectTree(handle)) {
            NativeWindow* w = find(hidden);
            w->update.clear();
            w->erasePending = false;
            w->framePending = false;
        }
        if (!window->parent && handle == activeWindow) {
            activateOtherWindow(handle);
        }
    }
    window = find(handle);
    if (window == nullptr) {
        return true;
    }
    if (!(flags & SWP_NOACTIVATE) && !window->parent && canActivate(handle)) {
        changeActivation(handle, false, true, true);
        window = find(handle);
        if (window == nullptr) {
            return true;
        }
    }
    if (!(flags & SWP_NOACTIVATE) && (window->exStyle & WS_EX_MDICHILD) && tree.isShown(handle)) {
        sendMessage(handle, WM_CHILDACTIVATE, 0, 0);
        window = find(handle);
        if (window == nullptr) {
            return true;
        }
    }
    const Point oldOrigin { oldRect.left + oldClient.left, oldRect.top + oldClient.top };
    const Point newOrigin { window->rect.left + window->client.left, window->rect.top + window->client.top };
    if (oldOrigin != newOrigin) {
        sendMessage(handle, WM_MOVE, 0, makeLParam(newOrigin.x, newOrigin.y));
    }
    window = find(handle);
    if (window != nullptr &&
        (stateChanged || window->client.width() != oldClient.width() || window->client.height() != oldClient.height())) {
        const WParam type = (window->style & WS_MINIMIZE) ? SIZE_MINIMIZED
            : (window->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        sendMessage(handle, WM_SIZE, type, makeLParam(window->client.width(), window->client.height()));
    }
    return true;
}

bool WindowSystem::showWindow(WindowHandle handle, int command) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return false;
    }
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool child = (window->style & WS_CHILD) != 0;
    std::uint32_t flags = 0;
    Rect rect = window->rect;
    bool stateChanged = false;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) {
            return false;
        }
        flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (handle != activeWindow) {
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        }
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED: {
        flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        const std::uint32_t state = command == SW_SHOWMAXIMIZED ? WS_MAXIMIZE : WS_MINIMIZE;
        if (window->style & state) {
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        } else {
            rect = applyShowState(handle, command);
            stateChanged = true;
        }
        break;
    }
    case SW_SHOWNA:
        flags |= SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (child) {
            flags |= SWP_NOZORDER;
        }
        break;
    case SW_SHOW:
        if (wasVisible) {
            return true;
        }
        flags |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (child) {
            // Showing an MDI child makes it the active one.
            flags |= SWP_NOZORDER | ((window->exStyle & WS_EX_MDICHILD) ? 0u : static_cast<std::uint32_t>(SWP_NOACTIVATE));
        }
        break;
    case SW_SHOWNOACTIVATE:
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    default:  // SW_SHOWNORMAL, SW_RESTORE
        flags |= SWP_SHOWWINDOW;
        if (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            rect = applyShowState(handle, SW_RESTORE);
            flags |= SWP_FRAMECHANGED;
            stateChanged = true;
        } else {
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        }
        break;
    }
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        sendMessage(handle, WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!isWindow(handle)) {
            return wasVisible;
        }
    }
    const bool wasActive = handle == activeWindow;
    applyWindowPos(handle, HWND_TOP, rect, flags, stateChanged);
    window = find(handle);
    if (window == nullptr) {
        return wasVisible;
    }
    if (command == SW_HIDE && handle == focusWindow) {
        const WindowHandle parent = child ? window->parent : WindowHandle {};
        setFocus(parent);
    }
    if ((command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) && wasActive && handle == activeWindow) {
        activateOtherWindow(handle);
    }
    return wasVisible;
}

bool WindowSystem::setWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height,
                                std::uint32_t flags) {
    if (find(window) == nullptr) {
        return false;
    }
    return applyWindowPos(window, insertAfter, Rect::ofSize(x, y, width, height), flags, false);
}

bool WindowSystem::moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    return setWindowPos(window, HWND_TOP, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<std::uint32_t>(SWP_NOREDRAW)));
}

bool WindowSystem::bringWindowToTop(WindowHandle window) {
    return setWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool WindowSystem::enableWindow(WindowHandle handle, bool enable) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return false;
    }
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        sendMessage(handle, WM_ENABLE, 1, 0);
    } else if (!enable && !wasDisabled) {
        window->style |= WS_DISABLED;
        if (focusWindow == handle || tree.isDescendant(handle, focusWindow)) {
            setFocusWindow(WindowHandle {});
        }
        if (captureWindow == handle || tree.isDescendant(handle, captureWindow)) {
            releaseCapture();
        }
        sendMessage(handle, WM_ENABLE, 0, 0);
    }
    return wasDisabled;
}

bool WindowSystem::isWindowEnabled(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w != nullptr && !(w->style & WS_DISABLED);
}

bool WindowSystem::isWindowVisible(WindowHandle window) const {
    return tree.isShown(window);
}

bool WindowSystem::isIconic(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w != nullptr && (w->style & WS_MINIMIZE);
}

bool WindowSystem::isZoomed(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w != nullptr && (w->style & WS_MAXIMIZE);
}

bool WindowSystem::isChild(WindowHandle parent, WindowHandle window) const {
    return tree.isDescendant(parent, window);
}

WindowHandle WindowSystem::getParent(WindowHandle window) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return WindowHandle {};
    }
    if (w->style & WS_CHILD) {
        return w->parent;
    }
    return (w->style & WS_POPUP) ? w->owner : WindowHandle {};
}

WindowHandle WindowSystem::getAncestor(WindowHandle window, int kind) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return WindowHandle {};
    }
    switch (kind) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return tree.getRoot(window);
    case GA_ROOTOWNER: {
        const NativeWindow* root = find(tree.getRoot(window));
        while (root != nullptr && find(root->owner) != nullptr) {
            root = find(root->owner);
        }
        return root == nullptr ? WindowHandle {} : root->handle;
    }
    default:
        return WindowHandle {};
    }
}

WindowHandle WindowSystem::getWindow(WindowHandle window, int relation) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return WindowHandle {};
    }
    if (relation == GW_OWNER) {
        return w->owner;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? WindowHandle {} : w->children.back();
    }
    const std::vector<WindowHandle>& siblings = tree.getSiblings(*w);
    const auto self = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.back();
    case GW_HWNDLAST: return siblings.front();
    case GW_HWNDNEXT: return self == siblings.begin() ? WindowHandle {} : *(self - 1);
    case GW_HWNDPREV: return self + 1 == siblings.end() ? WindowHandle {} : *(self + 1);
    default: return WindowHandle {};
    }
}

std::vector<WindowHandle> WindowSystem::getTopLevelWindows() const {
    const std::vector<WindowHandle>& tops = tree.getTopLevels();
    return std::vector<WindowHandle>(tops.rbegin(), tops.rend());
}

std::intptr_t WindowSystem::getWindowLongPtr(WindowHandle window, int index) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<std::intptr_t>(w->style);
    case GWL_EXSTYLE: return static_cast<std::intptr_t>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    case GWLP_HWNDPARENT: return ((w->style & WS_CHILD) ? w->parent : w->owner).toParam();
    default: return 0;
    }
}

std::intptr_t WindowSystem::setWindowLongPtr(WindowHandle window, int index, std::intptr_t value) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return 0;
    }
    const std::intptr_t old = getWindowLongPtr(window, index);
    switch (index) {
    case GWL_STYLE: w->style = static_cast<std::uint32_t>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<std::uint32_t>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_ID: w->id = value; break;
    default: return 0;
    }
    return old;
}

bool WindowSystem::setControlState(WindowHandle window, std::shared_ptr<void> state) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    w->controlState = std::move(state);
    return true;
}

void* WindowSystem::getControlState(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? nullptr : w->controlState.get();
}

bool WindowSystem::setWindowText(WindowHandle window, const std::string& text) {
    return sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

std::string WindowSystem::getWindowText(WindowHandle window) {
    const LResult length = sendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LResult copied = sendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LParam>(text.data()));
    text.resize(static_cast<std::size_t>(std::clamp<LResult>(copied, 0, length)));
    return text;
}

bool WindowSystem::getWindowRect(WindowHandle window, Rect& out) const {
    if (find(window) == nullptr) {
        return false;
    }
    out = tree.getScreenRect(window);
    return true;
}

bool WindowSystem::getClientRect(WindowHandle window, Rect& out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    out = clientBounds(*w);
    return true;
}

bool WindowSystem::clientToScreen(WindowHandle window, Point& point) const {
    if (find(window) == nullptr) {
        return false;
    }
    const Point origin = tree.getClientOriginOnScreen(window);
    point = Point { point.x + origin.x, point.y + origin.y };
    return true;
}

bool WindowSystem::screenToClient(WindowHandle window, Point& point) const {
    if (find(window) == nullptr) {
        return false;
    }
    const Point origin = tree.getClientOriginOnScreen(window);
    point = Point { point.x - origin.x, point.y - origin.y };
    return true;
}

int WindowSystem::mapWindowPoints(WindowHandle from, WindowHandle to, Point* points, int count) const {
    if ((from && find(from) == nullptr) || (to && find(to) == nullptr)) {
        return 0;
    }
    const Point fromOrigin = from ? tree.getClientOriginOnScreen(from) : Point {};
    const Point toOrigin = to ? tree.getClientOriginOnScreen(to) : Point {};
    const int dx = fromOrigin.x - toOrigin.x;
    const int dy = fromOrigin.y - toOrigin.y;
    for (int i = 0; i < count; ++i) {
        points[i] = Point { points[i].x + dx, points[i].y + dy };
    }
    return static_cast<int>(makeLParam(dx, dy));
}

WindowHandle WindowSystem::windowFromPoint(Point screenPoint) {
    int hit = HTNOWHERE;
    return tree.findAt(screenPoint, [this, screenPoint](WindowHandle window) {
        return static_cast<int>(sendMessage(window, WM_NCHITTEST, 0, makeLParam(screenPoint.x, screenPoint.y)));
    }, hit);
}

bool WindowSystem::getWindowPlacement(WindowHandle window, WindowPlacement& out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    out.flags = ((w->style & WS_MINIMIZE) && w->restoreToMaximized) ? std::uint32_t { WPF_RESTORETOMAXIMIZED } : 0u;
    out.showCommand = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
        : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    out.minPosition = w->minPosition;
    out.maxPosition = w->maxPosition;
    out.normalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
    return true;
}

bool WindowSystem::setWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    w->normalRect = placement.normalPosition;
    if (placement.flags & WPF_SETMINPOSITION) {
        w->minPosition = placement.minPosition;
    }
    w->maxPosition = placement.maxPosition;
    w->restoreToMaximized = (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        applyWindowPos(window, HWND_TOP, placement.normalPosition, SWP_NOZORDER | SWP_NOACTIVATE, false);
    } else if (w->surface != 0) {
        syncSurface(*w);
    }
    showWindow(window, placement.showCommand);
    return true;
}

bool WindowSystem::adjustWindowRectEx(Rect& rect, std::uint32_t style, bool menu, std::uint32_t exStyle) const {
    const bool topLevel = !(style & WS_CHILD) && !(exStyle & WS_EX_MDICHILD);
    const std::uint32_t effective = (topLevel && !(style & WS_POPUP)) ? (style | WS_CAPTION) : style;
    const bool hostFramed = topLevel && backend->decoratesWindows() && FrameLayout::hasHostFrame(effective);
    rect = FrameLayout::adjust(rect, FrameLayout::Style { effective, exStyle, menu, hostFramed });
    return true;
}

bool WindowSystem::setWindowRgn(WindowHandle window, const Region* shape, bool redraw) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    w->shape.reset();
    if (shape != nullptr) {
        w->shape = *shape;
    }
    if (w->surface != 0) {
        backend->setSurfaceShape(w->surface, shape);
    }
    if (redraw && tree.isShown(window)) {
        exposeSurfaceArea(tree.getRoot(window), Region(tree.getSurfaceRect(window)));
    }
    return true;
}

bool WindowSystem::setWindowHasMenu(WindowHandle window, bool hasMenu) {
    NativeWindow* w = find(window);
    if (w == nullptr || (w->style & WS_CHILD)) {
        return false;
    }
    w->hasMenu = hasMenu;
    return applyWindowPos(window, HWND_TOP, w->rect,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, false);
}

// ---- Messages --------------------------------------------------------------------

Message WindowSystem::makeMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) const {
    Message m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = getTickCount();
    if (onGuiThread()) {
        m.point = input->getMousePosition();
    }
    return m;
}

LResult WindowSystem::sendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    const NativeWindow* w = find(window);
    if (w == nullptr || !onGuiThread()) {
        return 0;
    }
    return w->windowClass->procedure(window, message, wParam, lParam);
}

bool WindowSystem::postMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (!window) {
        return postThreadMessage(message, wParam, lParam);
    }
    {
        std::lock_guard<std::mutex> guard(liveLock);
        if (liveWindows.count(window.id) == 0) {
            return false;
        }
        queue.post(makeMessage(window, message, wParam, lParam));
    }
    if (!onGuiThread()) {
        backend->wake();
    }
    return true;
}

bool WindowSystem::postThreadMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    queue.post(makeMessage(WindowHandle {}, message, wParam, lParam));
    if (!onGuiThread()) {
        backend->wake();
    }
    return true;
}

void WindowSystem::postQuitMessage(int exitCode) {
    queue.postQuit(exitCode);
}

bool WindowSystem::acceptsFilter(const Message& message, WindowHandle filter, std::uint32_t first,
                                 std::uint32_t last) const {
    if (!rangeAccepts(message.message, first, last)) {
        return false;
    }
    return !filter || message.window == filter || tree.isDescendant(filter, message.window);
}

bool WindowSystem::takePaint(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last) {
    if (!rangeAccepts(WM_PAINT, first, last)) {
        return false;
    }
    const std::vector<WindowHandle> tops = getTopLevelWindows();
    for (WindowHandle top : tops) {
        for (WindowHandle handle : tree.collectTree(top)) {
            const NativeWindow* window = find(handle);
            if (window != nullptr && (!window->update.isEmpty() || window->framePending) && tree.isShown(handle) &&
                (!filter || handle == filter || tree.isDescendant(filter, handle))) {
                out = makeMessage(handle, WM_PAINT, 0, 0);
                return true;
            }
        }
    }
    return false;
}

bool WindowSystem::takeTimer(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last,
                             bool remove) {
    if (!rangeAccepts(WM_TIMER, first, last)) {
        return false;
    }
    TimerList::Timer due;
    const std::int64_t now = getTime();
    if (!timers.findDue(now, [&](const TimerList::Timer& t) {
            return !filter || t.window == filter || tree.isDescendant(filter, t.window);
        }, due)) {
        return false;
    }
    out = makeMessage(due.window, WM_TIMER, due.id, 0);
    if (remove) {
        timers.rearm(due.window, due.id, now);
    }
    return true;
}

// Posted messages, then input (routing the host's events as far as needed),
// then the quit request, then paint, then timers.
bool WindowSystem::takeMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last,
                               bool remove) {
    input->pump();
    const auto accepts = [&](const Message& m) { return acceptsFilter(m, filter, first, last); };
    for (;;) {
        if (queue.take(accepts, remove, out)) {
            return true;
        }
        if (!input->hasPending()) {
            break;
        }
        input->translateNext();
    }
    if (input->takeFocusLoss() && applicationActive) {
        changeActivation(WindowHandle {}, false, true, true);
        if (queue.take(accepts, remove, out)) {
            return true;
        }
    }
    if (rangeAccepts(WM_QUIT, first, last) && queue.takeQuit(remove, out)) {
        return true;
    }
    return takePaint(out, filter, first, last) || takeTimer(out, filter, first, last, remove);
}

int WindowSystem::getMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last) {
    if (!onGuiThread()) {
        return -1;
    }
    for (;;) {
        if (takeMessage(out, filter, first, last, true)) {
            lastMessage = out;
            return out.message == WM_QUIT ? 0 : 1;
        }
        std::int64_t deadline = Backend::forever;
        if (rangeAccepts(WM_TIMER, first, last)) {
            deadline = timers.nextDeadline([&](const TimerList::Timer& t) {
                return !filter || t.window == filter || tree.isDescendant(filter, t.window);
            });
        }
        backend->waitEvents(deadline);
    }
}

bool WindowSystem::peekMessage(Message& out, WindowHandle filter, std::uint32_t first, std::uint32_t last,
                               std::uint32_t flags) {
    if (!onGuiThread()) {
        return false;
    }
    if (!takeMessage(out, filter, first, last, (flags & PM_REMOVE) != 0)) {
        return false;
    }
    lastMessage = out;
    return true;
}

void WindowSystem::waitMessage() {
    Message ignored;
    if (!onGuiThread() || takeMessage(ignored, WindowHandle {}, 0, 0, false)) {
        return;
    }
    backend->waitEvents(timers.nextDeadline([](const TimerList::Timer&) { return true; }));
}

bool WindowSystem::waitForInput(std::uint32_t timeoutMs) {
    if (!onGuiThread()) {
        return false;
    }
    input->pump();
    const std::uint64_t before = input->getTakenCount();
    const std::int64_t deadline = backend->now() + static_cast<std::int64_t>(timeoutMs) * nanosecondsPerMillisecond;
    while (input->getTakenCount() == before) {
        if (backend->now() >= deadline) {
            return false;
        }
        backend->waitEvents(deadline);
        input->pump();
    }
    return true;
}

bool WindowSystem::translateMessage(const Message& message) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!keyDown || message.character == 0) {
        return false;
    }
    const std::uint32_t charMessage = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    return postMessage(message.window, charMessage, static_cast<WParam>(message.character), message.lParam);
}

LResult WindowSystem::dispatchMessage(const Message& message) {
    if (!message.window || find(message.window) == nullptr) {
        return 0;
    }
    if (message.message != WM_PAINT) {
        return sendMessage(message.window, message.message, message.wParam, message.lParam);
    }
    if (NativeWindow* window = find(message.window); window != nullptr && window->framePending) {
        window->framePending = false;
        sendMessage(message.window, WM_NCPAINT, 1, 0);
        window = find(message.window);
        if (window == nullptr || window->update.isEmpty()) {
            return 0;
        }
    }
    const std::uint64_t before = paintCount;
    const LResult result = sendMessage(message.window, WM_PAINT, message.wParam, message.lParam);
    // A procedure that neither painted nor validated would get the same WM_PAINT forever.
    if (paintCount == before) {
        if (NativeWindow* window = find(message.window)) {
            window->update.clear();
            window->erasePending = false;
        }
    }
    return result;
}

LResult WindowSystem::defWindowProc(WindowHandle handle, std::uint32_t message, WParam wParam, LParam lParam) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        destroyWindow(handle);
        return 0;
    case WM_PAINT: {
        PaintStruct paint;
        if (beginPaint(handle, paint)) {
            endPaint(handle, paint);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!window->eraseArea || !window->windowClass->background) {
            return 0;
        }
        DrawTarget target;
        if (!getDrawTarget(handle, target)) {
            return 0;
        }
        const std::uint32_t argb = argbFromColorRef(*window->windowClass->background);
        for (const Rect& rect : window->eraseArea->getRects()) {
            target.surface.fill(rect.offsetBy(target.origin.x, target.origin.y), argb);
        }
        return 1;
    }
    case WM_NCHITTEST: {
        const Rect screen = tree.getScreenRect(handle);
        const Point point { xFromLParam(lParam) - screen.left, yFromLParam(lParam) - screen.top };
        return layoutOf(*window).hitTest(point);
    }
    case WM_MOUSEACTIVATE:
        if ((window->style & WS_CHILD) && window->parent) {
            if (const LResult answer = sendMessage(window->parent, message, wParam, lParam)) {
                return answer;
            }
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (loWord(wParam) != WA_INACTIVE && !(window->style & WS_MINIMIZE)) {
            setFocus(handle);
        }
        return 0;
    case WM_NCACTIVATE:
        if (window->captionActive != (wParam != 0)) {
            window->captionActive = wParam != 0;
            if (!layoutOf(*window).getCaption().isEmpty() || layoutOf(*window).getBorder() > 0) {
                window->framePending = true;
                updateWindow(handle);
            }
        }
        return 1;
    case WM_NCPAINT:
        NonClientPainter::paint(*this, handle);
        return 0;
    case WM_NCLBUTTONDOWN:
        return defNonClientButtonDown(handle, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            if (window->style & WS_MINIMIZE) {
                return sendMessage(handle, WM_SYSCOMMAND, SC_RESTORE, lParam);
            }
            if (window->style & WS_MAXIMIZEBOX) {
                return sendMessage(handle, WM_SYSCOMMAND, (window->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                                   lParam);
            }
            return 0;
        }
        return defNonClientButtonDown(handle, wParam, lParam);
    case WM_SYSCOMMAND:
        return defSystemCommand(handle, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10) {
            menuKeyArmed = false;
            sendMessage(getAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && menuKeyArmed) {
            menuKeyArmed = false;
            sendMessage(getAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        return sendMessage(getAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LParam>(wParam));
    case WM_SETCURSOR:
        return defaultSetCursor(handle, wParam, lParam);
    case WM_MOUSEWHEEL:
        if ((window->style & WS_CHILD) && window->parent) {
            return sendMessage(window->parent, message, wParam, lParam);
        }
        return 0;
    case WM_SETTEXT:
        window->title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (window->surface != 0) {
            backend->setSurfaceTitle(window->surface, window->title);
        }
        if (!layoutOf(*window).getCaption().isEmpty()) {
            window->framePending = true;
        }
        return 1;
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(window->title.size());
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) {
            return 0;
        }
        const std::size_t count = std::min<std::size_t>(wParam - 1, window->title.size());
        char* buffer = reinterpret_cast<char*>(lParam);
        std::copy_n(window->title.data(), count, buffer);
        buffer[count] = '\0';
        return static_cast<LResult>(count);
    }
    case WM_QUERYENDSESSION:
        return 1;
    default:
        return 0;
    }
}

LResult WindowSystem::defaultSetCursor(WindowHandle handle, WParam wParam, LParam lParam) {
    const NativeWindow* window = find(handle);
    if ((window->style & WS_CHILD) && window->parent && sendMessage(window->parent, WM_SETCURSOR, wParam, lParam)) {
        return 1;
    }
    window = find(handle);
    if (window == nullptr) {
        return 0;
    }
    const int hit = static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(lParam)));
    int cursor = IDC_ARROW;
    switch (hit) {
    case HTERROR:
        return 0;
    case HTCLIENT:
        if (!window->windowClass->cursor) {
            return 0;
        }
        setCursor(window->windowClass->cursor);
        return 1;
    case HTLEFT: case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: break;
    }
    setCursor(loadCursor(cursor));
    return 1;
}

// ---- Timers and time ---------------------------------------------------------------

std::uintptr_t WindowSystem::setTimer(WindowHandle window, std::uintptr_t id, std::uint32_t periodMs) {
    if (window && find(window) == nullptr) {
        return 0;
    }
    const std::int64_t period =
        static_cast<std::int64_t>(std::max(periodMs, minimumTimerPeriod)) * nanosecondsPerMillisecond;
    return timers.set(window, id, period, getTime());
}

bool WindowSystem::killTimer(WindowHandle window, std::uintptr_t id) {
    return timers.kill(window, id);
}

std::int64_t WindowSystem::getTime() const {
    return backend->now();
}

std::uint32_t WindowSystem::getTickCount() const {
    return static_cast<std::uint32_t>(getTime() / nanosecondsPerMillisecond);
}

void WindowSystem::sleep(std::uint32_t milliseconds) {
    backend->sleep(static_cast<std::int64_t>(milliseconds) * nanosecondsPerMillisecond);
}

// ---- Painting -------------------------------------------------------------------------

void WindowSystem::addToUpdate(WindowHandle handle, Region area, bool erase) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    area.intersectRect(clientBounds(*window));
    if (area.isEmpty()) {
        return;
    }
    window->update.unionRegion(area);
    window->erasePending = window->erasePending || erase;
}

// Adds to or takes from the update region; children follow unless the
// window clips them, as then it never paints over them.
void WindowSystem::changeUpdate(WindowHandle handle, Region area, bool erase, bool validate) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    area.intersectRect(clientBounds(*window));
    if (validate) {
        window->update.subtractRegion(area);
        if (window->update.isEmpty()) {
            window->erasePending = false;
        }
        ++paintCount;
    } else {
        addToUpdate(handle, area, erase);
    }
    if (window->style & WS_CLIPCHILDREN) {
        return;
    }
    const std::vector<WindowHandle> children = window->children;
    for (WindowHandle child : children) {
        const NativeWindow* c = find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE)) {
            continue;
        }
        Region part = area;
        part.intersectRect(c->rect);
        if (part.isEmpty()) {
            continue;
        }
        part.translate(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
        changeUpdate(child, part, erase, validate);
    }
}

std::vector<WindowHandle> WindowSystem::windowsAbove(WindowHandle handle) const {
    std::vector<WindowHandle> above;
    for (const NativeWindow* window = find(handle); window != nullptr && window->parent;
         window = find(window->parent)) {
        const std::vector<WindowHandle>& siblings = tree.getSiblings(*window);
        const auto self = std::find(siblings.begin(), siblings.end(), window->handle);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            const std::vector<WindowHandle> subtree = tree.collectTree(*it);
            above.insert(above.end(), subtree.begin(), subtree.end());
        }
    }
    return above;
}

void WindowSystem::exposeSurfaceArea(WindowHandle root, const Region& surfaceArea,
                                     const std::vector<WindowHandle>& skip) {
    for (WindowHandle handle : tree.collectTree(root)) {
        if (std::find(skip.begin(), skip.end(), handle) != skip.end()) {
            continue;
        }
        if (NativeWindow* window = find(handle); window != nullptr && !window->framePending) {
            Region frame = tree.getVisibleWindowRegion(handle);
            const Point origin = tree.getClientOriginInSurface(handle);
            frame.subtractRect(Rect::ofSize(origin.x, origin.y, window->client.width(), window->client.height()));
            frame.intersectRegion(surfaceArea);
            window->framePending = !frame.isEmpty();
        }
        Region part = tree.getVisibleClientRegion(handle);
        part.intersectRegion(surfaceArea);
        if (part.isEmpty()) {
            continue;
        }
        const Point origin = tree.getClientOriginInSurface(handle);
        part.translate(-origin.x, -origin.y);
        addToUpdate(handle, part, true);
    }
}

bool WindowSystem::invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    return invalidateRgn(window, Region(rect != nullptr ? *rect : clientBounds(*w)), erase);
}

bool WindowSystem::invalidateRgn(WindowHandle window, const Region& region, bool erase) {
    if (find(window) == nullptr) {
        return false;
    }
    // A window that is not shown keeps no update region: showing it paints it whole.
    if (tree.isShown(window)) {
        changeUpdate(window, region, erase, false);
    }
    return true;
}

bool WindowSystem::validateRect(WindowHandle window, const Rect* rect) {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    changeUpdate(window, Region(rect != nullptr ? *rect : clientBounds(*w)), false, true);
    return true;
}

bool WindowSystem::getUpdateRect(WindowHandle window, Rect* out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    if (out != nullptr) {
        *out = w->update.getBounds();
    }
    return !w->update.isEmpty();
}

bool WindowSystem::getUpdateRgn(WindowHandle window, Region& out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    out = w->update;
    return !out.isEmpty();
}

bool WindowSystem::updateWindow(WindowHandle window) {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    if ((!w->update.isEmpty() || w->framePending) && tree.isShown(window)) {
        Message paint = makeMessage(window, WM_PAINT, 0, 0);
        dispatchMessage(paint);
    }
    return true;
}

bool WindowSystem::getDrawTarget(WindowHandle window, DrawTarget& out) const {
    if (find(window) == nullptr) {
        return false;
    }
    const NativeWindow* root = find(tree.getRoot(window));
    out.surface = backend->getSurfaceBuffer(root->surface);
    out.origin = tree.getClientOriginInSurface(window);
    out.clip = tree.getVisibleClientRegion(window);
    out.clip.translate(-out.origin.x, -out.origin.y);
    return true;
}

SurfaceBuffer WindowSystem::getSurfaceBuffer(WindowHandle window) const {
    const NativeWindow* root = find(tree.getRoot(window));
    return root == nullptr || find(window) == nullptr ? SurfaceBuffer {} : backend->getSurfaceBuffer(root->surface);
}

bool WindowSystem::beginPaint(WindowHandle handle, PaintStruct& out) {
    NativeWindow* window = find(handle);
    if (window != nullptr && window->framePending) {
        window->framePending = false;
        sendMessage(handle, WM_NCPAINT, 1, 0);
        window = find(handle);
    }
    if (window == nullptr || !getDrawTarget(handle, out.target)) {
        return false;
    }
    ++paintCount;
    Region area = window->update;
    window->update.clear();
    const bool erase = window->erasePending;
    window->erasePending = false;
    area.intersectRegion(out.target.clip);
    out.target.clip = area;
    out.paint = area.getBounds();
    out.erase = false;
    if (erase && !area.isEmpty()) {
        window->eraseArea = area;
        const LResult erased = sendMessage(handle, WM_ERASEBKGND, 0, 0);
        if (NativeWindow* w = find(handle)) {
            w->eraseArea.reset();
        }
        out.erase = erased == 0;
    }
    return true;
}

void WindowSystem::endPaint(WindowHandle window, const PaintStruct& paint) {
    presentSurfaceArea(window, paint.target.clip);
}

void WindowSystem::present(WindowHandle window, const Rect& clientRect) {
    DrawTarget target;
    if (!getDrawTarget(window, target)) {
        return;
    }
    Region area(clientRect);
    area.intersectRegion(target.clip);
    presentSurfaceArea(window, area);
}

void WindowSystem::presentSurfaceArea(WindowHandle window, const Region& clientArea) {
    const NativeWindow* root = find(tree.getRoot(window));
    if (root == nullptr || clientArea.isEmpty()) {
        return;
    }
    Region area = clientArea;
    const Point origin = tree.getClientOriginInSurface(window);
    area.translate(origin.x, origin.y);
    backend->presentSurface(root->surface, area);
}

bool WindowSystem::writeWindowPng(WindowHandle window, const std::string& path) {
    if (find(window) == nullptr) {
        return false;
    }
    const NativeWindow* root = find(tree.getRoot(window));
    return backend->getSurfaceBuffer(root->surface).writePng(path.c_str(), tree.getSurfaceRect(window));
}

// ---- Focus, activation, capture ----------------------------------------------------------

void WindowSystem::setFocusWindow(WindowHandle handle) {
    if (handle == focusWindow) {
        return;
    }
    const WindowHandle old = focusWindow;
    focusWindow = handle;
    if (old && find(old) != nullptr) {
        sendMessage(old, WM_KILLFOCUS, static_cast<WParam>(handle.toParam()), 0);
    }
    if (focusWindow == handle && handle && find(handle) != nullptr) {
        sendMessage(handle, WM_SETFOCUS, static_cast<WParam>(old.toParam()), 0);
    }
}

WindowHandle WindowSystem::setFocus(WindowHandle handle) {
    const WindowHandle old = focusWindow;
    if (!handle) {
        setFocusWindow(WindowHandle {});
        return old;
    }
    if (handle == old) {
        return old;
    }
    WindowHandle top = handle;
    for (;;) {
        const NativeWindow* window = find(top);
        if (window == nullptr || (window->style & (WS_MINIMIZE | WS_DISABLED))) {
            return WindowHandle {};
        }
        if (!(window->style & WS_CHILD) || !window->parent) {
            break;
        }
        top = window->parent;
    }
    if (top != activeWindow) {
        if (!changeActivation(top, false, false, false) || !isWindow(handle) || top != activeWindow) {
            return WindowHandle {};
        }
    }
    setFocusWindow(handle);
    return old;
}

bool WindowSystem::canActivate(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    return window != nullptr && !window->parent && (window->style & WS_VISIBLE) &&
        !(window->style & WS_DISABLED) && !(window->exStyle & WS_EX_NOACTIVATE);
}

void WindowSystem::broadcastActivateApp(bool active) {
    for (WindowHandle top : getTopLevelWindows()) {
        sendMessage(top, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    }
}

// The order of messages follows the native one: the old window is told first
// (WM_NCACTIVATE, then WM_ACTIVATE), then every top-level window learns that
// the application changed its activation, then the new window is told, and
// last the focus moves into it.
bool WindowSystem::changeActivation(WindowHandle handle, bool byMouse, bool foreground, bool changeFocus) {
    if (handle) {
        const NativeWindow* window = find(handle);
        if (window == nullptr || window->parent || (window->style & WS_DISABLED)) {
            return false;
        }
    }
    const WindowHandle previous = activeWindow;
    const bool appWillBeActive = foreground ? static_cast<bool>(handle) : applicationActive;
    if (previous == handle && applicationActive == appWillBeActive) {
        return true;
    }
    if (handle) {
        reorder(*find(handle), HWND_TOP);
        if (foreground) {
            backend->focusSurface(find(handle)->surface);
        }
    }
    if (previous && previous != handle && find(previous) != nullptr) {
        sendMessage(previous, WM_NCACTIVATE, 0, handle.toParam());
        sendMessage(previous, WM_ACTIVATE, makeWParam(WA_INACTIVE, isIconic(previous) ? 1 : 0), handle.toParam());
    }
    if (handle && find(handle) == nullptr) {
        return false;
    }
    activeWindow = handle;
    if (applicationActive != appWillBeActive) {
        applicationActive = appWillBeActive;
        broadcastActivateApp(appWillBeActive);
    }
    if (handle && find(handle) != nullptr) {
        sendMessage(handle, WM_NCACTIVATE, applicationActive ? 1 : 0, previous.toParam());
        sendMessage(handle, WM_ACTIVATE,
                    makeWParam(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, isIconic(handle) ? 1 : 0), previous.toParam());
    }
    if (changeFocus && activeWindow == handle) {
        if (!handle) {
            setFocusWindow(WindowHandle {});
        } else if (!focusWindow || tree.getRoot(focusWindow) != handle) {
            setFocusWindow(handle);
        }
    }
    return true;
}

void WindowSystem::activateOtherWindow(WindowHandle handle) {
    WindowHandle next;
    const NativeWindow* window = find(handle);
    if (window != nullptr && (window->style & WS_POPUP) && window->owner) {
        const WindowHandle owner = getAncestor(window->owner, GA_ROOT);
        if (owner != handle && canActivate(owner)) {
            next = owner;
        }
    }
    if (!next) {
        const std::vector<WindowHandle> order = getTopLevelWindows();
        const auto self = std::find(order.begin(), order.end(), handle);
        // Below the window first, then from the top down to it.
        for (auto it = self == order.end() ? order.begin() : self + 1; it != order.end() && !next; ++it) {
            if (canActivate(*it)) {
                next = *it;
            }
        }
        for (auto it = order.begin(); it != self && it != order.end() && !next; ++it) {
            if (canActivate(*it)) {
                next = *it;
            }
        }
    }
    if (next) {
        changeActivation(next, false, applicationActive, true);
    } else {
        changeActivation(WindowHandle {}, false, true, true);
    }
}

WindowHandle WindowSystem::setActiveWindow(WindowHandle window) {
    const WindowHandle old = activeWindow;
    if (window) {
        const NativeWindow* w = find(window);
        if (w == nullptr || w->parent) {
            return WindowHandle {};
        }
    }
    return changeActivation(window, false, false, true) ? old : WindowHandle {};
}

bool WindowSystem::setForegroundWindow(WindowHandle window) {
    return window && changeActivation(tree.getRoot(window), false, true, true);
}

WindowHandle WindowSystem::setCapture(WindowHandle window) {
    const WindowHandle old = captureWindow;
    if (window == old || find(window) == nullptr) {
        return old;
    }
    captureWindow = window;
    backend->setMouseCapture(true);
    if (old && find(old) != nullptr) {
        sendMessage(old, WM_CAPTURECHANGED, 0, window.toParam());
    }
    return old;
}

bool WindowSystem::releaseCapture() {
    const WindowHandle old = captureWindow;
    if (!old) {
        return true;
    }
    captureWindow = WindowHandle {};
    backend->setMouseCapture(false);
    sendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// ---- Keyboard and mouse state ----------------------------------------------------------------

std::int16_t WindowSystem::getAsyncKeyState(int virtualKey) {
    input->pump();
    return input->isDown(virtualKey) ? static_cast<std::int16_t>(0x8000) : 0;
}

bool WindowSystem::getCursorPos(Point& out) {
    input->pump();
    out = input->getMousePosition();
    return true;
}

int WindowSystem::toAscii(int virtualKey, int scanCode) const {
    return static_cast<unsigned char>(backend->layoutCharacter(virtualKey, scanCode));
}

std::uint32_t WindowSystem::getDoubleClickTime() const {
    return SystemMetrics::doubleClickTime;
}

// ---- Cursors ----------------------------------------------------------------------------------

CursorHandle WindowSystem::loadCursor(int systemCursor) {
    for (const auto& [id, cursor] : cursors) {
        if (cursor->shared && cursor->shape.systemCursor == systemCursor) {
            return CursorHandle { id };
        }
    }
    switch (systemCursor) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW: case IDC_SIZENWSE:
    case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL: case IDC_NO: case IDC_HAND:
    case IDC_APPSTARTING:
        break;
    default:
        return CursorHandle {};
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->shape.id = nextCursorId++;
    cursor->shape.systemCursor = systemCursor;
    cursor->shared = true;
    const CursorHandle handle { cursor->shape.id };
    cursors.emplace(handle.id, std::move(cursor));
    return handle;
}

CursorHandle WindowSystem::createCursor(int width, int height, int hotX, int hotY, const std::uint32_t* argbPixels) {
    if (argbPixels == nullptr || width <= 0 || height <= 0 || width > maxCursorSize || height > maxCursorSize ||
        hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        return CursorHandle {};
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->shape.id = nextCursorId++;
    cursor->shape.width = width;
    cursor->shape.height = height;
    cursor->shape.hotX = hotX;
    cursor->shape.hotY = hotY;
    cursor->shape.pixels.assign(argbPixels, argbPixels + static_cast<std::size_t>(width) * height);
    const CursorHandle handle { cursor->shape.id };
    cursors.emplace(handle.id, std::move(cursor));
    return handle;
}

bool WindowSystem::destroyCursor(CursorHandle cursor) {
    const auto found = cursors.find(cursor.id);
    // The cursor on the screen stays until another replaces it.
    if (found == cursors.end() || found->second->shared || cursor == currentCursor) {
        return false;
    }
    cursors.erase(found);
    return true;
}

CursorHandle WindowSystem::setCursor(CursorHandle cursor) {
    const CursorHandle old = currentCursor;
    if (cursor == old) {
        return old;
    }
    const auto found = cursors.find(cursor.id);
    if (cursor && found == cursors.end()) {
        return old;
    }
    currentCursor = cursor;
    backend->setCursor(cursor ? &found->second->shape : nullptr);
    return old;
}

// ---- Clipboard -----------------------------------------------------------------------------------

bool WindowSystem::openClipboard(WindowHandle owner) {
    if (clipboardOpen) {
        return false;
    }
    clipboardOpen = true;
    clipboardOwner = owner;
    return true;
}

bool WindowSystem::closeClipboard() {
    if (!clipboardOpen) {
        return false;
    }
    clipboardOpen = false;
    return true;
}

bool WindowSystem::emptyClipboard() {
    if (!clipboardOpen) {
        return false;
    }
    backend->setClipboardText(std::string());
    return true;
}

bool WindowSystem::setClipboardText(const std::string& text) {
    if (!clipboardOpen) {
        return false;
    }
    backend->setClipboardText(text);
    return true;
}

bool WindowSystem::getClipboardText(std::string& out) {
    if (!clipboardOpen) {
        return false;
    }
    out = backend->getClipboardText();
    return true;
}

// ---- Displays and metrics ---------------------------------------------------------------------------

int WindowSystem::getSystemMetrics(int index) const {
    return SystemMetrics::get(index, monitors);
}

std::uint32_t WindowSystem::getSysColor(int index) const {
    return SystemMetrics::getColor(index);
}

// ---- Host events ------------------------------------------------------------------------------------------

WindowHandle WindowSystem::findBySurface(int surface) const {
    for (WindowHandle top : tree.getTopLevels()) {
        const NativeWindow* window = find(top);
        if (window != nullptr && window->surface == surface && surface != 0) {
            return top;
        }
    }
    return WindowHandle {};
}

void WindowSystem::hostFocusChanged(int surface, bool focused) {
    WindowHandle window = findBySurface(surface);
    if (!focused || !window) {
        return;
    }
    // A disabled window hands the activation to the window it waits for.
    if (!isWindowEnabled(window)) {
        const WindowHandle disabled = window;
        window = WindowHandle {};
        for (WindowHandle top : getTopLevelWindows()) {
            const NativeWindow* candidate = find(top);
            if (candidate != nullptr && tree.isOwnedBy(*candidate, disabled) && canActivate(top)) {
                window = top;
                break;
            }
        }
    }
    if (window) {
        changeActivation(window, false, true, true);
    }
}

void WindowSystem::hostGeometryChanged(int surface, bool moved, Point value) {
    const WindowHandle window = findBySurface(surface);
    const NativeWindow* w = find(window);
    if (w == nullptr || (w->style & WS_MINIMIZE)) {
        return;
    }
    const Rect rect = moved ? Rect::ofSize(value.x, value.y, w->rect.width(), w->rect.height())
                            : Rect::ofSize(w->rect.left, w->rect.top, value.x, value.y);
    applyWindowPos(window, HWND_TOP, rect, SWP_NOZORDER | SWP_NOACTIVATE, false);
}

void WindowSystem::hostStateChanged(int surface, int command) {
    const WindowHandle window = findBySurface(surface);
    if (!window) {
        return;
    }
    const NativeWindow* w = find(window);
    const bool already = (command == SW_MINIMIZE && (w->style & WS_MINIMIZE)) ||
        (command == SW_SHOWMAXIMIZED && (w->style & WS_MAXIMIZE)) ||
        (command == SW_RESTORE && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)));
    if (already) {
        return;
    }
    const Rect rect = applyShowState(window, command);
    applyWindowPos(window, HWND_TOP, rect, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, true);
}

void WindowSystem::displaysChanged() {
    monitors = backend->getMonitors();
    const LParam size = makeLParam(getSystemMetrics(SM_CXSCREEN), getSystemMetrics(SM_CYSCREEN));
    for (WindowHandle top : getTopLevelWindows()) {
        sendMessage(top, WM_DISPLAYCHANGE, displayBitsPerPixel, size);
    }
}

// ---- Frames, system commands and menus ------------------------------------------------------

LResult WindowSystem::defNonClientButtonDown(WindowHandle handle, WParam hit, LParam lParam) {
    const Point screen { xFromLParam(lParam), yFromLParam(lParam) };
    const NativeWindow* window = find(handle);
    if (window == nullptr) {
        return 0;
    }
    Rect bounds = tree.getScreenRect(handle);
    const Point inWindow { screen.x - bounds.left, screen.y - bounds.top };
    const FrameLayout layout = layoutOf(*window);
    switch (static_cast<int>(hit)) {
    case HTCAPTION:
        return sendMessage(handle, WM_SYSCOMMAND, WParam { SC_MOVE } + HTCAPTION, lParam);
    case HTMENU: {
        Rect buttons[3];
        if (Mdi::getBarButtons(*this, handle, layout.getMenuBar(), buttons)) {
            const std::uint32_t commands[] = { SC_MINIMIZE, SC_RESTORE, SC_CLOSE };
            for (int i = 0; i < 3; ++i) {
                if (!buttons[i].contains(inWindow)) continue;
                const WindowHandle child = Mdi::getMaximizedChild(*this, handle);
                if (FrameTracker::trackButton(*this, handle, FrameTracker::barButtonBase + i, buttons[i]) &&
                    isWindow(child)) {
                    postMessage(child, WM_SYSCOMMAND, commands[i], 0);
                }
                return 0;
            }
        }
        const NativeMenu* bar = menus.find(window->menu);
        if (bar == nullptr) {
            return 0;
        }
        const std::vector<Rect> items = MenuLayout::layoutBar(*bar, layout.getMenuBar().height());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].offsetBy(layout.getMenuBar().left, layout.getMenuBar().top).contains(inWindow)) {
                MenuLoop::trackBar(*this, handle, static_cast<int>(i), true, false);
                return 0;
            }
        }
        return 0;
    }
    case HTCLOSE:
    case HTMAXBUTTON:
    case HTMINBUTTON: {
        const Rect button = hit == HTCLOSE ? layout.getCloseButton()
                          : hit == HTMAXBUTTON ? layout.getMaximizeButton() : layout.getMinimizeButton();
        const std::uint32_t style = window->style;
        const bool enabled = hit == HTCLOSE || (hit == HTMAXBUTTON ? (style & WS_MAXIMIZEBOX) : (style & WS_MINIMIZEBOX));
        if (!enabled || !FrameTracker::trackButton(*this, handle, static_cast<int>(hit), button)) {
            return 0;
        }
        std::uint32_t command = SC_CLOSE;
        if (hit == HTMAXBUTTON) {
            command = (style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE;
        } else if (hit == HTMINBUTTON) {
            command = (style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
        }
        return sendMessage(handle, WM_SYSCOMMAND, command, lParam);
    }
    default:
        if (const int edge = FrameTracker::edgeOfHit(static_cast<int>(hit))) {
            return sendMessage(handle, WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(edge), lParam);
        }
        return 0;
    }
}

LResult WindowSystem::defSystemCommand(WindowHandle handle, WParam command, LParam lParam) {
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE: {
        Point start { xFromLParam(lParam), yFromLParam(lParam) };
        if (lParam == 0) {
            start = input->getMousePosition();
        }
        const int edge = (command & 0xFFF0) == SC_SIZE ? static_cast<int>(command & 0xF) : 0;
        if ((command & 0xFFF0) == SC_MOVE || edge != 0) {
            FrameTracker::track(*this, handle, edge, start);
        }
        return 0;
    }
    case SC_MINIMIZE:
        showWindow(handle, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        showWindow(handle, SW_SHOWMAXIMIZED);
        return 0;
    case SC_RESTORE:
        showWindow(handle, SW_RESTORE);
        return 0;
    case SC_CLOSE:
        sendMessage(handle, WM_CLOSE, 0, 0);
        return 0;
    case SC_KEYMENU:
        if (getMenu(handle)) {
            MenuLoop::trackBarKey(*this, handle, static_cast<char32_t>(lParam));
        }
        return 0;
    default:
        return 0;
    }
}

Rect WindowSystem::getMaximizedRect(WindowHandle window) {
    return find(window) == nullptr ? Rect {} : maximizedRect(window);
}

bool WindowSystem::setMenu(WindowHandle window, MenuHandle menu) {
    NativeWindow* w = find(window);
    if (w == nullptr || (w->style & WS_CHILD) || (menu && !menus.isMenu(menu))) {
        return false;
    }
    if (NativeMenu* old = menus.find(w->menu); old != nullptr && old->window == window) {
        old->window = WindowHandle {};
        old->hotIndex = -1;
    }
    w->menu = menu;
    if (NativeMenu* bar = menus.find(menu)) {
        bar->window = window;
    }
    if (w->hasMenu != static_cast<bool>(menu)) {
        return setWindowHasMenu(window, static_cast<bool>(menu));
    }
    return drawMenuBar(window);
}

MenuHandle WindowSystem::getMenu(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr || !menus.isMenu(w->menu) ? MenuHandle {} : w->menu;
}

bool WindowSystem::drawMenuBar(WindowHandle window) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    if (!w->hasMenu || !tree.isShown(window)) {
        return true;
    }
    w->framePending = false;
    sendMessage(window, WM_NCPAINT, 1, 0);
    return true;
}

Rect WindowSystem::getMenuBarRect(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? Rect {} : layoutOf(*w).getMenuBar();
}

std::uintptr_t WindowSystem::trackPopupMenu(MenuHandle menu, std::uint32_t flags, Point screenPoint,
                                            WindowHandle owner) {
    return onGuiThread() ? MenuLoop::trackPopup(*this, menu, flags, screenPoint, owner) : 0;
}

bool WindowSystem::getWindowDrawTarget(WindowHandle window, DrawTarget& out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    const NativeWindow* root = find(tree.getRoot(window));
    out.surface = backend->getSurfaceBuffer(root->surface);
    out.origin = tree.getSurfaceRect(window).topLeft();
    out.clip = tree.getVisibleWindowRegion(window);
    out.clip.translate(-out.origin.x, -out.origin.y);
    out.clip.subtractRect(w->client);
    return true;
}

void WindowSystem::redrawFrame(WindowHandle window) {
    if (NativeWindow* w = find(window); w != nullptr && tree.isShown(window)) {
        w->framePending = true;
    }
}

void WindowSystem::presentFrame(WindowHandle window, const Region& windowArea) {
    const NativeWindow* root = find(tree.getRoot(window));
    if (root == nullptr || windowArea.isEmpty()) {
        return;
    }
    Region area = windowArea;
    const Point origin = tree.getSurfaceRect(window).topLeft();
    area.translate(origin.x, origin.y);
    backend->presentSurface(root->surface, area);
}

void WindowSystem::setPressedFrameButton(WindowHandle window, int button) {
    const WindowHandle old = pressedFrameWindow;
    const int oldButton = pressedFrameButton;
    pressedFrameWindow = button != 0 ? window : WindowHandle {};
    pressedFrameButton = button;
    if ((old != pressedFrameWindow || oldButton != button) && isWindow(window) && tree.isShown(window)) {
        sendMessage(window, WM_NCPAINT, 1, 0);
    }
}

void WindowSystem::activateMdiChildOf(WindowHandle window) {
    for (WindowHandle handle = window; handle;) {
        const NativeWindow* w = find(handle);
        if (w == nullptr) {
            return;
        }
        if (w->exStyle & WS_EX_MDICHILD) {
            if (Mdi::getActiveChild(*this, w->parent) != handle) {
                sendMessage(handle, WM_CHILDACTIVATE, 0, 0);
            }
            return;
        }
        handle = (w->style & WS_CHILD) ? w->parent : WindowHandle {};
    }
}

int WindowSystem::messageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                             std::uint32_t flags) {
    return onGuiThread() ? MessageBox::run(*this, owner, text, caption, flags) : 0;
}

void WindowSystem::hostDropped(int surface, Point screenPoint, const DropData& drop) {
    const WindowHandle top = findBySurface(surface);
    if (!dropHandler || !top || drop.isEmpty()) {
        return;
    }
    WindowHandle target = windowFromPoint(screenPoint);
    if (!target || tree.getRoot(target) != top) {
        target = top;
    }
    dropHandler(target, screenPoint, drop);
}

}  // namespace win
