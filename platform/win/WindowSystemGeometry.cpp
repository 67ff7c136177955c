#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowPlacement.h"

#include <algorithm>

namespace win {

namespace {

// Where minimised top-level windows go: off every screen, out of the way of hit tests.
constexpr int minimizedPosition = -32000;

// A top-level window's backing store keeps its pixels where they were when
// the window changes size: the frame is drawn anew, and of the client only
// what lies beyond its former size, unless the client itself moved within
// the window (a menu bar that wrapped). Surface and window coordinates are
// the same for a top-level window.
Region resizedTopLevelArea(const Rect& surface, const Rect& client, const Rect& oldClient) {
    Region area(surface);
    if (client.left != oldClient.left || client.top != oldClient.top) {
        return area;
    }
    area.subtractRect(client);
    Region grown(client);
    grown.subtractRect(Rect::ofSize(client.left, client.top, oldClient.width(), oldClient.height()));
    area.unionRegion(grown);
    return area;
}

}  // namespace

FrameLayout WindowSystem::layoutOf(const NativeWindow& window) const {
    return FrameLayout(FrameLayout::Style { window.style, window.exStyle, window.hasMenu, window.hostFramed },
                       window.rect.width(), window.rect.height());
}

void WindowSystem::updateClient(NativeWindow& window) {
    window.client = layoutOf(window).getClient();
}

Rect WindowSystem::parentArea(const NativeWindow& window) const {
    if (const NativeWindow* parent = find(window.parent)) {
        return parent->getClientBounds();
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
    backend->setSurfaceState(window.surface, minimized                      ? SurfaceState::minimized
                                             : (window.style & WS_MAXIMIZE) ? SurfaceState::maximized
                                                                            : SurfaceState::normal);
    backend->setSurfaceVisible(window.surface, (window.style & WS_VISIBLE) != 0);
}

void WindowSystem::reorder(NativeWindow& window, WindowHandle insertAfter) {
    if (insertAfter == HWND_BOTTOM) {
        tree.placeAtBottom(window.handle);
    } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (!window.parent) {
            window.exStyle =
                insertAfter == HWND_TOPMOST ? (window.exStyle | WS_EX_TOPMOST) : (window.exStyle & ~WS_EX_TOPMOST);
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

    placeWindow(*window, rect, flags);
    const Rect newRect = window->rect;
    const bool reordered = !(flags & SWP_NOZORDER);
    if (reordered) {
        reorder(*window, insertAfter);
    }
    syncSurface(*window);

    const bool shown = tree.isShown(handle);
    const bool resized = newRect.width() != oldRect.width() || newRect.height() != oldRect.height();
    const bool changed =
        newRect != oldRect || (window->style & WS_VISIBLE) != oldVisible || reordered || (flags & SWP_FRAMECHANGED);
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
            painter.exposeSurfaceArea(root, area,
                                      reordered ? std::vector<WindowHandle> {} : painter.windowsAbove(handle));
        } else if (shown && (!wasShown || resized || (flags & SWP_FRAMECHANGED))) {
            const bool keepsPicture = wasShown && !(flags & SWP_FRAMECHANGED) && !stateChanged;
            const Rect surface = tree.getSurfaceRect(handle);
            painter.exposeSurfaceArea(handle, keepsPicture ? resizedTopLevelArea(surface, window->client, oldClient)
                                                           : Region(surface));
        }
    }
    if (wasShown && !shown) {
        forgetHiddenWindow(handle);
    }
    announcePlacement(handle, oldRect, oldClient, flags, stateChanged);
    return true;
}

void WindowSystem::placeWindow(NativeWindow& window, const Rect& rect, std::uint32_t flags) {
    Rect newRect = window.rect;
    if (!(flags & SWP_NOMOVE)) {
        newRect = newRect.offsetBy(rect.left - window.rect.left, rect.top - window.rect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + std::max(rect.width(), 0);
        newRect.bottom = newRect.top + std::max(rect.height(), 0);
    }
    if (flags & SWP_SHOWWINDOW) {
        window.style |= WS_VISIBLE;
    }
    if (flags & SWP_HIDEWINDOW) {
        window.style &= ~WS_VISIBLE;
    }
    window.rect = newRect;
    if (!(window.style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        window.normalRect = newRect;
    }
    updateClient(window);
}

void WindowSystem::forgetHiddenWindow(WindowHandle handle) {
    // Showing paints the window whole again; what it still owed is moot.
    for (WindowHandle hidden : tree.collectTree(handle)) {
        NativeWindow* w = find(hidden);
        w->update.clear();
        w->erasePending = false;
        w->framePending = false;
    }
    if (!find(handle)->parent && handle == focusManager.getActive()) {
        focusManager.activateOtherWindow(handle);
    }
}

void WindowSystem::announcePlacement(WindowHandle handle, const Rect& oldRect, const Rect& oldClient,
                                     std::uint32_t flags, bool stateChanged) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    if (!(flags & SWP_NOACTIVATE) && !window->parent && focusManager.canActivate(handle)) {
        focusManager.changeActivation(handle, false, true, true);
        window = find(handle);
        if (window == nullptr) {
            return;
        }
    }
    if (!(flags & SWP_NOACTIVATE) && (window->exStyle & WS_EX_MDICHILD) && tree.isShown(handle)) {
        sendMessage(handle, WM_CHILDACTIVATE, 0, 0);
        window = find(handle);
        if (window == nullptr) {
            return;
        }
    }
    const Point oldOrigin { oldRect.left + oldClient.left, oldRect.top + oldClient.top };
    const Point newOrigin { window->rect.left + window->client.left, window->rect.top + window->client.top };
    if (oldOrigin != newOrigin) {
        sendMessage(handle, WM_MOVE, 0, makeLParam(newOrigin.x, newOrigin.y));
    }
    window = find(handle);
    if (window != nullptr && (stateChanged || window->client.width() != oldClient.width() ||
                              window->client.height() != oldClient.height())) {
        const WParam type = (window->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                            : (window->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                            : SIZE_RESTORED;
        sendMessage(handle, WM_SIZE, type, makeLParam(window->client.width(), window->client.height()));
    }
}

struct WindowSystem::ShowPlan {
    std::uint32_t flags { 0 };
    Rect rect;
    bool stateChanged { false };
};

bool WindowSystem::showWindow(WindowHandle handle, int command) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return false;
    }
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool child = (window->style & WS_CHILD) != 0;
    ShowPlan plan;
    plan.rect = window->rect;
    if (!planShow(*window, command, plan)) {
        return wasVisible;
    }
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        sendMessage(handle, WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!isWindow(handle)) {
            return wasVisible;
        }
    }
    const bool wasActive = handle == focusManager.getActive();
    applyWindowPos(handle, HWND_TOP, plan.rect, plan.flags, plan.stateChanged);
    window = find(handle);
    if (window == nullptr) {
        return wasVisible;
    }
    if (command == SW_HIDE && handle == focusManager.getFocus()) {
        const WindowHandle parent = child ? window->parent : WindowHandle {};
        setFocus(parent);
    }
    if ((command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) && wasActive && handle == focusManager.getActive()) {
        focusManager.activateOtherWindow(handle);
    }
    return wasVisible;
}

bool WindowSystem::planShow(NativeWindow& window, int command, ShowPlan& plan) {
    const bool wasVisible = (window.style & WS_VISIBLE) != 0;
    const bool child = (window.style & WS_CHILD) != 0;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) {
            return false;
        }
        plan.flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (window.handle != focusManager.getActive()) {
            plan.flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        }
        return true;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE: plan.flags |= SWP_NOACTIVATE | SWP_NOZORDER; [[fallthrough]];
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED: planMinimizeOrMaximize(window, command, plan); return true;
    case SW_SHOWNA:
        plan.flags |= SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (child) {
            plan.flags |= SWP_NOZORDER;
        }
        return true;
    case SW_SHOW:
        if (wasVisible) {
            return false;
        }
        plan.flags |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (child) {
            // Showing an MDI child makes it the active one.
            plan.flags |=
                SWP_NOZORDER | ((window.exStyle & WS_EX_MDICHILD) ? 0u : static_cast<std::uint32_t>(SWP_NOACTIVATE));
        }
        return true;
    case SW_SHOWNOACTIVATE: plan.flags |= SWP_NOACTIVATE | SWP_NOZORDER; [[fallthrough]];
    default:  // SW_SHOWNORMAL, SW_RESTORE
        planRestore(window, plan);
        return true;
    }
}

void WindowSystem::planMinimizeOrMaximize(NativeWindow& window, int command, ShowPlan& plan) {
    plan.flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
    const std::uint32_t state = command == SW_SHOWMAXIMIZED ? WS_MAXIMIZE : WS_MINIMIZE;
    if (window.style & state) {
        plan.flags |= SWP_NOSIZE | SWP_NOMOVE;
    } else {
        plan.rect = applyShowState(window.handle, command);
        plan.stateChanged = true;
    }
}

void WindowSystem::planRestore(NativeWindow& window, ShowPlan& plan) {
    plan.flags |= SWP_SHOWWINDOW;
    if (window.style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        plan.rect = applyShowState(window.handle, SW_RESTORE);
        plan.flags |= SWP_FRAMECHANGED;
        plan.stateChanged = true;
    } else {
        plan.flags |= SWP_NOSIZE | SWP_NOMOVE;
    }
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
        const WindowHandle focus = focusManager.getFocus();
        if (focus == handle || tree.isDescendant(handle, focus)) {
            focusManager.setFocusWindow(WindowHandle {});
        }
        const WindowHandle capture = focusManager.getCapture();
        if (capture == handle || tree.isDescendant(handle, capture)) {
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
    case GA_PARENT: return w->parent;
    case GA_ROOT: return tree.getRoot(window);
    case GA_ROOTOWNER: {
        const NativeWindow* root = find(tree.getRoot(window));
        while (root != nullptr && find(root->owner) != nullptr) {
            root = find(root->owner);
        }
        return root == nullptr ? WindowHandle {} : root->handle;
    }
    default: return WindowHandle {};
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
    out = w->getClientBounds();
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
    return tree.findAt(
        screenPoint,
        [this, screenPoint](WindowHandle window) {
            return static_cast<int>(sendMessage(window, WM_NCHITTEST, 0, makeLParam(screenPoint.x, screenPoint.y)));
        },
        hit);
}

bool WindowSystem::getWindowPlacement(WindowHandle window, WindowPlacement& out) const {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    out.flags = ((w->style & WS_MINIMIZE) && w->restoreToMaximized) ? std::uint32_t { WPF_RESTORETOMAXIMIZED } : 0u;
    out.showCommand = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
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
        painter.exposeSurfaceArea(tree.getRoot(window), Region(tree.getSurfaceRect(window)));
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

Rect WindowSystem::getMaximizedRect(WindowHandle window) {
    return find(window) == nullptr ? Rect {} : maximizedRect(window);
}

}  // namespace win
