#pragma once

// Keeps a project's master track editor (the tempo and signature tracks) in
// the project's window layouts, under the window's class name; a stored one
// is given back to the open editor of the project's tempo track, else the
// project window opens one, unshown.

#include "gui/layouts/UWindowFactory.h"

class PMasterTrackEditorFactory : public UWindowFactory {
    TARVEX_CLASS(PMasterTrackEditorFactory)

    static constexpr const char* windowClass { "PMasterTrackEditor" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };

    PMasterTrackEditorFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    // Exactly the editor's class: a derived window is another factory's.
    bool handlesWindow(UWindow* window) override;
    // A master track editor (or one of a derived class) whose model lies in the owner, a root.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open editor of the owner's tempo track, else one the project window opens.
    UWindow* createWindow(CmObject* owner) override;
    // Writes only a window of the owner's project.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
