#pragma once

// Keeps the channel settings window in window layouts under "JQEQWindow"; a layout opens
// it on the mixer's first selected channel (its first channel when none is selected).

#include "gui/layouts/UWindowFactory.h"

class JQEQWindowFactory : public UWindowFactory {
    TARVEX_CLASS(JQEQWindowFactory)

    static constexpr const char* windowKey { "JQEQWindow" };
    static constexpr const char* startUpHookName { "JQEQWindowFactory" };
    static constexpr const char* mixerDeviceClass { "ZSPMixerDevice" };

    JQEQWindowFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // Decided by the window alone.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // Null when the studio has no engine mixer or the mixer no channel.
    UWindow* createWindow(CmObject* owner) override;

    // Makes the program's one factory.
    static bool startUp();
};
