#pragma once

// Keeps a project's track sheet window in the project's window layouts,
// under the window's class name with the window's settings after its
// geometry; a stored one is given back to the open track sheet window of
// the project, else the project window opens one.

#include "gui/layouts/UWindowFactory.h"

class PTrackSheetWindowFactory : public UWindowFactory {
    TARVEX_CLASS(PTrackSheetWindowFactory)

    static constexpr const char* windowClass { "PTrackSheetWindow" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };

    PTrackSheetWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // A track sheet window (or one of a derived class) on the owner, a root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open track sheet window of the owner's project, else one its project window
    // opens, unshown (the document's own without a project window).
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a window of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
