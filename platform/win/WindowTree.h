#pragma once

// The windows of the window system: their records, the parent and owner
// links, the z-order, and the geometry questions that need the whole tree
// (where a window is on the screen and in its top-level window's surface,
// which of it is visible, which window is at a point).
//
// Top-level windows keep two bands (topmost above the others) and a window
// stays above the windows that own it.

#include "platform/win/NativeWindow.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace win {

class WindowTree {
public:
    NativeWindow* find(WindowHandle handle);
    const NativeWindow* find(WindowHandle handle) const;
    // A new record with a new handle, linked at the top of its siblings.
    NativeWindow& add(WindowHandle parent, WindowHandle owner, std::uint32_t style, std::uint32_t exStyle);
    // Unlinks and forgets the record; its children must be gone already.
    void remove(WindowHandle handle);

    // From the bottom of the z-order to the top.
    const std::vector<WindowHandle>& getTopLevels() const { return topLevels; }
    const std::vector<WindowHandle>& getSiblings(const NativeWindow& window) const;
    // Every window of the tree under root, root first, each parent before its
    // children, children from the top of the z-order down.
    std::vector<WindowHandle> collectTree(WindowHandle root) const;
    // The first window of the tree under root, in collectTree's order, that accepts takes;
    // none when none does. Nothing is copied: a look for work, made many times a second,
    // costs no allocation.
    template <typename Accepts>
    WindowHandle findInTree(WindowHandle root, const Accepts& accepts) const {
        const NativeWindow* window = find(root);
        if (window == nullptr) return WindowHandle {};
        if (accepts(*window)) return root;
        for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) {
            if (const WindowHandle found = findInTree(*child, accepts)) return found;
        }
        return WindowHandle {};
    }

    WindowHandle getRoot(WindowHandle handle) const;
    bool isDescendant(WindowHandle ancestor, WindowHandle handle) const;
    bool isOwnedBy(const NativeWindow& window, WindowHandle owner) const;
    // The window and all its ancestors are shown.
    bool isShown(WindowHandle handle) const;
    // Neither the window nor an ancestor is disabled.
    bool isEnabledForInput(WindowHandle handle) const;

    // Window rectangle in the coordinates of the top-level window (the surface).
    Rect getSurfaceRect(WindowHandle handle) const;
    Point getClientOriginInSurface(WindowHandle handle) const;
    Point getClientOriginOnScreen(WindowHandle handle) const;
    Rect getScreenRect(WindowHandle handle) const;
    // The visible part of the window's client area, surface coordinates.
    Region getVisibleClientRegion(WindowHandle handle) const;
    // The visible part of the whole window (frame included), surface coordinates.
    Region getVisibleWindowRegion(WindowHandle handle) const;

    // Z-order. insertAfter is the sibling the window goes below.
    void placeOnTop(WindowHandle handle);
    void placeAtBottom(WindowHandle handle);
    void placeBelow(WindowHandle handle, WindowHandle sibling);

    // The deepest shown window at a screen point whose hit test does not ask
    // to look further down; a disabled child stops the search at itself.
    // hitTest answers the window's HT* code (HTTRANSPARENT: look past it).
    WindowHandle findAt(Point screenPoint, const std::function<int(WindowHandle)>& hitTest, int& hit) const;

private:
    void appendTree(WindowHandle root, std::vector<WindowHandle>& result) const;
    std::vector<WindowHandle>& siblingsOf(const NativeWindow& window);
    void clipToTree(const NativeWindow& window, Region& visible) const;
    // The window exists and no window from it up to its top-level window has
    // the style bits set (set true) or clear (set false).
    bool noneInChain(WindowHandle handle, std::uint32_t styleBits, bool set) const;
    std::vector<WindowHandle>::iterator firstTopmost(std::vector<WindowHandle>& list) const;
    bool contains(const NativeWindow& window, Point pointInParent) const;
    void raiseOwnedAbove(WindowHandle owner);
    WindowHandle findAmong(const std::vector<WindowHandle>& candidates, Point pointInParent, Point screenPoint,
                           const std::function<int(WindowHandle)>& hitTest, int& hit) const;

    std::unordered_map<std::uint32_t, std::unique_ptr<NativeWindow>> windows;
    std::vector<WindowHandle> topLevels;
    // Handles start above the z-order places setWindowPos takes.
    std::uint32_t nextId { 16 };
};

}  // namespace win
