#pragma once

// Keeps a project's project window in the project's window layouts: its
// geometry and editor state are stored under the window's class name, and a
// stored state is given back to the open project window of the same project;
// this factory never makes a second one.

#include "gui/layouts/UWindowFactory.h"

class MArrangeWindowFactory : public UWindowFactory {
    TARVEX_CLASS(MArrangeWindowFactory)

    static constexpr const char* windowClass { "PArrangeWindow" };

    MArrangeWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // A project window (or one of a derived class) whose model is the owner, a project root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open project window of the owner; null when there is none.
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a window of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
