#pragma once

// The studio panel "ZSP Master Setup": registered at start-up, it opens the multi-channel
// setup of the engine mixer as a modal dialog.

class CmObject;

class ZSPMasterSetupPanel {
public:
    static constexpr const char* panelName { "ZSP Master Setup" };
    static constexpr const char* startUpHookName { "ZSPMasterSetupPanel" };

    // What the studio calls to open a panel: the panel's user data in, a view or window out.
    using CreateFunction = CmObject* (*)(void* userData);
    // How a panel is registered with the studio (name, user data, create function).
    using PanelAdder = bool (*)(const char* name, void* userData, CreateFunction create);

    // Runs the setup modally for the mixer device the user data names (the program's
    // mixer when null); nothing stays open, so the answer is null.
    static CmObject* create(void* userData);
    // Registers the panel through the installed adder; false without one.
    static bool startUp();
    static void setPanelAdder(PanelAdder adder);
};
