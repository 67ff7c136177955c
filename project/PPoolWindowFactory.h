#pragma once

// Keeps a project's pool window in the project's window layouts, under the
// window's class name; a stored one is given back to the open pool window of
// the project's pool, else the project window opens one, unshown.

#include "gui/layouts/UWindowFactory.h"

class PPoolWindowFactory : public UWindowFactory {
    TARVEX_CLASS(PPoolWindowFactory)

    static constexpr const char* windowClass { "PPoolWindow" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };

    PPoolWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    // Exactly the pool window's class: a derived window is another factory's.
    bool handlesWindow(UWindow* window) override;
    // A pool window (or one of a derived class) on the pool of the owner, a root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open pool window of the owner's pool, else one the project window opens.
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a window of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
