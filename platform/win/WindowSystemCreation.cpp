#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/CreateStruct.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/InputRouter.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/SurfaceParams.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowClass.h"

#include <algorithm>

namespace win {

namespace {

// Default positions of overlapped windows step down and right by this much.
constexpr int defaultPlacementStep = 26;
constexpr int defaultPlacementSteps = 8;

}  // namespace

WindowHandle WindowSystem::createWindow(std::uint32_t exStyle, const std::string& className, const std::string& title,
                                        std::uint32_t style, int x, int y, int width, int height, WindowHandle parent,
                                        std::intptr_t menuOrId, void* createParam) {
    WindowClassTable::Entry* registered = classTable.find(className);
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
        placeByDefault(style, x, y, width, height);
    }
    const std::uint32_t showStyle = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    NativeWindow& window = tree.add(parent, owner, style & ~showStyle, exStyle);
    window.windowClass = &registered->info;
    window.title = title;
    window.id = menuOrId;
    window.hostFramed =
        !child && !(exStyle & WS_EX_MDICHILD) && backend->decoratesWindows() && FrameLayout::hasHostFrame(window.style);
    window.rect = Rect::ofSize(x, y, std::max(width, 0), std::max(height, 0));
    window.normalRect = window.rect;
    updateClient(window);
    ++registered->windowCount;
    const WindowHandle handle = window.handle;
    {
        std::lock_guard<std::mutex> guard(liveLock);
        liveWindows.insert(handle.id);
    }
    if (!child && !createSurface(window)) {
        freeWindow(handle);
        return WindowHandle {};
    }
    const CreateStruct create { createParam, menuOrId,      child ? parent : owner,        x,      y, width, height,
                                style,       title.c_str(), registered->info.name.c_str(), exStyle };
    return sendCreateMessages(handle, create, showStyle);
}

// CW_USEDEFAULT: overlapped windows cascade over the primary work area, others start empty at the origin.
void WindowSystem::placeByDefault(std::uint32_t style, int& x, int& y, int& width, int& height) {
    const Rect work = SystemMetrics::getPrimary(monitors).workRect;
    const bool overlapped = !(style & WS_CHILD) && !(style & WS_POPUP);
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

bool WindowSystem::createSurface(NativeWindow& window) {
    const std::uint32_t exStyle = window.exStyle;
    SurfaceParams params;
    params.rect = window.rect;
    params.title = window.title;
    params.kind = !window.hostFramed
                      ? (WindowClassTable::foldName(window.windowClass->name) == tooltipClassName ? SurfaceKind::tooltip
                                                                                                  : SurfaceKind::popup)
                  : (exStyle & WS_EX_TOOLWINDOW)                   ? SurfaceKind::tool
                  : (window.owner && !(exStyle & WS_EX_APPWINDOW)) ? SurfaceKind::dialog
                                                                   : SurfaceKind::normal;
    // A frameless window that asks for a task-bar entry, or a frameless tool
    // window not kept above the others, is a window of its own, not a popup.
    if (!window.hostFramed && params.kind == SurfaceKind::popup) {
        if ((exStyle & WS_EX_APPWINDOW) != 0) {
            params.kind = SurfaceKind::normal;
            params.borderless = true;
        } else if ((exStyle & WS_EX_TOOLWINDOW) != 0 && (exStyle & WS_EX_TOPMOST) == 0) {
            params.kind = SurfaceKind::tool;
            params.borderless = true;
        }
    }
    // An application window stands on its own on the desktop, whoever owns it.
    const NativeWindow* ownerWindow = (exStyle & WS_EX_APPWINDOW) ? nullptr : find(window.owner);
    params.owner = ownerWindow == nullptr ? 0 : ownerWindow->surface;
    params.resizable = (window.style & WS_THICKFRAME) != 0;
    params.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    params.icon = window.windowClass->icon;
    window.surface = backend->createSurface(params);
    return window.surface != 0;
}

WindowHandle WindowSystem::sendCreateMessages(WindowHandle handle, const CreateStruct& create,
                                              std::uint32_t showStyle) {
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
    if (handle == focusManager.getActive()) {
        focusManager.activateOtherWindow(handle);
    }
    if (handle == focusManager.getCapture()) {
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
    focusManager.forgetWindow(handle);
    clipboard.forgetWindow(handle);
    painter.forgetWindow(handle);
    if (NativeMenu* bar = menus.find(window->menu); bar != nullptr && bar->window == handle) {
        bar->window = WindowHandle {};
    }
    if (window->surface != 0) {
        backend->destroySurface(window->surface);
    }
    if (WindowClassTable::Entry* registered = classTable.find(window->windowClass->name)) {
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

}  // namespace win
