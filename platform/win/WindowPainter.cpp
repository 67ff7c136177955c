#include "platform/win/WindowPainter.h"

#include "platform/win/Backend.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace win {

void WindowPainter::addToUpdate(WindowHandle handle, Region area, bool erase) {
    NativeWindow* window = system.find(handle);
    if (window == nullptr) {
        return;
    }
    area.intersectRect(window->getClientBounds());
    if (area.isEmpty()) {
        return;
    }
    window->update.unionRegion(area);
    system.paintMayBeDue = true;
    window->erasePending = window->erasePending || erase;
}

// Adds to or takes from the update region; children follow unless the
// window clips them, as then it never paints over them.
void WindowPainter::changeUpdate(WindowHandle handle, Region area, bool erase, bool validate) {
    NativeWindow* window = system.find(handle);
    if (window == nullptr) {
        return;
    }
    area.intersectRect(window->getClientBounds());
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
        const NativeWindow* c = system.find(child);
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

std::vector<WindowHandle> WindowPainter::windowsAbove(WindowHandle handle) const {
    std::vector<WindowHandle> above;
    for (const NativeWindow* window = system.find(handle); window != nullptr && window->parent;
         window = system.find(window->parent)) {
        const std::vector<WindowHandle>& siblings = system.tree.getSiblings(*window);
        const auto self = std::find(siblings.begin(), siblings.end(), window->handle);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            const std::vector<WindowHandle> subtree = system.tree.collectTree(*it);
            above.insert(above.end(), subtree.begin(), subtree.end());
        }
    }
    return above;
}

void WindowPainter::exposeSurfaceArea(WindowHandle root, const Region& surfaceArea,
                                      const std::vector<WindowHandle>& skip) {
    const WindowTree& tree = system.tree;
    for (WindowHandle handle : tree.collectTree(root)) {
        if (std::find(skip.begin(), skip.end(), handle) != skip.end()) {
            continue;
        }
        if (NativeWindow* window = system.find(handle); window != nullptr && !window->framePending) {
            Region frame = tree.getVisibleWindowRegion(handle);
            const Point origin = tree.getClientOriginInSurface(handle);
            frame.subtractRect(Rect::ofSize(origin.x, origin.y, window->client.width(), window->client.height()));
            frame.intersectRegion(surfaceArea);
            window->framePending = !frame.isEmpty();
            system.paintMayBeDue = system.paintMayBeDue || window->framePending;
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

bool WindowPainter::invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    return invalidateRgn(window, Region(rect != nullptr ? *rect : w->getClientBounds()), erase);
}

bool WindowPainter::invalidateRgn(WindowHandle window, const Region& region, bool erase) {
    if (system.find(window) == nullptr) {
        return false;
    }
    // A window that is not shown keeps no update region: showing it paints it whole.
    if (system.tree.isShown(window)) {
        changeUpdate(window, region, erase, false);
    }
    return true;
}

bool WindowPainter::validateRect(WindowHandle window, const Rect* rect) {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    changeUpdate(window, Region(rect != nullptr ? *rect : w->getClientBounds()), false, true);
    return true;
}

bool WindowPainter::getUpdateRect(WindowHandle window, Rect* out) const {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    if (out != nullptr) {
        *out = w->update.getBounds();
    }
    return !w->update.isEmpty();
}

bool WindowPainter::getUpdateRgn(WindowHandle window, Region& out) const {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    out = w->update;
    return !out.isEmpty();
}

bool WindowPainter::updateWindow(WindowHandle window) {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    if ((!w->update.isEmpty() || w->framePending) && system.tree.isShown(window)) {
        Message paint = system.makeMessage(window, WM_PAINT, 0, 0);
        system.dispatchMessage(paint);
    }
    return true;
}

LResult WindowPainter::dispatchPaint(const Message& message) {
    if (NativeWindow* window = system.find(message.window); window != nullptr && window->framePending) {
        window->framePending = false;
        system.sendMessage(message.window, WM_NCPAINT, 1, 0);
        window = system.find(message.window);
        if (window == nullptr || window->update.isEmpty()) {
            return 0;
        }
    }
    const std::uint64_t before = paintCount;
    const LResult result = system.sendMessage(message.window, WM_PAINT, message.wParam, message.lParam);
    // A procedure that neither painted nor validated would get the same WM_PAINT forever.
    if (paintCount == before) {
        if (NativeWindow* window = system.find(message.window)) {
            window->update.clear();
            window->erasePending = false;
        }
    }
    return result;
}

bool WindowPainter::getDrawTarget(WindowHandle window, DrawTarget& out) const {
    if (system.find(window) == nullptr) {
        return false;
    }
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    out.surface = system.backend->getSurfaceBuffer(root->surface);
    out.origin = system.tree.getClientOriginInSurface(window);
    out.clip = system.tree.getVisibleClientRegion(window);
    out.clip.translate(-out.origin.x, -out.origin.y);
    return true;
}

bool WindowPainter::getWindowDrawTarget(WindowHandle window, DrawTarget& out) const {
    const NativeWindow* w = system.find(window);
    if (w == nullptr) {
        return false;
    }
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    out.surface = system.backend->getSurfaceBuffer(root->surface);
    out.origin = system.tree.getSurfaceRect(window).topLeft();
    out.clip = system.tree.getVisibleWindowRegion(window);
    out.clip.translate(-out.origin.x, -out.origin.y);
    out.clip.subtractRect(w->client);
    return true;
}

SurfaceBuffer WindowPainter::getSurfaceBuffer(WindowHandle window) const {
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    return root == nullptr || system.find(window) == nullptr ? SurfaceBuffer {}
                                                             : system.backend->getSurfaceBuffer(root->surface);
}

bool WindowPainter::beginPaint(WindowHandle handle, PaintStruct& out) {
    NativeWindow* window = system.find(handle);
    if (window != nullptr && window->framePending) {
        window->framePending = false;
        system.sendMessage(handle, WM_NCPAINT, 1, 0);
        window = system.find(handle);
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
        const LResult erased = system.sendMessage(handle, WM_ERASEBKGND, 0, 0);
        if (NativeWindow* w = system.find(handle)) {
            w->eraseArea.reset();
        }
        out.erase = erased == 0;
    }
    return true;
}

void WindowPainter::endPaint(WindowHandle window, const PaintStruct& paint) {
    presentSurfaceArea(window, paint.target.clip);
}

void WindowPainter::present(WindowHandle window, const Rect& clientRect) {
    DrawTarget target;
    if (!getDrawTarget(window, target)) {
        return;
    }
    Region area(clientRect);
    area.intersectRegion(target.clip);
    presentSurfaceArea(window, area);
}

void WindowPainter::presentSurfaceArea(WindowHandle window, const Region& clientArea) {
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    if (root == nullptr || clientArea.isEmpty()) {
        return;
    }
    Region area = clientArea;
    const Point origin = system.tree.getClientOriginInSurface(window);
    area.translate(origin.x, origin.y);
    ++presentedCount;
    system.backend->presentSurface(root->surface, area);
}

bool WindowPainter::writeWindowPng(WindowHandle window, const std::string& path) {
    if (system.find(window) == nullptr) {
        return false;
    }
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    return system.backend->getSurfaceBuffer(root->surface).writePng(path.c_str(), system.tree.getSurfaceRect(window));
}

void WindowPainter::redrawFrame(WindowHandle window) {
    if (NativeWindow* w = system.find(window); w != nullptr && system.tree.isShown(window)) {
        w->framePending = true;
        system.paintMayBeDue = true;
    }
}

void WindowPainter::presentFrame(WindowHandle window, const Region& windowArea) {
    const NativeWindow* root = system.find(system.tree.getRoot(window));
    if (root == nullptr || windowArea.isEmpty()) {
        return;
    }
    Region area = windowArea;
    const Point origin = system.tree.getSurfaceRect(window).topLeft();
    area.translate(origin.x, origin.y);
    ++presentedCount;
    system.backend->presentSurface(root->surface, area);
}

void WindowPainter::setPressedFrameButton(WindowHandle window, int button) {
    const WindowHandle old = pressedFrameWindow;
    const int oldButton = pressedFrameButton;
    pressedFrameWindow = button != 0 ? window : WindowHandle {};
    pressedFrameButton = button;
    if ((old != pressedFrameWindow || oldButton != button) && system.isWindow(window) && system.tree.isShown(window)) {
        system.sendMessage(window, WM_NCPAINT, 1, 0);
    }
}

void WindowPainter::forgetWindow(WindowHandle window) {
    if (pressedFrameWindow == window) {
        pressedFrameWindow = WindowHandle {};
    }
}

}  // namespace win
