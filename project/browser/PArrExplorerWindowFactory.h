#pragma once

// Reopens the project browser for window layouts: finds a project's open
// browser by its root, or makes one, owned by the project window, unshown.

#include "gui/layouts/UWindowFactory.h"

class PArrExplorerWindowFactory : public UWindowFactory {
    TARVEX_CLASS(PArrExplorerWindowFactory)

    static constexpr const char* windowClass { "PArrExplorer" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };
    static constexpr const char* startUpHookName { "PArrExplorerWindowFactory" };

    PArrExplorerWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();
    // The start-up hook: a project opened before any browser was made reopens its browser too.
    static bool startUp();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    // Exactly the browser's class: a derived window is another factory's.
    bool handlesWindow(UWindow* window) override;
    // A browser of the owner, a root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a browser of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
