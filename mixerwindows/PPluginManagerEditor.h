#pragma once

// The plug-in information window, opened from the studio's "Devices" menu entry
// "Plug-in Information": the plug-in view in a dialog sized to fit it.

#include "gui/windows/UDialog.h"

class PZSPPluginView;
class UMultiPane;

class PPluginManagerEditor : public UDialog {
    TARVEX_CLASS(PPluginManagerEditor)

    static constexpr const char* panelName = "Plug-in Information";
    static constexpr const char* startUpHookName = "PPluginManagerEditor";
    static constexpr std::uint32_t windowStyle = 12531;
    static constexpr int viewSide = 400;
    static constexpr int minimumWidth = 400;
    static constexpr int minimumHeight = 160;
    static constexpr int maximumSide = 1000;

    PPluginManagerEditor();

    PZSPPluginView* getPluginView() const { return pluginView; }
    // The panes: the program's own plug-ins, and the LV2 plug-ins when there are any.
    UMultiPane* getPanes() const { return panes; }

    // The start-up hook: the studio's menu entry.
    static bool startUp();
    static CmObject* open(void* userData);

private:
    PZSPPluginView* pluginView { nullptr };
    UMultiPane* panes { nullptr };
};
