#pragma once

// Keeps the track mixer in window layouts, under the window's class name. The
// mixer serves every open project, so it belongs to each project's layout and
// is found by its class name alone; a missing one is asked of any open
// project window, unshown.

#include "gui/layouts/UWindowFactory.h"

class PTrackMixerWindowFactory : public UWindowFactory {
    TARVEX_CLASS(PTrackMixerWindowFactory)

    static constexpr const char* windowClass { "PTrackMixerWindow" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };
    // The project window's kind of window for the track mixer.
    static constexpr int trackMixerKind { 2 };

    PTrackMixerWindowFactory() = default;

    // Registers one factory with the window manager unless it knows one already.
    static void ensureRegistered();

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    // Exactly the mixer's class: a derived window is another factory's.
    bool handlesWindow(UWindow* window) override;
    // Any track mixer (or a window of a derived class), whatever the owner.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open track mixer, else one an open project window opens; null without either.
    UWindow* createWindow(CmObject* owner) override;
    // Writes the mixer's geometry for any owner.
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
};
