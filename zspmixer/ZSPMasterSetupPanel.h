#pragma once

// The studio panel "ZSP Master Setup": registered with the studio at start-up, it opens the
// multi-channel setup of the engine mixer as a modal dialog.

class CmObject;

class ZSPMasterSetupPanel {
public:
    static constexpr const char* panelName { "ZSP Master Setup" };
    static constexpr const char* startUpHookName { "ZSPMasterSetupPanel" };
    // The mixer the panel opens on is made first.
    static constexpr const char* startUpPredecessor { "ZSPMixerDevice" };

    // The studio's create function: runs the setup modally for the mixer device the user
    // data names (the program's mixer when null); nothing stays open, so the answer is null.
    static CmObject* create(void* userData);
    // Registers the panel with the studio; without a studio there is nothing to register with.
    static bool startUp();
};
