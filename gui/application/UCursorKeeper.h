#pragma once

// The cursor the application shows: the one a view set (the arrow for none), or the busy cursor over it.

#include "platform/win/Handle.h"

class UCursor;
class UView;

namespace win {
class WindowSystem;
}

class UCursorKeeper {
public:
    explicit UCursorKeeper(win::WindowSystem* system);
    UCursorKeeper(const UCursorKeeper&) = delete;
    UCursorKeeper& operator=(const UCursorKeeper&) = delete;

    // Takes over one reference of cursor. While the desktop holds the cursor,
    // views cannot set one of their own.
    void set(UCursor* cursor, UView* view, const UView* desktop);
    // Shows the current cursor (or the arrow) again without storing anything.
    void reapply() const;
    void showBusy(bool on);
    // The view is going: a cursor it set gives way to the arrow.
    void forgetView(UView* view, const UView* desktop);
    // Lets go of the cursor without showing another.
    void release();
    UCursor* getCursor() const { return cursor; }
    UView* getView() const { return view; }
    bool isBusy() const { return busy; }

private:
    win::CursorHandle shownHandle(const UCursor* shown) const;

    win::WindowSystem* system { nullptr };
    UCursor* cursor { nullptr };
    UView* view { nullptr };
    bool busy { false };
};
