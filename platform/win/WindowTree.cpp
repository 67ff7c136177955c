#include "platform/win/WindowTree.h"

#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

#include <algorithm>

namespace win {

namespace {

bool isTopmost(const NativeWindow& window) {
    return (window.exStyle & WS_EX_TOPMOST) != 0;
}

void erase(std::vector<WindowHandle>& list, WindowHandle handle) {
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

}  // namespace

NativeWindow* WindowTree::find(WindowHandle handle) {
    const auto found = windows.find(handle.id);
    return found == windows.end() ? nullptr : found->second.get();
}

const NativeWindow* WindowTree::find(WindowHandle handle) const {
    const auto found = windows.find(handle.id);
    return found == windows.end() ? nullptr : found->second.get();
}

NativeWindow& WindowTree::add(WindowHandle parent, WindowHandle owner, std::uint32_t style, std::uint32_t exStyle) {
    auto window = std::make_unique<NativeWindow>();
    window->handle = WindowHandle { nextId++ };
    window->parent = parent;
    window->owner = owner;
    window->style = style;
    window->exStyle = exStyle;
    NativeWindow& added = *window;
    windows.emplace(added.handle.id, std::move(window));
    siblingsOf(added).push_back(added.handle);
    if (!parent) {
        placeOnTop(added.handle);
    }
    return added;
}

void WindowTree::remove(WindowHandle handle) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    erase(siblingsOf(*window), handle);
    windows.erase(handle.id);
}

std::vector<WindowHandle>& WindowTree::siblingsOf(const NativeWindow& window) {
    if (NativeWindow* parent = find(window.parent)) {
        return parent->children;
    }
    return topLevels;
}

const std::vector<WindowHandle>& WindowTree::getSiblings(const NativeWindow& window) const {
    if (const NativeWindow* parent = find(window.parent)) {
        return parent->children;
    }
    return topLevels;
}

std::vector<WindowHandle> WindowTree::collectTree(WindowHandle root) const {
    std::vector<WindowHandle> result;
    appendTree(root, result);
    return result;
}

void WindowTree::appendTree(WindowHandle root, std::vector<WindowHandle>& result) const {
    const NativeWindow* window = find(root);
    if (window == nullptr) {
        return;
    }
    result.push_back(root);
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) {
        appendTree(*child, result);
    }
}

WindowHandle WindowTree::getRoot(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    while (window != nullptr && window->parent) {
        const NativeWindow* parent = find(window->parent);
        if (parent == nullptr) {
            break;
        }
        window = parent;
    }
    return window == nullptr ? WindowHandle {} : window->handle;
}

bool WindowTree::isDescendant(WindowHandle ancestor, WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    while (window != nullptr && window->parent) {
        if (window->parent == ancestor) {
            return true;
        }
        window = find(window->parent);
    }
    return false;
}

bool WindowTree::isOwnedBy(const NativeWindow& window, WindowHandle owner) const {
    const NativeWindow* current = &window;
    while (current != nullptr && current->owner) {
        if (current->owner == owner) {
            return true;
        }
        current = find(current->owner);
    }
    return false;
}

bool WindowTree::noneInChain(WindowHandle handle, std::uint32_t styleBits, bool set) const {
    const NativeWindow* window = find(handle);
    if (window == nullptr) {
        return false;
    }
    for (; window != nullptr; window = find(window->parent)) {
        if (((window->style & styleBits) != 0) == set) {
            return false;
        }
    }
    return true;
}

bool WindowTree::isShown(WindowHandle handle) const {
    return noneInChain(handle, WS_VISIBLE, false);
}

bool WindowTree::isEnabledForInput(WindowHandle handle) const {
    return noneInChain(handle, WS_DISABLED, true);
}

Rect WindowTree::getSurfaceRect(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    if (window == nullptr) {
        return Rect {};
    }
    if (!window->parent) {
        return Rect { 0, 0, window->rect.width(), window->rect.height() };
    }
    const Point origin = getClientOriginInSurface(window->parent);
    return window->rect.offsetBy(origin.x, origin.y);
}

Point WindowTree::getClientOriginInSurface(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    if (window == nullptr) {
        return Point {};
    }
    const Rect rect = getSurfaceRect(handle);
    return Point { rect.left + window->client.left, rect.top + window->client.top };
}

Rect WindowTree::getScreenRect(WindowHandle handle) const {
    const NativeWindow* root = find(getRoot(handle));
    if (root == nullptr) {
        return Rect {};
    }
    return getSurfaceRect(handle).offsetBy(root->rect.left, root->rect.top);
}

Point WindowTree::getClientOriginOnScreen(WindowHandle handle) const {
    const NativeWindow* root = find(getRoot(handle));
    if (root == nullptr) {
        return Point {};
    }
    const Point origin = getClientOriginInSurface(handle);
    return Point { origin.x + root->rect.left, origin.y + root->rect.top };
}

Region WindowTree::getVisibleClientRegion(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    if (window == nullptr || !isShown(handle)) {
        return Region {};
    }
    const Point origin = getClientOriginInSurface(handle);
    Region visible(Rect::ofSize(origin.x, origin.y, window->client.width(), window->client.height()));
    clipToTree(*window, visible);
    if (window->style & WS_CLIPCHILDREN) {
        for (WindowHandle child : window->children) {
            const NativeWindow* c = find(child);
            if (c != nullptr && (c->style & WS_VISIBLE)) {
                visible.subtractRect(getSurfaceRect(child));
            }
        }
    }
    return visible;
}

Region WindowTree::getVisibleWindowRegion(WindowHandle handle) const {
    const NativeWindow* window = find(handle);
    if (window == nullptr || !isShown(handle)) {
        return Region {};
    }
    Region visible(getSurfaceRect(handle));
    clipToTree(*window, visible);
    return visible;
}

// Clips to the window's shape and to every ancestor's client area, less
// the siblings above the window and above each ancestor.
void WindowTree::clipToTree(const NativeWindow& window, Region& visible) const {
    for (const NativeWindow* current = &window; current != nullptr; current = find(current->parent)) {
        const Rect rect = getSurfaceRect(current->handle);
        visible.intersectRect(rect);
        if (current->shape) {
            Region shape = *current->shape;
            shape.translate(rect.left, rect.top);
            visible.intersectRegion(shape);
        }
        const NativeWindow* parent = find(current->parent);
        if (parent == nullptr) {
            break;
        }
        const Point parentOrigin = getClientOriginInSurface(parent->handle);
        visible.intersectRect(
            Rect::ofSize(parentOrigin.x, parentOrigin.y, parent->client.width(), parent->client.height()));
        const auto self = std::find(parent->children.begin(), parent->children.end(), current->handle);
        for (auto above = self == parent->children.end() ? self : self + 1; above != parent->children.end(); ++above) {
            const NativeWindow* sibling = find(*above);
            if (sibling != nullptr && (sibling->style & WS_VISIBLE)) {
                visible.subtractRect(getSurfaceRect(sibling->handle));
            }
        }
    }
}

void WindowTree::raiseOwnedAbove(WindowHandle owner) {
    std::vector<WindowHandle> owned;
    for (WindowHandle handle : topLevels) {
        const NativeWindow* window = find(handle);
        if (window != nullptr && isOwnedBy(*window, owner) && isTopmost(*window) == isTopmost(*find(owner))) {
            owned.push_back(handle);
        }
    }
    WindowHandle below = owner;
    for (WindowHandle handle : owned) {
        erase(topLevels, handle);
        const auto at = std::find(topLevels.begin(), topLevels.end(), below);
        topLevels.insert(at == topLevels.end() ? at : at + 1, handle);
        below = handle;
    }
}

std::vector<WindowHandle>::iterator WindowTree::firstTopmost(std::vector<WindowHandle>& list) const {
    return std::find_if(list.begin(), list.end(), [this](WindowHandle h) {
        const NativeWindow* w = find(h);
        return w != nullptr && isTopmost(*w);
    });
}

void WindowTree::placeOnTop(WindowHandle handle) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    std::vector<WindowHandle>& siblings = siblingsOf(*window);
    erase(siblings, handle);
    if (window->parent) {
        siblings.push_back(handle);
        return;
    }
    if (isTopmost(*window)) {
        siblings.push_back(handle);
    } else {
        siblings.insert(firstTopmost(siblings), handle);
    }
    raiseOwnedAbove(handle);
}

void WindowTree::placeAtBottom(WindowHandle handle) {
    NativeWindow* window = find(handle);
    if (window == nullptr) {
        return;
    }
    std::vector<WindowHandle>& siblings = siblingsOf(*window);
    erase(siblings, handle);
    if (window->parent || !isTopmost(*window)) {
        siblings.insert(siblings.begin(), handle);
    } else {
        siblings.insert(firstTopmost(siblings), handle);
    }
    if (!window->parent) {
        raiseOwnedAbove(handle);
    }
}

void WindowTree::placeBelow(WindowHandle handle, WindowHandle sibling) {
    NativeWindow* window = find(handle);
    const NativeWindow* other = find(sibling);
    if (window == nullptr || other == nullptr || other->parent != window->parent || handle == sibling) {
        return;
    }
    std::vector<WindowHandle>& siblings = siblingsOf(*window);
    erase(siblings, handle);
    siblings.insert(std::find(siblings.begin(), siblings.end(), sibling), handle);
    if (!window->parent) {
        raiseOwnedAbove(handle);
    }
}

bool WindowTree::contains(const NativeWindow& window, Point pointInParent) const {
    if (!window.rect.contains(pointInParent)) {
        return false;
    }
    return !window.shape ||
           window.shape->contains(Point { pointInParent.x - window.rect.left, pointInParent.y - window.rect.top });
}

WindowHandle WindowTree::findAmong(const std::vector<WindowHandle>& candidates, Point pointInParent, Point screenPoint,
                                   const std::function<int(WindowHandle)>& hitTest, int& hit) const {
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const NativeWindow* window = find(*it);
        if (window == nullptr || !(window->style & WS_VISIBLE) || !contains(*window, pointInParent)) {
            continue;
        }
        if (window->style & WS_DISABLED) {
            hit = HTERROR;
            return window->handle;
        }
        const Point local { pointInParent.x - window->rect.left, pointInParent.y - window->rect.top };
        if (window->client.contains(local) && !window->children.empty()) {
            const std::vector<WindowHandle> children = window->children;
            const Point inClient { local.x - window->client.left, local.y - window->client.top };
            const WindowHandle child = findAmong(children, inClient, screenPoint, hitTest, hit);
            if (child) {
                return child;
            }
        }
        const int code = hitTest(window->handle);
        if (code != HTTRANSPARENT) {
            hit = code;
            return window->handle;
        }
    }
    return WindowHandle {};
}

WindowHandle WindowTree::findAt(Point screenPoint, const std::function<int(WindowHandle)>& hitTest, int& hit) const {
    hit = HTNOWHERE;
    std::vector<WindowHandle> candidates;
    for (WindowHandle handle : topLevels) {
        const NativeWindow* window = find(handle);
        if (window != nullptr && !(window->style & WS_MINIMIZE)) {
            candidates.push_back(handle);
        }
    }
    return findAmong(candidates, screenPoint, screenPoint, hitTest, hit);
}

}  // namespace win
