#pragma once

// The studio panel "Setup Record Files...": registered with the studio at start-up, it opens
// the record files dialog on the engine driver's channels as a modal dialog.

class CmObject;

class ZSPRecordFilesPanel {
public:
    static constexpr const char* panelName { "Setup Record Files..." };
    static constexpr const char* startUpHookName { "ZSPRecordFilesPanel" };
    // The driver whose channels the dialog lists is made first.
    static constexpr const char* startUpPredecessor { "ZSPDeck" };

    // The studio's create function: runs the dialog modally on the engine driver's channels;
    // nothing stays open, so the answer is null.
    static CmObject* create(void* userData);
    // Registers the Devices menu item with the studio; without a studio there is none to offer.
    static bool startUp();
};
