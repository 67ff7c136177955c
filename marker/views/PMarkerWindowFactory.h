#pragma once

// Keeps a project's marker window in the project's window layouts, under the
// window's class name; a stored one is given back to the open marker window
// of the project's marker device, else the project window opens one.

#include "gui/layouts/UWindowFactory.h"

class PMarkerWindowFactory : public UWindowFactory {
    TARVEX_CLASS(PMarkerWindowFactory)

    static constexpr const char* windowClass { "PMarkerWindow" };

    PMarkerWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // A marker window (or one of a derived class) on the marker device of the owner, a root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open marker window of the owner's marker device, else a new one of the project window.
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a window of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
