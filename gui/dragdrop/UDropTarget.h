#pragma once

// The drop target of a window: drags of this program and drops from other
// programs reach the window through it, and it hands them to the drag pack
// of the drag, which finds the view under the mouse. Windows register their
// target by native window; a window's target also serves its child windows.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"

class UPoint;
class UWindow;

namespace win {
struct DropData;
}

class UDropTarget {
public:
    // The answers of the target's calls.
    enum class Answer { ok, refused, unexpected };

    explicit UDropTarget(UWindow* window) : window(window) { }
    UDropTarget(const UDropTarget&) = delete;
    UDropTarget& operator=(const UDropTarget&) = delete;

    // A new target for the window.
    static UDropTarget* createDropTarget(UWindow* window) { return new UDropTarget(window); }
    // The native window takes the target over; a target it had goes. Drops
    // from other programs come to the registered targets from then on.
    static bool registerDragDrop(win::WindowHandle handle, UDropTarget* target);
    // The native window's target goes (the window is being destroyed); a
    // drag over the window no longer sees it.
    static void revokeDragDrop(win::WindowHandle handle);
    // The target registered for exactly this native window; null when none.
    static UDropTarget* getDropTarget(win::WindowHandle handle);
    // The native window, or its nearest ancestor, that has a target; null when none.
    static win::WindowHandle findTargetWindow(win::WindowHandle handle);
    static UDropTarget* findDropTarget(win::WindowHandle handle) { return getDropTarget(findTargetWindow(handle)); }
    // The window system's handler of drops from other programs: a drag
    // entering the window under the mouse and dropping there at once.
    static void dropFromOtherProgram(win::WindowHandle window, win::Point screenPoint, const win::DropData& drop);

    // The drag enters the window: foreign is what another program drops, or
    // null for a drag of this program. Points are screen points, keyState
    // MK_* bits; effect is set to what a drop would do.
    Answer dragEnter(const win::DropData* foreign, int keyState, const UPoint& point, int& effect);
    Answer dragOver(int keyState, const UPoint& point, int& effect);
    Answer dragLeave();
    // Ends the drag with a drop on the target view, if there is one.
    Answer drop(int keyState, const UPoint& point, int& effect);

    UWindow* getWindow() const { return window; }

private:
    UWindow* window { nullptr };
};
