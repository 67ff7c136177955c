#pragma once

// Keeps the panners' windows in window layouts under "AOpSurround": the surround panner's
// display, and the editor of a plug-in panner, by the index of their channel in the mixer.
// Stored: int32 0, int32 the channel index, then the window's geometry.

#include "gui/layouts/UWindowFactory.h"

class PChannel;

class AOpSurroundFactory : public UWindowFactory {
    TARVEX_CLASS(AOpSurroundFactory)

    static constexpr const char* windowName { "AOpSurround" };
    static constexpr const char* startUpHookName { "AOpSurroundFactory" };
    static constexpr const char* mixerDeviceClass { "ZSPMixerDevice" };
    // The mixer channel's values the display's pad drives.
    static constexpr std::int32_t panLeftRightId { 1026 };
    static constexpr std::int32_t panFrontRearId { 0x50414E31 };  // PAN1

    AOpSurroundFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // Every panner window is replaced when a layout is applied.
    bool isInScope(UWindow* window, CmObject* owner) override;
    UWindow* restoreWindow(FStream* state, CmObject* owner) override;
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;

    // The channel whose panner the window shows, or null.
    static PChannel* channelOfWindow(UWindow* window);
    // Makes the program's one factory.
    static bool startUp();
};
